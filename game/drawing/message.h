// Message texts and their windows.  A text is a byte string of a data
// block's text list mixing characters with control codes; a window runs one
// text at a time.  Every frame RunMessageText lays the text out into the
// glyph strip (4-bit pixels in MainMem, uploaded to video memory at the
// frame's end) and into glyph-run packets of the window's own, and
// UpdateMessageWindow takes the player's answer and draws the window.
//
// Windows live in MainMem below the block chain: their packets stay linked
// from frame to frame by 24-bit addresses.
#ifndef GAME_DRAWING_MESSAGE_H
#define GAME_DRAWING_MESSAGE_H

#include <stddef.h>
#include <stdint.h>
#include "drawing/drawing.h"
#include "base/object_record.h"

enum {
    MESSAGE_LINES = 14,          // lines of a window: entries of its own
    MESSAGE_STACK = 4,           // nested texts
    MESSAGE_CAPTURES = 6,        // "$" letters of a text
    MESSAGE_AREA_SIZE = 2112,
    MESSAGE_WINDOW_SIZE = 2248,
    MESSAGE_WINDOWS = 16,        // records at MEM_MESSAGE_WINDOWS
    STRIP_ROW_BYTES = 2048,      // 256 x 16 pixels of 4 bits
    STRIP_ROWS = 14,             // at MEM_GLYPH_STRIP; row r shows at v 32 + 16 r of its page
    STRIP_PIXELS = 256,
    GLYPH_BACKGROUND = 15,       // pixel value of the strip's background
};

// The window's own ordering-table entries (one a line, linked by 24-bit
// addresses), the glyph-run packets linked there, and the text engine's
// state for the running text.
struct MessageArea {
    uint32_t lines[MESSAGE_LINES];
    uint16_t used;                      // bytes of runs in use
    uint8_t captures[MESSAGE_CAPTURES];
    uint8_t captureCount;
    uint8_t lineMode;                   // LINE_ below
    uint8_t centred;                    // the line is centred when it closes
    uint8_t lineStart;                  // nothing drawn on the line yet: spaces switch to centring
    uint8_t wordStart;                  // pixel where the current word starts, or NO_WORD_START
    uint8_t stripInked;                 // the line's strip row holds glyphs to upload
    uint8_t unused[2];
    uint8_t runs[MESSAGE_AREA_SIZE - 4 * MESSAGE_LINES - 16];
};
enum { LINE_EMPTY, LINE_GLYPHS, LINE_KANJI };
enum { NO_WORD_START = 0xFF };

typedef void (*MessageEndCallback)(ObjectRecord *speaker);

struct MessageWindow {
    uint16_t pageEntry;          // 0 the strip's page is entry + 1 of GamePageTable
    uint16_t unused2;
    int16_t x, y;                // 4 (code 30)
    int16_t width, height;       // 8 (code 31)
    uint8_t runStart;            // 12 text cursor: x where the pending glyph run starts,
    uint8_t line;                //    the line,
    uint8_t runWidth;            //    the pending run's width in pixels,
    uint8_t glyphHeight;         //    and 15
    uint8_t glyphCount;          // 16 (code 2, with the next byte)
    uint8_t choiceCount;         // 17
    uint8_t lineWidth;           // 18 in units of 8 pixels; a line wraps past 8 x width - 10 (code 3)
    uint8_t listFlag;            // 19 set with the line width (code 3); the pause menu's item lists
    uint8_t firstStripRow;       // 20 (code 5)
    uint8_t depth;               // 21 of the nested-text stack
    uint8_t unused22[2];
    uint32_t backgroundAttribute;// 24 byte 3 bit 0 shown (codes 19, 23)
    uint32_t backgroundColour;   // 28 (code 27)
    uint32_t textLayer;          // 32 bytes 0-1 text offset (code 4), byte 2 palette and semi bits (20), byte 3 shown (16)
    uint32_t textColour;         // 36 (code 24)
    uint32_t thirdAttribute;     // 40 (codes 17, 21)
    uint32_t thirdColour;        // 44 (code 25)
    uint32_t pageMark;           // 48 byte 3: the page wait's marker is shown
    uint32_t pageMarkPosition;   // 52
    uint32_t choiceCursor;       // 56 byte 3: the choice cursor is shown
    uint32_t choiceCursorPosition;// 60
    uint32_t frameAttribute;     // 64 (codes 18, 22)
    uint32_t frameColour;        // 68 (code 26)
    uint32_t decorations[4][2];  // 72 attribute and position of four extra sprites
    MessageArea area;            // 104
    MessageEndCallback endCallback;  // 2216 called with the speaker when the text ends
    const uint8_t *text;         // 2220 0 when no text runs
    ObjectRecord *speaker;       // 2224
    const uint8_t *stack[MESSAGE_STACK];  // 2228
    uint8_t choice;              // 2244
    uint8_t variable;            // 2245 TempBlock byte that receives the choice
    uint8_t delay;               // 2246 frames to pause
    uint8_t flags;               // 2247 MESSAGE_ bits below
};

