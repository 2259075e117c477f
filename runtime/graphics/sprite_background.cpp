// The object library's free sprites and cell-map backgrounds, drawn from
// the record copies in the runtime's packets as textured four-vertex fans.
#include "render.h"
#include "console/geometry.h"

static D3DTLVERTEX SpriteVertices[4];
static D3DTLVERTEX CellVertices[4];

void SelectRecordTexture(uint32_t page, uint32_t key)
{
    if ((int)page == Selection.page && (int)key == Selection.key && Selection.kind == SELECT_POLYGON) {
        ResetBlend((page & PAGE_NO_TRANSPARENCY) != 0);
    } else {
        SelectTexture(page, key, 0, 0);
    }
    if (ModeState & 9) {
        EndDrawRun();
        GraphicsDevice->SetShadeMode(D3DSHADE_FLAT);
    }
    ModeState = MODE_FLAT_TEXTURED;
}

// Top-left, top-right, bottom-right, bottom-left, white, at the depth of
// the renderers' buffers.
static void SetFan(D3DTLVERTEX *fan, const float *x, const float *y,
                   float left, float right, float top, float bottom)
{
    const float u[4] = {left, right, right, left};
    const float v[4] = {top, top, bottom, bottom};
    for (int i = 0; i < 4; i++) {
        fan[i].sx = x[i];
        fan[i].sy = y[i];
        fan[i].sz = MainVertices[0].sz;
        fan[i].rhw = MainVertices[0].rhw;
        fan[i].color = 0xFFFFFFFF;
        fan[i].specular = 0;
        fan[i].tu = u[i];
        fan[i].tv = v[i];
    }
    DrawPacketPrimitive(D3DPT_TRIANGLEFAN, fan, 4);
}

void RenderSpriteRecord(SpriteRecord *record)
{
    if (!record->w || !record->h || (record->attribute & SPRITE_HIDDEN)) {
        return;
    }
    SelectRecordTexture(record->page, record->clutX / 16 + record->clutY * 64);

    const int cornerX[4] = {-record->anchorX, record->w - record->anchorX,
                            record->w - record->anchorX, -record->anchorX};
    const int cornerY[4] = {-record->anchorY, -record->anchorY,
                            record->h - record->anchorY, record->h - record->anchorY};
    float x[4], y[4];
    if (!(record->attribute & SPRITE_ROTATE)) {
        for (int i = 0; i < 4; i++) {
            x[i] = DeviceX(record->x + cornerX[i]);
            y[i] = DeviceY(record->y + cornerY[i]);
        }
    } else {
        int angle = record->rotation / 360;
        float s = rsin(angle) / 4096.0f, c = rcos(angle) / 4096.0f;
        float kx = record->scaleX / 4096.0f, ky = record->scaleY / 4096.0f;
        float factorX = ScaleRowX[1], factorY = ScaleRowY[1];  // device pixels per console pixel
        for (int i = 0; i < 4; i++) {
            float ox = cornerX[i] * kx, oy = cornerY[i] * ky;
            x[i] = (record->x + ox * c + oy * s) * factorX + DeviceShiftX;
            y[i] = (record->y + oy * c - ox * s) * factorY + DeviceShiftY;
        }
    }
    float left = Texel(CurrentTexels.edgeU, record->u);
    float right = Texel(CurrentTexels.edgeU, record->u + record->w);
    float top = Texel(CurrentTexels.edgeV, record->v);
    float bottom = Texel(CurrentTexels.edgeV, record->v + record->h);
    if (record->attribute & SPRITE_FLIP_X) {
        float swap = left;
        left = right, right = swap;
    }
    if (record->attribute & SPRITE_FLIP_Y) {
        float swap = top;
        top = bottom, bottom = swap;
    }
    SetFan(SpriteVertices, x, y, left, right, top, bottom);
}

// One axis of the cell grid: the first cell shows size - offset pixels, the
// middle ones whole cells, the last the rest of the display.
struct CellSpan {
    int first, count, cells;   // first cell number, spans to draw, cells in the map
    int size, offset, last;    // cell size, offset into the first, pixels of the last (0: whole)
};

