// The packet interpreter, the primitive renderers and the texture cache:
// the drawing state they share with the ordering-table walk and the model
// batches.
#ifndef RUNTIME_GRAPHICS_RENDER_H
#define RUNTIME_GRAPHICS_RENDER_H

#include "graphics.h"
#include "console/packets.h"
#include "console/geometry_records.h"

// --- Interpreter state ---------------------------------------------------------
// The texture-page field of the current drawing environment: draw-mode
// commands write its low 16 bits, PutDrawEnv the whole field.
extern uint32_t CurrentTexturePage;

struct TextureWindow {
    uint32_t word;                    // 24 bits; 0: no window
    int maskX, maskY, offsetX, offsetY;
};
extern TextureWindow DrawWindow;
// Reads a texture-window command's word into a window.
void ReadTextureWindow(TextureWindow *window, uint32_t word);

// The last texture selection; -1 = none.  Bit 15 of the key marks the
// subtractive variant.  DrawOTag forgets it every frame (ForgetSelection).
enum { SELECT_POLYGON = 0, SELECT_SPRITE = 1, SELECT_UNKNOWN = -2 };
struct SelectionCache {
    int page, key, kind;
};
extern SelectionCache Selection;
void ForgetSelection();

// Shade mode and texturing of the last primitive.  Bit 0: gouraud shading
// on the device; bit 3: shade mode not yet set.
enum {
    MODE_FLAT = 4, MODE_GOURAUD = 5, MODE_FLAT_TEXTURED = 6, MODE_GOURAUD_TEXTURED = 7,
    MODE_UNSET = 8
};
extern int ModeState;

// Rows of the texel-coordinate tables for the selected texture: edge rows
// (table A) for rectangles, centre rows (table B) for polygons.
struct TexelRows {
    const float *edgeU, *edgeV, *centreU, *centreV;
};
extern TexelRows CurrentTexels;

// The two vertex buffers; graphics start sets z and rhw (SetVertexDepth).
extern D3DTLVERTEX MainVertices[4];
extern D3DTLVERTEX RawVertices[4];
void SetVertexDepth(float depth);

// A console coordinate on the device (screen scale and device shift).
// Coordinates past the scale table's range are held at its ends.
float DeviceX(int c);
float DeviceY(int c);
// A texel-table entry; texels past 0..256 are held at the ends.
inline float Texel(const float *row, int texel)
{
    return row[texel < 0 ? 0 : texel > 256 ? 256 : texel];
}
// min(2c, 255) of each component, alpha on top.
uint32_t ConsoleToDevice(const ConsoleColour &c, uint32_t alpha);

// --- Draw runs (draw_runs.cpp) ----------------------------------------------------
// Consecutive primitives of one device state are drawn by one call: the
// packets' primitives within the ordering-table walk, a batch's draws
// between its state commands.  JoinDraws 0 draws every primitive and every
// batch draw by a call of its own (set from TESSEL3D_NO_JOINING at
// graphics start, or by benchmarks comparing both).
extern int JoinDraws;
// The debug text shows the last frame's draw calls (TESSEL3D_DRAW_CALLS).
extern int ShowDrawCalls;
extern uint32_t DrawCalls;        // device draw calls since DrawOTag began
extern uint32_t FrameDrawCalls;   // those of the last DrawOTag
HRESULT DeviceDraw(D3DPRIMITIVETYPE type, D3DVERTEXTYPE vertexType, void *vertices, int count);
HRESULT DeviceDrawIndexed(D3DPRIMITIVETYPE type, D3DVERTEXTYPE vertexType, void *vertices, int count,
                          WORD *indices, int indexCount);
// Joining: lines join lines, triangles of lists, fans and strips join
// triangles.  The indices that draw `count` vertices from `first` of a
// primitive of `type` as a list, in flat or smooth shading, and how many
// those are.
inline bool JoinsAsLines(D3DPRIMITIVETYPE type)
{
    return type == D3DPT_LINELIST || type == D3DPT_LINESTRIP;
}
inline bool IsListType(D3DPRIMITIVETYPE type)
{
    return type == D3DPT_TRIANGLELIST || type == D3DPT_LINELIST;
}
inline int RunIndexCount(D3DPRIMITIVETYPE type, int count)
{
    return IsListType(type) ? count
         : type == D3DPT_LINESTRIP ? (count < 2 ? 0 : 2 * (count - 1))
         : (count < 3 ? 0 : 3 * (count - 2));
}
int WriteRunIndices(D3DPRIMITIVETYPE type, int first, int count, bool flat, WORD *out);
// A packet primitive's pre-transformed vertices: drawn at once outside the
// walk, else kept in the run until its state changes.
void DrawPacketPrimitive(D3DPRIMITIVETYPE type, D3DTLVERTEX *vertices, int count);
// Draws what the run holds; every change of device state calls it first.
void EndDrawRun();
// The ordering-table walk: its primitives join until EndDrawRuns.
void BeginDrawRuns();
void EndDrawRuns();

