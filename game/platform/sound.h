// DirectSound and the sound effects: the window-created callback that makes
// DirectSound, the 50 effect slots, the effect volume, the wave-out volumes,
// the sample banks' sounds resampled in software into one-shot buffers, the
// positional sounds and the menu sounds.  All of it runs on the main thread.
#ifndef GAME_PLATFORM_SOUND_H
#define GAME_PLATFORM_SOUND_H

#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>
#include <stddef.h>
#include <stdint.h>
#include "tessel_api.h"

extern IDirectSound *DirectSoundObject;        // null until the game window exists
extern IDirectSoundBuffer *PrimarySoundBuffer;

enum { EFFECT_SLOTS = 50 };
extern IDirectSoundBuffer *EffectSlots[EFFECT_SLOTS];  // null = free
extern int32_t EffectVolume;  // hundredths of a decibel; EFFECTS_OFF is silent

enum {
    EFFECTS_OFF = -2000,
    EFFECT_RATE = 11025,         // bank samples: 8-bit unsigned mono
    FULL_VOLUME = 8192,          // PlaySoundEffect's unchanged level
    PITCH_OWN_RATE = 1024,       // console pitch of a sample's own rate; 2048 an octave up
};

// Registered with SetWindowCallback: the console runtime calls it whenever it
// makes the game window and device.  Titles the window and makes a new
// DirectSound object; an earlier one stays alive for a music stream that
// still plays through it.
void TESSEL_API OnWindowCreated(void *window);
// Releases the primary buffer, every effect buffer and every DirectSound
// object made.  The music stream must have stopped before.
void ReleaseSound();
// Releases the objects of earlier windows; the music calls it once its
// stream has stopped.
void ReleaseRetiredSound();

void SetEffectVolume();         // from SoundVolumeSetting
void SaveWaveOutVolumes();      // and set every device to full
void RestoreWaveOutVolumes();

int CreateEffectBuffer(int size);  // slot or -1
int LockEffectBuffer(int slot, void **pointer, DWORD *size);
void UnlockEffectBuffer(int slot, void *pointer, DWORD size);
void PlayEffectBuffer(int slot, int loop);
void SweepEffectBuffers(int stopAll);

// Sample 0-59 of the base bank, 60-76 of the map bank; volumes 0-8192.
void PlaySoundEffect(int sample, int pitch, int left, int right);
void PlayCursorSound();
void PlayConfirmSound();
void PlayCancelSound();
void PlayErrorSound();

// --- Resampling ------------------------------------------------------------------------------
// The frames an effect buffer of a sample of `length` bytes at `pitch` has
// room for (stereo frames of two 8-bit samples).
int EffectFrames(int length, int pitch);
// Resamples by the pitch's band and writes stereo frames with the halved
// volumes (0-4096, 4096 unchanged) applied; answers the frames written,
// never more than EffectFrames.
int ResampleEffect(const uint8_t *sample, int length, int pitch, int left, int right, uint8_t *frames);

// --- Sound cues (the field's cue ring) -----------------------------------------------------
// A cue list is a run of groups of 8-byte cues.  A group (its count in its
// first cue) plays at countdown 0 through PlaySoundAtPosition; a non-zero
// delay re-arms the entry for the next group, 0 ends it.
struct SoundCue {
    uint8_t sample;
    uint8_t delay;    // frames to the next group (first cue of a group)
    uint8_t count;    // cues in the group (first cue of a group)
    uint8_t spare;
    uint16_t pitch;
    uint16_t volume;
};
// One entry of the ring of 32, which wraps: a 33rd list overwrites the oldest.
struct SoundCueEntry {
    int32_t x, y, z;        // 20.12 world position
    const SoundCue *list;   // null: free
    uint8_t countdown;
    uint8_t spare[3];
};
enum { SOUND_CUE_ENTRIES = 32 };
static_assert(sizeof(SoundCue) == 8 && offsetof(SoundCue, count) == 2 && offsetof(SoundCue, pitch) == 4 &&
                  offsetof(SoundCue, volume) == 6,
              "SoundCue");
static_assert(sizeof(SoundCueEntry) == 20 && offsetof(SoundCueEntry, list) == 12 &&
                  offsetof(SoundCueEntry, countdown) == 16,
              "SoundCueEntry");

#endif
