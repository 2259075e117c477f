/* Bitmap pictures: whole bitmap files in memory, device-dependent bitmaps
   from resources, rectangles of 8-bit DIBs, and transparent blits.

   An 8-bit DIB is its pixel bytes plus its BITMAPINFOHEADER: rows of width
   bytes padded to 4, bottom-up when the height is positive, top-down
   otherwise.  Positions count from the picture's top-left corner. */
#ifndef TESSKERN_BITMAP_H
#define TESSKERN_BITMAP_H

#include <windows.h>
#include <stdint.h>
#include "../tessel_api.h"
#include "memory.h"

#define TAG_SAVEDBLOCK TESSEL_TAG('S', 'S', 'A', 'V')

/* A rectangle saved from a DIB: this header, then height rows of width
   bytes each padded to 4, top row first.  The caller allocates it. */
typedef struct SavedBlock {
    uint32_t tag;
    int16_t width;
    int16_t height;
    int16_t x;
    int16_t y;
} SavedBlock;

/* Report modes of LoadBitmapFile. */
#define BITMAP_REPORT_ERROR   1
#define BITMAP_REPORT_WARNING 2

/* A whole bitmap file ("BM" file header, info header, colours, pixels) in
   a kernel block, from a plain or packed file or resource; 0 on failure. */
TESSKERN_EXTERN void *TESSEL_API LoadBitmapFile(const char *fileName, int reportMode);
TESSKERN_EXTERN void *TESSEL_API LoadBitmapResource(HMODULE module, const char *name, const char *type);
/* A device-dependent bitmap from an RT_BITMAP resource; *palette receives a
   new GDI palette of its colours (realised on the screen). */
TESSKERN_EXTERN HBITMAP TESSEL_API LoadBitmapEx(HMODULE module, const char *name, HPALETTE *palette);
TESSKERN_EXTERN HBITMAP TESSEL_API DIBToDDB(const BITMAPINFOHEADER *header, const void *pixels, HPALETTE palette);

/* Rectangle operations on 8-bit DIBs, clipped to the pictures.  A negative
   width or height mirrors a copy, or makes a filled rectangle extend left
   or up from (x, y).  0 when the pixels cannot be read or written. */
TESSKERN_EXTERN int TESSEL_API DIBCopyBlock(void *pixels, const BITMAPINFOHEADER *header, int x, int y, int width,
                                            int height, const void *sourcePixels,
                                            const BITMAPINFOHEADER *sourceHeader, int sourceX, int sourceY);
TESSKERN_EXTERN int TESSEL_API DIBSetBlock(void *pixels, const BITMAPINFOHEADER *header, int x, int y, int width,
                                           int height, int colour);
TESSKERN_EXTERN int TESSEL_API DIBGetBlock(SavedBlock *block, int width, int height, const void *pixels,
                                           const BITMAPINFOHEADER *header, int x, int y);
TESSKERN_EXTERN int TESSEL_API DIBPutBlock(void *pixels, const BITMAPINFOHEADER *header, const SavedBlock *block);

/* Copies a rectangle between DCs except the source's pixels of the key
   colour (white when whiteKey is not 0, else black).  TransXchgBlt also
   gives the source what the destination held under the copied pixels. */
TESSKERN_EXTERN int TESSEL_API TransBlt(HDC destination, int x, int y, int width, int height, HDC source,
                                        int sourceX, int sourceY, int whiteKey);
TESSKERN_EXTERN int TESSEL_API TransXchgBlt(HDC destination, int x, int y, int width, int height, HDC source,
                                            int sourceX, int sourceY, int whiteKey);

#endif
