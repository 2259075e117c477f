// Doors on the generated CD's map of map set 4, with the real collision:
// a shut door's box stops the leader, refusing it with the locked text,
// until an open request raises it; a door closing on the leader squeezes
// it and the party update puts it back where the party last stood safely; and
// the door save enters the map inside door R, which opens at the first
// touch, lets the party out and closes behind it under the scripted view
// while the world stands still.
#include "kit_maps_fixture.h"
#include "behaviour_kit.h"
#include "game_cd.h"
#include "field/camera.h"
#include "field/collision.h"
#include "field/field.h"
#include "base/frame.h"
#include "base/objects.h"
#include "party/party_update.h"
#include "maps/mapobjects/door_record.h"
#include "maps/mapobjects/map_objects.h"
#include "gtest/gtest.h"
#include <math.h>
#include <stdlib.h>

namespace {

enum { PAD_UP = 0x10 };
int WalkFrom = 1 << 30, WalkTo = 1 << 30;
uint16_t UpFromWalkFrom(int frame) { return frame >= WalkFrom && frame < WalkTo ? PAD_UP : 0; }

int32_t Units(int32_t v) { return v >> 12; }

class DoorsWithCollision : public WithKitMaps {
protected:
    void SetUp() override
    {
        WithKitMaps::SetUp();
        bool found = false;
        for (const std::vector<std::string> &words : ManifestLines("plain", "field")) {
            if (words.size() == 5 && words[1] == "door") {
                for (int i = 0; i < 3; i++) door[i] = atoi(words[2 + i].c_str());
                found = true;
            }
        }
        ASSERT_TRUE(found) << "no door in the manifest";
        WalkFrom = WalkTo = 1 << 30;
        KitPads(UpFromWalkFrom);
    }
    // Frames until `done` holds after one (at most `limit`); the frames run.
    template <typename Done>
    int RunUntil(Done done, int limit)
    {
        for (int n = 1; n <= limit; n++) {
            KitRunFrames(1);
            if (done()) return n;
        }
        return -1;
    }
    int door[3] = {};
};

}  // namespace

// On the field map a shut door (state 99, no touch script) of R's model
// stands across the leader's walk north: its box stops the leader (the
// member's side-contact bit and the touch flag on the door, the blocking
// bits in the member's collision word) while Up is held, and the door
// stays shut, refusing the push every 5 calls with sample 29 and state
// text 290 spoken by the leader (a door at rest does not squeeze).  The
// key let go and the wait run out, an open request raises the door, which
// is then not solid, and Up walks the leader on through where it stood.
TEST_F(DoorsWithCollision, AShutDoorStopsTheLeaderUntilItIsOpened)
{
    ASSERT_TRUE(KitLoadMap(4));
    ObjectRecord &leader = PartyRecords[0];
    ASSERT_EQ(Units(leader.z), -384);
    MapObjectEntry entries[2] = {};
    entries[0].kind = 0xFF81;   // a model with a collision part, no touch script
    entries[0].x = (int16_t)Units(leader.x), entries[0].y = 16, entries[0].z = -200;
    entries[0].work = 99;       // shut until a script opens it
    entries[0].animationSet = 1;
    entries[0].type = 1;
    entries[1].kind = 0xFFFFFFFFu;
    ObjectRecord *shut = KitPlaceMapObjects(entries);
    ASSERT_TRUE(shut);
    EXPECT_FALSE(shut->flags & OBJ_PROTECTED) << "solid";
    KitRunFrames(12);   // past the door's first calls

    WalkFrom = KitFrame();
    int stopped = RunUntil([&] { return (shut->contactBits & 1) != 0; }, 40);
    ASSERT_GT(stopped, 0) << "never touched: the leader is at z " << Units(leader.z);
    EXPECT_TRUE(shut->flags & OBJ_HIT) << "touched on a side";
    EXPECT_EQ(shut->parent, &leader) << "the toucher";
    EXPECT_EQ(leader.collision & 0x08000800u, 0x08000800u) << "the blocking contact";
    KitRunFrames(10);
    EXPECT_LT(Units(leader.z), -200 - 20) << "held south of the door's face while Up is";
    EXPECT_GT(Units(leader.z), -200 - 20 - 40);
    EXPECT_EQ(DoorState(shut), 99);
    EXPECT_EQ(DoorPosition(shut), 0);
    EXPECT_EQ(Units(shut->y), 16) << "still shut";
    EXPECT_FALSE(leader.flags & OBJ_FALLEN) << "not thrown back";
    std::vector<std::string> refusals = KitTrace({"object"}), samples;
    for (const std::string &line : KitTrace({"sound"})) {
        if (line.find(" effect 29 ") != std::string::npos) samples.push_back(line);
    }
    ASSERT_GE(refusals.size(), 2u) << "the push was never refused";
    ASSERT_EQ(samples.size(), refusals.size());
    for (size_t i = 0; i < refusals.size(); i++) {
        std::string frame = refusals[i].substr(0, refusals[i].find(' '));
        EXPECT_EQ(refusals[i], frame + " object text state 290 speaker m0");
        EXPECT_EQ(samples[i], frame + " sound effect 29 pitch 768 left 3072 right 3072");
        if (i) {
            EXPECT_EQ(atoi(frame.c_str()) - atoi(refusals[i - 1].c_str()), 5) << "the wait counter";
        }
    }

    WalkTo = KitFrame();
    KitRunFrames(6);
    DoorState(shut) = 20;
    EXPECT_EQ(RunUntil([&] { return Units(shut->y) > 16 + 100; }, 40), 11) << "3 + 4 + ... + 12, then 13 + 14: 102 units";
    EXPECT_TRUE(shut->flags & OBJ_PROTECTED) << "open: not solid";
    WalkFrom = KitFrame(), WalkTo = 1 << 30;
    int through = RunUntil([&] { return Units(leader.z) > -200 + 20; }, 60);
    ASSERT_GT(through, 0) << "not released: the leader is at z " << Units(leader.z) << " door " << DoorState(shut) << " "
                          << DoorPosition(shut) << " y " << Units(shut->y) << std::hex << " flags " << shut->flags
                          << " leader " << leader.flags << " collision " << leader.collision;
}

