// Field play's words: the field state between maps, the map's loaded
// models and lists, the light state, the menu words and the frame counter
// of field play.
#include "field/field.h"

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
uint8_t MenuSubState, MenuDelay;
int32_t MenuOwner;
uint32_t FieldFrameCounter;
LightSet LightAngleSet, AmbientSet;
const LightingRecord *LightAnimation;
const LightingRecord *LightStep;
uint32_t *PartyMotions[PARTY_CAPACITY];
uint32_t *PartyMeshes[PARTY_CAPACITY];
