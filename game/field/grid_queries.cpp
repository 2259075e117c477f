// Searches of the object grids, the attack shapes' tests and guards, and
// the spawners and name routines the field logic shares.
#include "field/grid_queries.h"
#include <stdlib.h>
#include <string.h>
#include "console/geometry.h"
#include "field/camera.h"
#include "field/field.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "base/random.h"
#include "base/rotation.h"
#include "base/object_trace.h"
#include "platform/sound.h"
#include "drawing/positional_sound.h"
#include "field/field_services.h"
#include "field/field_hud.h"
#include "base/frame.h"
#include "base/pools.h"

// Walks the record lists in the grid cells around a point, tests attack areas against bodies on
// the ground plane, and sets up the records of drops and enemies. A search hands records to a
// visitor until one is accepted; the touch search uses this to report a contact once, on entry.
// The attack test builds two quadrilaterals and asks of each how the other's corners lie to its
// edges. The spawners take slots from free lists and stop early when a list runs out. Positions
// and speeds are 20.12 fixed point, while horizontal distances and corners are in whole units.
int32_t FoundFlag;

// Returns the first accepted record of the nine cells around the centre, so the scan order decides
// which of several matches wins. columnsOuter makes x the outer loop; otherwise z is. The link is
// read after the visitor has refused a record, so a visitor must leave gridNext usable when it
// answers false.
ObjectRecord *SearchCells(ObjectRecord **grid, const ObjectRecord *centre, GridVisitor visit, void *context,
                                 bool columnsOuter)
{
    int cx = GridCell(centre->x), cz = GridCell(centre->z);
    for (int outer = -1; outer <= 1; outer++) {
        for (int inner = -1; inner <= 1; inner++) {
            int x = cx + (columnsOuter ? outer : inner), z = cz + (columnsOuter ? inner : outer);
            // At the border the outside cells are skipped; without this x = -1 would index the
            // last cell of the row before.
            if (x < 0 || x >= GRID_SIZE || z < 0 || z >= GRID_SIZE) {
                continue;
            }
            for (ObjectRecord *record = grid[z * GRID_SIZE + x]; record; record = record->gridNext) {
                if (visit(record, context)) {
                    return record;
                }
            }
        }
    }
    return nullptr;
}

ObjectRecord *SearchGrid(ObjectRecord **grid, const ObjectRecord *centre, GridVisitor visit, void *context)
{
    return SearchCells(grid, centre, visit, context, false);
}

// --- Touch ------------------------------------------------------------------------------------------

static bool TouchVisit(ObjectRecord *record, void *context)
{
    ObjectRecord *member = (ObjectRecord *)context;
    if (!(record->flags & OBJ_STATIC_MODEL)) {
        return false;
    }
    // One contact bit per member, so that several members can touch the same object independently.
    uint8_t bit = (uint8_t)(1 << (member->slot & 3));
    int32_t dx = (member->x - record->x) >> 12, dz = (member->z - record->z) >> 12;
    int32_t h = SquareRoot0((uint32_t)(dx * dx + dz * dz));
    int32_t dy = member->y - record->y;
    // Contact needs less than 40 units horizontally and a height difference from -80 to just under
    // 80 units (0x50000 is 80 << 12). Leaving that range clears the bit, which lets the next
    // approach count as a new touch.
    if (h >= 40 || dy < -0x50000 || dy > 0x4FFFF) {
        record->contactBits &= (uint8_t)~bit;
        return false;
    }
    // Still in contact since an earlier call: answering false lets the search go on to other
    // objects.
    if (record->contactBits & bit) {
        return false;
    }
    record->contactBits |= bit;
    return true;
}

// Answers only a touch that has just begun. The search ends there, so records later in the scan
// keep their contact bits as they were until another call reaches them.
ObjectRecord *FindTouchedObject(ObjectRecord *member)
{
    ObjectRecord *found = SearchGrid(EnemyGrid(), member, TouchVisit, member);
    FoundFlag = found != nullptr;
    return found;
}

// --- Attack geometry --------------------------------------------------------------------------------

static uint32_t Corner(int32_t x, int32_t z) { return (uint32_t)(uint16_t)x | (uint32_t)(uint16_t)z << 16; }
// The cast to 16 bits restores the sign: Corner(-1, 2) is 0x0002FFFF, and its low half reads back
// as -1.
static int32_t CornerX(uint32_t c) { return (int16_t)(c & 0xFFFF); }
static int32_t CornerZ(uint32_t c) { return (int16_t)(c >> 16); }

