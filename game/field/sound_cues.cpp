// The field's sound-cue ring: lists of timed sounds added, stepped each
// frame and played at their points of the world.
#include "field/sound_cues.h"
#include "drawing/positional_sound.h"
#include "base/object_trace.h"
#include <string.h>

SoundCueEntry SoundCueRing[SOUND_CUE_ENTRIES];
int32_t SoundCueWriteIndex;
void (*SoundCuePlayer)(int sample, int pitch, int volume, const int32_t *position) = PlaySoundAtPosition;

SoundCueEntry *QueueSoundCue(const SoundCue *list, const int32_t position[3])
{
    SoundCueEntry *entry = &SoundCueRing[SoundCueWriteIndex];
    entry->x = position[0];
    entry->y = position[1];
    entry->z = position[2];
    entry->list = list;
    entry->countdown = 1;
    SoundCueWriteIndex = (SoundCueWriteIndex + 1) % SOUND_CUE_ENTRIES;
    return entry;
}

void UpdateSoundCueRing()
{
    for (SoundCueEntry &entry : SoundCueRing) {
        if (!entry.list || --entry.countdown != 0) {
            continue;
        }
        // The group's first cue carries its size and the delay to the next.
        const SoundCue *group = entry.list;
        int count = group->count, delay = group->delay;
        for (int i = 0; i < count; i++) {
            TRACE_EVENT("cue %d pitch %d volume %d", group[i].sample, (int16_t)group[i].pitch, group[i].volume);
            SoundCuePlayer(group[i].sample, (int16_t)group[i].pitch, group[i].volume, &entry.x);
        }
        if (delay) {
            entry.countdown = (uint8_t)delay;
            entry.list = group + count;
        } else {
            entry.list = nullptr;
        }
    }
}

void ClearSoundCueRing()
{
    memset(SoundCueRing, 0, sizeof SoundCueRing);
    SoundCueWriteIndex = 0;
}
