// The support effects on allies on the kit (seed 1): caster m0 at the
// origin facing +z, holding its action button; the effect in pool-1 slot 0.
// The ally is the member in front of m0, else m0 itself.
#include "pursuit_fixture.h"
#include "base/globals.h"
#include "base/objects.h"
#include "field/field.h"
#include "objects/ally_support.h"
#include "objects/spell_steps.h"
#include "party/status.h"

namespace {

enum { RINGS = 4, SPARKS = 9, PILLARS = 14, DISPEL_CONE = 18, GROWING_ORB = 19, ESCAPE = 25, STAYS = 200 };

void Stays(ObjectRecord *) {}

class AllySupport : public PursuitStage {
protected:
    void SetUp() override
    {
        PursuitStage::SetUp();
        KitPads(Holding);
        FieldExitCode = 0;
        GameState = STATE_FIELD;
        PartyGone = 0;
    }
    bool Held() const { return (caster->flags & OBJ_HELD) != 0; }
    ObjectRecord *PlaceAlly() { return KitPlaceMember(1, 0, 100, 10, 0, 0, 100, 0); }
    // Spawn lines of a pool and type, e.g. ("p2", 103).
    static size_t Count(const std::string &pool, int type)
    {
        size_t n = 0;
        for (const std::string &line : Lines({"spawn"}, " type " + std::to_string(type) + " ")) {
            n += line.find(" spawn " + pool + ":") != std::string::npos;
        }
        return n;
    }
};

StatusRoutine SavedWave;
int WaveAnswer;
uint32_t StandInWave(ObjectRecord *caster, ObjectRecord *target, int)
{
    KitNote("wave status on %s by %s", target == &EnemyRecords[0] ? "e0" : "?", caster == &PartyRecords[0] ? "m0" : "?");
    return (uint32_t)WaveAnswer;
}

}  // namespace

// The three ally casters: their pieces, and in their 61st call (frame 60)
// the status on the ally, m1 in front of m0, or m0 when nobody is.
TEST_F(AllySupport, TheAllyCastersMarkTheAllySixtyFramesThenApplyTheirStatus)
{
    struct Case {
        int type;
        std::vector<std::pair<std::string, int>> pieces;   // pool, type, count
        std::vector<size_t> counts;
        int status;
    } cases[] = {
        {RINGS, {{"p2", 103}, {"p3", 76}, {"p2", 104}}, {6, 1, 2}, STATUS_RING_BLESSING},
        {SPARKS, {{"p3", 76}, {"p2", 112}}, {1, 24}, STATUS_SPARK_BLESSING},
        {PILLARS, {{"p2", 118}, {"p2", 119}}, {6, 2}, STATUS_PILLAR_BLESSING},
    };
    for (const Case &c : cases) {
        for (bool withAlly : {true, false}) {
            SCOPED_TRACE(c.type);
            SCOPED_TRACE(withAlly);
            SetUp();
            if (withAlly) PlaceAlly();
            Cast(c.type);
            KitRunFrames(70);
            for (size_t k = 0; k < c.pieces.size(); k++) {
                EXPECT_EQ(Count(c.pieces[k].first, c.pieces[k].second), c.counts[k]) << c.pieces[k].second;
            }
            std::vector<std::string> status = Lines({"status"}, "status ");
            ASSERT_EQ(status.size(), 1u);
            const std::string expected = "60 status " + std::to_string(c.status) + (withAlly ? " m1" : " m0") + " by m0";
            EXPECT_EQ(status[0].substr(0, expected.size()), expected);
            EXPECT_EQ(FreedIn("p1:0"), 60);
        }
    }
}

// The pillars' flashes come once the pillars have stood upright (46 calls:
// the caster sees it in frame 46).
TEST_F(AllySupport, ThePillarFlashesFollowThePillarsFortySixCalls)
{
    PlaceAlly();
    Cast(PILLARS);
    KitRunFrames(60);
    std::vector<std::string> flashes = Lines({"spawn"}, " type 119 ");
    ASSERT_EQ(flashes.size(), 2u);
    EXPECT_EQ(std::stoi(flashes[0]), 46);
    EXPECT_EQ(Lines({"sound"}, "sample 13 pitch 2048").size(), 1u);
}

// The dispel cone clears the status group every frame, on m0 when nobody
// is in the cone, and pays 4 MP at each multiple of 20 field frames; let
// go, it ends.
TEST_F(AllySupport, TheDispelConeClearsEveryFrameWhileHeld)
{
    KitWatch("mp", &MemberBlockRecord(0)->combat.mp, 2);
    Cast(DISPEL_CONE);
    KitRunFrames(41);
    EXPECT_EQ(Lines({"status"}, "status 29 m0 by m0").size(), 41u);
    EXPECT_EQ(Count("p2", 132), 41u);
    EXPECT_EQ(Lines({"watch"}, "mp"),
              std::vector<std::string>({"0 watch mp 96", "20 watch mp 92", "40 watch mp 88"}));
    EXPECT_FALSE(Held()) << "the cone does not hold its owner";
    KitPads(LettingGo);
    KitRunFrames(2);
    EXPECT_FALSE(Pool1Records[0].flags & OBJ_ACTIVE);
}