// Tests the four corners of q against the four edges of p, from bit 15 downwards: edge 0 fills
// bits 15 to 12, edge 3 bits 3 to 0. A set bit means the corner lies strictly on the inner side,
// given the winding AttackHits uses; a corner exactly on the edge's line leaves it clear.
uint32_t EdgeSideMask(const uint32_t p[4], const uint32_t q[4])
{
    uint32_t mask = 0;
    int bit = 15;
    for (int k = 0; k < 4; k++) {
        uint32_t a = p[k], b = p[(k + 1) & 3];
        int32_t ex = CornerX(b) - CornerX(a), ez = CornerZ(b) - CornerZ(a);
        for (int j = 0; j < 4; j++, bit--) {
            int32_t cx = CornerX(q[j]) - CornerX(a), cz = CornerZ(q[j]) - CornerZ(a);
            // Corner differences can reach 65535, so the products need 64 bits.
            if ((int64_t)ex * cz - (int64_t)ez * cx < 0) {
                mask |= 1u << bit;
            }
        }
    }
    return mask;
}

// Gives 1 for a clear overlap, -1 for separation and 0 when undecided. Two bars crossed like a
// plus have no corner inside one another, yet each corner fails just one edge, which leaves 12
// bits set and gives 1.
int32_t ClassifyOverlap(uint32_t mask)
{
    if (mask == 0xFFFF) {
        return 1;
    }
    for (int edge = 0; edge < 4; edge++) {
        // All four corners are on or beyond this edge, so its line separates the two shapes.
        if (((mask >> (12 - 4 * edge)) & 0xF) == 0) {
            return -1;
        }
    }
    return __builtin_popcount(mask) > 9 ? 1 : 0;
}

// In debug mode with the debug display on, a marker (pool-3 type 0, the
// shrinking puff) at each corner of the shape and of the footprint, palette
// row 1 and columns 4 to 7 by corner, spawned from the attacker.
static void ShowQuadrilateral(const ObjectRecord *attacker, const uint32_t corners[4], int32_t y)
{
    enum { MARKER = 0, MARKER_ROW = 1, MARKER_FIRST_COLUMN = 4 };
    // The markers appear only while DebugMode is 0 and the switch is on.
    if (DebugMode != 0 || !DebugDisplaySwitch) {
        return;
    }
    ObjectRecord *parent = attacker ? const_cast<ObjectRecord *>(attacker) : &NullObjectRecord;
    for (int k = 0; k < 4; k++) {
        // Corners go back from whole units to 20.12; y is passed on as it is because the callers
        // give it in 20.12 already.
        const int32_t at[3] = {CornerX(corners[k]) * 4096, y, CornerZ(corners[k]) * 4096};
        SpawnPool3Object(parent, at, nullptr, MARKER, MARKER_ROW, MARKER_FIRST_COLUMN + k);
    }
}

// Checks height first, then overlap on the ground plane. The attacker serves only as parent of the
// debug markers and may be null.
int32_t AttackHits(const PositionRecord *position, const ObjectRecord *target, const AttackShape *shape,
                   const ObjectRecord *attacker)
{
    int32_t half = GetActorHeight(target) / 2;
    int32_t b = half + ((target->y - position->y) >> 12);
    // b is the height of the target's middle above the attack position. With a height of 100 and a
    // reach of 30 the limit is 80: a target standing 30 units higher gives b = 80 and passes, one
    // at 31 misses.
    if (abs(b) > half + shape->reach) {
        return 0;
    }
    int32_t theta = position->heading + shape->angle;
    int32_t s = rsin(theta), c = rcos(theta);
    int32_t px = position->x >> 12, pz = position->z >> 12;
    // Angles run 4096 to a turn and sines are scaled by 4096, hence the divisions. At heading 0
    // from the origin, with near distance 20, half width 30, side length 100 and no splay, the
    // corners are A (30, 20), B (-30, 20), C (-30, 120) and D (30, 120). A positive splay widens
    // the far end.
    int32_t nx = px + shape->nearDistance * s / 4096, nz = pz + shape->nearDistance * c / 4096;
    int32_t ax = nx + shape->halfWidth * c / 4096, az = nz - shape->halfWidth * s / 4096;
    int32_t bx = nx - shape->halfWidth * c / 4096, bz = nz + shape->halfWidth * s / 4096;
    int32_t cx = bx + shape->sideLength * rsin(theta - shape->splay) / 4096;
    int32_t cz = bz + shape->sideLength * rcos(theta - shape->splay) / 4096;
    int32_t dx = ax + shape->sideLength * rsin(theta + shape->splay) / 4096;
    int32_t dz = az + shape->sideLength * rcos(theta + shape->splay) / 4096;
    uint32_t quad[4] = {Corner(ax, az), Corner(bx, bz), Corner(cx, cz), Corner(dx, dz)};

    const int16_t *body = GetActorBody(target);
    int32_t w = body[0] / 2, d = body[2] / 2, phi = target->rotY;
    int32_t fs = rsin(phi), fc = rcos(phi), tx = target->x >> 12, tz = target->z >> 12;
    uint32_t footprint[4];
    // Wound as the area is (A, B, C, D turn the same way), so that the side
    // tests read "inside" alike for both: the other way round a footprint
    // lying across an edge of the area is missed.
    static const int8_t signs[4][2] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
    for (int k = 0; k < 4; k++) {
        int32_t lx = signs[k][0] * w, lz = signs[k][1] * d;
        footprint[k] = Corner(tx + (lx * fc + lz * fs) / 4096, tz + (lz * fc - lx * fs) / 4096);
    }
    ShowQuadrilateral(attacker, quad, position->y);
    ShowQuadrilateral(attacker, footprint, target->y);
    // The test runs both ways and the sum must be positive. A separating edge found by either side
    // counts -1, which the other side's 1 can at best cancel, so it rules out a hit.
    return ClassifyOverlap(EdgeSideMask(quad, footprint)) + ClassifyOverlap(EdgeSideMask(footprint, quad)) > 0;
}

