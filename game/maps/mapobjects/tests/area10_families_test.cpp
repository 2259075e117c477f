// Area 10's shared families on hand-worked traces, each over the table of
// its members: plates, spring pads and their puffs, jets, the roaming
// hazards, the arm, the flaps, the floats, the beacons and the effect
// source.  Random outcomes are checked as rules over the traced draws.
#include "map_object_fixture.h"
#include "base/globals.h"
#include "base/data_block.h"
#include "field/collision.h"
#include "console/geometry.h"

namespace {

class Area10 : public WithMapObjects {
protected:
    void SetUp() override
    {
        WithMapObjects::SetUp();
        memset(FlagBlock, 0, sizeof FlagBlock);
        savedMap = CurrentMap;
    }
    void TearDown() override { CurrentMap = savedMap; }
    void Fresh(int set)
    {
        KitReset();
        SetUp();
        UseMapSet(set);
    }
    // The pool's active records of the type.
    template <int N>
    static std::vector<const ObjectRecord *> OfType(const ObjectRecord (&pool)[N], int type)
    {
        std::vector<const ObjectRecord *> found;
        for (const ObjectRecord &p : pool) {
            if ((p.flags & OBJ_ACTIVE) && p.type == type) found.push_back(&p);
        }
        return found;
    }
    static int Sign(int draw) { return draw & 1 ? 1 : -1; }
    int32_t savedMap = 0;
};

}  // namespace

// A press of one frame sinks the plate for one frame, a press of twenty
// for twenty; the sound (map sound 37, 512, 8192) once a press.  The
// plate keeps its map bit set; the toggle plate (B from rotation x, scale
// 4500) toggles it once a press.
TEST_F(Area10, PlatesSinkOneFrameAfterThePressAndMarkTheirBit)
{
    struct Case {
        int set, type;
        bool toggles;
        int pressFrames;
        int bitAfterTwoPresses;
    } const cases[] = {{20, 41, false, 1, 1}, {21, 41, false, 20, 1}, {22, 60, true, 1, 0}, {22, 60, true, 20, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.set << " " << c.type << " held " << c.pressFrames);
        Fresh(c.set);
        ObjectRecord *r = Place(0, c.type, 0, 0, 0, 10, c.toggles ? 0 : 5);
        if (c.toggles) r->rotX = 5;
        KitPlaceMember(0, 1, 100, 10, 0, 0, 0, 0);
        const int f0 = KitFrame();
        std::vector<int> ys, expected;
        for (int press = 0; press < 2; press++) {
            for (int f = 1; f <= c.pressFrames + 3; f++) {
                if (f <= c.pressFrames) {
                    StandOn(r);
                } else {
                    StepOff();
                }
                KitRunFrames(1);
                ys.push_back(r->y >> 12);
                expected.push_back(f >= 2 && f <= c.pressFrames + 1 ? -10 : 0);
                if (press == 0 && f == 2) {
                    EXPECT_EQ(MapBit(5), 1);
                }
            }
        }
        EXPECT_EQ(ys, expected);
        const int second = f0 + c.pressFrames + 3;
        EXPECT_EQ(Lines({"map"}, "o0"), (std::vector<std::string>{At(f0 + 1, "map sound o0 37 pitch 512 volume 8192"),
                                                                  At(second + 1, "map sound o0 37 pitch 512 volume 8192")}));
        EXPECT_EQ(MapBit(5), c.bitAfterTwoPresses);
        if (c.toggles) {
            EXPECT_EQ(r->scaleY, 4500);
            EXPECT_EQ(r->rotX, 0);
        }
    }
}

