// The walker and flyer families in the map sets of areas 7 to 10: each
// member behaves as its family does in the family's first map set, frame
// by frame, through the enemy update.
#include "mover_fixture.h"

namespace {

class MoverMembers : public WithMover {
protected:
    // 90 frames of the world with the enemy of `type` under map set `set`,
    // the member 150 units ahead of it; the kit's trace.
    std::vector<std::string> Play(int set, int type)
    {
        SetUp();
        GameRandomState = 12345;
        UseMapSet(set);
        enemy->type = (uint8_t)type;
        Face(8, 150, 300);
        Settle();
        enemy->y = 100 << 12;   // flyers start in the air, walkers fall to the floor
        KitRunFrames(90);
        return KitTrace();
    }
};

}  // namespace

TEST_F(MoverMembers, EachMemberRunsItsFamilyUnchanged)
{
    struct Member {
        const char *family;
        int firstSet, firstType;   // the family in areas 0 to 5
        int set, type;             // the member
    } members[] = {
        {"WalkerEnemyA", 0, 1, 25, 17}, {"WalkerEnemyB", 1, 0, 25, 16}, {"WalkerEnemyF", 2, 11, 18, 1},
        {"WalkerEnemyH", 5, 7, 19, 0},  {"FlyerEnemyA", 2, 8, 17, 1},   {"FlyerEnemyA", 2, 8, 20, 5},
        {"FlyerEnemyA", 2, 8, 23, 5},   {"FlyerEnemyA", 2, 8, 24, 5},   {"FlyerEnemyC", 6, 12, 19, 1},
        {"FlyerEnemyC", 6, 12, 20, 3},  {"FlyerEnemyC", 6, 12, 21, 3},  {"FlyerEnemyC", 6, 12, 22, 3},
        {"FlyerEnemyC", 6, 12, 25, 3},  {"FlyerEnemyD", 10, 13, 26, 19},
    };
    for (const Member &m : members) {
        SCOPED_TRACE(testing::Message() << m.family << " in map set " << m.set << " type " << m.type);
        std::vector<std::string> family = Play(m.firstSet, m.firstType);
        std::vector<std::string> member = Play(m.set, m.type);
        size_t own = 0;
        for (const std::string &line : family) own += line.find("by e1") != std::string::npos;
        EXPECT_GT(own, 0u) << "the enemy drew in its frames";
        EXPECT_EQ(KitFirstDifference(family, member), "");
    }
}
