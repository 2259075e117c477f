// Camera scripts: the cut, the ease, the timed moves, the skip handler and
// the labels and loops a new script must not inherit.
#include "script_fixture.h"
#include "field/camera.h"
#include "scripts/event_scripts.h"
#include "field/field_services.h"
#include "base/objects.h"
#include "base/pads.h"
#include "drawing/renderers.h"
#include <stdlib.h>
#include <string.h>

namespace {

// Builds small camera scripts as byte lists, starts them with StartCameraScript and calls
// RunCameraScript once per frame, checking the shared CameraScript and Camera state, the view and
// the mode after each call. Many scripts end with operation 27, which sets a bit in
// CameraScript.flags and so shows that the script got that far. The later tests drive the player
// camera through UpdateCamera, after setting its counters by hand to just before the point of
// interest. The state is global, so every fixture set-up resets it first.
Bytes W(int v) { return {(uint8_t)v, (uint8_t)(v >> 8)}; }
Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes &b : parts) all.insert(all.end(), b.begin(), b.end());
    return all;
}

class CameraScripts : public WithScripts {
protected:
    // The eye starts at depth 900 and the view belongs to the player camera, so tests can see both
    // where a move began and whether the mode came back.
    void SetUp() override
    {
        WithScripts::SetUp();
        memset(&CameraScript, 0, sizeof CameraScript);
        memset(&Camera, 0, sizeof Camera);
        memset(ViewCentre, 0, sizeof ViewCentre);
        Camera.eye[2] = 900;
        CameraMode = CAMERA_PLAYER;
        PointViewAtMode(CAMERA_PLAYER);
        MemberControls[0].padNumber = 0;
    }
    // Without a second argument the map has one event script that ends at once. Both tables go in
    // before Close.
    void Cameras(const std::vector<Bytes> &scripts, const std::vector<Bytes> &events = {{255}})
    {
        Table(SLOT_CAMERA_SCRIPTS, scripts);
        Table(SLOT_EVENT_SCRIPTS, events);
        Close();
    }
};

TEST_F(CameraScripts, ATimedMoveStepsAThirtiethAFrameAndTheModeReturns)
{
    // Operation 18 sets the look-at goal and 19 the eye goal, 5 moves there in 30 frames, 6 waits
    // one frame, 1 gives the mode back and 0 ends the script.
    Cameras({Cat({{18}, W(100), W(0), W(-200), {19}, W(300), W(50), W(1200), {5, 30, 6, 1, 1, 0}})});
    StartCameraScript(&PartyRecords[0], 0, NO_SCRIPT);
    EXPECT_EQ(CameraMode, CAMERA_SCRIPT);
    EXPECT_EQ(ViewAnglePointer, CameraScript.angles);
    EXPECT_EQ(EyePositionPointer, CameraScript.eye);
    EXPECT_EQ(ListenerPointer, CameraScript.lookAt);
    RunCameraScript();   // the goals are set and the steps computed
    EXPECT_EQ(CameraScript.eye[2], 900);
    // The look-at point is held in 4096ths, the eye in whole units.
    const int32_t goalLookAt[3] = {100 * 4096, 0, -200 * 4096}, goalEye[3] = {300, 50, 1200};
    const int32_t startEye[3] = {0, 0, 900};
    for (int frame = 1; frame <= 30; frame++) {
        RunCameraScript();
        for (int i = 0; i < 3; i++) {
            // Steps are whole numbers: 409600 / 30 is 13653, so after 30 frames the look-at x is
            // 409590, 10 short of its goal.
            ASSERT_EQ(CameraScript.lookAt[i], goalLookAt[i] / 30 * frame) << frame;
            ASSERT_EQ(CameraScript.eye[i], startEye[i] + (goalEye[i] - startEye[i]) / 30 * frame) << frame;
        }
        ASSERT_EQ(CameraMode, CAMERA_SCRIPT);
    }
    for (int i = 0; i < 3; i++) {
        // Each step drops a remainder below 30, so the end of the move misses the goal by less
        // than 30. The eye's y steps by 50 / 30 = 1 and stops at 30, 20 short.
        EXPECT_LE(abs(CameraScript.lookAt[i] - goalLookAt[i]), 30);
        EXPECT_LE(abs(CameraScript.eye[i] - goalEye[i]), 30);
    }
    RunCameraScript();   // the end of the one-frame wait, op 1, op 0
    EXPECT_EQ(CameraMode, CAMERA_PLAYER);
    EXPECT_EQ(EyePositionPointer, Camera.eye);
    EXPECT_EQ(CameraScript.address, nullptr);
}

