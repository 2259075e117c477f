// The global sprite sets and the word labels.  Every set is a run of
// descriptors in one table (u, v, width, height, then the selector bytes:
// blend, primitive bits, texture word, palette offset); a set's run starts
// after the runs of the sets before it.  The table is writable: an effect
// may change a selector byte of its set at its set-up.
#include "objects/sprite_sets.h"

namespace {

// The selector bytes most sets share (texture word 0x10, no palette
// offset): semi-transparent at blend rate 1 (added) or 0 (halved), or opaque.
#define ADDED 1, 2, 0x10, 0
#define HALVED 0, 2, 0x10, 0
#define OPAQUE 0, 0, 0x10, 0

SpriteDescriptor Descriptors[] = {
    // 1-7
    {0, 192, 16, 16, ADDED}, {16, 192, 16, 16, ADDED}, {32, 192, 16, 16, ADDED},
    {0, 208, 16, 16, ADDED}, {16, 208, 16, 16, ADDED}, {32, 208, 16, 16, ADDED},
    {192, 184, 24, 24, HALVED}, {216, 184, 24, 24, HALVED}, {96, 208, 24, 24, HALVED}, {120, 208, 24, 24, HALVED},
    {144, 208, 24, 24, HALVED}, {168, 208, 24, 24, HALVED}, {192, 208, 24, 24, HALVED},
    {192, 184, 24, 24, ADDED}, {216, 184, 24, 24, ADDED}, {96, 208, 24, 24, ADDED}, {120, 208, 24, 24, ADDED},
    {144, 208, 24, 24, ADDED}, {168, 208, 24, 24, ADDED}, {192, 208, 24, 24, ADDED},
    {0, 48, 24, 24, ADDED}, {24, 48, 24, 24, ADDED}, {48, 48, 24, 24, ADDED},
    {64, 136, 32, 32, ADDED}, {96, 136, 32, 32, ADDED}, {128, 136, 32, 32, ADDED}, {160, 136, 32, 32, ADDED},
    {96, 168, 16, 16, ADDED}, {112, 168, 16, 16, ADDED}, {128, 168, 16, 16, ADDED}, {144, 168, 16, 16, ADDED},
    // 8-12 (the pictures of sets 8, 9 and 12 are each used alone)
    {0, 104, 16, 16, OPAQUE}, {16, 104, 16, 16, OPAQUE}, {32, 104, 16, 16, OPAQUE},
    {0, 104, 16, 16, ADDED}, {16, 104, 16, 16, ADDED}, {32, 104, 16, 16, ADDED},
    {168, 24, 24, 24, OPAQUE}, {192, 24, 24, 24, OPAQUE}, {216, 24, 24, 24, OPAQUE},
    {0, 72, 24, 32, ADDED}, {24, 72, 24, 32, ADDED}, {48, 72, 24, 32, ADDED}, {72, 72, 24, 32, ADDED},
    {216, 224, 15, 15, OPAQUE}, {216, 240, 15, 15, OPAQUE}, {232, 240, 15, 15, OPAQUE},
    // 13-21
    {96, 72, 32, 32, ADDED},
    {24, 0, 24, 24, ADDED},
    {48, 0, 24, 24, ADDED},
    {8, 8, 16, 16, ADDED},
    {0, 0, 8, 8, ADDED},
    {16, 120, 16, 16, ADDED},
    {32, 120, 16, 16, ADDED},
    {0, 0, 8, 8, ADDED},
    {48, 0, 24, 24, ADDED},
    // 22-29
    {0, 208, 15, 15, ADDED}, {16, 208, 15, 15, ADDED}, {32, 208, 15, 15, ADDED},
    {160, 168, 15, 15, ADDED},
    {112, 120, 15, 15, ADDED}, {128, 120, 15, 15, ADDED}, {144, 120, 15, 15, ADDED}, {160, 120, 15, 15, ADDED},
    {192, 184, 23, 23, ADDED}, {216, 184, 23, 23, ADDED}, {96, 208, 23, 23, ADDED}, {120, 208, 23, 23, ADDED},
    {144, 208, 23, 23, ADDED}, {168, 208, 23, 23, ADDED}, {192, 208, 23, 23, ADDED},
    {0, 48, 23, 23, ADDED}, {24, 48, 23, 23, ADDED}, {48, 48, 23, 23, ADDED},
    {24, 0, 23, 23, ADDED},
    {0, 192, 15, 15, ADDED},
    {240, 128, 15, 15, 1, 0, 0x11, 0},
    // 30-35
    {0, 168, 23, 23, ADDED},
    {240, 8, 15, 15, ADDED}, {112, 168, 15, 15, ADDED}, {128, 168, 15, 15, ADDED},
    {216, 208, 15, 15, 1, 0, 0x10, 0}, {216, 224, 15, 15, 1, 0, 0x10, 0}, {216, 240, 15, 15, 1, 0, 0x10, 0},
    {232, 240, 15, 15, 1, 0, 0x10, 0},
    {96, 184, 24, 24, 0, 2, 0x10, 1}, {120, 184, 24, 24, 0, 2, 0x10, 1}, {144, 184, 24, 24, 0, 2, 0x10, 1},
    {168, 184, 24, 24, 0, 2, 0x10, 1},
    {152, 0, 16, 16, ADDED}, {168, 0, 16, 16, ADDED}, {184, 0, 16, 16, ADDED}, {200, 0, 16, 16, ADDED},
    {64, 136, 32, 32, 1, 2, 0x10, 2}, {96, 136, 32, 32, 1, 2, 0x10, 2}, {128, 136, 32, 32, 1, 2, 0x10, 4},
    {160, 136, 32, 32, 1, 2, 0x10, 0x0B},
    // 36-40
    {48, 120, 16, 16, ADDED}, {64, 120, 16, 16, ADDED}, {80, 120, 16, 16, ADDED}, {96, 120, 16, 16, ADDED},
    {176, 168, 16, 16, OPAQUE},
    {160, 168, 16, 16, ADDED},
    {80, 88, 8, 8, 0, 0, 0x30, 2},
    {184, 48, 24, 24, ADDED},
};

#undef ADDED
#undef HALVED
#undef OPAQUE

// The pictures of sets 1 to 40, in the table's order.
constexpr unsigned char SetSizes[SPRITE_SETS] = {
    3, 3, 7, 7, 3, 4, 4, 3, 3, 3, 4, 3, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 3, 1, 4, 7, 3, 1, 1, 1, 1, 3, 4, 4, 4, 4, 4, 1, 1, 1, 1,
};

struct SetStarts {
    int first[SPRITE_SETS + 1];
};

constexpr SetStarts StartsOf()
{
    SetStarts s{};
    for (int n = 0; n < SPRITE_SETS; n++) {
        s.first[n + 1] = s.first[n] + SetSizes[n];
    }
    return s;
}

constexpr SetStarts Starts = StartsOf();
static_assert(Starts.first[SPRITE_SETS] == sizeof Descriptors / sizeof Descriptors[0], "every set's pictures");

// Selector bytes 01 00 30 02 in every label.
#define LABEL(u, v, w, h) {u, v, w, h, 1, 0, 0x30, 2}
SpriteDescriptor WordLabels[WORD_LABELS] = {
    LABEL(128, 24, 32, 8),  LABEL(160, 24, 32, 8), LABEL(192, 24, 40, 8),  LABEL(232, 24, 23, 8),
    LABEL(128, 32, 34, 8),  LABEL(192, 98, 44, 7), LABEL(208, 32, 40, 8),  LABEL(128, 41, 32, 8),
    LABEL(208, 80, 24, 8),  LABEL(160, 40, 36, 8), LABEL(208, 40, 40, 8),  LABEL(128, 56, 40, 8),
    LABEL(170, 249, 40, 7), LABEL(192, 48, 48, 8), LABEL(160, 96, 32, 8),  LABEL(168, 56, 24, 8),
    LABEL(192, 56, 32, 8),  LABEL(224, 56, 31, 8), LABEL(128, 64, 32, 8),  LABEL(160, 64, 48, 8),
    LABEL(208, 64, 47, 8),  LABEL(128, 72, 32, 8), LABEL(160, 72, 48, 8),  LABEL(208, 72, 47, 8),
    LABEL(128, 80, 32, 8),  LABEL(160, 80, 48, 8), LABEL(208, 80, 36, 8),  LABEL(128, 88, 48, 8),
    LABEL(178, 88, 40, 8),  LABEL(216, 88, 39, 8), LABEL(162, 32, 50, 8),
};
#undef LABEL

}  // namespace

SpriteDescriptor *SpriteSet(int n)
{
    return n >= 1 && n <= SPRITE_SETS ? &Descriptors[Starts.first[n - 1]] : nullptr;
}

int SpriteSetSize(int n) { return n >= 1 && n <= SPRITE_SETS ? SetSizes[n - 1] : 0; }

SpriteDescriptor *WordLabelSprite(int n) { return n >= 0 && n < WORD_LABELS ? &WordLabels[n] : nullptr; }
