// Sprite file statements: the XSPRITE group draws run-length sprites from a
// file or a memory block into the current page (plain, mirrored, turned)
// and reports their sizes and hot spots.
#include "script.h"
#include <string.h>

enum { SPRITE_GUARD = 16, SPRITE_END = 0x08 };

// A sprite named by the statement: a memory block's data used in place, or
// a file read whole and freed when the statement ends (also on an error).
struct SpriteSource {
    void *data = nullptr;
    void *owned = nullptr;
    ~SpriteSource() { Free(owned); }
};

static void ReadSprite(Par *par, SpriteSource &source)
{
    char name[TEXT_ARGUMENT];
    if (MemoryBlock *block = ReadSource(par, name)) {
        source.data = memoryGetAddress(block);
        return;
    }
    uint32_t size = 0;
    uint8_t *data = (uint8_t *)LoadFile(name, 2, &size);
    if (data) {
        // End-of-sprite operations behind the file, so that a damaged
        // stream stops at its end.
        data = (uint8_t *)Realloc(data, size + SPRITE_GUARD);
        memset(data + size, SPRITE_END, SPRITE_GUARD);
    }
    source.owned = source.data = data;
}

enum DrawKind { DRAW_PLAIN, DRAW_TURNED, DRAW_ROTATED };

// D.. and R9..: source, [index,] x, y [, flags]; RO.. source, index, x, y,
// angle [, flags].
static void DrawSprite(Par *par, DrawKind kind)
{
    SpriteSource source;
    ReadSprite(par, source);
    int32_t index = 0, x, y;
    double angle = 0;
    if (kind == DRAW_ROTATED) {
        index = NextInt(par);
        ReadComma(par, true);
        ReadPoint(par, &x, &y);
        ReadComma(par, true);
        angle = EvalFloat(par);
    } else {
        // The index is there when a third value follows the first two.
        int32_t first = NextInt(par), second = NextInt(par);
        if (ReadComma(par, false)) {
            index = first;
            x = second;
            y = EvalInt(par);
        } else {
            x = first;
            y = second;
        }
        ScaleToPage(par->task, &x, &y);
    }
    int32_t flags = OptionalInt(par, 0);
    PageWindow *record = FindPage(par->task, 0);
    if (!record || !record->page || !source.data) {
        return;
    }
    int mirrorX = flags & 1, mirrorY = (flags >> 1) & 1;
    switch (kind) {
    case DRAW_PLAIN: PageDrawSprite(record->page, x, y, mirrorX, mirrorY, source.data, index); break;
    case DRAW_TURNED: PageDrawSprite90(record->page, x, y, mirrorX, mirrorY, source.data, index); break;
    case DRAW_ROTATED: PageDrawSpriteRotated(record->page, x, y, angle, mirrorX, mirrorY, source.data, index); break;
    }
}

static void StatementDraw(Par *par) { DrawSprite(par, DRAW_PLAIN); }
static void StatementTurn(Par *par) { DrawSprite(par, DRAW_TURNED); }
static void StatementRotate(Par *par) { DrawSprite(par, DRAW_ROTATED); }

// S.. and I..: source [, index] -> targets; sizes scaled back to script units.
static void ReportSize(Par *par, bool withHotSpot)
{
    SpriteSource source;
    ReadSprite(par, source);
    int32_t index = OptionalInt(par, 0);
    int32_t size[2] = {0, 0}, hot[2] = {0, 0};
    bool known = source.data && (withHotSpot ? GetSpriteSizeEx(source.data, index, size, hot, nullptr)
                                             : GetSpriteSize(source.data, index, size));
    if (!known) {
        size[0] = size[1] = hot[0] = hot[1] = 0;
    }
    ScaleToScript(par->task, &size[0], &size[1]);
    ScaleToScript(par->task, &hot[0], &hot[1]);
    ReadArrow(par, true);
    AssignInt(ReadNumericTarget(par), size[0]);
    ReadComma(par, true);
    AssignInt(ReadNumericTarget(par), size[1]);
    if (withHotSpot) {
        ReadComma(par, true);
        AssignInt(ReadNumericTarget(par), hot[0]);
        ReadComma(par, true);
        AssignInt(ReadNumericTarget(par), hot[1]);
    }
}

static void StatementSize(Par *par) { ReportSize(par, false); }
static void StatementInfo(Par *par) { ReportSize(par, true); }

static const Keyword GroupEntries[] = {
    {"D", StatementDraw}, {"R9", StatementTurn}, {"RO", StatementRotate},
    {"S", StatementSize}, {"I", StatementInfo},
};
static const KeywordTable Group = {GroupEntries, sizeof GroupEntries / sizeof GroupEntries[0]};

static void StatementSprite(Par *par) { DispatchGroup(par, "XSPRITE", Group); }

static const Keyword Entries[] = {
    {"XSP", StatementSprite},
};
extern const KeywordTable SpriteKeywords = {Entries, sizeof Entries / sizeof Entries[0]};
