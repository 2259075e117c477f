// Walking the commands of a packet: word counts, draw-mode and texture
// window commands, sprite tiling and the runtime's own packets.
#include "fixture.h"
#include "tessel3d/setup.h"

class Packets : public WithRenderer {};

TEST_F(Packets, LayoutsAndIdsMatchTheConsole)
{
    // Page id 0x9A: page index 26 (x 640, rows 256-511), 8-bit, mode 0.
    EXPECT_EQ(PAGE_INDEX(0x9Au), 26u);
    EXPECT_EQ(64 * (PAGE_INDEX(0x9Au) & 15), 640u);
    // 0x9A is 128 + 26: the low five bits hold the page index, bits 5 and 6 the semi-transparency
    // mode, and bit 7 makes the colour mode 1.
    EXPECT_EQ(PAGE_COLOUR_MODE(0x9Au), 1u);
    EXPECT_EQ(PAGE_SEMI_MODE(0x9Au), 0u);
    // 480 * 64 + 768 / 16 = 30720 + 48.
    EXPECT_EQ(CLUT_ID(768, 480), 30768);
    // A 16 x 16 window encodes masks of 30.
    uint32_t window = TEXTURE_WINDOW_WORD(16, 16, 0, 0);
    EXPECT_EQ(window & 31, 30u);
    EXPECT_EQ((window >> 5) & 31, 30u);
    // One entry for every four codes, as the low two bits leave the length alone: 0x2C to 0x2F
    // share entry 3, nine words.
    const int words[] = {4, 7, 5, 9, 6, 9, 8, 12, 3, 3, 5, 6, 4, 4, 7, 9, 3, 4, 2, 2, 2, 3, 2, 3};
    for (int code = 0x20; code < 0x80; code++) {
        EXPECT_EQ(PrimitiveWords((PrimitiveCode)code), words[(code - 0x20) / 4]) << std::hex << code;
    }
}

TEST_F(Packets, CommandsFollowOneAnotherByTheirWordCounts)
{
    PacketWords packet;
    packet << Code(0x6C, 0x80, 0x80, 0x80) << XY(1, 1)                       // 2 words
           << Code(0x20, 0x80, 0, 0) << XY(0, 0) << XY(4, 0) << XY(0, 4)     // 4 words
           << Code(0x20, 0, 0x80, 0) << XY(1, 0) << XY(5, 0) << XY(1, 4);    // 4 words
    RenderPacket(packet.Finish());
    ASSERT_EQ(Draws().size(), 3u);
    // The one-pixel command is drawn with three vertices.
    EXPECT_EQ(Draws()[0]->args[3], 3u);
    // A component of 0x80 is full brightness and reaches the device as 0xFF.
    EXPECT_EQ(Vertices(1)[0].color, 0xFFFF0000u);
    EXPECT_EQ(Vertices(2)[0].color, 0xFF00FF00u);
    // Console x 5 at two device pixels each.
    EXPECT_EQ(Vertices(2)[1].sx, 10.0f);
}

TEST_F(Packets, EndingCodesStopThePacket)
{
    // A complete triangle follows each code, so a walk that went on past it would show up as a
    // draw.
    for (uint32_t code : {0x00u, 0x03u, 0x1Fu, 0x90u, 0xE9u, 0xF3u}) {
        device.ClearCalls();
        PacketWords packet;
        packet << (code << 24) << Code(0x20, 1, 1, 1) << XY(0, 0) << XY(1, 0) << XY(0, 1);
        RenderPacket(packet.Finish());
        EXPECT_EQ(Draws().size(), 0u) << std::hex << code;
    }
    // The count decides whether a command follows: the last one is drawn
    // whole even when it runs past the count.
    PacketWords shortPacket;
    shortPacket << Code(0x20, 1, 1, 1) << XY(0, 0) << XY(1, 0) << XY(0, 1);
    // Finish writes a count of 4, which is then replaced by 1: the triangle's code word lies
    // within the count, its three corners beyond it.
    uint8_t *p = shortPacket.Finish();
    *(PacketTag *)p = MakeTag(1, PACKET_END);
    RenderPacket(p);
    EXPECT_EQ(Draws().size(), 1u);
}

