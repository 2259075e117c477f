// Field play's data and words: the records of the map data the map load
// reads, the field state between maps, the map's loaded models and lists,
// the light state, the menu words and the field's frame counter.
#ifndef GAME_FIELD_FIELD_H
#define GAME_FIELD_FIELD_H

#include <stddef.h>
#include <stdint.h>
#include "base/behaviour_tables.h"
#include "base/data_block.h"
#include "base/models.h"
#include "base/object_record.h"
#include "base/objects.h"
#include "base/pads.h"

// Script numbers 0xFFFF and above do nothing.
enum : int32_t { NO_SCRIPT = 0xFFFF };

// --- Map data records ------------------------------------------------------------------------
// 32 bytes, MapBlock slot 0x40.
struct EntryPoint {
    uint8_t variant;         // map variant
    uint8_t unused1;
    uint16_t script;         // 0xFFFF none
    int16_t x, y, z;         // world units
    int16_t rotation[3];
    int16_t faces[4];        // faces[0] and faces[2] both -1: random placement
    int16_t viewPreset;      // -1 none
    uint8_t unused26[6];
};

// 18 bytes; MapBlock slot 0x74 holds a table of their addresses by map variant.
struct MapDescriptor {
    uint8_t music;
    uint8_t lighting;        // lighting record number
    uint8_t lightAnimation;  // 255 none
    uint8_t reverbMode;
    uint8_t reverbDepth;
    uint8_t flagByte;        // number of the map flag byte (slot 0x44)
    uint8_t objectGroup;     // map-object group spawned at load, 255 none
    uint8_t background;      // background colour number (slot 0x78)
    uint8_t staticModels;    // static-model draw list (slot 0x80)
    uint8_t unused9;
    uint8_t zoneList;        // 255 none
    uint8_t viewLimits;      // slot 0xA0
    uint8_t entryScript;     // 255 none
    uint8_t exitScript;
    uint8_t pendingScripts;  // script list numbers, 255 none
    uint8_t frameScripts;
    uint8_t encounterRow;    // 255 none
    uint8_t surfaceScript;   // run when a member steps onto a trigger surface; 255 none
};

// 32 bytes, MapBlock slot 0x30 (a table of group addresses); a group ends
// with a kind of -1.
struct MapObjectEntry {
    uint32_t kind;           // low two bits: 0 sprite, 1-3 model kinds; bit 7 see SpawnMapObjectGroup
    int16_t x, y, z;
    int16_t rotation[3];     // sprite objects: scale x, scale y and the word after them
    uint8_t unused16[8];
    uint32_t work;           // +24
    uint8_t animationSet;    // +28
    uint8_t type;
    uint8_t spawnParam1;     // +30
    uint8_t spawnParam2;
};

// 32 bytes, MapBlock slot 0x34 (a table of group addresses); a group ends
// with a kind of -1.
struct EnemyGroupEntry {
    uint32_t kind;
    int16_t x, y, z;
    int16_t rotation[3];
    int32_t faceSeeds[2];    // both 0 or both -1: find the faces under the enemy
    uint32_t work;           // copied to work words 20 and 22
    uint32_t unused28;
};

// 16 bytes, MapBlock slot 0x5C; a lighting animation (slot 0x60) is a list
// of steps of the same layout holding deltas, ended by a first byte 0xFF.
struct LightingRecord {
    uint8_t unused[4];
    int16_t angles[3];
    int16_t colour[3];
};

// --- Field state -------------------------------------------------------------------------------
// The field exit code: 1 re-enter the map at another entry point, 2 change
// map, 253 and 254 leave field play, 255 restart it.
extern int32_t FieldExitCode;
enum { EXIT_REENTER = 1, EXIT_CHANGE_MAP = 2, EXIT_LEAVE = 253, EXIT_GAME_OVER = 254, EXIT_RESTART = 255 };
// The member whose exit placed the party (it leads at the next map).
extern int32_t ExitMember;
// Set by the roster and the editor when a new journey starts; the field
// loop clears it.
extern int32_t NewStartFlag;
// Field-start bytes of the game state: the area and map chosen next (255
// none), the current music track (255 unknown), the map entry byte.
extern int32_t NextArea, NextMap, CurrentMusic, MapEntryByte;

