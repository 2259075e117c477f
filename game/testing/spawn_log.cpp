// The spawn log of the linked test programs.
#include "spawn_log.h"
#include <stdio.h>

static std::vector<LoggedSpawn> Spawns;

void LogSpawnLine(const char *line)
{
    int pool = 0, type = 0;
    // Both formats must yield two values, since the number skipped by %*d is not counted: "spawn
    // p2:5 type 7" stores {2, 7}. A "full" line stops matching at the colon, so the second format
    // rereads it from the start.
    if (sscanf(line, "spawn p%d:%*d type %d", &pool, &type) == 2 ||
        sscanf(line, "spawn p%d full type %d", &pool, &type) == 2) {
        Spawns.push_back({pool, type});
    }
}

void ClearSpawnLog() { Spawns.clear(); }

const std::vector<LoggedSpawn> &SpawnLog() { return Spawns; }

std::vector<int> SpawnedTypes(int pool)
{
    std::vector<int> types;
    for (const LoggedSpawn &s : Spawns) {
        if (s.pool == pool) types.push_back(s.type);
    }
    return types;
}

int CountSpawns(int pool, int type)
{
    int n = 0;
    for (const LoggedSpawn &s : Spawns) n += s.pool == pool && s.type == type;
    return n;
}
