// Message windows: their style, the player's answers and their drawing.
#include "drawing/message_lines.h"
#include "drawing/draw_2d.h"
#include "base/objects.h"
#include "base/pads.h"
#include "base/party_records.h"
#include "platform/sound.h"
#include <string.h>

// Takes the player's answer to a message window and draws the window from sprites of one shared
// sheet; with no sheet set, the sheet pieces are skipped. UpdateMessageWindow first handles input,
// which can end a wait so that RunMessageText continues, and then links cursor, page mark,
// decorations, frame, text and background. Each of these parts has an attribute word with a sprite
// number in the low byte, style bits in byte 2 and the shown flag in the top byte, except that the
// text layer keeps its offset in the low two bytes. The text itself is copied from packets kept in
// the window.
SpriteDescriptor *MessageWindowSheet;

enum {
    SHEET_FRAME = 0,          // corners top left, top right, bottom left, bottom right, edges top, bottom, left, right
    SHEET_BACKGROUND = 8,
    SHEET_CURSOR = 9,         // and its second sprite
    SHEET_PAGE_MARK = 11,     // then four animation frames
    FRAME_PIECE = 16,
    CHOICE_LINE_HEIGHT = 12,
    DEFAULT_LINE_WIDTH = 28,
    DEFAULT_TEXT_X = 8,
    DEFAULT_TEXT_Y = 6,
};
enum : uint32_t { DEFAULT_COLOUR = 0x808080, BUTTON_CONFIRM = 0x8000, BUTTON_UP = 0x10, BUTTON_DOWN = 0x40 };

void InitMessageWindow(MessageWindow *w, uint16_t pageEntry, uint8_t firstStripRow)
{
    memset(w, 0, sizeof *w);
    w->pageEntry = pageEntry;
    w->firstStripRow = firstStripRow;
    w->lineWidth = DEFAULT_LINE_WIDTH;
    // Needed after the memset, because an empty line is marked by PACKET_END and the clear also
    // sets the glyph height and word start.
    ClearWindowText(w);
    // The text layer alone starts shown, at x 8, y 6; the parts below get sprite numbers without
    // the shown flag.
    w->textLayer = ATTRIBUTE_SHOWN | DEFAULT_TEXT_Y << 8 | DEFAULT_TEXT_X;
    w->textColour = w->thirdColour = w->frameColour = w->backgroundColour = DEFAULT_COLOUR;
    w->frameAttribute = SHEET_FRAME;
    w->backgroundAttribute = SHEET_BACKGROUND;
    w->choiceCursor = SHEET_CURSOR;
    w->pageMark = SHEET_PAGE_MARK;
}

// --- Input ---------------------------------------------------------------------------------

// The member whose pad answers: a party speaker itself, a pool object's
// parent, an enemy's last attacker (its byte 9); otherwise, or when that
// member follows the party, the controlled member.
static int AnsweringMember(const MessageWindow *w)
{
    const ObjectRecord *speaker = w->speaker;
    int member = -1;
    if (speaker && (speaker->flags & OBJ_PARTY_SIDE)) {
        member = speaker->slot & 3;
    } else if (speaker && (speaker->flags & OBJ_POOL) && speaker->parent) {
        member = speaker->parent->slot & 3;
    } else if (speaker >= EnemyRecords && speaker < EnemyRecords + ENEMY_CAPACITY) {
        member = speaker->contactBits & 3;
    }
    // The negative test comes first, so no block is looked up for member -1.
    if (member < 0 || MemberBlockRecord(member)->follower) {
        member = ControlledMember & 3;
    }
    return member;
}

// Also the divisor that turns the choice into a row, both for the cursor's height and for the
// stored answer.
static int ChoiceStep(const MessageWindow *w)
{
    return w->flags & MESSAGE_TWO_COLUMNS ? 2 : w->flags & MESSAGE_THREE_COLUMNS ? 3 : 1;
}

static bool TakeConfirm(PadEventRecord &pad)
{
    if (!(pad.pressed & BUTTON_CONFIRM)) {
        return false;
    }
    // Taking the press out of the pad record lets it answer one thing: a choice that uses it
    // leaves none for the page mark below, or for a later reader of the same record.
    pad.pressed &= (uint16_t)~BUTTON_CONFIRM;
    return true;
}