// The loaded levels.
inline DataBlock *StateBlock() { return LevelBlock(LEVEL_STATE); }
inline DataBlock *AreaBlock() { return LevelBlock(LEVEL_AREA); }
inline DataBlock *MapBlock() { return LevelBlock(LEVEL_MAP); }
extern const MapDescriptor *CurrentDescriptor;
extern int32_t EntryScript;          // of the entry point the party came in by
extern int32_t MapEntryScript, MapExitScript;  // of the map descriptor (255 none)
extern int32_t SharedModelCount;     // models of the state's shared set
extern uint32_t *SharedModels, *CharacterModels;
extern uint8_t *ModelLoadPointer;    // free address behind the state's models
extern int32_t AreaEntryCount, MapEntryCount;
// The map's four model lists: count << 8 | first index into MapModelTable.
enum { MAP_MODEL_CAPACITY = 255 };
extern uint16_t MapModelLists[4];
extern uint32_t MapModelTable[MAP_MODEL_CAPACITY];
extern int32_t MapModelCount;
// Model i of the map's model list (0-3), or null.
ModelHeader *MapModel(int list, int i);
extern uint32_t *ObjectModels;       // the map's object model set (slot 0x24)
extern uint32_t *MapMotions;
extern uint8_t *StateModelEnd;       // the state's models end here; the map's follow
extern int32_t MapObjectCount;       // the map-object list's next free slot
// The background clear of both draw environments the map asks for.
extern uint8_t MapClearColour[3];
extern int32_t MapClearsBackground;
extern int32_t EncounterCountdown;

// --- Field play --------------------------------------------------------------------------------
enum : uint32_t {
    FIELD_DEBUG_MENU = 0x01,
    FIELD_LEAVE = 0x02,
    FIELD_MENU_OPEN = 0x04,
    FIELD_GAME_OVER = 0x02,
    FIELD_PAUSED = 0x40,
};
enum { MENU_PLAY, MENU_OPENING, MENU_OPEN, MENU_CLOSING };
extern uint8_t MenuSubState, MenuDelay;
extern int32_t MenuOwner;
extern uint32_t FieldFrameCounter;

// The two full-screen overlays are ScreenTintA and ScreenTintB (drawing.h).

// Light state: angles and ambient colour, their targets and saved copies,
// and a mode per set (0 ease and save, 1 restore, 2 ease toward the saved).
struct LightSet {
    int16_t current[3], target[3], saved[3];
    int16_t mode;
};
extern LightSet LightAngleSet, AmbientSet;
extern const LightingRecord *LightAnimation;  // null: none
extern const LightingRecord *LightStep;
void StepLightAnimation();
void UpdateLighting();

// The party's motions and model meshes by animation set (SetupPartyGraphics).
extern uint32_t *PartyMotions[PARTY_CAPACITY];
extern uint32_t *PartyMeshes[PARTY_CAPACITY];


static_assert(sizeof(EntryPoint) == 32 && offsetof(EntryPoint, script) == 2 && offsetof(EntryPoint, x) == 4 &&
                  offsetof(EntryPoint, rotation) == 10 && offsetof(EntryPoint, faces) == 16 &&
                  offsetof(EntryPoint, viewPreset) == 24,
              "EntryPoint");
static_assert(sizeof(MapDescriptor) == 18 && offsetof(MapDescriptor, objectGroup) == 6 &&
                  offsetof(MapDescriptor, zoneList) == 10 && offsetof(MapDescriptor, encounterRow) == 16 &&
                  offsetof(MapDescriptor, surfaceScript) == 17,
              "MapDescriptor");
static_assert(sizeof(MapObjectEntry) == 32 && offsetof(MapObjectEntry, x) == 4 && offsetof(MapObjectEntry, rotation) == 10 &&
                  offsetof(MapObjectEntry, work) == 24 && offsetof(MapObjectEntry, animationSet) == 28 &&
                  offsetof(MapObjectEntry, spawnParam1) == 30,
              "MapObjectEntry");
static_assert(sizeof(EnemyGroupEntry) == 32 && offsetof(EnemyGroupEntry, x) == 4 &&
                  offsetof(EnemyGroupEntry, rotation) == 10 && offsetof(EnemyGroupEntry, faceSeeds) == 16 &&
                  offsetof(EnemyGroupEntry, work) == 24,
              "EnemyGroupEntry");
static_assert(sizeof(LightingRecord) == 16 && offsetof(LightingRecord, angles) == 4 && offsetof(LightingRecord, colour) == 10,
              "LightingRecord");

#endif
