// The hit tests and target searches on the kit's world.
#include "tessel_test.h"
#include "behaviour_kit.h"
#include "base/combat_record.h"
#include "field/grid_queries.h"
#include "party/hit_tests.h"
#include <string.h>

namespace {

// The fixture for the searches, which pick a target by distance, side, state and kind, and for the
// hit tests, which also take a shape or an owner into account. The searching record is a local one
// that belongs to no pool. Party and enemy records are global, so tables of cases that place them
// anew reset the kit for each case.
class Searches : public ::testing::Test {
protected:
    void SetUp() override { KitReset(); }
    // A pool-like record of the given side at the origin, heading 0.
    ObjectRecord Seeker(bool partySide)
    {
        ObjectRecord r = {};
        // The side bit decides who counts as an opponent; without it the record searches as an
        // enemy does.
        r.flags = OBJ_ACTIVE | OBJ_POOL | (partySide ? OBJ_PARTY_SIDE : 0);
        return r;
    }
};

}  // namespace

// The limit of 600 is exclusive and the heading plays no part, since a target at -599, behind the
// seeker, is found as well. A distance of 0 is allowed.
TEST_F(Searches, NearestSearchesReachBelow600Units)
{
    struct Case {
        int z;
        bool found;
    } cases[] = {{599, true}, {600, false}, {-599, true}, {0, true}};
    for (const Case &c : cases) {
        KitReset();
        KitPlaceMember(0, 0, 50, 0, 0, 0, c.z, 0);
        KitPlaceEnemy(0, 0, 30, 0, 0, c.z);
        ObjectRecord enemySide = Seeker(false), partySide = Seeker(true);
        EXPECT_EQ(NearestPartyMember(&enemySide) != nullptr, c.found) << c.z;
        // A mask with all bits set lets every kind through, so distance alone decides.
        EXPECT_EQ(NearestEnemyWithMask(&partySide, 0xFFFFFFFFu) != nullptr, c.found) << c.z;
    }
}

// Members 0 and 1 tie at 300 units, member 2 is at 100 and member 3 stands on the seeker. Each
// case spoils the two nearer ones in a single way, which leaves the tie, and the lower slot must
// win it. A later candidate therefore has to be strictly nearer to replace an earlier one.
TEST_F(Searches, TheNearestEligibleWinsTiesKeepTheEarlierAndNeverItself)
{
    KitPlaceMember(0, 0, 50, 0, 0, 0, 300, 0);
    KitPlaceMember(1, 0, 50, 0, 0, 0, -300, 0);
    KitPlaceMember(2, 0, 50, 0, 100, 0, 0, 0);
    KitPlaceMember(3, 0, 50, 0, 0, 0, 0, 0);
    ObjectRecord seeker = Seeker(false);
    EXPECT_EQ(NearestPartyMember(&PartyRecords[3]), &PartyRecords[2]) << "not the record itself";
    struct Case {
        const char *what;
        void (*spoil)(ObjectRecord *);
    } cases[] = {
        {"inactive", [](ObjectRecord *m) { m->flags &= ~OBJ_ACTIVE; }},
        {"dead", [](ObjectRecord *m) { m->flags |= OBJ_KNOCKED_OUT; }},
        {"pinned", [](ObjectRecord *m) { m->flags |= OBJ_PINNED; }},
        {"protected", [](ObjectRecord *m) { m->flags |= OBJ_PROTECTED; }},
        {"hit this frame", [](ObjectRecord *m) { m->flags |= OBJ_HIT; }},
        {"taken by an effect", [](ObjectRecord *m) { m->owner = m; }},
        {"hit timer", [](ObjectRecord *m) { m->hitTimer = 1; }},
    };
    for (const Case &c : cases) {
        // The copies undo each case, so that no later one passes because of a bit set earlier.
        ObjectRecord saved[2] = {PartyRecords[2], PartyRecords[3]};
        c.spoil(&PartyRecords[2]);
        c.spoil(&PartyRecords[3]);
        EXPECT_EQ(NearestPartyMember(&seeker), &PartyRecords[0]) << c.what << ": the tie keeps member 0";
        PartyRecords[2] = saved[0], PartyRecords[3] = saved[1];
    }
}

