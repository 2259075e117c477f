// The door machine on hand-worked traces: each type's movement call by
// call, the sounds, locked touches, the squeeze, unlocking and the room
// exit with its scripted view.
#include "map_object_fixture.h"
#include "field/camera.h"
#include "base/combat_record.h"
#include "party/party_update.h"
#include "base/random.h"
#include "maps/mapobjects/door_record.h"
#include "base/behaviour_tables.h"
#include <functional>

namespace {

// The fixture puts one member at x 60 before each test, so doors placed at the origin have a
// living party member near them. Tests that loop over cases call KitReset and place the member
// again, because each case needs its own world and its own trace.
class Doors : public WithMapObjects {
protected:
    void SetUp() override
    {
        WithMapObjects::SetUp();
        member = KitPlaceMember(0, 1, 100, 10, 60, 0, 0, 0);
        // Both globals feed the room-exit checks. A safe position left over from another test
        // could hold a door open, and RoomExitFlag stays at 1 after a room exit, which would close
        // the next test's waiting doors at once.
        memset(&LastSafePosition, 0, sizeof LastSafePosition);
        RoomExitFlag = 0;
    }
    // The change of a value in each of n frames.
    std::vector<int> Steps(int n, std::function<int()> value)
    {
        // Taking the steps runs the world: n frames have passed when this returns, so checks that
        // follow see the state after the last step. The value is read just before and after each
        // frame, and a movement that falls in the wrong call shows up as a shifted list.
        std::vector<int> steps;
        for (int i = 0; i < n; i++) {
            int before = value();
            Frames(1);
            steps.push_back(value() - before);
        }
        return steps;
    }
    std::vector<std::string> Lines(const char *kind)
    {
        std::vector<std::string> lines = KitTrace({kind});
        return lines;
    }
    ObjectRecord *member;
};

// Works on its own copy, so the shared step tables stay as they are.
std::vector<int> Negated(std::vector<int> v)
{
    for (int &x : v) x = -x;
    return v;
}

// Rising: 3 to 13, then 13 + 14 in the call the speed reaches 14, then 13
// down to 1.  Closing: 3 up to 19, then the last step of 20 cut by 14.
const std::vector<int> Rise = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 27, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
// The first 17 steps cover 3 + 4 + ... + 19 = 187 of the 193 units the door rose. Only 6 remain,
// which is why the step of 20 loses 14.
const std::vector<int> Lower = {-3,  -4,  -5,  -6,  -7,  -8,  -9,  -10, -11,
                                -12, -13, -14, -15, -16, -17, -18, -19, -6};
// Swinging: 15 gaining an eighth for 13 steps, then losing one; 39 steps.
const std::vector<int> Swing = {16, 18, 20, 22, 24, 27, 30, 33, 37, 41, 46, 51, 57, 50, 44, 39, 35, 31, 28, 25,
                                22, 20, 18, 16, 14, 13, 12, 11, 10, 9,  8,  7,  7,  7,  7,  7,  7,  7,  7};
// Back by 5, 6, ... 41 and the last step cut to 32: 883.
std::vector<int> SwingBack()
{
    std::vector<int> v;
    // The 37 full steps add up to 851, and 883 - 851 leaves the 32 pushed last. That makes 38
    // closing steps against 39 opening ones, so the two directions need separate call counts.
    for (int s = 5; s <= 41; s++) v.push_back(-s);
    v.push_back(-32);
    return v;
}
// Sliding: 1 up to 16 and down to 9; 220 in 23 calls.
const std::vector<int> Slide = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 15, 14, 13, 12, 11, 10, 9};

int Sum(const std::vector<int> &v)
{
    int s = 0;
    for (int x : v) s += x;
    return s;
}

}  // namespace

// Checks the tables against themselves, without a door. Opening and closing must cancel out, or
// the later checks that a door is back at 0 would contradict their own step lists.
TEST_F(Doors, TheWorkedStepsAddUp)
{
    EXPECT_EQ(Sum(Rise), 193);
    EXPECT_EQ(Sum(Lower), -193);
    EXPECT_EQ(Sum(Swing), 883);
    EXPECT_EQ(Sum(SwingBack()), -883);
    EXPECT_EQ(Sum(Slide), 220);
}

