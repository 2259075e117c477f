// The view the renderers draw through: the object set-up every renderer
// starts with, the projection of single points, the back-face test, the
// octant walks and the billboard sprites.
#include "drawing/polygons.h"
#include "base/rotation.h"
#include "drawing/positional_sound.h"

// Holds the camera and light state and turns world positions into view space, screen positions and
// depth indexes. ViewSpace turns and moves a position, ProjectViewPoint scales it by depth through
// GeomDivTable, and the screen and depth tests decide whether it is drawn. Models, single points
// and sprites share this path, so their culling agrees. The view variables must be set before any
// of it runs, and SetUpObjectTransform must come before a mesh is transformed, since it loads the
// registers.
GeomMatrix ViewMatrix;
int32_t ViewTranslation[3];
int16_t ViewAngles[3];
int16_t LightAngles[3];

// Each octant leaves out 8 of the 49 cells and keeps 41. The skipped cells are listed from highest
// to lowest, which is the walk's own order; keep it when changing them.
const OctantWalk OctantWalks[8] = {
    {3, 4, {0x0307, 0x0301, 0x0207, 0x0201, 0x0107, 0x0106, 0x0102, 0x0101}},
    {2, 4, {0x0707, 0x0701, 0x0607, 0x0207, 0x0107, 0x0106, 0x0102, 0x0101}},
    {2, 3, {0x0707, 0x0706, 0x0705, 0x0607, 0x0207, 0x0107, 0x0106, 0x0105}},
    {2, 2, {0x0707, 0x0706, 0x0702, 0x0701, 0x0607, 0x0207, 0x0107, 0x0101}},
    {3, 2, {0x0707, 0x0706, 0x0702, 0x0701, 0x0607, 0x0601, 0x0507, 0x0501}},
    {4, 2, {0x0707, 0x0706, 0x0702, 0x0701, 0x0601, 0x0201, 0x0107, 0x0101}},
    {4, 3, {0x0703, 0x0702, 0x0701, 0x0601, 0x0201, 0x0103, 0x0102, 0x0101}},
    {4, 4, {0x0707, 0x0701, 0x0601, 0x0201, 0x0107, 0x0106, 0x0102, 0x0101}},
};

int32_t NormalClip()
{
    // The low half needs the cast to regain its sign; the shift keeps the sign of the high half.
    // The sum of six products can pass 32 bits, hence the wider type. Points (0,0), (10,0), (0,10)
    // give 100; swapping the last two gives -100, which faces the viewer.
    int64_t x0 = (int16_t)GeomSxy0, y0 = GeomSxy0 >> 16;
    int64_t x1 = (int16_t)GeomSxy1, y1 = GeomSxy1 >> 16;
    int64_t x2 = (int16_t)GeomSxy2, y2 = GeomSxy2 >> 16;
    GeomMac0 = (int32_t)(x0 * y1 + x1 * y2 + x2 * y0 - x0 * y2 - x1 * y0 - x2 * y1);
    return GeomMac0;
}

int32_t ReadMac0() { return GeomMac0; }

// A world position in view space: relative to the view translation (y
// the other way), turned by the view matrix and moved by its translation.
static void ViewSpace(int32_t x, int32_t y, int32_t z, int32_t out[3])
{
    // The fraction is dropped only after the sum: x = 7 * 4096 with a translation of -5 * 4096
    // gives 2 whole units.
    const int32_t relative[3] = {(ViewTranslation[0] + x) >> 12, (ViewTranslation[1] - y) >> 12,
                                 (ViewTranslation[2] + z) >> 12};
    for (int i = 0; i < 3; i++) {
        out[i] = ((ViewMatrix.m[i][0] * relative[0] + ViewMatrix.m[i][1] * relative[1] +
                   ViewMatrix.m[i][2] * relative[2]) >> 12) + ViewMatrix.t[i];
    }
}

// Projects a view-space point as the runtime's transforms do; returns its
// depth (0-65535) and the packed screen position in *sxy.
static int32_t ProjectViewPoint(const int32_t w[3], int32_t *sxy)
{
    // The mask keeps the table index within 0-65535. A point just behind the camera, at -1,
    // becomes 65535, whose quarter, 16383, fails InDepthRange.
    int32_t depth = w[2] & 0xFFFF;
    int32_t scale = GeomDivTable[depth];
    int32_t sx = (int16_t)(((w[0] * scale) >> 12) + GeomOffsetX);
    int32_t sy = ((w[1] * scale) >> 12) + GeomOffsetY;
    *sxy = sy * 65536 + sx;
    return depth;
}

static bool OnScreen(int32_t sxy)
{
    // Adding 24 and comparing unsigned tests both ends at once: x passes from -24 to 343 and y
    // from -24 to 263, a margin of 24 around the screen. x = -25 becomes 65535 and fails.
    return (uint16_t)((int16_t)sxy + 24) < 368 && (uint16_t)((sxy >> 16) + 24) < 288;
}

