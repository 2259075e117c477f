// The model viewer (game state 8): its input rules frame by frame on
// motions of the test's own, and a run on the real device with the
// generated CD's two scenes (scene 0 red with two motions, scene 1 blue
// with three) and keys played in.
#include "game_start_fixture.h"
#include "screens/model_viewer.h"
#include "base/globals.h"
#include "loop/game_states.h"
#include <vector>

// Checks the model viewer at two levels. A table of cases hands ViewerInput one frame of pad state
// on a hand-built ModelViewer and compares the outcome, scene, pause, view, motion and frame after
// it. A second test runs the whole state through DispatchGameState with scripted keys, looks at
// the viewer and the pixels at chosen keyboard polls, and checks those looks once the run is over.
// Both tests use the global ViewerScene, so each sets it before its run and puts it back to 0 at
// its end.
TESSEL_OWN_DESKTOP("ModelViewerTest");

namespace {
enum : uint16_t { SELECT = 0x0001, START = 0x0008, UP = 0x0010, RIGHT = 0x0020, DOWN = 0x0040, LEFT = 0x0080,
                  L2 = 0x0100, R2 = 0x0200, L1 = 0x0400, R1 = 0x0800, NEARER = 0x1000, STEP = 0x2000,
                  FARTHER = 0x4000, CONFIRM = 0x8000 };
enum { SCAN_HOME = 199 };
}  // namespace

