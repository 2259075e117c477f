// The party menu's body: the depot (full mode) and the exchange (short mode).
#include "core/field_menu_entries.h"
#include "core/field.h"
#include "core/objects.h"
#include "platform/sound.h"

enum : uint16_t { PAD_CANCEL = 0x4000 };

// Closes the menu: the field runs again.
static void CloseFieldMenu()
{
    FieldFlags &= ~FIELD_PAUSED;
    PlayCancelSound();
}

uint8_t *FieldMenuBody(uint32_t *, uint8_t *packet, ObjectRecord *, PadEventRecord *pad)
{
    if (pad && (pad->pressed & PAD_CANCEL)) {
        CloseFieldMenu();
    }
    return packet;
}
