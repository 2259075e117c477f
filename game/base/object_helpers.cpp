// Small routines every part of the game shares: freezing the world, the
// standard motion step, party queries, the merged party flag block and an
// enemy's view of its quarry.
#include "base/object_helpers.h"
#include "base/combat_record.h"
#include "base/data_block.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "base/random.h"
#include "console/geometry.h"
#include "tessel3d/system.h"
#include <string.h>

// Works directly on the shared object, party and combat records. Freezing and unfreezing use one
// routine, which changes a flag in the party's records, in the arrays of this table and in the
// field flags. Loops over the party stop at both PartySize and the array's capacity.
// GetTargetVector combines an enemy's combat record with its target's to give pressure, distance,
// angle and speed.
static const struct {
    ObjectRecord *records;
    int count;
} WorldLists[] = {
    {MapObjectRecords, MAP_OBJECT_CAPACITY}, {EnemyRecords, ENEMY_CAPACITY}, {DropRecords, DROP_CAPACITY},
    {Pool1Records, POOL1_CAPACITY},          {Pool2Records, POOL2_CAPACITY}, {Pool3Records, POOL3_CAPACITY},
};

static void SetFrozen(bool frozen)
{
    auto apply = [frozen](ObjectRecord &record) {
        record.flags = frozen ? record.flags | OBJ_FROZEN : record.flags & ~OBJ_FROZEN;
    };
    for (int member = 0; member < PartySize && member < PARTY_CAPACITY; member++) {
        apply(PartyRecords[member]);
    }
    // Every record up to capacity is changed, whether or not it is in use.
    for (const auto &list : WorldLists) {
        for (int i = 0; i < list.count; i++) {
            apply(list.records[i]);
        }
    }
    FieldFlags = frozen ? FieldFlags | FIELD_WORLD_FROZEN : FieldFlags & ~FIELD_WORLD_FROZEN;
}

void FreezeAllObjects() { SetFrozen(true); }
void UnfreezeAllObjects() { SetFrozen(false); }

void ApplyObjectMotion(ObjectRecord *object)
{
    // The position moves by the old velocity before that is damped. Sideways speed loses an eighth
    // and a 256th: 4096 becomes 4096 - 512 - 16 = 3568. Values from 0 to 7 stay as they are, since
    // both shifts give 0.
    object->x += object->vx;
    object->y += object->vy;
    object->z += object->vz;
    object->vx -= (object->vx >> 3) + (object->vx >> 8);
    object->vz -= (object->vz >> 3) + (object->vz >> 8);
    int32_t gravity = object->gravity;
    // Vertical speed loses only a 256th, and gravity is scaled down by the same share: from rest,
    // a gravity of 256 gives -255.
    object->vy = object->vy - (object->vy >> 8) - gravity + (gravity >> 8);
}

int CountPartyOnObject(const ObjectRecord *object, uint32_t maskA, uint32_t maskB)
{
    int count = 0;
    for (int member = 0; member < PartySize && member < PARTY_CAPACITY; member++) {
        const ObjectRecord &record = PartyRecords[member];
        // One matching bit of maskA is enough, and one bit of maskB rules the member out; a maskA
        // of 0 counts nobody.
        count += record.stoodOn == object && (record.flags & maskA) && !(record.flags & maskB);
    }
    return count;
}

bool IsLivingMember(const ObjectRecord *r)
{
    return (r->flags & OBJ_ACTIVE) && !(r->flags & (OBJ_KNOCKED_OUT | OBJ_PINNED));
}

void MergePartyFlags()
{
    // Clearing first drops bits that no current member holds any more.
    memset(SystemFlagBlock, 0, sizeof SystemFlagBlock);
    for (int member = 0; member < PartySize && member < PARTY_CAPACITY; member++) {
        const uint8_t *flags = MemberBlock(member) + MEMBER_FLAGS;
        for (int i = 0; i < MEMBER_FLAG_BYTES; i++) {
            SystemFlagBlock[i] |= flags[i];
        }
    }
}

