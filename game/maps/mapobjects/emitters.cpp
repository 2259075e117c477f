// Two small emitters: one that sprays the map set's last effect at random,
// and a sprite that twinkles now and then until its key item exists.
#include "maps/mapobjects/map_objects.h"
#include "field/field_services.h"
#include "base/objects.h"
#include "base/random.h"

namespace {

enum { AMBIENT_EFFECT = 63, TWINKLE_CHANCE = 13, GROW_SPEED = 512, SHRINK_SPEED = -1024, TWINKLE_FRAMES = 3 };
enum : int16_t { TWINKLING = 1, GONE_FOR_GOOD = 2 };

}  // namespace

void AmbientEffectEmitter(ObjectRecord *r)
{
    if (GameRandom() % 2 == 0) {
        SpawnEffectNearListener(r, AMBIENT_EFFECT, 0, -1);
    }
}

// Words: visible phase +18, grow speed +20 (after the set-up), the key
// bit that hides it for good +22 (placement word A; 0 never hides it).
void TwinklingMarker(ObjectRecord *r)
{
    int16_t &visible = r->busy, &grow = r->work20, &keyBit = r->work22;
    if (r->state == 0) {
        r->state = TWINKLING;
        visible = 0;
        keyBit = r->work20;
    }
    if (keyBit != 0 && KeyBit(keyBit)) {
        r->state = GONE_FOR_GOOD;
        r->flags |= OBJ_HIDDEN;
    }
    if (r->state != TWINKLING) {
        return;
    }
    if (!visible) {
        r->flags |= OBJ_HIDDEN;
        if (GameRandom() % TWINKLE_CHANCE == 1) {
            visible = 1;
            r->flags &= ~OBJ_HIDDEN;
            r->scaleX = r->scaleY = 0;
            grow = GROW_SPEED;
        }
        return;
    }
    r->scaleX = r->scaleY = (int16_t)(r->scaleX + grow);
    if (r->scaleX < 0) {
        visible = 0;
        r->flags |= OBJ_HIDDEN;
    }
    if (r->scaleX > 4096) {
        grow = SHRINK_SPEED;
    }
    if (++r->spriteFrame == TWINKLE_FRAMES) {
        r->spriteFrame = 0;
    }
}
