// The text engine's line layout below RunMessageText: glyphs into the
// glyph strip, lines closed and centred, glyph runs into the window's own
// packets, and the strip uploads queued for the frame's end.
#ifndef GAME_DRAWING_MESSAGE_LINES_H
#define GAME_DRAWING_MESSAGE_LINES_H

#include "drawing/message.h"

// Draws one character (after the hidden-word matcher): spaces at a line's
// start switch to centring, "^" tabs to the next 8 pixels, blanks remember
// a word start and wrap a full line, glyphs move their word to the next
// line when the line is full.  With pad, runs keep even widths.
void DrawGlyph(MessageWindow *window, uint32_t character, bool pad);
// A two-byte character: a one-byte character through the state data's
// table of 255 codes, or a glyph of the console's kanji font.
void DrawTwoByteCharacter(MessageWindow *window, uint32_t code);

// Closes the line (centring, height growth), emits its pending run and
// queues its strip row when it holds glyphs.
void FinishLine(MessageWindow *window);
// FinishLine, then the next line; a wrap keeps the line's centring.
void NewLine(MessageWindow *window, bool wrap);
// Emits the pending glyph run into the line's own entry.
void EmitRun(MessageWindow *window);
// Code 12: the window's packets and lines start again.
void ClearWindowText(MessageWindow *window);
// A packet of `size` bytes in the window's own area linked into the
// current line's entry; null when the area is full.
uint8_t *AddWindowPacket(MessageWindow *window, uint32_t size);

// The page word of the window's strip with the text layer's semi bits.
uint16_t StripPageWord(const MessageWindow *window);
inline uint8_t TextLayerByte(const MessageWindow *window, int n) { return (uint8_t)(window->textLayer >> (8 * n)); }

#endif