// Stood on, the pad rises 256 units along a sine and is back in its 9th
// frame; in its 4th it throws (velocity y the launch speed, kind bit 0x10
// for that frame only).  Its puff (the next record) sounds once; started
// again at once, before the puff has rested a frame, it stays silent.
// (Set 21's pad stands in the pit, below -800, with its rider.)
TEST_F(Area10, SpringPadsThrowInTheirFourthFrameAndRestInTheirNinth)
{
    struct Case {
        int set, wordB, launch, y;
    } const cases[] = {{20, 0, 20, -50}, {20, 35, 35, -50}, {21, 0, 20, -1000}, {24, 35, 20, -50}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "set " << c.set << " B " << c.wordB);
        Fresh(c.set);
        ObjectRecord *pad = Place(0, 39, 0, c.y, 0, 1, c.wordB);
        Place(1, 40, 0, c.y, 0);
        KitPlaceMember(0, 1, 100, 10, 0, c.y, 0, 0);
        const int f0 = KitFrame();
        std::vector<int> ys;
        for (int f = 1; f <= 10; f++) {
            pad->flags |= OBJ_GUARDING;
            StandOn(pad);
            KitRunFrames(1);
            ys.push_back(pad->y >> 12);
            EXPECT_EQ((pad->itemTable & 0x10) != 0, f == 4) << f;
            if (f == 4) {
                EXPECT_EQ(pad->vy, c.launch << 12);
                EXPECT_EQ(pad->vx | pad->vz, 0);
            }
        }
        // (rsin(phase) + rest x 16) x 256 for the phases 0, 256, ... 2048;
        // back at rest in the 9th, the 10th starts again at phase 0.
        std::vector<int> expected;
        for (int phase = 0; phase <= 2048; phase += 256) expected.push_back(((rsin(phase) + c.y * 16) * 256) >> 12);
        expected.back() = c.y;
        expected.push_back(c.y);
        EXPECT_EQ(ys, expected);
        EXPECT_EQ(Lines({"map"}, "o1"), (std::vector<std::string>{At(f0, "map sound o1 39 pitch 1024 volume 8192")}));
    }
}

// Set 21's pad waits while a living member stands in the pit (below -800
// units) off it; a dead one there does not hold it.
TEST_F(Area10, Set21sSpringPadWaitsForEveryoneInThePit)
{
    Fresh(21);
    ObjectRecord *pad = Place(0, 39, 0, -1000, 0, 1, 0);
    Place(1, 40, 0, -1000, 0);
    KitPlaceMember(0, 1, 100, 10, 0, -1000, 0, 0);
    ObjectRecord *other = KitPlaceMember(1, 1, 100, 10, 300, -900, 0, 0);
    KitPlaceMember(2, 1, 100, 10, 300, -900, 300, 0, OBJ_KNOCKED_OUT);
    KitPlaceMember(3, 1, 100, 10, 300, 0, 300, 0);
    for (int f = 0; f < 3; f++) {
        pad->flags |= OBJ_GUARDING;
        StandOn(pad, 0);
        KitRunFrames(1);
        EXPECT_EQ(pad->state, 0);
    }
    other->y = -800 << 12;   // -800 is not below -800
    pad->flags |= OBJ_GUARDING;
    StandOn(pad, 0);
    KitRunFrames(1);
    EXPECT_EQ(pad->state, 1);
}

// In range (300 by default) a jet spawns six effects 48 (+18 = 1 to 6,
// +22 a draw mod 3, the linked record's place in the velocity words),
// 130 units up but for set 21's type 58, clears its map bit and restores
// itself; out of range it sets the bit.  Set 24's skips its spawns on map
// 7 while the linked record is 600 units up or lower.  (The distance is
// the runtime's root estimate: the cases keep clear of 300.)
TEST_F(Area10, JetsSprayTowardTheirLinkedRecordInRange)
{
    struct Case {
        int set, type, map, range, linkedY;
        int lift, spawns;
    } const cases[] = {
        {21, 55, 0, 0, 100, 130, 6}, {21, 58, 0, 0, 100, 0, 6},   {22, 55, 0, 0, 280, 130, 6},
        {22, 55, 0, 0, 320, 0, 0},   {24, 55, 7, 1000, 600, 130, 0}, {24, 55, 7, 1000, 601, 130, 6},
        {24, 55, 3, 1000, 600, 130, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.set << " " << c.type << " map " << c.map << " y " << c.linkedY);
        Fresh(c.set);
        CurrentMap = c.map;
        ObjectRecord *jet = Place(0, c.type, 0, 0, 0, 2, 7);
        jet->rotX = (int16_t)c.range;
        jet->vx = 11, jet->vy = 22, jet->vz = 33;
        ObjectRecord *linked = &MapObjectRecords[2];
        memset(linked, 0, sizeof *linked);
        linked->y = c.linkedY << 12, linked->z = 1;   // distance: y exactly
        const bool inRange = c.linkedY < (c.range ? c.range : 300);
        SetMapBit(7, !inRange);
        KitRunFrames(1);
        std::vector<const ObjectRecord *> sprays = OfType(Pool3Records, 192 + 48);
        ASSERT_EQ((int)sprays.size(), c.spawns);
        std::vector<KitDraw> draws = KitDrawsBy("o0");
        ASSERT_EQ((int)draws.size(), c.spawns);
        for (int i = 0; i < c.spawns; i++) {
            EXPECT_EQ(sprays[i]->busy, i + 1);
            EXPECT_EQ(sprays[i]->work22, draws[i].value % 3);
            EXPECT_EQ(sprays[i]->y >> 12, c.lift);
            EXPECT_EQ(sprays[i]->vy, linked->y);
            EXPECT_EQ(sprays[i]->vz, 1);
        }
        EXPECT_EQ(MapBit(7), inRange ? 0 : 1);
        EXPECT_EQ(jet->y, 0);
        EXPECT_EQ(jet->vx, 11);
        EXPECT_EQ(jet->vz, 33);
        EXPECT_EQ(jet->savedHeading, c.range ? c.range : 300);
    }
}

