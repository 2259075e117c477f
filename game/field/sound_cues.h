// The field's sound-cue ring: timed lists of sounds played at a point of the
// world.  A list is a run of groups of 8-byte cues (SoundCue); the ring
// keeps 32 lists and wraps, so a 33rd overwrites the oldest.
#ifndef GAME_FIELD_SOUND_CUES_H
#define GAME_FIELD_SOUND_CUES_H

#include <stdint.h>
#include "platform/sound.h"

extern SoundCueEntry SoundCueRing[SOUND_CUE_ENTRIES];
extern int32_t SoundCueWriteIndex;

// What plays a cue: PlaySoundAtPosition (tests put a recorder here).
extern void (*SoundCuePlayer)(int sample, int pitch, int volume, const int32_t *position);

// Takes the next entry (whatever it held): the list plays its first group
// on the next UpdateSoundCueRing.
SoundCueEntry *QueueSoundCue(const SoundCue *list, const int32_t position[3]);
// Once a field frame: counts the entries down and plays the groups that
// are due.
void UpdateSoundCueRing();
// Frees every entry and sets the write index back to 0.
void ClearSoundCueRing();

#endif