static void Answer(MessageWindow *w, PadEventRecord &pad)
{
    if ((w->choiceCursor & ATTRIBUTE_SHOWN) && !(w->flags & MESSAGE_INPUT_OFF)) {
        // Read before the column flags are cleared, because the stored answer still needs it.
        int step = ChoiceStep(w);
        if ((pad.repeat & BUTTON_UP) && w->choice - step >= 0) {
            w->choice = (uint8_t)(w->choice - step);
            PlayCursorSound();
        }
        // No wrap at either end. With 6 choices and a step of 2 the choice goes 0, 2, 4 and stops,
        // as 4 is not below 6 - 2.
        if ((pad.repeat & BUTTON_DOWN) && w->choice < w->choiceCount - step) {
            w->choice = (uint8_t)(w->choice + step);
            PlayCursorSound();
        }
        if (TakeConfirm(pad)) {
            w->choiceCursor &= 0xFFFFFF;
            w->flags &= (uint8_t)~(MESSAGE_BUTTON_WAIT | MESSAGE_TWO_COLUMNS | MESSAGE_THREE_COLUMNS);
            if (w->variable < sizeof TempBlock) {  // a variable past the block is not written
                // Stores the row: choice 4 with a step of 2 writes 2.
                TempBlock[w->variable] = (uint8_t)(w->choice / step);
            }
            PlayConfirmSound();
        }
    }
    // The page mark does not look at MESSAGE_INPUT_OFF, so it can be confirmed while choices are
    // switched off.
    if ((w->pageMark & ATTRIBUTE_SHOWN) && TakeConfirm(pad)) {
        w->pageMark &= 0xFFFFFF;
        w->flags &= (uint8_t)~MESSAGE_PAGE_WAIT;
        PlayConfirmSound();
    }
}

// --- Drawing ---------------------------------------------------------------------------------

static const SpriteDescriptor *SheetEntry(int n) { return MessageWindowSheet ? &MessageWindowSheet[n & 0xFF] : nullptr; }

// The piece's colour with the attribute's extra primitive bits.
static uint32_t PieceColour(uint32_t attribute, uint32_t colour)
{
    // Byte 2 of the attribute supplies the bits, moved to the top byte of the colour word where
    // the primitive code sits.
    return (colour & 0xFFFFFF) | (attribute >> 16 & (CODE_RAW_TEXTURE | CODE_SEMI)) << 24;
}

static uint8_t *Piece(uint32_t *entry, uint8_t *packet, int n, uint32_t colour, int x, int y, int width = 0,
                      int height = 0)
{
    const SpriteDescriptor *d = SheetEntry(n);
    if (!d) {
        return packet;
    }
    // Zero asks for the sprite's own size, and a stored width of 0 means 256.
    width = width ? width : (d->width ? d->width : 256);
    height = height ? height : d->height;
    return AddStretchedSprite(entry, packet, d, colour, x, y, width, height);
}

// Position words hold two signed halves, x low and y high, so a piece may lie left of or above the
// window's corner.
static int PositionX(uint32_t position) { return (int16_t)position; }
static int PositionY(uint32_t position) { return (int16_t)(position >> 16); }

static uint8_t *DrawFrame(uint32_t *entry, uint8_t *packet, const MessageWindow *w)
{
    // A window 100 wide has its right pieces at x + 84 and 68 pixels between the corners.
    int first = w->frameAttribute & 0xFF, x = w->x, y = w->y, right = x + w->width - FRAME_PIECE,
        bottom = y + w->height - FRAME_PIECE, across = w->width - 2 * FRAME_PIECE, down = w->height - 2 * FRAME_PIECE;
    uint32_t colour = PieceColour(w->frameAttribute, w->frameColour);
    const struct {
        int x, y, width, height;
    } pieces[8] = {
        {x, y, 0, 0}, {right, y, 0, 0}, {x, bottom, 0, 0}, {right, bottom, 0, 0},
        {x + FRAME_PIECE, y, across, FRAME_PIECE}, {x + FRAME_PIECE, bottom, across, FRAME_PIECE},
        {x, y + FRAME_PIECE, FRAME_PIECE, down}, {right, y + FRAME_PIECE, FRAME_PIECE, down},
    };
    for (int i = 0; i < 8; i++) {
        // Piece i uses sprite first + i, so the table above must keep the sheet's order: four
        // corners, then top, bottom, left and right.
        packet = Piece(entry, packet, first + i, colour, pieces[i].x, pieces[i].y, pieces[i].width, pieces[i].height);
    }
    return packet;
}

