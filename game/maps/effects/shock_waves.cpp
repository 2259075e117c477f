// Shock waves: an invisible emitter that flickers the screen red, throws
// debris and sends out three rings; the first ring strikes the party members
// it reaches with the status effect of the attack kind.
#include "console/geometry.h"
#include "drawing/drawing.h"
#include "base/objects.h"
#include "base/random.h"
#include "maps/effects/effects.h"
#include "objects/spell_steps.h"
#include "maps/enemies/enemies.h"
#include "base/pools.h"
#include "objects/shared_helpers.h"

// An emitter throws eleven debris pieces on its first call, then releases rings on frames 0, 3 and
// 7 while the red tint flickers. Emitter and pieces share the work fields of the object record:
// the emitter writes them before it spawns, and ShockWaveObject reads work92 to choose between
// ring and debris. Rings and debris then grow, fade and end by themselves. Only a ring with work22
// at 0 tests the party, and only while it is still below its width limit. The member table
// decides, by map set, the spawned type and whether the random variant applies.
enum { RING = 0, DEBRIS = 1 };
enum { DEBRIS_PIECES = 11, EMITTER_FRAMES = 30, SOUND_SLOT = 44, SOUND_PITCH = 768, SOUND_VOLUME = 10752 };
enum { RING_MODEL = 7, DEBRIS_MODEL = 48, VARIANT_SIZE = 30000, VARIANT_LIMIT = 27000 };

struct ShockWaveMember {
    uint8_t set;
    uint8_t ringType;
    bool variant;       // random kind 0 or 1, fixed size, two kinds
    int16_t margin;     // standard rings hit while narrower than size - margin
};
static const ShockWaveMember Members[] = {
    {3, 222, false, 2000}, {4, 222, false, 3000}, {23, 222, false, 3000}, {27, 225, false, 3000},
    {12, 223, true, 0},    {13, 223, true, 0},    {16, 222, true, 0},
};

// A set that is not in the table gets the first row, so it behaves like set 3: type 222, no
// variant, margin 2000.
static const ShockWaveMember &MemberOf(int set)
{
    for (const ShockWaveMember &m : Members) {
        if (m.set == set) {
            return m;
        }
    }
    return Members[0];
}

static const int8_t KindEffects[12] = {
    STATUS_BIT11, STATUS_BIT13, STATUS_BIT00, STATUS_BIT02, STATUS_BIT17, STATUS_BIT03,
    STATUS_BIT05, STATUS_BIT04, STATUS_BIT08, STATUS_BIT17, STATUS_BIT19, STATUS_BIT28,
};

// Kinds 0 to 11 index the table and anything else gives -1. Kinds 4 and 9 share one effect.
int32_t ShockWaveKindEffect(int32_t kind) { return kind >= 0 && kind < 12 ? KindEffects[kind] : -1; }

static void SpawnPiece(ObjectRecord *emitter, const ShockWaveMember &m)
{
    // The variant spawns with fixed parameters, and Ring sets its own afterwards; the standard
    // wave passes on the two the emitter holds.
    if (m.variant) {
        SpawnPool2Object(emitter, m.ringType, 0, -1);
    } else {
        SpawnPool2Object(emitter, m.ringType, (int8_t)emitter->spawnParam2, emitter->spawnParam1);
    }
}

void ShockWaveEmitter(ObjectRecord *r, int mapSet)
{
    const ShockWaveMember &m = MemberOf(mapSet);
    if (r->state == 0) {
        r->state = 1;
        r->busy = 0;
        PlayMapSlotNearListener(r, SOUND_SLOT, SOUND_PITCH, SOUND_VOLUME);
        // Has to be set before the loop, because the pieces are told apart from rings by this
        // field alone.
        r->work92 = DEBRIS;
        if (m.variant) {
            r->work68 = GameRandom() % 2;
        }
        for (int i = 0; i < DEBRIS_PIECES; i++) {
            SpawnPiece(r, m);
        }
    }
    if (r->busy == 0 || r->busy == 3 || r->busy == 7) {
        r->work92 = RING;
        r->work22 = r->busy == 0 ? 0 : 1;   // only the first ring hits
        SpawnPiece(r, m);
    }
    r->busy++;
    // The test follows the increment, so the first frame is red, and the thirtieth, being even,
    // leaves the tint at zero as the emitter ends.
    ScreenTintA = r->busy & 1 ? ScreenTint{30, 0, 0, 1} : ScreenTint{0, 0, 0, 1};
    if (r->busy == EMITTER_FRAMES) {
        r->flags &= ~OBJ_ACTIVE;
    }
}

// The enemy that started the wave: the emitter's spawner.
static ObjectRecord *WaveAttacker(const ObjectRecord *ring)
{
    ObjectRecord *emitter = ring->parent;
    // Null and the shared null record both count as no parent, at either step, so the caller has a
    // single null to test.
    if (!emitter || emitter == &NullObjectRecord || !emitter->parent || emitter->parent == &NullObjectRecord) {
        return nullptr;
    }
    return emitter->parent;
}

