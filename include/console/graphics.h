/* The console library's graphics interface as tessel3d offers it: display
 * and drawing environments, video-memory transfers, ordering tables, the
 * primitive builders, the debug font, pads and the graphics lifetime.
 *
 * Console entries are bound by export number and take 32-bit arguments
 * (TESSEL_API); FntPrint and Print take variable arguments. */
#ifndef CONSOLE_GRAPHICS_H
#define CONSOLE_GRAPHICS_H

#include <stddef.h>
#include <stdint.h>
#include "../tessel_api.h"

#ifndef TESSEL3D_EXTERN
#ifdef TESSEL3D_BUILD
/* Used while building the DLL itself, which defines these names and so must not import them. */
#define TESSEL3D_EXTERN TESSEL_EXTERN_C
#else
/* geometry.h guards the same macro, so whichever of the two headers is included first decides the
   linkage for both. Define the macro before either one if a module needs a particular form. */
#define TESSEL3D_EXTERN TESSEL_EXTERN_C __declspec(dllimport)
#endif
#endif

/* --- Records --------------------------------------------------------------- */
typedef struct Rect16 {
    /* In video memory x and w count 16-bit units, not texels: a 4-bit texture 256 texels wide is
       64 units wide. */
    int16_t x, y, w, h;
} Rect16;

typedef struct DispEnv {
    Rect16 disp;          /* the shown area */
    Rect16 screen;
    uint8_t interlace;
    uint8_t colour24;
    uint8_t pad0, pad1;
} DispEnv;

/* Filling the record changes nothing on the screen until PutDrawEnv is called with it. The sizes
   checked below fix the layout: 28 bytes of settings, then 64 of commands. */
typedef struct DrawEnv {
    Rect16 clip;
    int16_t offsetX, offsetY;
    Rect16 textureWindow;
    uint16_t texturePage;
    uint8_t dither;
    uint8_t drawOnDisplay;
    /* When nonzero, PutDrawEnv fills the clip area with the background colour, so put the
       environment before drawing the frame. */
    uint8_t clearBackground;
    uint8_t backgroundR, backgroundG, backgroundB;
    uint32_t commands[16];
} DrawEnv;

/* The pointers lead into the TIM data given to OpenTIM, so that data must stay in memory until the
   pixels and the colour table have been loaded. */
typedef struct TimImage {
    uint32_t mode;
    Rect16 *clutRect;
    uint16_t *clut;
    Rect16 *pixelRect;
    uint16_t *pixels;
} TimImage;

#ifdef __cplusplus
static_assert(sizeof(Rect16) == 8, "Rect16");
static_assert(sizeof(DispEnv) == 20 && offsetof(DispEnv, interlace) == 16, "DispEnv");
static_assert(sizeof(DrawEnv) == 92 && offsetof(DrawEnv, texturePage) == 20 &&
              offsetof(DrawEnv, clearBackground) == 24 && offsetof(DrawEnv, commands) == 28, "DrawEnv");
/* Five 4-byte fields, which holds only while pointers are 32 bits wide. */
static_assert(sizeof(TimImage) == 20, "TimImage");
#endif

typedef void(TESSEL_API *DrawSyncHandler)(void);
typedef void(TESSEL_API *WindowCallback)(void *window);

