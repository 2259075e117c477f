// The steps every enemy routine shares, as tables of worked cases: motion,
// ground contact, block and hit reactions, guard cancels, the fighter's hit
// reset, the animation step and the blow's pre-check.
#include "map_block_fixture.h"
#include "behaviour_kit.h"
#include "collision_mesh.h"
#include "field/collision.h"
#include "base/objects.h"
#include "maps/enemies/enemies.h"
#include "maps/enemies/enemy_routines.h"
#include <string.h>

namespace {

// Picks the routine the loop's switch calls on the row's record. CONTACT is also the one step
// after which vy is compared, since the loop keeps no expected vy for the others.
enum Step { CONTACT, REACT_B, REACT, CANCEL, RESET10, ANIMATE };

// Rows fill this by position, so a field added in the middle shifts every value after it. The
// fields down to speed are the input; those ending in After are what the record must hold once the
// step has run.
struct Case {
    const char *what;
    Step step;
    // Flags and collision go into the object record, resistance into a separate combat record that
    // the two block reactions receive, and status is handed over as an argument to the guard
    // cancel alone.
    uint32_t flags, collision, resistance, status;
    int32_t y, floor;
    int16_t hitTimer, frame, busy;
    uint8_t aiState, aiTimer;
    int32_t speed;
    // afterwards
    uint32_t flagsAfter;
    int32_t yAfter;
    uint8_t aiStateAfter, aiTimerAfter;
    int32_t speedAfter;
    int16_t frameAfter;
};

// A motion record of 5 frames.
uint8_t Motion[32];
// The one entry is the address of Motion cut to 32 bits, so the static data must lie where an
// address fits in 32 bits.
uint32_t MotionTable[1];

}  // namespace

