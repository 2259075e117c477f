// Special attacks frame by frame: the ground strike of map set 4 (a lump,
// then shock pieces one a frame), and the edge rows of the spell shot and
// the bouncing fireball.
#include "effect_floor_fixture.h"

namespace {

class GroundStrike : public WithEffectFloor {
protected:
    void SetUp() override
    {
        WithEffectFloor::SetUp();
        UseMapSet(4);
        SetEffectType(3, 11, 222);
        SetEffectType(2, 16, 223);
    }
    // The enemy leaves its throw point, 100 units up, for the controller.
    void Start()
    {
        enemy->work72 = 100 << 12;
        SpawnPool1Object(enemy, 221, 0, -1);
        enemy->work72 = 0;
    }
};

}  // namespace

TEST_F(GroundStrike, ALandedLumpReleases39PiecesOneAFrame)
{
    KitPlaceMember(0, 0, 100, 10, 0, 0, 300, 0);
    Start();
    KitRunFrames(200);
    std::vector<std::string> lumps = Lines("spawn", "type 222");
    ASSERT_EQ(lumps.size(), 1u) << lumps.back();
    EXPECT_EQ(FrameOf(lumps[0]), 0);
    std::vector<std::string> landed = Lines("free", "p3:0");   // later: the member's hit reactions
    ASSERT_FALSE(landed.empty());
    int land = FrameOf(landed[0]);
    std::vector<std::string> pieces = Lines("spawn", "type 223");
    ASSERT_EQ(pieces.size(), 39u);
    for (int i = 0; i < 39; i++) EXPECT_EQ(FrameOf(pieces[i]), land + 1 + i) << i;
    // Each piece searches for members in its first ten frames only (the
    // slots are reused: pieces live 26 frames).
    std::vector<std::string> searches = Lines("hit", "hit p2:");
    EXPECT_EQ(searches.size(), 390u);
    EXPECT_EQ(FrameOf(searches.back()), land + 39 + 9);
    std::vector<std::string> damage = Lines("damage", "m0");
    ASSERT_EQ(damage.size(), 1u) << "hit timer 8 keeps the member from the others";
    EXPECT_EQ(PartyRecords[0].hitTimer, 8);
    // The last piece is freed; in the next frame no piece clears the
    // controller's mark, which it finds in the frame after and ends.
    int lastPiece = 0;
    for (const std::string &line : Lines("free", "p2:")) lastPiece = std::max(lastPiece, FrameOf(line));
    EXPECT_EQ(lastPiece, land + 39 + 25) << "each piece lives 10 frames hitting and 16 fading";
    EXPECT_EQ(Lines("free", "p1:0"), std::vector<std::string>{std::to_string(lastPiece + 2) + " free p1:0"});
}

TEST_F(GroundStrike, ALumpFallingOffTheMapEndsTheStrikeWithoutPieces)
{
    mesh = CollisionMeshBuilder();
    mesh.Floor(5000, 5000, 6000, 6000, 0);   // nowhere under the lump
    Rebuild();
    Settle(enemy);
    Start();
    KitRunFrames(300);
    EXPECT_EQ(Lines("spawn", "type 223").size(), 0u);
    std::vector<std::string> ends = Lines("free");
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_NE(ends[0].find("p3:0"), std::string::npos);
    EXPECT_EQ(ends[1], std::to_string(FrameOf(ends[0]) + 1) + " free p1:0");
}