bool Guards(const ObjectRecord *target, const ObjectRecord *attacker, const AttackShape *shape)
{
    // True when the target looks within a quarter turn of straight against the attack. Face to
    // face the headings differ by 2048, leaving 1024 with bit 0x800 clear; struck from behind they
    // differ by 0, leaving -1024 with the bit set. Higher bits are ignored, so the angles need no
    // wrapping.
    bool facing = ((target->rotY - attacker->rotY - shape->angle - 1024) & 0x800) == 0;
    if (!facing) {
        return false;
    }
    if (target->flags & OBJ_PARTY_SIDE) {
        // On the party's side the guard flag counts only for class values 0 and 6; other targets
        // use a different flag and have no class condition.
        int cls = MemberCombatRecord(target->slot & 3)->classByte & 7;
        return (target->flags & OBJ_GUARD) && (cls == 0 || cls == 6);
    }
    return (target->flags & OBJ_GUARDING) != 0;
}

void UpdateHitFlash(ObjectRecord *object)
{
    // Switching to animation 2 makes this condition false on the next call, so the animation isn't
    // restarted while OBJ_HIT stays set.
    if ((object->flags & OBJ_HIT) && (object->animation == 0 || object->animation == 1 || object->animation == 4)) {
        object->animation = 2;
        object->frame = 0;
        object->flags &= ~0x01000006u;
    }
    if (object->hitTimer) {
        object->hitTimer--;
        // Odd counts tint the object and even ones restore plain white. From 16 the first call
        // gives 15, tinted, and the last gives 0, so the flash ends on the plain look.
        if (object->hitTimer & 1) {
            object->renderBits = 5;
            object->red = 255;
            object->green = 128;
            object->blue = 64;
        } else {
            object->renderBits = 1;
            object->red = object->green = object->blue = 255;
        }
        if (object->hitTimer == 0) {
            object->flags &= ~OBJ_HIT;
        }
    }
}

void PullTowardCameraTarget(ObjectRecord *member, int16_t *outDistance)
{
    member->flags &= ~0x100u;
    // This early return leaves *outDistance untouched, so the caller must have set it beforehand.
    if (member->collision & FACE_NONE) {
        return;
    }
    int32_t ax = (member->x - PartyAverage[0]) >> 12, az = (member->z - PartyAverage[1]) >> 12;
    *outDistance = (int16_t)SquareRoot0((uint32_t)(ax * ax + az * az));
    int32_t dx = (ViewCentre[0] - member->x) >> 12, dz = (ViewCentre[2] - member->z) >> 12;
    int32_t h = SquareRoot0((uint32_t)(dx * dx + dz * dz));
    int32_t a = ratan2(dx, dz);
    // Beyond 400 units the excess is added to the speed towards the view centre: at 410 units that
    // is 10 units, as rsin and rcos give 4096 for one. A knocked-out member that far away gets
    // neither the pull nor flag 0x100.
    if (h > 400 && !(member->flags & OBJ_KNOCKED_OUT)) {
        member->vx += (h - 400) * rsin(a);
        member->vz += (h - 400) * rcos(a);
    } else if (h <= 400 && !(member->flags & OBJ_HIDDEN)) {
        member->flags |= 0x100;
    }
}

