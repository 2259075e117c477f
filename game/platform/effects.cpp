// Sound effects: a bank sample, resampled by its pitch into a new one-shot
// buffer, and the sounds placed in the world or on the menus.
#include "platform/sound.h"
#include <string.h>
#include "base/archive.h"

// The sample's bytes, bounded by what was read into its bank's buffer: a
// table entry reaching past them is cut short, one starting past them is
// not played.
static const uint8_t *BankSample(int sample, int *length)
{
    const bool base = sample < BASE_BANK_ENTRIES;
    const uint8_t *bank = base ? BaseBankBuffer : MapBankBuffer;
    const int32_t bytes = base ? BaseBankBytes : MapBankBytes;
    const SoundBankEntry &entry = SoundBankTable[sample];
    if (!bank || bytes <= 0 || entry.offset >= (uint32_t)bytes) {
        return nullptr;
    }
    uint32_t available = (uint32_t)bytes - entry.offset;
    *length = (int)(entry.length < available ? entry.length : available);
    return bank + entry.offset;
}

void PlaySoundEffect(int sample, int pitch, int left, int right)
{
    left >>= 1;  // 0-4096, 4096 the sample's own level
    right >>= 1;
    if ((unsigned)sample >= BASE_BANK_ENTRIES + MAP_BANK_ENTRIES) {
        return;
    }
    int length = 0;
    const uint8_t *samples = BankSample(sample, &length);
    if (!samples) {
        return;
    }
    int frames = EffectFrames(length, pitch);
    int slot = CreateEffectBuffer(frames * 2);
    void *pointer = nullptr;
    DWORD size = 0;
    if (slot < 0 || !LockEffectBuffer(slot, &pointer, &size)) {
        return;  // a buffer left unplayed goes at the next sweep
    }
    if (size >= (DWORD)frames * 2) {
        int written = ResampleEffect(samples, length, pitch, left, right, (uint8_t *)pointer);
        memset((uint8_t *)pointer + written * 2, 128, size - written * 2);
    }
    UnlockEffectBuffer(slot, pointer, size);
    if (size >= (DWORD)frames * 2) {
        PlayEffectBuffer(slot, 0);
    }
}

void PlayCursorSound() { PlaySoundEffect(58, PITCH_OWN_RATE, FULL_VOLUME, FULL_VOLUME); }
void PlayConfirmSound() { PlaySoundEffect(56, PITCH_OWN_RATE, FULL_VOLUME, FULL_VOLUME); }
void PlayCancelSound() { PlaySoundEffect(57, PITCH_OWN_RATE, FULL_VOLUME, FULL_VOLUME); }
void PlayErrorSound() { PlaySoundEffect(59, PITCH_OWN_RATE, FULL_VOLUME, FULL_VOLUME); }
