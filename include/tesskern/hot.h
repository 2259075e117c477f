/* Hot regions: which region lies under a point of a picture, from a map of
   small region numbers scaled over the page's logical size. */
#ifndef TESSKERN_HOT_H
#define TESSKERN_HOT_H

#include <windows.h>
#include <stdint.h>
#include "../tessel_api.h"
#include "memory.h"

#define TAG_HOTREGION TESSEL_TAG('H', 'O', 'T', ' ')
#define HOT_NONE 255          /* a cell of no region */
#define HOT_KEEP_SECOND 1000  /* KillHot: take the cells back from the second map */
#define HOT_LOAD_SECOND 4     /* LoadHot flag: load into the second map */

typedef struct HotRegion {
    uint32_t tag;
    int32_t logicalWidth, logicalHeight;
    uint8_t *map;            /* mapWidth x mapHeight cells, top row first */
    uint8_t *second;         /* a spare layer of the same form */
    int32_t mapWidth, mapHeight;
    int32_t secondWidth, secondHeight;
    int32_t savedWidth, savedHeight;
    uint8_t *saved;          /* HotSave's copy of the map, or null */
} HotRegion;

TESSKERN_EXTERN HotRegion *TESSEL_API CreateHot(int32_t logicalWidth, int32_t logicalHeight);
TESSKERN_EXTERN void TESSEL_API DeleteHot(HotRegion *region);
TESSKERN_EXTERN int  TESSEL_API isHot(const HotRegion *region);
TESSKERN_EXTERN void TESSEL_API SetHotDimension(HotRegion *region, int32_t logicalWidth, int32_t logicalHeight);
TESSKERN_EXTERN void TESSEL_API CreateHotRegion(HotRegion *region);
TESSKERN_EXTERN void TESSEL_API DestroyHotRegion(HotRegion *region);
TESSKERN_EXTERN int  TESSEL_API LoadHot(HotRegion *region, const char *fileName, uint32_t flags);
TESSKERN_EXTERN int  TESSEL_API LoadHotFromMemory(HotRegion *region, const void *image, uint32_t flags);
TESSKERN_EXTERN int  TESSEL_API GetHot(HotRegion *region, int32_t x, int32_t y);
TESSKERN_EXTERN void TESSEL_API KillHot(HotRegion *region, int32_t value, int32_t replacement);
TESSKERN_EXTERN void TESSEL_API HotBlock(HotRegion *region, int32_t x, int32_t y, int32_t width, int32_t height,
                                         int32_t value);
TESSKERN_EXTERN void TESSEL_API HotRect(HotRegion *region, int32_t value, RECT *rect);
TESSKERN_EXTERN int  TESSEL_API LoadHotBlock(HotRegion *region, const char *fileName, int32_t x, int32_t y,
                                             int32_t width, int32_t height, uint32_t flags, int32_t key);
TESSKERN_EXTERN int  TESSEL_API LoadHotBlockFromMemory(HotRegion *region, const void *image, int32_t x, int32_t y,
                                                       int32_t width, int32_t height, uint32_t flags, int32_t key);
TESSKERN_EXTERN int32_t TESSEL_API HotSave(HotRegion *region);
TESSKERN_EXTERN void TESSEL_API HotRestore(HotRegion *region);

#endif
