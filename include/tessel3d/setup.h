/* The console runtime tessel3d: renderer set-up, frame timing, screen
 * shift, colour translation and the device projection. */
#ifndef TESSEL3D_SETUP_H
#define TESSEL3D_SETUP_H

#include <windows.h>
#include <stdint.h>
#include "../tessel_api.h"

#ifdef TESSEL3D_BUILD
#define TESSEL3D_SETUP_EXTERN TESSEL_EXTERN_C
#else
#define TESSEL3D_SETUP_EXTERN TESSEL_EXTERN_C __declspec(dllimport)
#endif

/* --- Renderer set-up ---------------------------------------------------------- */
/* Dialog texts: title, renderer label, resolution label, OK, Cancel. */
TESSEL3D_SETUP_EXTERN int32_t TESSEL_API Setup3DDevice(HBITMAP logo, HPALETTE palette, const char **texts);

/* --- Frame timing ---------------------------------------------------------------- */
enum { TIMING_NO_WAIT = 0, TIMING_CATCH_UP = 1, TIMING_WAIT = 2, TIMING_EVERY_OTHER = 3 };
typedef void(TESSEL_API *VSyncHandler)(void);
TESSEL3D_SETUP_EXTERN int32_t TESSEL_API VSync(int32_t n);                    /* export 132 */
TESSEL3D_SETUP_EXTERN int32_t TESSEL_API VSyncCallback(VSyncHandler handler); /* export 133 */
TESSEL3D_SETUP_EXTERN int32_t TESSEL_API GetVideoMode(void);                  /* export 135 */
TESSEL3D_SETUP_EXTERN int32_t TESSEL_API SetVideoMode(int32_t mode);          /* export 136 */
TESSEL3D_SETUP_EXTERN int32_t TESSEL_API SetTimingMode(int32_t mode);
TESSEL3D_SETUP_EXTERN int32_t TESSEL_API GetTimingMode(void);

/* --- Screen shift ------------------------------------------------------------------ */
TESSEL3D_SETUP_EXTERN void TESSEL_API SetShift(int32_t x, int32_t y, int32_t size, int32_t keepViewport);
TESSEL3D_SETUP_EXTERN void TESSEL_API GetShift(int32_t *x, int32_t *y, int32_t *size);
TESSEL3D_SETUP_EXTERN void TESSEL_API SetAbsShift(int32_t x, int32_t y);
TESSEL3D_SETUP_EXTERN void TESSEL_API GetAbsShift(int32_t *x, int32_t *y);
/* Screen-space vertices of 32 bytes, x and y floats first. */
TESSEL3D_SETUP_EXTERN void TESSEL_API ShiftVertices(void *vertices, int32_t count);

/* --- Colour translation ------------------------------------------------------------ */
TESSEL3D_SETUP_EXTERN void TESSEL_API CreateTranslationTables(float gamma);

/* --- Device projection (exports 631, 632, 564) -------------------------------------- */
TESSEL3D_SETUP_EXTERN int32_t TESSEL_API GsSetNearClip(int32_t nearPlane);
TESSEL3D_SETUP_EXTERN int32_t TESSEL_API GsSetFarClip(int32_t farPlane);
TESSEL3D_SETUP_EXTERN int32_t TESSEL_API GsSetProjection(int32_t distance);

#endif
