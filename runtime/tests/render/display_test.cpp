// Packets of each family drawn by the real device on Wine's virtual desktop
// and read back from the back buffer.  Checks stay inside the primitives,
// clear of the rasteriser's edges.  (CTest runs these under the "display" lock.)
#include "tessel_test.h"
#include "batch.h"
#include "linked_runtime.h"
#include "tessel3d/setup.h"
#include <stdlib.h>
#include <string.h>
#include <vector>

namespace {

struct Rgb8 { int r, g, b; };

inline uint32_t XY(int x, int y) { return (uint16_t)x | (uint32_t)(uint16_t)y << 16; }
inline uint32_t UV(int u, int v, int high) { return (uint8_t)u | (uint8_t)v << 8 | (uint32_t)high << 16; }
inline uint32_t Code(uint8_t code, uint8_t r, uint8_t g, uint8_t b) { return (uint32_t)code << 24 | b << 16 | g << 8 | r; }

::testing::AssertionResult Near(Rgb8 seen, int r, int g, int b, int tolerance = 20)
{
    if (abs(seen.r - r) <= tolerance && abs(seen.g - g) <= tolerance && abs(seen.b - b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "pixel (" << seen.r << ", " << seen.g << ", " << seen.b
                                         << ") is not near (" << r << ", " << g << ", " << b << ")";
}

const uint32_t Page4 = 5, Page8 = 6 | 1 << 7;            // 4-bit at x 320, 8-bit at x 384
const uint32_t Clut4 = 480 * 64, Clut8 = 481 * 64;       // colour tables at (0, 480) and (0, 481)
const uint16_t Red5 = 31, Blue5 = 31 << 10, Green5 = 31 << 5, Grey5 = 16 | 16 << 5 | 16 << 10;

class RealDevice : public ::testing::Test {
protected:
    static void SetUpTestSuite() { LoadLinkedRuntime(); }
    void SetUp() override
    {
        device = Create3DDevice();
        ASSERT_NE(nullptr, device);
        device->CreateDeviceWindow(&window);
        device->SetWindow(window);
        device->ChooseDriver(0, 0);
        ASSERT_EQ(1, device->CreateDevice(0, 640, 480));
        GraphicsDevice = device;
        ResolutionIndex = 2;
        SetShift(0, 0, 11, 1);
        CurrentBlend = BLEND_OPAQUE;
        ProbeDeviceCapabilities(device, 0);
        SetVertexDepth(0.0001f);
        Textures = CreateTextureCache();
        CurrentTexturePage = 0;
        DrawWindow = {};
        FillTextures();
    }
    void TearDown() override
    {
        DestroyTextureCache(Textures);
        Textures = nullptr;
        GraphicsDevice = nullptr;
        device->SetImmediateRelease(1);
        device->Destroy();
        DestroyWindow(window);
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // 4-bit and 8-bit pages whose texels left of u 8 (in each 16) are index
    // 1 and the others index 2; the tables make 1 red and 2 blue.
    void FillTextures()
    {
        memset(EmulatedVram, 0, VIDEO_MEMORY_SIZE);
        for (int v = 0; v < 256; v++) {
            for (int x = 0; x < 64; x++) {
                uint16_t four = 0;
                for (int k = 0; k < 4; k++) {
                    four |= (uint16_t)(((4 * x + k) % 16 < 8 ? 1 : 2) << 4 * k);
                }
                EmulatedVram[v * 1024 + 320 + x] = four;
                uint16_t eight = 0;
                for (int k = 0; k < 2; k++) {
                    eight |= (uint16_t)(((2 * x + k) % 16 < 8 ? 1 : 2) << 8 * k);
                }
                EmulatedVram[v * 1024 + 384 + x] = eight;
            }
        }
        for (uint32_t clut : {Clut4, Clut8}) {
            uint16_t *table = EmulatedVram + (clut >> 6) * 1024;
            table[1] = Red5;
            table[2] = Blue5;
            table[3] = Green5;
            table[4] = Grey5;
        }
    }
    // One frame: textures registered and uploaded, then the packets drawn
    // (as the ordering-table walk draws them when `walk`).
    void Draw(std::vector<uint8_t *> packets, bool walk = false)
    {
        ForgetSelection();
        ModeState = MODE_UNSET;
        FrameNumber++;
        BeginTextureFrame();
        for (uint8_t *p : packets) {
            PrepareTextures(p);
        }
        UploadTextures();
        ASSERT_EQ(DD_OK, device->ClearTarget(nullptr, 0));
        ASSERT_EQ(DD_OK, device->BeginScene());
        if (walk) {
            BeginDrawRuns();
        }
        for (uint8_t *p : packets) {
            RenderPacket(p);
        }
        if (walk) {
            EndDrawRuns();
        }
        ASSERT_EQ(DD_OK, device->EndScene());
    }
    // The whole back buffer, 24-bit rows.
    std::vector<uint8_t> Picture()
    {
        std::vector<uint8_t> rgb(640 * 480 * 3);
        HDC dc;
        if (device->GetBackDC(&dc) != DD_OK) {
            return {};
        }
        BITMAPINFO info = {};
        info.bmiHeader = {sizeof info.bmiHeader, 640, -480, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
        void *bits = nullptr;
        HDC memory = CreateCompatibleDC(dc);
        HBITMAP picture = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(memory, picture);
        BitBlt(memory, 0, 0, 640, 480, dc, 0, 0, SRCCOPY);
        GdiFlush();
        memcpy(rgb.data(), bits, rgb.size());
        SelectObject(memory, old);
        DeleteObject(picture);
        DeleteDC(memory);
        device->ReleaseBackDC(dc);
        return rgb;
    }
    // A console pixel read back (two device pixels each way at size 11).
    Rgb8 Pixel(int x, int y)
    {
        HDC dc;
        Rgb8 colour = {-1000, -1000, -1000};
        if (device->GetBackDC(&dc) == DD_OK) {
            COLORREF seen = GetPixel(dc, 2 * x + 1, 2 * y + 1);
            device->ReleaseBackDC(dc);
            colour = {GetRValue(seen), GetGValue(seen), GetBValue(seen)};
        }
        return colour;
    }

    Device3D *device = nullptr;
    HWND window = nullptr;
};

// Packet memory: the tag and then the given words.
struct Packet {
    std::vector<uint32_t> words;
    Packet(std::initializer_list<uint32_t> body) : words{0}
    {
        words.insert(words.end(), body);
        words[0] = MakeTag((uint32_t)body.size(), PACKET_END);
    }
    operator uint8_t *() { return (uint8_t *)words.data(); }
};

}  // namespace

TEST_F(RealDevice, FlatAndShadedTriangles)
{
    Packet flat{Code(0x20, 0x80, 0, 0), XY(10, 10), XY(150, 10), XY(10, 150)};
    Packet shaded{Code(0x30, 0x80, 0, 0), XY(170, 10), Code(0, 0, 0x80, 0), XY(310, 10),
                  Code(0, 0, 0, 0x80), XY(170, 150)};
    Draw({flat, shaded});
    EXPECT_TRUE(Near(Pixel(40, 40), 255, 0, 0));
    EXPECT_TRUE(Near(Pixel(140, 140), 0, 0, 0));
    // Near each corner its own colour dominates.
    Rgb8 a = Pixel(175, 14), b = Pixel(295, 14), c = Pixel(175, 135);
    EXPECT_GT(a.r, a.g + 100);
    EXPECT_GT(b.g, b.r + 100);
    EXPECT_GT(c.b, c.r + 100);
}

TEST_F(RealDevice, TexturedQuadsFromFourAndEightBitColourTables)
{
    // u 0..15 across 64 console pixels: red on the left half, blue on the right.
    Packet four{Code(0x2C, 0x80, 0x80, 0x80), XY(10, 10), UV(0, 0, Clut4), XY(74, 10), UV(16, 0, Page4),
                XY(10, 74), UV(0, 16, 0), XY(74, 74), UV(16, 16, 0)};
    Packet eight{Code(0x2C, 0x80, 0x80, 0x80), XY(100, 10), UV(0, 0, Clut8), XY(164, 10), UV(16, 0, Page8),
                 XY(100, 74), UV(0, 16, 0), XY(164, 74), UV(16, 16, 0)};
    Draw({four, eight});
    EXPECT_TRUE(Near(Pixel(20, 40), 255, 0, 0));
    EXPECT_TRUE(Near(Pixel(64, 40), 0, 0, 255));
    EXPECT_TRUE(Near(Pixel(110, 40), 255, 0, 0));
    EXPECT_TRUE(Near(Pixel(154, 40), 0, 0, 255));
    // Half brightness darkens the texture.
    Packet dim{Code(0x2C, 0x40, 0x40, 0x40), XY(10, 10), UV(0, 0, Clut4), XY(74, 10), UV(16, 0, Page4),
               XY(10, 74), UV(0, 16, 0), XY(74, 74), UV(16, 16, 0)};
    Draw({dim});
    EXPECT_TRUE(Near(Pixel(20, 40), 128, 0, 0, 30));
}

TEST_F(RealDevice, SemiTransparentPolygonsBlendWithTheBackground)
{
    // A grey background (128) under a red texture (index 1) in each mode.
    struct Mode { int mode; int red, grey; };
    const Mode modes[] = {
        {0, (255 + 128) / 2, 64},   // half and half
        {1, 255, 128},              // added
        {3, 128 + 64, 128},         // a quarter added
    };
    int drawn = 0;
    for (const Mode &m : modes) {
        SCOPED_TRACE(m.mode);
        if (ChooseBlendMode(m.mode) != m.mode) {
            continue;  // the device cannot draw this mode
        }
        drawn++;
        uint32_t page = Page4 | m.mode << 5;
        Packet back{Code(0x60, 0x40, 0x40, 0x40), XY(0, 0), XY(200, 100)};
        Packet semi{Code(0x2E, 0x80, 0x80, 0x80), XY(10, 10), UV(0, 0, Clut4), XY(50, 10), UV(4, 0, page),
                    XY(10, 50), UV(0, 4, 0), XY(50, 50), UV(4, 4, 0)};
        Draw({back, semi});
        EXPECT_TRUE(Near(Pixel(30, 30), m.red, m.grey, m.grey, 36));
        EXPECT_TRUE(Near(Pixel(100, 80), 128, 128, 128));
    }
    EXPECT_GT(drawn, 0);
}

TEST_F(RealDevice, TiledSpriteRepeatsItsWindow)
{
    // A 16 x 16 window: tiles of 15 pixels, each starting again at u 0.
    Packet sprite{(uint32_t)CODE_DRAW_MODE << 24 | Page4, TEXTURE_WINDOW_WORD(16, 16, 0, 0),
                  Code(0x64, 0x80, 0x80, 0x80), XY(100, 50), UV(0, 0, Clut4), XY(40, 20),
                  (uint32_t)CODE_TEXTURE_WINDOW << 24};
    Draw({sprite});
    EXPECT_TRUE(Near(Pixel(103, 55), 255, 0, 0));   // first tile, u 3
    EXPECT_TRUE(Near(Pixel(111, 55), 0, 0, 255));   // first tile, u 11
    EXPECT_TRUE(Near(Pixel(118, 55), 255, 0, 0));   // second tile, u 3
    EXPECT_TRUE(Near(Pixel(133, 67), 255, 0, 0));   // third column, second row
    EXPECT_TRUE(Near(Pixel(145, 55), 0, 0, 0));     // past the sprite
}

TEST_F(RealDevice, BackgroundCells)
{
    // Two cells: red (u 0) and blue (u 8), 8 x 8 pixels, in a 4 x 1 map.
    CellRecord cells[2] = {{0, 0, (uint16_t)Clut4, 0, (uint16_t)Page4},
                           {8, 0, (uint16_t)Clut4, 0, (uint16_t)Page4}};
    uint16_t index[4] = {0, 1, CELL_EMPTY, 1};
    CellMapRecord map = {8, 8, 4, 1, 0, cells, index};
    // The cells are drawn with textures already cached: a sprite of the page first.
    Packet warm{(uint32_t)CODE_DRAW_MODE << 24 | Page4, Code(0x64, 0x80, 0x80, 0x80), XY(0, 200),
                UV(0, 0, Clut4), XY(16, 8)};
    std::vector<uint32_t> words(1 + sizeof(BackgroundPacket) / 4);
    BackgroundPacket *bg = (BackgroundPacket *)words.data();
    bg->tag = MakeTag((uint32_t)words.size() - 1, PACKET_END);
    bg->code = CODE_BACKGROUND;
    bg->record.x = 20, bg->record.y = 20, bg->record.w = 32, bg->record.h = 8;
    bg->record.map = &map;
    Draw({warm, (uint8_t *)bg});
    EXPECT_TRUE(Near(Pixel(24, 24), 255, 0, 0));
    EXPECT_TRUE(Near(Pixel(32, 24), 0, 0, 255));
    EXPECT_TRUE(Near(Pixel(40, 24), 0, 0, 0));
    EXPECT_TRUE(Near(Pixel(48, 24), 0, 0, 255));
}

// Primitives of one state joined into one call draw the picture that one
// call each draws, to the pixel: packets of every kind, overlapping, in the
// walk; and a batch's fans and strips, flat shaded (each triangle in the
// colour of the vertex the device takes it from) and smooth, joined across
// colour commands.
TEST_F(RealDevice, JoinedRunsDrawWhatOneCallEachDraws)
{
    Packet back{Code(0x60, 0x20, 0x20, 0x20), XY(0, 0), XY(320, 240)};
    Packet f3{Code(0x20, 0x80, 0, 0), XY(10, 10), XY(90, 10), XY(10, 90)};
    Packet f4{Code(0x28, 0, 0x80, 0), XY(40, 40), XY(120, 30), XY(30, 110), XY(110, 120)};
    Packet tile{Code(0x60, 0, 0, 0x80), XY(80, 80), XY(40, 30)};
    Packet g3{Code(0x30, 0x80, 0, 0), XY(130, 10), Code(0, 0, 0x80, 0), XY(230, 20), Code(0, 0, 0, 0x80), XY(140, 100)};
    Packet g4{Code(0x38, 0x80, 0x80, 0), XY(180, 50), Code(0, 0, 0x80, 0x80), XY(250, 60),
              Code(0, 0x80, 0, 0x80), XY(170, 120), Code(0, 0x80, 0x80, 0x80), XY(260, 130)};
    Packet lines{Code(0x40, 0x80, 0x80, 0x80), XY(10, 150), XY(300, 160), Code(0x4C, 0x80, 0, 0x80), XY(20, 170),
                 XY(100, 230), XY(180, 170), XY(260, 230), LINE_END_WORD};
    Packet pixels{Code(0x68, 0x80, 0x80, 0), XY(300, 10), Code(0x68, 0x80, 0x80, 0), XY(302, 12)};
    Packet textured{Code(0x2C, 0x80, 0x80, 0x80), XY(200, 140), UV(0, 0, Clut4), XY(264, 140), UV(16, 0, Page4),
                    XY(200, 204), UV(0, 16, 0), XY(264, 204), UV(16, 16, 0)};
    Packet sprites{(uint32_t)CODE_DRAW_MODE << 24 | Page4, Code(0x64, 0x80, 0x80, 0x80), XY(230, 150),
                   UV(0, 0, Clut4), XY(24, 24), Code(0x74, 0x80, 0x80, 0x80), XY(250, 170),
                   UV(8, 0, Clut4), Code(0x7C, 0x80, 0x80, 0x80), XY(262, 180), UV(4, 4, Clut4)};
    Packet semi{Code(0x2E, 0x80, 0x80, 0x80), XY(60, 60), UV(0, 0, Clut4), XY(220, 60), UV(16, 0, Page4 | 1 << 5),
                XY(60, 200), UV(0, 16, 0), XY(220, 200), UV(16, 16, 0)};
    std::vector<uint8_t *> packets = {back, f3, f4, tile, g3, g4, lines, pixels, textured, sprites, semi};

    // A fan (a hub and four rim corners, clockwise) and a strip of six, each
    // corner its own colour, pre-transformed; flat shaded, then smooth.
    const D3DCOLOR colours[6] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF};
    const float corners[22][2] = {
        {160, 300}, {160, 250}, {220, 300}, {160, 350}, {100, 300},                 // flat fan
        {300, 400}, {300, 300}, {360, 420}, {380, 310}, {430, 400}, {450, 300},     // flat strip
        {560, 120}, {560, 70}, {620, 120}, {560, 170}, {500, 120},                  // smooth fan
        {460, 470}, {470, 400}, {520, 470}, {540, 410}, {590, 470}, {620, 400},     // smooth strip
    };
    std::vector<uint32_t> words(2 + 4 * 9 + 8 * 22);
    BatchCommand *commands = (BatchCommand *)&words[2];
    D3DTLVERTEX *vertices = (D3DTLVERTEX *)&words[2 + 4 * 9];
    for (int i = 0; i < 22; i++) {
        int corner = i < 5 ? i : i < 11 ? i - 5 : i < 16 ? i - 11 : i - 16;
        vertices[i] = {{corners[i][0]}, {corners[i][1]}, {0.0001f}, {0.0001f}, {colours[corner]}, {0}, {0.0f}, {0.0f}};
    }
    for (int shading = 0; shading < 2; shading++) {
        BatchCommand *c = commands + 4 * shading;
        D3DTLVERTEX *v = vertices + 11 * shading;
        c[0] = {BATCH_SHADING, shading ? SHADE_GOURAUD : SHADE_FLAT, 0, 0};
        c[1] = {BATCH_FAN, D3DVT_TLVERTEX, (int32_t)AddressOf(v), 5};
        c[2] = {BATCH_COLOUR, 1, 2, 3};
        c[3] = {BATCH_STRIP, D3DVT_TLVERTEX, (int32_t)AddressOf(v + 5), 6};
    }
    commands[8].code = BATCH_END;

    std::vector<uint8_t> pictures[2];
    for (int join : {1, 0}) {
        JoinDraws = join;
        SetTextureFilterMode(-1);  // the device's filter as the first selection sets it
        Draw(packets, true);
        ASSERT_EQ(DD_OK, device->BeginScene());
        ExecuteBatch(AddressOf(words.data()));
        ASSERT_EQ(DD_OK, device->EndScene());
        pictures[join] = Picture();
    }
    JoinDraws = 1;
    ASSERT_EQ(pictures[0].size(), 640u * 480 * 3);
    // The same to the pixel but for a smooth colour on the very boundary of
    // two steps of the 16-bit back buffer, which rounds either way (a few
    // pixels of the smooth fan drawn through an index list).
    int differing = 0, farther = 0, lit = 0;
    for (size_t i = 0; i < pictures[0].size(); i++) {
        int step = abs(pictures[0][i] - pictures[1][i]);
        differing += step != 0;
        farther += step > 9;
        lit += pictures[1][i] > 0x40;
    }
    EXPECT_LE(differing, 20);
    EXPECT_EQ(farther, 0);
    EXPECT_GT(lit, 100000);  // something was drawn
    // The flat fan's first triangle (hub, top, right) in the colour of its
    // second corner (green), the flat strip's first in its first corner's
    // (red).
    EXPECT_TRUE(Near(Pixel(90, 142), 0, 255, 0));
    EXPECT_TRUE(Near(Pixel(160, 186), 255, 0, 0));
}
