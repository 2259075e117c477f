// Game state 8: a viewer for the game's animated character models.  A scene
// is a texture, a model set and a motion set of the state's data block;
// the pad turns, moves and zooms the model, steps its motions and switches
// scenes.
#ifndef GAME_SCREENS_MODEL_VIEWER_H
#define GAME_SCREENS_MODEL_VIEWER_H

#include <stdint.h>
#include "base/object_record.h"

enum {
    VIEWER_ANGLE_X = 512, VIEWER_ANGLE_Y = 2048, VIEWER_DISTANCE = 512,
    VIEWER_TURN = 64, VIEWER_MOVE = 32, VIEWER_SCALE = 6144,
    VIEWER_SCREEN = 400, VIEWER_CENTRE_X = 160, VIEWER_CENTRE_Y = 190,
    VIEWER_GREY = 128,
};
// The state block's three lists by scene: {texture, descriptor}, {model
// set, model-set word} and the motion set.
enum : uint32_t { VIEWER_TEXTURES = 0x10, VIEWER_MODEL_SETS = 0x2C, VIEWER_MOTION_SETS = 0x7C };

struct ModelViewer {
    int32_t loadedScene, sceneCount;
    int16_t angles[3];      // x, y, z; 4096 a turn
    int32_t offsetX, distance;
    int32_t paused;
    const uint32_t *motions; // the scene's motion records
    int32_t motionCount;
};
// The scene the next load takes; kept from one visit of the state to the next.
extern int32_t ViewerScene;
extern ModelViewer Viewer;

enum ViewerOutcome { VIEWER_RUNS, VIEWER_ENDS, VIEWER_OTHER_SCENE };

// The view back at its start: angles (512, 2048, 0), translation (0, 0, 512).
void ResetViewerView(ModelViewer *viewer);
// One frame's input on the viewer and the viewed object (motion +24, frame
// +26): the scene choice while confirm is held, else the view, the motion
// and the frame; answers whether the viewer goes on.
ViewerOutcome ViewerInput(ModelViewer *viewer, ObjectRecord *object, const struct PadEventRecord *pad);

// Loads scene ViewerScene: the state block, the scene's texture, model set
// and motion set.
void LoadViewerScene();
// Runs the loaded scene; 1 when another scene was chosen, 0 at the end.
int RunViewerScene();
// State 8.
void RunSceneLoop();

#endif
