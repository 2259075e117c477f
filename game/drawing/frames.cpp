// The frame pairs and the frame routines every screen draws with.
#include "drawing/frames.h"
#include "tessel3d/system.h"
#include "base/data_block.h"
#include "base/frame.h"
#include "base/memory_map.h"
#include "base/pads.h"
#include "base/random.h"
#include "drawing/message.h"
#include "drawing/textures.h"
#include "platform/hot_keys.h"
#include "platform/input.h"
#include "drawing/renderers.h"
#include "tessel3d/setup.h"

// Runs the double-buffered frame cycle. SetUpFramePairs comes first, then one BeginFrame, and
// after that each EndFrame draws the finished table and opens the next frame itself. A table built
// under one pair is drawn with the other pair's environments, because EndFrame swaps before
// drawing.
FramePair FramePairs[2];
FramePair *CurrentPair = &FramePairs[0];

static const struct {
    uint32_t table, packets;
} PairAreas[2] = {
    {MEM_ORDERING_TABLE_A, MEM_PACKETS_A},
    {MEM_ORDERING_TABLE_B, MEM_PACKETS_B},
};

void SetUpFramePairs()
{
    for (int i = 0; i < 2; i++) {
        FramePair &pair = FramePairs[i];
        SetDefDrawEnv(&pair.draw, 0, i ? 240 : 0, 320, 240);
        SetDefDispEnv(&pair.disp, 0, i ? 0 : 240, 320, 240);
        pair.disp.screen = {0, 0, 320, 240};
        pair.draw.dither = 1;
        pair.draw.clearBackground = 1;
        pair.draw.backgroundR = pair.draw.backgroundG = pair.draw.backgroundB = 0;
    }
    CurrentPair = &FramePairs[0];
}

void BeginFrame(uint32_t **table, uint32_t **lastEntry, uint8_t **packet)
{
    // The index also selects the table and packet area, so CurrentPair must point into FramePairs.
    int pair = (int)(CurrentPair - FramePairs);
    uint32_t *ot = (uint32_t *)GameMemory(PairAreas[pair].table);
    *table = ot;
    *lastEntry = ot + ORDERING_ENTRIES - 1;
    *packet = GameMemory(PairAreas[pair].packets);
    // LinkPacket's debug check measures packets against this limit.
    PacketAreaEnd = *packet + PACKET_AREA_SIZE;
    ClearOTagR(ot, ORDERING_ENTRIES);
    ClearMessageUploads();
    PacketBudget = FRAME_PACKET_BUDGET;
    if (SystemBlock()) {
        CyclePaletteAnimations(SystemBlock());
    }
}

void EndFrame(uint32_t **table, uint32_t **lastEntry, uint8_t **packet, int32_t vsyncs, int32_t readInput)
{
    FrameEndRandom();
    AdvanceFrameCounter();
    DrawSync(0);
    // After the swap the screen shows the area drawn last time, and the new picture goes to the
    // hidden one.
    CurrentPair = CurrentPair == &FramePairs[0] ? &FramePairs[1] : &FramePairs[0];
    PutDispEnv(&CurrentPair->disp);
    PutDrawEnv(&CurrentPair->draw);
    // Uploads go ahead of DrawOTag so that the text sprites find their glyphs in video memory.
    FlushMessageUploads();
    DrawOTag(*lastEntry);
    VSync(vsyncs);
    if (readInput) {
        CheckHotKeys(LeadingPad());
        ReadPads();
        UpdatePadEvents();
        AssignPadsToMembers();
    }
    // This replaces the caller's three pointers, so it has to follow DrawOTag, which still needs
    // the old last entry.
    BeginFrame(table, lastEntry, packet);
}
