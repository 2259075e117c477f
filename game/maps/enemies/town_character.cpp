// The town's people: they stand or stroll about, and a member that steps
// up to one and faces it makes it talk (its event script runs once, and
// again only after everyone has left).
#include "console/geometry.h"
#include "base/object_helpers.h"
#include "base/objects.h"
#include "base/random.h"
#include "field/collision.h"
#include "scripts/event_scripts.h"
#include "scripts/event_script.h"
#include "maps/enemies/enemies.h"
#include "maps/enemies/enemy_routines.h"

enum : uint32_t {
    INERT = 0x4000,
    STILL = 0x8000000,             // the animation does not advance
    CANNOT_TALK = 0x50010007u,     // dead, pinned, out of the party, guarding, acting, airborne
    WALK_REFUSED = 0x882,
};
enum { STANDING = 0, WALKING = 1, STEP_UNITS = 5, NEAREST = 60, FARTHEST = 120, HEIGHT = 100 };

// The member stands in talking position: 60 to 120 units away, within 100
// of height, facing the character.
static bool InTalkingPlace(const ObjectRecord *c, const ObjectRecord *member)
{
    int32_t dx = (c->x >> 12) - (member->x >> 12), dy = (c->y >> 12) - (member->y >> 12);
    int32_t dz = (c->z >> 12) - (member->z >> 12);
    int32_t r = SquareRoot0((uint32_t)(dx * dx + dz * dz));
    int32_t a = (ratan2(dx, dz) - member->rotY) & 0xFFF;
    return r >= NEAREST && r <= FARTHEST && (uint32_t)(dy + HEIGHT) <= 2 * HEIGHT && ((a + 512) & 0xFFF) <= 1024;
}

static void FindListeners(ObjectRecord *c)
{
    bool strolls = c->aiTimer == 1;
    for (int slot = 0; slot < PartySize && slot < 4; slot++) {
        ObjectRecord *member = &PartyRecords[slot];
        uint8_t bit = (uint8_t)(1 << slot);
        if (!(member->flags & OBJ_ACTIVE) || (member->flags & CANNOT_TALK) || member->busy != 0 ||
            !InTalkingPlace(c, member)) {
            c->contactBits &= ~bit;
            continue;
        }
        int32_t toMember = ratan2((member->x >> 12) - (c->x >> 12), (member->z >> 12) - (c->z >> 12));
        int32_t b = (toMember - c->rotY) & 0xFFF;
        bool faces = ((b + 512) & 0xFFF) <= 1024;
        if (strolls) c->rotY = (int16_t)toMember;
        if (faces || strolls) {
            c->contactBits |= bit;
            c->parent = member;
        }
    }
}

// A stroll of n steps along h, unless a probe sent the whole way meets a
// wall or an object.
static void StartStroll(ObjectRecord *c)
{
    static ObjectRecord probe;
    CopyWords((const uint32_t *)c, (uint32_t *)&probe, sizeof probe / 4);
    int16_t h = (int16_t)GameRandom();
    int32_t n = (GameRandom() & 31) + 40;
    probe.rotY = h;
    probe.x += rsin(h) * STEP_UNITS * n;
    probe.z += rcos(h) * STEP_UNITS * n;
    ResolveGroundCollision(&probe);
    if (probe.collision & WALK_REFUSED) {
        c->animation = STANDING, c->frame = 0;
        c->spriteFrame = 1;   // try again after one pause loop
        return;
    }
    c->rotY = h;
    c->spriteFrame = (uint8_t)n;
}

void TownCharacter(ObjectRecord *c)
{
    if (c->flags & INERT) return;
    if (!(c->flags & STILL)) EnemyAnimate(c);
    uint8_t before = c->contactBits;
    FindListeners(c);
    if (before == 0 && c->contactBits != 0) RunEventScript(CurrentMapBlock(), c->parent, c->work22);
    if (c->state == 0 && c->busy == 0 && c->work20 != 0) {
        c->work20 = 0;
        c->aiTimer = 1;
    }
    if (c->aiTimer != 1) {   // standing only
        if (c->animation != STANDING) c->animation = STANDING, c->frame = 0;
        return;
    }
    if (c->animation > WALKING) {   // an event script's animation has ended the stroll
        c->animation = STANDING, c->frame = 0;
        c->spriteFrame = (uint8_t)((GameRandom() & 3) + 3);
    }
    if (c->animation == WALKING) {
        c->x += rsin(c->rotY) * STEP_UNITS;
        c->z += rcos(c->rotY) * STEP_UNITS;
        c->spriteFrame--;
    } else if (c->frame == 0) {
        c->spriteFrame--;   // one pause loop
    }
    ResolveGroundCollision(c);
    c->y = c->floor2Height;
    if (c->collision & 0x800) c->spriteFrame = 0;
    if (c->spriteFrame != 0 && c->spriteFrame != 255) return;
    c->frame = 0;
    if (c->animation == WALKING) {
        c->animation = STANDING;
        c->spriteFrame = (uint8_t)((GameRandom() & 3) + 3);
    } else {
        c->animation = WALKING;
        StartStroll(c);
    }
}
