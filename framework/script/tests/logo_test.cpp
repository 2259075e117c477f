// The exit logo: a test-made TESSLOGO.DLL (bin\logo) copied into the
// application's folder; the logo's loop runs inside TesselDeleteTaskEx
// while a watcher thread looks at page 1 and ends it.
#include "page_fixture.h"
#include "script_fixture.h"
#include <stdlib.h>

namespace {

struct Seen {
    volatile LONG shown = 0;
    uint8_t centre = 0xAA, corners[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    RECT window = {};
    DWORD keyAt = 0;  // when the watcher was done looking (and began pressing a key)
};

struct Watcher {
    Task *task;
    HWND window;
    bool pressKey;
    Seen seen;
    HANDLE thread = nullptr;
    volatile LONG stop = 0;

    static DWORD WINAPI Watch(void *self)
    {
        Watcher *w = (Watcher *)self;
        Page *page = w->task->pages[0].page;
        while (!w->stop) {
            if (page && page->dibBits && PageWidth(page) == 400 && PageHeight(page) == 400) {
                auto at = [&](int x, int y) { return page->dibBits[(399 - y) * 400 + x]; };
                for (int i = 0; i < 150 && at(200, 200) == 0; i++) {
                    Sleep(20);  // until the first drawing is done
                }
                // Until the window stands in the middle of the screen.
                int screenX = GetSystemMetrics(SM_CXSCREEN), screenY = GetSystemMetrics(SM_CYSCREEN);
                for (int i = 0; i < 150; i++) {
                    GetWindowRect(w->window, &w->seen.window);
                    RECT &r = w->seen.window;
                    if (abs((r.left + r.right) / 2 - screenX / 2) <= 1 && abs((r.top + r.bottom) / 2 - screenY / 2) <= 1) {
                        break;
                    }
                    Sleep(20);
                }
                w->seen.centre = at(200, 200);
                w->seen.corners[0] = at(0, 0);
                w->seen.corners[1] = at(399, 0);
                w->seen.corners[2] = at(0, 399);
                w->seen.corners[3] = at(399, 399);
                InterlockedExchange(&w->seen.shown, 1);
                w->seen.keyAt = GetTickCount();
                // Waiting messages are discarded as the loop starts: the key
                // is pressed again until the loop has ended.
                while (w->pressKey && !w->stop) {
                    PostMessageA(w->window, WM_KEYDOWN, 'A', 1);
                    Sleep(100);
                }
                return 0;
            }
            Sleep(20);
        }
        return 0;
    }
    Watcher(Task *task, bool pressKey) : task(task), window(task->pages[0].window), pressKey(pressKey)
    {
        thread = CreateThread(nullptr, 0, Watch, this, 0, nullptr);
    }
    ~Watcher()
    {
        InterlockedExchange(&stop, 1);
        WaitForSingleObject(thread, 10000);
        CloseHandle(thread);
    }
};

std::string LogoLibrary() { return ThisProgramFolder() + "logo\\TESSLOGO.DLL"; }

// An application that ends with the exit flag set; answers how long the
// shut-down took in milliseconds.
DWORD EndApplication(ScriptApp &app, bool pressKey, Seen &seen, DWORD *start = nullptr)
{
    ShowWindow(app.task->pages[0].window, SW_SHOW);
    DWORD begin = GetTickCount();
    if (start) {
        *start = begin;
    }
    {
        Watcher watcher(app.task, pressKey);
        TesselDeleteTaskEx(app.task, 1);
        app.task = nullptr;
        DWORD elapsed = GetTickCount() - begin;
        InterlockedExchange(&watcher.stop, 1);
        WaitForSingleObject(watcher.thread, 10000);
        seen = watcher.seen;
        return elapsed;
    }
}

}  // namespace

TEST(ExitLogo, ShownUntilAKeyOrTheTimer)
{
    for (bool key : {true, false}) {
        SCOPED_TRACE(key ? "key" : "timer");
        ScriptApp app({{"PAR\\MAIN.PAR", Lines({"LOG 1"})}});
        ASSERT_TRUE(CopyFileA(LogoLibrary().c_str(), (app.Folder() + "TESSLOGO.DLL").c_str(), FALSE));
        ASSERT_NE(app.Start(), nullptr);
        app.Event(EV_INIT);
        Seen seen;
        DWORD start = 0;
        DWORD elapsed = EndApplication(app, key, seen, &start);
        ASSERT_TRUE(seen.shown);
        // The block's colour in the middle, black (entry 0) at the corners.
        EXPECT_EQ(seen.centre, 7);
        for (uint8_t corner : seen.corners) {
            EXPECT_EQ(corner, 0);
        }
        // Page 1's window in the middle of the screen.
        int screenX = GetSystemMetrics(SM_CXSCREEN), screenY = GetSystemMetrics(SM_CYSCREEN);
        EXPECT_NEAR((seen.window.left + seen.window.right) / 2, screenX / 2, 1);
        EXPECT_NEAR((seen.window.top + seen.window.bottom) / 2, screenY / 2, 1);
        if (key) {
            // The key ends the loop at once; the timer could not have fired
            // yet when the key came well within its 5 seconds.
            EXPECT_LT(start + elapsed - seen.keyAt, 2000u);
            if (seen.keyAt - start < 3000) {
                EXPECT_LT(elapsed, 4900u);
            }
        } else {
            EXPECT_GE(elapsed, 4900u);
        }
        EXPECT_EQ(GetModuleHandleA("TESSLOGO.DLL"), nullptr);
    }
}

TEST(ExitLogo, SkippedWithoutTheLibraryOrWhenSwitchedOff)
{
    {
        ScriptApp app({{"PAR\\MAIN.PAR", Lines({"LOG 1"})}});
        ASSERT_NE(app.Start(), nullptr);
        app.Event(EV_INIT);
        Seen seen;
        EndApplication(app, true, seen);
        EXPECT_FALSE(seen.shown);
    }
    {
        ScriptApp app({{"PAR\\MAIN.PAR", Lines({"LOG 0"})}});
        ASSERT_TRUE(CopyFileA(LogoLibrary().c_str(), (app.Folder() + "TESSLOGO.DLL").c_str(), FALSE));
        ASSERT_NE(app.Start(), nullptr);
        app.Event(EV_INIT);
        Seen seen;
        EndApplication(app, true, seen);
        EXPECT_FALSE(seen.shown);
    }
}

// The default rule: distinct script files of more than 40000 bytes.
TEST(ExitLogo, ShownForLargerApplications)
{
    for (int32_t total : {40000, 40001}) {
        SCOPED_TRACE(total);
        // GLOBAL.PAR and MAIN.PAR are counted; the padding is comment lines.
        std::string global = "LOG -1\r\n";
        std::string main = "SET N, 1\r\n";
        while (main.size() + global.size() + 100 <= (size_t)total) {
            main += ";" + std::string(97, 'x') + "\r\n";
        }
        main += ";" + std::string(total - global.size() - main.size() - 3, 'x') + "\r\n";
        ASSERT_EQ(main.size() + global.size(), (size_t)total);
        ScriptApp app({{"PAR\\MAIN.PAR", main}, {"PAR\\GLOBAL.PAR", global}, {"DATA\\VAR.INF", "N\r\n"}});
        ASSERT_TRUE(CopyFileA(LogoLibrary().c_str(), (app.Folder() + "TESSLOGO.DLL").c_str(), FALSE));
        ASSERT_NE(app.Start(), nullptr) << (app.reports.boxes.empty() ? "" : app.reports.boxes[0]);
        app.Event(EV_INIT);
        ASSERT_EQ(app.task->scriptBytes, total);
        Seen seen;
        EndApplication(app, true, seen);
        EXPECT_EQ(seen.shown != 0, total > 40000);
    }
}