// --- Spawners -----------------------------------------------------------------------------------------

// The drops' own sprites: an experience orb and a coin.
static SpriteDescriptor OrbSprite[1] = {{0, 0, 16, 16, 0, SPRITE_RAW, 0, 0}};
static SpriteDescriptor CoinSprite[1] = {{16, 0, 16, 16, 0, SPRITE_RAW, 0, 0}};

// A drop-list record copied from the enemy, or null when the list is full.
static ObjectRecord *NewDrop(const ObjectRecord *enemy)
{
    int slot = PopFreeSlot(DropFreeSlots);
    if (slot < 0) {
        return nullptr;
    }
    ObjectRecord *drop = &DropRecords[slot];
    *drop = *enemy;
    // The copy brought the enemy's slot number along, so the drop's own must be written after it.
    // Fields the caller doesn't set, such as the position, stay the enemy's.
    drop->slot = (uint8_t)slot;
    TRACE_EVENT("drop %s from %s", NameOf(drop).text, NameOf(enemy).text);
    return drop;
}

static void SetCountdown(ObjectRecord *drop, int32_t base)
{
    // The random 0 to 29 spreads the counts: a base of 200 gives 200 to 229.
    drop->state = (int16_t)(GameRandom() % 30 + base);
    drop->busy = 0;
}

// Running limits out of 100 with the item entry each selects: a roll of 0 to 34 gives 180, 35 to
// 59 gives 181. The last limit must stay 100, because the lookup loop has no other end.
static const uint8_t TrapTypes[][2] = {{35, 180}, {60, 181}, {75, 182}, {87, 183}, {95, 184}, {100, 185}};

// Makes one main drop, either an orb or an item, and up to three coins. Returns 0 only when there
// is no slot for the main drop; running out during the coins still returns 1.
int32_t SpawnEnemyDrops(ObjectRecord *enemy)
{
    ObjectRecord *drop = NewDrop(enemy);
    if (!drop) {
        return 0;
    }
    // The low two bits are read here as a member number, unlike in TouchVisit, where they are one
    // bit per member. That member's level, attributes and growth weigh the rolls below.
    PartyMemberBlock *m = MemberBlockRecord(enemy->contactBits & 3);
    CombatRecord *record;
    uint8_t *entry;
    EnemyKindRecord *kind;
    GetActorRecords(enemy, &record, &entry, &kind);
    int32_t level = record->level;
    drop->gravity = 0x5000;
    drop->red = drop->green = drop->blue = 0;
    drop->colourFlags = 1;
    drop->scaleX = drop->scaleY = drop->scaleZ = 3072;
    drop->spawnParam1 = 0;
    drop->vx = drop->vz = 0;
    drop->vy = (GameRandom() % 10 + 25) << 12;
    drop->work72 = level;  // the value word: what the pick-up is worth
    int32_t d = m->combat.experienceLevel - level;
    d = d < 0 ? 0 : d;
    // The level lead widens the roll and so opens later columns of the item row. With no lead the
    // range is 56, which reaches columns 0 to 2; from a lead of 44 it is 100 and reaches all
    // eight.
    drop->itemTable = (uint8_t)PickRandomItem(entry ? entry[5] : 0, d < 45 ? d + 56 : 100);
    int32_t growth = m->growth[6] / 2;
    // The roll is 0 to 999 and the item wins ties: a sum of 49 gives an item in 50 cases of 1000,
    // otherwise an orb.
    if ((kind ? kind->body[3] : 0) + growth < GameRandom() % 1000) {
        drop->flags = 0x80081000u;
        drop->sprite = OrbSprite;
        drop->spriteFrame = 0;
        drop->work20 = drop->work22 = 0;
        SetCountdown(drop, 200);
    } else {
        drop->flags = 0x80089000u;
        drop->work20 = drop->work22 = 0;
        SetCountdown(drop, 300);
        // Chance in 100 that the item entry stays 0 instead of coming from TrapTypes. An attribute
        // of 80 and a halved growth of 5 give 10 + 5 + 60 = 75; the cap of 95 leaves at least 5 in
        // 100 for the table.
        int32_t chance = m->combat.attributes[6] / 8 + growth + 60;
        chance = chance > 95 ? 95 : chance;
        if (GameRandom() % 100 < chance) {
            drop->itemEntry = 0;
        } else {
            int32_t r = GameRandom() % 100, i = 0;
            while (r >= TrapTypes[i][0]) i++;
            drop->itemEntry = TrapTypes[i][1];
        }
    }
    for (int coins = GameRandom() & 3; coins > 0; coins--) {
        ObjectRecord *coin = NewDrop(enemy);
        if (!coin) {
            break;
        }
        // Fewer fields are set than for the main drop, so a coin's gravity and colours remain
        // those copied from the enemy.
        coin->work72 = level;
        coin->scaleX = coin->scaleY = coin->scaleZ = 4096;
        // Speed 16 to 23 in a random direction; the sine and cosine scale turns it into 20.12.
        int32_t speed = (GameRandom() & 7) | 16, angle = GameRandom() % 4096;
        coin->vx = speed * TableSin(angle);
        coin->vz = speed * TableCos(angle);
        coin->vy = (GameRandom() % 10 + 25) << 12;
        coin->flags = 0x90081000u;
        coin->sprite = CoinSprite;
        coin->spriteFrame = 0;
        coin->work20 = coin->work22 = 0;
        SetCountdown(coin, 200);
    }
    return 1;
}

