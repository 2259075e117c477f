// The writers of the deferred 3D packets: each links one packet carrying
// the rotation and translation of the call (GeomRotTrans) and the matrix
// stamp at the head of an ordering-table entry; the packet interpreter
// draws the model with that transform when the table is drawn.
#include "batch.h"
#include "frame.h"
#include "geometry_internal.h"
#include <string.h>

// A packet of the runtime area with the snapshot at `matrixAt`, linked at
// the head of `entry`; null (and nothing linked) when the area is full.
static uint8_t *SortSnapshot(uint8_t code, int words, uint32_t *entry, size_t matrixAt, size_t stampAt)
{
    uint8_t *packet = AllocPacket(code, words);
    if (!packet) {
        return nullptr;
    }
    memcpy(packet + matrixAt, &GeomRotTrans, sizeof GeomRotTrans);
    *(uint32_t *)(packet + stampAt) = (uint32_t)GeomMatrixStamp;
    AddPrim(entry, packet);
    return packet;
}

GroupDrawPacket *SortGroupPacket(uint8_t code, uint32_t item, uint32_t vertices, uint32_t type, uint32_t *entry)
{
    GroupDrawPacket *packet = (GroupDrawPacket *)SortSnapshot(
        code, 13, entry, offsetof(GroupDrawPacket, matrix), offsetof(GroupDrawPacket, stamp));
    if (packet) {
        packet->item = item;
        packet->vertices = vertices;
        packet->type = (uint16_t)type;
        packet->unused = 0;
    }
    return packet;
}

// --- Objects ---------------------------------------------------------------------------------
static void SortModel(uint8_t code, const DisplayObject *object, OrderingTableHeader *header, int words)
{
    ModelDrawPacket *packet = (ModelDrawPacket *)SortSnapshot(
        code, 16, (uint32_t *)(uintptr_t)header->tag, offsetof(ModelDrawPacket, matrix),
        offsetof(ModelDrawPacket, stamp));
    if (packet) {
        memcpy(packet->object, object, 4 * words);
    }
}

extern "C" void TESSEL_API GsSortObject4(DisplayObject *object, OrderingTableHeader *header, int32_t, int32_t)
{
    SortModel(CODE_MODEL, object, header, 4);
}

extern "C" void TESSEL_API GsSortObject5(DisplayObject *object, OrderingTableHeader *header, int32_t, int32_t)
{
    SortModel(CODE_MODEL2, object, header, 5);
}

extern "C" void TESSEL_API GsSortObject3(GroupDisplayObject *object, OrderingTableHeader *header, int32_t)
{
    GroupObjectPacket *packet = (GroupObjectPacket *)SortSnapshot(
        CODE_GROUP_OBJECT, 16, (uint32_t *)(uintptr_t)header->tag, offsetof(GroupObjectPacket, matrix),
        offsetof(GroupObjectPacket, stamp));
    if (packet) {
        memcpy(packet->object, object, sizeof packet->object);
    }
}

// --- Group draw entries -------------------------------------------------------------------------
// Bit 0 of the group type marks quadrilaterals, bit 1 gouraud shading, bit 2
// untextured kinds and bit 3 a shared vertex table.
enum { GROUP_FT3 = 0, GROUP_FT4 = 1, GROUP_GT3 = 2, GROUP_GT4 = 3,
       GROUP_F3 = 4, GROUP_F4 = 5, GROUP_G3 = 6, GROUP_G4 = 7, GROUP_SHARED = 8 };

#define GROUP_ENTRIES(kind)                                                                              \
    extern "C" void TESSEL_API RotPMD_##kind(uint32_t *group, uint32_t *entry, int32_t, int32_t, int32_t) \
    {                                                                                                    \
        SortGroupPacket(CODE_GROUP, AddressOf(group), 0, GROUP_##kind, entry);                           \
    }                                                                                                    \
    extern "C" void TESSEL_API RotPMD_SV_##kind(uint32_t *group, uint32_t vertices, uint32_t *entry, int32_t, \
                                                int32_t, int32_t)                                        \
    {                                                                                                    \
        SortGroupPacket(CODE_GROUP, AddressOf(group), vertices, GROUP_##kind | GROUP_SHARED, entry);      \
    }                                                                                                    \
    extern "C" void TESSEL_API RotSMD_##kind(uint32_t *group, uint32_t *entry, int32_t, int32_t, int32_t,   \
                                             int32_t, int32_t, int32_t)                                  \
    {                                                                                                    \
        SortGroupPacket(CODE_GROUP, AddressOf(group), 0, GROUP_##kind, entry);                           \
    }                                                                                                    \
    extern "C" void TESSEL_API RotSMD_SV_##kind(uint32_t *group, uint32_t vertices, uint32_t *entry, int32_t, \
                                                int32_t, int32_t, int32_t, int32_t, int32_t)             \
    {                                                                                                    \
        SortGroupPacket(CODE_GROUP, AddressOf(group), vertices, GROUP_##kind | GROUP_SHARED, entry);      \
    }

GROUP_ENTRIES(F3)
GROUP_ENTRIES(G3)
GROUP_ENTRIES(FT3)
GROUP_ENTRIES(GT3)
GROUP_ENTRIES(F4)
GROUP_ENTRIES(G4)
GROUP_ENTRIES(FT4)
GROUP_ENTRIES(GT4)
