// The behaviour test kit: a world of party members, enemies and pool
// records on the real game core and pools, stepped frame by frame with the
// frame count as the clock, and a trace of what happened, one text line per
// event ("12 spawn p3:5 type 200 parent p1:0 row 0 column -1").
//
//   KitReset(seed)                   empty world, seed, frame 0, trace on
//   (map_block_fixture.h)            a small map block with enemy kinds
//   KitLoadMap(mapSet)               the generated map of a map set (CD on R:)
//   KitPlaceMember(slot, ...)        a party member (raises the party size)
//   KitPlaceEnemy(slot, ...)         an enemy with its kind bits and HP
//   KitPlaceMapObjects(entries)      map objects from placement entries
//   KitSpawn(pool, host, type)       a pool record spawned from a host
//   KitSetLiveRoutine(pool, t, r)    routine r for map-set type t (192-255)
//   KitPads(script)                  pad 0's held buttons, frame by frame
//   KitRunFrames(n)                  n world updates with their frame ends
//   KitFrame()                       the frame count
//   KitTrace(kinds)                  the trace lines of those kinds
//   KitWatch(name, field, bytes)     a "watch" line when a field changes
//   KitNote(format, ...)             a test's own trace line
//   KitFirstDifference(a, b)         "" or the first differing line
//   KitDrawsBy(name)                 the generator's draws for a record
#ifndef GAME_TESTING_BEHAVIOUR_KIT_H
#define GAME_TESTING_BEHAVIOUR_KIT_H

#include <stdint.h>
#include <string>
#include <vector>
#include "base/object_record.h"
#include "field/field.h"
#include "base/objects.h"

void KitReset(uint32_t seed = 1);

// After KitReset: the first map of the map set (in area, map order) loaded
// from the generated CD on drive R: as the field state loads it, with
// member 0 on pad 0; false for a map set that names no map.  From then on
// a frame is a frame of the field loop, drawn into the device the program
// links.  Links with the game core's linked build (game_behaviour_kit_field).
// The party enters through the entry point given.
bool KitLoadMap(int mapSet, int entryPoint = 0);
bool KitMapOf(int mapSet, int *area, int *map);

// Positions in whole world units; flags are added to active and party side.
// On a loaded map members keep what the map load gave them and stand on
// the floor under them, as enemies do.
ObjectRecord *KitPlaceMember(int slot, int classByte, int hp, int mp, int x, int y, int z, int heading,
                             uint32_t flags = 0);
// Active and hittable through the grid, a 40 x 40 footprint 60 high;
// kindBits go to its combat record, with 10 MP.
ObjectRecord *KitPlaceEnemy(int slot, uint32_t kindBits, int hp, int x, int y, int z);

// Map objects from placement entries (ended by a kind of -1), placed as
// the map load places a group: behind those placed so far, on the floor
// under them.  The first record placed, or null when none was.
ObjectRecord *KitPlaceMapObjects(const MapObjectEntry *entries);

// The record spawned (pool 3 at the host's position), or null when full.
ObjectRecord *KitSpawn(int pool, ObjectRecord *host, int type);
void KitSetLiveRoutine(int pool, int type, ObjectRoutine routine);

// Pad 0's held word each frame (pressed: what it newly holds); none by
// default.
void KitPads(uint16_t (*held)(int frame));

// Each frame: the pads from their script, the world (without a map, in the
// field loop's order: the sound-cue ring, the grids cleared, the map
// objects, the enemies, pools 1, 2 and 3, then FieldFrameCounter + 1; on a
// map: the field loop's frame), the watched fields, then the frame end
// (one generator draw, FrameCounter + 1), with no wait.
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
// The values the generator drew for the record named ("o2", "m0": the
// trace's "draw VALUE by NAME" lines), with the frames they were drawn in.
struct KitDraw {
    int frame, value;
};
std::vector<KitDraw> KitDrawsBy(const char *name);

#endif