// The orb grows 18 calls, then a shell and the wave; the wave lives 8
// frames and lets m0 go as it ends.  An enemy the wave touches takes
// status 13; one that does not take it stops where it stands.
TEST_F(AllySupport, TheGrowingOrbReleasesAWaveThatStopsWhomItDoesNotTake)
{
    SavedWave = StatusEffectTable[STATUS_WAVE];
    for (int answer : {0, 1}) {
        SCOPED_TRACE(answer);
        SetUp();
        WaveAnswer = answer;
        StatusEffectTable[STATUS_WAVE] = StandInWave;
        ObjectRecord *e = KitPlaceEnemy(0, 0, 100, 0, 0, 90);
        Cast(GROWING_ORB);
        KitRunFrames(17);
        EXPECT_TRUE(Held());
        EXPECT_EQ(FreedIn("p2:0"), -1);
        KitRunFrames(1);
        EXPECT_EQ(FreedIn("p2:0"), 17) << "its 18th call";
        EXPECT_TRUE(Lines({"spawn"}, " type 134 ").empty());
        e->vx = e->vz = 5 * 4096;
        KitRunFrames(1);
        EXPECT_EQ(Count("p2", 108), 1u);
        EXPECT_EQ(Count("p2", 134), 1u);
        EXPECT_FALSE(Lines({}, "wave status on e0 by m0").empty());
        EXPECT_EQ(e->vx, answer ? 0 : 5 * 4096);
        EXPECT_EQ(e->vz, answer ? 0 : 5 * 4096);
        EXPECT_EQ(e->hitTimer, 8);
        for (int f = 0; f < 20 && Held(); f++) KitRunFrames(1);
        StatusEffectTable[STATUS_WAVE] = SavedWave;
        EXPECT_EQ(KitFrame(), 26) << "the wave's 8 frames";
    }
}

// An orb the pool has no room for: the caster lets m0 go and ends at once
// (waiting for it, it would hold m0 for good).
TEST_F(AllySupport, AGrowingOrbThePoolHadNoRoomForIsNotWaitedFor)
{
    KitSetLiveRoutine(2, STAYS, Stays);
    ObjectRecord host = *caster;
    while (Pool2FreeSlots[0] < POOL2_CAPACITY) ASSERT_TRUE(KitSpawn(2, &host, STAYS));
    Cast(GROWING_ORB);
    KitRunFrames(1);
    EXPECT_FALSE(Held());
    EXPECT_EQ(FreedIn("p1:0"), 0);
}

// The escape of m0 and m1: four lights in frame 0; in frame 48 the field
// exit code 254 and game state 2, each member's hold word 1 and the gone
// count 2 (one leave per member), the members unseen from then on; m0 let
// go in frame 64.
TEST_F(AllySupport, ThePartyEscapeLeavesFieldPlayInFrameFortyEight)
{
    ObjectRecord *ally = PlaceAlly();
    Cast(ESCAPE);
    KitRunFrames(1);
    EXPECT_EQ(Lines({"spawn"}, " type 99 ").size(), 4u);
    EXPECT_TRUE(Held());
    KitRunFrames(47);
    EXPECT_EQ(FieldExitCode, 0);
    EXPECT_EQ(caster->flags & 0x5000u, 0u);
    KitRunFrames(1);
    EXPECT_EQ(FieldExitCode, 254);
    EXPECT_EQ(GameState, STATE_AREA_SELECT);
    EXPECT_EQ(caster->busy, 1);
    EXPECT_EQ(ally->busy, 1);
    EXPECT_EQ(PartyGone, 2);
    EXPECT_EQ(caster->flags & 0x5000u, 0x5000u);
    EXPECT_EQ(ally->flags & 0x5000u, 0x5000u);
    KitRunFrames(15);
    EXPECT_TRUE(Held());
    KitRunFrames(1);
    EXPECT_FALSE(Held());
    EXPECT_TRUE(Lines({"spawn"}, " type 99 ").size() == 4u);
}

// An enemy's escape spawns nothing.
TEST_F(AllySupport, AnEnemysEscapeDoesNothing)
{
    ObjectRecord *foe = KitPlaceEnemy(0, 0, 100, 0, 0, 300);
    Cast(ESCAPE, 3, 9, foe);
    KitRunFrames(2);
    EXPECT_TRUE(Lines({"spawn"}, " type 99 ").empty());
    EXPECT_EQ(FreedIn("p1:0"), 0);
    EXPECT_EQ(FieldExitCode, 0);
}
