// Display and drawing environments, TIM images, ordering tables and the
// runtime packet area.
#include "frame.h"
#include "links.h"
#include <string.h>

DispEnv CurrentDispEnv = {{0, 0, 320, 240}, {0, 0, 256, 240}, 0, 0, 0, 0};
DrawEnv CurrentDrawEnv;
DrawSyncHandler DrawSyncFunction;

uint32_t PacketHalf;
uint8_t *PacketStart;
uint8_t *PacketCurrent;

static const uint32_t *OpenedTim;   // its flag word, until ReadTIM

void ResetPacketArea()
{
    PacketHalf = 0;
    PacketStart = PacketCurrent = MainMem + PACKET_AREA_OFFSET;
}

void FlipPacketArea()
{
    // The XOR toggles the offset between 0 and 0x40000, so the halves start at 0x200000 and
    // 0x240000 in MainMem; whatever the new half held is overwritten from its start.
    PacketHalf ^= PACKET_HALF_SIZE;
    PacketStart = PacketCurrent = MainMem + PACKET_AREA_OFFSET + PacketHalf;
}

uint8_t *AllocPacket(uint8_t code, int words)
{
    // The pointer is null until the first reset or flip, so the first allocation sets the area up
    // itself.
    if (!PacketCurrent) {
        ResetPacketArea();
    }
    uint8_t *end = MainMem + PACKET_AREA_OFFSET + PacketHalf + PACKET_HALF_SIZE;
    // A packet takes its tag word plus its words: 13 words need 56 bytes. A refused request leaves
    // PacketCurrent where it was, so a smaller one may still fit.
    if (words < 0 || 4 + 4 * words > end - PacketCurrent) {
        return nullptr;
    }
    uint8_t *packet = PacketCurrent;
    packet[3] = (uint8_t)words;
    packet[7] = code;
    PacketCurrent += 4 + 4 * words;
    return packet;
}

extern "C" DispEnv *TESSEL_API SetDefDispEnv(DispEnv *env, int32_t x, int32_t y, int32_t w, int32_t h)
{
    *env = DispEnv{{(int16_t)x, (int16_t)y, (int16_t)w, (int16_t)h}, {0, 0, 256, 240}, 0, 0, 0, 0};
    return env;
}

extern "C" DispEnv *TESSEL_API GetDispEnv(DispEnv *env)
{
    *env = CurrentDispEnv;
    return env;
}

extern "C" DrawEnv *TESSEL_API SetDefDrawEnv(DrawEnv *env, int32_t x, int32_t y, int32_t w, int32_t h)
{
    memset(env, 0, sizeof *env);
    env->clip = {(int16_t)x, (int16_t)y, (int16_t)w, (int16_t)h};
    env->offsetX = (int16_t)x;
    env->offsetY = (int16_t)y;
    env->texturePage = 10;
    env->dither = 1;
    env->drawOnDisplay = 1;
    return env;
}

extern "C" DrawEnv *TESSEL_API GetDrawEnv(DrawEnv *env)
{
    // The current page is held apart from the environment, so it is written back before the copy;
    // otherwise the caller would get the page of the last PutDrawEnv.
    CurrentDrawEnv.texturePage = (uint16_t)CurrentTexturePage;
    *env = CurrentDrawEnv;
    return env;
}

extern "C" int32_t TESSEL_API PutDrawEnv(DrawEnv *env)
{
    CurrentDrawEnv = *env;
    CurrentTexturePage = env->texturePage;
    return 0;
}

// --- TIM images ----------------------------------------------------------------------
void ParseTim(const uint32_t *flagWord, TimImage *image)
{
    uint32_t flags = *flagWord;
    const uint32_t *block = flagWord + 1;
    // Bit 3 says a colour-table block comes before the pixel block. Each block is a length word, a
    // two-word rectangle, then data, hence the offsets 1 and 3.
    if (flags & 8) {
        image->mode = flags & 7;
        image->clutRect = (Rect16 *)(block + 1);
        image->clut = (uint16_t *)(block + 3);
        // The length is in bytes and counts the block's 12-byte header: 16 colours give 12 + 32 =
        // 44, which lands on the pixel block.
        block = (const uint32_t *)((const uint8_t *)block + block[0]);
    } else {
        image->mode = 2;
        image->clutRect = nullptr;
        image->clut = nullptr;
    }
    image->pixelRect = (Rect16 *)(block + 1);
    image->pixels = (uint16_t *)(block + 3);
}

extern "C" int32_t TESSEL_API OpenTIM(uint32_t *tim)
{
    // Skips the file's first word and only remembers the place; the image must stay in memory
    // until ReadTIM parses it.
    OpenedTim = tim + 1;
    return 0;
}

extern "C" TimImage *TESSEL_API ReadTIM(TimImage *image)
{
    if (!OpenedTim) {
        return nullptr;
    }
    ParseTim(OpenedTim, image);
    // One open serves one read, so a second ReadTIM without OpenTIM returns null.
    OpenedTim = nullptr;
    return image;
}

// --- Ordering tables ---------------------------------------------------------------
// Each entry empty (word count 0) and linked to its neighbour.
static void ClearEntry(uint32_t *entry, const uint32_t *next)
{
    *entry = 0;
    SetLink(entry, next);
}

extern "C" void TESSEL_API ClearOTag(uint32_t *table, int32_t n)
{
    // Links upwards: with n = 4 the chain runs 0, 1, 2, 3 and drawing starts at table[0].
    for (int32_t i = 0; i + 1 < n; i++) {
        ClearEntry(&table[i], &table[i + 1]);
    }
    if (n >= 1) {
        table[n - 1] = LINK_END;
    }
}

// Links downwards: with n = 4 the chain runs 3, 2, 1, 0, so the returned last entry is where
// drawing starts. n must be at least 1, as table[0] is written regardless.
extern "C" uint32_t *TESSEL_API ClearOTagR(uint32_t *table, int32_t n)
{
    table[0] = LINK_END;
    for (int32_t i = 1; i < n; i++) {
        ClearEntry(&table[i], &table[i - 1]);
    }
    return &table[n - 1];
}

void CallDrawSync()
{
    if (DrawSyncFunction) {
        DrawSyncFunction();
    }
}

extern "C" int32_t TESSEL_API DrawSyncCallback(DrawSyncHandler handler)
{
    DrawSyncFunction = handler;
    return 0;
}

extern "C" void TESSEL_API DrawOTagIO(uint32_t *first) { DrawOTag(first); }

extern "C" void TESSEL_API DrawOTagEnv(uint32_t *first, DrawEnv *env)
{
    // Must come first, because DrawOTag reads clearBackground from CurrentDrawEnv.
    PutDrawEnv(env);
    DrawOTag(first);
}
