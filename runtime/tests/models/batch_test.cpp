// The batch builder and executor: commands grouped by state, vertices in
// model space, and what the device is asked to do when a batch runs.
#include "model_fixture.h"

// Fixture for compiling one model object into a batch and running it on the fake device. The
// member file owns the words that the object's header lies in, so it has to outlive the batch. A
// test that compiles more than once must release the object in between, because Compile overwrites
// both members.
class Batches : public WithModels {
protected:
    // Compiles one object of these primitives; answers its batch.
    uint32_t Compile(const std::vector<Prim> &primitives)
    {
        file = WriteTmd({{Corners, Normals, primitives}});
        GsMapModelingData(&file[1]);
        // The header is found after mapping, and its address travels in a 32-bit field.
        object = {0, nullptr, (uint32_t)(uintptr_t)ObjectOf(file, 0), 0, 0};
        BuildTMDObj4(&object);
        // Building replaces the header's vertex table with the number of the batch, which is what
        // the other helpers take.
        return ObjectOf(file, 0)->vertexTable;
    }
    void Run(uint32_t batch)
    {
        // Forgets earlier calls, so that counts and indexes in a test refer to this run alone.
        device.ClearCalls();
        ExecuteBatch(batch);
    }
    void TearDown() override
    {
        // The header field is zero if the test compiled nothing. The release writes into file and
        // so comes before the base fixture is taken down; doing it a second time is harmless.
        if (object.header) {
            ReleaseTMDObj4(&object);
        }
        WithModels::TearDown();
    }

    // Points 0 to 3 are a square in Z order, left to right and then the next row, and point 4 is
    // its centre. Each z is different, so a vertex can be recognised by z alone.
    std::vector<ShortVector> Corners = {{-100, -100, 10, 0}, {100, -100, 20, 0}, {-100, 100, 30, 0},
                                        {100, 100, 40, 0}, {0, 0, -50, 0}};
    // In units of 4096: these become (0, 0, -1), (0.5, 0, 0) and (0, 0.25, 0).
    std::vector<ShortVector> Normals = {{0, 0, -4096, 0}, {2048, 0, 0, 0}, {0, 1024, 0, 0}};
    std::vector<uint32_t> file;
    DisplayObject object = {};
};

// A flat lit triangle: the colour at byte 4, normal 0 at byte 8, then three point numbers.
static Prim LitTriangle(uint8_t r, uint8_t g, uint8_t b, uint16_t p0 = 0, uint16_t p1 = 1, uint16_t p2 = 2)
{
    return Prim(0x20, 16).Rgb(4, r, g, b).H(8, 0).H(10, p0).H(12, p1).H(14, p2);
}

// Without lighting there is no normal, so the point numbers start at byte 8, two bytes earlier
// than in the lit kind.
static Prim UnlitTriangle(uint16_t p0, uint16_t p1, uint16_t p2)
{
    return Prim(0x21, 16).Rgb(4, 10, 20, 30).H(8, p0).H(10, p1).H(12, p2);
}

TEST_F(Batches, PrimitivesOfOneColourShareADraw)
{
    // Red, blue, red: the third triangle goes back into the first list, giving 6 and 3 vertices
    // instead of three lists of 3. Draw order within the object therefore differs from file order.
    uint32_t batch = Compile({LitTriangle(255, 0, 0, 0, 1, 2), LitTriangle(0, 0, 255, 1, 2, 3),
                              LitTriangle(255, 0, 0, 2, 3, 4)});
    EXPECT_EQ(Outline(batch), (std::vector<std::vector<int32_t>>{
                                  {BATCH_COLOUR, 255, 0, 0}, {BATCH_SHADING, SHADE_FLAT}, {BATCH_TRIANGLES, VERTEX_LIT, 6},
                                  {BATCH_COLOUR, 0, 0, 255}, {BATCH_TRIANGLES, VERTEX_LIT, 3}}));

    // The colour command draws nothing: both lists are one draw.
    Run(batch);
    EXPECT_EQ(CallNames({"SetShadeMode", "DrawPrimitive"}), (std::vector<std::string>{"SetShadeMode", "DrawPrimitive"}));
    EXPECT_EQ(device.Last("SetShadeMode")->args[0], (uint32_t)D3DSHADE_FLAT);
    ASSERT_EQ(Draws().size(), 1u);
    const FakeCall &first = *Draws()[0];
    EXPECT_EQ(first.args[0], (uint32_t)D3DPT_TRIANGLELIST);
    EXPECT_EQ(first.args[1], (uint32_t)D3DVT_VERTEX);
    EXPECT_EQ(first.args[3], 9u);
    // Both red triangles, then the blue one, positions as given, the
    // normal / 4096 on each.
    std::vector<D3DVERTEX> v = LitVertices(0);
    // The corners in drawn order: the red triangles 0 1 2 and 2 3 4, then the blue 1 2 3 that
    // stood between them in the file.
    int points[] = {0, 1, 2, 2, 3, 4, 1, 2, 3};
    for (int i = 0; i < 9; i++) {
        EXPECT_EQ(v[i].x, Corners[points[i]].x) << i;
        EXPECT_EQ(v[i].y, Corners[points[i]].y) << i;
        EXPECT_EQ(v[i].z, Corners[points[i]].z) << i;
        EXPECT_EQ(v[i].nz, -1.0f) << i;
        EXPECT_EQ(v[i].tu, 0.0f) << i;
    }
}

