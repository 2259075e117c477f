// The mesh entries: one batch per mesh record, a batch packet per call.
#include "model_fixture.h"

// Checks how mesh records are compiled into batches and how each call queues one for drawing. The
// first RotMeshPrim call on a record turns its vertices, normals, colours and texture packets into
// a command list, and puts the batch's address with COMPILED_BIT in place of the vertex address.
// Every call, the first included, links a packet holding the current matrix into the ordering
// table. The tests read the command list through Outline and Commands, the links through Packets,
// and the final draws from the recording device.
class Meshes : public WithModels {
protected:
    void SetUp() override
    {
        WithModels::SetUp();
        // The table lies in main memory because its links hold only 24 address bits; entry 0 leads
        // to entry 1 until packets are linked between them.
        table = (uint32_t *)MainMem;
        ClearOTag(table, 2);
        // Each vertex gets its own position, normal and colour, so a compiled vertex can be traced
        // back to its index.
        for (int i = 0; i < 8; i++) {
            vertices[i] = {(int16_t)(10 * i), (int16_t)(-10 * i), (int16_t)(100 + i), 0};
            normals[i] = {0, (int16_t)(512 * i), 0, 0};
            colours[i] = {(uint8_t)(i + 1), (uint8_t)(2 * i + 1), (uint8_t)(3 * i + 1), 0};
        }
        mesh = {(uint32_t)(uintptr_t)vertices, (uint32_t)(uintptr_t)normals, 0, (uint32_t)(uintptr_t)colours, 4};
    }
    // A texture packet per triangle: corner k of triangle t at u = 16 t + 4 k.
    template <typename Packet> void FillPackets(Packet *packets, int count, uint16_t page, uint16_t clut)
    {
        for (int t = 0; t < count; t++) {
            packets[t] = {};
            packets[t].page = page;
            packets[t].clut = clut;
            // The v coordinate is the corner number plus one, which tells the corners apart
            // whatever the triangle.
            packets[t].t0 = {(uint8_t)(16 * t), 1};
            packets[t].t1 = {(uint8_t)(16 * t + 4), 2};
            packets[t].t2 = {(uint8_t)(16 * t + 8), 3};
        }
    }
    // Meaningful only after a RotMeshPrim call, since before that the field still holds the
    // address of the vertex array.
    uint32_t Batch() const { return mesh.vertices & ~COMPILED_BIT; }
    std::vector<GroupDrawPacket *> Packets() const
    {
        std::vector<GroupDrawPacket *> packets;
        // Follows the links from entry 0 until entry 1. The masked link is compared with a full
        // address, so the walk ends only if the table lies below 16 MB.
        for (uint32_t a = table[0] & 0xFFFFFF; a != (uint32_t)(uintptr_t)&table[1]; a = *At(a) & 0xFFFFFF) {
            packets.push_back((GroupDrawPacket *)At(a));
        }
        return packets;
    }

    uint32_t *table;
    ShortVector vertices[8], normals[8];
    TmdRgb colours[8];
    MeshRecord mesh;
};

TEST_F(Meshes, AStripWithOneTextureIsOneDrawAndLaterCallsOnlyPackets)
{
    PolyGT3 packets[2];
    FillPackets(packets, 2, 10, 0x7800);
    uint32_t arrayAddress = mesh.vertices;
    RotMeshPrimS_GCT3(&mesh, packets, &table[0], 0, 0, 0);
    ASSERT_TRUE(mesh.vertices & COMPILED_BIT);
    // The record's vertex field was overwritten, so the batch keeps the array's address.
    EXPECT_EQ(BatchAt(Batch())->saved[0], arrayAddress);
    EXPECT_EQ(Outline(Batch()), (std::vector<std::vector<int32_t>>{
                                    {BATCH_TEXTURE, 10, 0, 0x7800}, {BATCH_SHADING, SHADE_GOURAUD},
                                    {BATCH_STRIP, VERTEX_COLOURED, 4}}));
    const D3DLVERTEX *v = (const D3DLVERTEX *)(uintptr_t)Commands(Batch())[2].a2;
    // Strip corners: packet 0 corners 2 and 1, then corner 0 of packet 0 and corner 2 of packet 1.
    const float us[] = {ModelTexel(8), ModelTexel(4), ModelTexel(0), ModelTexel(24)};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(v[i].x, vertices[i].x) << i;
        EXPECT_EQ(v[i].z, vertices[i].z) << i;
        // The colour is packed with red in the high byte: vertex 1 is (2, 3, 4), which gives
        // 0xFF020304.
        EXPECT_EQ(v[i].color, Opaque((i + 1) << 16 | (2 * i + 1) << 8 | (3 * i + 1))) << i;
        EXPECT_EQ(v[i].tu, us[i]) << i;
    }
    EXPECT_EQ(v[3].tv, ModelTexel(3));

    uint32_t batch = Batch();
    // The same record again: the batch stays the same one, and only a second packet joins the
    // table.
    RotMeshPrimS_GCT3(&mesh, packets, &table[0], 0, 0, 0);
    EXPECT_EQ(Batch(), batch);
    std::vector<GroupDrawPacket *> linked = Packets();
    ASSERT_EQ(linked.size(), 2u);
    EXPECT_EQ(linked[0]->code, CODE_BATCH);
    EXPECT_EQ(linked[0]->item, (uint32_t)(uintptr_t)&mesh);
    EXPECT_EQ(linked[0]->vertices, (uint32_t)(uintptr_t)packets);
}