// The jet's sound every 13th frame in range; a linked record outside the
// array changes nothing (reported once); state 2 stops it.
TEST_F(Area10, JetSoundLinkOutsideTheArrayAndStop)
{
    UseMapSet(21);
    ObjectRecord *jet = Place(0, 55, 0, 0, 0, 2, 0);
    memset(&MapObjectRecords[2], 0, sizeof(ObjectRecord));
    const int f0 = KitFrame();
    for (int f = 0; f < 26; f++) {
        KitRunFrames(1);
        for (ObjectRecord &p : Pool3Records) p.flags = 0;
    }
    EXPECT_EQ(Lines({"map"}, "o0"), (std::vector<std::string>{At(f0 + 12, "map sound o0 55 pitch 512 volume 4096"),
                                                              At(f0 + 25, "map sound o0 55 pitch 512 volume 4096")}));
    jet->state = 2;
    jet->rotX = 9;
    KitRunFrames(1);
    EXPECT_EQ(jet->rotX, 0);
    EXPECT_EQ(CountAt("spawn", "", KitFrame() - 1), 0);

    KitReset();
    SetUp();
    UseMapSet(21);
    ObjectRecord *outside = Place(MAP_OBJECT_CAPACITY - 1, 55, 0, 0, 0, 1, 7);
    SetMapBit(7, 1);
    KitRunFrames(2);
    EXPECT_EQ(CountAt("spawn", "", KitFrame() - 1), 0);
    EXPECT_EQ(MapBit(7), 1);
    EXPECT_EQ(outside->vx, 0);
    EXPECT_EQ(KitTrace({"fault"}), std::vector<std::string>{"0 fault record ahead"});
}

// At a wall (here in the first frame) a hazard keeps its place, draws new
// speeds and turns its spin round; the draws go sign, size (x), sign,
// size (z), sign (spin), then the redraw.  The rolling and shuttle forms
// add map sound 48 and seven or eight effects 52, and draw the one-in-seven
// spark last; the shuttle moves along z alone and only turns round.
TEST_F(Area10, HazardsDrawSpeedsAndTurnRoundAtAWall)
{
    struct Case {
        int set, type, wordA;
        int sizeRange, sizeBase;
        bool zOnly;
        int wallEffects;
    } const cases[] = {{21, 11, 0, 13, 5, false, 0}, {24, 11, 0, 13, 5, false, 0},
                       {20, 28, 6, 23, 6, false, 7}, {20, 29, 0, 10, 10, true, 8}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.set << " " << c.type);
        Fresh(c.set);
        ObjectRecord *r = Place(0, c.type, 100, 0, 200, c.wordA);
        r->collision = 0x800;
        const int f0 = KitFrame();
        KitRunFrames(1);
        std::vector<KitDraw> d = KitDrawsBy("o0");
        EXPECT_EQ(r->x >> 12, 100);
        EXPECT_EQ(r->z >> 12, 200);
        int speedX = 0, speedZ = 0, spin = 0;
        if (c.zOnly) {
            ASSERT_EQ(d.size(), 4u);
            speedZ = -Sign(d[0].value) * (d[1].value % c.sizeRange + c.sizeBase);
            spin = Sign(d[2].value);
        } else {
            ASSERT_EQ(d.size(), c.wallEffects ? 10u : 9u);
            spin = -Sign(d[4].value);
            speedX = Sign(d[5].value) * (d[6].value % c.sizeRange + c.sizeBase);
            speedZ = Sign(d[7].value) * (d[8].value % c.sizeRange + c.sizeBase);
        }
        EXPECT_EQ(r->busy, speedX);
        EXPECT_EQ(r->work20, speedZ);
        EXPECT_EQ(r->work22, spin);
        EXPECT_EQ(CountAt("spawn", "type 244", f0), c.wallEffects);
        EXPECT_EQ(CountAt("map", "map sound o0 48 pitch 1024 volume 4096", f0), c.wallEffects ? 1 : 0);
        EXPECT_EQ((r->flags & OBJ_PROTECTED) != 0, c.wallEffects != 0);
        r->collision = 0;
        KitRunFrames(1);
        EXPECT_EQ(r->x >> 12, 100 + speedX);
        EXPECT_EQ(r->z >> 12, 200 + speedZ);
        if (c.type != 29) {
            EXPECT_EQ(r->vx, speedX << 12) << "riders take the move";
        }
    }
}