// A door that closes on the leader standing under it: while the door is
// up the leader's point passes beneath its box; in the call the door is
// down (18 calls) the box holds the leader, a blocking contact; in the
// next call (state 15) the squeeze sets the fallen flag and bit 0x8000 in
// the leader's collision word, without counting the call.
TEST_F(DoorsWithCollision, ADoorClosingOnTheLeaderSqueezesIt)
{
    ASSERT_TRUE(KitLoadMap(4));
    ObjectRecord &leader = PartyRecords[0];
    MapObjectEntry entries[2] = {};
    entries[0].kind = 0x0081;
    entries[0].x = (int16_t)Units(leader.x), entries[0].y = 16, entries[0].z = -300;
    entries[0].work = 20;       // opens at once
    entries[0].animationSet = 1;
    entries[0].type = 1;
    entries[1].kind = 0xFFFFFFFFu;
    ObjectRecord *door = KitPlaceMapObjects(entries);
    ASSERT_TRUE(door);
    KitRunFrames(30);
    ASSERT_EQ(Units(door->y), 16 + 193);
    ASSERT_EQ(DoorPosition(door), 1);
    WalkFrom = KitFrame();
    ASSERT_GT(RunUntil([&] { return Units(leader.z) >= -300 - 5; }, 40), 0) << "never under the door";
    WalkTo = KitFrame();
    KitRunFrames(3);
    ASSERT_LT(abs(Units(leader.z) + 300), 20) << "under the door";
    ASSERT_FALSE(leader.flags & OBJ_FALLEN);

    DoorState(door) = 10;
    EXPECT_EQ(RunUntil([&] { return door->y == 16 << 12; }, 40), 18) << "18 calls down";
    EXPECT_EQ(DoorState(door), 15);
    EXPECT_TRUE(door->contactBits & 1);
    EXPECT_EQ(leader.collision & 0x08000800u, 0x08000800u) << "held in the box";
    // The door's next call alone (the party update that follows in a
    // frame puts the leader back at once).
    int counter = door->state;
    UpdateMapObjects();
    EXPECT_TRUE(leader.flags & OBJ_FALLEN);
    EXPECT_TRUE(leader.collision & 0x8000);
    EXPECT_EQ(DoorState(door), 15);
    EXPECT_EQ(door->state, counter) << "the squeeze does not count";

    // The party update of the next frame puts the leader back where the
    // party last stood on plain ground (beneath the door, before it came
    // down), no longer fallen; walking on, it leaves the box and the door
    // comes to rest shut.
    SafePosition safe = LastSafePosition;
    KitRunFrames(1);
    EXPECT_FALSE(leader.flags & OBJ_FALLEN);
    EXPECT_EQ(leader.x, safe.x);
    EXPECT_EQ(leader.y, safe.y);
    EXPECT_EQ(leader.z, safe.z);
    EXPECT_EQ(DoorState(door), 15) << "still held";
    WalkFrom = KitFrame(), WalkTo = 1 << 30;
    EXPECT_GT(RunUntil([&] { return DoorState(door) == 99; }, 10), 0) << "the door never came to rest";
    EXPECT_GT(Units(leader.z), Units(safe.z)) << "walked on";
    EXPECT_FALSE(leader.flags & OBJ_FALLEN);
}

