// The sprite sets the global effects draw from (sets 1 to 40, runs of
// descriptors in one table) and the word label table (31 one-picture word
// sprites, label n the word of number n).
#ifndef GAME_OBJECTS_SPRITE_SETS_H
#define GAME_OBJECTS_SPRITE_SETS_H

#include "base/object_record.h"

enum { SPRITE_SETS = 40, WORD_LABELS = 31, STATUS_HIT_WORD = 9 };

// The first picture of set n (1-40); null for any other number.  A
// record's sprite frame picks a picture of the run.
SpriteDescriptor *SpriteSet(int n);
// The pictures in set n (0 for a number outside 1-40).
int SpriteSetSize(int n);
// Label n (0-30); null for any other number.
SpriteDescriptor *WordLabelSprite(int n);

#endif