// --- Packets --------------------------------------------------------------------
// Each build's packet interpreter.
void RenderPacket(uint8_t *packet);

// The primitives 0x20-0x7F by groups of four codes: their words, their
// points, how they are laid out (primitive_layouts.cpp).
enum PrimitiveShape { POLYGON, LINE, RECTANGLE, PIXEL };
struct PrimitiveFamily {
    uint8_t words;          // the code word included
    uint8_t shape;
    uint8_t points;         // polygons and lines
    uint8_t stride;         // bytes from one point to the next
    uint8_t gouraud;
    uint8_t textured;
    uint8_t size;           // rectangles: 0 = given size, else w = h = size
};
const PrimitiveFamily &FamilyOf(PrimitiveCode code);
int PrimitiveWords(PrimitiveCode code);

// The model transform of a console matrix: its 3 x 3 part (4.12)
// transposed, the translation as the last row.
inline D3DMATRIX ModelTransform(const GeomMatrix &g)
{
    D3DMATRIX m;
    float *cell = &m._11;
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 3; j++) {
            cell[4 * i + j] = g.m[j][i] / 4096.0f;
        }
        cell[4 * i + 3] = 0.0f;
    }
    m._41 = (float)g.t[0];
    m._42 = (float)g.t[1];
    m._43 = (float)g.t[2];
    m._44 = 1.0f;
    return m;
}
// Renderer of a primitive command (codes 0x20-0x7F).
typedef void (*PrimitiveRenderer)(uint8_t *command);
PrimitiveRenderer RendererFor(PrimitiveCode code);

// The deferred 3D packets hand their records to the model batches; a null
// routine draws nothing.  `prepare` is the texture cache's first pass over
// such a packet.
struct DeferredDrawRoutines {
    void (*displayObject)(uint8_t *object);                           // 0xE3, 0xE4
    void (*groupObject)(uint8_t *object);                             // 0xF9
    void (*primitiveGroup)(uint32_t group, uint32_t vertices, uint32_t type); // 0xE6
    void (*batch)(uint32_t batch);                                    // 0xE7
    void (*prepare)(uint8_t *packet);
};
extern DeferredDrawRoutines DeferredDraw;

// The shift saved by a shift packet for the one that restores it.
struct SavedShift {
    int x, y, size;
};
extern SavedShift ShiftPacketSave;

// --- Sprite records and cell-map backgrounds -------------------------------------
void RenderSpriteRecord(SpriteRecord *record);
void RenderBackground(BackgroundRecord *record);
// The texture of a runtime packet: only the blend when it is selected already.
void SelectRecordTexture(uint32_t page, uint32_t key);

// --- Texture cache ------------------------------------------------------------------
enum {
    CACHE_SLOTS = 2000,        // slot 0 is never used
    CACHE_PAGES = 32,
    USE_LIST_SIZE = 500,
    CANDIDATE_LIST_SIZE = 500,
    KEY_SUBTRACTIVE = 0x8000,
    SLOT_FREE = 0xFFFF,
};

struct TextureEntry {
    Texture3D *texture;
    int key;                   // -1 when empty
    int left, top, right, bottom;
    TexelRows rows;
    uint32_t lastUse;
};

struct PageTable {
    int count;
    TextureEntry *slots[CACHE_SLOTS];
};

struct TextureCache {
    PageTable *pages[CACHE_PAGES];
    uint16_t keySlot[65536];   // 0: the key has no slot
    uint16_t slotKey[CACHE_SLOTS];
};

extern TextureCache *Textures;     // null while graphics are down
extern TextureEntry *EmptyEntry;   // shared by every free slot
extern uint32_t FrameNumber;       // counted by DrawOTag
extern uint8_t EffectiveModes[4];  // ChooseBlendMode by mode; 0xFE until filled

TextureCache *CreateTextureCache();
void DestroyTextureCache(TextureCache *cache);

void BeginTextureFrame();
void PrepareTextures(const uint8_t *packet);
void RegisterTexture(uint32_t page, uint32_t key, int left, int top, int right, int bottom, int semi);
void UploadTextures();
int SelectTexture(uint32_t page, uint32_t key, int semi, int sprite);
void ReleaseColourTableRange(uint32_t key, int width);
int UseCount();

extern "C" int32_t TESSEL_API ReleaseTexture(int32_t page);
extern "C" int32_t TESSEL_API ReleaseSingleTexture(int32_t page, int32_t key);
extern "C" int32_t TESSEL_API ReInitializeAllTextures(void);
extern "C" void TESSEL_API SetTextureFilterMode(int32_t on);

#endif