TEST_F(Batches, TexturingGoesOffBetweenATexturedAndAnUntexturedPrimitive)
{
    // Texture coordinates sit at bytes 4, 8 and 12, with the colour table in the half word after
    // the first pair and the page after the second. Normal 1 and points 0, 1, 2 follow.
    Prim textured = Prim(0x24, 24).UV(4, 0, 0).H(6, 0x7800).UV(8, 16, 0).H(10, 0x0A).UV(12, 0, 16)
                        .H(16, 1).H(18, 0).H(20, 1).H(22, 2);
    // The second triangle is flat like the first, so the shading command isn't repeated; only
    // colour and texture change.
    uint32_t batch = Compile({textured, LitTriangle(0, 255, 0)});
    EXPECT_EQ(Outline(batch), (std::vector<std::vector<int32_t>>{
                                  {BATCH_TEXTURE, 0x0A, 0, 0x7800}, {BATCH_SHADING, SHADE_FLAT},
                                  {BATCH_TRIANGLES, VERTEX_LIT, 3}, {BATCH_COLOUR, 0, 255, 0},
                                  {BATCH_TEXTURE_OFF, 0}, {BATCH_TRIANGLES, VERTEX_LIT, 3}}));
    std::vector<BatchCommand> commands = Commands(batch);
    // A draw command carries the address of its vertices in a2 and their number in a3.
    const D3DVERTEX *v = (const D3DVERTEX *)(uintptr_t)commands[2].a2;
    EXPECT_EQ(v[1].tu, ModelTexel(16));
    EXPECT_EQ(v[1].tv, ModelTexel(0));
    EXPECT_EQ(v[2].tv, ModelTexel(16));
    EXPECT_EQ(v[0].nx, 0.5f);  // normal 1 of the textured triangle

    // Run, the second draw has no texture.
    Run(batch);
    ASSERT_EQ(Draws().size(), 2u);
    EXPECT_EQ(Draws()[1]->texture, nullptr);
    EXPECT_EQ(device.Last("SetTexture")->args[0], 0u);
}