static void RingHits(ObjectRecord *r, int32_t effect)
{
    for (int n = 0; n < 4; n++) {
        ObjectRecord *member = &PartyRecords[n];
        if (!EffectCanHitMember(member)) {
            continue;
        }
        // Dropping the 12 fraction bits first keeps the squares small. Height plays no part in the
        // distance.
        int32_t dx = (member->x - r->x) >> 12, dz = (member->z - r->z) >> 12;
        int32_t d = SquareRoot0((uint32_t)(dx * dx + dz * dz));
        // Dividing by 50 turns the ring's scale into its reach: at 10000 it covers 200 units. The
        // member's bit in work20 limits a ring to one strike on each member, and it is set even
        // when no attacker is found.
        if (d < r->scaleX / 50 && !(r->work20 & (1 << n))) {
            r->work20 |= (int16_t)(1 << n);
            ObjectRecord *attacker = WaveAttacker(r);
            if (attacker) {
                HitWrapper(effect, attacker, member, 0);
            }
        }
    }
}

static void Ring(ObjectRecord *r, const ShockWaveMember &m)
{
    if (r->state == 0) {
        r->animationSet = RING_MODEL;
        r->red = r->green = r->blue = 250;
        r->scaleX = r->scaleZ = 0;
        // busy is read here as the emitter's frame at the spawn, giving heights of 10000, 8800 and
        // 7200 for the three rings, so this must come before it is cleared.
        r->scaleY = (int16_t)(10000 - 400 * r->busy);
        r->state = 1;
        r->busy = 0;
        r->work20 = 0;
        r->otBias = -60;
        r->renderBits = (uint16_t)((r->renderBits & ~RENDER_CULL) | RENDER_ORIGIN);
        if (m.variant) {
            r->spawnParam1 = 2;
            r->spawnParam2 = 0;
        }
    }
    AddObjectColour(r, -7, -7, -5);
    int32_t size = m.variant ? VARIANT_SIZE : r->work72;
    // Each frame covers an eighth of the remaining distance: toward 30000 the scale runs 3750,
    // then 7031. The shift rounds down, so growth stops up to 7 short of the size.
    r->scaleX = (int16_t)(r->scaleX + ((size - r->scaleX) >> 3));
    r->scaleZ = (int16_t)(r->scaleZ + ((size - r->scaleZ) >> 3));
    // Blue loses the least, 5 a frame from 250, and comes to exactly zero on the fiftieth.
    if (r->blue == 0) {
        r->flags &= ~OBJ_ACTIVE;
    }
    // A variant ring passes 27000 on its eighteenth frame, so it can strike during the first 17,
    // out to a little under 540 units.
    int32_t limit = m.variant ? VARIANT_LIMIT : r->work72 - m.margin;
    if (r->work22 == 0 && r->scaleX < limit) {
        int32_t effect = m.variant ? (r->work68 == 0 ? STATUS_BIT11 : STATUS_BIT13) : ShockWaveKindEffect(r->work68);
        RingHits(r, effect);
    }
}

// A debris colour byte flares halfway to 250, then fades by an eighth
// rounded up.
static uint8_t Flare(uint8_t c) { return (uint8_t)(c + ((250 - c) >> 1)); }
// Shifting the negated value rounds away from zero, so 246 drops to 215 and even 1 still drops to
// 0.
static uint8_t Fade(uint8_t c) { return (uint8_t)(c + ((-c) >> 3)); }

static void GrowDebris(ObjectRecord *r)
{
    r->scaleX += 100;
    r->scaleY += 100;
    r->scaleZ += 100;
}

static void Debris(ObjectRecord *r)
{
    if (r->state == 0) {
        r->animationSet = DEBRIS_MODEL;
        r->scaleX = (int16_t)(200 + GameRandom() % 200);
        r->scaleY = (int16_t)(200 + GameRandom() % 200);
        r->scaleZ = (int16_t)(200 + GameRandom() % 200);
        r->rotY = (int16_t)(GameRandom() % 4096);
        r->rotX = (int16_t)(GameRandom() % 500);
        r->red = r->green = r->blue = 0;
        r->state = 1;
        r->busy = 0;
        r->otBias = -60;
        r->y += (GameRandom() % 200) << 12;
    }
    if (r->state == 1) {
        r->rotY -= 150;
        r->red = Flare(r->red), r->green = Flare(r->green), r->blue = Flare(r->blue);
        if (++r->busy > 5) {
            r->state = 2;
            r->busy = 0;
        }
        GrowDebris(r);
    }
    // Not an else: the sixth call of state 1 runs this block too, so the piece turns and grows
    // twice in it. The piece ends by count after 21 fades, which take the colour from 246 to 12.
    if (r->state == 2) {
        r->rotY -= 150;
        r->red = Fade(r->red), r->green = Fade(r->green), r->blue = Fade(r->blue);
        if (++r->busy > 20) {
            r->flags &= ~OBJ_ACTIVE;
        }
        GrowDebris(r);
    }
}

void ShockWaveObject(ObjectRecord *r, int mapSet)
{
    if (r->work92 == RING) {
        Ring(r, MemberOf(mapSet));
    } else if (r->work92 == DEBRIS) {
        Debris(r);
    }
}
