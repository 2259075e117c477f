#include "tessel_test.h"
#include "tessel3d/system.h"
#include "runtime.h"
#include "tesskern.h"
#include <fstream>
#include <regex>
#include <string.h>

static HMODULE Runtime()
{
    return GetModuleHandleA("tessel3d.dll");
}

static FARPROC Entry(int number)
{
    return GetProcAddress(Runtime(), MAKEINTRESOURCEA(number));
}

TEST(RuntimeData, InitialValuesAfterLoad)
{
    EXPECT_EQ(VSyncCounter, 0);
    EXPECT_EQ(VSyncDelayed, 0);
    EXPECT_EQ(MMXInstalled, 0);
    EXPECT_EQ(TexFilterPossible, -1);
    EXPECT_EQ(Zoom8BitTextures, 0);
    EXPECT_EQ(Ixa_Lighting, 1);
    EXPECT_EQ(Ixa_NoLighting, 0);
    EXPECT_EQ(*(int32_t *)Entry(797), 5);
    // Data exports by number are the same items as by name.
    EXPECT_EQ((void *)Entry(826), (void *)&VSyncCounter);
    EXPECT_EQ(*(uint8_t **)Entry(782), MainMem);
    EXPECT_EQ(*(uint16_t **)Entry(818), EmulatedVram);
}

TEST(RuntimeData, MainMemLiesBelowSixteenMegabytes)
{
    uintptr_t start = (uintptr_t)MainMem;
    ASSERT_NE(start, 0u);
    EXPECT_LE(start + MAIN_MEMORY_SIZE, 0x1000000u);
    MEMORY_BASIC_INFORMATION info;
    ASSERT_NE(VirtualQuery(MainMem, &info, sizeof info), 0u);
    EXPECT_GE((uintptr_t)info.BaseAddress + info.RegionSize, start + MAIN_MEMORY_SIZE);
    EXPECT_TRUE(info.Protect & (PAGE_READWRITE | PAGE_WRITECOPY));
    MainMem[0] = 0x5A;
    MainMem[MAIN_MEMORY_SIZE - 1] = 0xA5;
    EXPECT_EQ(MainMem[MAIN_MEMORY_SIZE - 1], 0xA5);
}

TEST(RuntimeData, VideoMemoryStartsZeroed)
{
    ASSERT_NE(EmulatedVram, nullptr);
    EXPECT_TRUE(IsReadableMemory(EmulatedVram, VIDEO_MEMORY_SIZE));
    for (uint32_t i = 0; i < VIDEO_MEMORY_SIZE / 2; i += 4099) {
        ASSERT_EQ(EmulatedVram[i], 0) << i;
    }
}

// The built-in resources, where the runtime keeps them.
static const uint8_t *BuiltIn(const char *type, int number, DWORD *size)
{
    HRSRC found = FindResourceA(Runtime(), MAKEINTRESOURCEA(number), type);
    *size = found ? SizeofResource(Runtime(), found) : 0;
    return found ? (const uint8_t *)LockResource(LoadResource(Runtime(), found)) : nullptr;
}

TEST(RuntimeData, DebugFontIsA4BitTimWithItsColourTable)
{
    DWORD size;
    const uint8_t *tim = BuiltIn("TIM", 101, &size);
    ASSERT_NE(tim, nullptr);
    EXPECT_EQ(size, 16448u);
    auto word = [&](int at) { return *(const uint32_t *)(tim + at); };
    auto half = [&](int at) { return *(const uint16_t *)(tim + at); };
    EXPECT_EQ(word(0), 0x10u);
    EXPECT_EQ(word(4), 8u);                   // 4-bit, colour table present
    EXPECT_EQ(word(8), 44u);                  // colour-table block: header and 16 entries
    EXPECT_EQ(half(16) * half(18), 16);
    EXPECT_EQ(word(52), 12u + 128 * 128);     // pixel block
    EXPECT_EQ(half(60), 64);                  // 256 texels in 16-bit units
    EXPECT_EQ(half(62), 128);
    const uint8_t *pixels = tim + 64;
    auto cellInk = [&](int c) {
        int ink = 0;
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 4; x++)
                ink += pixels[(16 * ((c / 32) % 8) + y) * 128 + 4 * (c % 32) + x] != 0;
        return ink;
    };
    EXPECT_GT(cellInk('A'), 0);
    EXPECT_GT(cellInk('z'), 0);
    EXPECT_EQ(cellInk(' '), 0);
    EXPECT_EQ(cellInk(0), 0);
}

