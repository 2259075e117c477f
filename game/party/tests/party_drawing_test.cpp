// The party member's model on the generated field map: loaded from the
// new-game block's class lists as the roster loads it, drawn by the field
// frame into the recording device, and picked out of the frame's packets
// as the packets that go when its meshes are taken away.
#include "drawing_fixture.h"
#include "game_cd.h"
#include "generated_field.h"
#include "console/geometry.h"
#include "base/archive.h"
#include "field/camera.h"
#include "base/globals.h"
#include "base/data_block.h"
#include "field/field.h"
#include "base/frame.h"
#include "base/models.h"
#include "base/object_helpers.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "party/party_update.h"
#include "base/random.h"
#include "drawing/renderers.h"
#include "spawn_log.h"
#include "gtest/gtest.h"
#include "tessel_test.h"
#include "tessel3d/system.h"
#include "drawing/textures.h"
#include "maps/map_load.h"
#include "loop/field_loop.h"
#include <algorithm>
#include <memory>
#include <string.h>
#include <vector>

namespace {

enum : uint32_t { CLASS_MODEL_SETS = 0x2C, CLASS_MOTION_SETS = 0x7C };
enum { SETTLE_FRAMES = 60 };

// One textured quad of the member: its four screen points and colours.
struct Quad {
    uint8_t code;
    int32_t x[4], y[4];
    uint8_t red[4];
};

class PartyDrawing : public WithGameDrawing {
protected:
    void SetUp() override
    {
        WithGameDrawing::SetUp();
        cd.reset(new GameCdOnDrive("plain"));
        ASSERT_TRUE(cd->Ready());
        ForgetLoadedField();
        VSyncDelayed = 0;
        memset(EnemyRecords, 0, sizeof EnemyRecords);
        memset(MapObjectRecords, 0, sizeof MapObjectRecords);
        ClearObjectGrids();
        ClearSpawnLog();
        SeedGameRandom(1);
        CurrentDescriptor = nullptr;
        // The geometry as the console main and the field's start leave it.
        InitGeom();
        SetGeomOffset(160, 120);
        SetGeomScreen(400);
        GeomMatrix colours = {};
        for (int row = 0; row < 3; row++) {
            colours.m[row][0] = -1536, colours.m[row][1] = 1536, colours.m[row][2] = -1536;
        }
        SetColorMatrix(&colours);
        LoadClassModels(1);
        LoadGeneratedFieldMap(1);
        memset(PadEvents, 0, sizeof PadEvents);
        PadEvents[0].flags = PAD_PRESENT;
    }
    void TearDown() override
    {
        PartyMeshes[0] = nullptr;
        PartyMotions[0] = nullptr;
        VSyncDelayed = 0;
        WithGameDrawing::TearDown();
    }

    // The class's model and motion sets, read from the new-game block's
    // lists into memory of the test's own and relocated.
    void LoadClassModels(int classByte)
    {
        LoadBaseData();
        StateDataEntry = (const ArchiveEntry *)ListAddress(SystemBlock(), SLOT_ENTRIES, STATE_NEW_GAME, 4);
        LoadStateData();
        DataBlock *state = LevelBlock(LEVEL_STATE);
        ASSERT_TRUE(BlockSlot(state, CLASS_MODEL_SETS) && BlockSlot(state, CLASS_MOTION_SETS));
        const uint32_t *entry = (const uint32_t *)(BlockSlot(state, CLASS_MODEL_SETS) + 8 * classByte);
        uint8_t *end = ReadArchiveEntry((const ArchiveEntry *)(uintptr_t)entry[0], (uint8_t *)modelMemory.data());
        ASSERT_LE(end, (uint8_t *)(modelMemory.data() + modelMemory.size()));
        ASSERT_EQ(RelocateModelSet(modelMemory.data(), entry, &PartyMeshes[0]), 2);
        end = ReadArchiveEntry((const ArchiveEntry *)ListAddress(state, CLASS_MOTION_SETS, classByte, 4),
                               (uint8_t *)motionMemory.data());
        ASSERT_LE(end, (uint8_t *)(motionMemory.data() + motionMemory.size()));
        ASSERT_GE(RelocateMotionSet(motionMemory.data(), &PartyMotions[0]), 1);
    }