/* --- Environments, transfers, ordering tables ------------------------------- */
TESSEL3D_EXTERN DispEnv *TESSEL_API SetDefDispEnv(DispEnv *env, int32_t x, int32_t y, int32_t w, int32_t h);
TESSEL3D_EXTERN DispEnv *TESSEL_API GetDispEnv(DispEnv *env);
TESSEL3D_EXTERN int32_t TESSEL_API PutDispEnv(DispEnv *env);
TESSEL3D_EXTERN DrawEnv *TESSEL_API SetDefDrawEnv(DrawEnv *env, int32_t x, int32_t y, int32_t w, int32_t h);
TESSEL3D_EXTERN DrawEnv *TESSEL_API GetDrawEnv(DrawEnv *env);
TESSEL3D_EXTERN int32_t TESSEL_API PutDrawEnv(DrawEnv *env);
/* Call this first to choose the data, then ReadTIM to have the record filled from it. */
TESSEL3D_EXTERN int32_t TESSEL_API OpenTIM(uint32_t *tim);
TESSEL3D_EXTERN TimImage *TESSEL_API ReadTIM(TimImage *image);
TESSEL3D_EXTERN int32_t TESSEL_API PS_LoadImage(Rect16 *rect, const void *pixels);
/* The buffer needs w * h * 2 bytes: a 64 by 32 rectangle takes 4096. */
TESSEL3D_EXTERN int32_t TESSEL_API StoreImage(Rect16 *rect, void *buffer);
TESSEL3D_EXTERN int32_t TESSEL_API MoveImage(Rect16 *rect, int32_t x, int32_t y);
TESSEL3D_EXTERN int32_t TESSEL_API ClearImage(Rect16 *rect, int32_t r, int32_t g, int32_t b);
TESSEL3D_EXTERN int32_t TESSEL_API ClearImage2(Rect16 *rect, int32_t r, int32_t g, int32_t b);
/* Loads 256 colours, while LoadClut2 loads 16. Both answer the packed table position that GetClut
   computes, ready to be stored in a packet. */
TESSEL3D_EXTERN int32_t TESSEL_API LoadClut(const void *colours, int32_t x, int32_t y);
TESSEL3D_EXTERN int32_t TESSEL_API LoadClut2(const void *colours, int32_t x, int32_t y);
TESSEL3D_EXTERN int32_t TESSEL_API LoadTPage(const void *pixels, int32_t mode, int32_t blend, int32_t x, int32_t y,
                                             int32_t w, int32_t h);
TESSEL3D_EXTERN int32_t TESSEL_API DrawSync(int32_t mode);  /* export 667: drawing is never pending */
TESSEL3D_EXTERN int32_t TESSEL_API DrawSyncCallback(DrawSyncHandler handler);
/* Export 747: 0 (tessel3d draws at once); consolrt stops a running DrawOTag walk
   and answers the packet where it stopped. */
TESSEL3D_EXTERN int32_t TESSEL_API BreakDraw(void);
/* Links each entry to the following one, so drawing starts at table[0]. ClearOTagR links
   backwards: pass &table[n - 1] to DrawOTag, and larger indices are drawn first, which suits depth
   used as the index. */
TESSEL3D_EXTERN void TESSEL_API ClearOTag(uint32_t *table, int32_t n);
TESSEL3D_EXTERN uint32_t *TESSEL_API ClearOTagR(uint32_t *table, int32_t n);
TESSEL3D_EXTERN void TESSEL_API DrawOTag(uint32_t *first);
TESSEL3D_EXTERN void TESSEL_API DrawOTagIO(uint32_t *first);
TESSEL3D_EXTERN void TESSEL_API DrawOTagEnv(uint32_t *first, DrawEnv *env);
TESSEL3D_EXTERN void TESSEL_API DrawPrim(void *packet);

/* --- Primitive builders ---------------------------------------------------------- */
TESSEL3D_EXTERN void TESSEL_API SetPolyF3(void *p);
/* The SetPoly, SetSprt, SetTile and SetLine calls write only the packet's length and primitive
   code. Positions, colours and texture fields are the caller's to fill. */
TESSEL3D_EXTERN void TESSEL_API SetPolyF4(void *p);
TESSEL3D_EXTERN void TESSEL_API SetPolyFT3(void *p);
TESSEL3D_EXTERN void TESSEL_API SetPolyFT4(void *p);
TESSEL3D_EXTERN void TESSEL_API SetPolyG3(void *p);
TESSEL3D_EXTERN void TESSEL_API SetPolyG4(void *p);
TESSEL3D_EXTERN void TESSEL_API SetPolyGT3(void *p);
TESSEL3D_EXTERN void TESSEL_API SetPolyGT4(void *p);
/* Sprite packets have no texture page field, unlike the textured polygons; the page comes from the
   drawing environment or from a SetDrawTPage packet drawn before them. */
