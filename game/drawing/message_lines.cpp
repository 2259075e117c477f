// Glyphs into the glyph strip, lines and glyph runs of message windows.
#include "drawing/message_lines.h"
#include "base/data_block.h"
#include "drawing/draw_2d.h"
#include "drawing/font.h"
#include "console/graphics.h"
#include <string.h>

// Paints message text as 4-bit pixels into rows of a glyph strip and builds the sprite packets
// that show spans of those rows. Characters land at the pen, runStart + runWidth, and widen the
// pending run, which EmitRun turns into packets in the window's own area. Finishing a line centres
// it, emits its run and queues its strip row, which FlushMessageUploads later sends to video
// memory. Strip row and packet list both follow from w->line, so a line must be finished before
// that number changes.
enum {
    STRIP_LINE_BYTES = 128,
    GLYPH_LINES = 15,          // a run shows 15 pixel lines
    LINE_HEIGHT = 12,
    BLANK_WIDTH = 4,
    TAB_WIDTH = 8,
    KANJI_WIDTH = 8,
    KANJI_LINES = 15,
    STRIP_V_BASE = 32,
    RUN_LIMIT_MARGIN = 10,
};
enum : uint32_t { SLOT_TWO_BYTE_CODES = 0xC8, TWO_BYTE_CODES = 255, KANJI_SHIFTED = 0x8381 };

// --- The strip -----------------------------------------------------------------------------

static int StripRowOf(const MessageWindow *w) { return w->firstStripRow + w->line; }

// False past the strip or the window's line entries: nothing is drawn there.
static bool LineHasRoom(const MessageWindow *w) { return w->line < MESSAGE_LINES && StripRowOf(w) < STRIP_ROWS; }

static uint8_t *StripOf(const MessageWindow *w) { return GlyphStripRow(StripRowOf(w)); }

static int PixelAt(const uint8_t *row, int x, int y)
{
    // An even x is the low half of its byte, an odd x the high half: x 5, y 2 is the high half of
    // byte 2 * 128 + 2 = 258.
    return row[y * STRIP_LINE_BYTES + x / 2] >> (x & 1 ? 4 : 0) & 15;
}

static void SetPixel(uint8_t *row, int x, int y, int value)
{
    // Glyphs may reach past the right edge; without this test their pixels would land at the start
    // of the next strip line.
    if (x >= STRIP_PIXELS) {
        return;
    }
    uint8_t &b = row[y * STRIP_LINE_BYTES + x / 2];
    b = x & 1 ? (uint8_t)((b & 0x0F) | value << 4) : (uint8_t)((b & 0xF0) | value);
}

static int Pen(const MessageWindow *w) { return w->runStart + w->runWidth; }

// Paints `width` columns at the pen: line y from ink(x, y) (true: shade 15
// - y) and background below `lines`; advances the pen.
template <typename Ink> static void PaintColumns(MessageWindow *w, int width, int lines, Ink ink)
{
    uint8_t *row = StripOf(w);
    int pen = Pen(w);
    for (int x = 0; x < width; x++) {
        for (int y = 0; y < GLYPH_LINES; y++) {
            SetPixel(row, pen + x, y, y < lines && ink(x, y) ? GLYPH_BACKGROUND - y : GLYPH_BACKGROUND);
        }
    }
    // The pen stays inside the strip's 256 pixels (a longer line would wrap
    // the cursor's bytes).
    int advance = pen + width >= STRIP_PIXELS ? STRIP_PIXELS - 1 - pen : width;
    // With the pen at 250 and a width of 8 the advance is 5, so the pen rests at 255.
    w->runWidth = (uint8_t)(w->runWidth + (advance > 0 ? advance : 0));
}

static void PaintBackground(MessageWindow *w, int width)
{
    PaintColumns(w, width, 0, [](int, int) { return false; });
}

// --- Runs, lines and uploads -----------------------------------------------------------

uint16_t StripPageWord(const MessageWindow *w)
{
    return PageWithBlend(GamePageTable[(w->pageEntry + 1) & 31], TextLayerByte(w, 2) >> 5);
}

