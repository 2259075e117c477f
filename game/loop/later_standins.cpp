// Stand-ins for the parts of the game that come later (combat, status
// effects, the party AI, the field menus and the sound-cue ring):
// empty routines that record their calls, and the record they keep.
#include <string.h>
#include "screens/menus/field_menus.h"
#include "base/pools.h"
#include "loop/stand_in_log.h"
#include "base/globals.h"
#include "drawing/frames.h"

StandInCall StandInLog[STAND_IN_LOG_SIZE];
int32_t StandInLogCount;

void RecordStandInCall(const char *name, const void *object, int32_t first, int32_t second)
{
    StandInLog[StandInLogCount % STAND_IN_LOG_SIZE] = {name, object, first, second};
    StandInLogCount++;
}

void ClearStandInLog() { StandInLogCount = 0; }

int32_t CountStandInCalls(const char *name)
{
    int32_t count = 0;
    int32_t first = StandInLogCount > STAND_IN_LOG_SIZE ? StandInLogCount - STAND_IN_LOG_SIZE : 0;
    for (int32_t i = first; i < StandInLogCount; i++) {
        count += strcmp(StandInLog[i % STAND_IN_LOG_SIZE].name, name) == 0;
    }
    return count;
}

const StandInCall *LastStandInCall(const char *name)
{
    int32_t first = StandInLogCount > STAND_IN_LOG_SIZE ? StandInLogCount - STAND_IN_LOG_SIZE : 0;
    for (int32_t i = StandInLogCount - 1; i >= first; i--) {
        if (strcmp(StandInLog[i % STAND_IN_LOG_SIZE].name, name) == 0) {
            return &StandInLog[i % STAND_IN_LOG_SIZE];
        }
    }
    return nullptr;
}

// --- The party AI ---------------------------------------------------------------------------------
void UpdatePartyAi() {}