// The two searches read a mask differently. Kind 0x11 with mask 0x10 fails the first, because bit
// 0x01 lies outside the mask, but passes the second, because bit 0x10 is shared. Kind 0 passes the
// first with any mask and the second with none.
TEST_F(Searches, KindMasks)
{
    struct Case {
        uint32_t kind, mask;
        bool inside;   // NearestEnemyWithMask: no bit outside the mask
        bool shared;   // NearestOpponentInFront: a bit in common
    } cases[] = {
        {0, 0, true, false},        {0x10, 0, false, false},         {0x10, 0x10, true, true},
        {0x11, 0x10, false, true},  {0x11, 0xFFFFFFFFu, true, true}, {0, 0xFFFFFFFFu, true, false},
    };
    for (const Case &c : cases) {
        KitReset();
        // Straight ahead at 100 units, the enemy is within both the reach and the front cone, so
        // only the mask can turn it down.
        KitPlaceEnemy(5, c.kind, 30, 0, 0, 100);
        ObjectRecord seeker = Seeker(true);
        EXPECT_EQ(NearestEnemyWithMask(&seeker, c.mask) != nullptr, c.inside) << std::hex << c.kind << " " << c.mask;
        EXPECT_EQ(NearestOpponentInFront(&seeker, c.mask) != nullptr, c.shared) << std::hex << c.kind << " " << c.mask;
    }
}

// The last argument picks the side relative to the seeker: 1 searches the other side and 0 its
// own. Both targets stand on the same spot, so distance cannot decide for them.
TEST_F(Searches, OpponentsAreTheOtherSide)
{
    KitPlaceMember(0, 0, 50, 0, 0, 0, 100, 0);
    KitPlaceEnemy(0, 0, 30, 0, 0, 100);
    struct Case {
        bool partySide;
        int32_t opponents;
        ObjectRecord *found;
    } cases[] = {
        {true, 1, &EnemyRecords[0]},
        {true, 0, &PartyRecords[0]},
        {false, 1, &PartyRecords[0]},
        {false, 0, &EnemyRecords[0]},
    };
    for (const Case &c : cases) {
        ObjectRecord seeker = Seeker(c.partySide);
        EXPECT_EQ(NearestOpponent(&seeker, 0xFFFFFFFFu, c.opponents), c.found) << c.partySide << c.opponents;
    }
}

// A turn is 4096 units, so the 256 either side is 22.5 degrees and still inside, while 257 is out.
// The pitch range is lopsided: 45 degrees up is 512 and just allowed, 45 degrees down is -512 and
// below the limit of -256. Straight up or down is 1024 either way and outside.
TEST_F(Searches, TheFrontConeReaches256EitherSideAndAPitchOfMinus256To512)
{
    struct Case {
        const char *what;
        int16_t heading;
        int y, z;
        bool found;
    } cases[] = {
        {"ahead", 0, 0, 100, true},
        {"256 to the left", -256, 0, 100, true},
        {"257 to the left", -257, 0, 100, false},
        {"256 to the right", 256, 0, 100, true},
        {"257 to the right", 257, 0, 100, false},
        {"behind", 2048, 0, 100, false},
        {"45 degrees up", 0, 100, 100, true},
        {"45 degrees down", 0, -100, 100, false},
        {"straight above", 0, 100, 0, false},
        {"straight below", 0, -100, 0, false},
        {"599 ahead", 0, 0, 599, true},
        {"600 ahead", 0, 0, 600, false},
    };
    for (const Case &c : cases) {
        KitReset();
        KitPlaceMember(0, 0, 50, 0, 0, c.y, c.z, 0);
        MemberCombatRecord(0)->resistance = 0x10;   // a kind bit for the mask to meet
        ObjectRecord seeker = Seeker(false);
        // Turning the seeker instead of moving the member keeps the distance at exactly 100 for
        // the heading cases.
        seeker.rotY = c.heading;
        EXPECT_EQ(NearestOpponentInFront(&seeker, 0xFFFFFFFFu) != nullptr, c.found) << c.what;
    }
}

// --- Hit tests --------------------------------------------------------------------------------------

TEST_F(Searches, OwnerTestsWithoutAnOwnerSearchNothing)
{
    ObjectRecord r = Seeker(true);
    // Set to something first, so that the null expected below proves the call cleared it.
    r.stoodOn = &r;
    EXPECT_EQ(HitTestForOwner(&r, 1), nullptr);
    EXPECT_EQ(HitTestForOwnerTarget(&r, 1), 1u);
    EXPECT_EQ(r.stoodOn, nullptr);
    EXPECT_TRUE(KitTrace({"hit"}).empty());
    EXPECT_EQ(IsOwnerDisabled(&r), 1);
}

