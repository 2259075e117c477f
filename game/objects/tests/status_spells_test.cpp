// The ally status spells worked out by hand on the kit without a map,
// seed 1: caster m0 (class 0) at the origin facing +z, an ally m1 100 units
// ahead in its reach.
#include "tessel_test.h"
#include "behaviour_kit.h"
#include "caster_fixture.h"
#include "base/objects.h"
#include "objects/status_spells.h"
#include "party/combat.h"
#include <string>
#include <vector>

namespace {

class StatusSpells : public CasterAndAlly {};

// Lines of frame f holding a text.
int Count(const std::vector<std::string> &trace, int frame, const std::string &text)
{
    int n = 0;
    const std::string at = std::to_string(frame) + " ";
    for (const std::string &line : trace) n += line.rfind(at, 0) == 0 && line.find(text) != std::string::npos;
    return n;
}

}  // namespace

// 32 and 33: two descending sparks (pool 3, type 167) in each of frames 1,
// 3, 6 and 9, the flash (pool 2, type 160) in frame 30, the status (17 or
// 23) on m1 in frame 60, freed then.
TEST_F(StatusSpells, TheDescendingSparkSpellsPutTheirStatusInFrame60)
{
    const struct {
        int type, status;
    } cases[] = {{32, 17}, {33, 23}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        SetUp();
        Cast(c.type);
        KitRunFrames(61);
        std::vector<std::string> trace = KitTrace({"spawn", "status", "free"});
        int sparks = 0, flashes = 0;
        for (int f = 0; f <= 60; f++) {
            int n = Count(trace, f, "type 167 parent p1:0");
            EXPECT_EQ(n, f == 1 || f == 3 || f == 6 || f == 9 ? 2 : 0) << f;
            sparks += n;
            flashes += Count(trace, f, "spawn p2:");
            EXPECT_EQ(Count(trace, f, "type 160 parent p1:0"), f == 30) << f;
        }
        EXPECT_EQ(sparks, 8);
        EXPECT_EQ(flashes, 1);
        EXPECT_EQ(Count(trace, 60, "status " + std::to_string(c.status) + " m1 by m0"), 1);
        EXPECT_EQ(Count(trace, 60, "free p1:0"), 1);
    }
}

// 49: the status (33) in frame 10 to each member then active and neither
// dead nor pinned; m2, dead then and revived in frame 11, gets nothing.
// Twin spiral sparks for each living member in frames 0 to 13; 50 calls.
TEST_F(StatusSpells, ThePartyWideSpellReachesTheLivingOfFrame10Only)
{
    ObjectRecord *fallen = KitPlaceMember(2, 0, 100, 10, 0, 0, -100, 0, OBJ_KNOCKED_OUT);
    Cast(49);
    KitRunFrames(11);
    fallen->flags &= ~OBJ_KNOCKED_OUT;
    KitRunFrames(39);
    std::vector<std::string> trace = KitTrace({"spawn", "status", "free"});
    std::vector<std::string> status;
    for (const std::string &line : trace) {
        if (line.find("status") != std::string::npos) status.push_back(line.substr(0, line.find(" by")));
    }
    EXPECT_EQ(status, (std::vector<std::string>{"10 status 33 m0", "10 status 33 m1"}));
    EXPECT_EQ(Count(trace, 10, "type 147 parent p1:0"), 4);
    for (int f = 0; f <= 15; f++) EXPECT_EQ(Count(trace, f, "type 145 parent p1:0"), f <= 10 ? 2 : f <= 13 ? 3 : 0) << f;
    EXPECT_EQ(Count(trace, 49, "free p1:0"), 1);
}

// 55 and 56: in frame 0 eight orbs (pool 2, type 162) and the aura (163),
// with the spell's four draws (the pairs' elevations); m0 held from frame 0
// and let go in frame 119; sparkles in frames 80 to 139 (odd ones only for
// 55); the status (1 or 2) on m1 in frame 159, freed then.  The aura takes
// m1's shadow for its 164 calls.
TEST_F(StatusSpells, TheOrbSpellsHoldTheirCasterAndPutTheirStatusInFrame159)
{
    const struct {
        int type, status, sparkles;
        const char *ambient;
    } cases[] = {{55, 1, 30, "160 160 220"}, {56, 2, 60, "220 160 160"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        SetUp();
        Cast(c.type);
        for (int f = 0; f < 164; f++) {
            KitRunFrames(1);
            ASSERT_EQ(caster->flags & OBJ_HELD, f < 119 ? OBJ_HELD : 0u) << "frame " << f;
            ASSERT_EQ(ally->flags & OBJ_NO_SHADOW, f < 163 ? OBJ_NO_SHADOW : 0u) << "frame " << f;
        }
        std::vector<std::string> trace = KitTrace({"spawn", "status", "free", "ambient"});
        EXPECT_EQ(Count(trace, 0, "type 162 parent p1:0"), 8);
        EXPECT_EQ(Count(trace, 0, "type 163 parent p1:0"), 1);
        int orbs = 0, auras = 0, sparkles = 0;
        for (int f = 0; f < 164; f++) {
            orbs += Count(trace, f, "type 162 parent p1:0");
            auras += Count(trace, f, "type 163 parent p1:0");
            int n = Count(trace, f, "type 169 parent p1:0");
            EXPECT_EQ(n, f >= 80 && f < 140 && (c.type == 56 || f % 2) ? 1 : 0) << "frame " << f;
            sparkles += n;
        }
        EXPECT_EQ(orbs, 8);
        EXPECT_EQ(auras, 1);
        EXPECT_EQ(sparkles, c.sparkles);
        std::vector<KitDraw> draws = KitDrawsBy("p1:0");
        EXPECT_EQ(draws.size(), 4u);
        for (const KitDraw &d : draws) EXPECT_EQ(d.frame, 0);
        EXPECT_EQ(Count(trace, 159, "status " + std::to_string(c.status) + " m1 by m0"), 1);
        EXPECT_EQ(Count(trace, 159, "free p1:0"), 1);
        EXPECT_EQ(Count(trace, 0, std::string("ambient ") + c.ambient + " mode 2"), 1);
        EXPECT_EQ(Count(trace, 159, "mode 0"), 1);
        EXPECT_EQ(Count(trace, 163, "free p2:8"), 1) << "the aura";
    }
}

// An orb that has locked into its pose (state 99) winds down in its next
// call when its byte +67 is above 100 (narrowing by 200 a call); at 100 it
// holds its pose one more call, until the byte has passed 100.
TEST_F(StatusSpells, AnOrbWindsDownOnceItsCallCountPasses100)
{
    for (int byte : {101, 100}) {
        SCOPED_TRACE(byte);
        SetUp();
        Cast(55);
        KitRunFrames(1);
        ObjectRecord *orb = &Pool2Records[0];
        ASSERT_EQ(orb->type, 162);
        for (int f = 0; f < 300 && orb->state != 99; f++) KitRunFrames(1);
        ASSERT_EQ(orb->state, 99);
        orb->aiTimer = (uint8_t)byte;
        KitRunFrames(1);
        EXPECT_EQ(orb->scaleX, byte > 100 ? 5800 : 6000);
        KitRunFrames(1);
        EXPECT_EQ(orb->scaleX, byte > 100 ? 5600 : 5800);
    }
}