TEST(EnemySteps, ContactReactionsCancelsAndTheAnimationStep)
{
    const uint32_t A = OBJ_ACTIVE, AIR = OBJ_AIRBORNE, LOOP = OBJ_ANIMATION_LOOPS, DONE = OBJ_ANIMATION_DONE;
    const int32_t U = 4096;
    // In the first row y equals the floor at 5 units with the airborne bit set, so the bit goes
    // and aiTimer drops from 9 to 0. In the fourth row y is 4 units, below the floor but not
    // airborne: y is raised to 5 units and the timer keeps its 9, because nothing landed.
    Case cases[] = {
        // what, step, flags, collision, resistance, status, y, floor, hitTimer, frame, busy, aiState, aiTimer, speed
        {"exactly at the floor: lands", CONTACT, A | AIR, 0, 0, 0, 5 * U, 5 * U, 0, 0, 0, 3, 9, 7, A, 5 * U, 3, 0, 7, 0},
        {"above the floor: airborne", CONTACT, A, 0, 0, 0, 6 * U, 5 * U, 0, 0, 0, 3, 9, 7, A | AIR, 6 * U, 3, 9, 7, 0},
        {"a face with 0x2000: airborne", CONTACT, A, 0x2000, 0, 0, 5 * U, 5 * U, 0, 0, 0, 3, 9, 7, A | AIR, 5 * U, 3, 9, 7, 0},
        {"below the floor: put on it", CONTACT, A, 0, 0, 0, 4 * U, 5 * U, 0, 0, 0, 3, 9, 7, A, 5 * U, 3, 9, 7, 0},
        {"a busy landing keeps its timer", CONTACT, A | AIR | 0x2, 0, 0, 0, 5 * U, 5 * U, 0, 0, 0, 3, 9, 7, A | 0x2, 5 * U, 3, 9, 7, 0},
        {"no floor under it: stop and decide", REACT_B, A, 0x20000000, 0, 0, 0, 0, 0, 0, 0, 3, 9, 7, A, 0, 1, 1, 0, 0},
        {"airborne into a wall: only stops", REACT_B, A | AIR, 0x2, 0, 0, 0, 0, 0, 0, 0, 3, 9, 7, A | AIR, 0, 3, 9, 0, 0},
        {"struck this frame: decide again", REACT_B, A | OBJ_HIT, 0, 0, 0, 0, 0, 5, 0, 0, 3, 9, 7, A | OBJ_HIT, 0, 3, 0, 7, 0},
        {"hit timer running: stop", REACT_B, A, 0, 0, 0, 0, 0, 5, 0, 0, 3, 9, 7, A, 0, 0, 1, 0, 0},
        {"resistance bit 31: no reaction", REACT_B, A, 0, 0x80000000u, 0, 0, 0, 5, 0, 0, 3, 9, 7, A, 0, 3, 9, 7, 0},
        {"a flyer ignores a floor edge", REACT, A, 0x20000000, 0, 0, 0, 0, 0, 0, 0, 3, 9, 7, A, 0, 3, 9, 7, 0},
        {"an airborne flyer blocked decides", REACT, A | AIR, 0x2, 0, 0, 0, 0, 0, 0, 0, 3, 9, 7, A | AIR, 0, 1, 1, 0, 0},
        {"status 0x10 mid-blow: left alone", CANCEL, A | 0x2, 0, 0, 0x10, 0, 0, 0, 3, 1, 3, 9, 7, A | 0x2, 0, 3, 9, 7, 3},
        {"status 0x10 at frame 0: cancelled", CANCEL, A | 0x2, 0, 0, 0x10, 0, 0, 0, 0, 1, 3, 9, 7, A, 0, 3, 0, 7, 0},
        {"status 0x20, no busy count: guard off", CANCEL, A | 0x4 | 0x2, 0, 0, 0x20, 0, 0, 0, 3, 0, 3, 9, 7, A | 0x2, 0, 3, 0, 7, 3},
        {"hit timer 10 ends the action", RESET10, A | 0x806, 0, 0, 0, 0, 0, 10, 0, 0, 3, 9, 7, A, 0, 0, 0, 0, 0},
        {"hit timer 11 does not", RESET10, A | 0x806, 0, 0, 0, 0, 0, 11, 0, 0, 3, 9, 7, A | 0x806, 0, 3, 9, 7, 0},
        {"last frame of a one-shot stays", ANIMATE, A, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, A | DONE, 0, 0, 0, 0, 4},
        {"a loop wraps to 0", ANIMATE, A | LOOP | DONE, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, A | LOOP, 0, 0, 0, 0, 0},
        {"mid-animation steps on", ANIMATE, A | DONE, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, A, 0, 0, 0, 0, 3},
    };
    KitReset();
    *(uint16_t *)(Motion + 0x16) = 5;
    MotionTable[0] = (uint32_t)(uintptr_t)Motion;
    // The table is a global that other tests use too, so it is put back after the loop. The loop
    // uses EXPECT checks, which carry on after a failure, so a failing row still reaches the
    // restore.
    uint32_t *savedTable = AnimationSetTable;
    AnimationSetTable = MotionTable;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new zeroed record for each row keeps one step's leftovers out of the next row's
        // comparison.
        ObjectRecord e = {};
        e.flags = c.flags, e.collision = c.collision;
        e.y = c.y, e.floor2Height = c.floor;
        // A value no step would arrive at by chance: ground contact must zero it on the ground and
        // leave it as it is in the air.
        e.vy = 0x1234;
        e.hitTimer = c.hitTimer, e.frame = c.frame, e.busy = c.busy;
        e.aiState = c.aiState, e.aiTimer = c.aiTimer, e.work92 = c.speed;
        CombatRecord combat = {};
        combat.resistance = c.resistance;
        switch (c.step) {
        case CONTACT: EnemyGroundContact(&e); break;
        case REACT_B: EnemyReactToBlockB(&e, &combat); break;
        case REACT: EnemyReactToBlock(&e, &combat); break;
        case CANCEL: EnemyCancelGuardFlags(&e, c.status); break;
        case RESET10: EnemyResetOnHitTimer10(&e); break;
        case ANIMATE: EnemyAnimate(&e); break;
        }
        EXPECT_EQ(e.flags, c.flagsAfter);
        EXPECT_EQ(e.y, c.yAfter);
        EXPECT_EQ(e.aiState, c.aiStateAfter);
        EXPECT_EQ(e.aiTimer, c.aiTimerAfter);
        EXPECT_EQ(e.work92, c.speedAfter);
        EXPECT_EQ(e.frame, c.frameAfter);
        // Tested against the expected flags, not the record's own, so a wrong airborne bit cannot
        // also hide a wrong vy.
        if (c.step == CONTACT) EXPECT_EQ(e.vy, (c.flagsAfter & AIR) ? 0x1234 : 0);
    }
    AnimationSetTable = savedTable;
}

