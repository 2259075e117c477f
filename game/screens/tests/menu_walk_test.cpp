// The system menu opened and closed in the field by keys, then a walk: the
// whole state loop from the roster into the generated CD's field, frame by
// frame on the real device, with a scripted keyboard.  After the menu the
// leader must walk again.
#include "tessel_test.h"
#include "game_cd.h"
#include "game_start_fixture.h"
#include "field/field.h"
#include "loop/game_states.h"
#include "field/camera.h"
#include "drawing/message.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "screens/menus/system_menu.h"
#include "loop/field_loop.h"
#include "base/globals.h"
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

enum { SCAN_PAGE_DOWN = 209, SCAN_ESCAPE = 1, MENU_WALK_LIMIT = 1200, TAP_EVERY = 6 };

// One step of the field's key script: keys held (every frame) or tapped
// (now and then) until `done` holds after a field frame.
struct KeyStep {
    const char *what;
    std::vector<int> keys;
    bool hold;
    std::function<bool()> done;
};

std::vector<KeyStep> Steps;
size_t StepAt;
int StepFrames, FieldFrames;
ScriptedKeyboard *MenuKeys;
std::vector<std::array<int32_t, 2>> Trail;   // the leader's x, z after each field frame

void RunKeyScript()
{
    const ObjectRecord &leader = PartyRecords[0];
    Trail.push_back({leader.x >> 12, leader.z >> 12});
    FieldFrames++;
    while (StepAt < Steps.size() && Steps[StepAt].done()) {
        StepAt++;
        StepFrames = 0;
    }
    if (StepAt >= Steps.size() || FieldFrames >= MENU_WALK_LIMIT) {
        FieldExitCode = EXIT_LEAVE;
        FieldFlags |= FIELD_LEAVE;
        GameState = STATE_TITLE;
        return;
    }
    const KeyStep &step = Steps[StepAt];
    if (step.hold || StepFrames % TAP_EVERY == 0) {
        MenuKeys->Hold(MenuKeys->polls, MenuKeys->polls + 1, step.keys);
    }
    StepFrames++;
}

bool Asks() { return FieldMessageWindow && (FieldMessageWindow->flags & MESSAGE_BUTTON_WAIT); }
bool MenuOpen() { return (MenuSubState & 3) == MENU_OPEN; }
bool MenuClosed() { return (MenuSubState & 3) == MENU_PLAY; }

class MenuThenWalk : public GameStartFixture {
protected:
    void TearDown() override
    {
        FieldFrameHook = nullptr;
        GameStartFixture::TearDown();
    }
    // Into the field through the roster, then the steps given.
    void Play(std::vector<KeyStep> steps)
    {
        SaveFolder saves({FieldSaveName()});
        BoundedKeyboard bounded;
        bounded.limit = 4000;
        input.keyboard = &bounded;
        bounded.PickTheFirstSave();
        LeaveFramesUndrawn();  // the checks read the game's state alone
        Enter(STATE_NEW_GAME);
        ASSERT_NO_THROW(DispatchGameState());
        ASSERT_EQ(GameState, STATE_FIELD);
        Steps = std::move(steps);
        StepAt = 0;
        StepFrames = FieldFrames = 0;
        Trail.clear();
        MenuKeys = &bounded;
        FieldFrameHook = RunKeyScript;
        Enter(STATE_FIELD);
        ASSERT_NO_THROW(DispatchGameState());
        FieldFrameHook = nullptr;
        input.keyboard = &keyboard;
    }
    static KeyStep Settle() { return {"settle", {}, false, [] { return FieldFrames >= 10; }}; }
    // North-east into the question's zone; "Oui", then the offer taken; the
    // camera script back at its end.
    static void AnswerTheQuestion(std::vector<KeyStep> &steps)
    {
        steps.push_back({"into the question", {SCAN_UP, SCAN_RIGHT}, true, [] { return Asks(); }});
        steps.push_back({"Oui", {SCAN_RETURN}, false, [] { return CameraMode == 2 && Asks(); }});
        steps.push_back({"the offer", {SCAN_RETURN}, false, [] { return MemberBlockRecord(0)->items[9].present != 0; }});
        steps.push_back({"the camera back", {}, false, [] { return CameraMode == 1; }});
    }
    // Holds the keys for `frames` field frames.
    static KeyStep Walk(const char *what, std::vector<int> keys, int frames)
    {
        return {what, keys, true, [frames] { return StepFrames >= frames; }};
    }
};