static uint32_t Bits(float value)
{
    uint32_t bits;
    memcpy(&bits, &value, 4);
    return bits;
}

TEST(TexelTables, EdgeValues)
{
    BuildTexelTableA();
    BuildTexelTableB();
    EXPECT_EQ(TexelTableA[0][0], 0.000390625f);
    EXPECT_EQ(TexelTableA[0][255], (float)(255.1 / 256));
    EXPECT_EQ(Bits(TexelTableA[0][256]), 0x3F7FE666u);
    EXPECT_NEAR(TexelTableA[1][128], 0.9992188, 1e-7);
    EXPECT_EQ(TexelTableA[1][129], (float)(129.1 / 128));
    EXPECT_EQ(TexelTableB[0][0], 0.001953125f);
    // The right edge of every row that has one within 0..256 is pulled in.
    struct Edge { int firstRow, lastRow, width; uint32_t bits; };
    for (Edge e : {Edge{1, 5, 128, 0x3F7FCCCDu}, Edge{9, 15, 64, 0x3F7F999Au}, Edge{17, 24, 32, 0x3F7F3333u}}) {
        for (int row = e.firstRow; row <= e.lastRow; row++) {
            int offset = 32 * (row - (e.width == 128 ? 1 : e.width == 64 ? 9 : 17));
            EXPECT_EQ(Bits(TexelTableA[row][offset + e.width]), e.bits) << row;
            EXPECT_EQ(TexelTableA[row][offset], (float)(0.1 / e.width)) << row;
        }
    }
    // Rows whose edge lies past 256 keep the plain formula throughout.
    EXPECT_EQ(TexelTableA[6][256], (float)((256 - 160 + 0.1) / 128));
    EXPECT_EQ(TexelTableA[16][256], (float)((256 - 224 + 0.1) / 64));
    EXPECT_EQ(TexelTableB[1][128], (float)(128.5 / 128));
}

// --- The export table ---------------------------------------------------------

// Calls an entry with `count` zero arguments and answers how many bytes of
// them it removed from the stack (a callee-pops entry removes them all).
static int BytesPopped(FARPROC entry, int count, int *answer)
{
    int left, result;
    asm volatile(
        "mov %%esp, %%esi\n\t"
        "mov %3, %%ecx\n"
        "1:\n\t"
        "test %%ecx, %%ecx\n\t"
        "jz 2f\n\t"
        "push $0\n\t"
        "dec %%ecx\n\t"
        "jmp 1b\n"
        "2:\n\t"
        "call *%2\n\t"
        "mov %%eax, %1\n\t"
        "mov %%esi, %%eax\n\t"
        "sub %%esp, %%eax\n\t"
        "mov %%esi, %%esp\n\t"
        : "=&a"(left), "=m"(result)
        : "r"(entry), "r"(count)
        : "ecx", "edx", "esi", "memory", "cc");
    *answer = result;
    return 4 * count - left;
}

TEST(ExportTable, AllNumbersPresent)
{
    for (int number = 1; number <= 830; number++) {
        EXPECT_NE(Entry(number), nullptr) << number;
    }
    EXPECT_EQ(Entry(831), nullptr);
    // Console entries carry no names; the PC additions do.
    EXPECT_EQ(GetProcAddress(Runtime(), "VSync"), nullptr);
    EXPECT_EQ(GetProcAddress(Runtime(), "SetShift"), Entry(796));
    EXPECT_EQ(GetProcAddress(Runtime(), "MainMem"), Entry(782));
}

