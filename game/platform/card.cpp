// The card layer.  Every console file call is tried up to ten times; the
// card state comes from events the runtime delivers at once.
#include "platform/card.h"
#include <string.h>
#include "console/graphics.h"
#include "base/memory_map.h"
#include "platform/input.h"
#include "platform/platform.h"

// Reports the state of a memory card, moves save-file data with retries, and lists the saves with
// their icons in video memory. InitCardAndInput opens the events whose handlers write the two
// status words; a request sets these to pending and the wait functions read them until an answer
// is in. CardCheck chains such requests into one result code. File names go through the shared
// CardPath, which ReadCardDirectory overwrites, so a caller has to set its own name again after a
// scan.
volatile int32_t CardSoftwareStatus = CARD_PENDING;
volatile int32_t CardHardwareStatus = CARD_PENDING;

CardDirectory CardDir;
DirEntry CardEntries[CARD_FILES];

enum { CARD_DEVICE_LENGTH = 5, CARD_NAME_SIZE = 32 };
char CardPath[CARD_DEVICE_LENGTH + CARD_NAME_SIZE] = "save\\";

// --- Events -----------------------------------------------------------------------------------

enum : uint32_t {
    CARD_SPEC_ERROR = 0x8000,
    CARD_SPEC_TIMEOUT = 0x0100,
    CARD_SPEC_NEW = 0x2000,
    EVENT_MODE_HANDLER = 0x1000,
};

// Status and value are template arguments because the handler takes no parameters: each table row
// gets a function of its own.
template <volatile int32_t *Status, int32_t Value>
static void StoreCardStatus()
{
    *Status = Value;
}

struct CardEvent {
    uint32_t eventClass, spec;
    EventHandler handler;
};
// The four software rows must stay ahead of the four hardware rows, since CardClearHardwareEvents
// starts at index 4 of the handles opened in this order.
static const CardEvent CardEventTable[8] = {
    {CARD_CLASS_SW, CARD_SPEC_COMPLETE, StoreCardStatus<&CardSoftwareStatus, CARD_DONE>},
    {CARD_CLASS_SW, CARD_SPEC_ERROR, StoreCardStatus<&CardSoftwareStatus, CARD_ERROR>},
    {CARD_CLASS_SW, CARD_SPEC_TIMEOUT, StoreCardStatus<&CardSoftwareStatus, CARD_TIMEOUT>},
    {CARD_CLASS_SW, CARD_SPEC_NEW, StoreCardStatus<&CardSoftwareStatus, CARD_NEW>},
    {CARD_CLASS_HW, CARD_SPEC_COMPLETE, StoreCardStatus<&CardHardwareStatus, CARD_DONE>},
    {CARD_CLASS_HW, CARD_SPEC_ERROR, StoreCardStatus<&CardHardwareStatus, CARD_ERROR>},
    {CARD_CLASS_HW, CARD_SPEC_TIMEOUT, StoreCardStatus<&CardHardwareStatus, CARD_TIMEOUT>},
    {CARD_CLASS_HW, CARD_SPEC_NEW, StoreCardStatus<&CardHardwareStatus, CARD_NEW>},
};
static int32_t CardEvents[8];  // software events first

void InitCardAndInput()
{
    PS_EnterCriticalSection();
    for (int i = 0; i < 8; i++) {
        const CardEvent &e = CardEventTable[i];
        CardEvents[i] = PS_OpenEvent(e.eventClass, e.spec, EVENT_MODE_HANDLER, e.handler);
    }
    ExitCriticalSection();
    // An opened event is not delivered until it is enabled, so this has to come before the card is
    // started and asked for anything.
    for (int32_t event : CardEvents) {
        EnableEvent(event);
    }
    GameInput = CreateInputDevices(GetModuleHandleA(nullptr), GameWindow, nullptr, nullptr, nullptr);
    JoystickCount = GetJoystickCount(GameInput);
    InitCARD(0);
    StartCARD();
    _bu_init();
    ResetPads(1);
}

// --- Card state -------------------------------------------------------------------------------

void CardRequestInfo(int channel)
{
    // Both words are reset before the request: an answer may arrive during the call itself, and a
    // later reset would wipe it out and leave the wait to time out.
    CardSoftwareStatus = CardHardwareStatus = CARD_PENDING;
    while (!_card_info(channel)) {
    }
}

enum { CARD_STATUS_POLLS = 500000 };

// While the status is pending, asks the card's own status word: bit 0 set
// with bit 4 is a time-out, with bit 5 an error.  Every poll counts towards
// the limit, so a card that never answers times out.
static int WaitCardEvent(volatile int32_t &status, int channel, int poll)
{
    // The status is volatile because a handler changes it behind the loop's back. A result found
    // by polling is only returned; the status word itself stays pending.
    for (int polls = 0; status == CARD_PENDING; polls++) {
        // Without polling this is a single look that returns at once, answered or not.
        if (!poll) {
            return CARD_PENDING;
        }
        if (polls == CARD_STATUS_POLLS) {
            return CARD_TIMEOUT;
        }
        // The high digit of the channel is the port: 0x10 asks port 1. An answer of 0x11 is a
        // time-out and 0x21 an error, while 0x01 alone keeps waiting.
        int32_t card = _card_status(channel >> 4);
        if (card & 1) {
            if (card & 0x10) return CARD_TIMEOUT;
            if (card & 0x20) return CARD_ERROR;
        }
    }
    return status;
}