// On its own side the search falls back to the owner only when nobody else is in reach. The return
// value tells the two apart: 1 with the owner in stoodOn for the fallback, 0 for a real find. Once
// the ally is there it wins at 60 units, although the owner stands at distance 0.
TEST_F(Searches, TheOwnSideSearchNeverFindsTheOwner)
{
    ObjectRecord *owner = KitPlaceMember(0, 0, 50, 0, 0, 0, 0, 0, OBJ_GUARD);
    ObjectRecord effect = Seeker(true);
    effect.owner = owner;
    uint32_t flags = owner->flags;
    EXPECT_EQ(HitTestForOwner(&effect, 0), owner) << "nobody else: the owner";
    EXPECT_EQ(owner->flags, flags) << "the protected bit as it was";
    EXPECT_EQ(HitTestForOwnerTarget(&effect, 0), 1u);
    EXPECT_EQ(effect.stoodOn, owner);
    ObjectRecord *ally = KitPlaceMember(1, 0, 50, 0, 0, 0, 60, 0);
    EXPECT_EQ(HitTestForOwner(&effect, 0), ally);
    EXPECT_EQ(HitTestForOwnerTarget(&effect, 0), 0u);
    EXPECT_EQ(effect.stoodOn, ally);
    EXPECT_EQ(owner->flags, flags);
    // The search must give the protected bit back as it found it. Simply clearing it afterwards
    // would pass the checks above and fail this one.
    owner->flags |= OBJ_PROTECTED;
    HitTestForOwner(&effect, 0);
    EXPECT_EQ(owner->flags, flags | OBJ_PROTECTED) << "a protected owner stays protected";
}

TEST_F(Searches, OwnerTestsAgainstOpponentsSearchTheGrid)
{
    ObjectRecord *owner = KitPlaceMember(0, 0, 50, 0, 0, 0, 0, 0);
    ObjectRecord *enemy = KitPlaceEnemy(3, 0, 30, 0, 0, 60);
    KitRunFrames(1);   // links the enemy
    ObjectRecord effect = Seeker(true);
    effect.owner = owner;
    EXPECT_EQ(HitTestForOwner(&effect, 1), enemy);
    EXPECT_EQ(FoundFlag, 1);
    // The hit is traced under the owner, m0, and not under the effect. It carries frame 1 because
    // the linking run has already used up frame 0.
    std::vector<std::string> hits = {"1 hit m0 found e3 landed 1"};
    EXPECT_EQ(KitTrace({"hit"}), hits);
    // Now beyond reach. The next frame has to run before the search, so that the grid knows the
    // new place; the test then falls back to the owner and returns 1.
    enemy->z = 300 << 12;
    KitRunFrames(1);
    EXPECT_EQ(HitTestForOwnerTarget(&effect, 1), 1u);
    EXPECT_EQ(effect.stoodOn, owner);
}

// The touch test respects a guard and the plain object test ignores it. A caller has to read
// FoundFlag as well as the returned record, because a member who blocks is still returned.
TEST_F(Searches, AGuardFacingATouchBlocksIt)
{
    // A guarding Fighter 60 units ahead of an enemy's effect, facing it.
    ObjectRecord *member = KitPlaceMember(0, 0, 50, 0, 0, 0, 60, 2048, OBJ_GUARD);
    static const AttackShape shape = {0, 0, 40, 100, 0, 100};
    ObjectRecord enemySide = Seeker(false);
    EXPECT_EQ(HitTestObjectTouch(&enemySide, &shape), member);
    EXPECT_EQ(FoundFlag, 0) << "blocked";
    // Cleared so that the second test starts from the same state as the first, whatever that one
    // left in the timer.
    member->hitTimer = 0;
    EXPECT_EQ(HitTestObject(&enemySide, &shape), member);
    EXPECT_EQ(FoundFlag, 1) << "unblockable";

    // A guarding enemy facing a party-side effect blocks with no record.
    ObjectRecord *enemy = KitPlaceEnemy(0, 0, 30, 0, 0, 60);
    enemy->flags |= OBJ_GUARDING;
    enemy->rotY = 2048;
    // Party-side tests find enemies through the grid, so the enemy must be linked by a frame
    // before it can be touched.
    KitRunFrames(1);
    ObjectRecord partySide = Seeker(true);
    EXPECT_EQ(HitTestObjectTouch(&partySide, &shape), nullptr);
    EXPECT_EQ(FoundFlag, 0);
    EXPECT_EQ(HitTestObject(&partySide, &shape), enemy);
    EXPECT_EQ(FoundFlag, 1);
    enemy->rotY = 0;   // turned away
    EXPECT_EQ(HitTestObjectTouch(&partySide, &shape), enemy);
    EXPECT_EQ(FoundFlag, 1);
}

