// Walkers and flyers on a one-layer floor at height 0 (4000 units square,
// 250-unit tiles, one tile at x 1000..1250, z 1000..1250 a wall), the
// fighter fixture's member 0 and enemy slot 1 standing on it, member 0 on
// pad 0 with nothing pressed.
#ifndef GAME_MAPS_ENEMIES_TESTS_MOVER_FIXTURE_H
#define GAME_MAPS_ENEMIES_TESTS_MOVER_FIXTURE_H

#include "fighter_fixture.h"
#include "collision_mesh.h"
#include "base/pads.h"
#include "base/party_records.h"
#include "maps/enemies/movers.h"
#include <stdio.h>

class WithMover : public WithFighter {
protected:
    enum { WALL_X = 1000, WALL_Z = 1000, TILE = 250 };
    CollisionMeshBuilder builder;

    void SetUp() override
    {
        WithFighter::SetUp();
        builder.faces.clear();
        for (int x = -2000; x < 2000; x += TILE) {
            for (int z = -2000; z < 2000; z += TILE) {
                uint16_t flags = x == WALL_X && z == WALL_Z ? FACE_BLOCKING : 0;
                builder.Floor(x, z, x + TILE, z + TILE, 0, flags);
            }
        }
        CollisionMesh = builder.Build();
        for (ObjectRecord *r : {member, enemy}) r->y = r->floorHeight = r->floor2Height = 0;
        Settle();
        MemberControls[0].padNumber = 0;
        memset(PadEvents, 0, sizeof PadEvents);
        SetFrames(FRAMES);
    }
    void SetFrames(int frames) { *(uint16_t *)(motion + 0x16) = (uint16_t)frames; }
    // The enemy in the middle of a blow: animation n at frame f, not looping.
    void InBlow(uint8_t kind, int16_t animation, int16_t frame)
    {
        enemy->flags = (enemy->flags | OBJ_ACTING) & ~OBJ_ANIMATION_LOOPS;
        enemy->aiState = kind, enemy->aiTimer = 0;
        enemy->animation = animation, enemy->frame = frame;
    }
    // The record on the faces under it, as a placement leaves it.
    void OnFloor(ObjectRecord *r)
    {
        EmptyFaceSlots(r);
        FindModelFacesUnder(CollisionMesh, r, 0);
        ResolveGroundCollision(r);
    }
    // The member and the enemy where they stand now.
    void Settle()
    {
        OnFloor(member);
        OnFloor(enemy);
    }
    size_t Sounds(const std::string &containing = "") { return Lines("sound", containing).size(); }
    // The draw (mod 100) that follows the first damage of the trace, or -1.
    int FirstDrawAfterDamage()
    {
        bool afterDamage = false;
        for (const std::string &line : KitTrace({"damage", "draw"})) {
            int frame, value;
            if (line.find(" damage ") != std::string::npos) afterDamage = true;
            if (afterDamage && sscanf(line.c_str(), "%d draw %d", &frame, &value) == 2) return value % 100;
        }
        return -1;
    }
    // A generator state whose next draws give value % modulus for each
    // (value, modulus) in turn (searched from 0).
    static uint32_t StateFor(const std::vector<std::pair<int, int>> &draws)
    {
        for (uint32_t start = 0;; start++) {
            uint32_t s = start;
            bool fits = true;
            for (const auto &d : draws) {
                s = s * 214013u + 2531011u;
                if ((int)((s >> 16) & 0x7FFF) % d.second != d.first) {
                    fits = false;
                    break;
                }
            }
            if (fits) return start;
        }
    }
};

#endif