TEST_F(CameraScripts, ShortMovesLandOnTheGoal)
{
    Cameras({
        Cat({{19}, W(7), W(-3), W(1000), {5, 1, 27, 0x10, 0}}),   // one frame: lands after one step
        Cat({{19}, W(7), W(-3), W(1000), {5, 0, 27, 0x10, 0}}),   // no frames: lands at once
        {4, 27, 0x10, 0},                                          // goals equal: ease goes on at once
    });
    StartCameraScript(&PartyRecords[0], 0, NO_SCRIPT);
    RunCameraScript();
    // The first run computes the step without taking it; the second takes it and goes on to the
    // flag in the same call.
    EXPECT_NE(CameraScript.eye[2], 1000);
    RunCameraScript();
    EXPECT_EQ(CameraScript.eye[0], 7);
    EXPECT_EQ(CameraScript.eye[1], -3);
    EXPECT_EQ(CameraScript.eye[2], 1000);
    EXPECT_EQ(CameraScript.flags & 0x10, 0x10);
    for (int n = 1; n <= 2; n++) {
        StartCameraScript(&PartyRecords[0], n, NO_SCRIPT);
        // Moves the eye off the goal again after the start, so that the 1000 below must come from
        // this script.
        if (n == 1) CameraScript.eye[2] = 900;
        RunCameraScript();
        EXPECT_EQ(CameraScript.flags & 0x10, 0x10) << n;
        EXPECT_EQ(CameraScript.address, nullptr) << n;
        if (n == 1) EXPECT_EQ(CameraScript.eye[2], 1000);
    }
}

TEST_F(CameraScripts, ACutCopiesTheGoalsIntoTheViewAndWaits)
{
    Cameras({Cat({{18}, W(10), W(20), W(30), {17}, W(500), W(64), {3, 2, 27, 0x20, 0}})});
    StartCameraScript(&PartyRecords[0], 0, NO_SCRIPT);
    RunCameraScript();
    EXPECT_EQ(CameraScript.lookAt[0], 10 * 4096);
    // The view holds the look-at point with x and z negated, while y keeps its sign.
    EXPECT_EQ(ViewTranslation[0], -10 * 4096);
    EXPECT_EQ(ViewTranslation[1], 20 * 4096);
    EXPECT_EQ(ViewTranslation[2], -30 * 4096);
    EXPECT_EQ(ViewAngles[0], 500);
    EXPECT_EQ(ViewAngles[1], 64);
    RunCameraScript();
    // The cut happens in the first run; the wait of 2 holds the script through the second and lets
    // it go on in the third.
    EXPECT_EQ(CameraScript.flags & 0x20, 0);
    RunCameraScript();
    EXPECT_EQ(CameraScript.flags & 0x20, 0x20);
}

TEST_F(CameraScripts, TheSkipButtonRunsTheHandler)
{
    Cameras({{6, 200, 0}, {6, 100, 0}},
            {{29, 1, 0xFF, 0xFF, 255},   // handler that starts camera script 1
             {255}});                      // handler that starts none
    for (int handler = 0; handler < 2; handler++) {
        CameraMode = CAMERA_PLAYER;
        StartCameraScript(&PartyRecords[0], 0, handler);
        RunCameraScript();
        EXPECT_EQ(CameraScript.wait, 200);
        PadEvents[0].held = CAMERA_SKIP_BUTTON;
        RunCameraScript();
        EXPECT_EQ(CameraScript.wait, 199) << "the skip button is ignored at first";
        // Clearing the flags makes the script accept the skip button, which the run before ignored
        // while it was held.
        CameraScript.flags = 0;
        RunCameraScript();
        if (handler == 0) {
            // A wait of 100 can only come from script 1: the handler started it and it ran in the
            // same call. Script 0 would stand at 198.
            EXPECT_EQ(CameraScript.wait, 100) << "the new script runs on";
            EXPECT_NE(CameraScript.address, nullptr);
        } else {
            EXPECT_EQ(CameraScript.address, nullptr);
        }
        // Neither script contains operation 1, so the mode is not given back even when no script
        // is left.
        EXPECT_EQ(CameraMode, CAMERA_SCRIPT);
        PadEvents[0].held = 0;
    }
}

TEST_F(CameraScripts, ANewScriptHasNoLabelOrLoopOfTheOldOne)
{
    Cameras({
        {7, 9, 3, 6, 1, 27, 0x40, 10, 6, 1, 0},   // label, loop three times: wait one frame
        {8, 27, 0x08, 0},                         // jump to a label it never set
        {10, 27, 0x08, 0},                        // loop end without a start
    });
    StartCameraScript(&PartyRecords[0], 0, NO_SCRIPT);
    int frames = 0;
    // The limit of 20 ends the test should a loop never finish.
    while (CameraScript.address && frames < 20) {
        RunCameraScript();
        frames++;
    }
    // Runs 1 to 3 each begin a wait inside the loop, run 4 leaves the loop and begins the closing
    // wait, and run 5 ends the script.
    EXPECT_EQ(frames, 5) << "three passes of a one-frame wait, then a closing wait";
    for (int n = 1; n <= 2; n++) {
        // One run of script 0 leaves a label set and a loop open, which is what the next script
        // must not see.
        StartCameraScript(&PartyRecords[0], 0, NO_SCRIPT);
        RunCameraScript();
        StartCameraScript(&PartyRecords[0], n, NO_SCRIPT);
        RunCameraScript();
        EXPECT_EQ(CameraScript.address, nullptr) << n;
        // The script stopped at the jump or the loop end: the operation 27 behind it never set its
        // bit.
        EXPECT_EQ(CameraScript.flags & 0x08, 0) << n;
    }
    StartCameraScript(&PartyRecords[0], NO_SCRIPT, 0);
    EXPECT_EQ(CameraScript.address, nullptr);
}

