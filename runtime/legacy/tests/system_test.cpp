// Where the older build's kernel services, files and timing differ from
// tessel3d's: a VSync that never waits, the tick that polls the pads, the
// card class, the glyph ROM, the CD search, the host file calls, the
// directory names, and main memory on the heap until unload.
#include "fixture.h"
#include "tessel3d/system.h"
#include "tessel3d/setup.h"

// Checks the kernel services by putting test functions in place of the clock, the key state and
// the event handlers, then reading what the calls answer or leave in their buffers. The counters
// are at file level because those hooks are plain function pointers with no context argument. The
// hooks outlive a test, so each test puts back what it replaced. The last test loads the library
// in a child process, so that it can be unloaded there.
static int64_t Counter;
static int Pumps;
static int64_t ReadCounter() { return Counter; }
static void CountPump() { Pumps++; }

TEST_F(WithOlderLoad, VSyncNeverWaits)
{
    static const FrameClock clock = {ReadCounter, CountPump};
    SetFrameClock(&clock);
    // At 60 syncs a second this makes 1000 counts a sync, so a counter of 5500 is 5 whole syncs.
    SetTicksPerSync(60 * 1000);  // 1000 counts a sync
    Counter = 5500;
    struct Case {
        int32_t n, answer, pumps;
    };
    // -1 answers the sync count and 1 another reading, both without a pump; 0 and the larger
    // values pump once and answer 1. The counter stands still throughout, so a VSync that waited
    // for it to move would not come back.
    const Case cases[] = {{-1, 5, 0}, {1, 239, 0}, {0, 1, 1}, {3, 1, 1}, {100, 1, 1}};
    for (const Case &c : cases) {
        Pumps = 0;
        EXPECT_EQ(c.answer, VSync(c.n)) << c.n;
        EXPECT_EQ(c.pumps, Pumps) << c.n;
        EXPECT_EQ(5, VSyncCounter) << c.n;
        EXPECT_EQ(0, VSyncDelayed) << c.n;
    }
    SetFrameClock(nullptr);
    SetTicksPerSync(1000);
}

// The top bit of the answer means that the key is down now, as with GetAsyncKeyState.
static SHORT WINAPI FourHeld(int key) { return key == VK_NUMPAD4 ? (SHORT)0x8000 : 0; }
extern SHORT(WINAPI *PadKeyState)(int key);

TEST_F(WithOlderLoad, TheTickPollsThePads)
{
    // Starts as zeros, so the 0x7F waited for below can only have come from a poll.
    uint8_t first[8] = {}, second[8] = {};
    InitPAD(first, 8, second, 8);
    StartPAD();
    PadKeyState = FourHeld;
    StartFrameTick();
    // Within a few ticks the first pad reads its button 0x80 (active low).
    for (int i = 0; i < 200 && first[3] != 0x7F; i++) {
        // Gives up after 200 rounds, about two seconds, and leaves the failure to the checks
        // below.
        Sleep(10);
    }
    // The tick stops before the key function is put back and before the buffers go out of scope.
    StopFrameTick();
    StopPAD();
    PadKeyState = GetAsyncKeyState;
    // 0xFF with bit 0x80 cleared: one button held, the others up.
    EXPECT_EQ(0x7F, first[3]);
    EXPECT_EQ(0xFF, first[2]);
}

static int HardwareEvents, SoftwareEvents;
static void CountHardware() { HardwareEvents++; }
static void CountSoftware() { SoftwareEvents++; }

TEST_F(WithOlderLoad, CardInfoAndLoadReportInTheHardwareClass)
{
    // The two events differ only in their class, so the counts show which class the card calls
    // report in.
    int32_t hardware = PS_OpenEvent(CARD_CLASS_HW, CARD_SPEC_COMPLETE, 0, CountHardware);
    int32_t software = PS_OpenEvent(CARD_CLASS_SW, CARD_SPEC_COMPLETE, 0, CountSoftware);
    EnableEvent(hardware);
    EnableEvent(software);
    EXPECT_EQ(1, _card_info(0));
    EXPECT_EQ(1, _card_load(0));
    // One report for each of the two calls. The counts are read without waiting, so the handlers
    // must have run by the time the calls return.
    EXPECT_EQ(2, HardwareEvents);
    EXPECT_EQ(0, SoftwareEvents);
    CloseEvent(hardware);
    CloseEvent(software);
}

