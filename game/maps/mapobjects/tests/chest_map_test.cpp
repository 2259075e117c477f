// Chests and a carrier on the generated CD's map of map set 4, through the
// field loop: an item chest offers row 0 of the map's item table in the
// field's window (refused, then taken), then says it is empty; the door
// save's group puts the chest north of door R, where a walk opens it; and a
// carrier in a spare slot of the live table carries the leader on its box.
#include "kit_maps_fixture.h"
#include "behaviour_kit.h"
#include "game_cd.h"
#include "base/globals.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "drawing/message.h"
#include "field/field.h"
#include "field/field_hud.h"
#include "maps/mapobjects/map_objects.h"
#include "party/party_update.h"
#include "scripts/event_scripts.h"
#include "gtest/gtest.h"
#include <stdlib.h>

namespace {

enum : uint16_t { PAD_UP = 0x10, PAD_DOWN = 0x40, CONFIRM = 0x8000 };
int ConfirmAt = -1;
uint16_t Walk = 0;
uint16_t Pads(int frame) { return frame == ConfirmAt ? CONFIRM : Walk; }

int32_t Units(int32_t v) { return v >> 12; }

class ChestsOnTheMap : public WithKitMaps {
protected:
    void SetUp() override
    {
        WithKitMaps::SetUp();
        for (const std::vector<std::string> &words : ManifestLines("plain", "field")) {
            if (words.size() == 5 && words[1] == "chest") {
                for (int i = 0; i < 3; i++) chest[i] = atoi(words[2 + i].c_str());
            }
            if (words.size() == 5 && words[1] == "chest-number") {
                number = atoi(words[2].c_str());
                sample = atoi(words[4].c_str());
            }
        }
        ASSERT_NE(number, -1) << "no chest in the manifest";
        ConfirmAt = -1;
        Walk = 0;
        KitPads(Pads);
    }
    // The map of map set 4 with the field's standing window, which the
    // field state opens before its first map and the offers speak in.
    bool LoadFieldMap(int entryPoint = 0)
    {
        if (!KitLoadMap(4, entryPoint)) return false;
        StartStandingMessage();
        return true;
    }
    template <typename Done>
    int RunUntil(Done done, int limit)
    {
        for (int n = 1; n <= limit; n++) {
            KitRunFrames(1);
            if (done()) return n;
        }
        return -1;
    }
    // The question the offer asks, answered with line `choice` (0 "Oui").
    void Answer(int choice)
    {
        MessageWindow *w = FieldMessageWindow;
        ASSERT_TRUE(w);
        ASSERT_GT(RunUntil([&] { return (w->flags & MESSAGE_BUTTON_WAIT) != 0; }, 120), 0) << "no question";
        w->choice = (uint8_t)choice;
        ConfirmAt = KitFrame();
        KitRunFrames(1);
        ASSERT_FALSE(w->flags & MESSAGE_BUTTON_WAIT) << "not answered";
    }
    int ItemsCarried()
    {
        int n = 0;
        for (const ItemRecord &item : MemberBlockRecord(0)->items) n += item.present != 0;
        return n;
    }
    std::string At(int frame, const std::string &line) { return std::to_string(frame) + " " + line; }
    int chest[3] = {};
    int number = -1, sample = -1;
};

}  // namespace

