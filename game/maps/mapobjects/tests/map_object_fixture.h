// The kit's world with the map sets' tables in place, map set 4's live,
// and the listener at the origin; helpers to place objects, touch them and
// stand on them.
#ifndef GAME_MAPS_MAPOBJECTS_TESTS_MAP_OBJECT_FIXTURE_H
#define GAME_MAPS_MAPOBJECTS_TESTS_MAP_OBJECT_FIXTURE_H

#include "tessel_test.h"
#include "behaviour_kit.h"
#include "field/camera.h"
#include "field/field.h"
#include "base/objects.h"
#include "party/party_update.h"
#include "maps/mapobjects/map_objects.h"
#include "field/map_placement.h"
#include "base/behaviour_tables.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <functional>
#include <string>
#include <vector>

// A trace line of the frame.
inline std::string At(int frame, const std::string &line) { return std::to_string(frame) + " " + line; }

class WithMapObjects : public ::testing::Test {
protected:
    void SetUp() override
    {
        KitReset();
        PlaceMapObjectRoutines();
        memcpy(MapHandlerTables.mapObjects, MapSets[4].mapObjects, sizeof MapHandlerTables.mapObjects);
        memset(ViewCentre, 0, sizeof ViewCentre);
        MapObjectCount = 0;
        ClearMapObjectFaults();
    }
    // A placed map object of the type at (x, y, z) units, as the placement
    // leaves it.
    ObjectRecord *Place(int slot, int type, int x, int y, int z, int wordA = 0, int wordB = 0)
    {
        ObjectRecord *r = &MapObjectRecords[slot];
        memset(r, 0, sizeof *r);
        r->flags = 0xC0200000u;
        r->type = (uint8_t)type;
        r->slot = (uint8_t)slot;
        r->itemTable = 0x81;
        r->kind = 0x81;
        r->x = x << 12, r->y = y << 12, r->z = z << 12;
        r->work20 = (int16_t)wordA;
        r->work22 = (int16_t)wordB;
        r->scaleX = r->scaleY = r->scaleZ = 4096;
        return r;
    }
    // Map set n's table B live.
    void UseMapSet(int set) { memcpy(MapHandlerTables.mapObjects, MapSets[set].mapObjects, sizeof MapHandlerTables.mapObjects); }
    // A member's touch during the last frame, as the collision leaves it.
    void Touch(ObjectRecord *r, int m = 0)
    {
        r->contactBits |= (uint8_t)(1 << m);
        r->flags |= OBJ_HIT;
        r->parent = &PartyRecords[m];
    }
    // Member m standing on the object (and so over it), as the collision
    // leaves it; off it again.
    void StandOn(ObjectRecord *r, int m = 0)
    {
        PartyRecords[m].stoodOn = r;
        PartyRecords[m].flags |= OBJ_GUARDING | OBJ_MEMBER_OVER;
    }
    void StepOff(int m = 0)
    {
        PartyRecords[m].stoodOn = nullptr;
        PartyRecords[m].flags &= ~(OBJ_GUARDING | OBJ_MEMBER_OVER);
    }
    // The trace lines of the kinds that contain the text.
    std::vector<std::string> Lines(const std::vector<std::string> &kinds, const std::string &containing)
    {
        std::vector<std::string> lines;
        for (const std::string &line : KitTrace(kinds)) {
            if (line.find(containing) != std::string::npos) lines.push_back(line);
        }
        return lines;
    }
    // The lines of the kind in the frame that contain the text.
    int CountAt(const char *kind, const std::string &containing, int frame)
    {
        int n = 0;
        for (const std::string &line : Lines({kind}, containing)) n += line.rfind(std::to_string(frame) + " ", 0) == 0;
        return n;
    }
    static int Units(int32_t v) { return v >> 12; }
    // How many of the lines contain the text.
    static int CountContaining(const std::vector<std::string> &lines, const std::string &text)
    {
        int n = 0;
        for (const std::string &line : lines) n += line.find(text) != std::string::npos;
        return n;
    }
    // The middle word of each shake line from the frame on.
    std::vector<int> ShakesFrom(int frame)
    {
        std::vector<int> shakes;
        for (const std::string &line : Lines({"shake"}, "")) {
            int f, x, y, z;
            sscanf(line.c_str(), "%d shake %d %d %d", &f, &x, &y, &z);
            if (f >= frame) shakes.push_back(y);
        }
        return shakes;
    }
    // The frames of the lines of the kind that contain the text.
    std::vector<int> FramesOf(const char *kind, const std::string &containing)
    {
        std::vector<int> frames;
        for (const std::string &line : Lines({kind}, containing)) frames.push_back(atoi(line.c_str()));
        return frames;
    }
    // The values the named record drew in the frame.
    std::vector<int> DrawsIn(const char *name, int frame)
    {
        std::vector<int> draws;
        for (const KitDraw &d : KitDrawsBy(name)) {
            if (d.frame == frame) draws.push_back(d.value);
        }
        return draws;
    }
    // One frame of the map objects: the grid cleared, the dispatch.
    void Frames(int n)
    {
        for (int i = 0; i < n; i++) {
            ClearObjectGrids();
            UpdateMapObjects();
        }
    }
};

// The edge-case tables: a name and a run on the fixture each.
class Edges : public WithMapObjects {
public:
    using WithMapObjects::CountAt;
    using WithMapObjects::Lines;
    using WithMapObjects::Place;
    using WithMapObjects::StandOn;
    using WithMapObjects::StepOff;
    using WithMapObjects::Touch;
    using WithMapObjects::UseMapSet;
    int Count(const char *kind, int frame) { return CountAt(kind, "", frame); }
};
struct EdgeCase {
    const char *name;
    std::function<void(Edges &)> run;
};

#endif
