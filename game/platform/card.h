// The memory card: the folder "save\" in the current directory.  The card
// layer asks the card state through the console card calls (which the
// runtime answers at once, delivering their events on the calling thread),
// reads and writes save files through the console file calls with retries,
// and lists the save files with their headers and icons.
#ifndef GAME_PLATFORM_CARD_H
#define GAME_PLATFORM_CARD_H

#include <stddef.h>
#include <stdint.h>
#include "tessel3d/system.h"

enum CardStatus {
    CARD_DONE = 0,
    CARD_ERROR = 1,
    CARD_TIMEOUT = 2,
    CARD_NEW = 3,
    CARD_PENDING = 4,
};
extern volatile int32_t CardSoftwareStatus;
extern volatile int32_t CardHardwareStatus;

enum {
    CARD_FILES = 32,              // listed at most
    CARD_BLOCKS = 15,
    CARD_BLOCK_SIZE = 8192,
    SAVE_FILE_SIZE = 3 * CARD_BLOCK_SIZE,
    SAVE_HEADER_SIZE = 256,
    ICON_FRAME_SIZE = 128,        // 16 x 16 texels of 4 bits
    MAX_ICON_FRAMES = 3,
    CARD_TRIES = 10,
    CARD_OPEN_READ = 1, CARD_OPEN_WRITE = 2, CARD_OPEN_CREATE = 0x200,  // create: blocks in bits 16 and up
};

// The save header's parts the scan uses.
enum {
    SAVE_HEADER_FRAMES = 2,       // low 4 bits: icon frames
    SAVE_HEADER_PALETTE = 0x60,   // 16 colours of 16 bits
    SAVE_HEADER_ICON = 0x80,      // the first frame
};

struct CardDirectory {
    DirEntry *entries;            // CARD_FILES; sizes in blocks of 8192 bytes
    uint8_t fileCount;
    uint8_t totalBlocks;
    uint8_t spare[2];
    uint32_t cleared;             // 0 after every scan
    uint8_t iconFrames[CARD_FILES];
};
static_assert(sizeof(DirEntry) == 40, "DirEntry");
static_assert(offsetof(CardDirectory, fileCount) == 4 && offsetof(CardDirectory, cleared) == 8 &&
                  offsetof(CardDirectory, iconFrames) == 12 && sizeof(CardDirectory) == 44,
              "CardDirectory");

extern CardDirectory CardDir;
extern DirEntry CardEntries[CARD_FILES];
extern char CardPath[];           // "save\" and a file name

// Opens the card events, creates the input devices on the game window and
// starts the card (ResetPads(1) last).
void InitCardAndInput();

void CardRequestInfo(int channel);
int CardWaitSoftwareEvent(int channel, int poll);
int CardWaitHardwareEvent(int channel, int poll);
void CardClearSoftwareEvents();
void CardClearHardwareEvents();
// 0 ready, 1 pending, -1 new card, -2 no card or time-out, -3 error.
int CardCheck(int channel, int wait);

int CardFileOpen(const char *path, uint32_t mode);   // handle or -1
void CardFileClose(int handle);
int CardFileSeek(int handle, int offset, int origin);
// length - 1 when every byte was moved, else negative.
int CardFileRead(int handle, void *buffer, int offset, int length);
int CardFileWrite(int handle, const void *buffer, int offset, int length);

void SetCardDevice(int unused);
void SetCardFileName(const char *name);
int ReadCardDirectory();

// The cards the pad adapters offer, by tap configuration (1 for an adapter on
// the first port, plus 2 for one on the second): their port codes and the
// places of their markers on the card slot picture.
struct CardList {
    int count;
    uint8_t ports[8];
    uint8_t markers[8];
};
extern const CardList CardLists[4];
// Offsets of the card marker from the slot picture's corner.
extern const int8_t CardMarkerPlaces[10][2];
// A card's channel for the card calls.
inline int CardChannel(uint8_t port) { return (port & 3) | (port & 4) << 2; }

#endif