// An item chest placed on the field map (row 0 of its item table: item 0
// at every pick).  The touch call draws the eye's target and plays map
// sound 8 (its base sample, pitch 326, twice the volume); 31 calls open the
// lid; the 32nd draws the pick and asks.  "Non": the chest owes item 0 (its
// slot holds 1) and closes in 16 calls; touched again it offers the same
// item without a draw; "Oui": the item joins the leader's and the opened
// bit is set; touched again it says state text 291 and gives nothing.
TEST_F(ChestsOnTheMap, AnItemChestOffersRefusedThenTakenThenEmpty)
{
    ASSERT_TRUE(LoadFieldMap());
    memset(ItemBlock, 0, sizeof ItemBlock);
    FlagBlock[0] &= ~0x08;
    ObjectRecord &leader = PartyRecords[0];
    MapObjectEntry entries[2] = {};
    entries[0].kind = 0x81;
    entries[0].x = 100, entries[0].y = 16, entries[0].z = -700;
    entries[0].rotation[0] = 3;      // chest number 3
    entries[0].work = 0x0000FFFF;    // A -1 (an item chest), B 0 (item row 0)
    entries[0].animationSet = 0;
    entries[0].type = 12;
    entries[1].kind = 0xFFFFFFFFu;
    ObjectRecord *box = KitPlaceMapObjects(entries);
    ASSERT_TRUE(box);
    std::string name = "o" + std::to_string(box->slot);
    KitRunFrames(2);
    ASSERT_EQ(box->state, -1);
    int carried = ItemsCarried();

    box->flags |= OBJ_HIT;
    box->parent = &leader;
    int t = KitFrame();
    KitRunFrames(1);
    std::vector<std::string> opening;
    for (const std::string &line : KitTrace({"draw", "map", "sound"})) {
        if (line.find(" by " + name) != std::string::npos || line.find(" " + name + " ") != std::string::npos) {
            opening.push_back(line);
        }
    }
    ASSERT_EQ(opening.size(), 3u);
    int d = atoi(opening[0].c_str() + At(t, "draw ").size());
    EXPECT_EQ(opening[0], At(t, "draw " + std::to_string(d) + " by " + name));
    EXPECT_EQ(box->work92, 500 + d % 300);
    EXPECT_EQ(opening[1], At(t, "map sound " + name + " 8 pitch 326 volume 12288"));
    EXPECT_EQ(opening[2], At(t, "sound " + name + " sample " + std::to_string(sample) + " pitch 326 volume 24576"));
    EXPECT_TRUE(FieldFlags & FIELD_WORLD_FROZEN);
    EXPECT_TRUE(leader.flags & OBJ_FROZEN);
    KitRunFrames(30);
    EXPECT_EQ(box->rotZ, -1085);
    EXPECT_EQ(box->state, 40);
    KitRunFrames(1);
    EXPECT_EQ(box->state, 999) << "asking";
    EXPECT_EQ(KitDrawsBy(name.c_str()).size(), 2u) << "the pick";

    Answer(1);
    EXPECT_EQ(TempBlock[ANSWER_VARIABLE], 1);
    ASSERT_GT(RunUntil([&] { return box->state == 202; }, 80), 0);
    EXPECT_EQ(box->rotZ, 0);
    EXPECT_EQ(ItemBlock[32], 1) << "item 0 owed";
    EXPECT_EQ(FlagBlock[0] & 0x08, 0);
    EXPECT_EQ(ItemsCarried(), carried);
    KitRunFrames(1);
    EXPECT_EQ(box->state, -1) << "nobody touches it";
    EXPECT_FALSE(FieldFlags & FIELD_WORLD_FROZEN);

    size_t draws = KitDrawsBy(name.c_str()).size();
    box->flags |= OBJ_HIT;
    box->parent = &leader;
    KitRunFrames(32);
    EXPECT_EQ(box->state, 999);
    EXPECT_EQ(KitDrawsBy(name.c_str()).size(), draws + 1) << "the eye's target only: the same item, no pick";
    Answer(0);
    ASSERT_GT(RunUntil([&] { return box->state == 202; }, 80), 0);
    EXPECT_EQ(FlagBlock[0] & 0x08, 0x08) << "chest number 3";
    EXPECT_EQ(ItemBlock[32], 0);
    EXPECT_EQ(ItemsCarried(), carried + 1);

    KitRunFrames(1);
    int again = KitFrame();
    box->flags |= OBJ_HIT;
    box->parent = &leader;
    KitRunFrames(32);
    EXPECT_EQ(KitTrace({"object"}), std::vector<std::string>{At(again + 31, "object text state 291 speaker m0")});
    ASSERT_GT(RunUntil([&] { return box->state == 202; }, 40), 0);
    EXPECT_EQ(ItemsCarried(), carried + 1) << "nothing more";
}

