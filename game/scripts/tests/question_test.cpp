// The generated CD's question beside the sprite map object: its zone shows
// map text 0, whose answer goes to TEMP byte 63; code 10 then runs the
// answer script.  The first answer sets FLAG byte 0 bit 0, starts camera
// script 0 and offers the map's only item; the second changes nothing.
#include "drawing_fixture.h"
#include "game_cd.h"
#include "generated_field.h"
#include "base/archive.h"
#include "field/camera.h"
#include "field/collision.h"
#include "base/globals.h"
#include "base/data_block.h"
#include "scripts/event_scripts.h"
#include "field/field.h"
#include "field/field_services.h"
#include "drawing/message.h"
#include "base/objects.h"
#include "base/pads.h"
#include "base/party_records.h"
#include "base/random.h"
#include "spawn_log.h"
#include "gtest/gtest.h"
#include "scripts/trigger_zones.h"
#include <stdlib.h>
#include <string.h>
#include <memory>

namespace {

constexpr int32_t Units(int v) { return v << 12; }

enum {
    ZONE_X = 384, ZONE_Z = -256,          // the question's zone (kind 1)
    EYE_GOAL_X = 200, EYE_GOAL_Y = -300, EYE_GOAL_Z = 1400,
    MOVE_FRAMES = 30, WAIT_FRAMES = 20, RETURN_FRAMES = 20,
    CONFIRM = 0x8000, DOWN = 0x40,
    LAST_ITEM_SLOT = MEMBER_ITEM_COUNT - 1,
    TEST_WINDOW = 4,
};
const char ItemName[] = "Baie rouge";

class Question : public WithGameDrawing, public ::testing::WithParamInterface<const char *> {
protected:
    void SetUp() override
    {
        WithGameDrawing::SetUp();
        cd.reset(new GameCdOnDrive(GetParam()));
        ASSERT_TRUE(cd->Ready());
        ForgetLoadedField();
        memset(EnemyRecords, 0, sizeof EnemyRecords);
        memset(MapObjectRecords, 0, sizeof MapObjectRecords);
        ClearObjectGrids();
        ClearSpawnLog();
        ClearScriptFaults();
        SeedGameRandom(1);
        CurrentDescriptor = nullptr;

        LoadGeneratedFieldMap(0);
        memset(PadEvents, 0, sizeof PadEvents);
        PadEvents[0].flags = PAD_PRESENT;
        MessageScriptRunner = RunTextScript;
        // The field's standing window, where the field has none of its own.
        ownWindow = !FieldMessageWindow;
        if (ownWindow) {
            InitMessageWindow(MessageWindowAt(TEST_WINDOW), 12, 8);
            FieldMessageWindow = MessageWindowAt(TEST_WINDOW);
        }
        window = FieldMessageWindow;
        leader = &PartyRecords[0];
        memcpy(itemsBefore, MemberBlockRecord(0)->items, sizeof itemsBefore);
    }
    void TearDown() override
    {
        if (ownWindow) FieldMessageWindow = nullptr;
        MessageScriptRunner = nullptr;
        WithGameDrawing::TearDown();
    }

    // Runs the window's text until it waits for an answer or ends.
    void RunText()
    {
        for (int frame = 0; frame < 200 && (window->flags & MESSAGE_RUNNING); frame++) {
            packet = RunMessageText(packet, window);
            if (window->flags & MESSAGE_BUTTON_WAIT) return;
            packet = UpdateMessageWindow(&table[3], packet, window);
        }
    }
    // Answers the waiting question: `downs` presses of down, then confirm.
    void Answer(int downs)
    {
        ASSERT_TRUE(window->flags & MESSAGE_BUTTON_WAIT);
        for (int i = 0; i < downs; i++) {
            PadEvents[0].repeat = DOWN;
            packet = UpdateMessageWindow(&table[3], packet, window);
        }
        PadEvents[0].repeat = 0;
        PadEvents[0].pressed = CONFIRM;
        packet = UpdateMessageWindow(&table[3], packet, window);
        PadEvents[0].pressed = 0;
    }
    // The leader steps into the question's zone; the question waits.
    void AskTheQuestion()
    {
        leader->x = Units(ZONE_X), leader->y = Units(16), leader->z = Units(ZONE_Z);
        CheckTriggerZones(leader);
        ASSERT_TRUE(window->flags & MESSAGE_RUNNING) << "the zone showed no text";
        EXPECT_TRUE(FieldFlags & FIELD_WORLD_FROZEN);
        RunText();
        ASSERT_TRUE(window->flags & MESSAGE_BUTTON_WAIT);
        EXPECT_EQ(window->variable, ANSWER_VARIABLE);
        EXPECT_EQ(window->choiceCount, 2);
    }
    bool ItemsUnchanged() const { return memcmp(itemsBefore, MemberBlockRecord(0)->items, sizeof itemsBefore) == 0; }

