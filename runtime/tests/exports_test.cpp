/*
 * Checks the loaded runtime library from outside: starting values of its data exports, its two
 * memories, the built-in font, the texel tables, the numbered exports and a load that must fail.
 * Entry turns an export number into an address, which the tests read, compare with an imported
 * name or call. BytesPopped makes such calls through assembly, so a wrong argument size appears as
 * a number instead of a broken stack. Memories, tables and handlers belong to the whole process,
 * so a change left by one test is seen by the next.
 */
#include "tessel_test.h"
#include "tessel3d/system.h"
#include "console/models.h"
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
    // MAKEINTRESOURCEA puts the number where a name pointer would go, and GetProcAddress reads
    // that as an export ordinal; a number without an export gives null.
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
    // MainMem is itself a pointer variable: the export is the address of that variable, and one
    // dereference gives the start of the area.
    EXPECT_EQ(*(uint8_t **)Entry(782), MainMem);
    EXPECT_EQ(*(uint16_t **)Entry(818), EmulatedVram);
}

TEST(RuntimeData, MainMemLiesBelowSixteenMegabytes)
{
    uintptr_t start = (uintptr_t)MainMem;
    ASSERT_NE(start, 0u);
    // The end is exclusive: an area whose last byte is at 0xFFFFFF ends at 0x1000000 and still
    // passes.
    EXPECT_LE(start + MAIN_MEMORY_SIZE, 0x1000000u);
    MEMORY_BASIC_INFORMATION info;
    ASSERT_NE(VirtualQuery(MainMem, &info, sizeof info), 0u);
    // BaseAddress is rounded down to a page and RegionSize counts from there over pages of equal
    // state and protection, so one query covers the area to its last byte.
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
    // The index counts 16-bit units, hence half the byte size. A line is 1024 units, so a step of
    // 4099 = 4 * 1024 + 3 moves each sample four lines down and three units right instead of
    // staying in one column.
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
    // File header 8, colour-table block 44, pixel header 12 and pixels 128 * 128 add up to 16448,
    // so the pixels start at byte 64.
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
    // Character cells are 4 bytes (8 texels) wide and 16 lines high, 32 of them across a line of
    // 128 bytes. 'A' is 65: cell row 2, column 1, first byte 16 * 2 * 128 + 4 = 4100. The count is
    // of non-zero bytes, not of texels.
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
    // The tables depend on constants alone, so building table A again changes nothing.
    // RuntimeAttach does not build table B, so it is filled here before it is read.
    BuildTexelTableA();
    BuildTexelTableB();
    EXPECT_EQ(TexelTableA[0][0], 0.000390625f);
    EXPECT_EQ(TexelTableA[0][255], (float)(255.1 / 256));
    // Column 256 is the pulled-in edge of row 0: 255.9 / 256 = 0.999609375, where the plain
    // formula would give 256.1 / 256, past the texture.
    EXPECT_EQ(Bits(TexelTableA[0][256]), 0x3F7FE666u);
    EXPECT_NEAR(TexelTableA[1][128], 0.9992188, 1e-7);
    EXPECT_EQ(TexelTableA[1][129], (float)(129.1 / 128));
    EXPECT_EQ(TexelTableB[0][0], 0.001953125f);
    // The right edge of every row that has one within 0..256 is pulled in.
    struct Edge { int firstRow, lastRow, width; uint32_t bits; };
    // The edge value depends on the width alone, so one bit pattern serves each group: 127.9 /
    // 128, 63.9 / 64 and 31.9 / 32. The last rows of the groups, 5, 15 and 24, have their edge
    // exactly at column 256.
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
    // ESI keeps the stack pointer, because a called routine must preserve that register, and the
    // stack is put back from it however much the entry removed. EAX is needed for the difference,
    // so the entry's answer goes to memory first. With three arguments 12 bytes are pushed: an
    // entry that removes them leaves a difference of 0 and the function answers 12; one that
    // leaves them to its caller gives 12 - 12 = 0. The numeric labels are local, so the block may
    // be duplicated by inlining.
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
        // Number 273, with 13 arguments, must remove 52 bytes. An answer is stored for an entry
        // that returns nothing too; it is then whatever EAX held, so cases marked -1 skip the
        // comparison.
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
    // The groups are the size in the entry's name, the size in the body's name and the export
    // number: Name@8=TwoArgsAnswerZero@8 @100 would give 8, 8 and 100. The optional digit admits
    // numbered variants of a body.
    std::regex aliased(R"(^\s*\w+@(\d+)=\w+Args?(?:AnswerZero|AnswerOne|NoAnswer)\d?@(\d+) @(\d+))");
    std::string line;
    // A line the pattern does not match is skipped silently, so this count is what shows that the
    // table's format and the pattern still agree.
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

// The model, mesh and object-library entries, each at its number; second
// numbers of one routine lead to the same code.
TEST(ExportTable, ModelAndObjectEntriesByNumber)
{
    // Addresses taken in code: an imported routine's address in constant
    // data would be its import thunk in this program.
    auto at = [](int number, FARPROC entry) { EXPECT_EQ(Entry(number), entry) << number; };
    // The numbers run in parallel: for shape k, from F3 to GT4, the routines sit at 458 + k, 466 +
    // k, 508 + k and 516 + k, so FT3 (k = 2) has 460, 468, 510 and 518. The mesh routines pair up
    // nine apart, 540 with 549 through 548 with 557.
    at(458, (FARPROC)RotPMD_F3); at(466, (FARPROC)RotPMD_SV_F3); at(508, (FARPROC)RotSMD_F3);
    at(516, (FARPROC)RotSMD_SV_F3); at(459, (FARPROC)RotPMD_G3); at(467, (FARPROC)RotPMD_SV_G3);
    at(509, (FARPROC)RotSMD_G3); at(517, (FARPROC)RotSMD_SV_G3); at(460, (FARPROC)RotPMD_FT3);
    at(468, (FARPROC)RotPMD_SV_FT3); at(510, (FARPROC)RotSMD_FT3); at(518, (FARPROC)RotSMD_SV_FT3);
    at(461, (FARPROC)RotPMD_GT3); at(469, (FARPROC)RotPMD_SV_GT3); at(511, (FARPROC)RotSMD_GT3);
    at(519, (FARPROC)RotSMD_SV_GT3); at(462, (FARPROC)RotPMD_F4); at(470, (FARPROC)RotPMD_SV_F4);
    at(512, (FARPROC)RotSMD_F4); at(520, (FARPROC)RotSMD_SV_F4); at(463, (FARPROC)RotPMD_G4);
    at(471, (FARPROC)RotPMD_SV_G4); at(513, (FARPROC)RotSMD_G4); at(521, (FARPROC)RotSMD_SV_G4);
    at(464, (FARPROC)RotPMD_FT4); at(472, (FARPROC)RotPMD_SV_FT4); at(514, (FARPROC)RotSMD_FT4);
    at(522, (FARPROC)RotSMD_SV_FT4); at(465, (FARPROC)RotPMD_GT4); at(473, (FARPROC)RotPMD_SV_GT4);
    at(515, (FARPROC)RotSMD_GT4); at(523, (FARPROC)RotSMD_SV_GT4); at(540, (FARPROC)RotMeshPrimS_F3);
    at(549, (FARPROC)RotMeshPrimR_F3); at(541, (FARPROC)RotMeshPrimS_G3); at(550, (FARPROC)RotMeshPrimR_G3);
    at(542, (FARPROC)RotMeshPrimS_FC3); at(551, (FARPROC)RotMeshPrimR_FC3); at(543, (FARPROC)RotMeshPrimS_GC3);
    at(552, (FARPROC)RotMeshPrimR_GC3); at(544, (FARPROC)RotMeshPrimS_FT3); at(553, (FARPROC)RotMeshPrimR_FT3);
    at(545, (FARPROC)RotMeshPrimS_GT3); at(554, (FARPROC)RotMeshPrimR_GT3); at(546, (FARPROC)RotMeshPrimS_FCT3);
    at(555, (FARPROC)RotMeshPrimR_FCT3); at(547, (FARPROC)RotMeshPrimS_GCT3); at(556, (FARPROC)RotMeshPrimR_GCT3);
    at(548, (FARPROC)RotMeshPrimS_T3); at(557, (FARPROC)RotMeshPrimR_T3); at(561, (FARPROC)GsInitGraph);
    at(563, (FARPROC)GsMapModelingData); at(565, (FARPROC)GsSetFlatLight); at(566, (FARPROC)GsSetLightMode);
    at(568, (FARPROC)GsSetAmbient); at(569, (FARPROC)GsDrawOt); at(571, (FARPROC)GsSortObject3);
    at(572, (FARPROC)GsSortObject4); at(573, (FARPROC)GsSortObject5); at(575, (FARPROC)GsSortSprite);
    at(576, (FARPROC)GsSortFastSprite); at(577, (FARPROC)GsSortFlipSprite); at(585, (FARPROC)GsSortBg);
    at(586, (FARPROC)GsSortFastBg); at(588, (FARPROC)GsSortFixBg16); at(591, (FARPROC)GsSortLine);
    at(592, (FARPROC)GsSortGLine); at(593, (FARPROC)GsSortBoxFill); at(594, (FARPROC)GsSortPoly);
    at(595, (FARPROC)GsClearOt); at(596, (FARPROC)GsSortOt); at(597, (FARPROC)GsCutOt);
    at(599, (FARPROC)GsSortClear); at(600, (FARPROC)GsGetTimInfo); at(601, (FARPROC)GsSwapDispBuff);
    at(602, (FARPROC)GsGetActiveBuff); at(618, (FARPROC)GsInitCoordinate2); at(623, (FARPROC)GsGetLw);
    at(624, (FARPROC)GsGetLs); at(626, (FARPROC)GsLinkObject3); at(627, (FARPROC)GsLinkObject4);
    at(633, (FARPROC)GsSetRefView2); at(636, (FARPROC)GsSetLsMatrix); at(638, (FARPROC)GsInitVcount);
    at(639, (FARPROC)GsGetVcount); at(642, (FARPROC)GsDrawOtIO); at(643, (FARPROC)GsGetWorkBase);
    at(650, (FARPROC)GsPresetObject); at(663, (FARPROC)ReadTMD); at(678, (FARPROC)OpenTMD);
    at(752, (FARPROC)BuildPrimitiveGp); at(753, (FARPROC)ReleasePrimitiveGp); at(754, (FARPROC)ReleaseTMDObj4);
    at(755, (FARPROC)BuildTMDObj4);
    for (int k = 0; k < 8; k++) {
        EXPECT_EQ(Entry(524 + k), Entry(508 + k)) << k;  // RotRMD: the RotSMD routines
        EXPECT_EQ(Entry(532 + k), Entry(516 + k)) << k;
    }
    // The second number of each pair was compared with its named routine above, so equality ties
    // the first number to that routine too.
    const int same[][2] = {{574, 573}, {645, 572}, {590, 588}, {628, 627}, {634, 633}, {640, 638}};
    for (const auto &pair : same) {
        EXPECT_EQ(Entry(pair[0]), Entry(pair[1])) << pair[0];
    }
    // The PC additions carry their names.
    EXPECT_EQ(GetProcAddress(Runtime(), "BuildTMDObj4"), Entry(755));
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
    // The former handlers are kept and put back before the outcome is checked, so later tests
    // report in the usual way even if this one fails.
    MessageHandlerProc oldMessages = SetMessageHandler(RecordReport);
    ErrorHandlerProc oldErrors = SetErrorHandler(CarryOn);
    // LoadLibraryA answers null when DllMain returns FALSE. RuntimeAttach looks for the font
    // before the glyph table and before its address check, so the report expected below names
    // "TIM" 101.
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
    // A full turn is 4096 and 4096 also stands for 1.0. This angle is one and a half turns, which
    // must wrap to half a turn, with cosine -1.
    EXPECT_EQ(rcosEntry(4096 + 2048), -4096);
    EXPECT_EQ(squareRoot(10000), 100);
    EXPECT_EQ(arctangent(4096, 0), 1024);
    // Second numbers of one routine lead to the same code.
    EXPECT_EQ(Entry(453), Entry(451));
    EXPECT_EQ(Entry(452), Entry(450));
}
