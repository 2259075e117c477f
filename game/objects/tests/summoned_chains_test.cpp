// The summoned chains on the kit (seed 1): caster m0 at the origin facing
// +z, holding its action button, the caster in pool-1 slot 0.
#include "pursuit_fixture.h"
#include "base/objects.h"
#include "objects/spell_steps.h"
#include "objects/summoned_chains.h"

namespace {

enum { TWIN_CHAINS = 22, SUMMONING = 26, STAYS = 200 };

void Stays(ObjectRecord *) {}

class SummonedChains : public PursuitStage {
protected:
    void SetUp() override
    {
        PursuitStage::SetUp();
        KitPads(Holding);
    }
    ObjectRecord &Caster() { return Pool1Records[0]; }
    bool Held() const { return (caster->flags & OBJ_HELD) != 0; }
    void FillPool2(int n)
    {
        KitSetLiveRoutine(2, STAYS, Stays);
        ObjectRecord host = *caster;
        while (Pool2FreeSlots[0] < n) ASSERT_TRUE(KitSpawn(2, &host, STAYS));
    }
    // The slots of the pool-2 records of a type, in slot order.
    static std::vector<int> SlotsOf(int type)
    {
        std::vector<int> slots;
        for (int i = 0; i < POOL2_CAPACITY; i++) {
            if ((Pool2Records[i].flags & OBJ_ACTIVE) && Pool2Records[i].type == type) slots.push_back(i);
        }
        return slots;
    }
};

}  // namespace

// More than 118 pool-2 slots in use: the twin chains end at once.
TEST_F(SummonedChains, TwinChainsNeedElevenSlotsSpare)
{
    for (int inUse : {118, 119}) {
        SCOPED_TRACE(inUse);
        SetUp();
        FillPool2(inUse);
        Cast(TWIN_CHAINS);
        KitRunFrames(1);
        EXPECT_EQ(Lines({"spawn"}, "type 60 ").size(), inUse == 118 ? 3u : 0u);
        EXPECT_EQ(FreedIn("p1:0"), inUse == 118 ? -1 : 0);
    }
}

// Three pairs: each head in the lower of its two reserved slots with orbit
// angles 0, 1365 and 2730 (+128 after its first call), each tail anchored
// on its own head.  The first head grown past 6112 lets m0 go and starts
// the upkeep, 5 MP at each multiple of 20 field frames.
TEST_F(SummonedChains, EachTailFollowsItsOwnHeadAndTheFirstGrownHeadLetsGo)
{
    FillPool2(5);   // the pairs take slots 5 to 10
    KitWatch("mp", &MemberBlockRecord(0)->combat.mp, 2);
    Cast(TWIN_CHAINS);
    KitRunFrames(1);
    const std::vector<int> heads = SlotsOf(60), tails = SlotsOf(61);
    ASSERT_EQ(heads, std::vector<int>({5, 7, 9}));
    ASSERT_EQ(tails, std::vector<int>({6, 8, 10}));
    for (int k = 0; k < 3; k++) {
        EXPECT_EQ(Pool2Records[heads[k]].busy, 1365 * k + 128) << k;
        EXPECT_EQ(Pool2Records[tails[k]].link, &Pool2Records[heads[k]]) << k;
    }
    EXPECT_TRUE(Held());
    int grownAt = -1;
    for (int f = 1; f < 40 && grownAt < 0; f++) {
        KitRunFrames(1);
        if (Caster().flags & 0x2) grownAt = f;
    }
    ASSERT_GT(grownAt, 0);
    EXPECT_TRUE(Held()) << "the caster sees it in its next call";
    KitRunFrames(1);
    EXPECT_FALSE(Held());
    KitRunFrames(40);
    EXPECT_EQ(Lines({"watch"}, "mp"), std::vector<std::string>({"20 watch mp 95", "40 watch mp 90"}));
}

