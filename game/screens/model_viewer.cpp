// The model viewer: one scene at a time, the model of party member 0's
// record lit with a grey back colour.
#include "screens/model_viewer.h"
#include "tessel3d/system.h"
#include "console/geometry.h"
#include "console/graphics.h"
#include <string.h>
#include "base/archive.h"
#include "base/globals.h"
#include "base/data_block.h"
#include "base/event_log.h"
#include "field/field.h"
#include "base/frame.h"
#include "base/memory_map.h"
#include "base/models.h"
#include "base/objects.h"
#include "base/pads.h"
#include "drawing/renderers.h"
#include "base/rotation.h"
#include "drawing/textures.h"
#include "platform/input.h"
#include "drawing/frames.h"

// Alternates between loading a scene and running its frame loop until the player quits. The loader
// fills the party slot 0 pointers and Viewer's motion fields from the state block. The loop then
// passes each pad record through ViewerInput, builds the view matrix from Viewer and draws party
// record 0. ViewerScene is the scene wanted and Viewer.loadedScene the one in memory; a difference
// between them ends the loop and brings the next load. Loading must come first, since the loop
// reads the block and pointers it leaves.
int32_t ViewerScene;
ModelViewer Viewer;

enum : uint16_t {
    PAD_SELECT = 0x0001, PAD_START = 0x0008, PAD_UP = 0x0010, PAD_RIGHT = 0x0020, PAD_DOWN = 0x0040,
    PAD_LEFT = 0x0080, PAD_L2 = 0x0100, PAD_R2 = 0x0200, PAD_L1 = 0x0400, PAD_R1 = 0x0800, PAD_NEARER = 0x1000,
    PAD_STEP = 0x2000, PAD_FARTHER = 0x4000, PAD_CONFIRM = 0x8000,
};
enum { MOTION_FRAME_COUNT = 0x16 };
static const int16_t LightStart[3] = {512, 896, 0};

void ResetViewerView(ModelViewer *v)
{
    v->angles[0] = VIEWER_ANGLE_X, v->angles[1] = VIEWER_ANGLE_Y, v->angles[2] = 0;
    v->offsetX = 0, v->distance = VIEWER_DISTANCE;
}

// The motion table holds record addresses as 32-bit words, and the count is a 16-bit word inside
// the record. A missing table or an index out of range gives 0, which the caller treats as a
// motion that stays on frame 0.
static int32_t MotionFrames(const ModelViewer *v, int motion)
{
    if (!v->motions || motion < 0 || motion >= v->motionCount) return 0;
    return *(const uint16_t *)((uintptr_t)v->motions[motion] + MOTION_FRAME_COUNT);
}

// The remainder of a negative value is negative in C++, hence the second step: Wrap(-1, 5) is (-1
// + 5) % 5 = 4. An empty list gives 0 instead of dividing by zero.
static int Wrap(int value, int count) { return count > 0 ? (value % count + count) % count : 0; }