// Rolling and shuttle hazards hit by distance: under 60 units across and
// from 150 below to 10 above, exclusive.  (Held at a wall so it stays put.)
TEST_F(Area10, RollingHazardsHitByDistance)
{
    struct Case {
        int dx, dy;
        bool hit;
    } const cases[] = {{59, 0, true}, {60, 0, false}, {0, -149, true}, {0, -150, false}, {0, 9, true}, {0, 10, false}};
    for (int type : {28, 29}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << type << " " << c.dx << " " << c.dy);
            Fresh(20);
            ObjectRecord *r = Place(0, type, 0, 500, 0, 5);
            r->collision = 0x800;
            ObjectRecord *m = KitPlaceMember(0, 1, 100, 10, c.dx, 500 + c.dy, 0, 0);
            KitRunFrames(1);
            EXPECT_EQ(m->hitTimer != 0, c.hit);
        }
    }
}

// The arm swings out to start + A with a sound at each end; with A = 4096
// it goes round and restarts from its start without a sound.
TEST_F(Area10, ArmsSwingBetweenTheirEnds)
{
    for (int set : {21, 22}) {
        SCOPED_TRACE(set);
        Fresh(set);
        ObjectRecord *arm = Place(0, 18, 0, 0, 0, 512);
        std::vector<int> headings;
        for (int f = 1; f <= 13; f++) {
            KitRunFrames(1);
            headings.push_back(arm->rotY);
        }
        EXPECT_EQ(headings, (std::vector<int>{0, 10, 30, 60, 100, 150, 210, 280, 360, 450, 512, 512, 502}));
        EXPECT_EQ(Lines({"map"}, "o0").size(), 2u);

        Fresh(set);
        arm = Place(0, 18, 0, 0, 0, 4096);
        for (int f = 1; f <= 29; f++) KitRunFrames(1);
        EXPECT_EQ(arm->rotY, 5 * 28 * 29);
        KitRunFrames(1);
        EXPECT_EQ(arm->rotY, 0) << "past 4096: back to the start";
        KitRunFrames(1);
        EXPECT_EQ(arm->rotY, 0);
        KitRunFrames(1);
        EXPECT_EQ(arm->rotY, 10);
        EXPECT_EQ(Lines({"map"}, "o0").size(), 1u) << "the set-up's only";
    }
}

