// The TMD reader: mapping offsets to addresses, selecting objects and
// decoding each kind at the places the format gives.
#include "model_fixture.h"

// Opening selects an object and each read steps to its next primitive. The position is kept by the
// reader between calls, not by the caller, so the order of calls matters in these tests.
class TmdReading : public WithModels {};

// Five corners, so index 5 is the first one outside the table.
static const std::vector<ShortVector> Corners = {
    {-100, -100, 0, 0}, {100, -100, 0, 0}, {-100, 100, 0, 0}, {100, 100, 0, 0}, {0, 0, 50, 0}};
static const std::vector<ShortVector> Normals = {{0, 0, -4096, 0}, {4096, 0, 0, 0}, {0, 4096, 0, 0}};

TEST_F(TmdReading, MappingTurnsOffsetsIntoAddressesOnce)
{
    TmdObjectData first = {Corners, Normals, {Prim(0x21, 16).Rgb(4, 1, 2, 3).H(8, 0).H(10, 1).H(12, 2)}};
    TmdObjectData second = {Corners, {}, {Prim(0x29, 16).H(8, 3).H(10, 2).H(12, 1).H(14, 0)}};
    std::vector<uint32_t> file = WriteTmd({first, second});
    // Mapping rewrites the table in place, so the offsets are saved first: two objects of seven
    // words, words 3 to 16 of the file. They count from the start of this table, not from the
    // start of the file.
    std::vector<uint32_t> offsets(file.begin() + 3, file.begin() + 17);
    uint32_t table = (uint32_t)(uintptr_t)&file[3];

    // Opening object 1 maps the whole file, object 0 included, and sets the flag word to 1.
    EXPECT_EQ(OpenTMD(file.data(), 1), 1);
    EXPECT_EQ(file[1], 1u);
    for (int object = 0; object < 2; object++) {
        // Words 0, 2 and 4 of a header locate the vertices, normals and primitives and become
        // addresses. The counts between them must not be shifted.
        for (int field : {0, 2, 4}) {
            EXPECT_EQ(file[3 + 7 * object + field], table + offsets[7 * object + field]) << object << " " << field;
        }
        EXPECT_EQ(file[3 + 7 * object + 1], offsets[7 * object + 1]);  // counts stay
    }
    // The second opening finds the flag set and must change nothing, since adding the base again
    // would ruin the addresses.
    std::vector<uint32_t> mapped(file.begin(), file.end());
    EXPECT_EQ(OpenTMD(file.data(), 0), 1);
    EXPECT_EQ(mapped, file);

    TmdPrimitive p;
    ASSERT_EQ(ReadTMD(&p), &p);
    EXPECT_EQ(p.id, 0x21u);
    EXPECT_EQ(p.vertexTable, table + offsets[0]);
    EXPECT_TRUE(SameVector(p.position[2], Corners[2]));
}

TEST_F(TmdReading, ObjectsThatAreNotThereAnswerMinusOne)
{
    TmdObjectData object = {Corners, {}, {Prim(0x21, 16).H(8, 0).H(10, 1).H(12, 2),
                                          Prim(0x21, 16).H(8, 1).H(10, 2).H(12, 3)}};
    std::vector<uint32_t> file = WriteTmd({object}), other = file;
    other[0] = 0x42;
    ASSERT_EQ(OpenTMD(file.data(), 0), 2);
    TmdPrimitive p;
    // One primitive is read before the failing calls, so the next read shows whether they
    // disturbed the position: it must give the second primitive, whose first index is 1.
    ASSERT_NE(ReadTMD(&p), nullptr);

    // Another id, or a number beyond the count: -1, and the reading goes on.
    EXPECT_EQ(OpenTMD(other.data(), 0), -1);
    EXPECT_EQ(other[1], 0u);  // not mapped
    EXPECT_EQ(OpenTMD(file.data(), 1), -1);
    EXPECT_EQ(OpenTMD(file.data(), 7), -1);
    ASSERT_EQ(ReadTMD(&p), &p);
    EXPECT_EQ(p.vertexIndex[0], 1);
    // Asked twice, because the end has to hold: once the count is used up, further reads keep
    // answering null.
    EXPECT_EQ(ReadTMD(&p), nullptr);
    EXPECT_EQ(ReadTMD(&p), nullptr);
}