static CellSpan SpanOf(int scroll, int size, int cells, int display)
{
    CellSpan span;
    span.first = scroll / size;
    span.offset = scroll % size;
    span.size = size;
    span.cells = cells;
    span.last = 0;
    span.count = 1;
    // The first cell is drawn whole even when the display is narrower.
    int rest = display - (size - span.offset);
    if (rest > 0) {
        span.count += rest / size;
        span.last = rest % size;
        if (span.last) {
            span.count++;
        }
    }
    return span;
}

// Pixels shown by the i-th span, and its texel range within the cell.
static int SpanPixels(const CellSpan &span, int i)
{
    if (i == 0) {
        return span.size - span.offset;
    }
    return i == span.count - 1 && span.last ? span.last : span.size;
}

static void SpanTexels(const CellSpan &span, int i, int origin, bool flipped, float *from, float *to,
                       const float *table)
{
    int start = origin, end = origin + span.size;
    if (i == 0) {
        start = origin + span.offset;
    } else if (i == span.count - 1 && span.last) {
        end = origin + span.last;
    }
    if (flipped) {
        // The mirrored range: its near edge takes the far texel.
        int width = end - start;
        end = origin + span.size - (start - origin);
        start = end - width;
        *from = Texel(table, end);
        *to = Texel(table, start);
        return;
    }
    *from = Texel(table, start);
    *to = Texel(table, end);
}

static int Reduce(int scroll, int size)
{
    if (scroll < 0) {
        scroll = size - (-scroll) % size;
    }
    return scroll % size;
}

void RenderBackground(BackgroundRecord *record)
{
    if (record->attribute & SPRITE_HIDDEN) {
        return;
    }
    const CellMapRecord *map = record->map;
    int cw = map->cellWidth ? map->cellWidth : 256;
    int ch = map->cellHeight ? map->cellHeight : 256;
    int nw = map->mapWidth, nh = map->mapHeight;
    // A map without cells has nothing to scroll or draw.
    if (nw == 0 || nh == 0) {
        return;
    }
    record->scrollX = (int16_t)Reduce(record->scrollX, nw * cw);
    record->scrollY = (int16_t)Reduce(record->scrollY, nh * ch);

    float x0 = DeviceX(record->x - record->anchorX);
    float y0 = DeviceY(record->y - record->anchorY);
    float cellW = ScaleRowX[cw], cellH = ScaleRowY[ch];
    CellSpan columns = SpanOf(record->scrollX, cw, nw, record->w);
    CellSpan rows = SpanOf(record->scrollY, ch, nh, record->h);
    uint32_t modeBits = (record->attribute >> 18) & 0xC0;

    float top = y0;
    int row = rows.first;
    for (int j = 0; j < rows.count; j++) {
        float height = cellH * SpanPixels(rows, j) / ch;
        float left = x0;
        int column = columns.first;
        for (int i = 0; i < columns.count; i++) {
            float width = cellW * SpanPixels(columns, i) / cw;
            uint16_t number = map->index[row * nw + column];
            if (number != CELL_EMPTY) {
                const CellRecord &cell = map->cells[number];
                SelectRecordTexture((cell.page & 31) | modeBits, cell.clut);
                float u0, u1, v0, v1;
                SpanTexels(columns, i, cell.u, cell.flags & 1, &u0, &u1, CurrentTexels.edgeU);
                SpanTexels(rows, j, cell.v, cell.flags & 2, &v0, &v1, CurrentTexels.edgeV);
                const float x[4] = {left, left + width, left + width, left};
                const float y[4] = {top, top, top + height, top + height};
                SetFan(CellVertices, x, y, u0, u1, v0, v1);
            }
            left += width;
            column = column + 1 == nw ? 0 : column + 1;
        }
        top += height;
        row = row + 1 == nh ? 0 : row + 1;
    }
}