enum : uint8_t {
    MESSAGE_RUNNING = 0x01,
    MESSAGE_PAGE_WAIT = 0x02,
    MESSAGE_BUTTON_WAIT = 0x04,
    MESSAGE_INPUT_OFF = 0x20,
    MESSAGE_TWO_COLUMNS = 0x40,
    MESSAGE_THREE_COLUMNS = 0x80,
};

// Attribute words: byte 0 the first window-sheet entry of the piece, byte 2
// extra primitive bits, byte 3 bit 0 shown.  Positions: x in the low and
// y in the high half, from the window's corner.
enum : uint32_t { ATTRIBUTE_SHOWN = 0x1000000 };

static_assert(sizeof(MessageArea) == MESSAGE_AREA_SIZE, "MessageArea");
static_assert(sizeof(MessageWindow) == MESSAGE_WINDOW_SIZE, "MessageWindow");
static_assert(offsetof(MessageWindow, x) == 4 && offsetof(MessageWindow, width) == 8 &&
                  offsetof(MessageWindow, runStart) == 12 && offsetof(MessageWindow, runWidth) == 14 &&
                  offsetof(MessageWindow, glyphCount) == 16 && offsetof(MessageWindow, lineWidth) == 18 &&
                  offsetof(MessageWindow, firstStripRow) == 20 && offsetof(MessageWindow, depth) == 21,
              "MessageWindow layout");
static_assert(offsetof(MessageWindow, backgroundAttribute) == 24 && offsetof(MessageWindow, textLayer) == 32 &&
                  offsetof(MessageWindow, thirdAttribute) == 40 && offsetof(MessageWindow, pageMark) == 48 &&
                  offsetof(MessageWindow, choiceCursor) == 56 && offsetof(MessageWindow, frameAttribute) == 64 &&
                  offsetof(MessageWindow, decorations) == 72 && offsetof(MessageWindow, area) == 104,
              "MessageWindow styles");
static_assert(offsetof(MessageWindow, endCallback) == 2216 && offsetof(MessageWindow, text) == 2220 &&
                  offsetof(MessageWindow, speaker) == 2224 && offsetof(MessageWindow, stack) == 2228 &&
                  offsetof(MessageWindow, choice) == 2244 && offsetof(MessageWindow, variable) == 2245 &&
                  offsetof(MessageWindow, delay) == 2246 && offsetof(MessageWindow, flags) == 2247,
              "MessageWindow text");

inline MessageWindow *MessageWindowAt(int i) { return (MessageWindow *)GameMemory(MEM_MESSAGE_WINDOWS) + i; }
inline uint8_t *GlyphStripRow(int row) { return GameMemory(MEM_GLYPH_STRIP) + row * STRIP_ROW_BYTES; }

// The event-script variable block the texts read and the choices write
// ("TEMP"), the message option word (bit 0: glyph runs kept at even widths)
// and the sheet the window frames, cursors and marks are drawn from.
extern uint8_t TempBlock[260];   // the event scripts' (TEMP_BLOCK_AREA)
extern uint32_t MessageOptions;
extern SpriteDescriptor *MessageWindowSheet;
// Event scripts run by code 10; the event-script interpreter puts itself here.
extern void (*MessageScriptRunner)(ObjectRecord *speaker, uint32_t script);

// Empties a window and gives it its style: the strip at page entry + 1 and
// strip rows from firstStripRow, the text shown, the frame and background
// drawn from sheet entries 0-8, the cursor from 9 and 10, the page mark
// from 11 to 15.
void InitMessageWindow(MessageWindow *window, uint16_t pageEntry, uint8_t firstStripRow);

MessageWindow *StartMessage(const uint8_t *text, ObjectRecord *speaker, MessageWindow *window,
                            MessageEndCallback endCallback);
uint8_t *RunMessageText(uint8_t *packet, MessageWindow *window);
uint8_t *UpdateMessageWindow(uint32_t *entry, uint8_t *packet, MessageWindow *window);
// Hands the strip uploads queued this frame to PS_LoadImage, in order, and
// empties the queue.
void FlushMessageUploads();
void ClearMessageUploads();

// The field's standing dialogue window (map texts, the item offer's
// questions); null outside field play.
extern MessageWindow *FieldMessageWindow;

// Text n of a block level's text list; null for a level without a block.
const uint8_t *BlockText(int level, int n);

#endif
