// The archive reader and the base data: files come through the console
// runtime's host file calls.
#include <windows.h>
#include <stdio.h>
#include <string.h>
#include "base/archive.h"
#include "base/data_block.h"
#include "base/memory_map.h"
#include "base/module_switch.h"
#include "base/objects.h"
#include "base/pads.h"

char LanguageFolder[] = "@:\\FRENCH\\";
const char ArchiveName[] = "ORVEL.ALL;1";
const char BaseDataName[] = "SYSTEM.INI;1";
const char BaseBankPath[] = "@:\\snd\\Base.snd";

SoundBankEntry SoundBankTable[BASE_BANK_ENTRIES + MAP_BANK_ENTRIES];
uint8_t *BaseBankBuffer;
uint8_t *MapBankBuffer;
int32_t BaseBankBytes;
int32_t MapBankBytes;

enum { HOST_READ = 0, SEEK_FROM_START = 0, SEEK_FROM_END = 2 };

static void LanguageFile(char (&path)[MAX_PATH], const char *name)
{
    snprintf(path, sizeof path, "%s%s", LanguageFolder, name);
}

// Areas of MainMem that a read must not run out of: the block chain ends
// where the party members' blocks begin, the staging area where the save
// headers begin.
static const struct {
    uint32_t start, end;
} Bounded[] = {
    {MEM_BLOCK_CHAIN, MEM_BLOCK_CHAIN_END},
    {MEM_TEXTURE_STAGING, MEM_TEXTURE_STAGING + TEXTURE_STAGING_SIZE},
    {0, MAIN_MEMORY_SIZE},
};

static bool FitsWhereItGoes(const uint8_t *destination, uint32_t size)
{
    if (!InMainMem(destination, 0)) {
        return true;  // not ours to bound
    }
    uint32_t at = (uint32_t)(destination - MainMem);
    for (const auto &area : Bounded) {
        if (at >= area.start && at < area.end) {
            return size <= area.end - at;
        }
    }
    return true;
}

const char *ArchivePath()
{
    static char path[MAX_PATH];
    LanguageFile(path, ArchiveName);
    return path;
}

uint8_t *ReadArchiveEntry(const ArchiveEntry *entry, uint8_t *destination)
{
    if (SwitchMapHandlers(destination)) {
        return destination;
    }
    const char *path = ArchivePath();
    uint64_t position = (uint64_t)entry->sector * ARCHIVE_SECTOR;
    if (entry->size > INT32_MAX || !FitsWhereItGoes(destination, entry->size)) {
        DataError(path);
    }
    int32_t file = PCopen(path, HOST_READ, 0);
    if (file == -1) {
        UnreadableFileError(path);
    }
    int32_t size = (int32_t)entry->size;
    bool whole = position <= INT32_MAX && PClseek(file, (int32_t)position, SEEK_FROM_START) == (int32_t)position &&
                 PCread(file, destination, size) == size;
    PCclose(file);
    if (!whole) {
        UnreadableFileError(path);
    }
    return (uint8_t *)(((uintptr_t)destination + entry->size + 3) & ~(uintptr_t)3);
}

uint8_t *LoadWholeFile(const char *path, uint8_t *destination)
{
    int32_t file = PCopen(path, HOST_READ, 0);
    if (file == -1) {
        return destination;
    }
    int32_t size = PClseek(file, 0, SEEK_FROM_END);
    bool fits = size >= 0 && PClseek(file, 0, SEEK_FROM_START) == 0 && FitsWhereItGoes(destination, (uint32_t)size);
    bool whole = fits && PCread(file, destination, size) == size;
    PCclose(file);
    if (!fits) {
        DataError(path);
    }
    if (!whole) {
        UnreadableFileError(path);
    }
    return (uint8_t *)(((uintptr_t)destination + size + 3) & ~(uintptr_t)3);
}

// The bank's table, then its samples into the base-bank buffer.  Read
// without checks, as the map banks are: a missing bank leaves no sample
// bytes, which the sound layer then refuses to play.
static void LoadBaseBank()
{
    char path[sizeof BaseBankPath];
    memcpy(path, BaseBankPath, sizeof path);
    path[0] = LanguageFolder[0];
    BaseBankBytes = 0;
    int32_t file = PCopen(path, HOST_READ, 0);
    if (file == -1) {
        return;
    }
    int32_t table = BASE_BANK_ENTRIES * (int32_t)sizeof(SoundBankEntry);
    if (PCread(file, SoundBankTable, table) == table && BaseBankBuffer) {
        BaseBankBytes = PCread(file, BaseBankBuffer, BASE_BANK_SIZE);
        if (BaseBankBytes < 0) {
            BaseBankBytes = 0;
        }
    }
    PCclose(file);
}

void ReadBaseData()
{
    char path[MAX_PATH];
    LanguageFile(path, BaseDataName);
    uint8_t *start = GameMemory(MEM_BLOCK_CHAIN);
    uint8_t *end = LoadWholeFile(path, start);
    if (end == start) {
        UnreadableFileError(path);  // no SystemBlock: the state loop would read through nothing
    }
    BlockChain[LEVEL_SYSTEM] = start;
    BlockChain[LEVEL_STATE] = end;
    if (!RelocateDataBlock(SystemBlock(), (uint32_t)(end - start))) {
        DataError(path);
    }
    LoadBaseBank();

    memset(PartyRecords, 0, sizeof PartyRecords);
    memset(MemberControls, 0, sizeof MemberControls);
    for (int member = 0; member < PARTY_CAPACITY; member++) {
        MemberControls[member].padNumber = PAD_NONE;
        MemberControls[member].memberNumber = (uint8_t)member;
    }
}
