// Word labels and markers over a record.  The counter of a label is its
// state: 0 in its first call, one more after each.
#include "objects/labels.h"
#include "base/frame.h"
#include "base/party_records.h"
#include "base/pools.h"
#include "console/geometry.h"
#include "objects/shared_helpers.h"
#include "objects/sprite_sets.h"

enum { UNIT = 4096, NEARER = -10, POP_CALLS = 12, FADE_FROM = 32, LAST_CALL = 39 };
enum : uint8_t { UNSHADED = 0x01, SEMI_TRANSPARENT = 0x02 };

void SetUpLabel(ObjectRecord *record)
{
    SetPalette(record, 0, 0);
    SetColour(record, 255, 255, 255);
    record->colourFlags = UNSHADED;
    record->scaleX = record->scaleY = 0;
    record->spriteFrame = 0;
    record->otBias = NEARER;
}

bool PopUpAndFade(ObjectRecord *record, int counter, int numerator, int denominator)
{
    if (counter < POP_CALLS) {
        record->scaleX = record->scaleY = (int16_t)(rsin(counter * 128) * numerator / denominator);
    }
    if (counter >= FADE_FROM) {
        int32_t e = 1279 - counter * 32;
        SetColour(record, e & 255, e & 255, e & 255);
        record->colourFlags = (uint8_t)((e >> 8) | SEMI_TRANSPARENT);
    }
    return counter == LAST_CALL;
}

// Over its parent at the parent's height (+18, taken at set-up).
void WordLabel(ObjectRecord *label)
{
    const ObjectRecord *parent = label->parent;
    if (label->state == 0) {
        SetUpLabel(label);
        label->busy = GetActorHeight(parent);
    }
    label->x = parent->x;
    label->y = parent->y + label->busy * UNIT;
    label->z = parent->z;
    if (PopUpAndFade(label, label->state, 9, 8)) {
        EndPoolObject(label);
        return;
    }
    label->state++;
}

// The label numbered by its palette column; none past the table.
void WordLabelStarter(ObjectRecord *starter)
{
    SpriteDescriptor *word = WordLabelSprite(starter->spawnParam1);
    if (word) {
        SpawnPool3Object(starter->parent, &starter->x, word, POOL3_WORD_LABEL, 0, 0);
    }
    EndPoolObject(starter);
}

// Shown once: its spawner spawns it every frame it is wanted.
void PulseMarker(ObjectRecord *marker)
{
    if (marker->state != 0) {
        EndPoolObject(marker);
        return;
    }
    const ObjectRecord *parent = marker->parent;
    SetColour(marker, 255, 255, 255);
    marker->spriteFrame = marker->workByte = marker->aiState = marker->aiTimer = 0;
    marker->scaleX = marker->scaleY = (int16_t)(4096 + rsin((int32_t)(FrameCounter * 512)) / 2);
    marker->otBias = NEARER;
    marker->x = parent->x;
    marker->y = parent->y + GetActorHeight(parent) * UNIT;
    marker->z = parent->z;
    marker->state = 1;
}
