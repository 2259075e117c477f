/* GDI helpers: empty screen-compatible bitmaps and multi-line text sizes. */
#ifndef TESSKERN_GDI_H
#define TESSKERN_GDI_H

#include <windows.h>
#include "../tessel_api.h"

/* A bitmap compatible with the screen, all white or all black; the caller
   owns it. */
TESSKERN_EXTERN HBITMAP TESSEL_API CreateEmptyBitmap(int width, int height, int white);
/* Width of the widest line and the height of all lines (line feeds end
   lines; each line counts its height plus 1) in the DC's font.  Returns
   the height. */
TESSKERN_EXTERN int TESSEL_API GetTextDimension(HDC dc, const char *text, SIZE *size);

#endif
