// The support spells and the homing status shots on the kit: member 0 at
// the origin facing +z casts (the spell record's owner is the member).
#include "tessel_test.h"
#include "behaviour_kit.h"
#include "map_block_fixture.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "base/pools.h"
#include "console/geometry.h"
#include <string.h>
#include <string>
#include <vector>

namespace {

const int U = 4096;
const uint32_t SHIELDED = 0x100000;   // status bit 0x100000: refuses every status

class SupportSpells : public WithMapBlock {
protected:
    void SetUp() override
    {
        WithMapBlock::SetUp();
        member = KitPlaceMember(0, 0, 100, 10, 0, 0, 0, 0);
    }
    // A pool-1 spell of the member's, with the member as its owner.
    ObjectRecord *Cast(int type)
    {
        ObjectRecord *r = KitSpawn(1, member, type);
        if (r) r->owner = member;
        return r;
    }
    ObjectRecord *member;
};

}  // namespace

// With no ally in reach a stat raise works on its caster: 24 streaks in
// frames 0-23, then in call 61 the raise (routine 3) on the member, and
// its end.
TEST_F(SupportSpells, AStatRaiseWithNoAllyInReachRaisesTheCaster)
{
    ASSERT_TRUE(Cast(163));
    KitRunFrames(70);
    EXPECT_EQ(Pool1Records[0].stoodOn, member);
    EXPECT_EQ(Frames("spawn", "type 86").size(), 24u);
    EXPECT_EQ(Frames("spawn", "type 86").back(), 23);
    EXPECT_EQ(Lines("sound", "p1:0"), std::vector<std::string>{"0 sound p1:0 sample 32 pitch 1024 volume 4608"});
    std::vector<std::string> status = KitTrace({"status"});
    ASSERT_EQ(status.size(), 1u);
    EXPECT_EQ(status[0].substr(0, 20), "60 status 3 m0 by m0");
    EXPECT_EQ(Frames("free", "p1:0"), std::vector<int>{60});
}

// Three other members within 600 units: a ring pair on each, nearest
// first, then on the caster, all in the spell's one call; each owner word
// is given back afterwards (left pointing at the spell, the searches would
// skip those members until the map load).
TEST_F(SupportSpells, APartyHasteRingsEveryMemberInReachAndGivesTheirOwnerWordsBack)
{
    KitPlaceMember(1, 0, 100, 10, 300, 0, 0, 0);
    KitPlaceMember(2, 0, 100, 10, 100, 0, 0, 0);
    KitPlaceMember(3, 0, 100, 10, 200, 0, 0, 0);
    ASSERT_TRUE(Cast(173));
    KitRunFrames(1);
    EXPECT_EQ(Frames("spawn", "type 129"), std::vector<int>(8, 0));
    EXPECT_EQ(Lines("sound", "sample 13 pitch 724").size(), 4u);
    EXPECT_EQ(Frames("free", "p1:0"), std::vector<int>{0});
    const ObjectRecord *order[4] = {&PartyRecords[2], &PartyRecords[3], &PartyRecords[1], member};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(Pool2Records[2 * i].link, order[i]) << i;
        EXPECT_EQ(Pool2Records[2 * i + 1].work22, 1);
        EXPECT_EQ(PartyRecords[i].owner, nullptr) << i;
    }
    // The rings apply haste (routine 19) at counter 32, ring 1 of each pair,
    // and both queue the cue list: eight lists, each first cue a frame on.
    KitRunFrames(34);
    EXPECT_EQ(KitTrace({"status"}).size(), 4u);
    EXPECT_EQ(Lines("cue", "cue 12 pitch 512 volume 4608").size(), 8u);
}

