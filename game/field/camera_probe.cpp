// The camera's wall probe: the faces of the map's static room models in
// the cells around the eye, as quads for the segment test.
//
// A room model's cell table (header 0x34) holds 32 x 32 cell addresses
// (0: an empty cell); a cell's polygon list is the renderers' own: a word
// of four run lengths of the other room layer, a word of four run lengths
// of this layer (flat triangles, flat quads, smooth triangles, smooth
// quads), then the u16 polygon numbers of the eight runs in that order.
// The probe takes all eight runs.
#include "field/field_services.h"
#include "field/collision.h"
#include "base/data_block.h"
#include "field/field.h"
#include "drawing/renderers.h"
#include "console/packets.h"

namespace {

enum { ROOM_CELLS = 32, PROBE_SPAN = 3, CELL_RUNS = 8, ROOM_SECTION = 2 };
enum : uint32_t { SEE_THROUGH = 0x2000000u };   // semi-transparent faces do not hide the party

int CellOf(int32_t coordinate) { return ((coordinate >> 12) + 8192) >> 9; }

struct Collector {
    int32_t (*quads)[4][3];
    int count, max;
};

// The polygons of one cell that lie inside the room model, up to the
// per-cell bound and the caller's room.
void CollectCell(Collector &c, const ModelHeader *room, const uint8_t *cell, const uint8_t *begin, const uint8_t *end)
{
    if (cell < begin || end - cell < 8) return;
    int numbers = 0, polygons = 0;
    for (int run = 0; run < CELL_RUNS; run++) numbers += cell[run];
    for (uint16_t kind : room->faceKinds) polygons += kind;
    if ((end - cell - 8) / 2 < numbers) return;
    const uint16_t *number = (const uint16_t *)(cell + 8);
    const RoomPolygon *all = (const RoomPolygon *)(uintptr_t)room->faces;
    uint32_t vertices = room->count08 * 3u;   // prepared models keep the count's third
    int taken = 0;
    for (int i = 0; i < numbers && taken < CAMERA_PROBE_FACES && c.count < c.max; i++) {
        if (number[i] >= polygons) continue;
        const RoomPolygon *p = all + number[i];
        if ((const uint8_t *)p < begin || (const uint8_t *)(p + 1) > end || (p->attribute & SEE_THROUGH)) continue;
        bool quad = (p->attribute >> 24) & CODE_QUAD;
        int32_t(&q)[4][3] = c.quads[c.count];
        bool inside = true;
        for (int k = 0; k < 4; k++) {
            uint16_t v = p->vertex[quad || k < 3 ? k : 2];   // a triangle repeats its last corner
            if (v >= vertices) {
                inside = false;
                break;
            }
            const ShortVector *s = MeshVertex(room, v);
            q[k][0] = s->x;
            q[k][1] = s->y;
            q[k][2] = s->z;
        }
        if (!inside) continue;
        c.count++;
        taken++;
    }
}

}  // namespace

int CollectCameraFaces(const int32_t *eye, int half, int32_t quads[][4][3], int max)
{
    DataBlock *map = MapBlock();
    const uint8_t *begin = (const uint8_t *)map, *end = map ? BlockEnd(map) : nullptr;
    if (!end || !CurrentDescriptor || !BlockSlot(map, SLOT_STATIC_MODEL_LISTS) ||
        !*(const uint32_t *)BlockSlot(map, SLOT_STATIC_MODEL_LISTS)) {
        return 0;
    }
    const uint8_t *list = ListAddress(map, SLOT_STATIC_MODEL_LISTS, CurrentDescriptor->staticModels, 4);
    // The draw list's sections end with 0xFF; the second names the room models.
    for (int section = 1; section < ROOM_SECTION && list; section++) {
        while (list < end && *list != 0xFF) list++;
        list++;
    }
    Collector c = {quads, 0, max};
    int cx = CellOf(eye[0]), cz = CellOf(eye[2]);
    int first = half ? CAMERA_PROBE_HALF : 0, last = half ? PROBE_SPAN * PROBE_SPAN : CAMERA_PROBE_HALF;
    for (; list && list < end && *list != 0xFF; list++) {
        const ModelHeader *room = MapModel(ROOM_SECTION, *list);
        if (!room || !room->cells) continue;
        const uint32_t *cells = (const uint32_t *)(uintptr_t)room->cells;
        if ((const uint8_t *)cells < begin || (const uint8_t *)(cells + ROOM_CELLS * ROOM_CELLS) > end) continue;
        for (int k = first; k < last; k++) {
            int x = cx + k % PROBE_SPAN - 1, z = cz + k / PROBE_SPAN - 1;
            if (x < 0 || x >= ROOM_CELLS || z < 0 || z >= ROOM_CELLS || !cells[z * ROOM_CELLS + x]) continue;
            CollectCell(c, room, (const uint8_t *)(uintptr_t)cells[z * ROOM_CELLS + x], begin, end);
        }
    }
    return c.count;
}
