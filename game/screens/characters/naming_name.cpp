// The name entry: up to eight Latin-1 letters typed on the keyboard or
// picked with the pad from a grid of characters, written into the record's
// name field.
#include "screens/characters/naming.h"
#include <string.h>
#include "console/graphics.h"
#include "base/event_log.h"
#include "drawing/font.h"
#include "drawing/message.h"
#include "platform/input.h"
#include "platform/sound.h"

// Letters from the keyboard or the character grid are collected in the record's name, and the name
// and grid windows are kept up to date. NameEntry runs once a frame: a typed key goes to TakeKey,
// and without one the pad moves the grid cursor, adds or removes letters, or finishes. Both input
// paths end in Append, RemoveLast and FinishName. Entering switches the keyboard over to typing,
// so each way out has to pass through LeaveNameEntry.
enum : uint16_t {
    PAD_START = 0x0008, PAD_UP = 0x0010, PAD_RIGHT = 0x0020, PAD_DOWN = 0x0040, PAD_LEFT = 0x0080,
    PAD_CANCEL = 0x4000, PAD_CONFIRM = 0x8000,
};
enum { CHAR_BACKSPACE = 8, CHAR_ENTER = 13, CHAR_ESCAPE = 27 };

// Reverses the two keyboard calls that NameEntry makes on entering.
static void LeaveNameEntry()
{
    EnableKBInput(0);
    EnableKeyboardPad();
}

// A full name ignores further letters. The zero is rewritten after each letter, so the field must
// hold NAME_LETTERS + 1 bytes. The last letter sends the cursor to the end row, where the next
// confirm finishes the name.
static void Append(uint8_t c)
{
    int length = NameLength();
    if (length >= NAME_LETTERS) return;
    PlayConfirmSound();
    NamingRecord()->name[length] = c;
    NamingRecord()->name[length + 1] = 0;
    Naming.nameLength = length + 1;
    if (Naming.nameLength == NAME_LETTERS) {
        Naming.column = 0;
        Naming.row = GRID_END_ROW;
    }
}

static void RemoveLast()
{
    // An empty name is left alone, without a sound.
    int length = NameLength();
    if (length == 0) return;
    PlayCancelSound();
    NamingRecord()->name[length - 1] = 0;
    Naming.nameLength = length - 1;
}

static void FinishName()
{
    Naming.row = GRID_END_ROW;
    // An empty name is replaced by the default text for the class byte, so the following states
    // have a name to work with.
    if (NameLength() == 0) SetName(NamingText(TEXT_DEFAULT_NAMES + (NamingClassByte() & 15)));
    PlayConfirmSound();
    // Moves two states on, and LookChoice's cancel comes back by the same two.
    ChangeNamingState(2);
    SetNamingStep(STEP_LOOK);
    LeaveNameEntry();
    LogGameEvent("naming name %.16s", (const char *)NamingRecord()->name);
}

// The character under the cursor: row r is text 20 + page + r, column c
// its byte at 3c, two further on from column 5.
uint8_t GridCharacter(int column, int row)
{
    const uint8_t *text = NamingText(TEXT_GRID_ROWS + Naming.page + row);
    int at = 3 * column + (column >= 5 ? 2 : 0);
    // A missing or short row gives 0, which the caller takes as no letter. Column 6 reads byte 20,
    // so the row needs at least 21 bytes.
    if (!text || (int)strlen((const char *)text) <= at) return 0;
    return text[at];
}

static bool MoveGridCursor(uint16_t pressed, uint16_t repeat)
{
    int column = Naming.column, row = Naming.row;
    // Start jumps to the end row, and directions held in the same frame are then applied from
    // there.
    if (pressed & PAD_START) {
        column = 0, row = GRID_END_ROW;
    }
    // Left and right carry on into the neighbouring row at the edges, while the last column of the
    // end row stops a move to the right.
    if (repeat & PAD_LEFT) {
        if (column > 0) {
            column--;
        } else if (row > 0 || Naming.page > 0) {
            column = GRID_COLUMNS - 1;
            row--;
        }
    }
    if (repeat & PAD_RIGHT) {
        if (column < GRID_COLUMNS - 1) {
            column++;
        } else if (row < GRID_END_ROW) {
            column = 0;
            row++;
        }
    }
    if (repeat & PAD_UP) {
        if (row > 0) row--;
    }
    if (repeat & PAD_DOWN) {
        if (row < GRID_END_ROW) row++;
        // Moving down into the end row goes to its first column.
        if (row == GRID_END_ROW) column = 0;
    }
    bool moved = column != Naming.column || row != Naming.row;
    Naming.column = (int8_t)column;
    Naming.row = (int8_t)row;
    return moved;
}