// The flap waits for its map bit, drops faster each frame to rest - A,
// sounds map sound 33 and shakes the view 8, -7, 6, -5, 4, -3, 2, 0.
TEST_F(Area10, FlapsDropOnTheirBitAndShakeTheView)
{
    struct Case {
        int set, volume;
    } const cases[] = {{22, 4096}, {24, 5376}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.set);
        Fresh(c.set);
        ObjectRecord *flap = Place(0, 42, 0, 0, 0, 100, 9);
        flap->rotZ = 300;
        KitRunFrames(5);
        EXPECT_EQ(flap->state, 0);
        EXPECT_EQ(flap->rotZ, 300);
        SetMapBit(9, 1);
        std::vector<int> angles;
        const int f0 = KitFrame();
        for (int f = 0; f < 16; f++) {
            KitRunFrames(1);
            angles.push_back(flap->rotZ);
        }
        // Speeds 5, 7, 9, ...: 295, 288, 279, 268, 255, 240, 223, 204, 183 (< 200: held at 200).
        EXPECT_EQ(std::vector<int>(angles.begin(), angles.begin() + 9),
                  (std::vector<int>{295, 288, 279, 268, 255, 240, 223, 204, 200}));
        EXPECT_EQ(Lines({"map"}, "o0"), (std::vector<std::string>{At(f0 + 8, "map sound o0 33 pitch 1024 volume " +
                                                                                   std::to_string(c.volume))}));
        std::vector<int> shakes;
        for (const std::string &line : Lines({"shake"}, "")) {
            int x, y, z, frame;
            sscanf(line.c_str(), "%d shake %d %d %d", &frame, &x, &y, &z);
            if (frame >= f0 + 8) shakes.push_back(y);
        }
        EXPECT_EQ(shakes, (std::vector<int>{8, -7, 6, -5, 4, -3, 2, 0}));
        EXPECT_EQ(flap->state, 3);
    }
}

// A float's push physics runs 100 units below its drawn place, which bobs
// by rsin(heading) shifted by A (none in set 21) as the heading turns 68
// a frame; set 24's ends once it has fallen out of the map.
TEST_F(Area10, FloatsBobAboveTheirPhysics)
{
    struct Case {
        int set, shift;
        bool endsWhenFallen;
    } const cases[] = {{21, -1, false}, {22, 2, false}, {24, 3, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.set);
        Fresh(c.set);
        ObjectRecord *r = Place(0, 30, 0, 0, 0, c.shift < 0 ? 0 : c.shift);
        for (int f = 1; f <= 5; f++) {
            KitRunFrames(1);
            int32_t bob = c.shift < 0 ? 0 : rsin(68 * f) << c.shift;
            EXPECT_EQ(r->y, (100 << 12) + bob) << f;
            EXPECT_EQ(r->rotY, 68 * f);
        }
        r->flags |= OBJ_FALLEN;
        KitRunFrames(1);
        EXPECT_EQ((r->flags & OBJ_ACTIVE) == 0, c.endsWhenFallen);
    }
}

// The floats' stop masks: 0xA842 (set 21, set 24 off map 7), 0xA840
// (set 22), 0x0802 (set 24 on map 7).  A push of 4 units is undone when
// the collision word holds a bit of the mask.
TEST_F(Area10, FloatsStopOnTheirMasks)
{
    struct Case {
        int set, map;
        uint32_t collision;
        bool moves;
    } const cases[] = {{21, 0, 0x40, false}, {21, 0, 0x2, false},  {22, 0, 0x40, false}, {22, 0, 0x2, true},
                       {24, 3, 0x40, false}, {24, 7, 0x40, true},  {24, 7, 0x2, false},  {24, 7, 0x8000, true},
                       {21, 0, 0x8000, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.set << " map " << c.map << " bit " << c.collision);
        Fresh(c.set);
        CurrentMap = c.map;
        ObjectRecord *r = Place(0, 30, 0, 0, 0);
        r->vx = 8 << 12;
        r->collision = c.collision;
        KitRunFrames(1);
        EXPECT_EQ(r->x >> 12, c.moves ? 4 : 0);
    }
}

