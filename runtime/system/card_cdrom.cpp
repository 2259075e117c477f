// Memory-card and CD-ROM entries.  Saves are plain files (see files.cpp),
// so card work is done the moment it is asked for: each call only reports
// completion through its event.
#include "runtime.h"

static int32_t CardDone(uint32_t eventClass)
{
    DeliverEvent(eventClass, CARD_SPEC_COMPLETE);
    return 1;
}

// The older build reports these two in the hardware class as well.
#ifdef CONSOLRT_BUILD
enum : uint32_t { CARD_INFO_CLASS = CARD_CLASS_HW };
#else
enum : uint32_t { CARD_INFO_CLASS = CARD_CLASS_SW };
#endif

extern "C" int32_t TESSEL_API _card_info(int32_t)
{
    return CardDone(CARD_INFO_CLASS);
}

extern "C" int32_t TESSEL_API _card_load(int32_t)
{
    return CardDone(CARD_INFO_CLASS);
}

extern "C" int32_t TESSEL_API _card_clear(int32_t)
{
    return CardDone(CARD_CLASS_HW);
}

extern "C" int32_t TESSEL_API _card_write(int32_t, int32_t, uint8_t *)
{
    return CardDone(CARD_CLASS_HW);
}

extern "C" int32_t TESSEL_API _card_read(int32_t, int32_t, uint8_t *)
{
    return CardDone(CARD_CLASS_HW);
}

// Nothing is searched: the game reads its CD through the host file calls.
// The older build answers no file record at all.
#ifdef CONSOLRT_BUILD
extern "C" void *TESSEL_API CdSearchFile(void *, const char *) { return nullptr; }
#else
static uint8_t EmptyFileRecord[24];

extern "C" void *TESSEL_API CdSearchFile(void *, const char *)
{
    return EmptyFileRecord;
}
#endif

extern "C" const char *TESSEL_API CdComstr(uint32_t command)
{
    static const char *const names[] = {nullptr, "CdlNop", "CdlSetloc", "CdlPlay", "CdlForward", "CdlBackward"};
    uint8_t code = command & 0xFF;
    return code < sizeof names / sizeof names[0] ? names[code] : nullptr;
}

extern "C" int32_t TESSEL_API CdControl(uint32_t command, uint8_t *, uint8_t *)
{
    switch (command & 0xFF) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9:
    case 11: case 12: case 13: case 14: case 16: case 17: case 21: case 22: case 27:
        return 1;
    default:
        return 0;
    }
}
