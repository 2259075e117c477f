// The mirror of area 7 frame by frame: the blow or the spell of each class
// it mirrors, what it copies from the member, the snap turn, the wait the
// member's attack ends, the blow repeated in the air, and a mirror placed
// past the party.  Each worked out by hand.
#include "mover_fixture.h"
#include "spell_rows.h"
#include "base/pools.h"
#include "field/map_placement.h"

namespace {

const int32_t U = 4096;

// The mirror in slot 1 mirrors member 1 (far behind it); member 0, its
// quarry, stands ahead.  Spell rows 3 to 6 read row 0's records.
class Mirror : public WithMover {
protected:
    SpellRows spells;
    ObjectRecord *mirrored = nullptr;
    void SetUp() override
    {
        WithMover::SetUp();
        spells.Install();
        uint32_t *rows = (uint32_t *)(spells.block + SpellRows::ROWS);
        rows[3] = rows[4] = rows[5] = rows[6] = rows[0];
        MemberCombatRecord(0)->maxHp = MemberCombatRecord(0)->hp = 9000;
        mirrored = KitPlaceMember(1, 0, 100, 10, 0, 0, -1500, 0);
        ClearMapObjectFaults();
        SetFrames(24);
    }
    void TearDown() override
    {
        spells.Remove();
        WithMover::TearDown();
    }
    void Mirrors(int classByte) { MemberCombatRecord(1)->classByte = (uint8_t)classByte; }
};

}  // namespace

// Each class byte: a blow class strikes at the end of its attack
// (animation 3) with its own shape, the member 70 units ahead inside every
// shape; the casters cast instead: 4 spell (5, 0) at frame 16, 12 (the
// second body) at frame 12, 7 and 15 spell (6, 0) at frame 3, with 0x800
// set on the mirror only for the call (the spell's record keeps it).  A
// member 22 units ahead is out of reach of the shapes that start 40 or 50
// units out (classes 0, 3, 5, 6, 13 and 14) and within the others.
TEST_F(Mirror, EachClassStrikesWithItsShapeOrCasts)
{
    struct Case {
        int classByte;
        int castFrame;   // 0: a blow class
        bool close;      // a member 22 units ahead is struck
    } cases[] = {
        {0, 0, false},  {1, 0, true},   {2, 0, true},   {3, 0, false},   {4, 16, false}, {5, 0, false},
        {6, 0, false},  {7, 3, false},  {8, 0, true},   {9, 0, true},   {10, 0, true},  {11, 0, true},
        {12, 12, false}, {13, 0, false}, {14, 0, false}, {15, 3, false},
    };
    for (const Case &c : cases) {
        for (int distance : {70, 22}) {
            SCOPED_TRACE(testing::Message() << "class " << c.classByte << " at " << distance);
            SetUp();
            Mirrors(c.classByte);
            Face(32, distance, 0);
            Settle();
            if (c.castFrame) {
                InBlow(0, 3, (int16_t)(c.castFrame - 1));
                Run(MirrorMemberEnemy);
                EXPECT_EQ(Spawns("type 100"), 1u);
                const ObjectRecord *spell = nullptr;
                for (const ObjectRecord &r : Pool1Records) {
                    if ((r.flags & OBJ_ACTIVE) && r.type == 100) spell = &r;
                }
                ASSERT_TRUE(spell);
                EXPECT_TRUE(spell->flags & 0x800);
                EXPECT_FALSE(enemy->flags & 0x800);
                EXPECT_EQ(spell->itemTable, c.castFrame == 3 ? 6 : 5);
            }
            InBlow(0, 3, 23);
            enemy->aiTimer = 5;   // no decision after the end
            Run(MirrorMemberEnemy);   // the end of the attack
            bool strikes = !c.castFrame && (distance == 70 || c.close);
            EXPECT_EQ(Lines("damage").size(), strikes ? 1u : 0u);
            if (strikes) {
                EXPECT_EQ(member->hitTimer, 16);
                EXPECT_TRUE(member->flags & OBJ_HIT);
                EXPECT_EQ(Sounds("m0 sample 3 pitch 768 volume 6144"), 1u);
            }
            EXPECT_FALSE(enemy->flags & OBJ_ACTING);
            EXPECT_EQ(enemy->work92, 0);
        }
    }
}

