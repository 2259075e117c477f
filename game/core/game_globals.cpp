// The game state's words that every screen and field play share: the state,
// the area, map and entry point, the loaded levels and the event scripts'
// variable blocks.
#include "core/console_main.h"
#include "core/event_script.h"
#include "core/field.h"
#include "core/game_states.h"

int32_t GameState;
const ArchiveEntry *StateDataEntry;
int32_t CurrentArea;
int32_t LoadedArea = -1, LoadedMap = -1;
int32_t CurrentMap, CurrentEntryPoint;
int32_t NamingFlag;
uint8_t FlagBlock[64], WorkBlock[64], ItemBlock[64];
int32_t PendingScriptPairs[PENDING_SCRIPT_PAIRS][2];
MapMarker MapMarkers[MAP_MARKERS];

// Field play's state.
int32_t FieldExitCode;
int32_t ExitMember;
int32_t NewStartFlag;
int32_t NextArea = 255, NextMap = 255, CurrentMusic = 255, MapEntryByte;
const MapDescriptor *CurrentDescriptor;
int32_t EntryScript = NO_SCRIPT;
int32_t MapEntryScript = 255, MapExitScript = 255;
int32_t SharedModelCount;
uint32_t *SharedModels, *CharacterModels;
uint8_t *ModelLoadPointer;
uint8_t *StateModelEnd;
int32_t AreaEntryCount, MapEntryCount;
uint16_t MapModelLists[4];
uint32_t MapModelTable[MAP_MODEL_CAPACITY];
int32_t MapModelCount;
uint32_t *ObjectModels;
uint32_t *MapMotions;
int32_t EncounterCountdown;
uint8_t MapClearColour[3];
int32_t MapClearsBackground;
int32_t MapObjectCount;
