// Speed of a class-choice frame of the naming screens: all sixteen carousel
// models at full size with their motions, their name plates, the header and
// main windows and the background, built into packets; then that frame's
// DrawOTag into the recording device.
#include "bench_drawing.h"
#include "bench_clock.h"
#include "mesh_builder.h"
#include "state_block_fixture.h"
#include "console/packets.h"
#include "base/globals.h"
#include "base/memory_map.h"
#include "drawing/message.h"
#include "base/pads.h"
#include "platform/config.h"
#include "screens/characters/naming.h"
#include "drawing/frames.h"
#include <stdio.h>
#include <string.h>

// What the naming screens reach outside their own files: the console main
// routine's frames and leading pad (the state loop's, never run here), the
// screen graphics' load, the title's new-character flag and the card
// screen's tap configuration.
static PadEventRecord IdlePad;
PadEventRecord *LeadingPad() { return &IdlePad; }
void BeginFrame(uint32_t **, uint32_t **, uint8_t **) {}
void EndFrame(uint32_t **, uint32_t **, uint8_t **, int32_t, int32_t) {}
void LoadScreenGraphics() {}
int32_t NewCharacterFlag;
int CardTapConfiguration() { return 0; }

enum { SHEET_ENTRIES = 32, TEXTS = 400, MOTION_FRAMES = 8 };

static SpriteDescriptor Cells[TEST_SHEETS_END][SHEET_ENTRIES];
static uint32_t Sheets[TEST_SHEETS_END + 1];
static uint32_t Texts[TEXTS + 1];
static TestStateBlock BenchStateBlock;
static uint32_t MeshSlots[CAROUSEL_MODELS], MotionSlots[CAROUSEL_MODELS];

// Sixteen one-part boxes in the model area, each in a palette of its own,
// and a turning motion of eight frames in every animation-set slot.
static void MakeModels()
{
    uint8_t *p = GameMemory(MEM_MODEL_AREA);
    MotionBuilder motion;
    motion.joints = 1;
    for (int f = 0; f < MOTION_FRAMES; f++) {
        motion.records.push_back({{0, (int16_t)(128 * f), 0}, 0, {0, 0, 0}, 4096});
        motion.frames.push_back({(uint16_t)f});
    }
    motion.partJoints = {0};
    for (int c = 0; c < CAROUSEL_MODELS; c++) {
        MeshBuilder box = Box(24, GROUP_FLAT_QUADS, 13u << MESH_PAGE_SHIFT);
        box.palette = (uint16_t)((460 << 6) | c);
        MeshSlots[c] = MeshBuilder::Address(box.Build(p, &p));
        NamingModels.meshes[c] = &MeshSlots[c];
        NamingModels.meshCount[c] = 1;
        MotionSlots[c] = MeshBuilder::Address(motion.Build(p, &p));
        NamingModels.motions[c] = &MotionSlots[c];
        NamingModels.motionCount[c] = 1;
    }
}

int main()
{
    BenchDrawing scene;
    FakeDevice &device = scene.device;
    memset(GameMemory(MEM_FONT_IMAGE), 0x5A, 3400);   // every glyph inked
    for (int n = 0; n < TEST_SHEETS_END; n++) {
        for (int k = 0; k < SHEET_ENTRIES; k++) Cells[n][k] = {(uint8_t)(k * 8), (uint8_t)(64 + n), 8, 8, 0, 0, 0, 0};
        Sheets[n] = (uint32_t)(uintptr_t)Cells[n];
    }
    for (int n = 0; n < TEXTS; n++) Texts[n] = (uint32_t)(uintptr_t)"\x0cTexte du choix de la classe";
    BenchStateBlock.Install(Sheets, Texts, 240);
    MakeModels();
    PictureSizeSetting = 11;
    SetGeomScreen(400);
    SetGeomOffset(160, 120);

    memset(&Naming, 0, sizeof Naming);
    ResetNaming();
    NamingRecord()->classByte = 9;
    uint32_t *table = (uint32_t *)GameMemory(MEM_ORDERING_TABLE_A);
    uint32_t *last = table + ORDERING_ENTRIES - 1;
    uint8_t *packets = GameMemory(MEM_PACKETS_A);
    auto build = [&]() {
        ClearOTagR(table, ORDERING_ENTRIES);
        PacketBudget = FRAME_PACKET_BUDGET;
        PadEventRecord pad = IdlePad;
        NamingInput(&pad);
        // Every model at full size: the frame with the most to draw.
        for (ObjectRecord &model : CarouselModels) model.scaleX = model.scaleY = model.scaleZ = 6144;
        uint8_t *packet = DrawNamingScreen(table, last, packets);
        FrameCounter++;
        return packet;
    };

    for (int f = 0; f < 40; f++) build();   // the carousel turned, the window texts run out
    const int frames = 200;
    FrameTimes t = TimeFrames(frames, build);
    int polygons = 0;
    for (int i = ORDERING_ENTRIES - 1; i >= 0; i--) {
        for (uint32_t link = table[i] & 0xFFFFFF; link != PACKET_END; link = *(uint32_t *)(uintptr_t)link & 0xFFFFFF) {
            const uint32_t *p = (const uint32_t *)(uintptr_t)link;
            if (p >= table && p < table + ORDERING_ENTRIES) break;
            uint16_t clut = (uint16_t)(p[3] >> 16);
            polygons += p[0] >> 24 >= 9 && ((p[1] >> 24) & 0xFC) == 0x2C && clut >> 6 == 460;
        }
    }
    printf("class choice with sixteen models: %d primitives of the budget, %u bytes of packets, %d model quads; "
           "built in %.3f ms (median of %d, best %.3f ms), %.3f ms of thread CPU a frame (target 2 ms)\n",
           FRAME_PACKET_BUDGET - PacketBudget, (unsigned)(t.end - packets), polygons, t.median, frames, t.best, t.cpu);
    unsigned calls = 0;
    double draw = TimeDrawOTag(device, last, &calls);
    printf("its DrawOTag into the recording device: %.3f ms (median of 20), %u draw calls\n", draw, calls);
    return 0;
}
