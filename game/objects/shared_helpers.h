// Small routines behaviour code of every kind shares: colour changes and
// the 24-bit fade, the palette, random ranges, freezing and releasing the party and the pools around cut-scenes,
// a three-phase screen flash, the ambient colour request, area damage to the party, the CD fade step, a
// local view shake, the pre-check of every hit, the frontal block of
// guarding members and a traced sound at a record.
#ifndef GAME_OBJECTS_SHARED_HELPERS_H
#define GAME_OBJECTS_SHARED_HELPERS_H

#include <stdint.h>
#include "base/object_record.h"

// Colour += deltas, each clamped to 0-255.
void AddObjectColour(ObjectRecord *record, int16_t dr, int16_t dg, int16_t db);
void SetColour(ObjectRecord *record, int red, int green, int blue);
// 1 when the colour is 0 (left so); else 0x101010 taken from the 24-bit
// colour as a whole (a channel below 16 borrows from the next).
int32_t FadeColourWord(ObjectRecord *record);
// Palette row (+11) and column (+10).
void SetPalette(ObjectRecord *record, int row, int column);
// A number below n (0 for n = 0, without a draw; a negative n answers 0 or
// more) and a number from low to high, each one draw of GameRandom.
int32_t RandomBelow(int32_t n);
int32_t RandomBetween(int32_t low, int32_t high);
// Freezes the idle members (and the absent, dead or pinned ones); 1 once
// all four party records are frozen.
int32_t FreezeIdlePartyForCutscene();
void UnfreezeParty();
// Unfreezes the pools but their pinned records; with knockOutKinds also sets
// dead on pool-1 types 23 and 28.
void ReleasePoolObjects(bool knockOutKinds);
// ReleasePoolObjects(true), and gives the party its plain colour back.
void ReleaseObjectFreeze();
// Adds delta to each byte of screen tint A (wrapping) and turns it on.
void StepScreenTint(int delta);
// Screen tint A := the colour, turned on; traced "tint R G B on".
void SetScreenTint(int red, int green, int blue);
// The ambient colour request every effect writes (the saved colour and the
// mode of AmbientSet, as event scripts write them), traced "ambient R G B
// mode M": a colour with its mode, or the mode alone (0 lets the colour
// return to the map's own).
void RequestAmbientColour(int red, int green, int blue, int mode);
void RequestAmbientMode(int mode);
// The flash with effects a map-set routine runs every frame: work92 + 192 is
// the pool-3 type it spawns at the record; ends the record in call 99.
void FlashAndEffectSequence(ObjectRecord *record);
// DamageMemberByPercent on each member within radius units (the member taken
// 60 units lower), who then stays unhittable for 60 frames.
void DamagePartyInRadius(int32_t x, int32_t y, int32_t z, int16_t radius, int16_t percent, int16_t kind);
// Lowers both CD volumes by 300 (not below 0) and passes them on.
void FadeCdVolumeStep();
// Sets CameraShake's words (999 leaves one) when the listener is within
// 1500 units of the record: 1, else 0.
int32_t SetViewOffsetNearListener(const ObjectRecord *record, int32_t x, int32_t y, int32_t z);
// Every view shake's write: CameraShake's words (999 leaves one), traced
// "shake X Y Z".
void SetViewShake(int32_t x, int32_t y, int32_t z);
// 0 when the hit may go on, 1 when the target or attacker refuses it.
int32_t HitPreCheck(ObjectRecord *attacker, const ObjectRecord *target);
// 1 when a guarding Fighter or Dwarf faces the source (not exactly ahead).
int32_t IsFrontalBlock(const ObjectRecord *target, int32_t x, int32_t y, int32_t z);
// (PlaySoundAtRecord: drawing/positional_sound.h.)
// PlaySoundEffect with its "sound" trace line.
void StartSound(int sample, int pitch, int left, int right);

// The sound attribute record FadeCdVolumeStep lowers.
struct CdSoundAttributes {
    uint32_t mask;
    int16_t mainVolume[2];
    int16_t mainMode[2];
    int16_t mainCurrent[2];
    int16_t cdVolume[2];       // +16, +18
    int32_t cdReverb, cdMix;
    int16_t externalVolume[2];
    int32_t externalReverb, externalMix;
};
extern CdSoundAttributes FadeAttributes;
enum { CD_VOLUME_FULL = 0x3FFF };

#endif
