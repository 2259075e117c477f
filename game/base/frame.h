// The words the frame routines keep for every screen: the frame counter and
// the pulsing grey derived from it, the packet budget the renderers count
// down, the debug-mode word, and the end of this frame's packet area.
#ifndef GAME_BASE_FRAME_H
#define GAME_BASE_FRAME_H

#include <stdint.h>

enum { FRAME_PACKET_BUDGET = 2500 };

extern uint32_t FrameCounter;   // raised by every frame end
extern uint32_t PulseColour;    // grey b x 0x010101, b from 64 to 192, one cycle every 8 frames
extern int32_t PacketBudget;    // polygons and sprites the renderers may still emit this frame
extern int32_t DebugMode;       // 1 normally, 0 in debug mode (the hidden word sets it)

// The end of the packet area this frame writes into (set when the frame
// begins; null while none is known).  Debug builds check every packet
// against it.
extern uint8_t *PacketAreaEnd;

// Raises the frame counter and recomputes the pulse colour:
// b = ((rsin(counter x 512) >> 6) + 128) AND 255.
void AdvanceFrameCounter();

#endif