// Quads draw as fans of their points 0, 1, 3, 2 with the attributes of each.
TEST_F(Batches, QuadsAreFansOfFourInTheirOwnDraw)
{
    struct Case {
        Prim prim;
        uint32_t vertexType;
        bool gouraud, textured;
    };
    // The values encode the point they belong to: point i has texture coordinates 8 * i + 1 and 8
    // * i + 2, a Gouraud colour of 10 + i, 20 + i, 30 + i, and a Gouraud normal of i % 3. Flat lit
    // quads use normal 1 for all four points.
    std::vector<Case> cases = {
        {Prim(0x28, 20).Rgb(4, 1, 2, 3).H(8, 1).H(10, 0).H(12, 1).H(14, 2).H(16, 3), D3DVT_VERTEX, false, false},
        {Prim(0x29, 16).Rgb(4, 10, 20, 30).H(8, 0).H(10, 1).H(12, 2).H(14, 3), D3DVT_LVERTEX, false, false},
        {Prim(0x38, 24).Rgb(4, 1, 2, 3).H(8, 0).H(10, 0).H(12, 1).H(14, 1).H(16, 2).H(18, 2).H(20, 0).H(22, 3),
         D3DVT_VERTEX, true, false},
        {Prim(0x39, 28).Rgb(4, 10, 20, 30).Rgb(8, 11, 21, 31).Rgb(12, 12, 22, 32).Rgb(16, 13, 23, 33)
             .H(20, 0).H(22, 1).H(24, 2).H(26, 3), D3DVT_LVERTEX, true, false},
        {Prim(0x2D, 32).UV(4, 1, 2).H(6, 0x7800).UV(8, 9, 10).H(10, 0x0A).UV(12, 17, 18).UV(16, 25, 26)
             .Rgb(20, 10, 20, 30).H(24, 0).H(26, 1).H(28, 2).H(30, 3), D3DVT_LVERTEX, false, true},
        {Prim(0x3C, 36).UV(4, 1, 2).H(6, 0x7800).UV(8, 9, 10).H(10, 0x0A).UV(12, 17, 18).UV(16, 25, 26)
             .H(20, 0).H(22, 0).H(24, 1).H(26, 1).H(28, 2).H(30, 2).H(32, 0).H(34, 3), D3DVT_VERTEX, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.prim.bytes[3]);
        // The same quad twice shares its state commands, which leaves two of those and one fan for
        // each quad.
        uint32_t batch = Compile({c.prim, c.prim});
        std::vector<BatchCommand> commands = Commands(batch);
        ASSERT_EQ(commands.size(), 4u);  // the state, then two fans: never joined
        for (size_t d = 2; d < 4; d++) {
            EXPECT_EQ(commands[d].code, BATCH_FAN);
            EXPECT_EQ(commands[d].a1, (int32_t)c.vertexType);
            EXPECT_EQ(commands[d].a3, 4);
        }
        // Run, both fans are one list of their triangles over their vertices.
        Run(batch);
        ASSERT_EQ(device.Count("DrawIndexedPrimitive"), 1u);
        const FakeCall &draw = *device.Last("DrawIndexedPrimitive");
        EXPECT_EQ(draw.args[0], (uint32_t)D3DPT_TRIANGLELIST);
        EXPECT_EQ(draw.args[1], c.vertexType);
        // Two fans of 4 vertices make 8. Each fan is two triangles, so the list has 2 * 2 * 3 = 12
        // indices.
        EXPECT_EQ(draw.args[3], 8u);
        EXPECT_EQ(draw.indices.size(), 12u);
        EXPECT_EQ(device.Last("SetShadeMode")->args[0], c.gouraud ? (uint32_t)D3DSHADE_GOURAUD : (uint32_t)D3DSHADE_FLAT);
        // The file gives the points in Z order. Going 0, 1, 3, 2 follows the outline of the
        // square, whereas a fan over 0, 1, 2, 3 would cross itself.
        const int order[] = {0, 1, 3, 2};
        for (int k = 0; k < 4; k++) {
            int i = order[k];
            // For k = 2 the point is 3, so the expected pair is 25 and 26, the values given at
            // byte 16.
            float u = c.textured ? ModelTexel(8 * i + 1) : 0.0f, v = c.textured ? ModelTexel(8 * i + 2) : 0.0f;
            if (c.vertexType == D3DVT_LVERTEX) {
                D3DLVERTEX vertex = device.LVertices(draw)[k];
                EXPECT_EQ(vertex.x, Corners[i].x) << k;
                EXPECT_EQ(vertex.z, Corners[i].z) << k;
                int shade = c.gouraud ? i : 0;
                // Packed with red on top: a flat quad is 10, 20, 30 at each corner, while point 3
                // of a Gouraud one is 13, 23, 33.
                EXPECT_EQ(vertex.color, Opaque((10 + shade) << 16 | (20 + shade) << 8 | (30 + shade))) << k;
                EXPECT_EQ(vertex.tu, u) << k;
                EXPECT_EQ(vertex.tv, v) << k;
            } else {
                D3DVERTEX vertex = device.Vertices(draw)[k];
                EXPECT_EQ(vertex.y, Corners[i].y) << k;
                const ShortVector &n = Normals[c.gouraud ? i % 3 : 1];
                EXPECT_EQ(vertex.nx, n.x / 4096.0f) << k;
                EXPECT_EQ(vertex.ny, n.y / 4096.0f) << k;
                EXPECT_EQ(vertex.tu, u) << k;
                EXPECT_EQ(vertex.tv, v) << k;
            }
        }
        // The next round overwrites object, and TearDown would release only the last batch.
        ReleaseTMDObj4(&object);
    }
}

