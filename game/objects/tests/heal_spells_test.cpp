// The healing and revive spells worked out by hand on the kit without a
// map, seed 1: caster m0 (class 0) at the origin facing +z, an ally m1 100
// units ahead in its reach.
#include "tessel_test.h"
#include "behaviour_kit.h"
#include "base/combat_record.h"
#include "base/objects.h"
#include "base/pools.h"
#include "drawing/drawing.h"
#include "objects/heal_spells.h"
#include "party/combat.h"
#include <string>
#include <vector>

namespace {

enum { HEAL = 31, PARTY_HEAL = 35, FULL_HEAL = 41, REVIVE = 52, IDLE = 200 };

class HealSpells : public ::testing::Test {
protected:
    void SetUp() override
    {
        KitReset();
        caster = KitPlaceMember(0, 0, 100, 10, 0, 0, 0, 0);
    }
    ObjectRecord *Ally(int slot, int z, uint32_t flags = 0)
    {
        ObjectRecord *ally = KitPlaceMember(slot, 0, 100, 10, 0, 0, z, 0, flags);
        MemberCombatRecord(slot)->hp = 50;
        return ally;
    }
    void Cast(int type) { ASSERT_EQ(StartSpellRecord(caster, type, 3, 9, 0, -1), 1); }
    ObjectRecord *caster;
};

// The trace lines of a kind in frame f that hold a text.
int Count(const std::vector<std::string> &lines, int frame, const std::string &text)
{
    int n = 0;
    const std::string at = std::to_string(frame) + " ";
    for (const std::string &line : lines) {
        n += line.compare(0, at.size(), at) == 0 && line.find(text) != std::string::npos;
    }
    return n;
}

std::vector<std::string> Holding(const std::vector<std::string> &lines, const std::string &text)
{
    std::vector<std::string> kept;
    for (const std::string &line : lines) {
        if (line.find(text) != std::string::npos) kept.push_back(line);
    }
    return kept;
}

void Idle(ObjectRecord *) {}

}  // namespace

// The heal hits in its first call only: the status line and the heal line
// in frame 0, four sparkles then, two in each odd frame, a converging spark
// (pool 2, type 112) in each of frames 0 to 24, its two sounds, and the
// record freed in frame 40.  m1 killed in frame 5 changes nothing: the
// spell keeps following it and shows its visuals in full.
TEST_F(HealSpells, TheHealHitsInItsFirstCallAndShowsItsVisualsInFull)
{
    std::vector<std::string> runs[2];
    for (int killed = 0; killed < 2; killed++) {
        SCOPED_TRACE(killed ? "m1 killed in frame 5" : "m1 alive");
        SetUp();
        Ally(1, 100);
        Cast(HEAL);
        KitRunFrames(5);
        if (killed) PartyRecords[1].flags |= OBJ_KNOCKED_OUT;
        KitRunFrames(40);
        std::vector<std::string> trace = KitTrace({"status", "heal", "spawn", "sound", "free"});
        EXPECT_EQ(Holding(trace, "status"), std::vector<std::string>{"0 status 43 m1 by m0 result 0"});
        ASSERT_EQ(Holding(trace, "heal").size(), 1u);
        EXPECT_EQ(Holding(trace, "heal")[0].compare(0, 10, "0 heal m1 "), 0) << Holding(trace, "heal")[0];
        for (int f = 0; f <= 40; f++) {
            EXPECT_EQ(Count(trace, f, "type 169 parent p1:0"), f == 0 ? 4 : f % 2 ? 2 : 0) << "frame " << f;
            EXPECT_EQ(Count(trace, f, "spawn p2:"), f <= 24 ? 1 : 0) << "frame " << f;
        }
        EXPECT_EQ(Holding(trace, "sound"), (std::vector<std::string>{"0 sound 48 pitch 512 volume 4096 4096",
                                                                      "2 sound 47 pitch 1619 volume 5376 5376"}));
        EXPECT_EQ(Holding(trace, "free p1"), std::vector<std::string>{"40 free p1:0"});
        runs[killed] = Holding(trace, "p1:0");
    }
    EXPECT_EQ(KitFirstDifference(runs[0], runs[1]), "");
}