// The door save's entry (variant 1) places door R and behind it the chest:
// type 12, model 0, kind 0x81, chest number 3, A -1, B 0.  The leader set
// down 80 units south of it and walking north (Up) touches it: the lid
// opens 1085 in 31 frames while Up is still held; "Oui" gives the item and
// FLAG byte 0's 0x08, and the lid closes in 16 frames; Down, then Up again,
// opens it on state text 291.
TEST_F(ChestsOnTheMap, TheDoorSavesChestOpensOnAWalk)
{
    ASSERT_TRUE(LoadFieldMap(3));
    ASSERT_EQ(MapObjectCount, 2) << "door R and the chest";
    ObjectRecord *box = &MapObjectRecords[1];
    EXPECT_EQ(box->type, 12);
    EXPECT_EQ(box->kind, 0x81u);
    EXPECT_EQ(box->animationSet, 0);
    EXPECT_EQ(box->rotX, number);
    EXPECT_EQ(box->work20, -1);
    EXPECT_EQ(box->work22, 0);
    EXPECT_EQ(Units(box->x), chest[0]);
    EXPECT_EQ(Units(box->y), chest[1]);
    EXPECT_EQ(Units(box->z), chest[2]);
    EXPECT_FALSE(box->flags & OBJ_PROTECTED) << "solid";
    memset(ItemBlock, 0, sizeof ItemBlock);
    FlagBlock[0] &= ~0x08;   // not opened yet (the map's variables outlive a test)
    ObjectRecord &leader = PartyRecords[0];
    leader.x = chest[0] << 12;
    leader.z = (chest[2] - 80) << 12;
    int carried = ItemsCarried();

    Walk = PAD_UP;
    ASSERT_GT(RunUntil([&] { return box->state != -1 && box->state != 0; }, 40), 0) << "never touched";
    std::vector<int> lid = {box->rotZ};
    while (box->state == 2 && lid.size() < 40) {
        KitRunFrames(1);
        lid.push_back(box->rotZ);
    }
    EXPECT_EQ(lid.size(), 31u) << "31 frames";
    EXPECT_EQ(lid.back(), -1085);
    int32_t heldAt = leader.z;
    KitRunFrames(1);
    EXPECT_EQ(leader.z, heldAt) << "frozen though Up is held";
    Walk = 0;
    Answer(0);
    int closing = RunUntil([&] { return box->state == 201; }, 60);
    ASSERT_GT(closing, 0);
    EXPECT_EQ(RunUntil([&] { return box->state == 202; }, 40), 16) << "the lid closes in 16 frames";
    EXPECT_EQ(FlagBlock[0] & 0x08, 0x08);
    EXPECT_EQ(ItemsCarried(), carried + 1);

    Walk = PAD_DOWN;
    KitRunFrames(8);
    Walk = PAD_UP;
    ASSERT_GT(RunUntil([&] { return box->state == 300; }, 80), 0);
    Walk = 0;
    KitRunFrames(1);
    EXPECT_EQ(KitTrace({"object"}).back(), At(KitFrame() - 1, "object text state 291 speaker m0"));
    EXPECT_EQ(ItemsCarried(), carried + 1);
}

// Carrier version A in a spare slot (40) of the live table, its box (model
// 0, kind 0xC1: solid, carrying) under the leader: the whole party aboard,
// it travels 150 units along +z and takes the leader with it.
TEST_F(ChestsOnTheMap, ACarrierCarriesTheLeaderOnItsBox)
{
    ASSERT_TRUE(KitLoadMap(4));
    MapHandlerTables.mapObjects[40] = PartyCarrierA;
    ObjectRecord &leader = PartyRecords[0];
    MapObjectEntry entries[2] = {};
    entries[0].kind = 0xC1;
    entries[0].x = (int16_t)Units(leader.x), entries[0].y = 16, entries[0].z = (int16_t)Units(leader.z);
    entries[0].work = 100 | 10 << 16;   // course 100, top speed 10
    entries[0].animationSet = 0;
    entries[0].type = 40;
    entries[1].kind = 0xFFFFFFFFu;
    ObjectRecord *carrier = KitPlaceMapObjects(entries);
    ASSERT_TRUE(carrier);
    leader.y = (16 + 80) << 12;   // on the box's top
    int32_t startZ = leader.z;
    ASSERT_GT(RunUntil([&] { return carrier->state == 1; }, 10), 0) << "the leader never stood on it";
    EXPECT_EQ(leader.stoodOn, carrier);
    ASSERT_GT(RunUntil([&] { return carrier->state == 4; }, 40), 0);
    EXPECT_EQ(Units(carrier->z) - Units(startZ), 150);
    EXPECT_NEAR(Units(leader.z) - Units(startZ), 150, 2) << "carried";
    EXPECT_EQ(Units(leader.y), 16 + 80);
}