TEST_F(Batches, LinesAndGouraudTrianglesJoinTheirLists)
{
    // The two lines differ in their second colour, 8 and 7, yet share one list: the batch takes
    // only the first colour, 9, which both have. The Gouraud triangles keep a colour in each
    // vertex and so join whatever their colours are.
    uint32_t batch = Compile({Prim(0x31, 24).Rgb(4, 1, 1, 1).Rgb(8, 2, 2, 2).Rgb(12, 3, 3, 3).H(16, 0).H(18, 1).H(20, 2),
                              Prim(0x31, 24).Rgb(4, 4, 4, 4).Rgb(8, 5, 5, 5).Rgb(12, 6, 6, 6).H(16, 1).H(18, 2).H(20, 3),
                              Prim(0x50, 16).Rgb(4, 9, 9, 9).Rgb(8, 8, 8, 8).H(12, 0).H(14, 4),
                              Prim(0x50, 16).Rgb(4, 9, 9, 9).Rgb(8, 7, 7, 7).H(12, 4).H(14, 3)});
    EXPECT_EQ(Outline(batch), (std::vector<std::vector<int32_t>>{
                                  {BATCH_TEXTURE_OFF, 0}, {BATCH_SHADING, SHADE_GOURAUD}, {BATCH_TRIANGLES, VERTEX_COLOURED, 6},
                                  {BATCH_COLOUR, 9, 9, 9}, {BATCH_TEXTURE_OFF, 0}, {BATCH_LINES, VERTEX_LIT, 4}}));
    Run(batch);
    std::vector<D3DLVERTEX> triangles = ColouredVertices(0);
    // Vertex 4 is the second corner of the second triangle, with colour 5, 5, 5.
    EXPECT_EQ(triangles[4].color, Opaque(0x050505));
    std::vector<D3DVERTEX> lines = LitVertices(1);
    // Vertex 3 is the end of the second line, point 3. Lines carry no normal, and theirs is
    // written as zero.
    EXPECT_EQ(lines[3].x, Corners[3].x);
    EXPECT_EQ(lines[3].nx, 0.0f);
    EXPECT_EQ(lines[3].nz, 0.0f);
}

TEST_F(Batches, BuildingTwiceMakesOneBatchAndReleaseRestoresTheHeader)
{
    file = WriteTmd({{Corners, Normals, {UnlitTriangle(0, 1, 2)}}});
    GsMapModelingData(&file[1]);
    TmdObjectHeader *header = ObjectOf(file, 0);
    // Compile isn't used here, since the header has to be copied between mapping and building.
    TmdObjectHeader before = *header;
    object = {0, nullptr, (uint32_t)(uintptr_t)header, 0, 0};
    BuildTMDObj4(&object);
    uint32_t batch = header->vertexTable;
    // The second build must see that the header already names a batch, and not read that number as
    // a vertex table.
    BuildTMDObj4(&object);
    EXPECT_EQ(header->vertexTable, batch);
    // This count marks a compiled header. The original table and the count of 5 corners are kept
    // in the batch for the release.
    EXPECT_EQ(header->vertexCount, 0xFFFFFFFFu);
    EXPECT_EQ(BatchAt(batch)->saved[0], before.vertexTable);
    EXPECT_EQ(BatchAt(batch)->saved[1], 5u);

    ReleaseTMDObj4(&object);
    EXPECT_EQ(0, memcmp(header, &before, sizeof before));
    // The header is an ordinary one again, so another release has nothing to undo. TearDown relies
    // on this, too.
    ReleaseTMDObj4(&object);
    EXPECT_EQ(0, memcmp(header, &before, sizeof before));
}

TEST_F(Batches, PrimitivesAfterAnUnknownKindAreSkipped)
{
    // The last triangle is valid, but the walk ends at kind 0x80: 2 triangles are kept, 6
    // vertices.
    uint32_t batch = Compile({UnlitTriangle(0, 1, 2), UnlitTriangle(1, 2, 3), Prim(0x80, 8), UnlitTriangle(2, 3, 4)});
    EXPECT_EQ(Outline(batch), (std::vector<std::vector<int32_t>>{
                                  {BATCH_TEXTURE_OFF, 0}, {BATCH_SHADING, SHADE_FLAT}, {BATCH_TRIANGLES, VERTEX_COLOURED, 6}}));
}

TEST_F(Batches, APrimitiveNamingAPointBeyondTheTableIsDropped)
{
    // There are 5 points and 3 normals. The second triangle names point 9 and the last one normal
    // 7; both are dropped, while the valid one between them stays. Unlike an unknown kind, a bad
    // number doesn't end the walk.
    uint32_t batch = Compile({UnlitTriangle(0, 1, 2), UnlitTriangle(1, 9, 3), LitTriangle(1, 2, 3, 3, 4, 0),
                              Prim(0x20, 16).Rgb(4, 1, 2, 3).H(8, 7).H(10, 0).H(12, 1).H(14, 2)});
    EXPECT_EQ(Outline(batch), (std::vector<std::vector<int32_t>>{
                                  {BATCH_TEXTURE_OFF, 0}, {BATCH_SHADING, SHADE_FLAT}, {BATCH_TRIANGLES, VERTEX_COLOURED, 3},
                                  {BATCH_COLOUR, 1, 2, 3}, {BATCH_TEXTURE_OFF, 0}, {BATCH_TRIANGLES, VERTEX_LIT, 3}}));
}