// With nobody in reach the heal falls on its caster.
TEST_F(HealSpells, TheHealWithNobodyNearHealsItsCaster)
{
    Ally(1, 900);
    Cast(HEAL);
    KitRunFrames(1);
    EXPECT_EQ(KitTrace({"status"}), std::vector<std::string>{"0 status 43 m0 by m0 result 0"});
    EXPECT_EQ(Pool1Records[0].stoodOn, caster);
}

// The shared heal tries each active member neither dead nor pinned: the
// pinned m2 is not tried, the protected m1 refuses (bit 1 of +152, no
// status line) and gets no sparkles or sparks; m0 gets one spark in each
// odd frame.  Below 60 active pool-3 records each odd frame has at least
// the one sparkle; with 60 idle ones only the one-in-seven extras remain.
TEST_F(HealSpells, TheSharedHealSkipsRefusedMembersAndSparesAFullPoolThree)
{
    for (int crowded = 0; crowded < 2; crowded++) {
        SCOPED_TRACE(crowded ? "60 active pool-3 records" : "a quiet pool 3");
        SetUp();
        Ally(1, 100, OBJ_PROTECTED);
        Ally(2, -100, OBJ_PINNED);
        KitSetLiveRoutine(3, IDLE, Idle);
        for (int i = 0; i < 60 * crowded; i++) ASSERT_TRUE(KitSpawn(3, caster, IDLE));
        Cast(PARTY_HEAL);
        KitRunFrames(41);
        std::vector<std::string> trace = KitTrace({"status", "spawn", "ambient", "free"});
        EXPECT_EQ(Holding(trace, "status"), std::vector<std::string>{"0 status 44 m0 by m0 result 0"});
        EXPECT_EQ(Pool1Records[0].savedHeading, 2);
        EXPECT_EQ(Holding(trace, "ambient"),
                  (std::vector<std::string>{"0 ambient 130 130 200 mode 2", "40 ambient 130 130 200 mode 0"}));
        int sparkles = 0;
        for (int f = 1; f <= 40; f++) {
            int n = Count(trace, f, "type 169 parent p1:0");
            EXPECT_EQ(Count(trace, f, "type 112 parent p1:0"), f % 2) << "frame " << f;
            if (f % 2) EXPECT_TRUE(crowded ? n <= 1 : n >= 1 && n <= 2) << "frame " << f;
            sparkles += n;
        }
        EXPECT_EQ(Count(trace, 0, "type 169 parent p1:0"), 2) << "m0's two";
        if (crowded) EXPECT_LT(sparkles, 10);
        EXPECT_EQ(Holding(trace, "free p1"), std::vector<std::string>{"40 free p1:0"});
    }
}

// The full heal: "status 45" in frame 0, a ring that turns green (14
// calls of 15), then blue and fades as it widens; five sparkles and one in
// each odd frame (40); freed in frame 69.
TEST_F(HealSpells, TheFullHealRampsItsRingAndEndsInFrame69)
{
    Ally(1, 100);
    Cast(FULL_HEAL);
    KitRunFrames(1);
    ObjectRecord *ring = &Pool2Records[0];
    ASSERT_EQ(ring->type, 141);
    EXPECT_EQ(KitTrace({"status"}), std::vector<std::string>{"0 status 45 m1 by m0 result 0"});
    EXPECT_EQ(MemberCombatRecord(1)->hp, MemberCombatRecord(1)->maxHp);
    int greenAt = -1, blueAt = -1;
    for (int call = 1; call < 80 && (ring->flags & OBJ_ACTIVE); call++) {
        if (ring->state == 2 && greenAt < 0) greenAt = call;
        if (ring->state == 3 && blueAt < 0) {
            blueAt = call;
            EXPECT_EQ(ring->blue, 255);
            EXPECT_EQ(ring->green, 0);
        }
        KitRunFrames(1);
    }
    EXPECT_EQ(greenAt, 14);
    EXPECT_EQ(blueAt, 14 + 25);
    KitRunFrames(70 - KitFrame());
    std::vector<std::string> trace = KitTrace({"spawn", "free"});
    EXPECT_EQ(Holding(trace, "type 169 parent p1:0").size(), 40u);
    EXPECT_EQ(Holding(trace, "free p1"), std::vector<std::string>{"69 free p1:0"});
}

