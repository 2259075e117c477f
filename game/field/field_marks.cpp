// What the field draws on and around the objects in the world: the members'
// marks, the shadows, and the models of pool objects.
#include "field/field_hud.h"
#include "field/field.h"
#include "base/frame.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "drawing/renderers.h"

uint32_t *MapSharedModels;
int32_t MapSharedModelCount;
uint32_t *MapCharacterMeshes;
int32_t MapMotionCount;

enum { MARK_RAISE = 16, SHADOW_DEPTH = 1 };
enum : uint32_t { SHADOW_COLLISION = 0x9000 };

ModelHeader *PoolModel(int n)
{
    if (n < 0) {
        return nullptr;
    }
    if (n < SharedModelCount) {
        return SharedModels ? (ModelHeader *)(uintptr_t)SharedModels[n] : nullptr;
    }
    n -= SharedModelCount;
    return MapSharedModels && n < MapSharedModelCount ? (ModelHeader *)(uintptr_t)MapSharedModels[n] : nullptr;
}

// A white billboard of entry n of a sprite list at a world point.
static uint8_t *WorldSprite(uint32_t *table, uint8_t *packet, SpriteDescriptor *list, int n, int32_t x, int32_t y,
                            int32_t z, int16_t scale, int16_t depthBias)
{
    Placement p = {};
    p.sprite = list;
    if (!p.sprite) {
        return packet;
    }
    p.x = x, p.y = y, p.z = z;
    p.scaleX = p.scaleY = p.scaleZ = scale;
    p.otBias = depthBias;
    p.red = p.green = p.blue = 128;
    p.spriteFrame = (uint8_t)n;
    return DrawWorldSprite(table, packet, &p, 0, 0);
}

static uint8_t *WorldMark(uint32_t *table, uint8_t *packet, int n, int32_t x, int32_t y, int32_t z, int16_t scale,
                          int16_t depthBias)
{
    return WorldSprite(table, packet, FieldSheet(FIELD_SHEET_MARKS), n, x, y, z, scale, depthBias);
}

bool CastsShadow(const ObjectRecord *r)
{
    return !(r->flags & OBJ_NO_SHADOW) && !(r->collision & SHADOW_COLLISION);
}

uint8_t *DrawShadow(uint32_t *table, uint8_t *packet, const ObjectRecord *r)
{
    if (!CastsShadow(r)) {
        return packet;
    }
    // On the ground under the record: its lower floor, or the floor it
    // stands on when there is none.
    int32_t ground = (uint32_t)r->floor2Height != FLOOR_NONE ? r->floor2Height : r->floorHeight;
    return WorldMark(table, packet, MARK_SHADOW, r->x, ground, r->z, r->scaleX, SHADOW_DEPTH);
}

uint8_t *DrawMemberMarks(uint32_t *table, uint8_t *packet, int member)
{
    member &= 3;
    ObjectRecord *m = &PartyRecords[member];
    uint8_t asked = ((const uint8_t *)MemberBlockRecord(member))[MEMBER_MARK_BYTE];
    if (asked & MEMBER_MARK_PAD) {
        int pad = MemberControls[member].padNumber;
        int n = (m->flags & OBJ_NOT_CONTROLLED) || pad >= PAD_NONE ? MARK_AI : MARK_PAD + pad;
        int32_t above = m->y + ((GetActorHeight(m) + MARK_RAISE) << 12);
        packet = WorldMark(table, packet, n, m->x, above, m->z, 4096, 0);
    }
    if ((asked & MEMBER_MARK_SELECTION) && SharedModels && SharedModelCount > 0) {
        Placement p = *PlacementOf(m);
        p.renderBits = RENDER_ORIGIN | RENDER_FLAT;
        p.red = p.green = p.blue = (uint8_t)PulseColour;
        packet = DrawModel(table, packet, (ModelHeader *)(uintptr_t)SharedModels[0], &p, 0);
    }
    // The effect sprite at head height while work word 92 is set.  A
    // member's word 92 carries its walking speed, never a sprite: the
    // sprite is the record's own descriptor list (+60, kept null unless an
    // effect puts a list there) at its sprite frame.
    if (m->work92 != 0 && m->sprite) {
        int32_t head = m->y + (GetActorHeight(m) << 12);
        packet = WorldSprite(table, packet, m->sprite, m->spriteFrame, m->x, head, m->z, 4096, 0);
    }
    return DrawShadow(table, packet, m);
}