// The door save's entry: map set 4 through entry point 3 (map variant 1)
// places door R (and the chest north of it), inside whose box the leader
// stands.  R opens at
// the first touch (193 units in 24 calls, map sound 0 = base sample 44 at its own
// rate and volume 8192 on the first moving call); the leader walks north;
// in the frame it is more than 300 units away the camera mode becomes 3
// and the world freezes, the leader too although Up is held; R closes in 18
// calls exactly to its start (map sound 1 twice as it starts) and 15 calls
// later the view comes back (mode 1) and the leader walks on.
TEST_F(DoorsWithCollision, TheDoorSaveEntersInsideDoorRWhichClosesBehindTheParty)
{
    ASSERT_TRUE(KitLoadMap(4, 3));
    EXPECT_EQ(MapVariant, 1);
    ASSERT_EQ(MapObjectCount, 2) << "variant 1's group: R and the chest beyond it";
    ObjectRecord *r = &MapObjectRecords[0];
    ObjectRecord &leader = PartyRecords[0];
    EXPECT_EQ(r->type, 1);
    EXPECT_EQ(r->kind, 0x81u);
    EXPECT_EQ(r->animationSet, 1);
    EXPECT_EQ(Units(r->x), door[0]);
    EXPECT_EQ(Units(r->y), door[1]);
    EXPECT_EQ(Units(r->z), door[2]);
    EXPECT_FALSE(r->flags & OBJ_PROTECTED) << "a model with a collision part: solid";
    EXPECT_EQ(Units(leader.x), door[0]);
    EXPECT_EQ(Units(leader.z), door[2]);

    // The set-up call, then the call after the collision's first touch.
    KitWatch("y", &r->y, 4);
    EXPECT_EQ(RunUntil([&] { return DoorState(r) != 200; }, 5), 2);
    EXPECT_TRUE(r->flags & OBJ_PROTECTED) << "opened at the first touch";
    EXPECT_EQ(DoorState(r), 201);
    std::string first = std::to_string(KitFrame());
    KitRunFrames(30);
    std::vector<std::string> rises = KitTrace({"watch"});
    ASSERT_EQ(rises.size(), 24u) << "193 units in 24 calls";
    EXPECT_EQ(rises[0], first + " watch y " + std::to_string((door[1] + 3) << 12));
    EXPECT_EQ(Units(r->y), door[1] + 193);
    EXPECT_EQ(DoorState(r), 205);
    EXPECT_EQ(DoorPosition(r), 2);
    std::vector<std::string> opening = KitTrace({"map", "sound"});
    EXPECT_EQ(opening, (std::vector<std::string>{first + " map sound o0 0 pitch 1024 volume 4096",
                                                 first + " sound o0 sample 44 pitch 1024 volume 8192"}));

    // The door's distance to the leader in world units (3D: the door stands
    // 193 units up).
    auto distance = [&](int32_t z) {
        double dx = Units(leader.x) - Units(r->x), dy = Units(leader.y) - Units(r->y), dz = Units(z) - Units(r->z);
        return sqrt(dx * dx + dy * dy + dz * dz);
    };
    WalkFrom = KitFrame();
    int32_t lastZ = leader.z;
    int frozenAfter = RunUntil([&] {
        if (CameraMode == 3) return true;
        lastZ = leader.z;
        return false;
    }, 40);
    ASSERT_GT(frozenAfter, 0) << "the door never closed behind: the leader is at z " << Units(leader.z);
    EXPECT_GT(distance(leader.z) + 19, 300) << "the leader's step passed 300 units";
    EXPECT_LE(distance(lastZ), 300) << "not before";
    EXPECT_TRUE(leader.flags & OBJ_FROZEN);
    EXPECT_FALSE(r->flags & OBJ_FROZEN) << "the doors keep moving";
    int32_t heldAt = leader.z;

    int closeFrom = KitFrame();
    int closed = RunUntil([&] { return r->y == door[1] << 12; }, 40);
    EXPECT_EQ(closed, 18) << "18 calls from the close request";
    std::vector<std::string> sounds = KitTrace({"map", "sound"});
    std::vector<std::string> closing(sounds.begin() + 2, sounds.end());
    std::string f = std::to_string(closeFrom);
    EXPECT_EQ(closing, (std::vector<std::string>{f + " map sound o0 1 pitch 1024 volume 4096",
                                                 f + " sound o0 sample 50 pitch 1024 volume 8192",
                                                 f + " map sound o0 1 pitch 1024 volume 4096",
                                                 f + " sound o0 sample 50 pitch 1024 volume 8192"}));
    EXPECT_EQ(leader.z, heldAt) << "frozen though Up is held";
    EXPECT_EQ(CameraMode, 3);

    int back = RunUntil([&] { return CameraMode == CAMERA_PLAYER; }, 40);
    EXPECT_EQ(back, 16) << "state 15, then 15 calls";
    EXPECT_FALSE(leader.flags & OBJ_FROZEN);
    EXPECT_EQ(DoorState(r), 99);
    EXPECT_EQ(DoorPosition(r), 0);
    EXPECT_EQ(r->y, door[1] << 12);
    KitRunFrames(2);
    EXPECT_GT(leader.z, heldAt) << "walking again";
}