TEST_F(WithOlderLoad, NoGlyphsNoCdSearchNoHostFiles)
{
    for (uint32_t code : {0x8140u, 0x20u, 0x889Fu}) {
        EXPECT_EQ((const uint16_t *)(intptr_t)-1, Krom2RawAdd(code)) << code;
        EXPECT_EQ((const uint16_t *)(intptr_t)-1, Krom2RawAdd2(code)) << code;
    }
    uint8_t record[24];
    EXPECT_EQ(nullptr, CdSearchFile(record, "\\FRENCH\\ORVEL.ALL;1"));

    ScratchFolder folder;
    // The file really exists, so the 0 from PCopen below is not the result of a missing file.
    folder.Write("present.bin", "12345");
    std::string name = folder.File("present.bin");
    char buffer[8] = "xxxxxxx";
    EXPECT_EQ(0, PCopen(name.c_str(), 0, 0));
    EXPECT_EQ(0, PCcreat(folder.File("made.bin").c_str(), 0));
    EXPECT_EQ(0, PClseek(0, 2, 0));
    EXPECT_EQ(0, PCread(0, buffer, 5));
    EXPECT_EQ(0, PCwrite(0, buffer, 5));
    EXPECT_EQ(0, PCclose(0));
    // PCread answered 0 and left the buffer alone.
    EXPECT_STREQ("xxxxxxx", buffer);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(folder.File("made.bin").c_str()));
}

TEST_F(WithOlderLoad, DirectoryEntriesKeepTheDevicePart)
{
    ScratchFolder folder;
    char home[MAX_PATH];
    GetCurrentDirectoryA(sizeof home, home);
    // The search runs in the current directory. It is put back before the checks, because a failed
    // ASSERT leaves the test at once.
    ASSERT_TRUE(SetCurrentDirectoryA(folder.Path().c_str()));
    // Windows allows no colon in a file name, so the device's colon is a tilde on disk; the
    // pattern below still uses the colon.
    folder.Write("bu00~ORVELSAVE0123456789", "x");
    DirEntry entry;
    DirEntry *found = firstfile("bu00:ORV*", &entry);
    SetCurrentDirectoryA(home);
    ASSERT_EQ(&entry, found);
    EXPECT_STREQ("bu00~ORVELSAVE01234", entry.name);  // the whole name, cut after 19
}

// --- The library itself ---------------------------------------------------------------------------------
typedef void(TESSEL_API *MemoryBasesProc)(uint8_t **, uint16_t **);

static bool LiveHeapBlock(const void *p)
{
    // GetProcessHeaps answers the full number of heaps even when the array is too small, hence the
    // second bound in the loop.
    HANDLE heaps[64];
    DWORD count = GetProcessHeaps(64, heaps);
    for (DWORD i = 0; i < count && i < 64; i++) {
        // Every heap is asked, since the library may allocate from one other than the program's
        // default.
        if (HeapValidate(heaps[i], 0, p)) {
            return true;
        }
    }
    return false;
}

// Loads consolrt.dll from its folder: 0 when both memories were live heap
// blocks while it was loaded and are gone after.
TESSEL_CHILD(LoadAndUnload)
{
    std::string folder = ThisProgramFolder() + "legacy\\";
    // With this flag the library's own dependencies are looked for in its folder rather than in
    // the program's.
    HMODULE library = LoadLibraryExA((folder + "consolrt.dll").c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!library) {
        return 10;
    }
    MemoryBasesProc bases = (MemoryBasesProc)GetProcAddress(library, "IxaGetMemoryBases");
    // The two memories are reached through the function alone; MainMem and SetShift must not be
    // exported.
    if (!bases || GetProcAddress(library, "MainMem") || GetProcAddress(library, "SetShift")) {
        return 11;
    }
    uint8_t *main = nullptr;
    uint16_t *video = nullptr;
    bases(&main, &video);
    if (!main || !video || !LiveHeapBlock(main) || !LiveHeapBlock(video)) {
        return 12;
    }
    // Writes the last element of each to show that the full size is there; video memory is counted
    // in 16-bit units, hence the half.
    main[MAIN_MEMORY_SIZE - 1] = 1;
    video[VIDEO_MEMORY_SIZE / 2 - 1] = 1;
    FreeLibrary(library);
    // After the unload the pointers are only looked up in the heaps, not read through.
    return LiveHeapBlock(main) || LiveHeapBlock(video) ? 13 : 0;
}

TEST(OlderLibrary, MainAndVideoMemoryLiveOnTheHeapUntilUnload)
{
    EXPECT_EQ(0, RunSelfChild("LoadAndUnload"));
}