// Every primitive opening a state group of its own: the commands outgrow
// five words a primitive and must not run into the vertices.
TEST_F(Batches, ManyStateGroupsKeepCommandsAndVerticesApart)
{
    std::vector<Prim> primitives;
    const int pairs = 60;
    for (int i = 0; i < pairs; i++) {
        // Each textured triangle has its own colour table and each lit one its own red, so none
        // can join an earlier list.
        primitives.push_back(Prim(0x24, 24).UV(4, 0, 0).H(6, (uint16_t)(0x7800 + i)).UV(8, 1, 1).H(10, 0x0A)
                                 .UV(12, 2, 2).H(16, 0).H(18, 0).H(20, 1).H(22, 2));
        // Lit Gouraud triangles alternate normal and point numbers: normals 0, 1, 2 with points 2,
        // 3, 4.
        primitives.push_back(Prim(0x30, 20).Rgb(4, (uint8_t)i, 0, 0).H(8, 0).H(10, 2).H(12, 1).H(14, 3).H(16, 2).H(18, 4));
    }
    uint32_t batch = Compile(primitives);
    Run(batch);
    // With 60 pairs that is 120 draws. Had commands and vertices overlapped, the corners checked
    // below would come out wrong.
    ASSERT_EQ(Draws().size(), 2u * pairs);
    for (int i = 0; i < 2 * pairs; i++) {
        std::vector<D3DVERTEX> v = LitVertices(i);
        ASSERT_EQ(v.size(), 3u);
        // Even draws are the textured triangles on points 0 to 2, odd ones the Gouraud triangles
        // on points 2 to 4.
        int first = i % 2 ? 2 : 0;
        EXPECT_EQ(v[0].x, Corners[first].x) << i;
        EXPECT_EQ(v[2].z, Corners[first + 2].z) << i;
    }
    // Flat and Gouraud take turns, so the mode is set before each draw.
    EXPECT_EQ(device.Count("SetShadeMode"), 2u * pairs);
}

// --- Primitive groups ----------------------------------------------------------------------------
class Groups : public WithModels {};

// A group primitive: two copies of its packet, then its points.
static void AppendGroupPrimitive(std::vector<uint32_t> &group, const std::vector<uint32_t> &packet,
                                 const std::vector<uint32_t> &points)
{
    // The caller has already put the group's header word in place. For a flat triangle with its
    // own points this adds 5 + 5 + 6 = 16 words.
    group.insert(group.end(), packet.begin(), packet.end());
    group.insert(group.end(), packet.begin(), packet.end());
    group.insert(group.end(), points.begin(), points.end());
}

TEST_F(Groups, FlatTrianglesOfOneColourAreOneList)
{
    // The low half is the number of primitives, 2, and the high half the type, 4.
    std::vector<uint32_t> group = {2 | 4 << 16};
    // The positions inside the packet differ from the points given after it, so the checks show
    // which of them the batch is built from.
    std::vector<uint32_t> polyF3 = {0x04000000, 0x20102030, XY(0, 0), XY(1, 1), XY(2, 2)};
    AppendGroupPrimitive(group, polyF3, {XY(1, 2), 3, XY(4, 5), 6, XY(7, 8), 9});
    AppendGroupPrimitive(group, polyF3, {XY(-1, -2), 0, XY(-4, -5), 0, XY(-7, -8), 0});
    uint32_t header = group[0];
    BuildPrimitiveGp(group.data(), 0, 4);
    ASSERT_TRUE(group[0] & COMPILED_BIT);
    // Once compiled, the group's first word is the batch number with the top bit set. The old word
    // is kept in the batch.
    uint32_t batch = group[0] & ~COMPILED_BIT;
    EXPECT_EQ(BatchAt(batch)->saved[0], header);
    EXPECT_EQ(Outline(batch), (std::vector<std::vector<int32_t>>{
                                  {BATCH_TEXTURE_OFF, 0}, {BATCH_SHADING, SHADE_FLAT}, {BATCH_TRIANGLES, VERTEX_COLOURED, 6}}));
    const D3DLVERTEX *v = (const D3DLVERTEX *)(uintptr_t)Commands(batch)[2].a2;
    // The second point of the first primitive: x and y come packed in one word, z in the next.
    EXPECT_EQ(v[1].x, 4.0f);
    EXPECT_EQ(v[1].y, 5.0f);
    EXPECT_EQ(v[1].z, 6.0f);
    EXPECT_EQ(v[5].y, -8.0f);
    // The packet stores the colour with red lowest, 0x102030, and the vertex wants red highest, so
    // the bytes swap ends.
    EXPECT_EQ(v[5].color, Opaque(0x302010));  // red 0x30, green 0x20, blue 0x10

    EXPECT_EQ(ReleasePrimitiveGp(group.data()), (int32_t)header);
    EXPECT_EQ(group[0], header);
}

