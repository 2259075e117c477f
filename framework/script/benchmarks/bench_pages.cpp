// Page drawing speed on 640 x 480 mode-1 pages in a shown window: 64 x 64
// boxes, lines, rectangle copies and keyed copies, each marked, flushed and
// painted; pointer moves inside one hot region (no script runs); and a
// 640 x 480 frame animation whose every tile changes at every frame.
// Targets: 200 boxes with their flushes in 16 ms of CPU on one core; a move
// inside a region under 50 microseconds; a frame under 33 ms (half of a
// 15 fps frame).
#include "bench_task.h"
#include "bench_clock.h"
#include "frame_ani.h"
#include "tests/fra_writer.h"
#include <stdio.h>

static LOGPALETTE *GreyPalette()
{
    LOGPALETTE *colours = (LOGPALETTE *)Malloc(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY));
    colours->palVersion = 0x300;
    colours->palNumEntries = 256;
    for (int i = 0; i < 256; i++) {
        colours->palPalEntry[i] = {(BYTE)i, (BYTE)i, (BYTE)i, 0};
    }
    return colours;
}

// Runs `draw` 200 times at spread positions, each followed by its flush
// and the window's paint; answers the best CPU time of five rounds.
template <typename Draw>
static double Round(PageWindow *record, Draw draw)
{
    return BestOfFive([&] {
        for (int i = 0; i < 200; i++) {
            int x = (i * 37) % (640 - 64), y = (i * 53) % (480 - 64);
            draw(x, y);
            FlushPageDrawing(record);
            UpdateWindow(record->window);
        }
    });
}

int main()
{
    ScratchFolder folder;
    setvbuf(stdout, nullptr, _IONBF, 0);
    Task *task = StartBenchTask(folder, "", "RETURN 0\r\n");
    if (!task) {
        printf("no task\n");
        return 1;
    }
    PageWindow *main = FindPage(task, 1), *hidden = FindPage(task, -1);
    PageSetMode(main->page, 1);
    PageSetMode(hidden->page, 1);
    OpenPage(main, 640, 480, GreyPalette());
    OpenPage(hidden, 640, 480, GreyPalette());
    PageFill(hidden->page, RGB(255, 255, 255));
    PageBox(hidden->page, 100, 100, 300, 300, 0);
    ShowWindow(main->window, SW_SHOW);
    UpdateWindow(main->window);
    Page *page = main->page;
    page->colour = RGB(128, 128, 128);

    printf("200 operations on a 640 x 480 mode-1 page, each flushed and painted (CPU ms, target 16 for boxes):\n");
    printf("  boxes 64 x 64      %8.2f\n", 1000 * Round(main, [&](int x, int y) { PageBox(page, x, y, x + 64, y + 64, 0); }));
    printf("  lines              %8.2f\n", 1000 * Round(main, [&](int x, int y) { PageLine(page, x, y, x + 64, y + 64, 0); }));
    printf("  rectangle copies   %8.2f\n",
           1000 * Round(main, [&](int x, int y) { PageCopyRect(page, x, y, 64, 64, hidden->page, y, x); }));
    printf("  keyed copies       %8.2f\n",
           1000 * Round(main, [&](int x, int y) { PageTransparentCopy(page, x, y, 64, 64, hidden->page, y, x, 1); }));

    // Moves inside one region of one window: no script runs (code 64).
    const int moves = 20000;
    SendMessageA(main->window, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
    double start = ThreadSeconds();
    for (int i = 0; i < moves; i++) {
        SendMessageA(main->window, WM_MOUSEMOVE, 0, MAKELPARAM(10 + i % 200, 10 + i % 100));
    }
    double perMove = (ThreadSeconds() - start) / moves;
    printf("pointer move inside a region: %.2f microseconds of CPU (target under 50)\n", perMove * 1e6);

    // Frames of 16 x 12 tiles, every tile new in every frame (full frames
    // alternating with deltas), over a background of the page's size.
    std::vector<std::vector<uint8_t>> frames;
    for (int f = 0; f < 8; f++) {
        std::vector<TileSpec> tiles;
        for (int y = 0; y < 480; y += 40) {
            for (int x = 0; x < 640; x += 40) {
                tiles.push_back({x, y, (uint8_t)(1 + (f * 31 + x / 40 + y / 40) % 250)});
            }
        }
        frames.push_back(FraFrameBytes(f % 2 ? "DELT" : "FRAM", tiles));
    }
    std::vector<uint8_t> file = FraFile(16, 12, frames);
    folder.Write("BENCH.FRA", file.data(), file.size());
    PageSaveFile(main->page, 0, 0, 640, 480, "BENCH.BMP");
    FrameAniPlayer *player = FrameAni(task);
    FrameAniLoadBackground(player, "BENCH.BMP", nullptr);
    FrameAniOpen(player, "BENCH.FRA", 1);
    double best = BestOfFive([&] {
        for (int f = 0; f < 8; f++) {
            FrameAniShow(player, main, 0, 0, f, true, false);
            UpdateWindow(main->window);
        }
    }) / 8;
    printf("640 x 480 frame animation, every tile changed: %.2f ms of CPU per frame (target under 33)\n",
           best * 1000);

    TesselDeleteTaskEx(task, 0);
    return 0;
}