// Each case starts from scene 0 of two loaded, the view at its start but
// for the x angle given, on motion `motion` (of three: 8, 5 and 3 frames).
TEST(ModelViewerRules, ScenesViewMotionsAndFrames)
{
    // Filled by position: the state before the frame, the pad's three words, the outcome, then the
    // state after. Sideways offset and distance have no starting field because ResetViewerView
    // sets them. One frame of a held key turns by 64 or moves by 32: Up takes x from 512 to 448,
    // and NEARER takes the distance from 512 to 480.
    struct Case {
        const char *what;
        int32_t scene, paused, angleX, motion, frame;
        uint16_t held, pressed, repeat;
        ViewerOutcome outcome;
        int32_t sceneAfter, pausedAfter;
        int16_t angleXAfter, angleYAfter;
        int32_t offsetX, distance, motionAfter, frameAfter;
    } cases[] = {
        {"confirm held, Left on scene 0: the last scene", 0, 1, 512, 0, 2, CONFIRM | LEFT, 0, LEFT,
         VIEWER_RUNS, 1, 1, 512, 2048, 0, 512, 0, 2},
        {"confirm held: nothing else moves", 0, 0, 512, 0, 2, CONFIRM | UP | L1 | NEARER, 0, 0,
         VIEWER_RUNS, 0, 0, 512, 2048, 0, 512, 0, 3},
        {"confirm held, Right on the last: scene 0", 1, 1, 512, 0, 0, CONFIRM | RIGHT, 0, RIGHT,
         VIEWER_RUNS, 0, 1, 512, 2048, 0, 512, 0, 0},
        {"confirm let go on another scene: it loads", 1, 0, 512, 0, 0, 0, 0, 0,
         VIEWER_OTHER_SCENE, 1, 0, 512, 2048, 0, 512, 0, 0},
        {"Up turns x back", 0, 1, 512, 0, 0, UP, 0, 0, VIEWER_RUNS, 0, 1, 448, 2048, 0, 512, 0, 0},
        {"Down turns x on", 0, 1, 512, 0, 0, DOWN, 0, 0, VIEWER_RUNS, 0, 1, 576, 2048, 0, 512, 0, 0},
        {"Left turns y on", 0, 1, 512, 0, 0, LEFT, 0, 0, VIEWER_RUNS, 0, 1, 512, 2112, 0, 512, 0, 0},
        {"Right turns y back", 0, 1, 512, 0, 0, RIGHT, 0, 0, VIEWER_RUNS, 0, 1, 512, 1984, 0, 512, 0, 0},
        {"L1 and R1 move it sideways", 0, 1, 512, 0, 0, L1, 0, 0, VIEWER_RUNS, 0, 1, 512, 2048, -32, 512, 0, 0},
        {"R1", 0, 1, 512, 0, 0, R1, 0, 0, VIEWER_RUNS, 0, 1, 512, 2048, 32, 512, 0, 0},
        {"0x1000 brings it nearer", 0, 1, 512, 0, 0, NEARER, 0, 0, VIEWER_RUNS, 0, 1, 512, 2048, 0, 480, 0, 0},
        {"cancel takes it farther", 0, 1, 512, 0, 0, FARTHER, 0, 0, VIEWER_RUNS, 0, 1, 512, 2048, 0, 544, 0, 0},
        {"Start puts the view back", 0, 1, 100, 0, 0, 0, START, 0, VIEWER_RUNS, 0, 1, 512, 2048, 0, 512, 0, 0},
        {"Select pauses", 0, 0, 512, 0, 4, 0, SELECT, 0, VIEWER_RUNS, 0, 1, 512, 2048, 0, 512, 0, 4},
        {"Select goes on", 0, 1, 512, 0, 4, 0, SELECT, 0, VIEWER_RUNS, 0, 0, 512, 2048, 0, 512, 0, 5},
        {"paused, 0x2000 steps one frame", 0, 1, 512, 1, 3, 0, STEP, 0, VIEWER_RUNS, 0, 1, 512, 2048, 0, 512, 1, 4},
        {"paused, 0x2000 held steps no more", 0, 1, 512, 1, 3, STEP, 0, 0, VIEWER_RUNS, 0, 1, 512, 2048, 0, 512, 1, 3},
        {"the last frame wraps to 0", 0, 0, 512, 1, 4, 0, 0, 0, VIEWER_RUNS, 0, 0, 512, 2048, 0, 512, 1, 0},
        {"L2 on the first motion: the last, frame 0", 0, 1, 512, 0, 6, 0, L2, 0, VIEWER_RUNS, 0, 1, 512, 2048, 0,
         512, 2, 0},
        {"R2 on the last motion: the first", 0, 1, 512, 2, 1, 0, R2, 0, VIEWER_RUNS, 0, 1, 512, 2048, 0, 512, 0, 0},
        {"R2 running: the next motion's frame 1", 0, 0, 512, 0, 6, 0, R2, 0, VIEWER_RUNS, 0, 0, 512, 2048, 0, 512,
         1, 1},
        {"Select and Start end it", 0, 0, 512, 0, 0, 0, SELECT | START, 0, VIEWER_ENDS, 0, 0, 512, 2048, 0, 512, 0,
         0},
    };
    // Only the 16-bit frame count at offset 0x16 is filled in; the rest of each motion record
    // stays zero. The motion table holds the records' addresses as numbers, so the records must
    // stay in place while the cases run.
    uint8_t records[3][0x20] = {};
    const uint16_t frames[3] = {8, 5, 3};
    uint32_t motions[3];
    for (int m = 0; m < 3; m++) {
        memcpy(&records[m][0x16], &frames[m], 2);
        motions[m] = (uint32_t)(uintptr_t)records[m];
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ModelViewer v = {};
        v.sceneCount = 2;
        // The loaded scene differs from the chosen one only in the case that expects a load: scene
        // 1 is chosen while scene 0 is loaded. In the other cases they start equal, so letting go
        // of confirm asks for nothing.
        v.loadedScene = c.scene == 1 && c.outcome == VIEWER_OTHER_SCENE ? 0 : c.scene;
        ViewerScene = c.scene;
        // Must come before the case's own x angle, which it would otherwise overwrite. The Start
        // case relies on this: it begins at 100 and has to come back to 512.
        ResetViewerView(&v);
        v.angles[0] = (int16_t)c.angleX;
        v.paused = c.paused;
        v.motions = motions;
        v.motionCount = 3;
        ObjectRecord object = {};
        object.animation = (int16_t)c.motion;
        object.frame = (int16_t)c.frame;
        PadEventRecord pad = {};
        // The three words are kept apart because the rules read different ones: scene choice
        // follows repeat, turning and moving follow held, and pause, step and motion change follow
        // pressed. STEP in held alone therefore leaves a paused motion on frame 3, while in
        // pressed it goes to 4.
        pad.held = c.held, pad.pressed = c.pressed, pad.repeat = c.repeat;
        EXPECT_EQ(ViewerInput(&v, &object, &pad), c.outcome);
        EXPECT_EQ(ViewerScene, c.sceneAfter);
        EXPECT_EQ(v.paused, c.pausedAfter);
        EXPECT_EQ(v.angles[0], c.angleXAfter);
        EXPECT_EQ(v.angles[1], c.angleYAfter);
        EXPECT_EQ(v.angles[2], 0);
        EXPECT_EQ(v.offsetX, c.offsetX);
        EXPECT_EQ(v.distance, c.distance);
        // Motion and frame are compared only while the viewer goes on; when it ends or asks for
        // another scene, the case makes no claim about them.
        if (c.outcome == VIEWER_RUNS) {
            EXPECT_EQ(object.animation, c.motionAfter);
            EXPECT_EQ(object.frame, c.frameAfter);
        }
    }
    ViewerScene = 0;
}