int16_t *GetEnemyKindPoint(const ObjectRecord *enemy, int n) { return EnemyKindOf(enemy)->points[n]; }

// Status bits as an enemy's view of its quarry reads them.
enum : uint32_t {
    STATUS_FULL_PRESSURE = 0x200,
    STATUS_RANDOM_ANGLE = 0x08,
    STATUS_FASTER = 0x4000,
    STATUS_SLOWER = 0x8000,
    STATUS_HALF_SPEED = 0x04,
    // This covers three bits, any one of which stops the enemy.
    STATUS_NO_SPEED = 0x1C0,
};

void GetTargetVector(const ObjectRecord *enemy, int32_t *pressure, int32_t *distance, int32_t *angle,
                     int32_t *speedMultiplier, uint32_t *status)
{
    const CombatRecord &self = EnemyCombatRecords[enemy->slot % ENEMY_COMBAT_RECORDS];
    // The quarry is the enemy's parent, which must be set before this call because it is read
    // without a test.
    const ObjectRecord *target = enemy->parent;
    const CombatRecord &quarry = *MemberCombatRecord(target->slot & 3);
    *status = self.status;

    // Pressure is the level difference plus the lost HP in 32nds, held within 0 to 64. A level 6
    // enemy with 25 of 100 HP facing level 10 gets 4 + 32 - 8 = 28.
    int32_t p = *status & STATUS_FULL_PRESSURE ? 64 : quarry.experienceLevel - self.level;
    // A maximum of 0 HP would divide by zero: such an enemy counts as unhurt.
    p += self.maxHp > 0 ? 32 - self.hp * 32 / self.maxHp : 0;
    *pressure = p < 0 ? 0 : p > 64 ? 64 : p;

    // Dropping 12 bits first keeps the squares small. The angle is relative to the enemy's facing,
    // and the mask wraps it into one turn of 4096: 100 - 300 becomes 3896.
    int32_t dx = (target->x - enemy->x) >> 12, dy = (target->y - enemy->y) >> 12, dz = (target->z - enemy->z) >> 12;
    *distance = SquareRoot0((uint32_t)dx * (uint32_t)dx + (uint32_t)dy * (uint32_t)dy + (uint32_t)dz * (uint32_t)dz);
    *angle = *status & STATUS_RANDOM_ANGLE ? GameRandom() & 4095 : (ratan2(dx, dz) - enemy->rotY) & 4095;

    // Later tests replace the value instead of multiplying it, so with both the faster and slower
    // bits set the result is 3276.
    int32_t speed = 4096;
    if (*status & STATUS_FASTER) {
        speed = 4915;
    }
    if (*status & STATUS_SLOWER) {
        speed = 3276;
    }
    if (*status & STATUS_HALF_SPEED) {
        speed = 2048;
    }
    // Tested last so that a stop wins over the other speeds. An owner also stops the enemy, unless
    // its resistance has RESIST_PARTY_SCALED.
    if ((*status & STATUS_NO_SPEED) || (enemy->flags & OBJ_HELD) || (!(self.resistance & RESIST_PARTY_SCALED) && enemy->owner)) {
        speed = 0;
    }
    *speedMultiplier = speed;
}

// The console sound attribute record as the title screens fill it.
struct SoundAttributes {
    uint32_t mask;
    int16_t volumes[4];
    int16_t modes[2];
};

enum { CD_COMMAND_DEMUTE = 12 };

void ResetCdAudio()
{
    SoundAttributes attributes = {207, {0x3FFF, 0x3FFF, 0x3FFF, 0x3FFF}, {0, 0}};
    UnnamedEntry762(&attributes);
    CdControlB(CD_COMMAND_DEMUTE, nullptr, nullptr);
}

// Here n counts words, not bytes, and zero or less copies nothing. Copying runs upwards, so
// overlapping ranges work only when the destination lies below the source.
void CopyWords(const uint32_t *source, uint32_t *destination, int n)
{
    for (int i = 0; i < n; i++) {
        destination[i] = source[i];
    }
}
