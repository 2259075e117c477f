// The game state's words that every screen and field play share: the state
// and its data block, the area, map and entry point, the loaded levels, the
// event scripts' variable blocks, the pending-script pairs and the map
// markers.
#ifndef GAME_BASE_GLOBALS_H
#define GAME_BASE_GLOBALS_H

#include <stdint.h>

struct ArchiveEntry;

// Game states; each screen writes the next one before it returns.
enum GameStateNumber {
    STATE_TITLE,
    STATE_NEW_GAME,
    STATE_AREA_SELECT,
    STATE_FIELD,
    STATE_NAMING,
    STATE_CARD,
    STATE_ITEM_MENU,
    STATE_ENDING_VIDEO,
    STATE_SCENE_LOOP,
    STATE_GAME_OVER,
    STATE_END_SEQUENCE,
    GAME_STATES,
};
extern int32_t GameState;
// Which ending the game reached (the final defeat writes 3); nothing reads it yet.
extern uint8_t EndingByte;
// The archive entry of the current state's data block.
extern const ArchiveEntry *StateDataEntry;
// The area field play is in (the transition picture of state 3 shows its picture).
extern int32_t CurrentArea;
enum { AREA_COUNT = 11 };

// Field play's loading marks: -1 = nothing loaded, so the field loads both.
extern int32_t LoadedArea, LoadedMap;
extern int32_t CurrentMap, CurrentEntryPoint;
extern int32_t NamingFlag;

// The event scripts' variable blocks (TempBlock is the message texts') and
// the pending-script pairs the area selection resets.
enum { VARIABLE_BLOCK_BYTES = 64 };
extern uint8_t FlagBlock[VARIABLE_BLOCK_BYTES], WorkBlock[VARIABLE_BLOCK_BYTES], ItemBlock[VARIABLE_BLOCK_BYTES];
enum { PENDING_SCRIPT_PAIRS = 8 };
// The system menu map's markers: x and z of the marked place (>> 17) and
// area << 16 | map << 8 | entry point of the visit, negative when free.
struct MapMarker {
    int16_t x, z;
    int32_t word;
};
enum { MAP_MARKERS = 8 };
extern MapMarker MapMarkers[MAP_MARKERS];
static_assert(sizeof(MapMarker) == 8, "MapMarker");
extern int32_t PendingScriptPairs[PENDING_SCRIPT_PAIRS][2];

#endif
