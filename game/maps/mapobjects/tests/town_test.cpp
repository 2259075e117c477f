// Map set 0, the town, on hand-worked traces: the levers' swing and their
// switch bits, the gate that waits for its switch, the module reset, the
// pulsing ornament, the invisible block and the shop box.
#include "map_object_fixture.h"
#include "base/party_records.h"
#include "base/module_switch.h"

namespace {

// 15 gaining an eighth for 13 steps, then losing one: 883 units in 39 steps.
const std::vector<int> Swing = {16, 18, 20, 22, 24, 27, 30, 33, 37, 41, 46, 51, 57, 50, 44, 39, 35, 31, 28, 25,
                                22, 20, 18, 16, 14, 13, 12, 11, 10, 9,  8,  7,  7,  7,  7,  7,  7,  7,  7};

int32_t ShopAnswer(ObjectRecord *, int32_t) { return 7; }

class Town : public WithMapObjects {
protected:
    void SetUp() override
    {
        WithMapObjects::SetUp();
        UseMapSet(0);
        TownSwitchWord = 0;
        member = KitPlaceMember(0, 1, 100, 10, 0, 0, -60, 0);
    }
    // A member's touch: the idle marker cleared, as the collision does.
    void Release(ObjectRecord *r) { r->flags &= ~OBJ_KNOCKED_OUT; }
    ObjectRecord *member;
};

std::string At(int frame, const char *line) { return std::to_string(frame) + " " + line; }

}  // namespace

TEST_F(Town, TheSwingAddsUpTo883)
{
    int sum = 0;
    for (int s : Swing) sum += s;
    EXPECT_EQ(sum, 883);
}

// Lever 8 (switch 2) waits while its idle marker is set; then it turns 16,
// 18, ... 57, 50, ... 7 (39 calls) with a slight view shake each, sets bit
// 0x02 in its first call and rests, idle and not solid, in its 40th.  The
// gate of switch 2 (B 512) grows in the same calls: 4096 in 8, then rests
// 30 calls later, clearing the bit.
TEST_F(Town, ALeverSwingsAndItsGateGrows)
{
    ObjectRecord *lever = Place(0, 8, 0, 0, 0, 2);
    ObjectRecord *gate = Place(1, 10, 100, 0, 0, 2, 512);
    KitRunFrames(3);
    EXPECT_EQ(lever->rotY, 0);
    EXPECT_EQ(gate->scaleX, 0) << "waits for its switch";
    EXPECT_EQ(gate->state, 1);
    Release(lever);
    int f = KitFrame();
    std::vector<int> turns, scales;
    std::vector<uint32_t> switches;
    for (int i = 0; i < 40; i++) {
        int before = lever->rotY;
        KitRunFrames(1);
        turns.push_back(lever->rotY - before);
        scales.push_back(gate->scaleX);
        switches.push_back(TownSwitchWord);
    }
    std::vector<int> expected = Swing;
    expected.push_back(0);
    EXPECT_EQ(turns, expected);
    EXPECT_EQ(lever->flags & (OBJ_KNOCKED_OUT | OBJ_PROTECTED), OBJ_KNOCKED_OUT | OBJ_PROTECTED);
    EXPECT_EQ(std::vector<int>(scales.begin(), scales.begin() + 8),
              (std::vector<int>{512, 1024, 1536, 2048, 2560, 3072, 3584, 4096}));
    EXPECT_EQ(switches[0], 0x02u);
    EXPECT_EQ(switches[36], 0x02u);
    EXPECT_EQ(switches[37], 0u) << "cleared by the gate 30 calls after it grew";
    EXPECT_EQ(gate->state, 3);
    EXPECT_TRUE(gate->flags & OBJ_KNOCKED_OUT);
    std::vector<std::string> shakes = KitTrace({"shake"});
    ASSERT_EQ(shakes.size(), 39u);
    for (int i = 0; i < 39; i++) EXPECT_EQ(shakes[i], At(f + i, "shake 1 1 1"));
    KitRunFrames(5);
    EXPECT_EQ(lever->rotY, 883);
}

// Lever 9 (switch 7: no bit) turns the other way without a shake and sounds
// map sound 0 (pitch 512, volume 5632) in its first call; the gate of
// switch 7 grows at once.  Of two levers of one switch, the first is
// enough.
TEST_F(Town, TheOtherLeverASwitchWithoutABitAndTwoLeversOfOneSwitch)
{
    ObjectRecord *lever = Place(0, 9, 0, 0, 0, 7);
    ObjectRecord *gate = Place(1, 10, 0, 0, 0, 7, 4096);
    Release(lever);
    KitRunFrames(41);
    EXPECT_EQ(lever->rotY, -883);
    EXPECT_EQ(TownSwitchWord, 0u);
    EXPECT_EQ(gate->scaleX, 4096);
    EXPECT_EQ(KitTrace({"map", "shake"}), std::vector<std::string>{"0 map sound o0 0 pitch 512 volume 5632"});

    KitReset();
    ObjectRecord *first = Place(0, 8, 0, 0, 0, 3);
    ObjectRecord *second = Place(1, 8, 50, 0, 0, 3);
    gate = Place(2, 10, 0, 0, 0, 3, 4096);
    KitRunFrames(2);
    EXPECT_EQ(gate->scaleX, 0);
    Release(first);
    KitRunFrames(1);
    EXPECT_EQ(TownSwitchWord, 0x04u);
    EXPECT_EQ(gate->scaleX, 4096) << "after the first lever";
    EXPECT_EQ(second->rotY, 0);
}

