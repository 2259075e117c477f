// Map script call-outs: the routines event-script operation 0 calls through
// live table C.
#ifndef GAME_CORE_CALL_OUTS_H
#define GAME_CORE_CALL_OUTS_H

// Puts the call-outs into table C of the map sets that hold them (once,
// when the map sets are set up).
void PlaceCallOuts();

#endif