TEST_F(TmdReading, EachKindFromItsOwnPlaces)
{
    // The numbers differ from field to field, so that a value taken from the wrong place shows up.
    // The kinds also differ in length, and a wrong step would spoil the primitive after it.
    TmdObjectData object = {Corners, Normals, {
        Prim(0x2D, 32).UV(4, 1, 2).H(6, 0x7780).UV(8, 3, 4).H(10, 0x1A).UV(12, 5, 6).UV(16, 7, 8)
            .Rgb(20, 9, 10, 11).H(24, 4).H(26, 3).H(28, 2).H(30, 1),
        Prim(0x3D, 44).UV(4, 11, 12).H(6, 0x7781).UV(8, 13, 14).H(10, 0x1B).UV(12, 15, 16).UV(16, 17, 18)
            .Rgb(20, 20, 21, 22).Rgb(24, 23, 24, 25).Rgb(28, 26, 27, 28).Rgb(32, 29, 30, 31)
            .H(36, 0).H(38, 1).H(40, 2).H(42, 3),
        Prim(0x52, 16).Rgb(4, 40, 41, 42).Rgb(8, 43, 44, 45).H(12, 3).H(14, 4),  // gradated line, semi bit
        Prim(0x20, 16).Rgb(4, 50, 51, 52).H(8, 2).H(10, 0).H(12, 1).H(14, 2),
        Prim(0x64, 16).H(4, 4).H(6, 0x0C).UV(8, 60, 61).H(10, 0x7782).H(12, 48).H(14, 24),
        Prim(0x38, 24).Rgb(4, 70, 71, 72).H(8, 1).H(10, 3).H(12, 2).H(14, 2).H(16, 0).H(18, 1).H(20, 1).H(22, 0),
    }};
    std::vector<uint32_t> file = WriteTmd({object});
    ASSERT_EQ(OpenTMD(file.data(), 0), 6);
    TmdPrimitive p;
    memset(&p, 0xEE, sizeof p);

    ASSERT_EQ(ReadTMD(&p), &p);
    EXPECT_EQ(p.id, 0x2Du);
    EXPECT_EQ(p.colour[0].r, 9); EXPECT_EQ(p.colour[0].b, 11);
    EXPECT_EQ(p.clut, 0x7780); EXPECT_EQ(p.page, 0x1A);
    EXPECT_EQ(p.uv[0].u, 1); EXPECT_EQ(p.uv[2].v, 6); EXPECT_EQ(p.uv[3].u, 7);
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(p.vertexIndex[i], 4 - i);
        EXPECT_TRUE(SameVector(p.position[i], Corners[4 - i])) << i;
    }

    ASSERT_EQ(ReadTMD(&p), &p);
    EXPECT_EQ(p.id, 0x3Du);
    // The colours rise by three per corner (red 20, 23, 26, 29) and the texture coordinates by two
    // (u 11, 13, 15, 17), as laid out in the file.
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(p.colour[i].r, 20 + 3 * i) << i;
        EXPECT_EQ(p.colour[i].b, 22 + 3 * i) << i;
        EXPECT_EQ(p.uv[i].u, 11 + 2 * i) << i;
        EXPECT_EQ(p.vertexIndex[i], i);
    }
    EXPECT_EQ(p.clut, 0x7781); EXPECT_EQ(p.page, 0x1B);

    ASSERT_EQ(ReadTMD(&p), &p);  // 16 bytes long: the next one follows at once
    EXPECT_EQ(p.id, 0x52u);
    EXPECT_EQ(p.colour[0].g, 41); EXPECT_EQ(p.colour[1].g, 44);
    EXPECT_EQ(p.vertexIndex[0], 3); EXPECT_EQ(p.vertexIndex[1], 4);

    // For kind 0x20 the reader delivers the normal itself, number 2 here, but does not store its
    // index. The field keeps what it held before the call, so it is saved first.
    uint16_t normalIndex0 = p.normalIndex[0];
    ASSERT_EQ(ReadTMD(&p), &p);
    EXPECT_EQ(p.id, 0x20u);
    EXPECT_EQ(p.normalIndex[0], normalIndex0);  // the flat lit kind keeps the index field
    EXPECT_TRUE(SameVector(p.normal[0], Normals[2]));
    EXPECT_EQ(p.vertexIndex[2], 2);

    ASSERT_EQ(ReadTMD(&p), &p);
    EXPECT_EQ(p.id, 0x64u);
    // This kind has no normals. The halves at bytes 12 and 14, here 48 and 24, are delivered in
    // the normal index fields instead.
    EXPECT_EQ(p.normalIndex[0], 48);
    EXPECT_EQ(p.normalIndex[1], 24);
    EXPECT_EQ(p.page, 0x0C); EXPECT_EQ(p.clut, 0x7782); EXPECT_EQ(p.uv[0].u, 60);
    EXPECT_TRUE(SameVector(p.position[0], Corners[4]));

    ASSERT_EQ(ReadTMD(&p), &p);
    EXPECT_EQ(p.id, 0x38u);
    // Normal and point indices alternate in the file from byte 8 on: 1 3, 2 2, 0 1, 1 0. Split
    // into pairs they give these two lists.
    int normals[] = {1, 2, 0, 1}, points[] = {3, 2, 1, 0};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(p.normalIndex[i], normals[i]);
        EXPECT_TRUE(SameVector(p.normal[i], Normals[normals[i]])) << i;
        EXPECT_EQ(p.vertexIndex[i], points[i]);
    }
    EXPECT_EQ(ReadTMD(&p), nullptr);
}

