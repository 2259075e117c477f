// The map that pits the party against itself.
#ifndef GAME_PARTY_PARTY_MIRROR_H
#define GAME_PARTY_PARTY_MIRROR_H

// Map 2 of the map set whose load hook this is.
enum { MIRROR_MAP = 2 };

// On map 2 only: each member, recomputed without its status, gives entry i
// of the map's character model sets and motion sets its class's entries
// (those of the state data), and enemy-kind record i of the map its level,
// maximum HP and MP, luck, critical chance, derived values and its class's
// body values.
void CopyPartyToEnemyKinds();

#endif
