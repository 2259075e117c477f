// What the runtime's load and graphics start do for the parts linked here.
#include "fixture.h"
#include "linked_runtime.h"
#include <string.h>

// A static object, so its constructor builds the tables during static initialisation, before the
// tests run.
static struct LinkedRuntime {
    LinkedRuntime() { LoadLinkedRuntime(); }
} linkedRuntime;

void WithRenderer::SetUp()
{
    GraphicsDevice = &device;
    JoinDraws = 1;
    ResolutionIndex = 2;
    SetShift(0, 0, 11, 1);
    SetAbsShift(0, 0);
    TextureDepth = 16;
    // Each semi-transparency mode is marked as available here, with no probe of a device.
    for (uint8_t &flag : SemiTransparencyCaps) {
        flag = 1;
    }
    ShadeCaps = D3DPSHADECAPS_ALPHAFLATBLEND;
    SquareTexturesOnly = 0;
    NoModulateAlpha = 0;
    // Alpha by mode: 0x7F is about half for mode 0, 0x3F about a quarter for mode 3.
    SemiTransparentAlpha[0] = 0x7F, SemiTransparentAlpha[1] = 0xFF;
    SemiTransparentAlpha[2] = 0xFF, SemiTransparentAlpha[3] = 0x3F;
    CurrentBlend = BLEND_OPAQUE;
    EffectiveModes[0] = 0xFE;
    Ixa_NoLighting = 0;
    CurrentTexturePage = 0;
    DrawWindow = {};
    // The selected state lives in globals that outlast a test, while each test has a new device,
    // so it is dropped here.
    ForgetSelection();
    ModeState = MODE_UNSET;
    FrameNumber = 1;
    memset(EmulatedVram, 0, VIDEO_MEMORY_SIZE);
    TexFilterPossible = 1;
    SetTextureFilterMode(-1);  // the next selection sets the filter
    Textures = CreateTextureCache();
    BeginTextureFrame();
    // Comes last, so that a test counts only its own calls.
    device.ClearCalls();
}

void WithRenderer::TearDown()
{
    // The cache goes while the device is still set; the device itself ends with the fixture.
    DestroyTextureCache(Textures);
    Textures = nullptr;
    GraphicsDevice = nullptr;
}

void WithRenderer::FillPage4(int page)
{
    // Page 5 starts at (320, 0), page 26 at (640, 256).
    int x0 = 64 * (page & 15), y0 = 256 * ((page >> 4) & 1);
    for (int v = 0; v < 256; v++) {
        for (int u = 0; u < 256; u += 4) {
            uint16_t word = 0;
            for (int k = 0; k < 4; k++) {
                // The leftmost texel takes the lowest four bits: the word at (0, 0) is 0x3210.
                word |= (uint16_t)(((u + k + v) & 15) << (4 * k));
            }
            EmulatedVram[(y0 + v) * 1024 + x0 + u / 4] = word;
        }
    }
}

void WithRenderer::FillClut(uint32_t clut, uint16_t first)
{
    // The row is in the bits from 6 up, the column in steps of 16 below: 480 * 64 gives row 480,
    // column 0.
    uint16_t *entries = EmulatedVram + ((clut >> 6) & 511) * 1024 + 16 * (clut & 63);
    for (int i = 0; i < 16; i++) {
        entries[i] = (uint16_t)(first + i);
    }
}

void WithRenderer::Cache(uint32_t page, uint32_t key, int left, int top, int right, int bottom, int semi)
{
    BeginTextureFrame();
    RegisterTexture(page, key, left, top, right, bottom, semi);
    UploadTextures();
    device.ClearCalls();
}

TextureEntry *WithRenderer::EntryOf(uint32_t page, uint32_t key)
{
    // Slot 0 means the key has none, and EmptyEntry that the page holds nothing there; both give
    // null.
    int slot = Textures->keySlot[key & 0xFFFF];
    TextureEntry *entry = Textures->pages[page & 31]->slots[slot];
    return slot && entry != EmptyEntry ? entry : nullptr;
}

FakeTexture *WithRenderer::TextureOf(uint32_t page, uint32_t key)
{
    TextureEntry *entry = EntryOf(page, key);
    return entry ? static_cast<FakeTexture *>(entry->texture) : nullptr;
}