// An aura whose status is refused ends in its first call: no rings, no
// label.
TEST_F(SupportSpells, ARefusedAuraEndsWithoutRingsOrLabel)
{
    MemberCombatRecord(0)->status |= SHIELDED;
    ASSERT_TRUE(Cast(175));
    KitRunFrames(5);
    EXPECT_EQ(KitTrace({"status"}), std::vector<std::string>{"0 status 25 m0 by m0 result 1"});
    EXPECT_TRUE(Lines("spawn", "type 128").empty());
    // (The refusal's own visual is the core's, row -1.)
    EXPECT_TRUE(Lines("spawn", "type 41 parent m0 row 0 column 0").empty()) << Lines("spawn")[1];
    EXPECT_EQ(Frames("free", "p1:0"), std::vector<int>{0});
}

// --- Homing status shots ---------------------------------------------------------------------------

// The starter places the shot at the member's chest (class 0: 65 units);
// with nothing in front it flies straight on, 10 units a call, bobbing 32
// units over 16 calls; sound 23 at counters 0, 14 and 28; freed in its
// 40th call, the member held until then.
TEST_F(SupportSpells, AShotWithNoTargetFliesStraightFortyCalls)
{
    ASSERT_TRUE(Cast(160));
    KitRunFrames(1);
    const ObjectRecord &shot = Pool3Records[0];
    EXPECT_EQ(shot.work72, 65 * U);
    EXPECT_EQ(shot.z, 10 * U);
    EXPECT_EQ(member->flags & OBJ_HELD, OBJ_HELD);
    KitRunFrames(3);
    EXPECT_EQ(shot.z, 40 * U);
    EXPECT_EQ(shot.x, 0);
    EXPECT_EQ(shot.y, 65 * U + rsin(3 * 256) * 32);
    EXPECT_EQ(shot.stoodOn, nullptr);
    KitRunFrames(40);
    EXPECT_EQ(Frames("sound", "p3:0 sample 23 pitch 256 volume 4608"), (std::vector<int>{0, 14, 28}));
    EXPECT_EQ(Frames("free", "p3:0").front(), 39);
    EXPECT_EQ(member->flags & OBJ_HELD, 0u);
    EXPECT_EQ(Lines("spawn", "type 191 parent p3:0").size(), 40u) << "a trail spark a call";
}

// A target at d = 64 (or 4032, -64) ahead keeps the heading; 65 turns it by
// +64, 4031 by -64.  The places are found with the runtime's ratan2, 300
// units or so out.
TEST_F(SupportSpells, AShotTurnsOnlyWhenItsTargetLiesMoreThan64Off)
{
    struct Case {
        int d, heading;
    } cases[] = {{64, 0}, {4032, 0}, {65, 64}, {4031, 4032}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.d);
        SetUp();
        int found[2] = {0, 0};
        for (int z = 280; z <= 320 && !found[1]; z++) {
            for (int x = -60; x <= 60; x++) {
                if ((ratan2(x, z) & 4095) == c.d) {
                    found[0] = x, found[1] = z;
                    break;
                }
            }
        }
        ASSERT_NE(found[1], 0);
        // The shot starts at the chest: the enemy at that height.
        ObjectRecord *enemy = KitPlaceEnemy(1, 1, 100, found[0], 65, found[1]);   // kind bit 1: found
        ASSERT_TRUE(Cast(167));
        KitRunFrames(1);
        const ObjectRecord &shot = Pool3Records[0];
        EXPECT_EQ(shot.stoodOn, enemy);
        EXPECT_EQ(shot.rotY, c.heading);
    }
}

// Every way out clears the member's held bit: a hit, a wall, the dead bit,
// and (above) the time-out.
TEST_F(SupportSpells, EveryWayOutOfAShotFreesItsOwner)
{
    for (int way = 0; way < 3; way++) {
        SCOPED_TRACE(way);
        SetUp();
        if (way == 0) KitPlaceEnemy(1, 0, 100, 0, 65, 40);
        if (way == 1) member->collision = 0x800;
        ASSERT_TRUE(Cast(167));
        KitRunFrames(1);
        if (way == 2) {
            EXPECT_EQ(member->flags & OBJ_HELD, OBJ_HELD);
            Pool3Records[0].flags |= OBJ_KNOCKED_OUT;
            KitRunFrames(1);
        }
        EXPECT_EQ(Frames("free", "p3:0").size(), 1u);
        EXPECT_EQ(member->flags & OBJ_HELD, 0u);
        EXPECT_EQ(KitTrace({"status"}).size(), way == 0 ? 1u : 0u);
    }
}

