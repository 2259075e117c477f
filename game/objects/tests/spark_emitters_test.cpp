// The spark and dome emitters on the kit, spawned by m0 (their parent):
// their children, their placed sounds by call (calls count from 1) and the
// call they end in, one table; then the sparkle burst's rows, the blackout's
// one write and the spiral marks over a dead parent.
#include "attack_spells_fixture.h"
#include "base/objects.h"
#include "field/field.h"
#include <stdio.h>

namespace {

class SparkEmitters : public WithAttackSpells {
protected:
    // The emitter (pool 1) spawned by m0 with the palette row given.
    void Emit(int type, int row = 0) { ASSERT_EQ(SpawnPool1Object(caster, type, row, -1), 1); }
    // Spawns by the emitter of pool and type.
    int Children(const std::string &pool, int type)
    {
        char text[64];
        snprintf(text, sizeof text, " type %d parent p1:0 ", type);
        int n = 0;
        for (const std::string &line : Lines("spawn", text)) n += line.find(" spawn " + pool + ":") != std::string::npos;
        return n;
    }
    // "call sample/pitch" of the emitter's placed sounds.
    std::vector<std::string> Sounds()
    {
        std::vector<std::string> out;
        for (const std::string &line : Lines("sound", " sound p1:0 ")) {
            int frame, sample, pitch;
            if (sscanf(line.c_str(), "%d sound p1:0 sample %d pitch %d", &frame, &sample, &pitch) == 3) {
                out.push_back(std::to_string(frame + 1) + " " + std::to_string(sample) + "/" + std::to_string(pitch));
            }
        }
        return out;
    }
};

struct Child {
    const char *pool;
    int type, count;
};

}  // namespace

TEST_F(SparkEmitters, ChildrenSoundsAndEnds)
{
    struct Case {
        int type, row;
        std::vector<Child> children;
        std::vector<std::string> sounds;
        int ends;
    } cases[] = {
        {64, 0, {{"p3", 169, 44}}, {"1 48/512", "3 47/1619"}, 41},
        {65, 12, {{"p3", 169, 7}}, {"1 48/512", "3 47/1619"}, 11},
        {65, 0, {{"p3", 169, 2}}, {"1 48/512", "3 47/1619"}, 11},
        {66, 0, {{"p2", 167, 4}, {"p2", 112, 21}}, {"1 30/256", "2 31/1024", "3 35/1449"}, 21},
        {67, 0, {{"p2", 112, 21}, {"p2", 147, 2}}, {"1 16/1789", "21 19/400", "26 48/400"}, 26},
        {68, 0, {{"p3", 156, 11}}, {"1 22/400", "8 22/400", "15 22/400"}, 15},
        {69, 0, {{"p2", 147, 2}}, {"1 44/700", "4 47/1024"}, 4},
        {72, 0, {{"p3", 145, 7}}, {"1 49/300", "16 22/256"}, 50},
        {76, 0, {{"p3", 86, 11}}, {"1 16/1024", "11 16/2048", "21 16/4096", "24 16/4096", "27 16/4096"}, 27},
        {77, 0, {}, {"1 26/720", "7 14/512", "13 14/512", "19 14/512"}, 19},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " row " + std::to_string(c.row));
        SetUp();
        Emit(c.type, c.row);
        KitRunFrames(60);
        for (const Child &child : c.children) {
            EXPECT_EQ(Children(child.pool, child.type), child.count) << child.pool << " " << child.type;
        }
        EXPECT_EQ(Sounds(), c.sounds);
        EXPECT_EQ(FreedIn("p1:0") + 1, c.ends);
    }
}

// Row 12 asks for the burst: four sparkles in call 1, one in call 5 and two
// in call 10, all with row 2; the domes all have row 0 and column 2.
TEST_F(SparkEmitters, TheSparkleBurstsRowsAndTheDomesPalette)
{
    Emit(65, 12);
    KitRunFrames(12);
    std::vector<int> calls;
    for (const std::string &line : Lines("spawn", " type 169 parent p1:0 ")) {
        calls.push_back(std::stoi(line) + 1);
        EXPECT_NE(line.find(" row 2 "), std::string::npos) << line;
    }
    EXPECT_EQ(calls, (std::vector<int>{1, 1, 1, 1, 5, 10, 10}));

    SetUp();
    caster->spawnParam1 = 7;
    Emit(66, 5);
    KitRunFrames(1);
    std::vector<std::string> domes = Lines("spawn", " type 167 ");
    ASSERT_EQ(domes.size(), 4u);
    for (const std::string &line : domes) EXPECT_NE(line.find(" row 0 column 2"), std::string::npos) << line;
}

// The blackout writes the current ambient colour in its first call only,
// and leaves the request alone.
TEST_F(SparkEmitters, TheBlackoutDarkensTheSceneOnce)
{
    for (int i = 0; i < 3; i++) AmbientSet.current[i] = AmbientSet.saved[i] = 128;
    AmbientSet.mode = 1;
    Emit(77);
    KitRunFrames(1);
    for (int i = 0; i < 3; i++) EXPECT_EQ(AmbientSet.current[i], 0);
    for (int i = 0; i < 3; i++) AmbientSet.current[i] = 100;
    KitRunFrames(30);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(AmbientSet.current[i], 100);
        EXPECT_EQ(AmbientSet.saved[i], 128);
    }
    EXPECT_EQ(AmbientSet.mode, 1);
    EXPECT_TRUE(Lines("ambient").empty());
}

// Over a dead or pinned parent the spiral marks spawn no sparks but play
// their sounds and live their 50 calls.
TEST_F(SparkEmitters, SpiralMarksOverADeadParent)
{
    for (uint32_t gone : {OBJ_KNOCKED_OUT, OBJ_PINNED}) {
        SCOPED_TRACE(gone);
        SetUp();
        Emit(72);
        caster->flags |= gone;
        KitRunFrames(60);
        EXPECT_EQ(Children("p3", 145), 0);
        EXPECT_EQ(Sounds(), (std::vector<std::string>{"1 49/300", "16 22/256"}));
        EXPECT_EQ(FreedIn("p1:0"), 49);
    }
}