TESSEL3D_EXTERN void TESSEL_API SetSprt(void *p);
TESSEL3D_EXTERN void TESSEL_API SetSprt16(void *p);
TESSEL3D_EXTERN void TESSEL_API SetSprt8(void *p);
TESSEL3D_EXTERN void TESSEL_API SetTile(void *p);
TESSEL3D_EXTERN void TESSEL_API SetTile1(void *p);
TESSEL3D_EXTERN void TESSEL_API SetTile16(void *p);
TESSEL3D_EXTERN void TESSEL_API SetTile8(void *p);
TESSEL3D_EXTERN void TESSEL_API SetLineF2(void *p);
TESSEL3D_EXTERN void TESSEL_API SetLineF3(void *p);
TESSEL3D_EXTERN void TESSEL_API SetLineF4(void *p);
TESSEL3D_EXTERN void TESSEL_API SetLineG2(void *p);
TESSEL3D_EXTERN void TESSEL_API SetLineG3(void *p);
TESSEL3D_EXTERN void TESSEL_API SetLineG4(void *p);
TESSEL3D_EXTERN void TESSEL_API SetDrawArea(void *p, Rect16 *rect);
TESSEL3D_EXTERN void TESSEL_API SetDrawEnv(void *p, DrawEnv *env);
TESSEL3D_EXTERN void TESSEL_API SetDrawLoad(void *p, Rect16 *rect);
TESSEL3D_EXTERN void TESSEL_API SetDrawMode(void *p, int32_t dither, int32_t drawOnDisplay, int32_t page,
                                            Rect16 *window);
TESSEL3D_EXTERN void TESSEL_API SetDrawTPage(void *p, int32_t dither, int32_t drawOnDisplay, int32_t page);
TESSEL3D_EXTERN void TESSEL_API SetDrawMove(void *p, Rect16 *rect, int32_t x, int32_t y);
TESSEL3D_EXTERN void TESSEL_API SetDrawOffset(void *p, uint16_t *offset);
TESSEL3D_EXTERN void TESSEL_API SetTexWindow(void *p, Rect16 *rect);
/* Changes a bit of the primitive code, so call it after the builder that writes that code, or the
   builder wipes the setting out. The same goes for SetShadeTex. */
TESSEL3D_EXTERN void TESSEL_API SetSemiTrans(void *p, int32_t on);
TESSEL3D_EXTERN void TESSEL_API SetShadeTex(void *p, int32_t on);
TESSEL3D_EXTERN void TESSEL_API TermPrim(void *p);
TESSEL3D_EXTERN int32_t TESSEL_API IsEndPrim(void *p);
TESSEL3D_EXTERN uint32_t TESSEL_API NextPrim(void *p);
/* Inserts p directly behind the table entry, so within one entry the packet added last is drawn
   first. A mode packet must therefore be added after the primitives it is meant to affect. */
TESSEL3D_EXTERN void TESSEL_API AddPrim(void *entry, void *p);
/* The packets from first to last must already be linked to each other; only the two ends are
   joined to the table. */
TESSEL3D_EXTERN void TESSEL_API AddPrims(void *entry, void *first, void *last);
TESSEL3D_EXTERN void TESSEL_API CatPrim(void *p0, void *p1);
/* Packs y * 64 + x / 16, so x must be a multiple of 16: (320, 480) gives 30720 + 20 = 30740. */
TESSEL3D_EXTERN int32_t TESSEL_API GetClut(int32_t x, int32_t y);
/* Packs x / 64 in the low four bits, 16 for the lower half (y = 256), blend * 32 and mode * 128.
   Mode 1, blend 1 at (640, 0) gives 128 + 32 + 10 = 170. */
TESSEL3D_EXTERN int32_t TESSEL_API GetTPage(int32_t mode, int32_t blend, int32_t x, int32_t y);

/* --- Debug font and print console ----------------------------------------------- */
TESSEL3D_EXTERN void TESSEL_API FntLoad(int32_t x, int32_t y);
/* Answers the stream number that FntPrint and FntFlush take. Printed text is gathered in the
   stream and appears only when it is flushed. */
TESSEL3D_EXTERN int32_t TESSEL_API FntOpen(int32_t x, int32_t y, int32_t w, int32_t h, int32_t background, int32_t n);
/* FntPrint(stream, format, ...) or FntPrint(format, ...): a first argument
   below 10 is a stream number. */