TEST_F(Meshes, AFanOfGreyVerticesTakesCornerTwoOfEachLaterPacket)
{
    PolyFT3 packets[3];
    FillPackets(packets, 3, 10, 0x7800);
    // Five vertices make three fan triangles, one for each packet.
    mesh.count = 5;
    RotMeshPrimR_T3(&mesh, packets, &table[0], 0, 0, 0);
    std::vector<BatchCommand> commands = Commands(Batch());
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[2].code, BATCH_FAN);
    EXPECT_EQ(commands[2].a3, 5);
    const D3DLVERTEX *v = (const D3DLVERTEX *)(uintptr_t)commands[2].a2;
    // Packet 0 gives its corners 0, 1 and 2; then corner 2 of packet 1 is 16 + 8 = 24 and corner 2
    // of packet 2 is 32 + 8 = 40.
    const float us[] = {ModelTexel(0), ModelTexel(4), ModelTexel(8), ModelTexel(24), ModelTexel(40)};
    for (int i = 0; i < 5; i++) {
        // This call ignores the record's colour array and takes middle grey.
        EXPECT_EQ(v[i].color, Opaque(0x808080)) << i;
        EXPECT_EQ(v[i].tu, us[i]) << i;
    }
}

TEST_F(Meshes, LitMeshesCarryNormalsAndSplitWhereTheirColourChanges)
{
    // With one colour throughout, the whole strip fits behind a single colour command.
    for (TmdRgb &c : colours) {
        c = {9, 8, 7, 0};
    }
    RotMeshPrimS_G3(&mesh, nullptr, &table[0], 0, 0, 0);
    EXPECT_EQ(Outline(Batch()), (std::vector<std::vector<int32_t>>{
                                    {BATCH_COLOUR, 9, 8, 7}, {BATCH_SHADING, SHADE_GOURAUD}, {BATCH_STRIP, VERTEX_LIT, 4}}));
    const D3DVERTEX *v = (const D3DVERTEX *)(uintptr_t)Commands(Batch())[2].a2;
    // Normals are scaled from 4096 as one: vertex 3 has 512 * 3 = 1536, which is 0.375.
    EXPECT_EQ(v[3].ny, 1536 / 4096.0f);
    EXPECT_EQ(v[3].tu, 0.0f);

    // Triangle 1 (completed by vertex 3) in another colour: a run of its own.
    MeshRecord other = {(uint32_t)(uintptr_t)vertices, (uint32_t)(uintptr_t)normals, 0,
                        (uint32_t)(uintptr_t)colours, 4};
    // A fresh record is needed, as mesh is compiled already. A triangle takes the colour of its
    // last vertex, so vertex 3 recolours triangle 1 and leaves triangle 0 alone.
    colours[3] = {1, 2, 3, 0};
    RotMeshPrimS_F3(&other, nullptr, &table[0], 0, 0, 0);
    EXPECT_EQ(Outline(other.vertices & ~COMPILED_BIT), (std::vector<std::vector<int32_t>>{
                                    {BATCH_COLOUR, 9, 8, 7}, {BATCH_SHADING, SHADE_FLAT}, {BATCH_STRIP, VERTEX_LIT, 3},
                                    {BATCH_COLOUR, 1, 2, 3}, {BATCH_STRIP, VERTEX_LIT, 4}}));
}

