// The memory card on a save folder of the test's own: the directory scan
// with its headers, palettes and icons, the file wrappers, the card check,
// and deleting a save.
#include "tessel_test.h"
#include "console/graphics.h"
#include "base/memory_map.h"
#include "platform/card.h"
#include "platform/input.h"
#include <stdio.h>
#include <string.h>

namespace {

// A scratch folder as the current directory, holding "save\".
struct SaveFolder {
    ScratchFolder folder;
    char previous[MAX_PATH];
    explicit SaveFolder(bool withSaveFolder = true)
    {
        GetCurrentDirectoryA(sizeof previous, previous);
        SetCurrentDirectoryA(folder.Path().c_str());
        if (withSaveFolder) CreateDirectoryA("save", nullptr);
    }
    ~SaveFolder() { SetCurrentDirectoryA(previous); }

    static std::string Name(int n)
    {
        char name[32];
        snprintf(name, sizeof name, "Orvel-Saving%07d", n);
        return name;
    }
    // A save file: its header says `frames` icon frames; the palette has a
    // zero colour first; every byte tells the file apart.
    static std::vector<uint8_t> Contents(int n, int frames, size_t size = SAVE_FILE_SIZE)
    {
        std::vector<uint8_t> bytes(size);
        for (size_t i = 0; i < size; i++) bytes[i] = (uint8_t)(i * 7 + n * 13);
        if (size > SAVE_HEADER_FRAMES) bytes[SAVE_HEADER_FRAMES] = (uint8_t)(0xA0 | frames);
        if (size >= SAVE_HEADER_PALETTE + 2) bytes[SAVE_HEADER_PALETTE] = bytes[SAVE_HEADER_PALETTE + 1] = 0;
        return bytes;
    }
    void Write(const std::string &name, const std::vector<uint8_t> &bytes)
    {
        folder.Write("save\\" + name, bytes.data(), bytes.size());
    }
    std::vector<uint8_t> Read(const std::string &name) { return ReadWholeFile(folder.File("save\\" + name)); }
};

const uint16_t *VramAt(int x, int y)
{
    return EmulatedVram + y * 1024 + x;
}

}  // namespace

// 40 matching files list the first 32 (another name is not listed); every
// header lands in its own slot, palettes and icons in their rectangles; a
// header asking for 15 frames uploads 3 and leaves the colour mirror behind
// the slots alone.
TEST(CardDirectory, ListsHeadersPalettesAndIcons)
{
    SaveFolder saves;
    for (int n = 0; n < 40; n++) saves.Write(SaveFolder::Name(n), SaveFolder::Contents(n, 1 + n % 3));
    saves.Write("Other-Saving0000000", SaveFolder::Contents(99, 1));
    ASSERT_EQ(ReadCardDirectory(), 0);
    ASSERT_EQ(CardDir.fileCount, CARD_FILES);
    // The 32nd file listed asks for 15 frames.
    std::string last = CardEntries[31].name;
    std::vector<uint8_t> lastBytes = SaveFolder::Contents(77, 15);
    saves.Write(last, lastBytes);

    uint8_t *mirror = GameMemory(MEM_COLOUR_MIRROR);
    memset(mirror, 0x77, 0x2000);
    memset(GameMemory(MEM_SAVE_HEADERS), 0, CARD_FILES * SAVE_HEADER_SIZE);
    for (int y = 96 + 48; y < 96 + 64; y++) memset((void *)VramAt(960 + 4 * 15, y), 0x66, 8);
    ASSERT_EQ(ReadCardDirectory(), 0);
    ASSERT_EQ(CardDir.fileCount, CARD_FILES);
    EXPECT_EQ(CardDir.totalBlocks, CARD_BLOCKS);
    EXPECT_EQ(CardDir.entries, CardEntries);
    EXPECT_STREQ(CardEntries[31].name, last.c_str());

    for (int j = 0; j < CARD_FILES; j++) {
        std::string name = CardEntries[j].name;
        ASSERT_EQ(name.rfind("Orvel-Saving", 0), 0u) << name;
        EXPECT_EQ(CardEntries[j].size, 3) << name;
        std::vector<uint8_t> file = saves.Read(name);
        int frames = file[SAVE_HEADER_FRAMES] & 15;
        int uploaded = frames > 3 ? 3 : frames;
        EXPECT_EQ(CardDir.iconFrames[j], uploaded) << name;

        // The header as the file holds it, non-zero palette colours marked.
        std::vector<uint8_t> header(file.begin(), file.begin() + SAVE_HEADER_SIZE);
        uint16_t *palette = (uint16_t *)&header[SAVE_HEADER_PALETTE];
        for (int c = 0; c < 16; c++) palette[c] |= palette[c] ? 0x8000 : 0;
        EXPECT_EQ(memcmp(GameMemory(MEM_SAVE_HEADERS) + SAVE_HEADER_SIZE * j, header.data(), SAVE_HEADER_SIZE), 0)
            << "slot " << j;
        EXPECT_EQ(memcmp(VramAt(16 * (j & 15), 510 + j / 16), palette, 32), 0) << "palette of " << j;
        for (int row = 0; row < 16 * uploaded; row++) {
            EXPECT_EQ(memcmp(VramAt(960 + 4 * (j & 15), 32 + 64 * (j / 16) + row), &file[SAVE_HEADER_ICON + 8 * row], 8), 0)
                << "icon of " << j << ", row " << row;
        }
    }
    for (int i = 0; i < 0x2000; i++) ASSERT_EQ(mirror[i], 0x77) << "colour mirror byte " << i;
    for (int y = 96 + 48; y < 96 + 64; y++) {
        for (int x = 0; x < 4; x++) EXPECT_EQ(*VramAt(960 + 60 + x, y), 0x6666) << "below the third frame";
    }
}

