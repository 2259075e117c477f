// What the frame loop's files share: the current environments, the runtime
// packet area, the video memory, the debug text, the pads and the window.
#ifndef RUNTIME_GRAPHICS_FRAME_H
#define RUNTIME_GRAPHICS_FRAME_H

#include "render.h"
#include "console/graphics.h"

// --- Environments and the packet area -----------------------------------------------
extern DispEnv CurrentDispEnv;
extern DrawEnv CurrentDrawEnv;
extern DrawSyncHandler DrawSyncFunction;
void CallDrawSync();                 // the DrawSync callback, when set

enum {
    PACKET_AREA_OFFSET = 0x200000,   // the runtime's two halves in MainMem
    PACKET_HALF_SIZE = 0x40000,
};
extern uint32_t PacketHalf;          // 0 or PACKET_HALF_SIZE
extern uint8_t *PacketStart;
extern uint8_t *PacketCurrent;
void ResetPacketArea();              // first half, both pointers at its start
void FlipPacketArea();
// A packet of the runtime area: length byte = words, code byte = code;
// null when this frame's half has no room for it.
uint8_t *AllocPacket(uint8_t code, int words);

// Reads a TIM from its flag word on.
void ParseTim(const uint32_t *flagWord, TimImage *image);

// --- Video memory ---------------------------------------------------------------------
enum { VRAM_WIDTH = 1024, VRAM_HEIGHT = 512 };
inline uint16_t *VramAt(int x, int y) { return EmulatedVram + y * VRAM_WIDTH + x; }
// Drops the textures and palettes that a write into the rectangle makes
// stale: the palettes of every colour-table cell of each row it touches and
// the texture of every page, through the two releases of each build.
void DropCachedArea(int x, int y, int w, int h);
void ReleasePaletteCells(uint32_t firstCell, int cells);
void ReleasePageTexture(int page);
// The transfers' work, clipped to the video memory (vram.cpp); `drop` runs
// DropCachedArea over what is written first.
void CopyIntoVram(const Rect16 &rect, const void *pixels, bool drop);
void CopyOutOfVram(const Rect16 &rect, void *buffer);
void MoveWithinVram(const Rect16 &rect, int x, int y, bool drop);
void FillVram(const Rect16 &rect, uint16_t pixel, bool drop);  // pairs: an odd last column stays
uint16_t VramColour(int32_t r, int32_t g, int32_t b);          // ClearImage's pixel
// The video-memory rectangle of an image of w x h texels at colour mode `mode`.
Rect16 TexelRect(int32_t mode, int32_t x, int32_t y, int32_t w, int32_t h);

// --- Debug text ------------------------------------------------------------------------
void RegisterDebugText();            // DrawOTag, pass 1
void DrawDebugText();                // DrawOTag, pass 2
void ResetDebugText();               // no streams, empty console, font not loaded
extern int DrawCallsStream;          // graphics start's own stream: the draw-call line

// --- Pads --------------------------------------------------------------------------------
int32_t PollPads(int fromMessages);  // 0 unless started

// --- Window, keyboard and GDI text -------------------------------------------------------
extern HWND GraphicsWindow;
extern int KeyBufferEnabled;
LRESULT RuntimeWindowMessage(UINT message, WPARAM wParam);  // after the replaced procedure
void DrawDeferredText();             // after the scene, onto the back buffer
void ForgetDeferredText();

#endif
