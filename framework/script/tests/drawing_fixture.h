// The task the drawing statement tests run their snippets in: pages 1 and 2
// open in mode 1, their pixels and what their windows show read back.
#ifndef DRAWING_FIXTURE_H
#define DRAWING_FIXTURE_H

#include "page_fixture.h"
#include "script_fixture.h"

const char Declarations[] = "N\r\nM\r\nK\r\nA1\r\nA2\r\nA3\r\nA4\r\nA5\r\nF@\r\nS$ 255\r\nT$ 255\r\n";

// Page 1 open in mode 1 at 200 x 100 (scaling off).
struct Drawing : SnippetTask {
    Drawing() : SnippetTask(Declarations)
    {
        Run("PAGE MODE 1\nPAGE OPEN 2, 200, 100\nPAGE OPEN 1, 200, 100");
    }
    PageWindow *Record(int number) { return FindPage(app.task, number); }
    Page *PageOf(int number) { return Record(number)->page; }
    uint8_t At(int number, int x, int y)
    {
        GdiFlush();
        Page *page = PageOf(number);
        uint32_t row = ((uint32_t)page->dibInfo.header.biWidth + 3) & ~3u;
        return page->dibBits[(page->dibInfo.header.biHeight - 1 - y) * row + x];
    }
    std::vector<uint8_t> Pixels(int number)
    {
        GdiFlush();
        Page *page = PageOf(number);
        uint32_t size = (((uint32_t)page->dibInfo.header.biWidth + 3) & ~3u) * page->dibInfo.header.biHeight;
        return std::vector<uint8_t>(page->dibBits, page->dibBits + size);
    }
    // The colour page `number`'s palette gives `index`.
    COLORREF Colour(int number, int index)
    {
        PALETTEENTRY entry = {};
        GetPaletteEntries(PageOf(number)->palette, index, 1, &entry);
        return RGB(entry.peRed, entry.peGreen, entry.peBlue);
    }
    // Shows the page's window at the screen's top left, above the windows
    // of other test programs, and paints it.
    void ShowOnTop(int number)
    {
        Run("PAGE SHOW " + std::to_string(number) + ", 0, 0");
        HWND window = Record(number)->window;
        SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        UpdateWindow(window);
    }
    // What the page's window shows at page pixel (x, y).
    COLORREF Shown(int number, int x, int y)
    {
        PageWindow *record = Record(number);
        POINT at = PageOrigin(record, x, y);
        HDC dc = GetDC(record->window);
        COLORREF colour = GetPixel(dc, at.x, at.y);
        ReleaseDC(record->window, dc);
        return colour;
    }
};

#endif