TEST_F(Groups, SharedVerticesByOffsetAndTheirTypes)
{
    ShortVector shared[4] = {{0, 0, 0, 0}, {10, 0, 0, 0}, {0, 10, 0, 0}, {10, 10, 0, 0}};
    // Type 13: flat quads, four offsets; type 12: flat triangles, three.
    std::vector<uint32_t> quads = {1 | 13 << 16};
    // Offsets are in bytes and a vertex takes 8, so 16 means point 2. In the last word only the
    // low half counts: 0x0018 is 24, point 3.
    AppendGroupPrimitive(quads, {0x05000000, 0x28405060, 0, 0, 0, 0}, {0, 8, 16, 0xABCD0018});
    BuildPrimitiveGp(quads.data(), (uint32_t)(uintptr_t)shared, 13);
    uint32_t batch = quads[0] & ~COMPILED_BIT;
    std::vector<BatchCommand> commands = Commands(batch);
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[2].code, BATCH_FAN);
    const D3DLVERTEX *v = (const D3DLVERTEX *)(uintptr_t)commands[2].a2;
    // Fan order puts point 3 in place 2 and point 2 in place 3.
    EXPECT_EQ(v[2].x, 10.0f);  // point 3: the high half of its offset is not read
    EXPECT_EQ(v[2].y, 10.0f);
    EXPECT_EQ(v[3].y, 10.0f);
    ReleasePrimitiveGp(quads.data());

    std::vector<uint32_t> triangles = {2 | 12 << 16};
    // Offsets 8, 16, 24 are points 1, 2 and 3, so vertex 2 is point 3. The second triangle starts
    // at point 0, and vertex 4 is its point 1.
    AppendGroupPrimitive(triangles, {0x04000000, 0x20010203, 0, 0, 0}, {8, 16, 24});
    AppendGroupPrimitive(triangles, {0x04000000, 0x20010203, 0, 0, 0}, {0, 8, 16});
    // One header word, then 5 + 5 + 3 = 13 words, 52 bytes, for each triangle.
    ASSERT_EQ(triangles.size() * 4, 4u + 2 * 52);
    BuildPrimitiveGp(triangles.data(), (uint32_t)(uintptr_t)shared, 12);
    commands = Commands(triangles[0] & ~COMPILED_BIT);
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[2].a3, 6);
    v = (const D3DLVERTEX *)(uintptr_t)commands[2].a2;
    EXPECT_EQ(v[2].x, 10.0f);
    EXPECT_EQ(v[4].x, 10.0f);
    ReleasePrimitiveGp(triangles.data());
}

TEST_F(Groups, CompiledOrUnknownGroupsAreLeftAlone)
{
    // The top bit is set, so the word counts as compiled and is left as it is, though no batch was
    // made for it.
    uint32_t compiled = 0x80001234;
    BuildPrimitiveGp(&compiled, 0, 4);
    EXPECT_EQ(compiled, 0x80001234u);
    // Without the top bit there is nothing to release, and the word itself is the answer.
    uint32_t five = 5;
    EXPECT_EQ(ReleasePrimitiveGp(&five), 5);
    // The word says type 4 but the call passes 16, and for that type nothing is built.
    uint32_t unknown[2] = {1 | 4 << 16, 0};
    BuildPrimitiveGp(unknown, 0, 16);
    EXPECT_EQ(unknown[0], 1u | 4 << 16);
}

// --- Running from the ordering table --------------------------------------------------------------
class BatchDrawing : public Batches {
protected:
    void SetUp() override
    {
        Batches::SetUp();
        header = {2, (uint32_t)(uintptr_t)MainMem, 0, 0, 0};
        // The header gets its table here, before anything is sorted into it.
        GsClearOt(0, 0, &header);
    }
    OrderingTableHeader header;
};

