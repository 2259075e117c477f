// DirectSound set-up, the effect slots and the volumes.
#include "platform/sound.h"
#include <mmsystem.h>
#include <string.h>
#include "platform/config.h"
#include "platform/direct_x.h"
#include "platform/music.h"
#include "platform/platform.h"

// Keeps the DirectSound object of the present game window and plays effects through a table of
// slots in which null means free. A new window retires the old object, and the retired ones are
// released once no music runs. An effect passes through CreateEffectBuffer, LockEffectBuffer,
// UnlockEffectBuffer and PlayEffectBuffer, tied together only by its slot number. EffectVolume is
// shared by them all, while the wave-out levels are saved and restored apart from DirectSound.
IDirectSound *DirectSoundObject;
IDirectSoundBuffer *PrimarySoundBuffer;
IDirectSoundBuffer *EffectSlots[EFFECT_SLOTS];
int32_t EffectVolume;

// Objects of earlier game windows (a resolution change makes the window
// again): a music stream started on one plays on through it, so they are
// released only once no stream runs.
struct RetiredSound {
    IDirectSound *object;
    IDirectSoundBuffer *primary;
};
enum { RETIRED_SOUND_ROOM = 16 };
// Oldest first; only the first RetiredCount entries are valid.
static RetiredSound Retired[RETIRED_SOUND_ROOM];
static int RetiredCount;

enum { WAVE_OUT_ROOM = 10 };
static DWORD SavedWaveOutVolumes[WAVE_OUT_ROOM];
static UINT SavedWaveOutCount;

// The buffer goes before the object that made it. Either may be null, as the primary is when its
// creation failed.
static void ReleaseObjects(IDirectSound *object, IDirectSoundBuffer *primary)
{
    if (primary) {
        primary->Release();
    }
    if (object) {
        object->Release();
    }
}

void ReleaseRetiredSound()
{
    while (RetiredCount > 0) {
        RetiredCount--;
        ReleaseObjects(Retired[RetiredCount].object, Retired[RetiredCount].primary);
    }
}

// The present object steps aside for a new one.  Its effect buffers are
// stopped and released rather than forgotten.
static void RetireSound()
{
    // The slots hold buffers of the object about to retire, so they are emptied before a new
    // object can fill them.
    SweepEffectBuffers(1);
    if (!DirectSoundObject) {
        return;
    }
    if (RetiredCount == RETIRED_SOUND_ROOM) {  // never with a sane number of window changes
        ReleaseObjects(Retired[0].object, Retired[0].primary);
        // Entries 1 to 15 move down to 0 to 14, which keeps the order and leaves index 15 for the
        // newest.
        memmove(Retired, Retired + 1, sizeof Retired - sizeof Retired[0]);
        RetiredCount--;
    }
    Retired[RetiredCount++] = {DirectSoundObject, PrimarySoundBuffer};
    // The table owns both pointers from here on. Clearing them keeps ReleaseSound from releasing
    // them a second time.
    DirectSoundObject = nullptr;
    PrimarySoundBuffer = nullptr;
    if (!MusicRunning()) {
        ReleaseRetiredSound();
    }
}

void TESSEL_API OnWindowCreated(void *window)
{
    GameWindow = (HWND)window;
    SetWindowTextA(GameWindow, "Orvel & Tamry");
    RetireSound();
    for (IDirectSoundBuffer *&slot : EffectSlots) {
        slot = nullptr;
    }
    if (FAILED(CreateDirectSound(&DirectSoundObject))) {
        DirectSoundObject = nullptr;
        return;
    }
    // SetFormat on the primary buffer needs at least the priority level.
    if (FAILED(DirectSoundObject->SetCooperativeLevel(GameWindow, DSSCL_PRIORITY))) {
        return;
    }
    // Size and format stay zero, as DirectSound demands for a primary buffer; the format follows
    // through SetFormat.
    DSBUFFERDESC1 primary = {};
    primary.dwSize = sizeof primary;  // the DirectX 5 record, 20 bytes
    primary.dwFlags = DSBCAPS_PRIMARYBUFFER;
    if (SUCCEEDED(DirectSoundObject->CreateSoundBuffer((DSBUFFERDESC *)&primary, &PrimarySoundBuffer, nullptr))) {
        // A frame is 2 channels of 16 bits, 4 bytes, so 22050 frames make 88200 bytes a second.
        WAVEFORMATEX format = {WAVE_FORMAT_PCM, 2, 22050, 88200, 4, 16, 0};
        PrimarySoundBuffer->SetFormat(&format);
    } else {
        PrimarySoundBuffer = nullptr;
    }
}

void ReleaseSound()
{
    if (DirectSoundObject) {
        if (PrimarySoundBuffer) {
            PrimarySoundBuffer->Release();
            PrimarySoundBuffer = nullptr;
        }
        SweepEffectBuffers(1);
        DirectSoundObject->Release();
        DirectSoundObject = nullptr;
    }
    // Outside the test above, because retired objects may remain even when making the present one
    // failed.
    ReleaseRetiredSound();
}

