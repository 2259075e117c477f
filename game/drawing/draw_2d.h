// 2D drawing for the field display, the menus and the screens: the
// screen-shift packets that frame a layer drawn at the picture size,
// numbers and strings from glyph sheets, and the hidden-word matcher every
// drawn character passes through.
#ifndef GAME_DRAWING_DRAW_2D_H
#define GAME_DRAWING_DRAW_2D_H

#include <windows.h>
#include <stdint.h>
#include "drawing/drawing.h"

// <windows.h> maps DrawText to DrawTextA; the game's DrawText is its own.
#undef DrawText

// While the switch is on, 2D layers are bracketed by screen-shift packets;
// the end packet carries the two offsets.
extern int32_t ScaledLayerSwitch;
extern int32_t ScaledLayerOffsetX, ScaledLayerOffsetY;
// Switches the layers on with the offsets 176 - 16 x Size, 132 - 12 x Size.
void SwitchScaledLayerOn();

uint8_t *BeginScaledLayer(uint32_t *entry, uint8_t *packet);
uint8_t *EndScaledLayer(uint32_t *entry, uint8_t *packet);

// Format of DrawNumber: bits 0-3 the digit positions (1-10); NUMBER_KEEP_PLACES
// keeps the places of suppressed leading zeros (right alignment).
enum { NUMBER_KEEP_PLACES = 0x80 };

// The value in decimal from a sheet of ten digits side by side, at the
// sheet's position; each digit takes one unit of the packet budget and
// drawing stops when it is spent.  The palette selector picks a colour
// variant.
uint8_t *DrawNumber(uint32_t *entry, uint8_t *packet, const SpriteDrawRecord *sheet, uint32_t value, uint32_t format,
                    uint32_t paletteSelector = 0);

// A byte string from a 16-column glyph sheet (byte c: column c AND 15, row
// c / 16) at the sheet's position, until a 0 byte or maxCount bytes
// (negative: no limit).  extraBits are ORed into the sprites' code.
uint8_t *DrawText(uint32_t *entry, uint8_t *packet, const SpriteDrawRecord *sheet, const uint8_t *text,
                  uint32_t extraBits, uint32_t colour, int32_t maxCount);
// The same at the position of `place`.
uint8_t *DrawTextAt(uint32_t *entry, uint8_t *packet, const SpriteDrawRecord *sheet, const uint8_t *text,
                    uint32_t extraBits, uint32_t colour, int32_t maxCount, const SpriteDrawRecord *place);

// The six-letter hidden word: drawing it, then any character, switches
// debug mode on (DebugMode = 0) for good.
extern const char HiddenWord[7];
extern int32_t HiddenWordMatched;
void MatchHiddenWord(uint32_t character);

#endif