enum { DEPTH_NEAREST = 88, DEPTH_RANGE = 928 };

// Accepts 88 to 1015; a smaller index wraps to a huge unsigned value and fails.
static bool InDepthRange(int32_t depthIndex) { return (uint32_t)(depthIndex - DEPTH_NEAREST) < DEPTH_RANGE; }

void SetUpObjectTransform(const Placement *p, GeomMatrix *object, GeomMatrix *light)
{
    MakeRotMatrix(p->rotX + ViewAngles[0], p->rotY + ViewAngles[1], p->rotZ + ViewAngles[2], object);
    ShortVector scale = {p->scaleX, p->scaleY, p->scaleZ, 0};
    ScaleMatrixSV(object, &scale);
    // Fills the translation that SetTransMatrix loads below, so it has to come first.
    ViewSpace(p->x, p->y, p->z, object->t);
    SetRotMatrix(object);
    SetTransMatrix(object);
    // The light's first angle is LightAngles[0] alone; only the other two add the object's and the
    // view's turn.
    MakeRotMatrix(LightAngles[0], p->rotY + ViewAngles[1] + LightAngles[1], p->rotZ + ViewAngles[2] + LightAngles[2],
                  light);
    SetLightMatrix(light);
}

int32_t ProjectWorldPoint(const int32_t position[3], int32_t screen[2])
{
    int32_t w[3];
    ViewSpace(position[0], position[1], position[2], w);
    int32_t depthIndex = ProjectViewPoint(w, &screen[0]) / 4;
    // Both words are written even when the result is 0; ComputePositionalGains relies on this, as
    // it ignores the result and fades by the depth word.
    screen[1] = depthIndex;
    return OnScreen(screen[0]) && InDepthRange(depthIndex);
}

// The origin test of the model renderers: false when the model is dropped;
// *depthIndex is its depth / 4.
bool ProjectModelOrigin(const GeomMatrix *object, uint16_t renderBits, int32_t *depthIndex)
{
    int32_t sxy;
    *depthIndex = ProjectViewPoint(object->t, &sxy) / 4;
    // The screen test needs RENDER_CULL, but the depth range applies whichever bit brought the
    // caller here.
    if ((renderBits & RENDER_CULL) && !OnScreen(sxy)) {
        return false;
    }
    return InDepthRange(*depthIndex);
}

uint32_t *ClampedEntry(uint32_t *table, int32_t index)
{
    // An index of -3 gives entry 0 and 2000 gives entry 1023.
    return table + (index < 0 ? 0 : index >= ORDERING_ENTRIES ? ORDERING_ENTRIES - 1 : index);
}

enum { SPRITE_SCALE_NUMERATOR = 0x190000, SPRITE_DEPTH_BIAS = 10 };

uint8_t *DrawWorldSprite(uint32_t *table, uint8_t *packet, const Placement *p, uint32_t extraBits,
                         uint32_t paletteSelector)
{
    if (!p->sprite) {
        return packet;
    }
    int32_t w[3], sxy;
    ViewSpace(p->x, p->y, p->z, w);
    int32_t depthIndex = ProjectViewPoint(w, &sxy) / 4;
    if (!InDepthRange(depthIndex) || ((p->renderBits & RENDER_CULL) && !OnScreen(sxy))) {
        return packet;
    }
    const SpriteDescriptor &d = p->sprite[p->spriteFrame];
    // The factor is 4096, or life size, at depth index 400 and doubles to 8192 at 200.
    int32_t factor = depthIndex ? SPRITE_SCALE_NUMERATOR / depthIndex : SPRITE_SCALE_NUMERATOR;
    // A stored width of 0 means 256. At depth index 200 and scale 4096, a width of 32 gives (8192
    // * 31) >> 12 = 62.
    int32_t width = (factor * ((((d.width ? d.width : 256) - 1) * p->scaleX) >> 12)) >> 12;
    int32_t height = (factor * (((d.height - 1) * p->scaleY) >> 12)) >> 12;
    int32_t x0 = (int16_t)sxy - width / 2, y0 = (sxy >> 16) - height / 2;
    uint32_t colour = p->red | p->green << 8 | p->blue << 16 | (uint32_t)(p->colourFlags & 3) << 24;
    // The budget is checked before the quad is filled and reduced only after that succeeds, so a
    // refused sprite costs nothing.
    if (PacketBudget <= 0 ||
        !FillSpriteQuad(packet, d, colour, extraBits, paletteSelector, x0, y0, x0 + width, y0 + height)) {
        return packet;
    }
    PacketBudget--;
    // The table is drawn from its last entry, so the bias of 10 puts a sprite in front of models
    // at the same depth: index 200 links at 190 when otBias is 0.
    return AppendPacket<PolyFT4>(ClampedEntry(table, depthIndex - SPRITE_DEPTH_BIAS + p->otBias), packet);
}
