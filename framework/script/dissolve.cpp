// The dissolve of the FADE statement: the page reaches its window block by
// block, in random order within each cell, one block per cell and step.
#include "script.h"
#include <string.h>

// Copies a page to its window in small blocks, paced by a clock. The page is divided into equal
// cells, and in each step ChooseBlock picks one block per cell that the CellMap does not yet mark
// as shown, so across * down steps cover the page. DissolvePage takes block size, blocks per cell
// and step time from task->fade, waits out what is left of each step, and gives up early when
// drawing is too slow. A last copy of the whole page completes the picture in either case.
static DWORD TickNow() { return GetTickCount(); }
static void TickWait(DWORD milliseconds) { Sleep(milliseconds); }

// Time is read and waited for only through this pair, so replacing the functions changes the
// pacing without touching the drawing.
DissolveClock Dissolve = {TickNow, TickWait};

namespace {

// The blocks of one cell that were shown, column by column.
struct CellMap {
    int across, down;
    uint8_t *shown;  // one byte per block, for every cell
    // With across 4 and down 3, cell 2, column 1, row 2 is byte (2 * 4 + 1) * 3 + 2 = 29.
    uint8_t &At(int cell, int column, int row) { return shown[(cell * across + column) * down + row]; }
};

// A block of the cell not shown yet: the drawn one, else up and down its
// column, left and right along its row, then the first free one; every
// block shown gives the first block.
void ChooseBlock(CellMap &map, int cell, int &column, int &row)
{
    column = NextRandom() % map.across;
    row = NextRandom() % map.down;
    if (!map.At(cell, column, row)) {
        return;
    }
    for (int r = row - 1; r >= 0; r--) {
        if (!map.At(cell, column, r)) {
            row = r;
            return;
        }
    }
    for (int r = row + 1; r < map.down; r++) {
        if (!map.At(cell, column, r)) {
            row = r;
            return;
        }
    }
    for (int c = column - 1; c >= 0; c--) {
        if (!map.At(cell, c, row)) {
            column = c;
            return;
        }
    }
    for (int c = column + 1; c < map.across; c++) {
        if (!map.At(cell, c, row)) {
            column = c;
            return;
        }
    }
    for (int c = 0; c < map.across; c++) {
        for (int r = 0; r < map.down; r++) {
            if (!map.At(cell, c, r)) {
                column = c;
                row = r;
                return;
            }
        }
    }
    column = row = 0;
}

}  // namespace

void DissolvePage(PageWindow *record)
{
    Task *task = record->task;
    Page *page = record->page;
    HWND window = record->window;
    if (!window || !page->bitmap) {
        return;
    }
    int blockWidth = task->fade[0], blockHeight = task->fade[1];
    int across = task->fade[2], down = task->fade[3], stepTime = task->fade[4];
    if (blockWidth < 1 || blockHeight < 1 || across < 1 || down < 1 || across * down > 65536) {
        return;
    }
    int width = PageWidth(page), height = PageHeight(page);
    int cellWidth = across * blockWidth, cellHeight = down * blockHeight;
    // The extra cell covers the remainder: a width of 700 with cells of 80 gives 9 columns, the
    // last one reaching past the page, where the clip region cuts it.
    int columns = width / cellWidth + 1, rows = height / cellHeight + 1;
    int steps = across * down;
    int64_t planned = (int64_t)steps * stepTime;
    CellMap map = {across, down, (uint8_t *)Malloc((uint32_t)(columns * rows * steps))};
    if (!map.shown) {
        return;
    }

    HDC dc = GetDC(window);
    HPALETTE previousPalette = SelectPalette(dc, page->palette, FALSE);
    RealizePalette(dc);
    HDC source = PageGetDC(page);
    POINT origin = PageOrigin(record, 0, 0);
    HRGN clip = CreateRectRgn(origin.x, origin.y, origin.x + width, origin.y + height);
    HRGN update = CreateRectRgn(0, 0, 0, 0);
    GetUpdateRgn(window, update, FALSE);
    // Only the part of the page that is waiting for a repaint is drawn. Clip regions are in device
    // units, so origin is part of the region itself and the viewport is moved separately.
    CombineRgn(clip, clip, update, RGN_AND);
    SelectClipRgn(dc, clip);
    SetViewportOrgEx(dc, origin.x, origin.y, nullptr);

    HANDLE thread = GetCurrentThread();
    int priority = GetThreadPriority(thread);
    int64_t spent = planned;
    for (int step = 0; step < steps; step++) {
        DWORD start = Dissolve.now();
        SetThreadPriority(thread, THREAD_PRIORITY_TIME_CRITICAL);
        for (int cellRow = 0; cellRow < rows; cellRow++) {
            for (int cellColumn = 0; cellColumn < columns; cellColumn++) {
                int cell = cellRow * columns + cellColumn, column, row;
                ChooseBlock(map, cell, column, row);
                map.At(cell, column, row) = 1;
                int x = cellColumn * cellWidth + column * blockWidth, y = cellRow * cellHeight + row * blockHeight;
                BitBlt(dc, x, y, blockWidth, blockHeight, source, x, y, SRCCOPY);
            }
        }
        SetThreadPriority(thread, THREAD_PRIORITY_HIGHEST);
        // The unsigned difference stays right when the tick count wraps to zero.
        DWORD took = Dissolve.now() - start;
        if ((int64_t)took >= stepTime) {
            spent += took - stepTime;
            // Only overruns are added, and the loop ends once they pass half the planned time. For
            // 64 steps of 10 ms, planned is 640, so more than 320 ms of delay stops it.
            if (spent * 2 > planned * 3) {
                break;
            }
        } else {
            Dissolve.wait(stepTime - took);
        }
    }

    // Fills in the blocks that an early end of the loop left out.
    BitBlt(dc, 0, 0, width, height, source, 0, 0, SRCCOPY);
    SetThreadPriority(thread, priority);
    // Without this the window would still be due a paint of what was just drawn.
    ValidateRect(window, nullptr);
    Free(map.shown);
    SelectClipRgn(dc, nullptr);
    DeleteObject(clip);
    DeleteObject(update);
    PageReleaseDC(page, source);
    SelectPalette(dc, previousPalette, FALSE);
    ReleaseDC(window, dc);
}
