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
    // The strike's own records: the lump (pool 3) and the controller (pool
    // 1); the host enemy goes on with its own life (a cast glow in pool 2).
    std::vector<std::string> ends;
    std::string all;
    for (const std::string &line : Lines("free")) {
        if (line.find(" p2:") == std::string::npos) ends.push_back(line);
        all += line + "\n";
    }
    ASSERT_EQ(ends.size(), 2u) << all;
    EXPECT_NE(ends[0].find("p3:0"), std::string::npos);
    EXPECT_EQ(ends[1], std::to_string(FrameOf(ends[0]) + 1) + " free p1:0");
}

namespace {

class LateSpecialAttacks : public WithEffectFloor {
protected:
    // The slot of a trace line's spawned record ("... spawn p2:7 type ...").
    static int SlotOf(const std::string &line)
    {
        return atoi(line.c_str() + line.find(" p", line.find("spawn")) + 4);
    }
};

}  // namespace

TEST_F(LateSpecialAttacks, AQuakeCircleWithoutItsFirstRingEndsAtOnce)
{
    for (bool full : {false, true}) {
        SCOPED_TRACE(full ? "pool 2 full" : "room in pool 2");
        SetUp();
        UseMapSet(27);
        SetEffectType(2, 18, 216);
        KitPlaceMember(0, 0, 100, 10, 0, 0, 100, 0);
        if (full) {
            for (int i = 0; i < POOL2_CAPACITY; i++) SpawnPool2Object(enemy, 192, 0, -1);
        }
        SpawnPool1Object(enemy, 216, 0, -1);
        KitRunFrames(80);
        std::vector<std::string> ends = Lines("free", "p1:0");
        ASSERT_EQ(ends.size(), 1u);
        if (full) {
            EXPECT_EQ(ends[0], "0 free p1:0") << "the slot is not held until the map changes";
            EXPECT_EQ(Lines("spawn", "type 216 parent p1:0"),
                      std::vector<std::string>{"0 spawn p2 full type 216 parent p1:0"});
            continue;
        }
        // The first ring opens the circle; 16 fading rings, then 16 frames
        // of sparks and blows.
        EXPECT_EQ(Lines("spawn", "type 216 parent p1:0").size(), 17u);
        EXPECT_EQ(Lines("spawn", "type 190").size(), 64u);
        EXPECT_EQ(Lines("damage", "m0").size(), 1u);
        TearDown();
    }
}

TEST_F(LateSpecialAttacks, TheLobbedFireballsTwelveSplashesStatusEachMemberOnce)
{
    UseMapSet(23);
    SetEffectType(3, 8, 221);
    KitPlaceMember(0, 0, 100, 10, 0, 0, 200, 0);
    KitPlaceMember(1, 0, 100, 10, 60, 0, 240, 0);
    enemy->work72 = 100 << 12;
    SpawnPool1Object(enemy, 217, 0, -1);
    enemy->work72 = 0;
    KitRunFrames(60);
    std::vector<std::string> splashes = Lines("spawn", "type 221 parent p3:0");
    ASSERT_EQ(splashes.size(), 12u);
    int16_t heading = Pool3Records[SlotOf(splashes[0])].rotY;
    for (int i = 0; i < 12; i++) {
        const ObjectRecord &splash = Pool3Records[SlotOf(splashes[i])];
        EXPECT_EQ(splash.aiState, 1);
        EXPECT_EQ((splash.rotY - heading) & 4095, (341 * i) & 4095) << i;
    }
    std::vector<std::string> statuses = Lines("status");
    ASSERT_EQ(statuses.size(), 2u) << "once per member across the twelve";
    EXPECT_NE(statuses[0].find("status 30 m"), std::string::npos) << statuses[0];
    EXPECT_NE(statuses[1].find("status 30 m"), std::string::npos) << statuses[1];
    EXPECT_EQ(Pool1Records[0].contactBits, 3);
    EXPECT_EQ(enemy->itemTable, 7);
    // The splashes fade out in 15 frames; the thrower ends in the frame
    // after the first one is black.
    int black = FrameOf(Lines("free", "p3:")[1]);
    EXPECT_EQ(Lines("free", "p1:0"), std::vector<std::string>{std::to_string(black + 1) + " free p1:0"});
}

