// Map set 3's table on hand-worked traces: the ferry and its two gates
// through the signal word, the tilting pad and the flap, the slope
// shuttle, the rising lift, the waiting push block, the emitter and the
// switched block, and the signal word across a map switch.
#include "map_object_fixture.h"
#include "base/globals.h"
#include "base/archive.h"
#include "base/module_switch.h"
#include "base/pads.h"
#include "base/party_records.h"
#include "drawing/message.h"

namespace {

class Set3 : public WithMapObjects {
protected:
    void SetUp() override
    {
        WithMapObjects::SetUp();
        UseMapSet(3);
        memset(FlagBlock, 0, sizeof FlagBlock);
        Set3SignalWord = 0;   // a bit nobody consumed stays set across tests too
        ControlledMember = 0;
    }
    void TearDown() override { Set3SignalWord = 0; }
    // The records spawned in the frame.
    size_t SpawnsIn(int frame)
    {
        std::string prefix = std::to_string(frame) + " spawn ";
        size_t n = 0;
        for (const std::string &line : KitTrace({"spawn"})) n += line.compare(0, prefix.size(), prefix) == 0;
        return n;
    }
};

struct FerryFrame {
    uint32_t signal;
    int gate0, gate1, phase, z;
};

}  // namespace

// The party (one member) boards the ferry at landing one with the view
// half-way (z 800, as near one landing as the other).  In that call bit
// 0x1 is set and the gates start: +-80, 200, 360, then 512 in the fourth
// call (11 effects 49 each); the first clears the bit in its next call, and
// both rest in state 0.  The ferry counts hop phase 1-5 (map sound 24 in
// the fifth call), then crosses 70 units a call: map sound 25, 13 effects
// 48 and 3 effects 50 in crossing calls 16 and 32, bit 0x2 in call 36, and
// in call 38 it lands at z 2100 throwing its riders (0, 10, 40) with the
// carry bytes cleared.  The gates close by 200, 160 (21 effects), 120, 80.
TEST_F(Set3, TheFerryCrossesAndTheGatesOpenAndClose)
{
    ViewCentre[0] = 4300 << 12;
    ViewCentre[1] = 800 << 12;
    ViewCentre[2] = 800 << 12;
    KitPlaceMember(0, 1, 100, 10, 4300, 800, -500, 0);
    ObjectRecord *ferry = Place(0, 13, 4300, 800, -500);
    ObjectRecord *gate0 = Place(1, 12, 4200, 800, -300, 0);
    ObjectRecord *gate1 = Place(2, 12, 4400, 800, -300, 1);
    KitRunFrames(2);
    EXPECT_EQ(Units(ferry->z), -500) << "waits where it is";
    EXPECT_EQ(ferry->gravity, 0x6000);
    StandOn(ferry);
    for (MemberControlRecord &m : MemberControls) m.carry = 1;
    const int boarded = KitFrame();
    std::vector<FerryFrame> frames;
    for (int i = 0; i < 48; i++) {
        KitRunFrames(1);
        frames.push_back({Set3SignalWord, gate0->rotY, gate1->rotY, ferry->work20, Units(ferry->z)});
    }
    EXPECT_EQ(frames[0].signal, 0x1u);
    std::vector<int> opening, openingOther;
    for (int i = 0; i < 4; i++) {
        opening.push_back(frames[i].gate0);
        openingOther.push_back(frames[i].gate1);
    }
    EXPECT_EQ(opening, (std::vector<int>{80, 200, 360, 512}));
    EXPECT_EQ(openingOther, (std::vector<int>{-80, -200, -360, -512}));
    EXPECT_EQ(frames[3].signal, 0x1u);
    EXPECT_EQ(frames[4].signal, 0u) << "cleared by the first gate";
    EXPECT_EQ(gate1->state, 0);
    EXPECT_EQ(SpawnsIn(boarded + 3), 22u) << "11 effects 49 from each gate";
    EXPECT_EQ(Lines({"script"}, "script 5"),
              (std::vector<std::string>{At(boarded, "script 5 by null"), At(boarded, "script 5 by null")}));

    for (int i = 0; i < 5; i++) EXPECT_EQ(frames[i].phase, i + 1 == 5 ? 0 : i + 1) << i;
    const int crossing = boarded + 5;   // the frame of crossing call 1
    for (int k = 1; k <= 37; k++) EXPECT_EQ(frames[4 + k].z, -500 + 70 * k) << "crossing call " << k;
    EXPECT_EQ(Lines({"map"}, "sound"),
              (std::vector<std::string>{At(boarded + 4, "map sound o0 24 pitch 784 volume 4096"),
                                        At(crossing + 15, "map sound o0 25 pitch 1024 volume 4096"),
                                        At(crossing + 31, "map sound o0 25 pitch 1024 volume 4096")}));
    for (int k : {16, 32}) {
        EXPECT_EQ(SpawnsIn(crossing + k - 1), 16u) << "crossing call " << k;
    }
    EXPECT_EQ(Lines({"spawn"}, " type 240 parent o0 ").size(), 26u) << "effect 48";
    EXPECT_EQ(Lines({"spawn"}, " type 242 parent o0 ").size(), 6u) << "effect 50";
    EXPECT_EQ(frames[4 + 35].signal, 0u);
    EXPECT_EQ(frames[4 + 36].signal & 0x2, 0x2u) << "crossing call 36";
    std::vector<int> closing;
    for (int k = 36; k < 40; k++) closing.push_back(frames[4 + k].gate0);
    EXPECT_EQ(closing, (std::vector<int>{312, 152, 32, 0}));
    EXPECT_EQ(SpawnsIn(crossing + 36), 42u) << "21 effects 49 from each gate";
    EXPECT_EQ(frames[4 + 38].z, 2100) << "landed";
    EXPECT_EQ(frames[4 + 41].signal, 0u);
    EXPECT_EQ(gate0->state, 0);
    EXPECT_EQ(ferry->state, 99);
    EXPECT_EQ(ferry->vx, 0);
    EXPECT_EQ(ferry->vy, 10 << 12);
    EXPECT_EQ(ferry->vz, 40 << 12);
    EXPECT_EQ(ferry->itemTable, 0x91);
    EXPECT_TRUE(ferry->flags & OBJ_PROTECTED);
    EXPECT_EQ(MemberControls[2].carry, 0);

    // Off the ferry with the view at the far landing it waits there; with
    // the view back at landing one it reappears there, grown in 11 calls.
    StepOff();
    ViewCentre[2] = 2150 << 12;
    KitRunFrames(12);
    EXPECT_EQ(ferry->state, 0);
    EXPECT_EQ(Units(ferry->z), 2100);
    EXPECT_FALSE(ferry->itemTable & 0x10);
    EXPECT_FALSE(ferry->flags & OBJ_PROTECTED);
    ViewCentre[2] = -450 << 12;
    std::vector<int> scales;
    for (int i = 0; i < 11; i++) {
        KitRunFrames(1);
        scales.push_back(ferry->scaleX);
    }
    EXPECT_EQ(Units(ferry->z), -500);
    EXPECT_EQ(scales, (std::vector<int>{400, 800, 1200, 1600, 2000, 2400, 2800, 3200, 3600, 4000, 4096}));
}

