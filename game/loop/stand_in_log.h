// Routines of parts of the game not built yet stand in as empty routines
// that record their calls, so that tests can see what field play asks of
// them.
#ifndef GAME_LOOP_STAND_IN_LOG_H
#define GAME_LOOP_STAND_IN_LOG_H

#include <stdint.h>

struct StandInCall {
    const char *name;
    const void *object;
    int32_t first, second;
};
enum { STAND_IN_LOG_SIZE = 256 };
// The last STAND_IN_LOG_SIZE calls, oldest first from StandInLogStart.
extern StandInCall StandInLog[STAND_IN_LOG_SIZE];
extern int32_t StandInLogCount;   // calls recorded since the last clear
void RecordStandInCall(const char *name, const void *object, int32_t first, int32_t second);
void ClearStandInLog();

// Calls of the named routine recorded since the last clear (within the log).
int32_t CountStandInCalls(const char *name);
// The latest recorded call of the named routine, or null.
const StandInCall *LastStandInCall(const char *name);

// The party AI (followers' opponents), once per world update.
void UpdatePartyAi();

#endif