TEST(EnemySteps, MotionStepsDragGravityAndStride)
{
    // The position starts at 0, so x and y show that the velocity is added after drag: 0x1000
    // loses an eighth (0x200) and 0x10 more, giving 0xDF0, and x is that plus the stride. The
    // stride is work92 times the multiplier over 4096, so 0x2000 at 2048 gives 0x1000, and at 0
    // gives nothing.
    struct Case {
        const char *what;
        bool gravity;
        int32_t multiplier;
        int32_t vx, vy, x, y, z;   // afterwards, from vx 0x1000, vy 0x800, vz 0
    } cases[] = {
        // vx: 0x1000 - 0x200 - 0x10; the stride 2 units along +x (heading 1024).
        {"walker", true, 4096, 0xDF0, 0x800 + 0x30 - 8 - 0x3000, 0xDF0 + 0x2000, 0x800 + 0x30 - 8 - 0x3000, 0},
        {"flyer at half speed", false, 2048, 0xDF0, 0x800 - 0x100 - 8, 0xDF0 + 0x1000, 0x800 - 0x100 - 8, 0},
        {"held: no stride", true, 0, 0xDF0, 0x800 + 0x30 - 8 - 0x3000, 0xDF0, 0x800 + 0x30 - 8 - 0x3000, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ObjectRecord e = {};
        e.rotY = 1024;
        e.vx = 0x1000, e.vy = 0x800;
        e.work92 = 0x2000;
        // Set for the flyer as well, whose expected vy has no 0x3000 taken off: EnemyMoveStep must
        // ignore the field.
        e.gravity = 0x3000;
        if (c.gravity) {
            EnemyMoveStepGravity(&e, c.multiplier);
        } else {
            EnemyMoveStep(&e, c.multiplier);
        }
        EXPECT_EQ(e.vx, c.vx);
        EXPECT_EQ(e.vy, c.vy);
        EXPECT_EQ(e.x, c.x);
        EXPECT_EQ(e.y, c.y);
        EXPECT_EQ(e.z, c.z);
    }
}

class EnemyBlows : public WithMapBlock {};

TEST_F(EnemyBlows, ThePreCheckAndStatusHits)
{
    // An answer of 0 lets the hit go ahead and 1 refuses it. The itemTable of 7 goes with
    // OBJ_HITTABLE on the attacker, not with the answer: the ended attacker is refused and still
    // ends up with 7.
    struct Case {
        const char *what;
        uint32_t attacker, target;
        int16_t targetBusy;
        int32_t answer;
        uint8_t itemTable;
    } cases[] = {
        {"a hittable attacker on a member", OBJ_ACTIVE | OBJ_HITTABLE | 0x800, OBJ_ACTIVE, 0, 0, 7},
        {"an attacker that has ended", OBJ_HITTABLE, OBJ_ACTIVE, 0, 1, 7},
        {"a busy member", OBJ_ACTIVE, OBJ_ACTIVE, 3, 1, 0},
        {"a protected member", OBJ_ACTIVE, OBJ_ACTIVE | OBJ_PROTECTED, 0, 1, 0},
        {"a pinned member", OBJ_ACTIVE, OBJ_ACTIVE | OBJ_PINNED, 0, 1, 0},
        {"a dead member", OBJ_ACTIVE, OBJ_ACTIVE | OBJ_KNOCKED_OUT, 0, 1, 0},
        {"an inactive member", OBJ_ACTIVE, 0, 0, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The framework runs SetUp once for the whole test, so each row calls it again to start
        // from a fresh kit; the trace counts below are per row and depend on that.
        SetUp();
        ObjectRecord *member = KitPlaceMember(0, 0, 100, 10, 0, 0, 0, 0);
        ObjectRecord *enemy = KitPlaceEnemy(0, 0, 100, 0, 0, 50);
        // Whole flag words are assigned rather than or-ed in, so bits given by the placing do not
        // blur which single bit the row is about.
        enemy->flags = c.attacker;
        member->flags = c.target | OBJ_PARTY_SIDE;
        member->busy = c.targetBusy;
        EXPECT_EQ(EnemyHitPreCheck(enemy, member), c.answer);
        EXPECT_EQ(enemy->itemTable, c.itemTable);
        // The status hit: refused is 1; delivered is 0 whatever the effect did.
        EXPECT_EQ(EnemyTryHit(STATUS_BIT00, enemy, member, 0), c.answer);
        // The pre-check and the full hit both ran on this pair, yet a delivered row shows one
        // status line: the pre-check by itself runs no effect.
        EXPECT_EQ(KitTrace({"status"}).size(), c.answer ? 0u : 1u);
    }
}

TEST_F(EnemyBlows, TheHitStepLandsOnTheNearestMemberInTheShapeOnce)
{
    // Ahead of the enemy (heading +z): a near edge at the enemy 40 units to
    // each side, sides of 100 opening by 256.
    const AttackShape shape = {0, 0, 40, 100, 256, 100};
    struct Case {
        const char *what;
        int z;
        int16_t hitTimer;
        bool lands;
    } cases[] = {
        {"ahead, in reach", 50, 0, true},
        {"behind", -80, 0, false},
        {"ahead with a hit timer running", 50, 3, false},
        {"out of reach", 400, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        ObjectRecord *member = KitPlaceMember(0, 0, 100, 10, 0, 0, c.z, 0);
        member->hitTimer = c.hitTimer;
        ObjectRecord *enemy = KitPlaceEnemy(0, 0, 100, 0, 0, 0);
        // The answer is the member struck, or null when nobody was. A member standing in the shape
        // with its hit timer at 3 counts as nobody and keeps that 3, while a landed blow sets the
        // timer to 16.
        EXPECT_EQ(EnemyBlowHitStep(enemy, &shape), c.lands ? member : nullptr);
        EXPECT_EQ(member->hitTimer, c.lands ? 16 : c.hitTimer);
        EXPECT_EQ((member->flags & OBJ_HIT) != 0, c.lands);
        EXPECT_EQ(KitTrace({"blow"}).size(), c.lands ? 1u : 0u);
        // While its hit timer runs the member cannot be struck again.
        EXPECT_EQ(EnemyBlowHitStep(enemy, &shape), nullptr);
        // The first call left the timer at 16, so the second call finds the same member in the
        // same place and must add no blow line.
        EXPECT_EQ(KitTrace({"blow"}).size(), c.lands ? 1u : 0u);
        // Sample 3 at pitch 0x300, volume 0x1800, at the member struck.
        std::vector<std::string> sound = {"0 sound m0 sample 3 pitch 768 volume 6144"};
        // Compared after both calls and as a whole list, so a second sound from the refused call
        // would fail here too.
        EXPECT_EQ(KitTrace({"sound"}), c.lands ? sound : std::vector<std::string>{});
    }
}

TEST(EnemySteps, TheSideProbeBesideAFloorsEdge)
{
    // A floor 400 units square (or a strip 80 wide) at height 0; the probes
    // go 60 units to each side of a heading along +z, 20 units up.
    struct Case {
        const char *what;
        int halfWidth, x;
        // The sign points to the side that still has floor. With half width 200 and x 150 the
        // probes land at x 210, off the mesh, and x 90, on it, which gives -1; x -150 mirrors this
        // to 1. At half width 40 the probes at 60 and -60 both miss, and two equal sides answer 0.
        int32_t answer;
    } cases[] = {
        {"the heading + 1024 side (+x) off the mesh", 200, 150, -1},
        {"the heading - 1024 side off the mesh", 200, -150, 1},
        {"both sides on it", 200, 0, 0},
        {"both sides off it", 40, 0, 0},
    };
    // The mesh is a global too, replaced by each row's own floor and put back after the last row.
    ModelHeader *saved = CollisionMesh;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CollisionMeshBuilder builder;
        builder.Floor(-c.halfWidth, -200, c.halfWidth, 200, 0);
        CollisionMesh = builder.Build();
        ObjectRecord e = {};
        e.flags = OBJ_ACTIVE;
        e.x = c.x << 12;
        for (uint32_t &slot : e.faceSlots) slot = FACE_SLOT_EMPTY;
        // Grounding the record first gives face, floorHeight and faceSlots the values of a real
        // contact, so the comparisons below show that the probe restores them and not merely that
        // they stayed zero.
        FindModelFacesUnder(CollisionMesh, &e, 0xA800);
        ResolveGroundCollision(&e);
        // Written after the grounding, which works on this same record, and before the copy is
        // taken, so a change seen later can only come from the probe.
        e.collision = 0x1234;
        ObjectRecord before = e;
        EXPECT_EQ(EnemyProbeSides(&e, 0x2000A882u), c.answer);
        // What the probe keeps is as it was (the off-mesh counter is the
        // collision's own and not kept).
        EXPECT_EQ(memcmp(&before.x, &e.x, 3 * sizeof e.x), 0);
        EXPECT_EQ(e.rotY, before.rotY);
        EXPECT_EQ(e.floorHeight, before.floorHeight);
        EXPECT_EQ(e.floor2Height, before.floor2Height);
        EXPECT_EQ(e.face, before.face);
        EXPECT_EQ(memcmp(e.faceSlots, before.faceSlots, sizeof e.faceSlots), 0);
        EXPECT_EQ(e.collision, 0x1234u);
    }
    CollisionMesh = saved;
}

TEST(EnemySteps, AFrameCountAbove32767IsComparedWithTheSignedFrame)
{
    // Frame 32767 steps on to -32768, which is under any count: the
    // animation neither ends nor wraps.  The figure that only animates is
    // protected each frame and steps the same way.
    uint8_t motion[32] = {};
    *(uint16_t *)(motion + 0x16) = 40000;
    uint32_t motions[1] = {(uint32_t)(uintptr_t)motion};
    uint32_t *saved = AnimationSetTable;
    AnimationSetTable = motions;
    // Both kinds are needed because a reached end shows differently: a one-shot would get
    // OBJ_ANIMATION_DONE, a loop would go back to frame 0.
    for (bool loops : {false, true}) {
        ObjectRecord e = {};
        e.flags = OBJ_ACTIVE | (loops ? OBJ_ANIMATION_LOOPS : 0);
        e.frame = 32767;
        EnemyAnimate(&e);
        EXPECT_EQ(e.frame, -32768);
        EXPECT_FALSE(e.flags & OBJ_ANIMATION_DONE);
        // As a signed 16-bit value this is -26536, and one step must give -26535.
        e.frame = 39000 - 65536;   // the count read unsigned, the frame signed
        EnemyAnimateOnly(&e);
        EXPECT_EQ(e.frame, 39001 - 65536);
        EXPECT_TRUE(e.flags & OBJ_PROTECTED);
    }
    AnimationSetTable = saved;
}