// In the air at the end of its attack it steps back a frame, so the end
// and its blow come again (the step back undoes the animation's step, so
// every second frame) until it lands.
TEST_F(Mirror, AnAttackEndingInTheAirStrikesAgainUntilItLands)
{
    Mirrors(0);
    Face(32, 70, 0);
    Settle();
    InBlow(0, 3, 23);
    enemy->flags |= OBJ_AIRBORNE;
    enemy->y = 40 * U, member->y = 40 * U;
    Run(MirrorMemberEnemy);
    EXPECT_EQ(Lines("damage").size(), 1u);
    EXPECT_EQ(enemy->frame, 22);
    EXPECT_TRUE(enemy->flags & OBJ_ACTING);
    member->hitTimer = 0, member->flags &= ~OBJ_HIT;
    Run(MirrorMemberEnemy);   // frame 23: not yet the end again
    EXPECT_EQ(Lines("damage").size(), 1u);
    Run(MirrorMemberEnemy);
    EXPECT_EQ(Lines("damage").size(), 2u);
    EXPECT_EQ(enemy->frame, 22);
    EXPECT_TRUE(enemy->flags & OBJ_ACTING);
}

// Every frame it takes the member's second spawn parameter; the snap turn
// rounds (heading + A) down to a sixteenth of a turn (member 1000 units
// east and 2000 north: about 302); the member's attack (0x2) or cast
// (0x4) cuts a wait short, which a decision follows.
TEST_F(Mirror, ItCopiesTheMemberAndItsMoments)
{
    Mirrors(0);
    Face(32, 2000, 0);
    member->x = 1000 * U;
    Settle();
    mirrored->spawnParam2 = 9;
    enemy->aiState = 1, enemy->aiTimer = 1;
    GameRandomState = Next(85);   // the decision after the turn: a wait
    Run(MirrorMemberEnemy);
    EXPECT_EQ(enemy->spawnParam2, 9);
    EXPECT_EQ(enemy->rotY, 256);

    struct Case {
        const char *what;
        uint32_t memberFlags;
        bool decides;
    } cases[] = {{"still", 0, false}, {"attacking", OBJ_ACTING, true}, {"casting", OBJ_GUARD, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Mirrors(0);
        Face(32, 1000, 0);
        Settle();
        mirrored->flags |= c.memberFlags;
        enemy->aiState = 0, enemy->aiTimer = 20;
        size_t before = Draws();
        Run(MirrorMemberEnemy);
        EXPECT_EQ(Draws() > before, c.decides);
        if (!c.decides) {
            EXPECT_EQ(enemy->aiTimer, 19);
        }
    }
}

// A mirror in slot 5 has no member to mirror: it only moves (no animation
// step, no copy, no decision) and the fault is reported once.
TEST_F(Mirror, AMirrorPastThePartyOnlyMoves)
{
    ObjectRecord *stray = KitPlaceEnemy(5, 0, 100, 300, 0, 0);
    stray->parent = member;
    stray->workByte = 1;
    OnFloor(stray);
    stray->animation = 3, stray->frame = 4;
    stray->spawnParam2 = 2;
    stray->aiTimer = 0;
    size_t before = Draws();
    for (int i = 0; i < 3; i++) MirrorMemberEnemy(stray);
    EXPECT_EQ(stray->frame, 4);
    EXPECT_EQ(stray->spawnParam2, 2);
    EXPECT_EQ(stray->aiState, 0);
    EXPECT_EQ(Draws(), before);
    EXPECT_EQ(MapObjectFaultCount("mirror slot"), 1);
    EXPECT_EQ(Lines("fault", "mirror slot").size(), 1u);
}