TEST(CardDirectory, EmptyMissingAndUnreadable)
{
    {
        SaveFolder none(false);
        CardDir.fileCount = 5;
        EXPECT_EQ(ReadCardDirectory(), 0);
        EXPECT_EQ(CardDir.fileCount, 0);
    }
    {
        SaveFolder empty;
        CardDir.fileCount = 5;
        EXPECT_EQ(ReadCardDirectory(), 0);
        EXPECT_EQ(CardDir.fileCount, 0);
    }
    // A file too short for its header ends the scan: the files before it
    // stay listed.
    SaveFolder saves;
    for (int n = 0; n < 6; n++) {
        saves.Write(SaveFolder::Name(n), SaveFolder::Contents(n, 2, n == 3 ? 100 : SAVE_FILE_SIZE));
    }
    EXPECT_EQ(ReadCardDirectory(), 0);
    int shortOne = -1;
    DirEntry entry;
    int index = 0;
    for (DirEntry *e = firstfile("save\\Orvel-Saving*", &entry); e; e = nextfile(&entry), index++) {
        if (std::string(entry.name) == SaveFolder::Name(3)) shortOne = index;
    }
    ASSERT_GE(shortOne, 0);
    EXPECT_EQ(CardDir.fileCount, shortOne);
}

// Every call retried up to ten times; a transfer answers length - 1 when all
// bytes moved.
TEST(CardFiles, OpenReadWriteSeek)
{
    SaveFolder saves;
    SetCardDevice(7);
    SetCardFileName("Orvel-SavingNEW0001");
    EXPECT_STREQ(CardPath, "save\\Orvel-SavingNEW0001");
    int handle = CardFileOpen(CardPath, CARD_OPEN_CREATE | 3 << 16);
    ASSERT_NE(handle, -1);
    CardFileClose(handle);

    std::vector<uint8_t> bytes = SaveFolder::Contents(5, 1);
    handle = CardFileOpen(CardPath, CARD_OPEN_WRITE);
    ASSERT_NE(handle, -1);
    EXPECT_EQ(CardFileWrite(handle, bytes.data(), 0, SAVE_FILE_SIZE), SAVE_FILE_SIZE - 1);
    EXPECT_EQ(CardFileWrite(handle, bytes.data() + 0x3F00, 0x3F00, 256), 255);
    CardFileClose(handle);
    EXPECT_EQ(saves.Read("Orvel-SavingNEW0001"), bytes);

    handle = CardFileOpen(CardPath, CARD_OPEN_READ);
    ASSERT_NE(handle, -1);
    std::vector<uint8_t> block(CARD_BLOCK_SIZE);
    EXPECT_EQ(CardFileRead(handle, block.data(), CARD_BLOCK_SIZE, CARD_BLOCK_SIZE), CARD_BLOCK_SIZE - 1);
    EXPECT_TRUE(std::equal(block.begin(), block.end(), bytes.begin() + CARD_BLOCK_SIZE));
    EXPECT_EQ(CardFileSeek(handle, 0, 2), SAVE_FILE_SIZE);
    EXPECT_LT(CardFileRead(handle, block.data(), SAVE_FILE_SIZE - 10, 256), 0);  // only 10 bytes left
    CardFileClose(handle);

    saves.Write(SaveFolder::Name(1), std::vector<uint8_t>(100, 1));
    SetCardFileName(SaveFolder::Name(1).c_str());
    handle = CardFileOpen(CardPath, CARD_OPEN_READ);
    ASSERT_NE(handle, -1);
    EXPECT_LT(CardFileRead(handle, block.data(), 0, 256), 0);
    EXPECT_EQ(CardFileRead(handle, block.data(), 0, 100), 99);
    CardFileClose(handle);

    SetCardFileName("Orvel-SavingNONE000");
    EXPECT_EQ(CardFileOpen(CardPath, CARD_OPEN_READ), -1);
    // A name longer than the path holds is cut, not written past it.
    SetCardFileName(std::string(100, 'x').c_str());
    EXPECT_LT(strlen(CardPath), 40u);
}

