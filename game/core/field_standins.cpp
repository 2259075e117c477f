// Stand-ins for the field state, map load and field loop routines the
// scripts call: each records its call in FieldStandInLog.
#include "core/field_standins.h"
#include "core/party_records.h"
#include <stdio.h>

std::string FieldStandInLog;

static void Log(const char *format, int a = 0, int b = 0, int c = 0, int d = 0)
{
    char line[96];
    snprintf(line, sizeof line, format, a, b, c, d);
    FieldStandInLog += line;
}

CallOutRoutine CallOutTable[CALL_OUT_SLOTS];
int32_t CurrentMapSet = -1;
int32_t MapVariant;
int32_t MapMusic, CurrentMusic;
int16_t SavedLightAngles[3];
int32_t LightMode;
uint8_t SavedAmbientColour[3];
int32_t AmbientMode;
int32_t FieldExitCode, NextGameState, ExitCausingMember;
int32_t ExitedMembers, ExitedMembersCompanion;
MessageWindow *FieldMessageWindow;
int32_t ViewCentre[3];
static int16_t DefaultAnglesStandIn[3];
static int32_t DefaultEyeStandIn[3] = {0, 0, 900};
int16_t *ViewAnglePointer = DefaultAnglesStandIn;
int32_t *ListenerPointer = ViewCentre;
int32_t *EyePositionPointer = DefaultEyeStandIn;

void TakeOverMapDescriptor(const uint8_t *descriptor) { Log("TakeOverMapDescriptor(%d);", descriptor[0]); }
void StartMapMusic(int track) { Log("StartMapMusic(%d);", track); }
void SpawnMapObjectGroup(int group) { Log("SpawnMapObjectGroup(%d);", group); }
int SpawnEnemyGroup(DataBlock *, int group, int spawnFlags, int count)
{
    Log("SpawnEnemyGroup(%d,%d,%d);", group, spawnFlags, count);
    return count;
}
int SpawnPool1Object(ObjectRecord *parent, int type, int parameter1, int parameter2)
{
    Log("SpawnPool1Object(%d,%d,%d,%d);", parent ? parent->slot : -1, type, parameter1, parameter2);
    return 1;
}
void AddTriggerZoneList(int list) { Log("AddTriggerZoneList(%d);", list); }
ModelHeader **MapModelList(int list, int *count)
{
    Log("MapModelList(%d);", list);
    *count = 0;
    return nullptr;
}
ObjectRecord *FindHitTargetInGrid(ObjectRecord *attacker, const int32_t *, const AttackShape *, uint32_t attackFlags)
{
    Log("FindHitTargetInGrid(%d,%d);", attacker->slot, (int)attackFlags);
    return nullptr;
}
ObjectRecord *FindHitPartyMember(ObjectRecord *attacker, const int32_t *, const AttackShape *, uint32_t attackFlags)
{
    Log("FindHitPartyMember(%d,%d);", attacker->slot, (int)attackFlags);
    return nullptr;
}
ItemSpellRecord *ItemSpellRecordAt(int row, int entry)
{
    Log("ItemSpellRecordAt(%d,%d);", row, entry);
    return nullptr;
}
void SpawnEffectNearListener(ObjectRecord *object, int type, int parameter1, int parameter2)
{
    Log("SpawnEffectNearListener(%d,%d,%d,%d);", object->slot, type, parameter1, parameter2);
}
int CollectCameraFaces(const int32_t *, int, int32_t[][4][3], int) { return 0; }