#ifndef CONSOLE_FNTPRINT_DEFINITION
TESSEL3D_EXTERN int32_t TESSEL_VARAPI FntPrint(...);
#endif
TESSEL3D_EXTERN int32_t TESSEL_API FntFlush(int32_t stream);
TESSEL3D_EXTERN int32_t TESSEL_VARAPI Print(const char *format, ...);
TESSEL3D_EXTERN void TESSEL_API PrintCls(void);

/* --- Pads and lit colours ----------------------------------------------------------- */
TESSEL3D_EXTERN int32_t TESSEL_API InitPAD(uint8_t *record1, int32_t length1, uint8_t *record2, int32_t length2);
TESSEL3D_EXTERN int32_t TESSEL_API InitPadRecords(uint8_t *record1, int32_t unused1, uint8_t *record2,
                                                  int32_t unused2); /* export 760 */
TESSEL3D_EXTERN int32_t TESSEL_API PadInit(int32_t mode);
TESSEL3D_EXTERN int32_t TESSEL_API StartPAD(void);
TESSEL3D_EXTERN int32_t TESSEL_API StartPadPoll(void); /* export 759 */
TESSEL3D_EXTERN void TESSEL_API StopPAD(void);
TESSEL3D_EXTERN uint32_t TESSEL_API PadRead(int32_t id);
TESSEL3D_EXTERN void TESSEL_API NormalColorCol3Array(void *normals, void *colours, int32_t n);

/* --- Texture cache ------------------------------------------------------------------ */
/* Drops every cached texture (the next use loads it again from video memory). */
TESSEL3D_EXTERN int32_t TESSEL_API ReInitializeAllTextures(void);
TESSEL3D_EXTERN int32_t TESSEL_API ReleaseTexture(int32_t page);

/* --- Graphics lifetime, messages, keyboard, GDI text ------------------------------- */
TESSEL3D_EXTERN int32_t TESSEL_API InitGraphDevice(int32_t mode, int32_t resolution);
TESSEL3D_EXTERN int32_t TESSEL_API ResetGraph(int32_t mode);
TESSEL3D_EXTERN void TESSEL_API SetWindowCallback(WindowCallback callback);
TESSEL3D_EXTERN int32_t TESSEL_API PollMessages(void);
/* The device object (Device3D) and its back buffer's device context (HDC). */
TESSEL3D_EXTERN void *TESSEL_API GetD3DDevice(void);
/* consolrt's drawing material (older_device.h); tessel3d answers 0. */
TESSEL3D_EXTERN void *TESSEL_API GetD3DMaterial(void);
/* consolrt only: its main and video memory (heap blocks), and the link of
   packet p to any address q (through a relay packet when q is far). */
TESSEL3D_EXTERN void TESSEL_API IxaGetMemoryBases(uint8_t **mainBase, uint16_t **videoBase);
TESSEL3D_EXTERN void TESSEL_API SetAddr(void *p, const void *q);
TESSEL3D_EXTERN void *TESSEL_API GetD3DDC(void);
/* Pass back the context obtained from GetD3DDC, and do so before drawing goes on, because the
   surface stays locked while its context is held. */
TESSEL3D_EXTERN int32_t TESSEL_API Release3DDC(void *dc);
TESSEL3D_EXTERN int32_t TESSEL_API EnableKBInput(int32_t enable);
TESSEL3D_EXTERN int32_t TESSEL_API GetKBChar(void);
TESSEL3D_EXTERN int32_t TESSEL_API ChangeResolution(int32_t index);
TESSEL3D_EXTERN void TESSEL_API SetTextureFilterMode(int32_t on);
TESSEL3D_EXTERN int32_t TESSEL_API WinCreateFont(int32_t slot, int32_t width, int32_t height, int32_t bold,
                                                 int32_t shiftJis, const char *face, int32_t r, int32_t g,
                                                 int32_t b);
/* The slot must have been filled by WinCreateFont, which also sets the text colour; this call
   takes none. */
TESSEL3D_EXTERN int32_t TESSEL_API WinDrawText(int32_t slot, int32_t deferred, int32_t x, int32_t y,
                                               const char *text);

#endif