// Every glyph-run packet of the window, copied to the frame at the window's
// position and linked in the window's own order.
static uint8_t *DrawTextLayer(uint32_t *entry, uint8_t *packet, const MessageWindow *w)
{
    uint32_t *previous = nullptr, first = 0;
    for (uint32_t line : w->area.lines) {
        for (uint32_t link = line & 0xFFFFFF; link != PACKET_END;) {
            const uint8_t *from = (const uint8_t *)(uintptr_t)link;
            uint32_t words = TagWords(*(const uint32_t *)from), size = 4 + 4 * words;
            // The window's packets are kept for later frames, so position and links are changed in
            // the copy alone.
            memcpy(packet, from, size);
            // Dropping the low two bits accepts sprites with the raw texture or semi-transparent
            // bit set. Draw mode packets have no position and pass unchanged.
            if ((CommandCode(packet) & ~3) == CODE_SPRT) {
                Sprt *sprite = (Sprt *)packet;
                sprite->p0.x = (int16_t)(sprite->p0.x + w->x);
                sprite->p0.y = (int16_t)(sprite->p0.y + w->y);
            }
            assert(InMainMem(packet, size));
            // A copied tag still points into the window's list; it is redirected once the address
            // of the next copy is known.
            if (previous) {
                *previous = MakeTag(TagWords(*previous), PacketLink(packet));
            } else {
                first = PacketLink(packet);
            }
            previous = (uint32_t *)packet;
            packet += size;
            link = TagNext(*(const uint32_t *)from);
        }
    }
    // The last copy takes over the entry's old link and the entry then points to the first, so the
    // text comes before what was linked earlier. Without packets the entry stays as it was.
    if (previous) {
        *previous = MakeTag(TagWords(*previous), *entry);
        *entry = (*entry & 0xFF000000u) | first;
    }
    return packet;
}

uint8_t *UpdateMessageWindow(uint32_t *entry, uint8_t *packet, MessageWindow *w)
{
    packet = BeginScaledLayer(entry, packet);
    int member = AnsweringMember(w), pad = MemberControls[member].padNumber;
    // Runs before the drawing, so a confirmed cursor or page mark is already gone in this frame. A
    // pad number out of range uses the PAD_NONE record.
    Answer(w, PadEvents[pad < PAD_EVENT_RECORDS ? pad : PAD_NONE]);

    if (w->choiceCursor & ATTRIBUTE_SHOWN) {
        // The cursor moves down 12 pixels a row: choice 4 with a step of 2 stands 24 pixels lower.
        // Its x does not depend on the choice.
        int n = w->choiceCursor & 0xFF, x = w->x + PositionX(w->choiceCursorPosition),
            y = w->y + PositionY(w->choiceCursorPosition) + CHOICE_LINE_HEIGHT * (w->choice / ChoiceStep(w));
        uint32_t colour = PieceColour(w->choiceCursor, COLOUR_UNMODULATED);
        packet = Piece(entry, packet, n, colour, x, y);
        packet = Piece(entry, packet, n + 1, colour, x, y);
    }
    if (w->pageMark & ATTRIBUTE_SHOWN) {
        int n = w->pageMark & 0xFF, x = w->x + PositionX(w->pageMarkPosition), y = w->y + PositionY(w->pageMarkPosition);
        uint32_t colour = PieceColour(w->pageMark, COLOUR_UNMODULATED);
        packet = Piece(entry, packet, n, colour, x, y);
        // Four sprites follow the mark's base sprite and each stays for two counts: with n = 11
        // the cycle is 12 to 15 over 8 counts.
        packet = Piece(entry, packet, n + 1 + (FrameCounter >> 1 & 3), colour, x, y);
    }
    for (const auto &decoration : w->decorations) {
        if (decoration[0] & ATTRIBUTE_SHOWN) {
            packet = Piece(entry, packet, decoration[0] & 0xFF, PieceColour(decoration[0], COLOUR_UNMODULATED),
                           w->x + PositionX(decoration[1]), w->y + PositionY(decoration[1]));
        }
    }
    if (w->frameAttribute & ATTRIBUTE_SHOWN) {
        packet = DrawFrame(entry, packet, w);
    }
    // The order of these blocks matters, as DrawTextLayer puts its packets ahead of those already
    // linked to the entry.
    if (w->textLayer & ATTRIBUTE_SHOWN) {
        packet = DrawTextLayer(entry, packet, w);
    }
    if (w->backgroundAttribute & ATTRIBUTE_SHOWN) {
        packet = Piece(entry, packet, w->backgroundAttribute & 0xFF,
                       PieceColour(w->backgroundAttribute, w->backgroundColour), w->x, w->y, w->width, w->height);
    }
    return EndScaledLayer(entry, packet);
}