// A member on the pad: it tilts 64 a call and in the fifth gives its
// riders velocity z -60 for that one call; the flap swings once (sound 26)
// and comes to rest at 320, clearing the pad's bit.
TEST_F(Set3, ThePadTiltsAndTheFlapSwings)
{
    KitPlaceMember(0, 1, 100, 10, 0, 0, 0, 0);
    ObjectRecord *pad = Place(0, 14, 0, 0, 0);
    ObjectRecord *flap = Place(1, 17, 0, 0, 0);
    KitRunFrames(2);
    EXPECT_EQ(flap->state, 0);
    StandOn(pad);
    KitRunFrames(5);
    EXPECT_EQ(pad->rotZ, 320);
    EXPECT_EQ(pad->state, 2);
    EXPECT_EQ(pad->itemTable, 0x91);
    EXPECT_EQ(pad->vz, -60 << 12);
    KitRunFrames(1);
    EXPECT_EQ(pad->itemTable, 0x81) << "once";
    EXPECT_EQ(Set3SignalWord, 0u);
    KitRunFrames(60);
    EXPECT_EQ(flap->state, 3);
    EXPECT_EQ(flap->rotZ, 320);
    EXPECT_EQ(KitTrace({"map"}), std::vector<std::string>{"2 map sound o1 26 pitch 1024 volume 4096"});
}

// Phases 0-7 take 8 + 64 + 8 + 286 + 8 + 32 + 8 + 286 calls and bring the
// shuttle exactly back to its start, turned half round; a sound every 10
// calls.
TEST_F(Set3, TheSlopeShuttleComesExactlyBack)
{
    ObjectRecord *shuttle = Place(0, 15, 100, 50, 20);
    const int32_t x = shuttle->x, y = shuttle->y;
    KitRunFrames(8 + 64 + 8);
    EXPECT_EQ(shuttle->work20, 3);
    EXPECT_EQ(shuttle->rotY, 0);
    KitRunFrames(286);
    EXPECT_EQ(shuttle->y, y - 286 * 0xD400);
    KitRunFrames(8 + 32 + 8 + 286);
    EXPECT_EQ(shuttle->x, x);
    EXPECT_EQ(shuttle->y, y);
    EXPECT_EQ(shuttle->rotY, 2048);
    EXPECT_EQ(shuttle->work20, 0);
    EXPECT_EQ(shuttle->work22, 0);
    std::vector<std::string> sounds = KitTrace({"map"});
    EXPECT_EQ(sounds.front(), "10 map sound o0 27 pitch 1024 volume 4096");
    EXPECT_EQ(sounds.size(), 69u);
}

