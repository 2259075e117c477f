// The older build's back end: its device objects on the older class
// interface of the device library (include/older_device.h), its texture and
// palette tables, its renderers, its base-relative links and its
// drawing-command list.  The shared runtime calls it through the routines
// each build supplies (links.h, graphics.h, frame.h, batch.h, render.h).
#ifndef RUNTIME_LEGACY_BACKEND_H
#define RUNTIME_LEGACY_BACKEND_H

#include "frame.h"
#include "older_device.h"

// --- Device set-up and reset ---------------------------------------------------------
extern older::D3DDevice *BackEndDevice;      // null until ResetGraph(0)
extern older::D3DMaterial *BackgroundMaterial;
extern older::D3DMaterial *DrawMaterial;
extern older::D3DLight *FlatLights[3];
extern HANDLE VSyncEvent, SpareEvent, DrawingDoneEvent, BreakEvent;
// The display shifts: console units to device pixels (1 after ResetGraph).
extern int DisplayShiftX, DisplayShiftY;
// Takes the lights off the viewport and destroys them, then the drawing
// material and the device (the quit message's teardown).
void TearDownBackEnd();

// --- Base-relative addressing -------------------------------------------------------------
// The target of p's link, following a relay; MainMem + LINK_END at the end.
uint8_t *NextPacket(const void *p);
extern "C" void TESSEL_API SetAddr(void *p, const void *q);
// Vertex records in the runtime packet area: three integers behind a handle
// that stands in for a packed screen position.
enum : uint32_t { VERTEX_HANDLE = 0xAAA00000u };
uint32_t MakeVertexRecord(int32_t x, int32_t y, int32_t z);   // 0 when the area is full
// The record of a handle; null when the word is no handle or names a place
// outside the packet area.
const int32_t *VertexRecordOf(uint32_t word);
inline bool IsVertexHandle(uint32_t word) { return ((int16_t)(word >> 16) >> 4) == -1366; }

// --- Textures and palettes -------------------------------------------------------------------
struct PageTexture {
    older::D3DTexture *texture;   // null: none
    uint16_t width, height;       // texels
};
struct ClutPalette {
    older::D3DPalette *palette;   // null: none
    int key;                      // colour-key index; -1: none
};
enum { PAGE_TEXTURES = 32, CLUT_WORDS = 32768, TEXTURE_PIXEL_BUFFER = 0x20000 };
extern PageTexture PageTextures[PAGE_TEXTURES];
extern ClutPalette ClutPalettes[CLUT_WORDS];
extern uint8_t TexturePixels[TEXTURE_PIXEL_BUFFER];   // the DIB being built
extern uint32_t CurrentPage, CurrentClut;            // 65535: none
enum : uint32_t { NO_PAGE = 65535, NO_CLUT = 65535 };

older::D3DTexture *CreatePageTexture(uint32_t page, int w, int h);
void MakeClutPalette(uint32_t clut, int entries);
void ReleaseClutPalette(uint32_t clut, int entries);
void SelectTexture(uint32_t clut, uint32_t page);
// Texture position of texel u of a page texture `size` texels across.
float PageTexel(int size, int u);

// --- Renderers ---------------------------------------------------------------------------------
enum { BLEND_NONE = 0, BLEND_2D = 1, BLEND_3D = 2 };
extern int TextureBlend;
extern int32_t ModelMatrixId;                 // -1: none
void Set2DBlend();
void Set3DBlend();
// Loads the model transform from a console matrix unless `id` is loaded.
void SetModelFromGeomMatrix(const GeomMatrix *m, int32_t id);
// Works off the compiled list that CurrentList names.
void ExecuteCompiledList();
extern uint32_t CurrentList;

// --- Drawing commands ------------------------------------------------------------------------------
enum DrawCommandCode {
    DRAW_LOAD_IMAGE = 1, DRAW_MOVE_IMAGE, DRAW_CLEAR_IMAGE, DRAW_STORE_IMAGE, DRAW_OTAG, DRAW_PRIM
};
struct DrawCommandRecord {
    DrawCommandRecord *next;
    int32_t command;
    uint32_t words[10];
};
static_assert(sizeof(DrawCommandRecord) == 48, "next, command and ten words");
// Appends a command and works the list off at once, under the runtime lock.
int32_t AppendDrawCommand(int32_t command, const uint32_t *words, int count);
extern int32_t PendingCommands;
extern intptr_t WalkState;      // -2 walking, -1 break asked, then the stop address or 0
enum : intptr_t { WALKING = -2, BREAK_ASKED = -1 };

// The debug text and the print console, drawn at the end of each ordering
// table (debug_text.cpp).
void DrawDebugText();

#endif