// A strip whose texture changes part-way starts a new strip at the
// triangle that changes; a new strip at an odd triangle repeats its first
// vertex so that every triangle keeps its winding.
TEST_F(Meshes, AChangeOfTexturePartWayStartsANewRun)
{
    PolyFT3 packets[6];
    FillPackets(packets, 6, 10, 0x7800);
    // The page stays the same throughout; a different clut alone is enough to end a run.
    packets[2].clut = packets[3].clut = 0x7801;  // triangles 2 and 3
    packets[5].clut = 0x7802;                    // triangle 5
    mesh.count = 8;
    RotMeshPrimS_FCT3(&mesh, packets, &table[0], 0, 0, 0);
    // Eight vertices give six triangles in runs of 2, 2, 1 and 1. A run of n triangles takes n + 2
    // vertices, and one more if it starts at an odd triangle, hence 4, 4, 3 and 4. Shading is
    // stated once because it doesn't change.
    EXPECT_EQ(Outline(Batch()), (std::vector<std::vector<int32_t>>{
                                    {BATCH_TEXTURE, 10, 0, 0x7800}, {BATCH_SHADING, SHADE_GOURAUD},
                                    {BATCH_STRIP, VERTEX_COLOURED, 4},
                                    {BATCH_TEXTURE, 10, 0, 0x7801}, {BATCH_STRIP, VERTEX_COLOURED, 4},
                                    {BATCH_TEXTURE, 10, 0, 0x7800}, {BATCH_STRIP, VERTEX_COLOURED, 3},
                                    {BATCH_TEXTURE, 10, 0, 0x7802}, {BATCH_STRIP, VERTEX_COLOURED, 4}}));
    std::vector<BatchCommand> commands = Commands(Batch());
    // Takes a command index, not a run number: after texture and shading the strips stand at 2, 4,
    // 6 and 8, each later one behind its own texture command.
    auto run = [&](int command) { return (const D3DLVERTEX *)(uintptr_t)commands[command].a2; };
    // Run 2 (triangle 2, even): vertices 2, 3 with packet 2's corners 2 and 1.
    EXPECT_EQ(run(4)[0].x, vertices[2].x);
    EXPECT_EQ(run(4)[0].tu, ModelTexel(40));
    EXPECT_EQ(run(4)[1].tu, ModelTexel(36));
    EXPECT_EQ(run(4)[3].x, vertices[5].x);
    EXPECT_EQ(run(4)[3].tu, ModelTexel(56));  // triangle 3, odd: corner 2
    // Run 3 (triangle 4, even) and run 4 (triangle 5, odd): vertex 5 twice.
    EXPECT_EQ(run(6)[0].x, vertices[4].x);
    EXPECT_EQ(run(8)[0].x, vertices[5].x);
    EXPECT_EQ(run(8)[1].x, vertices[5].x);
    EXPECT_EQ(run(8)[2].x, vertices[6].x);
    EXPECT_EQ(run(8)[3].x, vertices[7].x);
    // Vertex 7 completes triangle 5, so it takes corner 2 of packet 5: 16 * 5 + 8 = 88.
    EXPECT_EQ(run(8)[3].tu, ModelTexel(88));
}

TEST_F(Meshes, FewerThanThreeVerticesDrawNothing)
{
    // Two vertices make no triangle, yet the record is still marked compiled and its packet still
    // linked; the batch is just empty.
    mesh.count = 2;
    RotMeshPrimS_FC3(&mesh, nullptr, &table[0], 0, 0, 0);
    EXPECT_TRUE(mesh.vertices & COMPILED_BIT);
    EXPECT_TRUE(Commands(Batch()).empty());
    EXPECT_EQ(Packets().size(), 1u);
}

TEST_F(Meshes, TwoCallsTwoSnapshotsOneBatch)
{
    GeomRotTrans.t[0] = 111;
    RotMeshPrimR_GC3(&mesh, nullptr, &table[0], 0, 0, 0);
    uint32_t batch = Batch();
    // Changed between the calls, so a packet that merely pointed at the global matrix would show
    // 222 in both places.
    GeomRotTrans.t[0] = 222;
    GeomRotTrans.m[0][1] = 77;
    RotMeshPrimR_GC3(&mesh, nullptr, &table[0], 0, 0, 0);
    EXPECT_EQ(Batch(), batch);
    std::vector<GroupDrawPacket *> linked = Packets();
    ASSERT_EQ(linked.size(), 2u);
    EXPECT_EQ(linked[0]->matrix.t[0], 222);  // linked last, first in the entry
    EXPECT_EQ(linked[0]->matrix.m[0][1], 77);
    EXPECT_EQ(linked[1]->matrix.t[0], 111);
    // The fixture starts each test from the unit matrix, so the first snapshot has 0 here.
    EXPECT_EQ(linked[1]->matrix.m[0][1], 0);

    // Drawn: each packet's transform, then the one batch.
    device.ClearCalls();
    DrawOTag(&table[0]);
    // Each transform must come directly before its own draw, or both would be drawn in one place.
    EXPECT_EQ(CallNames({"SetWorldTransform", "DrawPrimitive"}),
              (std::vector<std::string>{"SetWorldTransform", "DrawPrimitive", "SetWorldTransform", "DrawPrimitive"}));
    // Both draws read the same vertex array, so the second call made no copy.
    EXPECT_EQ(Draws()[0]->args[2], Draws()[1]->args[2]);
    EXPECT_EQ(Draws()[0]->args[0], (uint32_t)D3DPT_TRIANGLEFAN);
}