    std::unique_ptr<GameCdOnDrive> cd;
    MessageWindow *window = nullptr;
    ObjectRecord *leader = nullptr;
    bool ownWindow = false;
    ItemRecord itemsBefore[MEMBER_ITEM_COUNT];
};

TEST_P(Question, TheFirstAnswerSetsTheFlagMovesTheCameraAndOffersTheItem)
{
    ASSERT_EQ(CameraMode, CAMERA_PLAYER);
    const int32_t eyeStart[3] = {EyePositionPointer[0], EyePositionPointer[1], EyePositionPointer[2]};
    const int32_t lookStart[3] = {ListenerPointer[0], ListenerPointer[1], ListenerPointer[2]};
    AskTheQuestion();
    Answer(0);
    RunText();
    // The answer script went on to the first answer's script.
    EXPECT_EQ(FlagBlock[0], 0x01);
    EXPECT_EQ(CameraMode, CAMERA_SCRIPT);
    // The offer: the take-it question, the item named in it.
    ASSERT_TRUE(window->flags & MESSAGE_BUTTON_WAIT) << "no offer";
    EXPECT_EQ(window->variable, ANSWER_VARIABLE);
    EXPECT_EQ(window->choiceCount, 2);
    EXPECT_TRUE(FieldFlags & FIELD_WORLD_FROZEN);
    EXPECT_TRUE(ItemsUnchanged());
    Answer(0);
    RunText();
    EXPECT_FALSE(window->flags & MESSAGE_RUNNING);
    EXPECT_FALSE(FieldFlags & FIELD_WORLD_FROZEN);
    EXPECT_EQ(TempBlock[ANSWER_VARIABLE], 0);
    // Taken into the last empty slot (slot 0 holds the member's weapon).
    const ItemRecord &taken = MemberBlockRecord(0)->items[LAST_ITEM_SLOT];
    EXPECT_STREQ((const char *)&taken, ItemName);
    EXPECT_EQ(taken.count, 1);
    EXPECT_TRUE(taken.itemFlags & ITEM_IDENTIFIED);
    for (int s = 1; s < LAST_ITEM_SLOT; s++) EXPECT_FALSE(MemberBlockRecord(0)->items[s].present) << s;

    // Camera script 0: the first frame sets the goals (look at the sprite
    // object, the eye's goal) and the steps; 30 frames move a thirtieth of
    // the way each.
    const int32_t lookGoal[3] = {MapObjectRecords[0].x, MapObjectRecords[0].y, MapObjectRecords[0].z};
    const int32_t eyeGoal[3] = {EYE_GOAL_X, EYE_GOAL_Y, EYE_GOAL_Z};
    RunCameraScript();
    for (int frame = 1; frame <= MOVE_FRAMES; frame++) {
        RunCameraScript();
        for (int i = 0; i < 3; i++) {
            ASSERT_EQ(ListenerPointer[i], lookStart[i] + (lookGoal[i] - lookStart[i]) / MOVE_FRAMES * frame)
                << "look-at " << i << " frame " << frame;
            ASSERT_EQ(EyePositionPointer[i], eyeStart[i] + (eyeGoal[i] - eyeStart[i]) / MOVE_FRAMES * frame)
                << "eye " << i << " frame " << frame;
        }
    }
    for (int i = 0; i < 3; i++) {
        EXPECT_NEAR(ListenerPointer[i], lookGoal[i], MOVE_FRAMES) << i;
        EXPECT_NEAR(EyePositionPointer[i], eyeGoal[i], MOVE_FRAMES) << i;
    }
    // The wait, the way back to the default view, the player camera again.
    int frames = 0;
    while (CameraScript.address && frames < 100) {
        EXPECT_EQ(CameraMode, CAMERA_SCRIPT);
        RunCameraScript();
        frames++;
    }
    EXPECT_GE(frames, WAIT_FRAMES + RETURN_FRAMES);
    EXPECT_LE(frames, WAIT_FRAMES + RETURN_FRAMES + 2);
    EXPECT_EQ(CameraMode, CAMERA_PLAYER);
    EXPECT_EQ(ScriptFaultCount, 0);
}

TEST_P(Question, TheSecondAnswerChangesNothing)
{
    AskTheQuestion();
    Answer(1);
    RunText();
    EXPECT_FALSE(window->flags & MESSAGE_RUNNING);
    EXPECT_EQ(TempBlock[ANSWER_VARIABLE], 1);
    EXPECT_EQ(FlagBlock[0], 0);
    EXPECT_EQ(CameraMode, CAMERA_PLAYER);
    EXPECT_FALSE(CameraScript.address);
    EXPECT_FALSE(FieldFlags & FIELD_WORLD_FROZEN);
    EXPECT_TRUE(ItemsUnchanged());
    // Still inside, the zone does not ask again.
    CheckTriggerZones(leader);
    EXPECT_FALSE(window->flags & MESSAGE_RUNNING);
    EXPECT_EQ(ScriptFaultCount, 0);
}

TEST_P(Question, TheWalksZoneAndTheStartCallNoScript)
{
    // The zone the walk north crosses runs script 7, an empty one; the
    // question's zone stays off the walks north and east of the start.
    leader->x = Units(256), leader->y = Units(16), leader->z = Units(-100);
    CheckTriggerZones(leader);
    EXPECT_FALSE(window->flags & MESSAGE_RUNNING);
    for (int x : {256, 300, 503}) {
        leader->x = Units(x), leader->z = Units(-384);
        CheckTriggerZones(leader);
        EXPECT_FALSE(window->flags & MESSAGE_RUNNING) << x;
    }
    for (int z : {-384, -200, 0, 243}) {
        leader->x = Units(256), leader->z = Units(z);
        CheckTriggerZones(leader);
        EXPECT_FALSE(window->flags & MESSAGE_RUNNING) << z;
    }
    EXPECT_EQ(ScriptFaultCount, 0);
}

INSTANTIATE_TEST_SUITE_P(Profiles, Question, ::testing::Values("plain", "strict"));

}  // namespace
