// The game archive on the CD: one file of 2048-byte sectors whose items are
// named by archive entries inside the data blocks, the base data file beside
// it, the base sound bank, and the data errors that end the game.
#ifndef GAME_BASE_ARCHIVE_H
#define GAME_BASE_ARCHIVE_H

#include <stddef.h>
#include <stdint.h>

// 8 bytes, in the archive's own data.
struct ArchiveEntry {
    uint32_t sector;   // the item starts at sector x 2048
    uint32_t size;     // bytes
};
static_assert(sizeof(ArchiveEntry) == 8 && offsetof(ArchiveEntry, size) == 4, "ArchiveEntry");

enum { ARCHIVE_SECTOR = 2048 };

// Passed to ReadArchiveEntry as the destination, these name a level's code
// module: nothing is read, the routine tables are switched instead.
enum CodeModule : uintptr_t {
    STATE_MODULE = 1,
    AREA_MODULE = 2,
    MAP_MODULE = 3,
};
inline uint8_t *ModuleDestination(CodeModule module) { return (uint8_t *)module; }

// "@:\FRENCH\": the CD search writes the drive letter into its first
// character.  The archive and the base data file lie in this folder.
extern char LanguageFolder[];
extern const char ArchiveName[];     // "ORVEL.ALL;1"
extern const char BaseDataName[];    // "SYSTEM.INI;1"
extern const char BaseBankPath[];    // "@:\snd\Base.snd", drive letter of the language folder
const char *ArchivePath();           // the language folder and the archive name

// Reads the entry's item to the destination; returns the destination plus
// the size rounded up to 4 bytes.  A code-module destination reads nothing
// (SwitchMapHandlers) and is returned as it is.  An archive that cannot be
// opened or read whole, or an item that would not fit where it goes, is a
// data error.
uint8_t *ReadArchiveEntry(const ArchiveEntry *entry, uint8_t *destination);

// Reads a whole file; returns the destination plus its size rounded up to 4,
// or the destination unchanged when the file cannot be opened.
uint8_t *LoadWholeFile(const char *path, uint8_t *destination);

// Reads and relocates the base data block (the SystemBlock), reads the base
// sound bank and clears the party records and the member control records
// (LoadBaseData, drawing/textures.h, also uploads the block's images).
void ReadBaseData();

// --- Sound banks -----------------------------------------------------------------------
// One table serves both banks: pairs 0-59 from the base bank, 60-76 from the
// current map bank; offsets count from the first sample byte of the bank's
// buffer.  The buffers are allocated once at start-up.
struct SoundBankEntry {
    uint32_t offset, length;
};
enum {
    BASE_BANK_ENTRIES = 60,
    MAP_BANK_ENTRIES = 17,
    BASE_BANK_SIZE = 790000,
    MAP_BANK_SIZE = 260000,
};
extern SoundBankEntry SoundBankTable[BASE_BANK_ENTRIES + MAP_BANK_ENTRIES];
extern uint8_t *BaseBankBuffer;
extern uint8_t *MapBankBuffer;
extern int32_t BaseBankBytes;        // sample bytes read into BaseBankBuffer
extern int32_t MapBankBytes;         // sample bytes read into MapBankBuffer

// --- Data errors ----------------------------------------------------------------------
// A box naming the file, then the quit path (QuitException).  The game
// never runs on with a half-loaded block.
[[noreturn]] void UnreadableFileError(const char *path);
[[noreturn]] void DataError(const char *path);

#endif
