// Speed of one full frame: an ordering table of about 4000 mixed packets
// prepared, uploaded and rendered into the recording device.
#include "render.h"
#include "fake_device.h"
#include "quiet_device.h"
#include "linked_runtime.h"
#include "bench_clock.h"
#include "tessel3d/setup.h"
#include <stdio.h>
#include <string.h>

// The packets of BuildFrame take 29335 words with their tags. Add does not check the space left,
// so more or longer packets must still fit in AREA_WORDS.
enum { TABLE_SIZE = 1024, PACKETS = 4000, AREA_WORDS = 64 * 1024 };

static uint32_t Table[TABLE_SIZE];
static uint32_t Area[AREA_WORDS];
static int areaUsed;

// Links hold 24 bits, and DrawFrame turns them straight back into pointers, so Table and Area have
// to lie below address 0x1000000.
static uint32_t Address(const void *p) { return (uint32_t)(uintptr_t)p & 0xFFFFFF; }

// Links a packet of these words into entry e, as the game's AddPrim does.
static void Add(int e, std::initializer_list<uint32_t> body)
{
    uint32_t *packet = Area + areaUsed;
    areaUsed += 1 + (int)body.size();
    memcpy(packet + 1, body.begin(), body.size() * 4);
    // The tag must take the old head before the next line replaces it. A packet added later to an
    // entry is therefore drawn before the earlier ones.
    packet[0] = MakeTag((uint32_t)body.size(), Table[e]);
    Table[e] = Address(packet);
}

// Narrowing to 16 bits before widening keeps the sign bits of a negative x out of y: -5 becomes
// 0xFFFB.
static uint32_t XY(int x, int y) { return (uint16_t)x | (uint32_t)(uint16_t)y << 16; }
static uint32_t UV(int u, int v, int high) { return (uint8_t)u | (uint8_t)v << 8 | (uint32_t)high << 16; }

static void BuildFrame()
{
    // Entry 0 ends the chain and each other entry links to the one below it, so a walk starts at
    // the highest entry and runs down.
    Table[0] = PACKET_END;
    for (int i = 1; i < TABLE_SIZE; i++) {
        Table[i] = Address(&Table[i - 1]);
    }
    areaUsed = 0;
    for (int i = 0; i < PACKETS; i++) {
        int x = i * 37 % 300, y = i * 53 % 220;
        // Both values follow from i % 8, so the frame uses eight distinct pairs, not 32: i = 5
        // gives page 6 with the sixth table.
        uint32_t page = 5 + i % 4, clut = 480 * 64 + i % 8;
        uint32_t colour = 0x808080;
        switch (i % 6) {
        case 0:
            Add(i % TABLE_SIZE, {0x20000000 | colour, XY(x, y), XY(x + 10, y), XY(x, y + 10)});
            break;
        case 1:
            Add(i % TABLE_SIZE, {0x2C000000 | colour, XY(x, y), UV(0, 0, clut), XY(x + 16, y), UV(16, 0, page),
                                 XY(x, y + 16), UV(0, 16, 0), XY(x + 16, y + 16), UV(16, 16, 0)});
            break;
        case 2:
            Add(i % TABLE_SIZE, {0x34000000 | colour, XY(x, y), UV(0, 0, clut), colour, XY(x + 12, y),
                                 UV(12, 0, page), colour, XY(x, y + 12), UV(0, 12, 0)});
            break;
        case 3:
            // The draw-mode word comes first because the sprite behind it has no page of its own.
            Add(i % TABLE_SIZE, {0xE1000000 | page, 0x64000000 | colour, XY(x, y), UV(32, 32, clut), XY(24, 24)});
            break;
        case 4:
            Add(i % TABLE_SIZE, {0x60000000 | colour, XY(x, y), XY(8, 8)});
            break;
        default:
            Add(i % TABLE_SIZE, {0x38000000 | colour, XY(x, y), colour, XY(x + 9, y), colour, XY(x, y + 9),
                                 colour, XY(x + 9, y + 9)});
            break;
        }
    }
}

// The two passes of an ordering-table walk.
static void DrawFrame(uint32_t first)
{
    // Forgetting the selection and the mode makes each frame send its state afresh, so timed
    // frames do comparable work.
    ForgetSelection();
    ModeState = MODE_UNSET;
    FrameNumber++;
    BeginTextureFrame();
    for (uint32_t a = first; a != PACKET_END; a = TagNext(*(uint32_t *)(uintptr_t)a)) {
        // Table entries are bare links with a word count of zero, so both walks step over them.
        if (TagWords(*(uint32_t *)(uintptr_t)a)) {
            PrepareTextures((const uint8_t *)(uintptr_t)a);
        }
    }
    // Uploading waits until the whole list is registered, so areas on the same page and key are
    // united first, and it ends before drawing selects them.
    UploadTextures();
    GraphicsDevice->BeginScene();
    for (uint32_t a = first; a != PACKET_END; a = TagNext(*(uint32_t *)(uintptr_t)a)) {
        if (TagWords(*(uint32_t *)(uintptr_t)a)) {
            RenderPacket((uint8_t *)(uintptr_t)a);
        }
    }
    GraphicsDevice->EndScene();
}

int main()
{
    LoadLinkedRuntime();
    FakeDevice device;
    // The capabilities have to be filled in before the probe below reads them.
    device.hardwareDesc.dpcTriCaps.dwSrcBlendCaps = D3DPBLENDCAPS_SRCALPHA | D3DPBLENDCAPS_ONE;
    device.hardwareDesc.dpcTriCaps.dwDestBlendCaps = D3DPBLENDCAPS_INVSRCALPHA | D3DPBLENDCAPS_ONE;
    device.hardwareDesc.dpcTriCaps.dwShadeCaps = D3DPSHADECAPS_ALPHAFLATBLEND;
    GraphicsDevice = &device;
    ProbeDeviceCapabilities(&device, 0);
    SetShift(0, 0, 11, 1);
    Textures = CreateTextureCache();
    BuildFrame();
    uint32_t first = Address(&Table[TABLE_SIZE - 1]);

    DrawFrame(first);  // the first frame converts the textures
    device.ClearCalls();
    DrawFrame(first);
    // Counted on the second frame, so the first conversions do not inflate it.
    size_t callsPerFrame = device.calls.size();
    device.ClearCalls();
    QuietDevice quiet;
    // The same frames go to both devices, so the difference between the results shows the cost of
    // recording.
    for (Device3D *target : {(Device3D *)&device, (Device3D *)&quiet}) {
        GraphicsDevice = target;
        const int frames = 200;
        double busy = 0, worst = 0;
        for (int f = 0; f < frames; f++) {
            double start = Now();
            DrawFrame(first);
            double took = Now() - start;
            busy += took;
            worst = took > worst ? took : worst;
            // Clearing falls outside the timed span and keeps the record from growing over 200
            // frames.
            device.ClearCalls();
        }
        // Now has to count in seconds for these factors of 1000 to give milliseconds.
        printf("ordering table of %d packets, %u device calls a frame, into the %s device: "
               "%.0f packets/s, %.3f ms per frame (worst %.3f ms)\n",
               PACKETS, (unsigned)callsPerFrame, target == &quiet ? "quiet" : "recording",
               PACKETS * frames / busy, 1000 * busy / frames, 1000 * worst);
    }
    // The textures were created through this device, so it is put back before the cache is
    // destroyed.
    GraphicsDevice = &device;
    DestroyTextureCache(Textures);
    Textures = nullptr;
    GraphicsDevice = nullptr;
    return 0;
}
