// Word labels and markers over a record: the word label (pool-3 type 41,
// which also carries the game core's status visuals), its starter (pool-1
// type 189) and the pulsing marker (pool-3 type 42); with the pop-up and
// fade that labels and glows share.
#ifndef GAME_OBJECTS_LABELS_H
#define GAME_OBJECTS_LABELS_H

#include "base/object_record.h"

enum { POOL3_WORD_LABEL = 41, POOL3_PULSE_MARKER = 42 };

void WordLabel(ObjectRecord *label);
void WordLabelStarter(ObjectRecord *starter);
void PulseMarker(ObjectRecord *marker);

// A label's or glow's set-up: palette 0/0, colour 255 unshaded, scale 0,
// frame 0, drawn 10 entries nearer.
void SetUpLabel(ObjectRecord *record);
// Its look in the call with counter c: while c is below 12 it pops up
// (scale rsin(c x 128) x numerator / denominator); from 32 it fades
// (e = 1279 - 32 c: colour e AND 255, draw mode (e >> 8) OR 2).  True in
// the call with counter 39, its last.
bool PopUpAndFade(ObjectRecord *record, int counter, int numerator, int denominator);

#endif