// From state 1 the lift first stands at 5/4096 of a unit, then rises 10
// units a call to 760; state 101 lowers it from 600 to 5 units (script 1
// at the bottom).  The box counts x 366-501, z 1610-1790.
TEST_F(Set3, TheRisingLift)
{
    KitPlaceMember(0, 1, 100, 10, 0, 0, 0, 0);
    ObjectRecord *lift = Place(0, 27, 430, 300, 1700);
    lift->state = 1;
    KitRunFrames(1);
    EXPECT_EQ(lift->y, 5);
    EXPECT_EQ(Lines({"script"}, "script 0"), std::vector<std::string>{"0 script 0 by o0"});
    KitRunFrames(1);
    EXPECT_EQ(lift->y, (10 << 12) + 5);
    KitRunFrames(80);
    EXPECT_EQ(lift->y, 760 << 12);
    lift->state = 101;
    KitRunFrames(1);
    EXPECT_EQ(Units(lift->y), 600);
    KitRunFrames(60);
    EXPECT_EQ(lift->state, 250);
    EXPECT_EQ(lift->y, 5 << 12);
    EXPECT_EQ(Lines({"script"}, " by o0").back(), "142 script 1 by o0");

    KitReset();
    KitPlaceMember(0, 1, 100, 10, 430, 0, 1700, 0);
    lift = Place(0, 27, 430, 0, 1700);
    KitRunFrames(1);
    EXPECT_EQ(Lines({"script"}, "script 2"), std::vector<std::string>{"0 script 2 by m0"});
}

// Fallen below -600 units the block waits, held hidden and not solid at
// -800, while a member stands below 300 units or a message is open; then it
// ends with text k + 1 and script k, k at most 4.
TEST_F(Set3, TheWaitingBlockWaitsForTheParty)
{
    static MessageWindow window;
    ObjectRecord *member = KitPlaceMember(0, 1, 100, 10, 0, 299, 0, 0);
    FlagBlock[26] = 7;
    ObjectRecord *block = Place(0, 37, 0, -900, 0);
    block->parent = member;
    KitRunFrames(2);
    EXPECT_TRUE(block->flags & OBJ_ACTIVE);
    EXPECT_EQ(Units(block->y), -800);
    EXPECT_EQ(block->flags & (OBJ_HIDDEN | OBJ_PROTECTED), OBJ_HIDDEN | OBJ_PROTECTED);
    member->y = 300 << 12;
    window.flags = MESSAGE_RUNNING;
    MessageWindow *saved = FieldMessageWindow;
    FieldMessageWindow = &window;
    KitRunFrames(2);
    EXPECT_TRUE(block->flags & OBJ_ACTIVE) << "a message is open";
    window.flags = 0;
    KitRunFrames(1);
    FieldMessageWindow = saved;
    EXPECT_FALSE(block->flags & OBJ_ACTIVE);
    EXPECT_EQ(KitTrace({"object", "script"}),
              (std::vector<std::string>{"4 object text map 5 speaker m0", "4 script 4 by o0"}));
    EXPECT_EQ(FlagBlock[26], 8);
}

// The emitter: a plain sound every 20 calls, two effects 60 at each point
// within hearing each call, A 1.  The switched block goes once its bit is
// set; a bit number out of range is reported.
TEST_F(Set3, TheEmitterAndTheSwitchedBlock)
{
    ViewCentre[0] = 1000 << 12;
    ViewCentre[1] = -200 << 12;
    ObjectRecord *emitter = Place(0, 51, 0, 0, 0);
    KitRunFrames(20);
    EXPECT_EQ(KitTrace({"map"}), std::vector<std::string>{"19 map sound plain 29 pitch 1536 volume 2048"});
    EXPECT_EQ(emitter->work20, 1);
    EXPECT_EQ(SpawnsIn(0), 10u);
    EXPECT_EQ(emitter->x, 0);

    KitReset();
    ObjectRecord *block = Place(0, 55, 0, 0, 0, 9);
    ObjectRecord *bad = Place(1, 55, 0, 0, 0, 4096);
    KitRunFrames(2);
    EXPECT_EQ(block->state, 0);
    FlagBlock[1] = 0x02;
    KitRunFrames(1);
    EXPECT_EQ(block->state, 2);
    EXPECT_EQ(block->flags & (OBJ_HIDDEN | OBJ_PROTECTED), OBJ_HIDDEN | OBJ_PROTECTED);
    EXPECT_EQ(bad->state, 0);
    EXPECT_EQ(MapObjectFaultCount("map bit"), 1);
}

// A bit nobody consumes stays set across a map switch (set 3 has no module
// reset): the flap placed afterwards swings at once.
TEST_F(Set3, TheSignalWordOutlivesAMapSwitch)
{
    Set3SignalWord = SET3_PAD_TILTED;
    int savedArea = CurrentArea, savedMap = CurrentMap;
    CurrentArea = 1, CurrentMap = 3;   // map set 3's first map
    EXPECT_EQ(SwitchMapHandlers(ModuleDestination(MAP_MODULE)), 1);
    CurrentArea = savedArea, CurrentMap = savedMap;
    EXPECT_EQ(Set3SignalWord, SET3_PAD_TILTED);
    UseMapSet(3);
    ObjectRecord *flap = Place(0, 17, 0, 0, 0);
    KitRunFrames(1);
    EXPECT_EQ(flap->state, 1);
    EXPECT_EQ(Set3SignalWord, 0u);
}