int CardWaitSoftwareEvent(int channel, int poll) { return WaitCardEvent(CardSoftwareStatus, channel, poll); }
int CardWaitHardwareEvent(int channel, int poll) { return WaitCardEvent(CardHardwareStatus, channel, poll); }

static void ClearCardEvents(const int32_t *events, volatile int32_t &status)
{
    // Testing an event also takes back its delivered mark, so an old answer cannot be mistaken for
    // the next one.
    for (int i = 0; i < 4; i++) {
        TestEvent(events[i]);
    }
    status = CARD_PENDING;
}

void CardClearSoftwareEvents() { ClearCardEvents(CardEvents, CardSoftwareStatus); }
void CardClearHardwareEvents() { ClearCardEvents(CardEvents + 4, CardHardwareStatus); }

// Returns 0 when the card is loaded, 1 while an answer is pending, -1 for a new card at the load
// step, -2 for a time-out and -3 for an error. With wait at 0 no information request is sent, so
// CardRequestInfo must have been called before.
int CardCheck(int channel, int wait)
{
    if (wait) {
        CardRequestInfo(channel);
    }
    switch (CardWaitSoftwareEvent(channel, wait)) {
    case CARD_TIMEOUT: return -2;
    case CARD_ERROR: return -3;
    case CARD_PENDING: return 1;
    case CARD_NEW:
        // A newly inserted card has to be acknowledged before it can be loaded. This step waits
        // for the hardware event even when wait is 0, and its result is not looked at.
        CardClearHardwareEvents();
        while (!_card_clear(channel)) {
        }
        CardWaitHardwareEvent(channel, 1);
        break;
    }
    // Removes the answer to the information request, so that the next switch sees only the load's.
    CardClearSoftwareEvents();
    while (!_card_load(channel)) {
    }
    switch (CardWaitSoftwareEvent(channel, wait)) {
    case CARD_ERROR: return -3;
    case CARD_TIMEOUT: return -2;
    case CARD_NEW: return -1;
    case CARD_PENDING: return 1;
    default: return 0;
    }
}

// --- Files ------------------------------------------------------------------------------------

int CardFileOpen(const char *path, uint32_t mode)
{
    int handle = -1;
    for (int tries = 0; tries < CARD_TRIES && handle == -1; tries++) {
        handle = PS_open(path, mode);
    }
    return handle;
}

void CardFileClose(int handle)
{
    for (int tries = 0; tries < CARD_TRIES && PS_close(handle) == -1; tries++) {
    }
}

int CardFileSeek(int handle, int offset, int origin)
{
    int position = -1;
    for (int tries = 0; tries < CARD_TRIES && position == -1; tries++) {
        position = PS_lseek(handle, offset, origin);
    }
    return position;
}

typedef int32_t(TESSEL_API *Transfer)(int32_t handle, void *buffer, int32_t count);

// Success gives length - 1, so 128 bytes return 127 and a single byte returns 0; failure is
// negative. The length must be at least 1 for the two to be told apart.
static int CardTransfer(Transfer transfer, int handle, void *buffer, int offset, int length)
{
    for (int tries = 0; tries < CARD_TRIES; tries++) {
        // Every try seeks again, because a failed or short transfer may have moved the file
        // position.
        int position = CardFileSeek(handle, offset, 0);
        if (position < 0) {
            return position;
        }
        if (transfer(handle, buffer, length) == length) {
            return length - 1;
        }
    }
    return -1;
}

int CardFileRead(int handle, void *buffer, int offset, int length)
{
    return CardTransfer(PS_read, handle, buffer, offset, length);
}

// Gives PS_write the Transfer signature, so that CardTransfer serves both directions.
static int32_t TESSEL_API WriteCard(int32_t handle, void *buffer, int32_t count)
{
    return PS_write(handle, buffer, count);
}

int CardFileWrite(int handle, const void *buffer, int offset, int length)
{
    return CardTransfer(WriteCard, handle, (void *)buffer, offset, length);
}

// --- The directory ----------------------------------------------------------------------------

void SetCardDevice(int)
{
    // Copies five characters without a terminator, which leaves the name behind them intact; the
    // device argument has no effect.
    memcpy(CardPath, "save\\", CARD_DEVICE_LENGTH);
}

void SetCardFileName(const char *name)
{
    // The size includes the terminator, so names longer than 31 characters are cut.
    lstrcpynA(CardPath + CARD_DEVICE_LENGTH, name, CARD_NAME_SIZE);
}