// The key typed, if any; false when the name entry was left by it.
static bool TakeKey(int key)
{
    LogGameEvent("naming key %d", key);
    switch (key) {
    case CHAR_ENTER:
        FinishName();
        return false;
    case CHAR_BACKSPACE:
        RemoveLast();
        return true;
    case CHAR_ESCAPE:
        // Escape is the way back to the class choice; the pad's cancel only removes letters.
        PlayCancelSound();
        SetNamingStep(STEP_CLASS);
        ChangeNamingState(-1);
        LeaveNameEntry();
        return false;
    }
    // Control codes and 128 to 159 are dropped without leaving the entry, so a key of 130 changes
    // nothing and still returns true.
    if ((key >= 32 && key <= 127) || (key >= 160 && key <= 255)) Append((uint8_t)key);
    return true;
}

static void ShowName()
{
    // The window keeps pointing at this buffer after the call, so it has to be static.
    static uint8_t text[1 + NAME_FIELD + 2];
    // The remaining bytes start as zero, which both ends the text and lets the whole buffers be
    // compared.
    uint8_t next[sizeof text] = {0x0C};
    int length = NameLength();
    memcpy(next + 1, NamingRecord()->name, length);
    // The underscore marks where the next letter goes and disappears once the cursor is in the end
    // row.
    if (Naming.row != GRID_END_ROW) next[1 + length] = '_';
    MessageWindow *w = MessageWindowAt(NAMING_HEADER_WINDOW + 1);
    // The message is restarted only if the text changed or the window was given another text,
    // since restarting it each frame would lay it out from the beginning again.
    if (memcmp(next, text, sizeof text) != 0 || w->text != text) {
        memcpy(text, next, sizeof text);
        StartMessage(text, nullptr, w, nullptr);
    }
}

// The grid's rows as one text of the window.
static void ShowGrid()
{
    static uint8_t text[1 + 8 * 64];
    static int shownPage = -1;
    MessageWindow *w = MessageWindowAt(NAMING_SUB_WINDOW);
    // A start value of -1 matches no page, so the first call builds the text. After that it is
    // rebuilt for a new page or when the window has lost it.
    if (w->text == text && shownPage == Naming.page) return;
    size_t used = 0;
    text[used++] = 0x0C;
    for (int r = 0; r <= GRID_END_ROW; r++) {
        const uint8_t *row = NamingText(TEXT_GRID_ROWS + Naming.page + r);
        // One byte stays free for the closing zero, and a missing row adds nothing.
        for (; row && *row && used + 1 < sizeof text; row++) {
            // The combined text already opens with this byte, so the rows' own copies are left
            // out.
            if (*row != 0x0C) text[used++] = *row;
        }
    }
    text[used] = 0;
    shownPage = Naming.page;
    StartMessage(text, nullptr, w, nullptr);
}

void NameEntry(PadEventRecord *pad)
{
    if (Naming.entered) {
        EnableKBInput(1);
        DisableKeyboardPad();
        Naming.column = Naming.row = Naming.page = 0;
        MessageWindow *grid = MessageWindowAt(NAMING_SUB_WINDOW);
        grid->x = 40, grid->y = 56, grid->width = 224, grid->height = 104;
        Naming.extraWindows = 2;
        Naming.entered = 0;
    }
    Naming.carouselAngles[1] = EaseAngle(Naming.carouselAngles[1], ((NamingClassByte() - 8) & 15) * 256);
    for (int16_t &component : Naming.light) component = (int16_t)(component + (96 - component) / 4);
    if (!Naming.fresh) {
        int key = GetKBChar();
        if (key) {
            // When the key ended the entry, the windows are no longer this state's to refresh.
            if (!TakeKey(key & 0xFF)) return;
        } else {
            // The cursor moves before confirm is looked at, so a direction and a confirm in one
            // frame take the letter at the new place.
            if (MoveGridCursor(pad->pressed, pad->repeat)) PlayCursorSound();
            if (pad->pressed & PAD_CONFIRM) {
                pad->pressed &= (uint16_t)~PAD_CONFIRM;
                if (Naming.row == GRID_END_ROW) {
                    FinishName();
                    return;
                }
                uint8_t c = GridCharacter(Naming.column, Naming.row);
                if (c) Append(c);
            } else if (pad->pressed & PAD_CANCEL) {
                RemoveLast();
            }
        }
    }
    ShowName();
    ShowGrid();
}

// While the grid lays out, every glyph is 8 wide; afterwards the widths
// in use before come back.
uint8_t *RunGridWindow(uint8_t *packet, MessageWindow *grid)
{
    int8_t kept[GLYPH_COUNT];
    memcpy(kept, GlyphWidths, sizeof kept);
    // A byte fill is enough because each width is one byte. The copy has to be taken first.
    memset(GlyphWidths, 8, sizeof kept);
    packet = RunMessageText(packet, grid);
    memcpy(GlyphWidths, kept, sizeof kept);
    return packet;
}