// --- The player camera ------------------------------------------------------------------------

TEST(SegmentCrossesQuad, ByTable)
{
    const int32_t quad[4][3] = {{0, 0, 0}, {1600, 0, 0}, {1600, 1600, 0}, {0, 1600, 0}};
    struct {
        const char *what;
        int32_t a[3], b[3];
        // 0 for no crossing, 1 for a crossing and 2 for a segment lying in the quad's plane.
        uint32_t answer;
    } cases[] = {
        {"through the middle", {800, 800, -160}, {800, 800, 160}, 1},
        {"through, the other way", {800, 800, 160}, {800, 800, -160}, 1},
        {"aslant", {100, 100, -50}, {300, 500, 50}, 1},
        {"beside the quad", {2400, 800, -160}, {2400, 800, 160}, 0},
        {"short of the plane", {800, 800, 80}, {800, 800, 160}, 0},
        {"in the plane", {160, 160, 0}, {320, 320, 0}, 2},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(SegmentCrossesQuad(quad, c.a, c.b), c.answer) << c.what;
    }
}

class PlayerCamera : public CameraScripts {
protected:
    void SetUp() override
    {
        CameraScripts::SetUp();
        PointViewAtMode(CAMERA_PLAYER);
        Camera.angles[0] = 300;
        // Runs before the lines below, so the timers and limits they set are what each test starts
        // from.
        UpdateCamera(0);
        Camera.holdTimer = 0;
        Camera.followQuiet = 5;
        ViewLimits[0] = 0;
        ViewLimits[1] = 1024;
    }
};

TEST_F(PlayerCamera, BothShoulderPairsPreferTheManualToggle)
{
    PadEvents[0].held = 0x0F00;
    UpdateCamera(1);
    EXPECT_EQ(Camera.flags & PLAYER_CAMERA_MANUAL, PLAYER_CAMERA_MANUAL);
    EXPECT_EQ(Camera.flags & PLAYER_CAMERA_OVERHEAD, 0u);
    EXPECT_EQ(Camera.holdTimer, 8);
    EXPECT_EQ(ManualIndicator, 2);
}

TEST_F(PlayerCamera, TheIdleDriftStartsAt601Frames)
{
    Camera.idleFrames = 599;
    Camera.holdTimer = 50;
    // Goes from 599 to 600, which is still too early; the next update makes it 601 and loads the
    // drift's counters.
    UpdateCamera(1);
    EXPECT_EQ(Camera.idleFrames, 600);
    EXPECT_EQ(Camera.flags & PLAYER_CAMERA_IDLE_DRIFT, 0u);
    EXPECT_LE(Camera.angleCounter, 0);
    UpdateCamera(1);
    EXPECT_EQ(Camera.flags & PLAYER_CAMERA_IDLE_DRIFT, PLAYER_CAMERA_IDLE_DRIFT);
    EXPECT_GE(Camera.angleCounter, 80);
    EXPECT_LE(Camera.angleCounter, 129);
    EXPECT_GE(Camera.eyeCounter, 80);
    // The view centre is in 4096ths, so this is a move of five units.
    ViewCentre[0] += 5 << 12;   // the party moves: the drift ends
    UpdateCamera(1);
    EXPECT_EQ(Camera.idleFrames, 0);
    EXPECT_EQ(Camera.flags & PLAYER_CAMERA_IDLE_DRIFT, 0u);
}

TEST_F(PlayerCamera, AnAirborneMemberSuspendsTheAutomaticCamera)
{
    Camera.holdTimer = 50;
    Camera.angleCounter = 10;
    Camera.angleSteps[1] = 5;
    int16_t yaw = Camera.angles[1];
    PartyRecords[0].flags |= OBJ_AIRBORNE;
    UpdateCamera(1);
    EXPECT_EQ(Camera.angles[1], yaw);
    EXPECT_EQ(Camera.angleCounter, 10);
    PartyRecords[0].flags &= ~OBJ_AIRBORNE;
    // The move was suspended, not lost: the first frame on the ground takes one step of 5 and
    // counts 10 down to 9.
    UpdateCamera(1);
    EXPECT_EQ(Camera.angles[1], yaw + 5);
    EXPECT_EQ(Camera.angleCounter, 9);
}

}  // namespace