uint8_t *AddWindowPacket(MessageWindow *w, uint32_t size)
{
    MessageArea &area = w->area;
    if (!LineHasRoom(w) || area.used + size > sizeof area.runs) {
        return nullptr;
    }
    uint8_t *packet = area.runs + area.used;
    area.used = (uint16_t)(area.used + size);
    // The length in a tag leaves out the tag word itself: a 20-byte packet counts 4 words.
    LinkPacket(&area.lines[w->line], packet, size / 4 - 1);
    return packet;
}

// The run takes the colour, offset and layer style in force now, not those at the time of
// painting, so a style change must emit first. When packets are refused the run is still used up
// and the pen keeps its place.
void EmitRun(MessageWindow *w)
{
    if (!w->runWidth) {
        return;
    }
    int strip = StripRowOf(w);
    uint8_t layer = TextLayerByte(w, 2);
    uint8_t code = (uint8_t)(CODE_SPRT | ColourCodeBits(w->textColour) | (layer & 0x60 ? CODE_SEMI : 0));
    if (ApplyBlendRule(code)) {
        Sprt *run = (Sprt *)AddWindowPacket(w, sizeof(Sprt));
        if (run) {
            *(uint32_t *)&run->c0 = CodeWord(code, w->textColour);
            // The position is relative to the window; DrawTextLayer adds the window's x and y to
            // its copy, so moving a window needs no new packets.
            run->p0 = {(int16_t)(TextLayerByte(w, 0) + w->runStart), (int16_t)(TextLayerByte(w, 1) + LINE_HEIGHT * w->line)};
            // Strip row 3 starts at v 32 + 16 * 3 = 80, the same place QueueStripUpload loads it
            // to.
            run->t0 = {w->runStart, (uint8_t)(STRIP_V_BASE + 16 * strip)};
            run->clut = (uint16_t)((CLUT_FIRST_ROW + (layer & 15)) << 6);
            run->w = w->runWidth;
            run->h = GLYPH_LINES;
        }
        DrawModeCommand *mode = (DrawModeCommand *)AddWindowPacket(w, sizeof(DrawModeCommand));
        if (mode) {
            mode->word = (uint32_t)CODE_DRAW_MODE << 24 | StripPageWord(w);
        }
    }
    w->runStart = (uint8_t)Pen(w);
    w->runWidth = 0;
}

// The strip uploads of this frame, handed over at its end.
struct StripUpload {
    // Points into the strip and holds no copy, so the row must stay valid until the flush.
    const uint8_t *source;
    Rect16 rect;
};
enum { UPLOAD_QUEUE = 32 };
static StripUpload Uploads[UPLOAD_QUEUE];
static int UploadCount;

static void QueueStripUpload(const MessageWindow *w)
{
    int page = (w->pageEntry + 1) & 31, strip = StripRowOf(w);
    // A texture page is 64 video memory units wide, which is 256 pixels of 4 bits. Page 10 and
    // strip row 3 give x 640, y 80.
    StripUpload upload = {StripOf(w), {(int16_t)(64 * (page & 15)), (int16_t)(256 * (page >> 4) + STRIP_V_BASE + 16 * strip),
                                       64, 16}};
    for (int i = 0; i < UploadCount; i++) {
        if (!memcmp(&Uploads[i], &upload, sizeof upload)) {
            return;  // already queued: the frame's end takes the row as it is then
        }
    }
    if (UploadCount == UPLOAD_QUEUE) {
        PS_LoadImage(&upload.rect, upload.source);  // a full queue cannot wait
        return;
    }
    Uploads[UploadCount++] = upload;
}

void FlushMessageUploads()
{
    for (int i = 0; i < UploadCount; i++) {
        PS_LoadImage(&Uploads[i].rect, Uploads[i].source);
    }
    UploadCount = 0;
}

void ClearMessageUploads() { UploadCount = 0; }