// Heads that finish let go of the enemy they pursue (its owner word back
// to 0), and shrink away with their tails.
TEST_F(SummonedChains, FinishingHeadsLetTheirTargetGo)
{
    ObjectRecord *enemy = KitPlaceEnemy(0, 0, 100, 0, 0, 200);
    Cast(TWIN_CHAINS);
    for (int f = 0; f < 40 && !(Caster().flags & 0x2); f++) KitRunFrames(1);
    ASSERT_NE(enemy->owner, nullptr);
    EXPECT_EQ(enemy->owner->type, 60);
    KitPads(LettingGo);
    KitRunFrames(2);
    EXPECT_EQ(enemy->owner, nullptr);
    KitRunFrames(30);
    EXPECT_TRUE(SlotsOf(60).empty());
    EXPECT_TRUE(SlotsOf(61).empty());
}

// The summoning: four columns grow and brighten, then the aura, the head
// and seven segments in ascending slots, each segment anchored on the
// record before it; 2 MP at each multiple of 5 field frames.  Let go, the
// caster ends, the head rises 30 frames, dives 70 and sets 0x20000000,
// and head and segments all end in the next frame.
TEST_F(SummonedChains, TheSummoningRaisesAChainThatEndsAsOne)
{
    KitPlaceEnemy(0, 0, 100, 0, 0, 3000);   // out of reach: the head wanders
    KitWatch("mp", &MemberBlockRecord(0)->combat.mp, 2);
    Cast(SUMMONING);
    KitRunFrames(1);
    EXPECT_EQ(SlotsOf(62).size(), 4u);
    int activeAt = -1;
    for (int f = 1; f < 120 && activeAt < 0; f++) {
        KitRunFrames(1);
        if (Caster().flags & 0x2) activeAt = f;
    }
    ASSERT_GT(activeAt, 0);
    EXPECT_TRUE(SlotsOf(63).empty());
    KitRunFrames(1);
    ASSERT_EQ(SlotsOf(65).size(), 1u);
    const std::vector<int> head = SlotsOf(63), segments = SlotsOf(64);
    ASSERT_EQ(head.size(), 1u);
    ASSERT_EQ(segments.size(), 7u);
    EXPECT_LT(head[0], segments[0]);
    EXPECT_EQ(Pool2Records[segments[0]].link, &Pool2Records[head[0]]);
    for (int k = 1; k < 7; k++) EXPECT_EQ(Pool2Records[segments[k]].link, &Pool2Records[segments[k - 1]]) << k;
    KitRunFrames(19);
    EXPECT_EQ(Lines({"watch"}, "mp").size(), 4u) << "2 MP each 5 field frames";
    KitPads(LettingGo);
    KitRunFrames(1);
    const int finishedAt = KitFrame() - 1;
    EXPECT_TRUE(IsFinishing(&Pool2Records[head[0]]));
    KitRunFrames(1);
    EXPECT_FALSE(Held());
    EXPECT_FALSE(Caster().flags & OBJ_ACTIVE);
    KitRunFrames(98);
    EXPECT_EQ(Pool2Records[head[0]].flags & 0x20000000u, 0u);
    KitRunFrames(1);
    EXPECT_EQ(KitFrame() - 1, finishedAt + 100);
    EXPECT_NE(Pool2Records[head[0]].flags & 0x20000000u, 0u);
    for (int s : segments) EXPECT_NE(Pool2Records[s].flags & 0x20000000u, 0u) << s;
    KitRunFrames(1);
    EXPECT_TRUE(SlotsOf(63).empty());
    EXPECT_TRUE(SlotsOf(64).empty());
}

// Slots taken between the set-up and the reservation: the ten slots cannot
// be reserved, so no chain is spawned; the summoning finishes, m0 is let go
// and columns and aura wind down.
TEST_F(SummonedChains, ASummoningWithoutRoomForItsChainWindsDown)
{
    Cast(SUMMONING);
    KitRunFrames(1);
    FillPool2(120);
    for (int f = 0; f < 200 && (Caster().flags & OBJ_ACTIVE); f++) KitRunFrames(1);
    EXPECT_FALSE(Caster().flags & OBJ_ACTIVE);
    EXPECT_TRUE(Lines({"spawn"}, "type 63 ").empty());
    EXPECT_TRUE(Lines({"spawn"}, "type 64 ").empty());
    EXPECT_FALSE(Held());
    KitRunFrames(40);
    EXPECT_TRUE(SlotsOf(62).empty());
    EXPECT_TRUE(SlotsOf(65).empty());
}