// --- On the device ----------------------------------------------------------------------------------

namespace {
class ModelViewerTest : public GameStartFixture {};

// One strong channel with the other two weak: shaded parts of a model still count, while black,
// white and grey pixels do not.
bool Red(int r, int g, int b) { return r > 160 && g < 80 && b < 80; }
bool Blue(int r, int g, int b) { return b > 160 && r < 80 && g < 80; }

// The -1 values mark a look that never ran. Scene 0 is a real answer, so a default of 0 would let
// a missed poll pass the scene checks.
struct Seen {
    int scene = -1, motions = 0, red = 0, blue = 0, motion = -1;
};
}  // namespace

// Scene 0's model; Enter held with a Left press
// picks the last scene, which loads when Enter is let go; L2 (Home) goes
// from its first motion to its third; F1 and F2 together end the viewer.
TEST_F(ModelViewerTest, ScenesLoadByKeysAndSelectStartEnds)
{
    ViewerScene = 0;
    Seen first, whileHeld, second;
    // Builds a callback that writes into the caller's Seen by reference, so the three records have
    // to outlive the run. The values are read when the poll comes, not when the callback is made.
    auto look = [](Seen &seen) {
        return [&seen] {
            seen.scene = Viewer.loadedScene;
            seen.motions = Viewer.motionCount;
            seen.motion = PartyRecords[0].animation;
            seen.red = FindPixels(Red).pixels;
            seen.blue = FindPixels(Blue).pixels;
        };
    };
    keyboard.at[20] = look(first);
    keyboard.Hold(24, 40, {SCAN_RETURN});
    // Left goes down inside the longer Enter hold. The look at poll 36 falls after that press but
    // before Enter is let go, so it has to find scene 0 still loaded.
    keyboard.Hold(28, 29, {SCAN_RETURN, SCAN_LEFT});
    keyboard.at[36] = look(whileHeld);
    keyboard.Hold(50, 51, {SCAN_HOME});
    keyboard.at[60] = look(second);
    keyboard.Hold(70, 71, {SCAN_F1, SCAN_F2});
    Enter(STATE_SCENE_LOOP);
    DispatchGameState();
    EXPECT_EQ(GameState, STATE_TITLE);
    EXPECT_LT(keyboard.polls, 80) << "the viewer ended at the keys";

    EXPECT_EQ(first.scene, 0);
    EXPECT_EQ(first.motions, 2);
    EXPECT_GT(first.red, 200) << "scene 0's model";
    EXPECT_EQ(first.blue, 0);
    EXPECT_EQ(whileHeld.scene, 0) << "nothing loads while Enter is held";
    EXPECT_EQ(ViewerScene, 1);
    EXPECT_EQ(second.scene, 1);
    EXPECT_EQ(second.motions, 3);
    EXPECT_EQ(second.motion, 2) << "L2 from the first motion wraps to the last";
    EXPECT_GT(second.blue, 200) << "scene 1's model";
    EXPECT_EQ(second.red, 0);
    ViewerScene = 0;
}