// The module reset clears the switch word: a gate whose bit was set before
// the map load waits again.
TEST_F(Town, TheResetMakesGatesWaitAgain)
{
    TownSwitchWord = 0x1F;
    ResetMapSet0Objects();
    EXPECT_EQ(TownSwitchWord, 0u);
    EXPECT_EQ(MapObjectModuleResets[0], ResetMapSet0Objects);
    ObjectRecord *gate = Place(0, 10, 0, 0, 0, 1, 512);
    KitRunFrames(5);
    EXPECT_EQ(gate->scaleX, 0);
}

// The ornament pulses with the phase (a turn in 16 calls): y by the sine
// >> 4, x and z by >> 5; map sound 17 (768, 2048) every 60 calls; its
// velocity cleared.  The hidden block is never drawn and 800 deep.
TEST_F(Town, ThePulsingOrnamentAndTheHiddenBlock)
{
    ObjectRecord *ornament = Place(0, 12, 0, 0, 0);
    ObjectRecord *block = Place(1, 15, 0, 0, 0);
    ornament->vy = 5;
    struct Sample {
        int call, y, xz;
    } samples[] = {{4, 4096 + 256, 4096 + 128}, {8, 4096, 4096}, {12, 4096 - 256, 4096 - 128}, {16, 4096, 4096}};
    int call = 0;
    for (const Sample &s : samples) {
        KitRunFrames(s.call - call);
        call = s.call;
        EXPECT_EQ(ornament->scaleY, s.y) << s.call;
        EXPECT_EQ(ornament->scaleX, s.xz) << s.call;
        EXPECT_EQ(ornament->scaleZ, s.xz) << s.call;
    }
    EXPECT_EQ(ornament->vy, 0);
    KitRunFrames(105);
    EXPECT_EQ(KitTrace({"map"}), (std::vector<std::string>{"0 map sound o0 17 pitch 768 volume 2048",
                                                          "60 map sound o0 17 pitch 768 volume 2048",
                                                          "120 map sound o0 17 pitch 768 volume 2048"}));
    block->flags &= ~OBJ_HIDDEN;
    KitRunFrames(1);
    EXPECT_TRUE(block->flags & OBJ_HIDDEN);
    EXPECT_EQ(block->scaleZ, 800);
}

// A touch starts event script 3 for a member without a save header (then
// the box waits for the contact to end), script 0 for one with a header,
// nothing for one with a header out of the party's control.
TEST_F(Town, TheShopBoxStartsItsScriptByTheSaveHeader)
{
    struct Case {
        const char *what;
        uint32_t header, flags;
        const char *script;
        int state;
    } cases[] = {
        {"no save header", 0, 0, "script 3 by m0", 101},
        {"a save header", 0x11434153, 0, "script 0 by m0", 1},
        {"out of the party's control", 0x11434153, OBJ_NOT_CONTROLLED, nullptr, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        KitReset();
        member = KitPlaceMember(0, 1, 100, 10, 0, 0, -60, 0, c.flags);
        memcpy(MemberBlockRecord(0)->saveHeader, &c.header, 4);
        ObjectRecord *box = Place(0, 16, 0, 0, 0);
        KitRunFrames(1);
        EXPECT_EQ(box->state, 1);
        Touch(box);
        KitRunFrames(1);
        std::vector<std::string> scripts = KitTrace({"script"});
        EXPECT_EQ(scripts, c.script ? std::vector<std::string>{At(1, c.script)} : std::vector<std::string>{});
        EXPECT_EQ(box->state, c.state);
        if (c.state == 101) {
            KitRunFrames(2);
            EXPECT_EQ(box->state, 101) << "touched still";
            box->contactBits = 0;
            KitRunFrames(1);
            EXPECT_EQ(box->state, 0) << "set up again in the next call";
            EXPECT_EQ(box->work20, 0);
            KitRunFrames(1);
            EXPECT_EQ(box->state, 1);
        }
    }
}

// A script opens the box (state 4): the lid by 35 a call for 31 calls with
// the world frozen, then the shop call-out of live table C (slot 57) once
// with the toucher; closed again (state 100) it is solid with A = 10.
TEST_F(Town, TheOpenShopBoxCallsTheShopOnce)
{
    CallOut saved = MapHandlerTables.callOuts[57];
    MapHandlerTables.callOuts[57] = ShopAnswer;
    memset(MemberBlockRecord(0)->saveHeader, 0x53, 4);
    ObjectRecord *box = Place(0, 16, 0, 0, 0);
    Touch(box);
    KitRunFrames(1);
    box->state = 4;
    int f = KitFrame();
    KitRunFrames(30);
    EXPECT_EQ(box->rotZ, -35 * 30);
    EXPECT_TRUE(FieldFlags & FIELD_WORLD_FROZEN);
    EXPECT_TRUE(member->flags & OBJ_FROZEN);
    EXPECT_TRUE(box->flags & OBJ_PROTECTED);
    EXPECT_TRUE(KitTrace({"callout"}).empty());
    KitRunFrames(10);
    EXPECT_EQ(box->rotZ, -1085);
    EXPECT_EQ(box->state, 3);
    EXPECT_FALSE(FieldFlags & FIELD_WORLD_FROZEN);
    EXPECT_EQ(KitTrace({"callout"}), std::vector<std::string>{At(f + 30, "callout 57 by m0 argument 0 result 7")});

    box->state = 100;
    KitRunFrames(31);
    EXPECT_EQ(box->rotZ, 0);
    EXPECT_EQ(box->state, 101);
    EXPECT_FALSE(box->flags & OBJ_PROTECTED);
    EXPECT_EQ(box->work20, 10);
    MapHandlerTables.callOuts[57] = saved;
}