// The persistent float writes its place into its own placement entry
// (entry B of group A) each frame, and never into an entry of another
// type (reported once).
TEST_F(Area10, ThePersistentFloatWritesOnlyIntoItsOwnEntry)
{
    struct FakeMap {
        DataBlock header;
        uint32_t groups[2];
        MapObjectEntry group0[3];
    };
    static FakeMap map;
    memset(&map, 0, sizeof map);
    map.header.slots[(SLOT_MAP_OBJECT_GROUPS - 0x10) / 4] = (uint32_t)(uintptr_t)map.groups;
    map.groups[0] = (uint32_t)(uintptr_t)map.group0;
    map.group0[0].kind = map.group0[1].kind = 1;
    map.group0[0].type = 56, map.group0[1].type = 30;
    map.group0[2].kind = 0xFFFFFFFFu;
    uint8_t *savedChain[2] = {BlockChain[LEVEL_MAP], BlockChain[LEVEL_MAP + 1]};
    BlockChain[LEVEL_MAP] = (uint8_t *)&map;
    BlockChain[LEVEL_MAP + 1] = (uint8_t *)(&map + 1);
    ModelHeader *savedMesh = CollisionMesh;
    CollisionMesh = nullptr;

    UseMapSet(21);
    ObjectRecord *own = Place(0, 56, 40, 0, -30, 0, 0);
    ObjectRecord *other = Place(1, 56, 70, 0, 80, 0, 1);
    KitRunFrames(2);
    EXPECT_EQ(map.group0[0].x, 40);
    EXPECT_EQ(map.group0[0].y, own->y >> 12);
    EXPECT_EQ(map.group0[0].z, -30);
    const int16_t *words = (const int16_t *)map.group0[0].unused16;
    EXPECT_EQ(std::vector<int16_t>(words, words + 4), std::vector<int16_t>(4, -1));
    EXPECT_EQ(map.group0[1].x, 0) << "a type-30 entry is not the float's";
    EXPECT_EQ(other->y >> 12, own->y >> 12);
    EXPECT_EQ(KitTrace({"fault"}), std::vector<std::string>{"0 fault placement entry type"});

    BlockChain[LEVEL_MAP] = savedChain[0];
    BlockChain[LEVEL_MAP + 1] = savedChain[1];
    CollisionMesh = savedMesh;
}

// Beacons spawn their pool-2 companion (255 lifted 30 units, or 254) in
// their second frame (set 23) or their first (set 24), bob 5 units and
// turn 100 a frame; set 23's type 62 sparks (effect 59) while its map bit
// is clear.
TEST_F(Area10, BeaconsSpawnTheirCompanionAndBob)
{
    struct Case {
        int set, type, companion, frame, lift, sparks;
    } const cases[] = {{23, 61, 255, 2, 30, 0}, {23, 62, 254, 2, 0, 1}, {24, 61, 255, 1, 30, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.set << " " << c.type);
        Fresh(c.set);
        ObjectRecord *r = Place(0, c.type, 0, 50, 0, 3);
        const int f0 = KitFrame();
        KitRunFrames(4);
        for (int f = 1; f <= 4; f++) {
            EXPECT_EQ(CountAt("spawn", "type " + std::to_string(c.companion) + " parent o0", f0 + f - 1), f == c.frame);
            EXPECT_EQ(CountAt("spawn", "type 251", f0 + f - 1), f >= c.frame ? c.sparks : 0) << f;
        }
        std::vector<const ObjectRecord *> companions = OfType(Pool2Records, c.companion);
        ASSERT_EQ(companions.size(), 1u);
        EXPECT_EQ(companions[0]->y >> 12, 50 + c.lift);
        const int runs = 5 - c.frame;
        EXPECT_EQ(r->rotY, 100 * runs);
        int phase0 = KitDrawsBy("o0")[0].value % 4096;
        int phase = (phase0 + 100 * (runs - 1)) % 4096;
        EXPECT_EQ(r->y, (50 << 12) + 5 * rsin(phase));
        SetMapBit(3, 1);
        KitRunFrames(1);
        EXPECT_EQ(CountAt("spawn", "type 251", KitFrame() - 1), 0);
    }
}

// The effect source sprays nine effects (51 in set 20, 58 in set 24) in
// the frames whose draw mod 30 is 1.
TEST_F(Area10, EffectSourcesSprayOnADrawOfOne)
{
    struct Case {
        int set, effect;
    } const cases[] = {{20, 51}, {24, 58}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.set);
        Fresh(c.set);
        Place(0, 50, 0, 0, 0);
        const int f0 = KitFrame();
        int sprays = 0;
        for (int f = 0; f < 120; f++) {
            KitRunFrames(1);
            for (ObjectRecord &p : Pool3Records) p.flags = 0;
        }
        std::vector<KitDraw> draws = KitDrawsBy("o0");
        ASSERT_EQ(draws.size(), 120u);
        for (int f = 0; f < 120; f++) {
            int expected = draws[f].value % 30 == 1 ? 9 : 0;
            sprays += expected;
            EXPECT_EQ(CountAt("spawn", "type " + std::to_string(192 + c.effect), f0 + f), expected) << f;
        }
        EXPECT_GT(sprays, 0) << "the seed sprays at least once in 120 frames";
    }
}
