// The frame-animation player: ".FRA" files of 40 x 40 tiles drawn over a
// background picture, one frame at a time or in a blocking play.
#ifndef SCRIPT_FRAME_ANI_H
#define SCRIPT_FRAME_ANI_H

#include "script.h"

enum { FRA_TILE = 40, FRA_BREAK_EVENTS = 20 };

// The file's header, directory entries and tile entries (little-endian).
#pragma pack(push, 1)
struct FraHeader {
    char tag[4];  // "ANIF"
    uint32_t directory;
    int16_t columns, rows;
    uint8_t unused[12];
};
struct FraDirectoryEntry {
    uint32_t offset;
    uint32_t size;  // 0: an empty frame
};
struct FraTile {
    int16_t x, y;     // the tile's top left in the picture
    uint32_t sprite;  // from the frame's start
};
#pragma pack(pop)
static_assert(sizeof(FraHeader) == 24, "FRA header layout");
static_assert(sizeof(FraDirectoryEntry) == 8 && sizeof(FraTile) == 8, "FRA entry layout");

// One frame's bytes as read (tag, tile count, tiles, sprites).
struct FraFrame {
    uint8_t *data;
    uint32_t size;
};

struct FrameAniPlayer {
    Task *task;
    int32_t loadMode;
    HANDLE file;  // none when closed or fully loaded
    int32_t frameCount;
    FraDirectoryEntry *directory;
    FraFrame *cache;  // per frame: data, or null (not loaded, or empty)
    int32_t columns, rows;
    char *fileName;
    int32_t currentFrame;  // -1 none
    FraFrame current;
    int32_t ownsCurrent;
    RECT clip;  // all -1: no clip
    PackedDib background, tile, buffer;
};

FrameAniPlayer *FrameAni(Task *task);  // made at first use
void FrameAniInit(FrameAniPlayer *player, Task *task);
void FrameAniDestroy(Task *task);
void FrameAniOpen(FrameAniPlayer *player, const char *fileName, int32_t loadMode);
void FrameAniLoadBackground(FrameAniPlayer *player, const char *fileName, MemoryBlock *block);
void FrameAniPastePicture(FrameAniPlayer *player, int x, int y, const char *fileName, MemoryBlock *block);
void FrameAniFill(FrameAniPlayer *player, int x, int y, int width, int height, COLORREF colour);
void FrameAniClose(FrameAniPlayer *player);
void FrameAniReset(FrameAniPlayer *player);
void FrameAniDropFrames(FrameAniPlayer *player, bool keep);
void FrameAniLoadRange(FrameAniPlayer *player, int32_t first, int32_t last, bool keep);
void FrameAniDropCurrent(FrameAniPlayer *player);
int FrameAniShow(FrameAniPlayer *player, PageWindow *record, int x, int y, int32_t frame, bool force, bool keep);
int32_t FrameAniPlay(FrameAniPlayer *player, PageWindow *record, int32_t start, int32_t end, int32_t loopStart,
                     int32_t frameTime, const int32_t *events, int eventCount, bool force, const char *sequence,
                     const char *sounds);
// Called with each position a play shows, before it waits (tests watch the
// walk through it); null by default.
extern void (*FramePlayObserver)(Task *task, int32_t position);

#endif