TEST_F(Doors, ARisingDoorOpensOnATouchAndClosesOnRequest)
{
    ObjectRecord *door = Place(0, 1, 0, 0, 0);
    Touch(door);
    // The call that sees the touch only changes state: the door is marked as moving (position -1)
    // and has not yet risen. The first step comes in the next call.
    Frames(1);
    EXPECT_EQ(DoorState(door), 1);
    EXPECT_EQ(DoorPosition(door), -1);
    EXPECT_EQ(door->flags & (DOOR_IDLE | OBJ_PROTECTED), (uint32_t)OBJ_PROTECTED) << "open doors are not solid";
    EXPECT_TRUE(Lines("map").empty()) << "the sound comes with the first movement";

    // The first step is taken alone so that the sound can be tied to it. The remaining 23 of the
    // 24 steps follow below.
    EXPECT_EQ(Steps(1, [&] { return door->y >> 12; }), std::vector<int>{3});
    EXPECT_EQ(Lines("map"), std::vector<std::string>{"0 map sound o0 0 pitch 1024 volume 4096"});
    std::vector<int> rest = Steps(23, [&] { return door->y >> 12; });
    EXPECT_EQ(rest, std::vector<int>(Rise.begin() + 1, Rise.end()));
    EXPECT_EQ(DoorState(door), 5);
    EXPECT_EQ(DoorPosition(door), 1);
    Frames(1);
    EXPECT_EQ(DoorState(door), 99);
    EXPECT_TRUE(door->flags & DOOR_IDLE);
    Frames(5);
    EXPECT_EQ(door->y, 193 << 12) << "rests open";

    // Writing 10 into the state is the close request. Unlike a touch, it moves the door in the
    // very call that reads it, so all 18 closing steps fit into 18 frames.
    DoorState(door) = 10;
    EXPECT_EQ(Steps(18, [&] { return door->y >> 12; }), Lower);
    EXPECT_EQ(door->y, 0) << "exactly at its start";
    std::vector<std::string> sounds = Lines("map");
    // The trace still holds the opening sound checked earlier, so the comparison starts at the
    // second entry.
    EXPECT_EQ(std::vector<std::string>(sounds.begin() + 1, sounds.end()),
              (std::vector<std::string>{"0 map sound o0 1 pitch 1024 volume 4096",
                                        "0 map sound o0 1 pitch 1024 volume 4096"}))
        << "the close sound starts twice in the call that enters closing";
    EXPECT_FALSE(door->flags & OBJ_PROTECTED) << "solid from the start of closing";
    EXPECT_EQ(DoorState(door), 15);
    Frames(1);
    EXPECT_EQ(DoorState(door), 99);
    EXPECT_EQ(DoorPosition(door), 0);

    // Requests that do not fit the position are dropped.
    DoorState(door) = 10;
    Frames(1);
    EXPECT_EQ(DoorState(door), 99);
    EXPECT_EQ(door->y, 0);
    DoorState(door) = 20;
    Frames(1);
    EXPECT_EQ(DoorState(door), 22) << "an open request opens a closed door at once";
    // More than the 24 rising steps and the settling call need, so the door is surely at rest
    // before the second open request.
    Frames(30);
    EXPECT_EQ(DoorState(door), 99);
    DoorState(door) = 20;
    Frames(1);
    EXPECT_EQ(DoorState(door), 99);
    EXPECT_EQ(door->y, 193 << 12);
}

