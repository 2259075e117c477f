// What the system menu's pages and the command menus share: the window
// texts and the sprites, numbers and words they draw.
#include "screens/menus/member_pages.h"
#include <string.h>
#include "base/data_block.h"
#include "drawing/draw_2d.h"
#include "field/field.h"
#include "base/event_log.h"
#include "field/field_hud.h"
#include "drawing/message.h"
#include "screens/menus/system_menu.h"

// --- Windows -------------------------------------------------------------------------------------

void ShowMenuText(int n, ObjectRecord *speaker)
{
    const uint8_t *text = BlockText(LEVEL_STATE, n);
    // SystemMenuText remembers the number on show, so pages can call this every frame without
    // restarting the message. A missing text leaves both the window and the remembered number
    // alone.
    if (!text || SystemMenuText == n) return;
    SystemMenuText = n;
    LogGameEvent("system menu text %d", n);
    StartMessage(text, speaker, MessageWindowAt(0), nullptr);
}

void ShowWindowText(int window, const uint8_t *text, ObjectRecord *speaker)
{
    // The window's own text: control code 12 (clear), then the text.
    static uint8_t buffers[4][256];
    uint8_t *buffer = buffers[window & 3];
    buffer[0] = 12;
    size_t n = 0;
    // Copies at most 253 bytes, which leaves room in the 256 for the leading code and two closing
    // zeros. A null text just clears the window.
    while (text && text[n] && n + 3 < sizeof buffers[0]) {
        buffer[1 + n] = text[n];
        n++;
    }
    buffer[1 + n] = buffer[2 + n] = 0;
    // -2 means window 0 holds a text without a number. Any later ShowMenuText therefore starts
    // afresh, and callers test for -2 to see whether their own text may still be up.
    if (window == 0) SystemMenuText = -2;
    StartMessage(buffer, speaker, MessageWindowAt(window), nullptr);
}

void CutWindowShort(int window)
{
    // Leaves the window in the state where WindowWaits answers false: no text and none of its
    // three flags. The two masks clear the top byte of each word.
    MessageWindow *w = MessageWindowAt(window);
    w->flags &= (uint8_t)~(MESSAGE_PAGE_WAIT | MESSAGE_BUTTON_WAIT | MESSAGE_RUNNING);
    w->pageMark &= 0xFFFFFF;
    w->choiceCursor &= 0xFFFFFF;
    w->text = nullptr;
}

bool WindowWaits(int window)
{
    const MessageWindow *w = MessageWindowAt(window);
    return w->text || (w->flags & (MESSAGE_RUNNING | MESSAGE_PAGE_WAIT | MESSAGE_BUTTON_WAIT));
}

// --- Drawing -------------------------------------------------------------------------------------

SpriteDescriptor *SystemSprites()
{
    DataBlock *system = SystemBlock();
    // Answers null when the block or its sheet list is absent; MenuSprite accepts that and draws
    // nothing.
    if (!system || !BlockSlot(system, SLOT_SPRITE_SHEETS) || ListLength(system, SLOT_SPRITE_SHEETS, 4) < 1) {
        return nullptr;
    }
    return (SpriteDescriptor *)ListAddress(system, SLOT_SPRITE_SHEETS, 0, 4);
}

uint8_t *MenuSprite(uint32_t *entry, uint8_t *packet, SpriteDescriptor *sheet, int n, int32_t x, int32_t y,
                    uint32_t colour, uint32_t palette)
{
    if (!sheet) return packet;
    SpriteDrawRecord sprite = {sheet, colour, x, y, 4096, 4096, n};
    packet = AddSpritePacket(entry, packet, &sprite, 0, palette);
    return AddDrawModePacket(entry, packet, &sprite);
}

uint8_t *MenuNumber(uint32_t *entry, uint8_t *packet, int32_t x, int32_t y, uint32_t value, int digits,
                    bool rightAligned, uint32_t colour, uint32_t variant)
{
    SpriteDrawRecord sheet = {FieldSheet(FIELD_SHEET_DIGITS), colour, x, y, 4096, 4096, 0};
    if (!sheet.descriptors) return packet;
    // The digit count and the alignment flag share one argument, so digits must stay clear of the
    // NUMBER_KEEP_PLACES bit.
    return DrawNumber(entry, packet, &sheet, value, (uint32_t)digits | (rightAligned ? NUMBER_KEEP_PLACES : 0), variant);
}

uint8_t *MenuText(uint32_t *entry, uint8_t *packet, int32_t x, int32_t y, const void *text, int32_t count,
                  uint32_t colour)
{
    SpriteDrawRecord sheet = {FieldSheet(FIELD_SHEET_GLYPHS), colour, x, y, 4096, 4096, 0};
    if (!sheet.descriptors || !text) return packet;
    return DrawTextAt(entry, packet, &sheet, (const uint8_t *)text, 0, colour, count, &sheet);
}

enum { ICON_SHEET = 2, ICON_CELL = 24 };

uint8_t *ItemIcon(uint32_t *entry, uint8_t *packet, int item, int row, int32_t x, int32_t y, uint32_t colour,
                  SpriteDescriptor *strip)
{
    // A null strip selects the field's own icon sheet; if that is absent as well, nothing is
    // drawn.
    if (!strip) strip = FieldSheet(ICON_SHEET);
    if (!strip) return packet;
    // The icon strip's first cell moved to the item's column and the
    // member's row; the descriptor must outlive the packet's building only.
    SpriteDescriptor icon = strip[0];
    // Item 3 of member 1, from a first cell at (0, 0), lies at (72, 24). The sums are cut to a
    // byte, so a column past 255 would wrap round.
    icon.u = (uint8_t)(icon.u + item * ICON_CELL);
    icon.v = (uint8_t)(icon.v + row * ICON_CELL);
    return MenuSprite(entry, packet, &icon, 0, x, y, colour);
}