    // The packets of one field drawing, as copies of their words after the
    // tag (the tag holds the next packet's address, which moves when
    // packets before it go).
    std::vector<std::vector<uint32_t>> Render()
    {
        packet = packets;
        ClearOTagR(table, ORDERING_ENTRIES);
        PacketBudget = FRAME_PACKET_BUDGET;
        RenderField(table, &packet);
        std::vector<std::vector<uint32_t>> words;
        for (uint32_t *p : AllPackets()) words.emplace_back(p + 1, p + 1 + PacketWords(p));
        return words;
    }
    // The quads drawn with the member's model there and gone without it
    // (its marks and shadow stay).
    std::vector<Quad> MemberQuads()
    {
        auto shown = Render();
        uint32_t *meshes = PartyMeshes[0];
        PartyMeshes[0] = nullptr;
        auto hidden = Render();
        PartyMeshes[0] = meshes;
        // Only the model may differ: a view still easing moves everything.
        for (const auto &p : hidden) {
            EXPECT_NE(std::find(shown.begin(), shown.end(), p), shown.end()) << "a packet moved between the drawings";
        }
        std::vector<Quad> quads;
        for (const auto &p : shown) {
            if (std::find(hidden.begin(), hidden.end(), p) != hidden.end()) continue;
            uint8_t code = (uint8_t)(p[0] >> 24) & 0xFC;
            if (code != 0x2C && code != 0x3C) continue;
            Quad q = {code, {}, {}, {}};
            bool smooth = code == 0x3C;
            for (int v = 0; v < 4; v++) {
                uint32_t xy = p[smooth ? 1 + 3 * v : 1 + 2 * v];
                q.x[v] = (int16_t)xy, q.y[v] = (int16_t)(xy >> 16);
                q.red[v] = (uint8_t)p[smooth ? 3 * v : 0];
            }
            quads.push_back(q);
        }
        return quads;
    }
    // Field frames standing still, the light and view easing to their goals
    // (the view eases in the drawing).
    void Settle()
    {
        for (int i = 0; i < SETTLE_FRAMES; i++) {
            UpdatePartyStatus();
            UpdateWorld();
            Render();
        }
    }

    std::unique_ptr<GameCdOnDrive> cd;
    std::vector<uint32_t> modelMemory = std::vector<uint32_t>(0x4000);
    std::vector<uint32_t> motionMemory = std::vector<uint32_t>(0x4000);
};

// The lit colour of a face is at least the ambient share of the object's
// colour: (16 x back colour x object colour) >> 12, however the light falls.
TEST_F(PartyDrawing, TheMemberIsLitAtLeastByTheMapsAmbientColour)
{
    Settle();
    ASSERT_EQ(AmbientSet.current[0], AmbientSet.target[0]);
    const ObjectRecord &m = PartyRecords[0];
    auto quads = MemberQuads();
    ASSERT_FALSE(quads.empty()) << "the member drew nothing";
    int floor = (16 * AmbientSet.current[0] * m.red) >> 12;
    int brightest = 0;
    for (const Quad &q : quads) {
        for (int v = 0; v < 4; v++) {
            EXPECT_GE(q.red[v], floor) << "code " << (int)q.code;
            brightest = std::max<int>(brightest, q.red[v]);
        }
    }
    EXPECT_GT(brightest, floor) << "some face turns to the light";
}

// The body stands on the member's position and is symmetric about its
// vertical axis: the quads' span is centred on the projected position
// and reaches up from it.
TEST_F(PartyDrawing, TheModelStandsWhereTheMemberProjects)
{
    Settle();
    const ObjectRecord &m = PartyRecords[0];
    int32_t position[3] = {m.x, m.y, m.z}, screen[2];
    auto quads = MemberQuads();  // the frame also sets up the view
    bool onScreen = ProjectWorldPoint(position, screen);
    int32_t px = (int16_t)screen[0], py = screen[0] >> 16;
    ASSERT_TRUE(onScreen) << px << "," << py << " depth " << screen[1];
    ASSERT_FALSE(quads.empty());
    int32_t left = 1 << 20, right = -(1 << 20), top = 1 << 20, bottom = -(1 << 20);
    for (const Quad &q : quads) {
        for (int v = 0; v < 4; v++) {
            left = std::min(left, q.x[v]), right = std::max(right, q.x[v]);
            top = std::min(top, q.y[v]), bottom = std::max(bottom, q.y[v]);
        }
    }
    EXPECT_NEAR((left + right) / 2, px, 4) << "span " << left << ".." << right;
    EXPECT_LE(top, py);
    EXPECT_NEAR(bottom, py, 6) << "span " << top << ".." << bottom;
}

// A frozen world (a question waiting) still shows the party; frames the
// runtime will skip draw no models at all.
TEST_F(PartyDrawing, FrozenFramesDrawTheMemberSkippedFramesDoNot)
{
    Settle();
    FreezeAllObjects();
    EXPECT_FALSE(MemberQuads().empty()) << "frozen";
    UnfreezeAllObjects();
    VSyncDelayed = 1;
    EXPECT_TRUE(MemberQuads().empty()) << "skipped";
    VSyncDelayed = 0;
}

}  // namespace