ViewerOutcome ViewerInput(ModelViewer *v, ObjectRecord *object, const PadEventRecord *pad)
{
    uint16_t held = pad->held, pressed = pad->pressed, repeat = pad->repeat;
    // Tested before the single buttons, so that leaving neither toggles the pause nor resets the
    // view. Both presses must arrive in the same record.
    if ((pressed & (PAD_SELECT | PAD_START)) == (PAD_SELECT | PAD_START)) {
        return VIEWER_ENDS;
    }
    if (pressed & PAD_SELECT) v->paused ^= 1;
    if (pressed & PAD_START) ResetViewerView(v);
    if (held & PAD_CONFIRM) {
        // The scene choice; it loads once the button is let go.
        if (repeat & PAD_LEFT) ViewerScene = Wrap(ViewerScene - 1, v->sceneCount);
        if (repeat & PAD_RIGHT) ViewerScene = Wrap(ViewerScene + 1, v->sceneCount);
    } else {
        // Reached only with confirm up, so stepping through several scenes loads just the last
        // one. Coming back round to the loaded scene reloads nothing.
        if (ViewerScene != v->loadedScene) {
            return VIEWER_OTHER_SCENE;
        }
        // At 64 units a frame and 4096 a turn, a held direction takes 64 frames to go round. The
        // angles may run past a turn: 65536 is 16 whole turns, so 16-bit wrapping keeps the
        // direction.
        if (held & PAD_UP) v->angles[0] -= VIEWER_TURN;
        if (held & PAD_DOWN) v->angles[0] += VIEWER_TURN;
        if (held & PAD_LEFT) v->angles[1] += VIEWER_TURN;
        if (held & PAD_RIGHT) v->angles[1] -= VIEWER_TURN;
        if (held & PAD_L1) v->offsetX -= VIEWER_MOVE;
        if (held & PAD_R1) v->offsetX += VIEWER_MOVE;
        if (held & PAD_NEARER) v->distance -= VIEWER_MOVE;
        if (held & PAD_FARTHER) v->distance += VIEWER_MOVE;
        // Uses pressed, so one press moves one motion; L2 wins if both arrive together. The frame
        // restarts because the old one may lie past the end of a shorter motion, and while paused
        // nothing else would correct it.
        if (pressed & (PAD_L2 | PAD_R2)) {
            object->animation = (int16_t)(object->animation + (pressed & PAD_L2 ? -1 : 1));
            object->frame = 0;
        }
    }
    // Brings a step past either end back into range before the index is used: with 6 motions, -1
    // becomes 5 and 6 becomes 0.
    object->animation = (int16_t)Wrap(object->animation, v->motionCount);
    // A paused motion still advances one frame per press of the step button. With 10 frames, frame
    // 8 goes to 9 and 9 goes back to 0.
    if (!v->paused || (pressed & PAD_STEP)) {
        int32_t frames = MotionFrames(v, object->animation);
        object->frame = (int16_t)(frames > 0 && object->frame + 1 < frames ? object->frame + 1 : 0);
    }
    return VIEWER_RUNS;
}

// --- Loading a scene --------------------------------------------------------------------------------

void LoadViewerScene()
{
    DataBlock *block = ReadDataBlock(LEVEL_STATE, StateDataEntry);
    int scene = ViewerScene;
    uint8_t *staging = GameMemory(MEM_TEXTURE_STAGING);
    // Each of the three lists is checked by its own length, so a scene missing from one still
    // loads what the others hold.
    if (scene < ListLength(block, VIEWER_TEXTURES, 8)) {
        const TextureListEntry *textures = (const TextureListEntry *)BlockSlot(block, VIEWER_TEXTURES);
        ReadArchiveEntry((const ArchiveEntry *)(uintptr_t)textures[scene].entry, staging);
        LoadTextureImage((uint32_t *)staging, &LevelTextureWords[LEVEL_STATE][scene], textures[scene].descriptor);
    }
    uint8_t *at = GameMemory(MEM_MODEL_AREA);
    // Cleared first, so that a scene without a model set draws nothing rather than using the
    // previous scene's pointer.
    PartyMeshes[0] = nullptr;
    if (scene < ListLength(block, VIEWER_MODEL_SETS, 8)) {
        const uint32_t *entry = (const uint32_t *)(BlockSlot(block, VIEWER_MODEL_SETS) + 8 * scene);
        uint8_t *set = at;
        // The returned address is where the motion set is read below; without a model set it goes
        // to the start of the area.
        at = ReadArchiveEntry((const ArchiveEntry *)(uintptr_t)entry[0], set);
        RelocateModelSet((uint32_t *)set, entry, &PartyMeshes[0]);
    }
    PartyMotions[0] = nullptr;
    Viewer.motionCount = 0;
    if (scene < ListLength(block, VIEWER_MOTION_SETS, 4)) {
        ReadArchiveEntry((const ArchiveEntry *)ListAddress(block, VIEWER_MOTION_SETS, scene, 4), at);
        Viewer.motionCount = RelocateMotionSet((uint32_t *)at, &PartyMotions[0]);
    }
    Viewer.motions = PartyMotions[0];
    // Must match the scene just loaded, or ViewerInput would ask for another load on its first
    // call with confirm up.
    Viewer.loadedScene = scene;
    LogGameEvent("viewer scene %d motions %d", scene, Viewer.motionCount);
}