TEST_F(Doors, SwingingAndSlidingDoorsMoveByTheirStepsBothWays)
{
    // Types in mirrored pairs share one step list with the sign turned. Type 3, for example, opens
    // to -883 and closes with +5, +6, ... +32 back to 0.
    struct Case {
        int type;
        int firstMove;          // the call, after the touch, of the first step
        std::vector<int> open, close;
        bool x;                 // sliding moves x; swinging the heading
    } cases[] = {
        {2, 2, Swing, SwingBack(), false},
        {3, 1, Negated(Swing), Negated(SwingBack()), false},
        {4, 1, Slide, Negated(Slide), true},
        {5, 1, Negated(Slide), Slide, true},
        {35, 1, Negated(Swing), Negated(SwingBack()), false},   // set 4's repeats at 34-39
        {37, 1, Negated(Slide), Slide, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        KitReset();
        member = KitPlaceMember(0, 1, 100, 10, 60, 0, 0, 0);
        ObjectRecord *door = Place(0, c.type, 0, 0, 0);
        // Positions carry 12 fraction bits and are shifted down to whole units, while the heading
        // is compared as it is stored.
        auto value = [&] { return c.x ? door->x >> 12 : (int)door->rotY; };
        Touch(door);
        Frames(1);
        // A first move in call 2 becomes one leading zero, so type 2 is expected to give 0, 16, 18
        // and so on. The other types start without a zero.
        std::vector<int> expected(c.firstMove - 1, 0);
        expected.insert(expected.end(), c.open.begin(), c.open.end());
        EXPECT_EQ(Steps((int)expected.size(), value), expected);
        if (!c.x) {
            Frames(1);   // the fortieth step does not turn
        }
        EXPECT_EQ(DoorState(door), 5);
        EXPECT_EQ(value(), Sum(c.open));
        Frames(1);
        EXPECT_EQ(DoorPosition(door), 1);
        DoorState(door) = 10;
        EXPECT_EQ(Steps((int)c.close.size(), value), c.close);
        EXPECT_EQ(value(), 0) << "back at its start";
        EXPECT_EQ(DoorState(door), 15);
        std::vector<std::string> sounds = Lines("map");
        // The swinging types sound 2 on opening and the sliding ones 6. The closing sound is the
        // next number, 3 or 7.
        int open = c.type <= 3 || c.type == 35 ? 2 : 6;
        EXPECT_EQ(sounds.front(), "0 map sound o0 " + std::to_string(open) + " pitch 1024 volume 4096");
        EXPECT_EQ(sounds.back(), "0 map sound o0 " + std::to_string(open + 1) + " pitch 1024 volume 4096");
    }
}

// A refusal depends on the door and on who touches it. A door with 0xFF in the upper byte of its
// kind refuses anyone here, while one with a touch script refuses only when it began in state 200
// and the toucher is not controlled by the player.
TEST_F(Doors, ALockedTouchShowsItsTextAndWaits)
{
    struct Case {
        const char *what;
        int state;
        uint32_t kind, toucherFlags;
        bool refused;
    } cases[] = {
        {"no touch script", 99, 0xFF81, 0, true},
        {"with a touch script", 99, 0x0081, 0, false},
        {"locked, a steered toucher", 200, 0x0081, OBJ_NOT_CONTROLLED, true},
        {"locked, the player's member", 200, 0x0081, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        KitReset();
        member = KitPlaceMember(0, 1, 100, 10, 60, 0, 0, 0, c.toucherFlags);
        ObjectRecord *door = Place(0, 1, 0, 0, 0, c.state);
        door->kind = c.kind;
        Frames(c.state == 200 ? 11 : 1);   // a room-exit door locks after 10 calls
        ASSERT_EQ(DoorState(door), 99);
        Touch(door);
        door->contactBits = 0;
        Frames(1);
        std::vector<std::string> lines = KitTrace({"sound", "object"});
        if (!c.refused) {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        EXPECT_EQ(lines, (std::vector<std::string>{"0 sound effect 29 pitch 768 left 3072 right 3072",
                                                   "0 object text state 290 speaker m0"}));
        // This field counts the door's calls and is separate from the machine state read by
        // DoorState. It stands still during the wait after a refusal, so four frames leave it
        // unchanged and the fifth adds 1.
        int counter = door->state;
        Frames(4);
        EXPECT_EQ(door->state, counter) << "waits 4 calls";
        Frames(1);
        EXPECT_EQ(door->state, counter + 1);
    }
}

// A member in side contact whose collision word has the blocking bits:
// the door that has just closed upon it (state 15, as the last closing
// step leaves it) throws it back and holds without counting; a door at
// rest is only pushed on, so it counts, a touch opens it, and a shut one
// without a touch script refuses with text 290.
TEST_F(Doors, OnlyADoorThatHasJustClosedSqueezes)
{
    struct Case {
        const char *what;
        int state;
        uint32_t kind;
        bool squeezes;
        int stateAfter;
    } cases[] = {
        {"closed upon the member", 15, 0x0081, true, 15},
        {"shut at rest, no touch script", 99, 0xFF81, false, 99},
        {"waiting for a touch", 0, 0x0081, false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        KitReset();
        member = KitPlaceMember(0, 1, 100, 10, 60, 0, 0, 0);
        ObjectRecord *door = Place(0, 1, 0, 0, 0);
        door->kind = c.kind;
        Frames(11);   // the squeeze rule's first 10 calls over
        // The state is written after the 11 warm-up calls, because those calls would otherwise
        // have moved the machine on. The counter then reads 11, and one more counted call makes it
        // 12.
        DoorState(door) = (int16_t)c.state;
        DoorPosition(door) = 0;
        Touch(door);
        member->collision = 0x08000800u;
        Frames(1);
        EXPECT_EQ(DoorState(door), c.stateAfter);
        EXPECT_EQ(door->state, c.squeezes ? 11 : 12) << "the call counted";
        EXPECT_EQ((member->flags & OBJ_FALLEN) != 0, c.squeezes) << "thrown back";
        // Bit 0x8000 is not part of the 0x08000800 set above, so finding it here shows that the
        // door's own call put it there.
        EXPECT_EQ((member->collision & 0x8000) != 0, c.squeezes);
        std::vector<std::string> refusal = KitTrace({"object"});
        EXPECT_EQ(refusal, c.state == 99 ? std::vector<std::string>{"0 object text state 290 speaker m0"}
                                         : std::vector<std::string>{});
    }
}

TEST_F(Doors, UnlockingPlaysTheToucherAnimationThenOpens)
{
    // The animation table holds addresses as 32-bit words, so the motion and the table are static:
    // they keep one address for the whole test. The real table is put back at the end for the
    // tests that follow.
    static uint8_t motion[0x20];
    static uint32_t sets[1];
    sets[0] = (uint32_t)(uintptr_t)motion;
    // Five frames means that the last one is frame 4, which is where the third case stops.
    motion[0x16] = 5;   // frames in the motion
    uint32_t *savedSets = AnimationSetTable;
    AnimationSetTable = sets;
    struct Case {
        int classByte;
        // Class 2 runs to a last frame and then repeats a part: frames 0 to 4, then 2 to 4 again.
        // With bit 8 set it runs 0 to 10 and repeats 3 to 10. Each pass gives one sound. The final
        // repeated number is the call in which the animation is found to be done.
        std::vector<int> frames;   // the actor's frame after each call from the request on
        int sounds;
    } cases[] = {
        {2, {0, 1, 2, 3, 4, 2, 3, 4, 4}, 2},            // a Rogue's two passes
        {2 | 8, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 3, 4, 5, 6, 7, 8, 9, 10, 10}, 2},
        {1, {0, 1, 2, 3, 4, 4}, 1},                    // to the motion's last frame
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.classByte);
        KitReset();
        member = KitPlaceMember(0, c.classByte, 100, 10, 60, 0, 0, 0);
        ObjectRecord *enemy = KitPlaceEnemy(0, 0, 10, 500, 0, 0);
        ObjectRecord *door = Place(0, 1, 0, 0, 0, 99);
        Frames(1);
        // State 210 is the unlock request, and the parent names the member who is to play the
        // animation. Both must be set before the next frame.
        DoorState(door) = 210;
        door->parent = member;
        std::vector<int> frames;
        for (size_t i = 0; i < c.frames.size(); i++) {
            Frames(1);
            frames.push_back(member->frame);
            // The last call is left out because it ends the animation, thaws the world and hands
            // the door on to the open request, state 20.
            if (i + 1 < c.frames.size()) {
                EXPECT_TRUE(enemy->flags & OBJ_FROZEN) << i;
                EXPECT_FALSE(door->flags & OBJ_FROZEN) << i;
                EXPECT_EQ(member->animation, 6);
            }
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(DoorState(door), 20);
        EXPECT_TRUE(member->flags & OBJ_ANIMATION_DONE);
        EXPECT_FALSE(enemy->flags & OBJ_FROZEN) << "the world runs again";
        std::string sound = (c.classByte & 7) == 2 ? "0 sound effect 6 pitch 2048 left 2560 right 2560"
                                                   : "0 sound effect 7 pitch 1024 left 2560 right 2560";
        EXPECT_EQ(KitTrace({"sound"}), std::vector<std::string>(c.sounds, sound));
        Frames(1);
        EXPECT_EQ(DoorState(door), 22) << "opens through the open request";
    }
    AnimationSetTable = savedSets;
}

// Follows one door from the touch to the return of the player's camera. It opens as usual but
// waits in 205 instead of settling in 99, and closes once the member is more than 500 units away.
TEST_F(Doors, ARoomExitClosesBehindTheLastMemberUnderAScriptedView)
{
    // Mode 2: the door was placed in state 200 with position word 2.
    ObjectRecord *door = Place(0, 1, 0, 0, 0, 200, 2);
    // A heading other than 0 makes the door's part in the view's yaw visible: the expected yaw
    // below starts from 100 + 300.
    door->rotY = 100;
    ObjectRecord *other = Place(1, 9, 300, 0, 0, 99);     // any other map object
    ObjectRecord *swing = Place(2, 2, 600, 0, 0, 99);
    ObjectRecord *frozenEnemy = KitPlaceEnemy(3, 0, 10, 900, 0, 0);
    ObjectRecord *enemy = KitPlaceEnemy(4, 0, 10, 900, 0, 0);
    // This enemy is frozen before the exit and must still be frozen after it, so the thaw at the
    // end may not simply clear the flag on everyone.
    frozenEnemy->flags |= OBJ_FROZEN;
    CameraMode = CAMERA_PLAYER;
    int32_t eye[3] = {11, 22, 33};
    EyePositionPointer = eye;
    Touch(door);
    Frames(1);
    EXPECT_EQ(DoorState(door), 201);
    EXPECT_EQ(RoomExitMode(door), 2);
    EXPECT_EQ(DoorPosition(door), -1);
    Frames(24);
    EXPECT_EQ(DoorState(door), 205);
    EXPECT_EQ(DoorPosition(door), 2);
    EXPECT_EQ(door->y, 193 << 12);
    // Leaves only the x distance between member and door. With the member still at height 0, a
    // distance that includes height would be about 517 for x 480, already past the limit of 500.
    member->y = 193 << 12;   // level with the open door
    member->x = 480 << 12;
    Frames(3);
    EXPECT_EQ(DoorState(door), 205) << "480 units is not gone";
    EXPECT_FALSE(member->flags & OBJ_FROZEN);

    member->x = 520 << 12;
    // The seed is kept so that the view's random numbers can be drawn again below. They match only
    // if the frame draws pitch, yaw and distance first and in that order.
    uint32_t seed = GameRandomState;
    Frames(1);
    EXPECT_TRUE(member->flags & OBJ_FROZEN);
    std::vector<std::string> spawns = KitTrace({"spawn"});
    ASSERT_EQ(spawns.size(), 1u);
    EXPECT_NE(spawns[0].find(" spawn p3:"), std::string::npos) << spawns[0];
    EXPECT_NE(spawns[0].find(" type 157 parent m0 row 0 column -1"), std::string::npos) << spawns[0];
    EXPECT_EQ(DoorState(door), 10) << "closes in the same call";
    EXPECT_EQ(RoomExitFlag, 1);
    GameRandomState = seed;
    int pitch = 400 + GameRandom() % 200, yaw = 100 + 300 + GameRandom() % 200, distance = 1000 + GameRandom() % 200;
    EXPECT_EQ(ViewAnglePointer, DoorViewRecords.angles);
    EXPECT_EQ(ViewAnglePointer[0], pitch);
    EXPECT_EQ(ViewAnglePointer[1], yaw);
    EXPECT_EQ(EyePositionPointer[0], 11);
    EXPECT_EQ(EyePositionPointer[1], 22);
    EXPECT_EQ(EyePositionPointer[2], distance);
    EXPECT_EQ(ListenerPointer[1], 193 << 12) << "on the door";
    EXPECT_EQ(CameraMode, CAMERA_SCRIPT_ENDING);
    EXPECT_TRUE(other->flags & OBJ_FROZEN);
    EXPECT_FALSE(swing->flags & OBJ_FROZEN) << "the doors keep moving";
    EXPECT_FALSE(door->flags & OBJ_FROZEN);
    EXPECT_TRUE(enemy->flags & OBJ_FROZEN);

    // The previous call only set the close request, so the full 18 closing steps are still to
    // come. After them one call enters state 16, 14 more hold the view, and the next gives the
    // camera back.
    Frames(18);
    EXPECT_EQ(DoorState(door), 15);
    EXPECT_EQ(door->y, 0);
    Frames(1);
    EXPECT_EQ(DoorState(door), 16);
    Frames(14);
    EXPECT_EQ(CameraMode, CAMERA_SCRIPT_ENDING) << "14 calls of the view";
    Frames(1);
    EXPECT_EQ(CameraMode, CAMERA_PLAYER) << "15 calls after closing";
    EXPECT_EQ(DoorState(door), 99);
    EXPECT_EQ(DoorPosition(door), 0);
    EXPECT_EQ(ListenerPointer, ViewCentre);
    EXPECT_FALSE(member->flags & OBJ_FROZEN);
    EXPECT_FALSE(enemy->flags & OBJ_FROZEN);
    EXPECT_TRUE(frozenEnemy->flags & OBJ_FROZEN) << "frozen before the room exit";
    EXPECT_EQ(RoomExitFlag, 1) << "stays set";
}

// Two ways for a waiting door to close: its own distance check, or the flag raised by another
// door. Both doors are placed directly in the waiting state 205.
TEST_F(Doors, TwoRoomExitDoorsCloseTogether)
{
    ObjectRecord *first = Place(0, 1, 0, 0, 0, 205, 0);
    ObjectRecord *second = Place(1, 1, 2000, 0, 0, 205, 0);
    LastSafePosition.x = 2000 << 12;   // the second door stands where the party is safe
    CameraMode = CAMERA_PLAYER;
    // The member is 1940 units from the second door, yet it stays open because the last safe
    // position lies right at it. Distance to the member alone is not enough.
    Frames(1);
    EXPECT_EQ(DoorState(first), 205) << "the member is 60 units from it";
    EXPECT_EQ(DoorState(second), 205) << "not far from the safe place";
    // Now the member and the safe position are both 2000 units from the first door, which closes
    // and raises the flag. The second follows in the same call although the member stands at it.
    member->x = 2000 << 12;   // through the first door, at the second
    Frames(1);
    EXPECT_EQ(DoorState(first), 10) << "the member has gone through the first";
    EXPECT_EQ(DoorState(second), 10) << "the flag closes the second as well";
    EXPECT_EQ(RoomExitFlag, 1);
    EXPECT_EQ(CameraMode, CAMERA_PLAYER) << "room-exit mode 0: a plain close, no view";
    Frames(18);
    EXPECT_EQ(DoorState(first), 15);
    EXPECT_EQ(DoorState(second), 15);
}

// The set-up word packs two text numbers, the opening one in the upper byte and the closing one in
// the lower. The opening text is shown only if the touch comes within the first 14 calls, while
// the closing text has no such limit.
TEST_F(Doors, OpeningAndClosingTextsAndTheirSpeakers)
{
    struct Case {
        const char *what;
        int touchAt;          // the call of the first touch
        bool leaderDead;      // when it closes
        std::vector<std::string> texts;
    } cases[] = {
        {"touched at once", 1, false, {"0 object text map 5 speaker m0", "0 object text map 7 speaker m0"}},
        {"touched in call 14", 14, false, {"0 object text map 5 speaker m0", "0 object text map 7 speaker m0"}},
        {"touched in call 15", 15, false, {"0 object text map 7 speaker m0"}},
        {"nobody living", 1, true, {"0 object text map 5 speaker m0", "0 object text map 7 speaker null"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        KitReset();
        member = KitPlaceMember(0, 1, 100, 10, 60, 0, 0, 0);
        ObjectRecord *door = Place(0, 1, 0, 0, 0);
        door->rotX = 0x0507;   // opening text 5, closing text 7
        Frames(c.touchAt - 1);
        Touch(door);
        // One call for the touch, 24 rising steps and one to settle make 26. The 19 frames further
        // down are the 18 closing steps and one to settle.
        Frames(26);
        EXPECT_EQ(DoorState(door), 99);
        EXPECT_EQ(door->rotX, 0) << "drawn without the set-up word";
        // Set only after the opening, so the first text still has the member as speaker and only
        // the closing text goes without one.
        if (c.leaderDead) member->flags |= OBJ_KNOCKED_OUT;
        DoorState(door) = 10;
        Frames(19);
        EXPECT_EQ(DoorState(door), 99);
        EXPECT_EQ(KitTrace({"object"}), c.texts);
    }
}

TEST_F(Doors, TheNoticeAndTheMessageSwingDoor)
{
    Place(1, 6, 0, 0, 0);
    Frames(2);
    EXPECT_EQ(KitTrace({"door"}),
              (std::vector<std::string>{"0 door text notice 0 speaker null", "0 door text notice 0 speaker null"}))
        << "every call";

    KitReset();
    // Type 17 is taken from map set 5, so that set's handlers replace the table before the door is
    // placed.
    memcpy(MapHandlerTables.mapObjects, MapSets[5].mapObjects, sizeof MapHandlerTables.mapObjects);
    ObjectRecord *door = Place(0, 17, 0, 0, 0);
    // This door does not split the word into two texts: 0x0123 is read whole as 256 + 32 + 3 =
    // 291, the number expected in the trace.
    door->rotX = 0x0123;   // the closing text, all of it
    door->flags &= ~DOOR_IDLE;   // a member's touch
    EXPECT_EQ(Steps(39, [&] { return (int)door->rotY; }), Swing) << "turns in the call it starts";
    Frames(1);
    EXPECT_EQ(DoorState(door), 99);
    EXPECT_EQ(DoorPosition(door), 1);
    EXPECT_TRUE(door->flags & DOOR_IDLE);
    DoorState(door) = 10;
    // Closing ends directly in 99, without the stop in state 15 that types 1 to 5 make.
    EXPECT_EQ(Steps(38, [&] { return (int)door->rotY; }), SwingBack());
    EXPECT_EQ(door->rotY, 0);
    EXPECT_EQ(DoorState(door), 99);
    EXPECT_EQ(DoorPosition(door), 0);
    EXPECT_EQ(KitTrace({"object", "map"}), (std::vector<std::string>{"0 map sound o0 20 pitch 1024 volume 4096",
                                                                     "0 map sound o0 20 pitch 1024 volume 4096",
                                                                     "0 object text map 291 speaker null"}));

    KitReset();
    door = Place(0, 17, 0, 0, 0, 200);
    Frames(15);
    EXPECT_EQ(DoorState(door), 200) << "waits 15 calls for the party";
    Frames(1);
    EXPECT_EQ(DoorState(door), 99) << "then locked";
    // The hit flag is what brings up the locked text here. As with the other doors, the call
    // counter then rests for 4 calls.
    door->flags |= OBJ_HIT;
    Frames(1);
    EXPECT_EQ(KitTrace({"door"}), std::vector<std::string>{"0 door text locked 0 speaker null"});
    int counter = door->state;
    Frames(4);
    EXPECT_EQ(door->state, counter);

    // Placed in 200 and reached in time: opens as a room exit and closes
    // once nobody is within 500 units.
    KitReset();
    member = KitPlaceMember(0, 1, 100, 10, 100, 0, 0, 0);
    door = Place(0, 17, 0, 0, 0, 200);
    door->flags &= ~DOOR_IDLE;
    // The 39 turning steps and one more call bring the door to its waiting state, here 202 instead
    // of 205.
    Frames(40);
    EXPECT_EQ(DoorState(door), 202);
    EXPECT_EQ(DoorPosition(door), 2);
    EXPECT_EQ(door->rotY, 883);
    member->x = 480 << 12;
    Frames(1);
    EXPECT_EQ(DoorState(door), 202);
    member->x = 520 << 12;
    Frames(1);
    EXPECT_EQ(DoorState(door), 11);
    // The first closing step of 5 falls in the same call as the distance check, whereas the rising
    // door only sets its close request in that call.
    EXPECT_EQ(door->rotY, 883 - 5);
}