TEST_F(TmdReading, IndicesBeyondTheTablesReadNothingOutsideThem)
{
    // The normal index is 0xFFFF and the middle vertex index is 5, both outside their tables, with
    // valid vertices on either side.
    TmdObjectData object = {Corners, Normals, {Prim(0x20, 16).H(8, 0xFFFF).H(10, 0).H(12, 5).H(14, 1)}};
    std::vector<uint32_t> file = WriteTmd({object});
    OpenTMD(file.data(), 0);
    TmdPrimitive p;
    // The pattern makes sure that the zero vectors below were written by the reader. The index
    // itself is still reported as found, and the vertex after the bad one reads normally.
    memset(&p, 0x55, sizeof p);
    ASSERT_EQ(ReadTMD(&p), &p);
    EXPECT_EQ(p.vertexIndex[1], 5);
    EXPECT_TRUE(SameVector(p.position[1], ShortVector{0, 0, 0, 0}));
    EXPECT_TRUE(SameVector(p.normal[0], ShortVector{0, 0, 0, 0}));  // index -1
    EXPECT_TRUE(SameVector(p.position[2], Corners[1]));
}

TEST_F(TmdReading, AKindOutsideTheFormatComesAgainUntilTheCountIsUsed)
{
    // Kind 0x90 has no known length, so the reader cannot step over it. The three reads give 0x21,
    // 0x90 and 0x90 again; the last primitive is never reached, and the count ends the loop.
    TmdObjectData object = {Corners, {}, {Prim(0x21, 16).H(8, 0).H(10, 1).H(12, 2), Prim(0x90, 8), Prim(0x21, 16)}};
    std::vector<uint32_t> file = WriteTmd({object});
    OpenTMD(file.data(), 0);
    TmdPrimitive p;
    ASSERT_NE(ReadTMD(&p), nullptr);
    ASSERT_NE(ReadTMD(&p), nullptr);
    EXPECT_EQ(p.id, 0x90u);
    ASSERT_NE(ReadTMD(&p), nullptr);
    EXPECT_EQ(p.id, 0x90u);
    EXPECT_EQ(ReadTMD(&p), nullptr);
}

TEST_F(TmdReading, AHeaderOpensAsItIsAndACompiledOneStillReads)
{
    TmdObjectData object = {Corners, {}, {Prim(0x29, 16).Rgb(4, 7, 8, 9).H(8, 0).H(10, 1).H(12, 2).H(14, 3)}};
    std::vector<uint32_t> file = WriteTmd({object});
    GsMapModelingData(&file[1]);
    TmdObjectHeader *header = ObjectOf(file, 0);
    DisplayObject display = {0, nullptr, (uint32_t)(uintptr_t)header, 0, 0};
    // Compiling overwrites the vertex count with 0xFFFFFFFF, so the reader no longer has the real
    // number of corners. The primitive must still read correctly.
    BuildTMDObj4(&display);
    ASSERT_EQ(header->vertexCount, 0xFFFFFFFFu);

    // With -1 the pointer is taken as an object header rather than a file, so no id is looked up
    // and the addresses must have been mapped already.
    EXPECT_EQ(OpenTMD(header, -1), 1);
    TmdPrimitive p;
    ASSERT_EQ(ReadTMD(&p), &p);
    EXPECT_TRUE(SameVector(p.position[3], Corners[3]));
    ReleaseTMDObj4(&display);
}
