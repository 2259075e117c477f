// The thrown, dropped and close attacks worked out by hand on the kit's
// map block: m0 at the origin facing +z, on a level floor where a case
// needs one; enemies placed as a case says.
#include "tessel_test.h"
#include "behaviour_kit.h"
#include "attack_spells_fixture.h"
#include "base/objects.h"
#include "field/camera.h"
#include "objects/thrown_attacks.h"
#include <stdio.h>
#include <string>
#include <vector>

namespace {

enum { THROW = 73, SLIDE = 74, DROP = 161, RAIN = 172, TOUCH = 186 };

class ThrownAttacks : public WithAttackSpells {};

}  // namespace

// A slide wave that neither lands nor hits: red 240 falls by 24 in each of
// its first ten calls and it is freed in its 11th; trail flashes (pool 3,
// type 190) only in its first five calls (red 216 down to 120).
TEST_F(ThrownAttacks, ASlideWaveFadesOutInItsEleventhCallWithTrailsInItsFirstFive)
{
    UseFloor(400, {caster});
    Cast(SLIDE);
    KitRunFrames(20);
    EXPECT_EQ(Lines("sound", "sample 35"), std::vector<std::string>{"0 sound p1:0 sample 35 pitch 7836 volume 3584"});
    EXPECT_EQ(FreedIn("p3:0"), 10);
    for (int f = 0; f < 12; f++) {
        EXPECT_EQ(Spawns("p3", 190, f), f < 5 ? 1 : 0) << "frame " << f;
    }
    EXPECT_EQ(Spawns("p3", 189), 0) << "no landing puff";
}

// The touch blast grows for 16 calls from colour 128 and hits an enemy in
// its reach once: the hit timer of 12 keeps it out of the search until the
// colour is too low to hit.
TEST_F(ThrownAttacks, ATouchBlastLasts16CallsAndHitsARecordOnce)
{
    UseFloor(400, {caster});
    ObjectRecord *enemy = KitPlaceEnemy(0, 0, 30000, 0, 0, 100);
    Settle(enemy);
    KitSpawn(1, caster, TOUCH);
    KitRunFrames(20);
    EXPECT_EQ(FreedIn("p2:0"), 15);
    std::vector<std::string> damage = Lines("damage", "e0");
    ASSERT_EQ(damage.size(), 1u);
    EXPECT_EQ(enemy->hitTimer, 0);
    EXPECT_EQ(Frames("hit", "landed 1").size(), 1u);
}

// A weight whose status is refused: it falls, lands hidden (0x1004000) and,
// its starter's finishing flag taken, clears its target's owner word and
// ends in the next call.
TEST_F(ThrownAttacks, ARefusedWeightVanishesAndReleasesItsTarget)
{
    UseFloor(400, {caster});
    ObjectRecord *enemy = KitPlaceEnemy(0, 0, 30000, 0, 0, 100);
    Settle(enemy);
    Cast(DROP);
    KitRunFrames(1);
    ObjectRecord *weight = &Pool2Records[0];
    EXPECT_EQ(enemy->owner, weight) << "marked while it falls";
    EXPECT_EQ(weight->busy, GetActorHeight(enemy) * 4096 / 75);
    KitRunFrames(11);   // to frame 11, the landing
    std::vector<std::string> status = Lines("status", "status 20");
    ASSERT_EQ(status.size(), 1u);
    EXPECT_EQ(status[0].compare(0, 22, "11 status 20 e0 by m0 "), 0) << status[0];
    EXPECT_NE(status[0].find("result 1"), std::string::npos) << status[0];
    EXPECT_EQ(weight->flags & WEIGHT_REFUSED, WEIGHT_REFUSED);
    EXPECT_EQ(enemy->owner, weight);
    KitRunFrames(1);
    EXPECT_EQ(FreedIn("p1:0"), 1) << "the starter ends in its next call";
    EXPECT_EQ(FreedIn("p2:0"), 12) << "in the call after the landing";
    EXPECT_EQ(enemy->owner, nullptr);
    EXPECT_EQ(Lines("sound", "sample 34").size(), 1u);
    EXPECT_EQ(Lines("sound", "sample 22").size(), 1u);
}

