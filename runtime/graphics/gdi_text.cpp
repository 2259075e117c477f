// GDI text on the device's surfaces for the options screens: ten font slots
// and the records drawn now on the front buffer or after the scene on the
// back buffer.
#include "frame.h"
#include <string.h>

enum { FONT_SLOTS = 10 };

struct FontSlot {
    HFONT font;
    int lineHeight;
    COLORREF colour;    // palette-relative 0x02bbggrr
};

struct TextRecord {
    TextRecord *next;
    int32_t slot;
    int32_t x, y;
    int32_t length;
    char text[4];       // NUL-terminated, as long as needed
};
static_assert(sizeof(TextRecord) == 24, "five words and the text");

static FontSlot Fonts[FONT_SLOTS];
static TextRecord *DeferredText;
static TextRecord *DeferredTail;

static bool ValidSlot(int32_t slot) { return slot >= 0 && slot < FONT_SLOTS; }

extern "C" int32_t TESSEL_API WinCreateFont(int32_t slot, int32_t width, int32_t height, int32_t bold,
                                            int32_t shiftJis, const char *face, int32_t r, int32_t g, int32_t b)
{
    if (!ValidSlot(slot)) {
        return 0;
    }
    FontSlot &f = Fonts[slot];
    if (f.font) {
        DeleteObject(f.font);
    }
    f.font = CreateFontA(height, width, 0, 0, bold ? FW_BOLD : FW_NORMAL, 0, 0, 0,
                         shiftJis ? SHIFTJIS_CHARSET : ANSI_CHARSET, 0, 0, 0, 0, face);
    f.lineHeight = height;
    f.colour = PALETTERGB(r, g, b);
    return f.font != nullptr;
}

// Draws records line by line: a line ends at the first code of 13 or less.
static void DrawRecords(HDC dc, const TextRecord *record)
{
    SetBkMode(dc, TRANSPARENT);
    for (; record; record = record->next) {
        if (!ValidSlot(record->slot) || !Fonts[record->slot].font) {
            continue;
        }
        const FontSlot &f = Fonts[record->slot];
        SetTextColor(dc, f.colour);
        SelectObject(dc, f.font);
        const char *line = record->text;
        for (int y = record->y;; y += f.lineHeight) {
            int n = 0;
            while ((unsigned char)line[n] > 13) {
                n++;
            }
            TextOutA(dc, record->x, y, line, n);
            if (!line[n]) {
                break;
            }
            line += n + 1;
        }
    }
}

extern "C" int32_t TESSEL_API WinDrawText(int32_t slot, int32_t deferred, int32_t x, int32_t y, const char *text)
{
    int32_t length = (int32_t)strlen(text);
    if (deferred) {
        // Lives in this frame's packet half, until DrawOTag flips it.
        TextRecord *record = (TextRecord *)AllocPacket(0, 5 + length / 4);
        if (!record) {
            return 0;  // no room left in this frame
        }
        *record = {nullptr, slot, x, y, length, {}};
        memcpy(record->text, text, length + 1);
        if (DeferredTail) {
            DeferredTail->next = record;
        } else {
            DeferredText = record;
        }
        DeferredTail = record;
        return length + 1;
    }
    if (!GraphicsDevice) {
        return 0;
    }
    HDC dc;
    HRESULT result = GraphicsDevice->GetFrontDC(&dc);
    if (result != 0) {
        return result;
    }
    TextRecord *record = (TextRecord *)_alloca(sizeof(TextRecord) + length);
    *record = {nullptr, slot, x, y, length, {}};
    memcpy(record->text, text, length + 1);
    DrawRecords(dc, record);
    return GraphicsDevice->ReleaseFrontDC(dc);
}

void ForgetDeferredText() { DeferredText = DeferredTail = nullptr; }

void DrawDeferredText()
{
    if (DeferredText && GraphicsDevice) {
        HDC dc;
        if (GraphicsDevice->GetBackDC(&dc) == 0) {
            DrawRecords(dc, DeferredText);
            GraphicsDevice->ReleaseBackDC(dc);
        }
    }
    ForgetDeferredText();
}
