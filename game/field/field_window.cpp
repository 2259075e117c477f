// The field's message windows: the members' panel windows and the standing
// dialogue window that map texts and the item offer's questions run in.
#include "field/field_hud.h"
#include "drawing/message_lines.h"

MessageWindow *FieldMessageWindow;

enum {
    FIELD_WINDOW_PAGE = 12,
    PANEL_STRIP_ROWS = 2,        // windows 0-3 take strip rows 0-7
    PANEL_WIDTH = 101, PANEL_HEIGHT = 28, PANEL_LINE_WIDTH = 12,
    DIALOGUE_STRIP_ROW = 8,      // and the dialogue window rows 8-13
    DIALOGUE_WIDTH = 272, DIALOGUE_HEIGHT = 56, DIALOGUE_LINE_WIDTH = 32,
    CURSOR_X = 0, CURSOR_Y = 6, PAGE_MARK_INSET = 16,
};

static uint32_t Position(int32_t x, int32_t y) { return (uint16_t)x | (uint32_t)(uint16_t)y << 16; }

// A field window: frame and background shown, the text at its default place.
static void InitFieldWindow(MessageWindow *w, uint8_t stripRow, int16_t width, int16_t height, uint8_t lineWidth)
{
    InitMessageWindow(w, FIELD_WINDOW_PAGE, stripRow);
    w->width = width;
    w->height = height;
    w->lineWidth = lineWidth;
    w->frameAttribute |= ATTRIBUTE_SHOWN;
    w->backgroundAttribute |= ATTRIBUTE_SHOWN;
    w->choiceCursorPosition = Position(CURSOR_X, CURSOR_Y);
    w->pageMarkPosition = Position(width - PAGE_MARK_INSET, height - PAGE_MARK_INSET);
}

static void HideStandingWindow()
{
    if (!FieldMessageWindow) {
        return;
    }
    FieldMessageWindow->y = STANDING_HIDDEN_Y;
    FieldMessageWindow->flags = 0;
    FieldMessageWindow->text = nullptr;
}

void ResetFieldWindows()
{
    MessageWindowSheet = FieldSheet(FIELD_SHEET_WINDOW);
    for (int i = 0; i < FIELD_WINDOWS; i++) {
        InitFieldWindow(MessageWindowAt(i), (uint8_t)(PANEL_STRIP_ROWS * i), PANEL_WIDTH, PANEL_HEIGHT, PANEL_LINE_WIDTH);
    }
    HideStandingWindow();
}

void StartStandingMessage()
{
    FieldMessageWindow = MessageWindowAt(DIALOGUE_WINDOW);
    InitFieldWindow(FieldMessageWindow, DIALOGUE_STRIP_ROW, DIALOGUE_WIDTH, DIALOGUE_HEIGHT, DIALOGUE_LINE_WIDTH);
    FieldMessageWindow->x = STANDING_X;
    HideStandingWindow();
}

uint8_t *RunStandingWindow(uint32_t *entry, uint8_t *packet)
{
    MessageWindow *w = FieldMessageWindow;
    if (!w) {
        return packet;
    }
    bool shown = (w->flags & (MESSAGE_RUNNING | MESSAGE_PAGE_WAIT | MESSAGE_BUTTON_WAIT)) != 0;
    int32_t goal = shown ? STANDING_SHOWN_Y : STANDING_HIDDEN_Y, from = w->y;
    int32_t step = (goal - from) / 4;
    w->y = (int16_t)(step ? from + step : goal);  // the last few pixels at once
    if (!shown && w->y == from) {
        return packet;
    }
    packet = RunMessageText(packet, w);
    return UpdateMessageWindow(entry, packet, w);
}
