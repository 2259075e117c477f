// The room layers: the cells of a room mesh around the camera, walked by
// the view octant, and whole room meshes into one entry.
#include "drawing/polygons.h"

// The attribute's top byte is the packet code: its quad and smooth bits
// say which corners and colours the polygon uses.
static uint8_t *EmitRoomPolygon(const PolygonTarget &target, uint8_t *packet, const RoomPolygon &polygon)
{
    PolygonCorners corners;
    corners.code = (uint8_t)(polygon.attribute >> 24);
    if (!ApplyBlendRule(corners.code)) {
        return packet;
    }
    const uint32_t *colours = LitColours();
    bool smooth = corners.code & CODE_GOURAUD;
    for (int k = 0; k < 4; k++) {
        corners.vertex[k] = polygon.vertex[k];
        int which = smooth ? k / 2 : polygon.attribute & ROOM_SECOND_COLOUR ? 1 : 0;
        corners.colour[k] = colours[polygon.colour[which]];
    }
    corners.uv = polygon.uv;
    corners.clut = polygon.clut;
    corners.page = (uint16_t)(polygon.page | (polygon.attribute & 0xFFFF));
    return EmitPolygon(target, packet, corners);
}

static const RoomPolygon *RoomPolygons(const ModelHeader *room) { return (const RoomPolygon *)(uintptr_t)room->faces; }

// Transform and light a room for its view placement.
static void PrepareRoom(ModelHeader *room, const Placement *view, bool depths)
{
    GeomMatrix object, light;
    SetUpObjectTransform(view, &object, &light);
    TransformMesh(room, depths);
    ColourMesh(room, !(view->renderBits & RENDER_FLAT), view->red | view->green << 8 | view->blue << 16);
}

// A cell's polygon list: four counts of other layers' groups, four counts
// of this layer's groups, then the u16 polygon numbers of both in order.
static uint8_t *DrawCell(const PolygonTarget &target, uint8_t *packet, const ModelHeader *room, const uint8_t *cell)
{
    const uint8_t *skipped = cell, *counts = cell + 4;
    const uint16_t *numbers = (const uint16_t *)(cell + 8);
    numbers += skipped[0] + skipped[1] + skipped[2] + skipped[3];
    for (int g = 0; g < 4; g++) {  // flat triangles, flat quads, smooth triangles, smooth quads
        for (int i = 0; i < counts[g]; i++) {
            packet = EmitRoomPolygon(target, packet, RoomPolygons(room)[*numbers++]);
        }
    }
    return packet;
}

// Visits the view window's cells of the room in walk order.
static uint8_t *WalkRoomCells(const PolygonTarget &target, uint8_t *packet, const ModelHeader *room)
{
    const OctantWalk &walk = OctantWalks[((ViewAngles[1] + 256) >> 9) & 7];
    int32_t startX = CameraCell(ViewTranslation[0]) + walk.dx, startZ = CameraCell(ViewTranslation[2]) + walk.dz;
    const uint32_t *cells = (const uint32_t *)(uintptr_t)room->cells;
    const uint16_t *skip = walk.skipped, *skipEnd = walk.skipped + 8;
    for (int row = WALK_SIZE; row >= 1; row--) {
        for (int column = WALK_SIZE; column >= 1; column--) {
            if (skip < skipEnd && *skip == (row << 8 | column)) {
                skip++;
                continue;
            }
            int32_t x = startX - (WALK_SIZE - column), z = startZ - (WALK_SIZE - row);
            if (x < 0 || x >= GRID_CELLS || z < 0 || z >= GRID_CELLS || !cells[z * GRID_CELLS + x]) {
                continue;
            }
            packet = DrawCell(target, packet, room, (const uint8_t *)(uintptr_t)cells[z * GRID_CELLS + x]);
        }
    }
    return packet;
}

uint8_t *DrawRoomLayerSorted(uint32_t *table, uint8_t *packet, ModelHeader *room, const Placement *view)
{
    PrepareRoom(room, view, true);
    return WalkRoomCells({table, ScreenDepths()}, packet, room);
}

uint8_t *DrawRoomLayerFlat(uint32_t *entry, uint8_t *packet, ModelHeader *room, const Placement *view)
{
    PrepareRoom(room, view, false);
    return WalkRoomCells({entry, nullptr}, packet, room);
}

uint8_t *DrawModelLayerFlat(uint32_t *entry, uint8_t *packet, ModelHeader *room, const Placement *view)
{
    PrepareRoom(room, view, false);
    PolygonTarget target = {entry, nullptr};
    const RoomPolygon *polygon = RoomPolygons(room) + FirstOfGroup(room, GROUP_FLAT_TRIANGLES);
    int count = FirstOfGroup(room, MESH_GROUPS) - FirstOfGroup(room, GROUP_FLAT_TRIANGLES);
    for (int i = 0; i < count; i++) {
        packet = EmitRoomPolygon(target, packet, polygon[i]);
    }
    return packet;
}
