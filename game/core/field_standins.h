// What the scripts, the camera and the item offer need of field play that
// the field state, map load and field loop own: declared here until those
// land, defined by stand-ins that record their calls in FieldStandInLog.
#ifndef GAME_CORE_FIELD_STANDINS_H
#define GAME_CORE_FIELD_STANDINS_H

#include <stdint.h>
#include <string>
#include "core/data_block.h"
#include "core/message.h"
#include "core/models.h"
#include "core/object_record.h"

// Every stand-in call, "Name(arguments);" one after another.
extern std::string FieldStandInLog;

// Live call-out table C of the current map set.
typedef uint32_t (*CallOutRoutine)(ObjectRecord *object, uint32_t argument);
enum { CALL_OUT_SLOTS = 72 };
extern CallOutRoutine CallOutTable[CALL_OUT_SLOTS];
extern int32_t CurrentMapSet;                // -1: the map is in no map set

// The map in play.
extern int32_t MapVariant;
extern int32_t MapMusic, CurrentMusic;
extern int16_t SavedLightAngles[3];
extern int32_t LightMode;
extern uint8_t SavedAmbientColour[3];
extern int32_t AmbientMode;
// Music, lighting record and lighting animation taken over from a map
// descriptor of the current variant.
void TakeOverMapDescriptor(const uint8_t *descriptor);
void StartMapMusic(int track);

void SpawnMapObjectGroup(int group);
int SpawnEnemyGroup(DataBlock *mapBlock, int group, int spawnFlags, int count);
int SpawnPool1Object(ObjectRecord *parent, int type, int parameter1, int parameter2);
void AddTriggerZoneList(int list);
// The models of the map's model list n (0-5) and their count.
ModelHeader **MapModelList(int list, int *count);

// The hit searches: the first record the attack shape touches, or null.
struct AttackShape;
ObjectRecord *FindHitTargetInGrid(ObjectRecord *attacker, const int32_t *position, const AttackShape *shape, uint32_t attackFlags);
ObjectRecord *FindHitPartyMember(ObjectRecord *attacker, const int32_t *position, const AttackShape *shape, uint32_t attackFlags);

// The wall probe: the quads of the map's static models in half (0 or 1)
// of the nine cells around the eye position, at most max.
enum { CAMERA_PROBE_FACES = 99 };
int CollectCameraFaces(const int32_t *eye, int half, int32_t quads[][4][3], int max);

// Row, entry of the item and spell table of the loaded field data.
struct ItemSpellRecord;
ItemSpellRecord *ItemSpellRecordAt(int row, int entry);

// Leaving the field; the members that have walked out and its companion count.
extern int32_t FieldExitCode, NextGameState, ExitCausingMember;
extern int32_t ExitedMembers, ExitedMembersCompanion;

// A pool effect placed near the listener (the map objects' services).
void SpawnEffectNearListener(ObjectRecord *object, int type, int parameter1, int parameter2);

// The field's dialogue window.
extern MessageWindow *FieldMessageWindow;

// The view: the three pointers the view matrix reads, the camera target
// point (also the listener).
extern int16_t *ViewAnglePointer;
extern int32_t *ListenerPointer;
extern int32_t *EyePositionPointer;
extern int32_t ViewCentre[3];

#endif