TEST_F(Packets, SpritesUnderATextureWindowAreTiled)
{
    const uint32_t page = 5, clut = 480 * 64;
    FillPage4(page);
    FillClut(clut, 1);
    // Uploaded beforehand, because the packet goes straight to RenderPacket with no
    // PrepareTextures pass. The 64 texels of width are the divisor of the tu values below.
    Cache(page, clut, 0, 0, 63, 63);
    PacketWords packet;
    // The draw mode and the window come before the sprite, since commands take effect in packet
    // order.
    packet << (CODE_DRAW_MODE << 24 | page)
           << TEXTURE_WINDOW_WORD(16, 16, 0, 0)
           << Code(0x64, 0x80, 0x80, 0x80) << XY(100, 50) << UV(0, 0, clut) << XY(40, 20)
           << (CODE_TEXTURE_WINDOW << 24);
    RenderPacket(packet.Finish());

    struct Tile { int x, y, w, h; };
    // Tiles run down a column before the next one starts. The width 40 splits into 15 + 15 + 10
    // and the height 20 into 15 + 5.
    const Tile tiles[] = {{100, 50, 15, 15}, {100, 65, 15, 5}, {115, 50, 15, 15},
                          {115, 65, 15, 5},  {130, 50, 10, 15}, {130, 65, 10, 5}};
    ASSERT_EQ(Draws().size(), 6u);
    for (int i = 0; i < 6; i++) {
        SCOPED_TRACE(i);
        std::vector<D3DTLVERTEX> v = Vertices(i);
        EXPECT_EQ(v[0].sx, 2.0f * tiles[i].x);
        EXPECT_EQ(v[0].sy, 2.0f * tiles[i].y);
        // Vertex 2 is the corner diagonally opposite vertex 0, so these two fix the whole
        // rectangle.
        EXPECT_EQ(v[2].sx, 2.0f * (tiles[i].x + tiles[i].w));
        EXPECT_EQ(v[2].sy, 2.0f * (tiles[i].y + tiles[i].h));
        // Each tile starts again at the sprite's own texel.
        EXPECT_FLOAT_EQ(v[0].tu, 0.1f / 64);
        // The right edge follows the tile's own width: 15.1 / 64 for a full tile, 10.1 / 64 in the
        // last column.
        EXPECT_FLOAT_EQ(v[1].tu, (tiles[i].w + 0.1f) / 64);
    }
    EXPECT_EQ(CurrentTexturePage & 0xFFFF, page);
    EXPECT_EQ(DrawWindow.word, 0u);  // the last command switched it off

    // Later sprites are drawn whole; a window with masks below 2 has no
    // tiles and leaves the sprite whole too.
    for (uint32_t window : {0u, 1u << 10}) {
        // The word 1 << 10 is not zero, yet both five-bit masks in its low ten bits are.
        device.ClearCalls();
        // The window is global and carries over from packet to packet, so each pass starts without
        // one.
        DrawWindow = {};
        PacketWords next;
        if (window) {
            next << (CODE_TEXTURE_WINDOW << 24 | window);
        }
        next << Code(0x64, 0x80, 0x80, 0x80) << XY(100, 50) << UV(0, 0, clut) << XY(40, 20);
        RenderPacket(next.Finish());
        ASSERT_EQ(Draws().size(), 1u);
        // The right edge of the undivided sprite, 2 * (100 + 40); a first tile would end at 230.
        EXPECT_EQ(Vertices(0)[2].sx, 280.0f);
    }
}

TEST_F(Packets, ClearPacketClearsTheTarget)
{
    PacketWords packet;
    packet << Code(CODE_CLEAR, 10, 20, 30);
    RenderPacket(packet.Finish());
    ASSERT_EQ(device.Count("ClearTarget"), 1u);
    // The packet's colour does not reach the call: both recorded arguments are 0.
    EXPECT_EQ(device.Last("ClearTarget")->args, (std::vector<uint32_t>{0, 0}));
}

TEST_F(Packets, ShiftPacketsChangeAndRestoreTheShift)
{
    SetShift(4, 2, 11, 1);
    PacketWords change, restore;
    // The new size 10 sits in the low bits of the code word, and x and y follow as words of their
    // own.
    change << (CODE_SHIFT << 24 | 10) << 16 << 12;
    // With all ones in the x word the packet brings back the shift in force before the change,
    // here 4, 2 at size 11.
    restore << (CODE_SHIFT << 24) << 0xFFFFFFFF << 0;
    RenderPacket(change.Finish());
    int32_t x, y, size;
    GetShift(&x, &y, &size);
    EXPECT_EQ(x, 16);
    EXPECT_EQ(y, 12);
    EXPECT_EQ(size, 10);
    EXPECT_EQ(DeviceShiftX, 16);
    RenderPacket(restore.Finish());
    GetShift(&x, &y, &size);
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 2);
    EXPECT_EQ(size, 11);
    EXPECT_EQ(device.Count("SetViewport"), 0u);
    // The shift is global, so the fixture's own is put back.
    SetShift(0, 0, 11, 1);
}