// Centring: the line's pixels move right by (8 x width - pixels - 10) / 2
// when that is below 256, the pending run growing over the moved pixels.
static void CloseLine(MessageWindow *w)
{
    if (!LineHasRoom(w)) {
        return;
    }
    // A line width of 28 and 100 pixels of text give (224 - 100 - 10) / 2 = 57. A line of 220
    // pixels gives a negative shift and stays where it is.
    int pixels = Pen(w), shift = (8 * w->lineWidth - pixels - RUN_LIMIT_MARGIN) / 2;
    if (w->area.centred && shift > 0 && shift < STRIP_PIXELS) {
        uint8_t *row = StripOf(w);
        for (int y = 0; y < GLYPH_LINES; y++) {
            // Goes from right to left because source and target overlap; the other way would read
            // pixels already overwritten.
            for (int x = pixels - 1; x >= 0; x--) {
                SetPixel(row, x + shift, y, PixelAt(row, x, y));
            }
            for (int x = 0; x < shift; x++) {
                SetPixel(row, x, y, GLYPH_BACKGROUND);
            }
        }
        int width = w->runWidth + shift;
        w->runWidth = (uint8_t)(w->runStart + width > STRIP_PIXELS ? STRIP_PIXELS - w->runStart : width);
    }
    if (w->flags & MESSAGE_PAGE_WAIT) {
        int height = LINE_HEIGHT * (w->line + 1) + 6;
        w->height = (int16_t)(height > w->height ? height : w->height);
    }
}

void FinishLine(MessageWindow *w)
{
    // Centring moves pixels and widens the pending run, so it has to come before the run is
    // emitted and the row is queued.
    CloseLine(w);
    EmitRun(w);
    if (w->area.stripInked && LineHasRoom(w)) {
        QueueStripUpload(w);
    }
}

static void StartLine(MessageWindow *w)
{
    w->runStart = w->runWidth = 0;
    w->area.lineMode = LINE_EMPTY;
    w->area.lineStart = 1;
    // Until a blank sets a word start, LineFull stays false, so a line holding one long word is
    // not broken.
    w->area.wordStart = NO_WORD_START;
    w->area.stripInked = 0;
}

void NewLine(MessageWindow *w, bool wrap)
{
    // Must come before the line number changes, since the strip row and the packet entry are found
    // through it.
    FinishLine(w);
    w->line++;
    StartLine(w);
    if (!wrap) {
        w->area.centred = 0;
    }
}

void ClearWindowText(MessageWindow *w)
{
    MessageArea &area = w->area;
    for (uint32_t &entry : area.lines) {
        // The lists must be emptied together with area.used, or they would still lead into packets
        // that new text overwrites.
        entry = PACKET_END;
    }
    area.used = 0;
    w->runStart = w->line = w->runWidth = 0;
    w->glyphHeight = GLYPH_LINES;
    w->glyphCount = 0;
    StartLine(w);
    area.centred = 0;
}

// --- Glyphs ---------------------------------------------------------------------------------

static int LineLimit(const MessageWindow *w) { return 8 * w->lineWidth - RUN_LIMIT_MARGIN; }

// Tested before a character is painted, so the one that crosses the limit stays and the next one
// causes the break. A width of 28 gives a limit of 214.
static bool LineFull(const MessageWindow *w) { return Pen(w) > LineLimit(w) && w->area.wordStart != NO_WORD_START; }

// The word since the word start goes to the next line, whole.
static void MoveWordToNextLine(MessageWindow *w)
{
    int start = w->area.wordStart, length = Pen(w) - start;
    if (StripRowOf(w) + 1 < STRIP_ROWS) {
        uint8_t *from = StripOf(w), *to = GlyphStripRow(StripRowOf(w) + 1);
        for (int y = 0; y < GLYPH_LINES; y++) {
            for (int x = 0; x < length; x++) {
                SetPixel(to, x, y, PixelAt(from, start + x, y));
            }
        }
    }
    // Cuts the moved word off the old run, so NewLine centres and emits just what remains. With
    // the word start at 180 and the run at 0, the width becomes 180.
    w->runWidth = (uint8_t)(start > w->runStart ? start - w->runStart : 0);
    NewLine(w, true);
    // Set after NewLine, which zeroes the run; the pen now stands behind the copied word.
    w->runWidth = (uint8_t)length;
    w->area.lineStart = 0;
    w->area.lineMode = LINE_GLYPHS;
    w->area.stripInked = 1;
}

