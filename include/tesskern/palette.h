/* Palettes: logical palettes from DIB colour tables, identity palettes,
   the system palette, DirectDraw palette helpers, and the gamma curve. */
#ifndef TESSKERN_PALETTE_H
#define TESSKERN_PALETTE_H

#include <windows.h>
#include <ddraw.h>
#include <stdint.h>
#include "../tessel_api.h"

/* DirectDraw helpers. */
TESSKERN_EXTERN int TESSEL_API GetDDPalSizeFromFlags(const DDPIXELFORMAT *format);
TESSKERN_EXTERN int TESSEL_API GetDDPalSize(IDirectDrawPalette *palette);
TESSKERN_EXTERN DWORD TESSEL_API PalSizeToCaps(int entries);
TESSKERN_EXTERN int TESSEL_API GetBitCount(DWORD mask);
/* A 256-entry palette from the colour table after a 40-byte header; the
   caller owns it.  0 above 8 bits per pixel or when creation fails. */
TESSKERN_EXTERN IDirectDrawPalette *TESSEL_API DDPaletteFromBitmap(IDirectDraw *directDraw,
                                                                   const BITMAPINFOHEADER *header);

/* GDI services.  LOGPALETTE results are kernel blocks (release with Free). */
TESSKERN_EXTERN LOGPALETTE *TESSEL_API PaletteFromDIB(const BITMAPINFOHEADER *header);
TESSKERN_EXTERN LOGPALETTE *TESSEL_API CreateIdentityPalette(const LOGPALETTE *source);
TESSKERN_EXTERN LOGPALETTE *TESSEL_API IdentityPaletteFromDIB(const BITMAPINFOHEADER *header);
TESSKERN_EXTERN LOGPALETTE *TESSEL_API GetLogPalette(HPALETTE palette);
TESSKERN_EXTERN int TESSEL_API ClearSystemPalette(void);
TESSKERN_EXTERN int TESSEL_API SetSystemPaletteUseEx(int on);
TESSKERN_EXTERN int TESSEL_API DIBMapToPalette(void *pixels, BITMAPINFOHEADER *header, HPALETTE palette);
TESSKERN_EXTERN int TESSEL_API DIBSetPalette(BITMAPINFOHEADER *header, HPALETTE palette);

/* value 0..255 through the curve value^(1/gamma); result 0..255. */
TESSKERN_EXTERN int TESSEL_API Gamma(int value, double gamma);

/* What the palette services ask of the display.  The kernel starts with the
   real Windows routines; a test can answer in their place to play an 8-bit
   palette display.  SetPaletteDisplay(0) puts the real routines back. */
typedef struct PaletteDisplay {
    int(WINAPI *GetDeviceCaps)(HDC dc, int index);
    UINT(WINAPI *GetSystemPaletteEntries)(HDC dc, UINT start, UINT count, PALETTEENTRY *entries);
    UINT(WINAPI *GetSystemPaletteUse)(HDC dc);
    UINT(WINAPI *SetSystemPaletteUse)(HDC dc, UINT use);
    DWORD(WINAPI *GetSysColor)(int index);
    BOOL(WINAPI *SetSysColors)(int count, const INT *elements, const COLORREF *colours);
} PaletteDisplay;
TESSKERN_EXTERN void TESSEL_API SetPaletteDisplay(const PaletteDisplay *display);

#endif