// On a hit, type 83 flashes whether its status took or not; 84 bursts
// (six flashes and its cue list) only when it took; 85 puts a shrinking
// model on the record hit, freed in its 15th call (frame 15).  An enemy casts (its
// kind's magic power 999 takes the status) at the member 40 units ahead;
// the member's refusing status bit 0x100000 refuses it.
TEST_F(SupportSpells, WhatAShotShowsOnAHit)
{
    struct Case {
        int starter;
        bool refused;
        size_t flashes;
    } cases[] = {{160, false, 1}, {160, true, 1}, {167, false, 6}, {167, true, 0}, {168, false, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.starter * 10 + c.refused);
        SetUp();
        member->z = 40 * U;
        Kind(0).derived[6] = 999;
        MemberCombatRecord(0)->status = c.refused ? SHIELDED : 0;
        ObjectRecord *enemy = KitPlaceEnemy(1, 0, 100, 0, 0, 0);
        ObjectRecord *starter = KitSpawn(1, enemy, c.starter);
        ASSERT_TRUE(starter);
        starter->owner = enemy;
        KitRunFrames(1);
        std::vector<std::string> status = KitTrace({"status"});
        ASSERT_EQ(status.size(), 1u);
        EXPECT_EQ(status[0].back(), c.refused ? '1' : '0') << status[0];
        EXPECT_EQ(Lines("spawn", "type 190 parent p3:0").size(), c.flashes);
        EXPECT_EQ(member->hitTimer, 16);
        EXPECT_EQ(member->flags & OBJ_HIT, OBJ_HIT);
        EXPECT_EQ(enemy->flags & OBJ_HELD, 0u);
        KitRunFrames(20);
        EXPECT_EQ(Lines("cue", "cue 28 pitch 512").size(), c.starter == 167 && !c.refused ? 1u : 0u);
        if (c.starter == 168) {
            ASSERT_EQ(Lines("spawn", "type 124").size(), 1u);
            // Spawned by a pool-3 record, it runs from the next frame.
            EXPECT_EQ(Frames("free", "p2:0"), std::vector<int>{15});
            EXPECT_EQ(Lines("sound", "sample 30 pitch 512").size(), 1u);
        }
    }
}

// The other support spells on the caster alone, run to their ends: each
// applies its status (routine and frame as given; none for the pillar and
// the spiral) and leaves no record behind in any pool.
TEST_F(SupportSpells, EachSupportSpellAppliesItsStatusAndEnds)
{
    struct Case {
        int type;
        const char *status;   // or null
    } cases[] = {
        {162, "32 status 19 m0 by m0"}, {174, "32 status 26 m0 by m0"}, {170, "20 status 28 m0 by m0"},
        {91, nullptr},                  {90, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        SetUp();
        ASSERT_TRUE(Cast(c.type));
        KitRunFrames(150);
        std::vector<std::string> status = KitTrace({"status"});
        if (c.status) {
            ASSERT_EQ(status.size(), 1u);
            EXPECT_EQ(status[0].substr(0, strlen(c.status)), c.status);
        } else {
            EXPECT_TRUE(status.empty());
        }
        EXPECT_EQ(Pool1FreeSlots[0] + Pool2FreeSlots[0] + Pool3FreeSlots[0], 0) << KitTrace({"spawn"}).size();
    }
}

// An aura that takes: the label over the owner (word 28) and two ring
// pairs, in calls 0 and 4.
TEST_F(SupportSpells, AnAuraShowsItsLabelAndFourRings)
{
    ASSERT_TRUE(Cast(175));
    KitRunFrames(6);
    EXPECT_EQ(KitTrace({"status"}).size(), 1u);
    EXPECT_EQ(Lines("spawn", "type 41 parent m0 row 0 column 0").size(), 1u);
    EXPECT_EQ(Frames("spawn", "type 128"), (std::vector<int>{0, 0, 4, 4}));
}
