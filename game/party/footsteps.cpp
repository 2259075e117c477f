// Footsteps: the floor hook of the outdoor map sets.  A member stepping on
// a wet floor splashes; in two sets a hunter also finds hidden ways: the
// face under it names a face list of the collision mesh whose faces stop
// blocking.
#include "party/footsteps.h"
#include "field/collision.h"
#include "scripts/event_scripts.h"
#include "field/field.h"
#include "field/field_hud.h"
#include "base/party_records.h"
#include "party/party_update.h"
#include "base/pools.h"

enum { SPLASH_TYPE = 254, SPLASH_ROW = 24, TRAIL_TYPE = 42, HUNTER_CLASS = 4 };
enum : uint32_t { FACE_WET = 0x200 };
// Model list 0, model 0 (the collision mesh), face list f: byte 13 of each
// face (the high flag byte) ANDed with 247, which clears the blocking bit.
enum { FACE_LIST_OPERAND = 3, FACE_FLAG_BYTE = 13, OPERATION_AND = 4, NOT_BLOCKING = 247 };

// The frames of a step: the first frame of each half of the walk's
// animation, and the landing.
static bool StepFrame(const ObjectRecord *m)
{
    if (m->flags & OBJ_AIRBORNE) {
        return true;
    }
    int32_t half = MotionFrameCount(m) / 2;
    return half > 0 && m->frame % half == 0;
}

uint8_t *FootstepSplash(uint32_t *, uint8_t *packet, ObjectRecord *m, PadEventRecord *)
{
    if (m && (m->collision & FACE_WET) && StepFrame(m)) {
        SpawnPool3Object(m, &m->x, nullptr, SPLASH_TYPE, SPLASH_ROW, -1);
    }
    return packet;
}

uint8_t *FootstepSplashAndTrail(uint32_t *table, uint8_t *packet, ObjectRecord *m, PadEventRecord *pad)
{
    packet = FootstepSplash(table, packet, m, pad);
    const CollisionFace *face = m ? (const CollisionFace *)m->face : nullptr;
    uint8_t list = face ? (uint8_t)(face->material & 0xFF) : 0;
    if (!face || list == 0 || (GetCombatRecord(m)->classByte & 7) != HUNTER_CLASS) {
        return packet;
    }
    uint8_t saved[2] = {m->spawnParam1, m->spawnParam2};
    m->spawnParam1 = m->spawnParam2 = 0;
    SpawnPool3Object(m, &m->x, FieldSheet(FIELD_SHEET_TRAIL), TRAIL_TYPE, 0, -1);
    m->spawnParam1 = saved[0];
    m->spawnParam2 = saved[1];
    const uint8_t instruction[7] = {0, 0, 0, list, FACE_FLAG_BYTE, OPERATION_AND, NOT_BLOCKING};
    uint32_t result = 0;
    RunModelFaceOp(instruction, &result);
    return packet;
}

// Which sets splash only and which also show the hunter's hidden ways.
static const MapHook FootstepHooks[FOOTSTEP_SETS] = {
    FootstepSplash, FootstepSplash, FootstepSplash, FootstepSplashAndTrail,
    FootstepSplash, FootstepSplash, FootstepSplash, FootstepSplashAndTrail,
};

void PlaceFootstepHooks()
{
    for (int set = 1; set <= FOOTSTEP_SETS; set++) {
        MapSets[set].hooks[HOOK_FLOOR] = FootstepHooks[set - 1];
    }
}
