// Between the kit's files: what a frame of the kit's world runs (the pool
// updates alone, or the field loop on a loaded map), reset by KitReset.
#ifndef GAME_TESTING_KIT_FRAME_H
#define GAME_TESTING_KIT_FRAME_H

extern void (*KitWorldUpdate)();

#endif