TEST_F(LateSpecialAttacks, TheVolleyAndTheMeteorFlashTheSceneLight)
{
    struct Case {
        int type, frame;
        int16_t colour[3];
    } cases[] = {{219, 34, {64, 64, 255}}, {220, 14, {255, 64, 64}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        SetUp();
        UseMapSet(27);
        SetEffectType(2, 5, 219);
        SetEffectType(2, 6, 218);
        SetEffectType(2, 4, 220);
        AmbientSet.current[0] = AmbientSet.current[1] = AmbientSet.current[2] = 128;
        SpawnPool1Object(enemy, c.type, 0, -1);
        KitRunFrames(c.frame);
        EXPECT_EQ(AmbientSet.current[2], 128) << "not before frame " << c.frame;
        KitRunFrames(1);
        for (int i = 0; i < 3; i++) EXPECT_EQ(AmbientSet.current[i], c.colour[i]) << i;
        KitRunFrames(70);
        EXPECT_EQ(FrameOf(Lines("free", "p1:0")[0]), c.type == 219 ? 47 : 59);
        TearDown();
    }
}

TEST_F(LateSpecialAttacks, TheTurretAimsEachShotAtTheEnemysQuarryOfThatMoment)
{
    UseMapSet(13);
    SetEffectType(2, 21, 219);
    SetEffectType(2, 22, 218);
    ObjectRecord *first = KitPlaceMember(0, 0, 100, 10, 800, 0, 800, 0);
    ObjectRecord *second = KitPlaceMember(1, 0, 100, 10, -800, 0, 800, 0);
    enemy->parent = first;
    SpawnPool1Object(enemy, 219, 0, -1);
    KitRunFrames(24);
    std::vector<std::string> shots = Lines("spawn", "type 218");
    ASSERT_FALSE(shots.empty()) << "ready once the base ring is lit";
    size_t before = shots.size();
    for (const std::string &line : shots) EXPECT_EQ(Pool2Records[SlotOf(line)].stoodOn, first);
    enemy->parent = second;
    KitRunFrames(4);
    shots = Lines("spawn", "type 218");
    ASSERT_EQ(shots.size(), before + 1) << "one every fourth frame";
    EXPECT_EQ(Pool2Records[SlotOf(shots.back())].stoodOn, second);
}

TEST_F(LateSpecialAttacks, TheFireballBouncesOnceAndEndsOnItsSecondFloorContact)
{
    UseMapSet(5);
    SetEffectType(3, 2, 223);
    enemy->vx = 0, enemy->vy = 0, enemy->vz = 20 << 12;
    SpawnPool1Object(enemy, 223, 0, -1);
    int bounced = -1, ended = -1;
    for (int k = 0; k < 60 && ended < 0; k++) {
        KitRunFrames(1);
        ObjectRecord &ball = Pool3Records[0];
        if (bounced < 0 && (ball.flags & 0x10)) bounced = k;
        if (!(ball.flags & OBJ_ACTIVE)) ended = k;
    }
    ASSERT_GE(bounced, 0);
    EXPECT_GT(ended, bounced + 1) << "it rose again after the bounce";
    EXPECT_LE(Pool3Records[0].y, Pool3Records[0].floorHeight);
}

TEST_F(LateSpecialAttacks, AWallEndsSpellShotsAndFireballsAndHoldsABoulderInPlace)
{
    // The floor steps up 500 units at z = 100: a wall for anything below.
    auto Walled = [this](bool wall) {
        mesh = CollisionMeshBuilder();
        mesh.Floor(-2000, -2000, 2000, 100, 0);
        if (wall) mesh.Riser(-2000, 2000, 100, 0, 500);
        mesh.Floor(-2000, 100, 2000, 2000, wall ? 500 : 0);
        Rebuild();
        enemy->z = 80 << 12;
        Settle(enemy);
    };
    for (bool wall : {false, true}) {
        SCOPED_TRACE(wall ? "wall" : "open");
        // A spell shot grazing the wall in its first frame.
        SetUp();
        UseMapSet(3);
        Walled(wall);
        enemy->y = 50 << 12;
        enemy->vx = 0, enemy->vy = 0, enemy->vz = 30 << 12;
        KitSpawn(2, enemy, 223);
        KitRunFrames(10);
        EXPECT_EQ(Lines("free", "p2:0"), std::vector<std::string>{wall ? "0 free p2:0" : "7 free p2:0"});
        TearDown();

        // Map set 5's fireball: a wall ends it before it bounces.
        SetUp();
        UseMapSet(5);
        SetEffectType(3, 2, 223);
        Walled(wall);
        enemy->vx = 0, enemy->vy = 0, enemy->vz = 20 << 12;
        SpawnPool1Object(enemy, 223, 0, -1);
        bool bounced = false;
        for (int k = 0; k < 40; k++) {
            KitRunFrames(1);
            bounced = bounced || (Pool3Records[0].flags & 0x10);
        }
        EXPECT_FALSE(Pool3Records[0].flags & OBJ_ACTIVE);
        EXPECT_EQ(bounced, !wall);
        TearDown();

        // A boulder rolling at the wall stays before it, bouncing in place.
        SetUp();
        UseMapSet(14);
        Walled(wall);
        enemy->z = 40 << 12;
        Settle(enemy);
        int16_t mode = enemy->work20;
        enemy->work20 = 1;
        ObjectRecord *boulder = KitSpawn(3, enemy, 224);
        enemy->work20 = mode;
        boulder->rotY = 0;
        int32_t furthest = 0;
        for (int k = 0; k < 12 && (boulder->flags & OBJ_ACTIVE); k++) {
            KitRunFrames(1);
            furthest = std::max(furthest, boulder->z);
        }
        if (wall) {
            EXPECT_LT(furthest, 100 << 12);
        } else {
            EXPECT_GT(furthest, 100 << 12);
        }
        TearDown();
    }
}

TEST_F(LateSpecialAttacks, GlobalTypesAreSpawnedWhereTheAttacksNameThem)
{
    // The meteor: two fading models in frame 14, a blast and a growing
    // flash every fourth frame from frame 32.
    UseMapSet(27);
    SetEffectType(2, 4, 220);
    SpawnPool1Object(enemy, 220, 0, -1);
    KitRunFrames(60);
    std::vector<std::string> models = Lines("spawn", "type 131 parent p1:0");
    ASSERT_EQ(models.size(), 2u);
    EXPECT_EQ(FrameOf(models[0]), 14);
    std::vector<std::string> flashes = Lines("spawn", "type 108 parent p1:0");
    ASSERT_EQ(flashes.size(), 7u);
    for (size_t i = 0; i < flashes.size(); i++) EXPECT_EQ(FrameOf(flashes[i]), 32 + 4 * (int)i);
    EXPECT_EQ(Lines("spawn", "type 220 parent p1:0").size(), 7u);
    TearDown();

    // The spike fan: seven spikes, the first of which throws one spark.
    SetUp();
    UseMapSet(19);
    SetEffectType(2, 9, 223);
    SpawnPool1Object(enemy, 223, 0, -1);
    KitRunFrames(20);
    EXPECT_EQ(Lines("spawn", "type 223 parent p1:0").size(), 7u);
    EXPECT_EQ(Lines("spawn", "type 74").size(), 1u);
    TearDown();

    // Map set 5's fireball striking a member: the impact flash.
    SetUp();
    UseMapSet(5);
    SetEffectType(3, 2, 223);
    KitPlaceMember(0, 0, 100, 10, 0, 0, 60, 2048);
    enemy->vx = 0, enemy->vy = 0, enemy->vz = 10 << 12;
    SpawnPool1Object(enemy, 223, 0, -1);
    KitRunFrames(20);
    EXPECT_EQ(Lines("damage", "m0").size(), 1u);
    EXPECT_EQ(Lines("spawn", "type 189 parent p3:0").size(), 1u);
    TearDown();

    // A wide spray sprite striking a member: a glow that follows it.
    SetUp();
    UseMapSet(23);
    SetEffectType(3, 12, 219);
    ObjectRecord *member = KitPlaceMember(0, 0, 100, 10, 0, 0, 80, 2048);
    enemy->work92 = 20;
    SpawnPool1Object(enemy, 214, 0, -1);
    KitRunFrames(20);
    std::vector<std::string> glows = Lines("spawn", "type 114");
    ASSERT_FALSE(glows.empty());
    EXPECT_EQ(Lines("damage", "m0").size(), 1u) << "hit timer 16 keeps the others off";
    EXPECT_EQ(Pool2Records[SlotOf(glows[0])].stoodOn, member);
    EXPECT_EQ(Pool2Records[SlotOf(glows[0])].animationSet, 27);
}
