// The game state's words that every screen and field play share.
#include "base/globals.h"

int32_t GameState;
uint8_t EndingByte;
const ArchiveEntry *StateDataEntry;
int32_t CurrentArea;
int32_t LoadedArea = -1, LoadedMap = -1;
int32_t CurrentMap, CurrentEntryPoint;
int32_t NamingFlag;
uint8_t FlagBlock[VARIABLE_BLOCK_BYTES], WorkBlock[VARIABLE_BLOCK_BYTES], ItemBlock[VARIABLE_BLOCK_BYTES];
int32_t PendingScriptPairs[PENDING_SCRIPT_PAIRS][2];
MapMarker MapMarkers[MAP_MARKERS];