// --- Running it ---------------------------------------------------------------------------------------

static void StartViewedObject(ObjectRecord *m)
{
    m->scaleX = m->scaleY = m->scaleZ = VIEWER_SCALE;
    m->animationSet = 0;
    m->animation = 0, m->frame = 0;
    m->renderBits = 1;
    m->rotX = m->rotY = m->rotZ = 0;
    m->x = m->y = m->z = 0;
    m->red = m->green = m->blue = 0xFF, m->colourFlags = 0;
    m->spawnParam1 = 0;
}

int RunViewerScene()
{
    uint32_t *table, *last;
    uint8_t *packet;
    BeginFrame(&table, &last, &packet);
    DataBlock *block = LevelBlock(LEVEL_STATE);
    // The motion list alone sets how many scenes can be chosen.
    Viewer.sceneCount = ListLength(block, VIEWER_MOTION_SETS, 4);
    Viewer.paused = 0;
    ResetPads(0);
    ObjectRecord *object = &PartyRecords[0];
    StartViewedObject(object);
    ResetViewerView(&Viewer);
    memcpy(LightAngles, LightStart, sizeof LightAngles);
    for (int i = 0; i < 3; i++) AmbientSet.current[i] = VIEWER_GREY;
    SetBackColor(VIEWER_GREY, VIEWER_GREY, VIEWER_GREY);
    ViewerOutcome outcome;
    // Kept only to log each change of choice once; the loop's end depends on the outcome.
    int32_t chosen = ViewerScene;
    for (;;) {
        CyclePaletteAnimations(block);
        outcome = ViewerInput(&Viewer, object, LeadingPad());
        if (ViewerScene != chosen) {
            chosen = ViewerScene;
            LogGameEvent("viewer choice %d", chosen);
        }
        if (outcome != VIEWER_RUNS) break;
        SetGeomScreen(VIEWER_SCREEN);
        SetGeomOffset(VIEWER_CENTRE_X, VIEWER_CENTRE_Y);
        memcpy(ViewAngles, Viewer.angles, sizeof ViewAngles);
        MakeRotMatrix(Viewer.angles[0], Viewer.angles[1], Viewer.angles[2], &ViewMatrix);
        // The object stays at the origin, so moving and zooming shift the view's translation
        // instead.
        ViewMatrix.t[0] = Viewer.offsetX, ViewMatrix.t[1] = 0, ViewMatrix.t[2] = Viewer.distance;
        memset(ViewTranslation, 0, sizeof ViewTranslation);
        // With no motions the animation wraps to 0, and 0 < 0 fails, so the null table is never
        // indexed.
        if (PartyMeshes[0] && object->animation < Viewer.motionCount) {
            const uint8_t *motion = (const uint8_t *)(uintptr_t)Viewer.motions[object->animation];
            packet = DrawCharacterModel(table, packet, motion, PartyMeshes[0], PlacementOf(object), object->frame, 0);
        }
        EndFrame(&table, &last, &packet, 3, 1);
    }
    // Leaving the loop skips its own EndFrame, so the frame still open is closed here.
    EndFrame(&table, &last, &packet, 3, 1);
    return outcome == VIEWER_OTHER_SCENE ? 1 : 0;
}

void RunSceneLoop()
{
    int another;
    do {
        LoadViewerScene();
        another = RunViewerScene();
    } while (another);
    // The loop ends only when another is 0, so this sets state 0.
    GameState = another;
}