// Header slots in MainMem, one per file; icons are put together here (the
// first frame from the header, the others from behind it in the file)
// rather than behind the slot, where they would land on the next file's
// slot or, for the last, on the colour mirror.
static uint8_t *HeaderSlot(int file)
{
    return GameMemory(MEM_SAVE_HEADERS) + SAVE_HEADER_SIZE * file;
}
// Holds one file's frames at a time: UploadIcon has to run before the next ReadSaveHeader.
static uint8_t IconImage[MAX_ICON_FRAMES * ICON_FRAME_SIZE];

// Reads file j's header into its slot and its icon frames into IconImage;
// the number of frames, or -1 when the file cannot be read.
static int ReadSaveHeader(int file)
{
    SetCardFileName(CardEntries[file].name);
    int handle = PS_open(CardPath, CARD_OPEN_READ);
    if (handle == -1) {
        return -1;
    }
    uint8_t *slot = HeaderSlot(file);
    PS_lseek(handle, 0, 0);
    int frames = -1;
    if (PS_read(handle, slot, SAVE_HEADER_SIZE) == SAVE_HEADER_SIZE) {
        // Only the low four bits count frames: 0x12 means 2. A count of 0 is accepted and uploads
        // a palette without an icon.
        frames = slot[SAVE_HEADER_FRAMES] & 0xF;
        frames = frames > MAX_ICON_FRAMES ? MAX_ICON_FRAMES : frames;
        memcpy(IconImage, slot + SAVE_HEADER_ICON, ICON_FRAME_SIZE);
        int extra = frames > 1 ? (frames - 1) * ICON_FRAME_SIZE : 0;
        // The read goes on from the end of the header, where the second frame begins; a short read
        // rejects the whole file.
        if (extra && PS_read(handle, IconImage + ICON_FRAME_SIZE, extra) != extra) {
            frames = -1;
        }
    }
    PS_close(handle);
    return frames;
}

static void UploadIcon(int file, int frames)
{
    uint16_t *palette = (uint16_t *)(HeaderSlot(file) + SAVE_HEADER_PALETTE);
    for (int c = 0; c < 16; c++) {
        // Colour 0 stays as it is because the console draws it as fully transparent; the others
        // get the top bit, the semi-transparency flag. This changes the header slot in memory, not
        // the file.
        if (palette[c]) {
            palette[c] |= 0x8000;
        }
    }
    // Sixteen files share a row: file 17 has its palette at (16, 511) and its icon at (964, 96).
    // Four units of video memory hold 16 pixels of 4 bits, and the frames are stacked downwards.
    Rect16 paletteRect = {(int16_t)(16 * (file & 15)), (int16_t)(510 + file / 16), 16, 1};
    PS_LoadImage(&paletteRect, palette);
    Rect16 iconRect = {(int16_t)(960 + 4 * (file & 15)), (int16_t)(32 + 64 * (file / 16)), 4, (int16_t)(16 * frames)};
    if (frames > 0) {
        PS_LoadImage(&iconRect, IconImage);
    }
}

// A file that cannot be opened or read ends the scan; the files before it
// stay listed.
int ReadCardDirectory()
{
    CardDir.entries = CardEntries;
    CardDir.totalBlocks = CARD_BLOCKS;
    CardDir.cleared = 0;
    CardDir.fileCount = 0;
    SetCardFileName("Orvel-Saving*");
    SetCardDevice(0);
    for (DirEntry *entry = firstfile(CardPath, &CardEntries[0]); entry;) {
        // Turns bytes into blocks of 8192, rounding down.
        entry->size >>= 13;
        // Stops at a full table before nextfile could write behind the last entry.
        if (++CardDir.fileCount == CARD_FILES) {
            break;
        }
        entry = nextfile(&CardEntries[CardDir.fileCount]);
    }
    for (int file = 0; file < CardDir.fileCount; file++) {
        int frames = ReadSaveHeader(file);
        if (frames < 0) {
            // The failing index becomes the count: if file 3 fails, files 0 to 2 remain.
            CardDir.fileCount = (uint8_t)file;
            break;
        }
        CardDir.iconFrames[file] = (uint8_t)frames;
        UploadIcon(file, frames);
    }
    return 0;
}

// The first number counts the used pairs of the two arrays. The same code can have a different
// partner in another row: 0x00 goes with 0, but with 2 where 0x01 to 0x03 are listed too, and 0x04
// goes with 1, but with 6 beside 0x05 to 0x07.
const CardList CardLists[4] = {
    {2, {0x00, 0x04}, {0, 1}},
    {5, {0x00, 0x01, 0x02, 0x03, 0x04}, {2, 3, 4, 5, 1}},
    {5, {0x00, 0x04, 0x05, 0x06, 0x07}, {0, 6, 7, 8, 9}},
    {8, {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07}, {2, 3, 4, 5, 6, 7, 8, 9}},
};

// Signed, as some values are negative. Rows 6 to 9 repeat rows 2 to 5 with 52 added to the first
// number, so a change to one group usually needs the same change in the other.
const int8_t CardMarkerPlaces[10][2] = {{17, 44}, {28, 44}, {-17, 67}, {-10, 73}, {4, 73},
                                        {11, 67}, {35, 67}, {42, 73}, {56, 73}, {63, 67}};