// A weight an enemy (physical effect power 999) drops on m0, its status
// applied on landing: m0 squashed flat (6144, 0, 6144) with hit timer 40,
// six flashes (pool 3, type 190), the cues 2/1024 and five frames on
// 2/1364, and the view shaken from 8 until it dies away.  From counter 40
// m0's scale springs back; once x is 4104 or less the weight clears m0's
// owner word and ends.
TEST_F(ThrownAttacks, AnAppliedWeightSquashesItsTargetShakesTheViewAndLetsGo)
{
    Kind(0).derived[2] = 999;
    CameraShake[0] = CameraShake[1] = CameraShake[2] = 0;
    UseFloor(400, {caster});
    ObjectRecord *enemy = KitPlaceEnemy(0, 0, 30000, 0, 0, 300);
    Settle(enemy);
    Cast(DROP, 0, enemy);
    ObjectRecord *weight = &Pool2Records[0];
    int landed = -1;
    for (int f = 0; f < 30 && landed < 0; f++) {
        KitRunFrames(1);
        if (!Lines("status", "status 20").empty()) landed = f;
    }
    ASSERT_GT(landed, 0);
    EXPECT_EQ(Lines("status", "status 20 m0 by e0 ").size(), 1u);
    EXPECT_NE(Lines("status", "status 20")[0].find("result 0"), std::string::npos);
    EXPECT_EQ(caster->scaleX, 6144);
    EXPECT_EQ(caster->scaleY, 0);
    EXPECT_EQ(caster->scaleZ, 6144);
    EXPECT_EQ(caster->hitTimer, 40);
    EXPECT_EQ(caster->owner, weight);
    EXPECT_EQ(Spawns("p3", 190, landed), 6);
    EXPECT_EQ(Frames("sound", "sample 34 pitch 2048"), std::vector<int>{landed});
    int freed = -1;
    int32_t scaleBefore = 0;
    for (int f = landed + 1; f < landed + 120 && freed < 0; f++) {
        scaleBefore = caster->scaleX;
        KitRunFrames(1);
        if (!(weight->flags & OBJ_ACTIVE)) freed = f;
    }
    EXPECT_EQ(Lines("cue"), (std::vector<std::string>{std::to_string(landed + 1) + " cue 2 pitch 1024 volume 4608",
                                                      std::to_string(landed + 6) + " cue 2 pitch 1364 volume 4608"}));
    std::vector<int> shakes;
    for (const std::string &line : Lines("shake")) {
        int frame, x, y, z;
        if (sscanf(line.c_str(), "%d shake %d %d %d", &frame, &x, &y, &z) == 4) shakes.push_back(y);
    }
    EXPECT_EQ(shakes, (std::vector<int>{8, -6, 4, -3, 2, -2, 1, -1, 0}));
    ASSERT_GT(freed, landed + 40);
    EXPECT_GT(scaleBefore, 4104);
    EXPECT_LE(caster->scaleX, 4104);
    EXPECT_EQ(caster->scaleZ, caster->scaleX);
    EXPECT_EQ(caster->owner, nullptr);
}

