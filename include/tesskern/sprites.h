/* Run-length sprites: 8-bit pictures stored as streams of literal runs,
   colour runs and transparent skips, line by line, drawn into 8-bit DIBs
   plain, clipped, translated, as a silhouette or turned.  Every drawing
   answers 1, or 0 for a sprite or entry it does not accept. */
#ifndef TESSKERN_SPRITES_H
#define TESSKERN_SPRITES_H

#include <windows.h>
#include <stdint.h>
#include "../tessel_api.h"

typedef const void *SpriteData;  /* a sprite, or an "IDSP" index of them */

TESSKERN_EXTERN int TESSEL_API DIBDisplaySprite(uint8_t *bits, const BITMAPINFOHEADER *header, int32_t x, int32_t y,
                                                int32_t mirrorX, int32_t mirrorY, SpriteData sprite, int32_t entry);
TESSKERN_EXTERN int TESSEL_API DIBDisplaySpriteEx(uint8_t *bits, const BITMAPINFOHEADER *header, int32_t x, int32_t y,
                                                  int32_t mirrorX, int32_t mirrorY, int32_t left, int32_t top,
                                                  int32_t right, int32_t bottom, SpriteData sprite, int32_t entry);
TESSKERN_EXTERN int TESSEL_API DIBTranslateSprite(uint8_t *bits, const BITMAPINFOHEADER *header, int32_t x, int32_t y,
                                                  int32_t mirrorX, int32_t mirrorY, SpriteData sprite, int32_t entry,
                                                  const uint8_t *table);
TESSKERN_EXTERN int TESSEL_API DIBTranslateSpriteEx(uint8_t *bits, const BITMAPINFOHEADER *header, int32_t x,
                                                    int32_t y, int32_t mirrorX, int32_t mirrorY, int32_t left,
                                                    int32_t top, int32_t right, int32_t bottom, SpriteData sprite,
                                                    int32_t entry, const uint8_t *table);
TESSKERN_EXTERN int TESSEL_API DIBMaskSprite(uint8_t *bits, const BITMAPINFOHEADER *header, int32_t x, int32_t y,
                                             int32_t mirrorX, int32_t mirrorY, SpriteData sprite, int32_t entry,
                                             int32_t colour);
TESSKERN_EXTERN int TESSEL_API DIBRotateSprite90(uint8_t *bits, const BITMAPINFOHEADER *header, int32_t x, int32_t y,
                                                 int32_t mirrorX, int32_t mirrorY, SpriteData sprite, int32_t entry);
TESSKERN_EXTERN int TESSEL_API DIBRotateSprite90Ex(uint8_t *bits, const BITMAPINFOHEADER *header, int32_t x,
                                                   int32_t y, int32_t mirrorX, int32_t mirrorY, int32_t left,
                                                   int32_t top, int32_t right, int32_t bottom, SpriteData sprite,
                                                   int32_t entry);
TESSKERN_EXTERN int TESSEL_API DIBRotateSprite(uint8_t *bits, const BITMAPINFOHEADER *header, int32_t x, int32_t y,
                                               double angle, int32_t mirrorX, int32_t mirrorY, SpriteData sprite,
                                               int32_t entry);
TESSKERN_EXTERN int TESSEL_API DIBRotateSpriteEx(uint8_t *bits, const BITMAPINFOHEADER *header, int32_t x, int32_t y,
                                                 double angle, int32_t mirrorX, int32_t mirrorY, int32_t left,
                                                 int32_t top, int32_t right, int32_t bottom, SpriteData sprite,
                                                 int32_t entry);

/* size: width and height; offset: the drawing offset ("PKXW", else 0, 0);
   extent: the extent ("PKXW", else the size).  Each may be null. */
TESSKERN_EXTERN int TESSEL_API GetSpriteSize(SpriteData sprite, int32_t entry, int32_t *size);
TESSKERN_EXTERN int TESSEL_API GetSpriteSizeEx(SpriteData sprite, int32_t entry, int32_t *size, int32_t *offset,
                                               int32_t *extent);

#endif