// The deferred 3D packets: what reaches the model batches and the device.
static std::vector<std::string> deferredCalls;
// Kept at file level because the lambdas that record the calls capture nothing.
static uint8_t *lastObject;

TEST_F(Packets, DeferredPacketsSetTheModelTransformAndCallTheBatches)
{
    // The table of routines is global; this copy is put back at the end of the test.
    DeferredDrawRoutines batches = DeferredDraw;
    DeferredDraw.displayObject = [](uint8_t *object) { deferredCalls.push_back("object"); lastObject = object; };
    DeferredDraw.groupObject = [](uint8_t *object) { deferredCalls.push_back("group object"); lastObject = object; };
    DeferredDraw.primitiveGroup = [](uint32_t g, uint32_t v, uint32_t t) {
        deferredCalls.push_back("group " + std::to_string(g) + " " + std::to_string(v) + " " + std::to_string(t));
    };
    DeferredDraw.batch = [](uint32_t b) { deferredCalls.push_back("batch " + std::to_string(b)); };
    deferredCalls.clear();

    // A model packet: rotation at 32 (rows 1 2 3 / 4 5 6 / 7 8 9 eighths),
    // translation at 52, stamp at 64.
    uint32_t model[17] = {MakeTag(16, PACKET_END), (uint32_t)CODE_MODEL << 24};
    int16_t *r = (int16_t *)((uint8_t *)model + 32);
    for (int i = 0; i < 9; i++) {
        // 4096 stands for one, so 512 is an eighth and the ninth element, 4608, is 1.125.
        r[i] = (int16_t)(512 * (i + 1));
    }
    int32_t *t = (int32_t *)((uint8_t *)model + 52);
    t[0] = 100, t[1] = -200, t[2] = 300;
    // Word 16 is the stamp at byte 64; all ones means that the packet sets no transform.
    model[16] = 0xFFFFFFFF;
    RenderPacket((uint8_t *)model);
    EXPECT_EQ(device.Count("SetWorldTransform"), 0u);  // the transform already set stands
    // The object begins at byte 8, after the tag and the code word.
    EXPECT_EQ(lastObject, (uint8_t *)model + 8);

    // With any ordinary stamp, such as 7, the same packet does set its transform.
    model[16] = 7;
    RenderPacket((uint8_t *)model);
    ASSERT_EQ(device.Count("SetWorldTransform"), 1u);
    D3DMATRIX m;
    memcpy(&m, device.Last("SetWorldTransform")->data.data(), sizeof m);
    EXPECT_EQ(m._11, 0.125f);
    // Row 1, column 2 of the packet (two eighths) lands in _21, and row 2, column 1 (four eighths)
    // in _12.
    EXPECT_EQ(m._12, 0.5f);  // transposed
    EXPECT_EQ(m._21, 0.25f);
    EXPECT_EQ(m._33, 1.125f);
    EXPECT_EQ(m._14, 0.0f);
    // The translation is passed on unscaled, in the fourth row.
    EXPECT_EQ(m._41, 100.0f);
    EXPECT_EQ(m._42, -200.0f);
    EXPECT_EQ(m._44, 1.0f);

    uint32_t groupObject[17] = {MakeTag(16, PACKET_END), (uint32_t)CODE_GROUP_OBJECT << 24};
    groupObject[16] = 0xFFFFFFFF;
    RenderPacket((uint8_t *)groupObject);

    // Primitive group and batch packets keep their stamp at 52.
    uint32_t mesh = 0x80001234;
    uint32_t group[14] = {MakeTag(13, PACKET_END), (uint32_t)CODE_GROUP << 24, 11, 22, 33};
    group[13] = 0xFFFFFFFF;
    RenderPacket((uint8_t *)group);
    // Word 2 is the address of mesh, not its value. The routine receives the word found there
    // without its top bit: 0x80001234 gives 0x1234, which is 4660.
    uint32_t batch[14] = {MakeTag(13, PACKET_END), (uint32_t)CODE_BATCH << 24, (uint32_t)(uintptr_t)&mesh};
    batch[13] = 0xFFFFFFFF;
    RenderPacket((uint8_t *)batch);

    EXPECT_EQ(deferredCalls, (std::vector<std::string>{"object", "object", "group object",
                                                       "group 11 22 33", "batch 4660"}));
    // Still the one call from stamp 7: the three packets after it carry all ones.
    EXPECT_EQ(device.Count("SetWorldTransform"), 1u);
    DeferredDraw = batches;
}