TEST_F(BatchDrawing, TheModelIsDrawnWithItsTransformAndItsOwnTexture)
{
    // The page and colour table are filled before the draw, as the texture is made from what video
    // memory then holds.
    FillPage4(10);
    FillClut(0x7800, 0x1234);
    Prim quad = Prim(0x2D, 32).UV(4, 0, 0).H(6, 0x7800).UV(8, 63, 0).H(10, 10).UV(12, 0, 31).UV(16, 63, 31)
                    .Rgb(20, 128, 255, 64).H(24, 0).H(26, 1).H(28, 2).H(30, 3);
    Compile({quad});
    // A quarter turn with 4096 standing for 1. The device matrix is the transpose, with the
    // translation in its last row: -4096 in row 2, column 0 turns up as -1 in row 0, column 2.
    GeomMatrix ls = {{{0, 0, 4096}, {0, 4096, 0}, {-4096, 0, 0}}, 0, {10, -20, 3000}};
    GsSetLsMatrix(&ls);
    GsSortObject4(&object, &header, 0, 0);
    // A flat 2D triangle after the model: its state is set again.
    uint32_t *triangle = (uint32_t *)(MainMem + 0x1000);
    // Four words follow the tag: the colour with its code, and three positions. AddPrim then links
    // the packet into the table.
    triangle[0] = MakeTag(4, PACKET_END);
    triangle[1] = Code(0x20, 50, 50, 50);
    triangle[2] = XY(0, 0), triangle[3] = XY(8, 0), triangle[4] = XY(0, 8);
    AddPrim(&At(header.origin)[1], triangle);
    device.ClearCalls();

    GsDrawOt(&header);
    const FakeCall *world = device.Last("SetWorldTransform");
    ASSERT_NE(world, nullptr);
    D3DMATRIX m;
    memcpy(&m, world->data.data(), sizeof m);
    float expected[16] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 10, -20, 3000, 1};
    EXPECT_EQ(0, memcmp(&m, expected, sizeof m));

    ASSERT_EQ(Draws().size(), 2u);
    FakeTexture *texture = TextureOf(10, 0x7800);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width, 256);  // the whole page
    EXPECT_EQ(texture->height, 256);
    EXPECT_EQ(Draws()[0]->texture, texture);
    std::vector<D3DLVERTEX> v = ColouredVertices(0);
    EXPECT_EQ(v[1].tu, ModelTexel(63));
    // The fan's third vertex is point 3, whose texture coordinates are 63, 31.
    EXPECT_EQ(v[2].tu, ModelTexel(63));  // point 3
    EXPECT_EQ(v[2].tv, ModelTexel(31));
    EXPECT_EQ(v[0].color, Opaque(0x80FF40));  // the face colour as given

    // The triangle after it: texture off and flat shading set anew.
    EXPECT_EQ(Draws()[1]->texture, nullptr);
    std::vector<std::string> between;
    bool afterModel = false;
    // Collects the texture and shading calls between the first draw and the second. A lone fan
    // goes out as DrawPrimitive, so the model's draw is found by the same name as the triangle's.
    for (const FakeCall &call : device.calls) {
        if (call.name == "DrawPrimitive") {
            if (afterModel) {
                break;
            }
            afterModel = true;
        } else if (afterModel && (call.name == "SetTexture" || call.name == "SetShadeMode")) {
            between.push_back(call.name + " " + std::to_string(call.args[0]));
        }
    }
    EXPECT_EQ(between, (std::vector<std::string>{"SetTexture 0", "SetShadeMode 1"}));

    // The model's back faces are culled by the device, the triangle's never.
    std::vector<DWORD> cullAtDraws;
    // Zero is neither of the two expected modes, so a draw made before culling was set would show
    // up.
    DWORD cull = 0;  // not set
    for (const FakeCall &call : device.calls) {
        if (call.name == "SetRenderState" && call.args[0] == D3DRENDERSTATE_CULLMODE) {
            cull = call.args[1];
        } else if (call.name == "DrawPrimitive") {
            cullAtDraws.push_back(cull);
        }
    }
    EXPECT_EQ(cullAtDraws, (std::vector<DWORD>{D3DCULL_CCW, D3DCULL_NONE}));
}

TEST_F(BatchDrawing, ABatchStartsUntexturedWhateverCameBefore)
{
    Compile({LitTriangle(1, 2, 3)});
    GsSortObject4(&object, &header, 0, 0);
    device.ClearCalls();
    // Pretends that page 10 was the last texture selected, without any call to the device.
    Selection = {10, 0x7800, SELECT_POLYGON};  // a textured packet before it
    // Runs the first packet linked from the table on its own, so the calls recorded are those of
    // the batch.
    RenderPacket((uint8_t *)(uintptr_t)At(header.tag)[0]);
    EXPECT_EQ(CallNames({"SetTexture", "DrawPrimitive"}), (std::vector<std::string>{"SetTexture", "DrawPrimitive"}));
    EXPECT_EQ(device.Last("SetTexture")->args[0], 0u);
    // The batch leaves texture and mode marked as not known, which forces the next packet to set
    // its own instead of trusting what was selected before.
    EXPECT_EQ(Selection.page, SELECT_UNKNOWN);
    EXPECT_EQ(ModeState, MODE_UNSET);
}

