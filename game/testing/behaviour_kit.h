// The behaviour test kit: a world of party members, enemies and pool
// records on the real game core and pools, stepped frame by frame with the
// frame count as the clock, and a trace of what happened, one text line per
// event ("12 spawn p3:5 type 200 parent p1:0 row 0 column -1").
//
//   KitReset(seed)                   empty world, seed, frame 0, trace on
//   KitPlaceMember(slot, ...)        a party member (raises the party size)
//   KitPlaceEnemy(slot, ...)         an enemy with its kind bits and HP
//   KitSpawn(pool, host, type)       a pool record spawned from a host
//   KitSetLiveRoutine(pool, t, r)    routine r for map-set type t (192-255)
//   KitRunFrames(n)                  n world updates with their frame ends
//   KitFrame()                       the frame count
//   KitTrace(kinds)                  the trace lines of those kinds
//   KitWatch(name, field, bytes)     a "watch" line when a field changes
//   KitNote(format, ...)             a test's own trace line
//   KitFirstDifference(a, b)         "" or the first differing line
#ifndef GAME_TESTING_BEHAVIOUR_KIT_H
#define GAME_TESTING_BEHAVIOUR_KIT_H

#include <stdint.h>
#include <string>
#include <vector>
#include "core/object_record.h"
#include "core/objects.h"

void KitReset(uint32_t seed = 1);

// Positions in whole world units; flags are added to active and party side.
ObjectRecord *KitPlaceMember(int slot, int classByte, int hp, int mp, int x, int y, int z, int heading,
                             uint32_t flags = 0);
// Active and hittable through the grid, a 40 x 40 footprint 60 high;
// kindBits go to its combat record.
ObjectRecord *KitPlaceEnemy(int slot, uint32_t kindBits, int hp, int x, int y, int z);

// The record spawned (pool 3 at the host's position), or null when full.
ObjectRecord *KitSpawn(int pool, ObjectRecord *host, int type);
void KitSetLiveRoutine(int pool, int type, ObjectRoutine routine);

// Each frame: the grids cleared, active enemies linked, pools 1, 2 and 3
// updated, then the frame end (one generator draw, FrameCounter + 1).
void KitRunFrames(int n);
int KitFrame();

// Lines whose event (the word after the frame number) is one of kinds,
// e.g. {"spawn", "free"}; all lines for an empty list.
std::vector<std::string> KitTrace(const std::vector<std::string> &kinds = {});
// After each frame, "watch NAME VALUE" when the signed 1-, 2- or 4-byte
// field has changed since the last frame (or since the watch began).
void KitWatch(const char *name, const void *field, int bytes);
void KitNote(const char *format, ...) __attribute__((format(printf, 1, 2)));
std::string KitFirstDifference(const std::vector<std::string> &expected, const std::vector<std::string> &actual);

#endif
