// Map set 16 and the lightning sets 14 and 15 share, on the kit's map block:
// the lightning that follows the map's first colour cycle (its flash 250
// calls after the watched colour turns 0x835A, the map's colour back 4
// calls later, no new start while a flash runs, nothing watched on a map
// without a usable cycle), the ambient sound kept quiet by map byte 26,
// and the lightning on a random draw.  Random outcomes are rules over the
// draws the trace shows.
#include "map_block_fixture.h"
#include "map_object_fixture.h"
#include "base/globals.h"
#include "drawing/textures.h"
#include <functional>

namespace {

class Set16 : public WithMapBlock {
public:
    using WithMapBlock::block;
    using WithMapBlock::Slot;
    enum { CYCLES = 0x7C0, CYCLE_WORDS = 0x7D8, ROW = 12, START = 1 };
    void SetUp() override
    {
        WithMapBlock::SetUp();
        PlaceMapObjectRoutines();
        UseMapSet(16);
        MapObjectCount = 0;
        memset(FlagBlock, 0, 64);
        AmbientSet.target[0] = AmbientSet.target[1] = AmbientSet.target[2] = 128;
        // One cycle: mirror row 12, a run of 4 colours from colour 16, every 5 calls.
        Slot(SLOT_COLOUR_CYCLES) = Address(CYCLES);
        *(uint32_t *)(block + CYCLES) = Address(CYCLE_WORDS);
        *(uint32_t *)(block + CYCLES + 4) = ROW;
        *(uint32_t *)(block + CYCLE_WORDS) = START | 4 << 8 | 5 << 16;
        memset(Watched(), 0, 8);
    }
    uint16_t *Watched() { return ColourMirror() + ROW * 256 + START * 16; }
    ObjectRecord *Place(int slot, int type)
    {
        ObjectRecord *r = &MapObjectRecords[slot];
        memset(r, 0, sizeof *r);
        r->flags = 0xC0200000u;
        r->type = (uint8_t)type;
        r->slot = (uint8_t)slot;
        return r;
    }
};

}  // namespace

// The colour matches in frame f: the flash (map sound 28 plain, the request
// 250, 250, 250 mode 1) in frame f + 250, the map's own colour asked back
// in mode 2 at f + 254.  The colour stays: matches during the flash start
// nothing, the next flash follows the match of frame f + 255.
TEST_F(Set16, ThePaletteLightningFlashesAfterTheWatchedColour)
{
    ObjectRecord *l = Place(0, 44);
    KitRunFrames(3);
    EXPECT_EQ(l->state, 0);
    Watched()[1] = 0x835A;   // elsewhere in the run
    KitRunFrames(2);
    EXPECT_EQ(l->state, 0);
    Watched()[0] = 0x835A;
    const int f = KitFrame();
    KitRunFrames(520);
    const std::vector<std::string> expected = {
        At(f + 250, "map sound plain 28 pitch 1024 volume 4096"), At(f + 250, "ambient 250 250 250 mode 1"),
        At(f + 254, "ambient 128 128 128 mode 2"),
        At(f + 505, "map sound plain 28 pitch 1024 volume 4096"), At(f + 505, "ambient 250 250 250 mode 1"),
        At(f + 509, "ambient 128 128 128 mode 2"),
    };
    EXPECT_EQ(KitFirstDifference(expected, KitTrace({"map", "ambient"})), "");
    EXPECT_EQ(l->vx, 128);
}

// A map block without a colour cycle, or one whose row or start lies
// outside the mirror: nothing is watched, the fault reported once.
TEST_F(Set16, ThePaletteLightningWithoutAUsableCycleWatchesNothing)
{
    struct Case {
        const char *name;
        std::function<void(Set16 &)> spoil;
    } const cases[] = {
        {"no list", [](Set16 &t) { t.Slot(SLOT_COLOUR_CYCLES) = 0; }},
        {"an empty list", [](Set16 &t) { *(uint32_t *)(t.block + CYCLES) = 0; }},
        {"row 16", [](Set16 &t) { *(uint32_t *)(t.block + CYCLES + 4) = 16; }},
        {"start 16", [](Set16 &t) { *(uint32_t *)(t.block + CYCLE_WORDS) = 16 | 4 << 8 | 5 << 16; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.spoil(*this);
        Watched()[0] = 0x835A;
        ObjectRecord *l = Place(0, 44);
        KitRunFrames(300);
        EXPECT_EQ(l->state, 0);
        EXPECT_TRUE(KitTrace({"ambient"}).empty());
        EXPECT_EQ(KitTrace({"fault"}), (std::vector<std::string>{"0 fault colour cycle"}));
    }
}

// Every 60th call after its set-up, on an odd draw of that call and with
// map byte 26 bit 0x10 clear, map sound 29 plain at volume 2048 and pitch
// 512, or 712 on a second odd draw.
TEST_F(Set16, TheAmbientSoundFollowsItsDrawsAndKeepsQuiet)
{
    for (int quiet : {0, 0x10}) {
        SCOPED_TRACE(quiet);
        TearDown();
        SetUp();
        FlagBlock[26] = (uint8_t)quiet;
        Place(0, 37);
        KitRunFrames(1500);
        std::vector<KitDraw> draws = KitDrawsBy("o0");
        std::vector<std::string> expected;
        for (size_t i = 0; i < draws.size(); i++) {
            if (draws[i].frame % 60 != 0) continue;
            if (draws[i].value % 2 == 1 && !quiet) {
                ASSERT_LT(i + 1, draws.size());
                const int pitch = draws[i + 1].value % 2 == 1 ? 712 : 512;
                expected.push_back(At(draws[i].frame, "map sound plain 29 pitch " + std::to_string(pitch) + " volume 2048"));
                i++;
            }
        }
        EXPECT_EQ(KitTrace({"map"}), expected);
        if (!quiet) {
            EXPECT_GE(expected.size(), 4u);
        }
        EXPECT_EQ(draws.size(), 1499u + expected.size()) << "one draw a call after the set-up";
    }
}

// Sets 14 and 15's lightning: a draw every call after the set-up; the 20th
// call of each round of 25 flashes on a draw of 1 mod 10, the 25th asks
// for the map's colour kept at its set-up.
TEST_F(Set16, TheLightningOfSets14And15FlashesOnItsDraws)
{
    for (int set : {14, 15}) {
        SCOPED_TRACE(set);
        TearDown();
        SetUp();
        UseMapSet(set);
        Place(0, 34);
        KitRunFrames(1);
        AmbientSet.target[0] = 1;   // the colour was kept at the set-up
        KitRunFrames(2000);
        std::vector<std::string> expected;
        for (const KitDraw &d : KitDrawsBy("o0")) {
            if (d.frame % 25 == 20 && d.value % 10 == 1) {
                expected.push_back(At(d.frame, "map sound plain 28 pitch 1024 volume 4096"));
                expected.push_back(At(d.frame, "ambient 250 250 250 mode 1"));
            }
            if (d.frame % 25 == 0) expected.push_back(At(d.frame, "ambient 128 128 128 mode 2"));
        }
        EXPECT_EQ(KitFirstDifference(expected, KitTrace({"map", "ambient"})), "");
        EXPECT_GT(KitTrace({"map"}).size(), 3u);
    }
}