// Spawns the entries of one group until the end mark or until the enemy slots run out, and returns
// how many were placed, which may be fewer than the group holds.
int32_t SpawnEnemyGroup(DataBlock *map, int32_t group, int32_t savedHeading, int32_t appearMode)
{
    if (!map || !BlockSlot(map, MAP_BLOCK_ENEMY_GROUPS)) {
        return 0;
    }
    const EnemyGroupEntry *first = (const EnemyGroupEntry *)ListAddress(map, MAP_BLOCK_ENEMY_GROUPS, group, 4);
    if (!first) {
        return 0;
    }
    int32_t spawned = 0;
    for (const EnemyGroupEntry *entry = first; entry->kind != 0xFFFFFFFFu; entry++) {
        int slot = PopFreeSlot(EnemyFreeSlots);
        if (slot < 0) {
            break;
        }
        ObjectRecord *enemy = &EnemyRecords[slot];
        memset(enemy, 0, sizeof *enemy);
        enemy->slot = (uint8_t)slot;
        enemy->kind = entry->kind;
        // The size check also keeps the modulo from dividing by zero when the party is empty.
        enemy->parent = PartySize > 0 ? &PartyRecords[GameRandom() % PartySize] : &NullObjectRecord;
        enemy->owner = nullptr;
        enemy->stoodOn = nullptr;
        // The animation bytes, the spawn parameters and the extra flags come from the group's
        // first entry for all its enemies; kind, place and work words come from each one's own
        // entry.
        memcpy(&enemy->animationSet, &first->kind, 4);
        enemy->spawnParam1 = (uint8_t)(first->kind >> 24);
        enemy->spawnParam2 = (uint8_t)(first->kind >> 16);
        enemy->rotX = entry->rotation[0];
        enemy->rotY = entry->rotation[1];
        enemy->rotZ = entry->rotation[2];
        enemy->x = entry->x << 12;
        enemy->y = entry->y << 12;
        enemy->z = entry->z << 12;
        enemy->renderBits = 1;
        enemy->floorHeight = enemy->floor2Height = enemy->y;
        enemy->work92 = 0x5000;
        enemy->gravity = 0x3000;
        enemy->savedHeading = (int16_t)savedHeading;
        // The 16-bit word at byte 6 of the first entry lands in flag bits 8 to 23: a word of 1
        // sets 0x100.
        enemy->flags = 0x81008000u | (uint32_t)(*(const uint16_t *)((const uint8_t *)first + 6)) << 8;
        if (appearMode) {
            enemy->red = enemy->green = enemy->blue = 255;
            enemy->scaleX = enemy->scaleY = enemy->scaleZ = 4096;
        } else {
            // Without appearMode the enemy starts pinned, with no width and four times the normal
            // height, and black from the memset.
            enemy->flags |= OBJ_PINNED;
            enemy->scaleX = enemy->scaleZ = 0;
            enemy->scaleY = 0x4000;
        }
        enemy->work20 = (int16_t)entry->work;
        enemy->work22 = (int16_t)(entry->work >> 16);
        // Seeds that are both 0 or both -1 mean no faces are given, so the slots are emptied and
        // the collision mesh is searched instead.
        if ((entry->faceSeeds[0] == 0 && entry->faceSeeds[1] == 0) ||
            (entry->faceSeeds[0] == -1 && entry->faceSeeds[1] == -1)) {
            for (uint32_t &s : enemy->faceSlots) s = FACE_SLOT_EMPTY;
            if (CollisionMesh) {
                FindModelFacesUnder(CollisionMesh, enemy, 0x8000);
            }
        } else {
            // Two faces to a word, low half first: 0x00050003 holds 3, then 5.
            const int16_t faces[4] = {(int16_t)entry->faceSeeds[0], (int16_t)(entry->faceSeeds[0] >> 16),
                                      (int16_t)entry->faceSeeds[1], (int16_t)(entry->faceSeeds[1] >> 16)};
            SetEntryFaces(enemy, faces);
        }
        ResolveGroundCollision(enemy);
        // Without a kinds table, or with one whose first word is 0, the combat record is left as
        // it was.
        if (BlockSlot(map, SLOT_ENEMY_KINDS) && *(const uint32_t *)BlockSlot(map, SLOT_ENEMY_KINDS)) {
            CombatRecord *combat;
            uint8_t *kindEntry;
            EnemyKindRecord *kind;
            GetActorRecords(enemy, &combat, &kindEntry, &kind);
            InitEnemyCombatRecord(combat, kindEntry, kind);
        }
        spawned++;
    }
    return spawned;
}

