// The floor plate: it sinks while a party member stands on it, with a sound
// once per press, and records in a map bit that it was pressed.
#include "maps/mapobjects/map_objects.h"
#include "base/object_helpers.h"
#include "base/objects.h"

namespace {

enum : int16_t { SET_UP, WAITING, PRESSED, RELEASED };
enum { FLAG_BITS = 256 };

struct PressSound {
    int sound, pitch, volume;
};

// Words: rest height +18 (whole units), depth A, flag number B, sound
// played +152.
void RunPlate(ObjectRecord *r, const PressSound &press)
{
    int16_t &rest = r->busy, &played = r->savedHeading;
    if (r->state == SET_UP) {
        r->state = WAITING;
        rest = (int16_t)(r->y >> 12);
        played = 0;
    }
    int on = CountPartyOnObject(r, OBJ_GUARDING, OBJ_KNOCKED_OUT);
    if (r->state == WAITING) {
        r->state = on > 0 ? PRESSED : RELEASED;
    }
    if (r->state == PRESSED) {
        if (!played) {
            PlayMapSound(r, press.sound, press.pitch, press.volume);
            played = 1;
        }
        r->y = (rest - r->work20) << 12;
        r->state = WAITING;
        // Flags 0-255 only: others would reach past the map's variable block.
        int flag = r->work22;
        if (flag >= 0 && flag < FLAG_BITS) {
            SetMapBit(flag, 1);
        }
    } else if (r->state == RELEASED) {
        played = 0;
        r->y = rest << 12;
        r->state = WAITING;
    }
}

}  // namespace

void PartyPlatformType9(ObjectRecord *r) { RunPlate(r, {18, 1024, 4096}); }
void PartyPlatformSet24(ObjectRecord *r) { RunPlate(r, {37, 512, 8192}); }