TEST(ExportTable, SharedBodiesAnswerByNumber)
{
    // number, arguments, answer (-1: no answer to check)
    struct Case { int number, arguments, answer; };
    const Case cases[] = {
        {28, 1, 1}, {73, 1, 1}, {72, 1, 0}, {45, 1, 0}, {46, 0, 0}, {63, 1, -1}, {64, 0, 0},
        {66, 0, -1}, {97, 3, 0}, {104, 1, 0}, {110, 1, 0}, {116, 0, 0}, {129, 0, 0}, {138, 0, -1},
        {667, 1, 0}, {681, 1, 0}, {712, 1, -1}, {720, 1, -1}, {762, 1, -1}, {765, 2, 0}, {766, 1, 0},
        {767, 2, -1}, {768, 1, 0}, {771, 0, -1}, {751, 0, 0}, {273, 13, -1}, {487, 10, 0}, {216, 8, 0},
    };
    for (const Case &c : cases) {
        int answer;
        EXPECT_EQ(BytesPopped(Entry(c.number), c.arguments, &answer), 4 * c.arguments) << c.number;
        if (c.answer >= 0) {
            EXPECT_EQ(answer, c.answer) << c.number;
        }
    }
    // One row of the table, one body.
    EXPECT_EQ(Entry(28), Entry(73));
    EXPECT_EQ(Entry(72), Entry(70));
    EXPECT_NE(Entry(72), Entry(156));  // "a second body" of the same shape
}

TEST(ExportTable, EveryAliasedEntryPopsItsDecoratedSize)
{
    // Lines "Name@K=Body@K @N" with a shared body: callable with zero arguments.
    std::ifstream table(RUNTIME_EXPORT_TABLE);
    ASSERT_TRUE(table.good()) << RUNTIME_EXPORT_TABLE;
    std::regex aliased(R"(^\s*\w+@(\d+)=\w+Args?(?:AnswerZero|AnswerOne|NoAnswer)\d?@(\d+) @(\d+))");
    std::string line;
    int checked = 0;
    while (std::getline(table, line)) {
        std::smatch m;
        if (!std::regex_search(line, m, aliased)) {
            continue;
        }
        int bytes = std::stoi(m[1]), number = std::stoi(m[3]);
        EXPECT_EQ(std::stoi(m[2]), bytes) << line;
        int answer;
        EXPECT_EQ(BytesPopped(Entry(number), bytes / 4, &answer), bytes) << line;
        checked++;
    }
    // The shared bodies of the export table and nothing else: the entries
    // without a PC meaning (378), the empty bodies among the object
    // library's entries (25) and the clip entries (13).
    EXPECT_EQ(checked, 416);
}

// --- Load failure -----------------------------------------------------------------

static std::string LastReport;
static int TESSEL_API RecordReport(const char *text, int)
{
    LastReport = text;
    return 0;
}
static int TESSEL_API CarryOn(void)
{
    return 0;
}

TEST(RuntimeLoad, MissingBuiltInResourceStopsTheLoad)
{
    MessageHandlerProc oldMessages = SetMessageHandler(RecordReport);
    ErrorHandlerProc oldErrors = SetErrorHandler(CarryOn);
    HMODULE bare = LoadLibraryA("tessel3d_bare.dll");
    SetErrorHandler(oldErrors);
    SetMessageHandler(oldMessages);
    EXPECT_EQ(bare, nullptr);
    if (bare) {
        FreeLibrary(bare);
    }
    EXPECT_NE(LastReport.find("\"TIM\" 101"), std::string::npos) << LastReport;
}

// The geometry library as the game reaches it: by export number.
TEST(RuntimeGeometry, EntriesAnswerByNumber)
{
    auto initGeom = (void(__stdcall *)())Entry(337);
    auto rsinEntry = (int32_t(__stdcall *)(int32_t))Entry(451);
    auto rcosEntry = (int32_t(__stdcall *)(int32_t))Entry(450);
    auto squareRoot = (int32_t(__stdcall *)(uint32_t))Entry(442);
    auto arctangent = (int32_t(__stdcall *)(int32_t, int32_t))Entry(457);
    ASSERT_TRUE(initGeom && rsinEntry && rcosEntry && squareRoot && arctangent);
    initGeom();
    EXPECT_EQ(rsinEntry(1024), 4096);
    EXPECT_EQ(rsinEntry(0), 0);
    EXPECT_EQ(rcosEntry(4096 + 2048), -4096);
    EXPECT_EQ(squareRoot(10000), 100);
    EXPECT_EQ(arctangent(4096, 0), 1024);
    // Second numbers of one routine lead to the same code.
    EXPECT_EQ(Entry(453), Entry(451));
    EXPECT_EQ(Entry(452), Entry(450));
}