void DrawGlyph(MessageWindow *w, uint32_t c, bool pad)
{
    // Comes before the early returns, so the matcher also gets characters that are not drawn.
    MatchHiddenWord(c);
    if (!LineHasRoom(w)) {
        return;
    }
    MessageArea &area = w->area;
    if (area.lineStart && c == ' ') {
        area.centred = 1;
        return;
    }
    area.lineStart = 0;
    if (c == '^') {
        // A pen at 13 moves 3 columns to 16; a pen already at 16 moves 8 to 24.
        PaintBackground(w, ((Pen(w) + TAB_WIDTH) & ~(TAB_WIDTH - 1)) - Pen(w));
        return;
    }
    int glyph = c > 0xFF ? -1 : GlyphIndex((int)c);
    if ((c < 0x21 && c != 0x14) || c > 0xFF) {
        // On a full line the blank itself becomes the line break and takes no width on the new
        // line.
        if (LineFull(w)) {
            NewLine(w, true);
            return;
        }
        PaintBackground(w, BLANK_WIDTH + (pad && (w->runWidth & 1)));
        area.wordStart = (uint8_t)Pen(w);
        return;
    }
    if (glyph < 0) {
        return;  // no glyph in the font
    }
    if (LineFull(w)) {
        MoveWordToNextLine(w);
        if (!LineHasRoom(w)) {
            return;
        }
    }
    int width = GlyphWidths[glyph];
    // A run of 5 and a glyph of 6 would make 11, so the glyph gets one more background column.
    width += pad && ((w->runWidth + width) & 1);
    PaintColumns(w, width, GLYPH_CELL_HEIGHT,
                 [glyph](int x, int y) { return x < GLYPH_CELL_WIDTH && GlyphInk(glyph, x, y); });
    w->glyphCount++;
    area.lineMode = LINE_GLYPHS;
    area.stripInked = 1;
}

// A glyph of the console's kanji font: 15 lines of 16 pixels folded to 8
// (a pixel is inked when either of its pair is).
static void DrawKanji(MessageWindow *w, uint32_t code)
{
    // Once a line holds one-byte glyphs, kanji are left out of it.
    if (w->area.lineMode == LINE_GLYPHS || !LineHasRoom(w)) {
        return;
    }
    const uint8_t *rows = (const uint8_t *)Krom2RawAdd(code);
    PaintColumns(w, KANJI_WIDTH, KANJI_LINES, [rows, code](int x, int y) {
        uint32_t bits = (uint32_t)rows[2 * y] << 8 | rows[2 * y + 1];  // leftmost pixel in the top bit
        if (code == KANJI_SHIFTED) {
            bits >>= 1;
        }
        // Column 0 tests bits 15 and 14, column 7 tests bits 1 and 0.
        return (bits >> (14 - 2 * x) & 3) != 0;
    });
    w->area.lineMode = LINE_KANJI;
    w->area.stripInked = 1;
    w->area.lineStart = 0;
}

void DrawTwoByteCharacter(MessageWindow *w, uint32_t code)
{
    const uint16_t *codes = nullptr;
    if (code < 0x8300 && LevelBlock(LEVEL_STATE)) {
        codes = (const uint16_t *)BlockSlot(LevelBlock(LEVEL_STATE), SLOT_TWO_BYTE_CODES);
    }
    if (codes) {  // a block without the table draws every two-byte code from the kanji font
        for (uint32_t k = 0; k < TWO_BYTE_CODES; k++) {
            // The index of the matching entry is the one-byte character to draw. Entry 0 counts
            // only on a line that already has glyphs; otherwise the search goes on and may end at
            // the kanji font.
            if (codes[k] == code && (k > 0 || w->area.lineMode == LINE_GLYPHS)) {
                DrawGlyph(w, k, MessageOptions & 1);
                return;
            }
        }
    }
    DrawKanji(w, code);
}
