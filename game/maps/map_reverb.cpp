// The map's reverb handed to the console sound library's set-up entries
// (test programs that link the runtime's objects stand in for it).
#include "maps/map_load.h"
#include "base/sound_entries.h"

void ApplyMapReverb(const MapDescriptor *descriptor)
{
    static uint32_t reverb[3];
    reverb[0] = descriptor->reverbMode;
    reverb[1] = descriptor->reverbDepth;
    UnnamedEntry770(reverb);
    UnnamedEntry769(1);
    UnnamedEntry768(1);
    UnnamedEntry767(0, 0xFFFFFF);
    UnnamedEntry766(reverb);
    UnnamedEntry765(1, 0xFFFFFF);
}
