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