// Goes through the whole array, free slots included, and replaces the flags instead of adding to
// them, so earlier flag bits are lost. The combat records are matched by the same index.
void KillAllEnemies()
{
    for (int i = 0; i < ENEMY_CAPACITY; i++) {
        EnemyRecords[i].hitTimer = 16;
        EnemyRecords[i].flags = 0x40000040u;
        EnemyCombatRecords[i].status |= STATUS_DEAD;
    }
}

void PinAllEnemies()
{
    for (ObjectRecord &enemy : EnemyRecords) {
        if ((enemy.flags & OBJ_ACTIVE) && !(enemy.flags & OBJ_KNOCKED_OUT)) {
            enemy.flags |= 0x18000000u;
        }
    }
}

// --- Item names ---------------------------------------------------------------------------------------

enum { ALTERNATIVE_NAME = 65, ALTERNATIVE_LENGTH = 64, SHORT_NAME = 16 };

// Writes the name and returns the address of its closing zero, so a caller can append there. The
// buffer needs up to 66 bytes: two for a glyph code, 63 before the slash, and the zero.
char *FormatItemName(char *buffer, const uint8_t *record)
{
    char *out = buffer;
    int start = 0;
    // A first byte of 96 or more followed by one below 96 is a glyph code: it is written after a
    // '$', and the plain name then starts at the second byte.
    if (record[0] >= 96 && record[1] < 96) {
        *out++ = '$';
        *out++ = (char)record[0];
        start = 1;
    }
    const uint8_t *alternative = record + ALTERNATIVE_NAME;
    // A slash in the alternative name makes the part before it replace the plain name: "Abc/def"
    // gives "Abc". Without one the plain name is used.
    const void *slash = memchr(alternative, '/', ALTERNATIVE_LENGTH);
    if (slash) {
        size_t n = (const uint8_t *)slash - alternative;
        memcpy(out, alternative, n);
        out += n;
    } else {
        for (int i = start; i < SHORT_NAME && record[i]; i++) {
            *out++ = (char)record[i];
        }
    }
    *out = 0;
    return out;
}

// The result lies in a static buffer that the next call overwrites, so copy it to keep two names
// at once.
char *GetItemName(const uint8_t *record)
{
    static char name[ALTERNATIVE_LENGTH + 4];  // a glyph code, 64 bytes and the zero
    FormatItemName(name, record);
    return name;
}

// Joins the first character to the text after the slash: "Abc/def" becomes "Adef". A name without
// a slash is returned whole, and one that begins with a slash comes back empty. The static buffer
// is reused by the next call.
char *GetNameInitialForm(const uint8_t *record)
{
    static char name[ALTERNATIVE_LENGTH + 1];
    int n = 0;
    while (n < ALTERNATIVE_LENGTH && record[n] && record[n] != '/') {
        name[n] = (char)record[n];
        n++;
    }
    name[n] = 0;
    if (n < ALTERNATIVE_LENGTH && record[n] == '/' && n > 0) {
        int k = 1;
        for (int i = n + 1; i < ALTERNATIVE_LENGTH && record[i] && k < ALTERNATIVE_LENGTH; i++) {
            name[k++] = (char)record[i];
        }
        name[k] = 0;
    }
    return name;
}
