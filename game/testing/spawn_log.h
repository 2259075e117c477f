// The pools' spawns as the linked test programs see them: the drawing
// environment's trace sink keeps each spawn line's pool and type (also a
// spawn a full pool refused), oldest first, until the log is cleared.
#ifndef GAME_TESTING_SPAWN_LOG_H
#define GAME_TESTING_SPAWN_LOG_H

#include <vector>

struct LoggedSpawn {
    int pool, type;
};

// The object trace's sink that keeps the spawn lines.
void LogSpawnLine(const char *line);
void ClearSpawnLog();
const std::vector<LoggedSpawn> &SpawnLog();
// The types spawned into the pool (1 to 3), in order.
std::vector<int> SpawnedTypes(int pool);
// How many spawns of the type the pool has seen.
int CountSpawns(int pool, int type);

#endif
