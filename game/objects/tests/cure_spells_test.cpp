// The cure spells worked out by hand on the kit without a map, seed 1:
// caster m0 (class 0) at the origin facing +z, an ally m1 100 units ahead
// in its reach.  Each cure's status routine in its last frame and the
// pieces of its show.
#include "tessel_test.h"
#include "behaviour_kit.h"
#include "caster_fixture.h"
#include "base/combat_record.h"
#include "base/objects.h"
#include "base/pools.h"
#include "objects/cure_spells.h"
#include "party/combat.h"
#include <string>
#include <vector>

namespace {

class CureSpells : public CasterAndAlly {};

bool Has(const std::string &line, const std::string &text) { return line.find(text) != std::string::npos; }

// Spawns of a pool's type in the trace: all of them, or those of frame f.
int Spawns(const std::vector<std::string> &trace, int pool, int type, int frame = -1)
{
    int n = 0;
    const std::string at = std::to_string(frame) + " spawn p" + std::to_string(pool) + ":";
    const std::string kind = " type " + std::to_string(type) + " ";
    for (const std::string &line : trace) {
        const bool inFrame = frame < 0 ? Has(line, "spawn p" + std::to_string(pool) + ":") : line.rfind(at, 0) == 0;
        n += inFrame && Has(line, kind);
    }
    return n;
}

}  // namespace

// Each cure: its status line (routine number) in its last frame, freed
// then, and the pieces of its show, counted over its whole run or in the
// frames listed.
TEST_F(CureSpells, EachCureHitsInItsLastFrameAfterItsShow)
{
    struct Piece {
        int pool, type, count;
        std::vector<int> frames;   // each with count / frames.size(), when given
    };
    struct Case {
        int type, status, last;
        std::vector<Piece> pieces;
        std::string sound;
        int sounds;
    } cases[] = {
        {37, 34, 99, {{3, 140, 30, {}}, {2, 169, 1, {0}}}, "sound 33 pitch 512", 9},
        {38, 35, 99, {{2, 140, 60, {}}, {2, 169, 1, {0}}}, "sound 39 pitch 4096", 9},
        {39, 36, 99, {{3, 141, 20, {21, 23, 25, 27, 29, 31, 33, 35, 37, 39}}, {2, 169, 1, {0}}}, "", 0},
        {40, 37, 29, {{2, 165, 1, {0}}, {3, 142, 6, {}}}, "", 0},
        {44, 38, 29, {{2, 144, 10, {2, 5, 8, 11, 14, 17, 20, 23, 26, 29}}, {2, 149, 2, {0}}}, "", 0},
        {47, 39, 29, {{3, 143, 1, {0}}, {2, 145, 16, {5, 10}}}, "", 0},
        {48, 40, 27, {{3, 144, 18, {3, 6, 9, 12, 15, 18, 21, 24, 27}}, {2, 146, 2, {0, 4}}}, "", 0},
        {50, 41, 59, {{2, 148, 8, {0}}, {2, 149, 1, {19}}, {2, 147, 2, {20}}, {2, 146, 2, {21, 25}}}, "", 0},
        {51, 42, 69, {{2, 150, 2, {0}}, {2, 151, 3, {0}}, {3, 169, 50, {}}}, "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        SetUp();
        Cast(c.type);
        bool heldThroughout = true;
        for (int f = 0; f < c.last; f++) {
            KitRunFrames(1);
            heldThroughout &= (caster->flags & OBJ_HELD) != 0;
        }
        KitRunFrames(1);
        std::vector<std::string> trace = KitTrace({"status", "spawn", "sound", "free"});
        std::vector<std::string> status;
        for (const std::string &line : trace) {
            if (Has(line, "status")) status.push_back(line.substr(0, line.find(" by m0")));
        }
        EXPECT_EQ(status, std::vector<std::string>{std::to_string(c.last) + " status " + std::to_string(c.status) +
                                                    " m1"});
        EXPECT_EQ(trace.back(), std::to_string(c.last) + " free p1:0");
        for (const Piece &p : c.pieces) {
            SCOPED_TRACE("p" + std::to_string(p.pool) + " " + std::to_string(p.type));
            EXPECT_EQ(Spawns(trace, p.pool, p.type), p.count);
            for (int f : p.frames) EXPECT_EQ(Spawns(trace, p.pool, p.type, f), p.count / (int)p.frames.size()) << f;
        }
        if (c.sounds) {
            int n = 0;
            for (const std::string &line : trace) n += Has(line, c.sound);
            EXPECT_EQ(n, c.sounds);
        }
        EXPECT_EQ(heldThroughout, c.type == 50);
        EXPECT_EQ(caster->flags & OBJ_HELD, 0u);
    }
}

// The squash: m1 squashed to 2048 with a red flash, then black, and given
// back its exact scale y whatever the easing reached.
TEST_F(CureSpells, TheSquashGivesItsAllyBackItsExactHeight)
{
    ally->scaleY = 4100;
    Cast(40);
    KitRunFrames(60);
    std::vector<std::string> tints = KitTrace({"tint"});
    ASSERT_EQ(tints.size(), 2u);
    EXPECT_TRUE(Has(tints[0], "tint 255 150 150 on"));
    EXPECT_TRUE(Has(tints[1], "tint 0 0 0 on"));
    EXPECT_EQ(ally->scaleY, 4100);
    for (const ObjectRecord &r : Pool2Records) EXPECT_FALSE((r.flags & OBJ_ACTIVE) && r.type == 165);
}

// The spiral cure chooses anew every frame: m2 brought nearer than m1 in
// frame 20 is the one cured in frame 27.
TEST_F(CureSpells, TheSpiralCureCuresWhoeverIsNearestInItsLastFrame)
{
    ObjectRecord *second = KitPlaceMember(2, 0, 100, 10, 0, 0, 150, 0);
    Cast(48);
    KitRunFrames(20);
    second->z = 40 * 4096;
    KitRunFrames(8);
    std::vector<std::string> status = KitTrace({"status"});
    ASSERT_EQ(status.size(), 1u);
    EXPECT_EQ(status[0].rfind("27 status 40 m2 by m0", 0), 0u) << status[0];
}