// The revive chooses the dead m1 (mode 1, dead and protected again after
// frame 0), holds m0 and m1 for frames 0 to 179, drops two shards and a
// light in frame 20 and revives m1 in frame 179.  The light whitens the
// screen by 15 sixteen times, clears it over 17 and leaves it black and
// on.
TEST_F(HealSpells, TheReviveHoldsBothWhitensTheScreenAndRevivesAtTheEnd)
{
    ObjectRecord *ally = Ally(1, 100, OBJ_KNOCKED_OUT);
    MemberCombatRecord(1)->hp = 0;
    Cast(REVIVE);
    for (int f = 0; f < 180; f++) {
        KitRunFrames(1);
        if (f == 0) EXPECT_EQ(ally->flags & 0x40002000u, 0x40002000u);
        ASSERT_EQ(caster->flags & OBJ_HELD, f < 179 ? OBJ_HELD : 0u) << "frame " << f;
        ASSERT_EQ(ally->flags & OBJ_HELD, f < 179 ? OBJ_HELD : 0u) << "frame " << f;
    }
    EXPECT_EQ(Pool1Records[0].stoodOn, ally);
    std::vector<std::string> trace = KitTrace({"status", "spawn", "tint"});
    EXPECT_EQ(Holding(trace, "status"), std::vector<std::string>{"179 status 46 m1 by m0 result 0"});
    EXPECT_EQ(Count(trace, 20, "type 153 parent p1:0"), 2);
    EXPECT_EQ(Count(trace, 20, "type 147 parent p1:0"), 1);
    EXPECT_EQ(Holding(trace, "type 153").size() + Holding(trace, "type 147").size(), 3u);
    std::vector<std::string> tints, wanted;
    for (const std::string &line : Holding(trace, "tint")) tints.push_back(line.substr(line.find("tint")));
    for (int i = 1; i <= 16; i++) {
        const std::string g = std::to_string(15 * i);
        wanted.push_back("tint " + g + " " + g + " " + g + " on");
    }
    for (int i = 15; i >= -1; i--) {
        const std::string g = std::to_string(i > 0 ? 15 * i : 0);
        wanted.push_back("tint " + g + " " + g + " " + g + " on");
    }
    wanted.push_back("tint 0 0 0 on");
    EXPECT_EQ(KitFirstDifference(wanted, tints), "");
    EXPECT_EQ(ScreenTintA.blend, 1);
}

// A revive on its own caster (nobody else near) holds it once and lets it
// go once.
TEST_F(HealSpells, ARevivedCasterIsHeldOnceAndLetGoOnce)
{
    Cast(REVIVE);
    int changes = 0;
    uint32_t held = 0;
    for (int f = 0; f < 185; f++) {
        KitRunFrames(1);
        changes += (caster->flags & OBJ_HELD) != held;
        held = caster->flags & OBJ_HELD;
    }
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(held, 0u);
    EXPECT_EQ(KitTrace({"status"}), std::vector<std::string>{"179 status 46 m0 by m0 result 0"});
}

// A revive marked dead or hidden before its end (here in frame 50) ends in
// that frame without reviving, and lets both its caster and its ally go.
TEST_F(HealSpells, AReviveEndedEarlyLetsCasterAndAllyGo)
{
    ObjectRecord *ally = Ally(1, 100, OBJ_KNOCKED_OUT);
    MemberCombatRecord(1)->hp = 0;
    Cast(REVIVE);
    KitRunFrames(50);
    ASSERT_EQ(caster->flags & OBJ_HELD, OBJ_HELD);
    ASSERT_EQ(ally->flags & OBJ_HELD, OBJ_HELD);
    Pool1Records[0].flags |= OBJ_KNOCKED_OUT;
    KitRunFrames(1);
    EXPECT_EQ(Holding(KitTrace({"free"}), "p1"), std::vector<std::string>{"50 free p1:0"});
    EXPECT_EQ(caster->flags & OBJ_HELD, 0u);
    EXPECT_EQ(ally->flags & OBJ_HELD, 0u);
    EXPECT_EQ(KitTrace({"status"}), std::vector<std::string>{});
}
