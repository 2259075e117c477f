// The map sets: every behaviour family's routines placed in the tables of
// the sets that use them, once, before the first map is loaded; and the
// town's area-entry hook that picks its stage.
#ifndef GAME_MAPS_MAP_SETS_H
#define GAME_MAPS_MAP_SETS_H

void PlaceMapSetRoutines();
void SelectTownStage();

#endif