// On the PC the card answers at once: the check finds it ready.
TEST(CardState, CheckAnswersReady)
{
    static bool started = false;
    if (!started) {
        InitCardAndInput();  // opens the card events once per process
        started = true;
        ReleaseInputDevice();
    }
    EXPECT_EQ(CardCheck(0, 1), 0);
    EXPECT_EQ(CardCheck(0, 0), 0);
    CardRequestInfo(0);
    EXPECT_EQ(CardSoftwareStatus, CARD_DONE);
    EXPECT_EQ(CardHardwareStatus, CARD_PENDING);
    CardClearSoftwareEvents();
    EXPECT_EQ(CardSoftwareStatus, CARD_PENDING);
    EXPECT_EQ(CardWaitSoftwareEvent(0, 0), CARD_PENDING);
    // Nothing asked: polling the card's status word gives up as a time-out.
    EXPECT_EQ(CardWaitSoftwareEvent(0, 1), CARD_TIMEOUT);
    EXPECT_EQ(CardWaitHardwareEvent(0, 1), CARD_TIMEOUT);
    CardClearHardwareEvents();
    EXPECT_EQ(CardHardwareStatus, CARD_PENDING);
    EXPECT_EQ(CardCheck(0x10, 1), 0);
}

// The card screens call erase up to ten times until it answers non-zero: a
// save that goes answers 0, then 1; a save that cannot be deleted answers 0
// every time, so it is never taken for deleted.
TEST(CardState, DeletingIsConfirmedByTheNextCall)
{
    SaveFolder saves;
    auto erasedWithinTen = [](const std::string &path) {
        for (int call = 0; call < 10; call++) {
            if (erase(path.c_str())) return call;
        }
        return -1;
    };
    saves.Write(SaveFolder::Name(1), SaveFolder::Contents(1, 1));
    EXPECT_EQ(erasedWithinTen("save\\" + SaveFolder::Name(1)), 1);
    EXPECT_EQ(GetFileAttributesA(("save\\" + SaveFolder::Name(1)).c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(erasedWithinTen("save\\" + SaveFolder::Name(2)), 0);  // no such file

    saves.Write(SaveFolder::Name(3), SaveFolder::Contents(3, 1));
    HANDLE held = CreateFileA(("save\\" + SaveFolder::Name(3)).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(erasedWithinTen("save\\" + SaveFolder::Name(3)), -1);
    CloseHandle(held);
    EXPECT_EQ(saves.Read(SaveFolder::Name(3)).size(), (size_t)SAVE_FILE_SIZE);
}
