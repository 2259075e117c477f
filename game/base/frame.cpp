// The frame counter and the pulsing grey derived from it.
#include "base/frame.h"
#include "console/geometry.h"

uint32_t FrameCounter;
uint32_t PulseColour;
int32_t PacketBudget = FRAME_PACKET_BUDGET;
int32_t DebugMode = 1;
uint8_t *PacketAreaEnd;

void AdvanceFrameCounter()
{
    FrameCounter++;
    uint32_t grey = (uint32_t)((rsin((int32_t)(FrameCounter * 512)) >> 6) + 128) & 255;
    PulseColour = grey * 0x010101u;
}