// With no opponent in front the shot flies straight along the thrower's
// heading from tilt 256, lands (an impact puff, pool 3 type 189), sticks
// and blinks (not drawn on odd counters) and is freed at counter 20.
TEST_F(ThrownAttacks, AShotWithNoTargetFliesStraightSticksAndBlinks)
{
    UseFloor(3000, {caster});
    ObjectRecord *enemy = KitPlaceEnemy(0, 0, 30000, 0, 0, 300);   // m0 behind it
    Settle(enemy);
    KitSpawn(1, enemy, THROW);
    ObjectRecord *shot = &Pool2Records[0];
    KitRunFrames(1);
    EXPECT_EQ(Lines("sound", "sample 31"), std::vector<std::string>{"0 sound p1:0 sample 31 pitch 8192 volume 4608"});
    EXPECT_EQ(shot->stoodOn, nullptr);
    EXPECT_EQ(shot->flags & SHOT_MARK, SHOT_MARK);
    KitRunFrames(10);
    EXPECT_EQ(Frames("spawn", "type 189"), std::vector<int>{10});
    EXPECT_EQ(shot->x, 0) << "straight along +z";
    EXPECT_EQ(shot->y, 0) << "on the floor";
    EXPECT_TRUE(shot->flags & SHOT_STUCK);
    for (int counter = 1; counter <= 19; counter++) {
        KitRunFrames(1);
        EXPECT_EQ((shot->flags & OBJ_HIDDEN) != 0, (counter & 1) != 0) << counter;
    }
    KitRunFrames(1);
    EXPECT_EQ(FreedIn("p2:0"), 30);
    EXPECT_TRUE(Lines("damage", "").empty());
}

// Thrown at m0: a hit resolves the attack, pushes m0 16 units along the
// shot's course, gives it hit timer 16 and plays sound 3; the shot sticks
// in m0 and follows it.  m0 guarding (class 0) and facing the shot blocks
// it: the shot sticks without damage.
TEST_F(ThrownAttacks, AShotHitsOrIsBlockedAndSticksInItsTarget)
{
    for (bool guarding : {false, true}) {
        SCOPED_TRACE(guarding ? "guarding" : "open");
        SetUp();
        UseFloor(3000, {caster});
        if (guarding) {
            caster->rotY = 2048;
            caster->flags |= OBJ_GUARD;
        }
        ObjectRecord *enemy = KitPlaceEnemy(0, 0, 30000, 0, 0, -300);
        Settle(enemy);
        KitSpawn(1, enemy, THROW);
        ObjectRecord *shot = &Pool2Records[0];
        KitRunFrames(4);
        EXPECT_EQ(shot->stoodOn, caster);
        EXPECT_TRUE(shot->flags & SHOT_STUCK);
        EXPECT_EQ(Lines("damage", "m0").size(), guarding ? 0u : 1u);
        EXPECT_EQ(Lines("sound", "sample 3 pitch 1024 volume 6144").size(), guarding ? 0u : 1u);
        if (!guarding) {
            EXPECT_EQ(caster->hitTimer, 16);
            EXPECT_GT(caster->vz, 0) << "pushed along the shot's course";
        }
        const int32_t offset = shot->z - caster->z;
        caster->z += 50 * U;
        KitRunFrames(1);
        EXPECT_EQ(shot->z - caster->z, offset) << "it follows the record";
    }
}

// The rain drops a weight (pool 2, type 126) on the nearest opponent every
// 8 calls; an opponent a falling weight has marked is skipped, so with two
// enemies it drops two and, finding none at call 16, ends in its next call;
// its owner's death ends it as well.
TEST_F(ThrownAttacks, TheRainDropsAWeightEvery8CallsUntilNoOpponentOrItsOwnerDies)
{
    struct Case {
        int enemies;
        int ownerDiesIn;   // -1: never
        std::vector<int> drops;
        int freed;
    } cases[] = {
        {2, -1, {0, 8}, 17},
        {1, -1, {0}, 9},
        {2, 4, {0}, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.enemies) + " enemies, owner dies in " + std::to_string(c.ownerDiesIn));
        SetUp();
        UseFloor(3000, {caster});
        for (int i = 0; i < c.enemies; i++) Settle(KitPlaceEnemy(i, 0, 30000, 0, 0, 100 + 200 * i));
        Cast(RAIN);
        for (int f = 0; f < 30; f++) {
            if (f == c.ownerDiesIn) caster->flags |= OBJ_KNOCKED_OUT;
            KitRunFrames(1);
        }
        EXPECT_EQ(Frames("spawn", "type 126"), c.drops);
        EXPECT_EQ(FreedIn("p1:0"), c.freed);
    }
}