// Both the owner's record flags and its combat status are consulted, and either is enough to
// disable it. Only some status bits count: 0x8, 0x200 and 0x40000000 do, 0x10 and 0x400 do not.
TEST_F(Searches, AnOwnerIsDisabledWhenItCannotAct)
{
    struct Case {
        const char *what;
        uint32_t flags, status;
        int32_t disabled;
    } cases[] = {
        {"able", OBJ_ACTIVE, 0, 0},
        {"inactive", 0, 0, 1},
        {"dead", OBJ_ACTIVE | OBJ_KNOCKED_OUT, 0, 1},
        {"pinned", OBJ_ACTIVE | OBJ_PINNED, 0, 1},
        {"status 0x8", OBJ_ACTIVE, 0x8, 1},
        {"status 0x200", OBJ_ACTIVE, 0x200, 1},
        {"status dead", OBJ_ACTIVE, 0x40000000u, 1},
        {"status 0x10", OBJ_ACTIVE, 0x10, 0},
        {"status 0x400", OBJ_ACTIVE, 0x400, 0},
    };
    for (const Case &c : cases) {
        // Members and enemies keep their status in separate combat records, so each case runs once
        // for either side.
        for (bool partySide : {false, true}) {
            KitReset();
            ObjectRecord *owner = partySide ? KitPlaceMember(2, 0, 50, 0, 0, 0, 0, 0) : KitPlaceEnemy(2, 0, 30, 0, 0, 0);
            // The whole word is replaced so that the inactive case really has no active bit. The
            // side bit is then put back, or a member would pass for an enemy.
            owner->flags = c.flags | (partySide ? OBJ_PARTY_SIDE : 0);
            (partySide ? MemberCombatRecord(2) : &EnemyCombatRecords[2])->status = c.status;
            ObjectRecord effect = Seeker(partySide);
            effect.owner = owner;
            EXPECT_EQ(IsOwnerDisabled(&effect), c.disabled) << c.what << (partySide ? " member" : " enemy");
        }
    }
}

// A blow's area (80 units wide, 100 long, straight ahead) against an enemy's
// 40 x 40 footprint along the attacker's heading, at each quarter turn: a
// footprint across the area's far edge is reached as one wholly inside is,
// one wholly beyond it is not, whichever way either faces.
TEST_F(Searches, ABlowReachesAFootprintAcrossItsAreaEdgeAtEveryHeading)
{
    static const AttackShape shape = {0, 0, 40, 100, 0, 100};
    static const struct {
        int distance;
        int32_t hits;
    } cases[] = {{50, 1}, {110, 1}, {118, 1}, {130, 0}, {140, 0}};
    // The footprint reaches 20 units either way along the heading. At 118 it starts at 98, inside
    // the 100 long area, and is hit; at 130 it starts at 110 and is missed. The facing of 512, an
    // eighth of a turn, must not change this.
    for (int heading : {0, 1024, 2048, 3072}) {
        for (int facing : {0, 512, 1024}) {
            for (const auto &c : cases) {
                SCOPED_TRACE(testing::Message() << "heading " << heading << " facing " << facing << " at "
                                                << c.distance);
                KitReset();
                // Sine and cosine are scaled so that 4096 stands for 1, hence the division.
                // Heading 1024 at distance 118 gives x 118 and z 0, which keeps the enemy straight
                // ahead at every quarter turn.
                const int x = c.distance * rsin(heading) / 4096, z = c.distance * rcos(heading) / 4096;
                ObjectRecord *enemy = KitPlaceEnemy(0, 0, 30, x, 0, z);
                enemy->rotY = (int16_t)facing;
                const PositionRecord at = {0, 0, 0, (int16_t)heading, 0};
                // The enemy is passed in directly and not looked up in the grid, so no frame has
                // to run first.
                EXPECT_EQ(AttackHits(&at, enemy, &shape, nullptr), c.hits);
            }
        }
    }
}