// Open and closed by Start; open, to the save tab, closed; and, outside the
// save place, "Sauvegarde" refused before the close.  Each time the leader
// then walks west.
TEST_F(MenuThenWalk, TheLeaderWalksAfterTheMenuCloses)
{
    struct Case {
        const char *what;
        bool question, leaveTheSavePlace, toTheSaveTab, refused;
    } cases[] = {
        {"open and close", false, false, false, false},
        {"refused outside the save place", false, true, true, true},
        {"after the question, refused beside it", true, false, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<KeyStep> steps = {Settle()};
        if (c.question) AnswerTheQuestion(steps);
        if (c.leaveTheSavePlace) {
            steps.push_back(Walk("north out of the save place", {SCAN_UP}, 12));
            steps.push_back({"standing outside", {}, false, [] { return !(FieldFlags & FIELD_SAVE_ALLOWED); }});
        }
        steps.push_back({"open", {SCAN_F2}, false, MenuOpen});
        if (c.toTheSaveTab) {
            steps.push_back({"to the save tab", {SCAN_PAGE_DOWN}, false, [] { return SystemMenu.tab == TAB_SAVE; }});
        }
        static int refusals;
        refusals = 0;
        if (c.refused) {
            steps.push_back({"Sauvegarde", {SCAN_RETURN}, false, [] { return ++refusals > 2 * TAP_EVERY; }});
        }
        steps.push_back({"close", {SCAN_F2}, false, MenuClosed});
        size_t walkFrom = 0;
        steps.push_back({"mark", {}, false, [&walkFrom] { walkFrom = Trail.size(); return true; }});
        steps.push_back(Walk("west", {SCAN_LEFT}, 30));
        Play(steps);
        ASSERT_EQ(StepAt, Steps.size()) << "stuck at " << (StepAt < Steps.size() ? Steps[StepAt].what : "");
        ASSERT_GT(walkFrom, 0u);
        EXPECT_EQ(SystemMenu.chosenEntry, CHOSEN_NONE);
        EXPECT_LT(Trail.back()[0], Trail[walkFrom - 1][0] - 100) << "the leader did not walk west after the menu";
    }
}

// The leader has walked in this step and then stood still for a few field
// frames (the world may stay frozen for a while after a question).
bool StoodAfterWalking()
{
    size_t n = Trail.size();
    if (n < (size_t)StepFrames + 2 || StepFrames < 4 || Trail[n - 1 - StepFrames] == Trail[n - 1]) return false;
    for (size_t i = n - 4; i < n; i++) {
        if (Trail[i] != Trail[n - 1]) return false;
    }
    return true;
}

// From beside the question, west until the map's closed edge stops the
// leader, then south until the next one does: the walk ends inside the save
// place, and the save there holds the question's flag and the map's entry
// point.
TEST_F(MenuThenWalk, AlongTheEdgesFromTheQuestionIntoTheSavePlace)
{
    std::array<int32_t, 2> west = {}, south = {};
    std::vector<uint8_t> saved;
    std::vector<KeyStep> steps = {Settle()};
    AnswerTheQuestion(steps);
    steps.push_back({"west to the edge", {SCAN_LEFT}, true, StoodAfterWalking});
    steps.push_back({"where west ended", {}, false, [&west] { west = Trail.back(); return true; }});
    steps.push_back({"south to the edge", {SCAN_DOWN}, true, StoodAfterWalking});
    steps.push_back({"where south ended", {}, false, [&south] { south = Trail.back(); return true; }});
    steps.push_back({"in the save place", {}, false, [] { return (FieldFlags & FIELD_SAVE_ALLOWED) != 0; }});
    steps.push_back({"open", {SCAN_F2}, false, MenuOpen});
    steps.push_back({"to the save tab", {SCAN_PAGE_DOWN}, false, [] { return SystemMenu.tab == TAB_SAVE; }});
    steps.push_back({"Sauvegarde", {SCAN_RETURN}, false, [] { return SystemMenu.chosenEntry == CHOSEN_SAVE; }});
    steps.push_back({"the member", {SCAN_RETURN}, false, [] { return SystemMenu.saveStep == SAVE_STEP_DONE; }});
    steps.push_back({"the file", {}, false, [&saved] {
        saved = ReadWholeFile("save\\" + FieldSaveName());
        return true;
    }});
    Play(steps);
    ASSERT_EQ(StepAt, Steps.size()) << "stuck at " << (StepAt < Steps.size() ? Steps[StepAt].what : "")
                                    << "; west ended at " << west[0] << ", " << west[1] << ", south at " << south[0]
                                    << ", " << south[1];
    // The west walk ran north of the save place (its edge at z -304).
    EXPECT_LT(west[0], 40);
    EXPECT_GT(west[1], -304);
    EXPECT_LT(south[0], 40);
    EXPECT_LE(south[1], -740);
    EXPECT_EQ(SystemMenuText, 241) << "saved: the member choice's text again";
    ASSERT_EQ(saved.size(), 24576u);
    EXPECT_EQ(saved[0x1D00] & 0x01, 0x01) << "the question's flag";
    EXPECT_EQ(saved[0x1F01], 2);
    EXPECT_EQ(saved[0x1F02], 1);
    EXPECT_EQ(saved[0x1F03], 0) << "the save place's entry point";
}

}  // namespace