// Primitive groups drawn from the table: compiled on first use, with the
// packet's transform; a group object draws each group of its table.
TEST_F(BatchDrawing, GroupsAreCompiledWhenTheTableIsDrawn)
{
    // A group model file: one object of two groups at words 7 and 24, the
    // shared vertices at word 44.
    uint32_t file[52] = {0, 0, 4 * 44, 1, 2, 4 * 7, 4 * 24};
    // Each group is 17 words long: 1 + 2 * 5 + 6 for the triangle and 1 + 2 * 6 + 4 for the quad.
    // They fill words 7 to 23 and 24 to 40, clear of the vertices at 44.
    std::vector<uint32_t> first = {1 | 4 << 16}, second = {1 | 13 << 16};
    AppendGroupPrimitive(first, {0x04000000, 0x20000000 | 0x030201, 0, 0, 0}, {XY(1, 2), 3, XY(4, 5), 6, XY(7, 8), 9});
    AppendGroupPrimitive(second, {0x05000000, 0x28000000 | 0x060504, 0, 0, 0, 0}, {0, 8, 16, 24});
    memcpy(&file[7], first.data(), 4 * first.size());
    memcpy(&file[24], second.data(), 4 * second.size());
    ShortVector *shared = (ShortVector *)&file[44];
    for (int i = 0; i < 4; i++) {
        // Shared point i has x = 10 * i, so 30 identifies point 3.
        shared[i] = {(int16_t)(10 * i), 0, 0, 0};
    }
    GroupDisplayObject object = {};
    ASSERT_EQ(GsLinkObject3(file, &object), 1);
    GeomRotTrans.t[2] = 500;
    GsSortObject3(&object, &header, 0);
    uint32_t group = 2 | 4 << 16;
    std::vector<uint32_t> own = {group};
    AppendGroupPrimitive(own, {0x04000000, 0x20000000 | 0x090807, 0, 0, 0}, {0, 0, XY(1, 0), 0, XY(0, 1), 0});
    AppendGroupPrimitive(own, {0x04000000, 0x20000000 | 0x090807, 0, 0, 0}, {0, 0, XY(1, 0), 0, XY(0, 1), 0});
    // This group isn't in the file; it is linked straight into entry 1 of the table.
    RotPMD_F3(own.data(), At(header.origin) + 1, 0, 0, 0);
    device.ClearCalls();

    GsDrawOt(&header);
    ASSERT_EQ(Draws().size(), 3u);
    EXPECT_EQ(ColouredVertices(0)[1].x, 4.0f);           // the first group: own vertices
    EXPECT_EQ(Draws()[1]->args[0], (uint32_t)D3DPT_TRIANGLEFAN);
    // Place 2 of the fan is point 3.
    EXPECT_EQ(ColouredVertices(1)[2].x, 30.0f);          // the second: shared point 3
    EXPECT_EQ(Draws()[2]->args[3], 6u);                  // RotPMD_F3's two triangles, one list
    EXPECT_EQ(ColouredVertices(2)[0].color, Opaque(0x070809));
    // Two for three draws: the object's groups share a transform, and the other group brings its
    // own.
    EXPECT_EQ(device.Count("SetWorldTransform"), 2u);
    EXPECT_TRUE(file[7] & COMPILED_BIT);
    EXPECT_TRUE(file[24] & COMPILED_BIT);
    EXPECT_TRUE(own[0] & COMPILED_BIT);

    // Drawn again: the same batches, nothing rebuilt.
    uint32_t batch = own[0];
    device.ClearCalls();
    // Empties the table, so the file's groups are not drawn again and a single draw is expected.
    GsClearOt(0, 0, &header);
    RotPMD_F3(own.data(), At(header.origin) + 1, 0, 0, 0);
    GsDrawOt(&header);
    EXPECT_EQ(own[0], batch);
    EXPECT_EQ(Draws().size(), 1u);
    // These groups belong to no fixture object, so the test itself must release their batches
    // while the arrays still exist.
    for (uint32_t *g : {&file[7], &file[24], &own[0]}) {
        ReleasePrimitiveGp(g);
    }
    EXPECT_EQ(own[0], group);
}