// --- Volumes -----------------------------------------------------------------------------

void SetEffectVolume()
{
    // Maps 0-128 onto -2000 to 0: a setting of 64 gives 1000 - 2000 = -1000, or -10 dB, and 0
    // gives exactly EFFECTS_OFF.
    EffectVolume = SoundVolumeSetting * 2000 / 128 - 2000;
    for (IDirectSoundBuffer *buffer : EffectSlots) {
        if (buffer) {
            // -2000 is only -20 dB and still audible, so "off" must become DirectSound's own
            // minimum.
            buffer->SetVolume(EffectVolume == EFFECTS_OFF ? DSBVOLUME_MIN : EffectVolume);
        }
    }
}

void SaveWaveOutVolumes()
{
    SavedWaveOutCount = waveOutGetNumDevs();
    if (SavedWaveOutCount > WAVE_OUT_ROOM) {
        SavedWaveOutCount = WAVE_OUT_ROOM;
    }
    for (UINT device = 0; device < SavedWaveOutCount; device++) {
        // Full volume is the value restored for a device that cannot report its own.
        SavedWaveOutVolumes[device] = 0xFFFFFFFF;
        waveOutGetVolume((HWAVEOUT)(UINT_PTR)device, &SavedWaveOutVolumes[device]);
        waveOutSetVolume((HWAVEOUT)(UINT_PTR)device, 0xFFFFFFFF);
    }
}

void RestoreWaveOutVolumes()
{
    for (UINT device = 0; device < SavedWaveOutCount; device++) {
        waveOutSetVolume((HWAVEOUT)(UINT_PTR)device, SavedWaveOutVolumes[device]);
    }
}

// --- Effect slots ----------------------------------------------------------------------------

void SweepEffectBuffers(int stopAll)
{
    for (IDirectSoundBuffer *&buffer : EffectSlots) {
        if (!buffer) {
            continue;
        }
        DWORD status = 0;
        // A buffer whose status cannot be read counts as not playing and is released.
        bool playing = SUCCEEDED(buffer->GetStatus(&status)) && (status & DSBSTATUS_PLAYING);
        if (playing && !stopAll) {
            continue;
        }
        if (playing) {
            buffer->Stop();
        }
        buffer->Release();
        buffer = nullptr;
    }
}

int CreateEffectBuffer(int size)
{
    if (!DirectSoundObject) {
        return -1;
    }
    // Frees every slot that is not playing, including one filled but not yet started. A buffer
    // must therefore be played before the next one is created.
    SweepEffectBuffers(0);
    WAVEFORMATEX format = {WAVE_FORMAT_PCM, 2, EFFECT_RATE, 2 * EFFECT_RATE, 2, 8, 0};
    DSBUFFERDESC1 description = {};
    description.dwSize = sizeof description;
    description.dwFlags = DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
    description.dwBufferBytes = (DWORD)size;
    description.lpwfxFormat = &format;
    IDirectSoundBuffer *buffer = nullptr;
    if (FAILED(DirectSoundObject->CreateSoundBuffer((DSBUFFERDESC *)&description, &buffer, nullptr))) {
        return -1;
    }
    for (int slot = 0; slot < EFFECT_SLOTS; slot++) {
        if (!EffectSlots[slot]) {
            EffectSlots[slot] = buffer;
            return slot;
        }
    }
    // All 50 slots are still playing: the new sound is dropped and none is cut off.
    buffer->Release();
    return -1;
}

static IDirectSoundBuffer *SlotBuffer(int slot)
{
    // The -1 of a failed CreateEffectBuffer gives null here, so the calls below simply do nothing
    // with it.
    return slot >= 0 && slot < EFFECT_SLOTS ? EffectSlots[slot] : nullptr;
}

int LockEffectBuffer(int slot, void **pointer, DWORD *size)
{
    IDirectSoundBuffer *buffer = SlotBuffer(slot);
    return buffer && SUCCEEDED(buffer->Lock(0, 0, pointer, size, nullptr, nullptr, DSBLOCK_ENTIREBUFFER));
}

void UnlockEffectBuffer(int slot, void *pointer, DWORD size)
{
    if (IDirectSoundBuffer *buffer = SlotBuffer(slot)) {
        buffer->Unlock(pointer, size, nullptr, 0);
    }
}

void PlayEffectBuffer(int slot, int loop)
{
    IDirectSoundBuffer *buffer = SlotBuffer(slot);
    if (buffer && EffectVolume > EFFECTS_OFF) {
        // SetEffectVolume reaches only buffers already in a slot, so a new one gets the volume
        // here.
        buffer->SetVolume(EffectVolume);
        buffer->Play(0, 0, loop ? DSBPLAY_LOOPING : 0);
    }
}
