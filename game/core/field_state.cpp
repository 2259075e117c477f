// Game state 3: the field state routine, its area changes and the field
// loop's frames, and the per-frame trace a test can switch on.
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "tessel3d/system.h"
#include "console/graphics.h"
#include "core/camera.h"
#include "core/collision.h"
#include "core/console_main.h"
#include "core/field.h"
#include "core/field_hud.h"
#include "core/game_states.h"
#include "core/memory_map.h"
#include "core/objects.h"
#include "core/party_records.h"
#include "core/sound_entries.h"
#include "core/textures.h"

// --- The trace switch --------------------------------------------------------------------------
// ORVEL_FIELD_TRACE names a file that gets one line per field frame: the
// game state, area, map, the leader's position and floors in 20.12, and its
// collision word.  Tests read it; players never set it.
static FILE *TraceFile;

// Installed as FieldFrameHook by OpenTrace. The mask keeps the member index within 0 to 3. The
// flush hands each line over at once, so the trace stays readable up to the last traced frame if
// the program stops abruptly.
static void TraceFieldFrame()
{
    const ObjectRecord *leader = &PartyRecords[ControlledMember & 3];
    fprintf(TraceFile, "frame %lu state %d area %d map %d leader %ld %ld %ld floor %ld %ld collision %08lx\n",
            (unsigned long)FieldFrameCounter, (int)GameState, (int)CurrentArea, (int)LoadedMap, (long)leader->x,
            (long)leader->y, (long)leader->z, (long)leader->floorHeight, (long)leader->floor2Height,
            (unsigned long)leader->collision);
    fflush(TraceFile);
}

// Runs at each entry to the field state. The TraceFile test keeps a second entry from reopening
// the file with "w", which would empty it. When the file cannot be opened, the hook is left alone
// and play goes on untraced.
static void OpenTrace()
{
    const char *path = getenv("ORVEL_FIELD_TRACE");
    if (!TraceFile && path && *path) {
        TraceFile = fopen(path, "w");
    }
    if (TraceFile) {
        FieldFrameHook = TraceFieldFrame;
    }
}

// --- Areas and maps ---------------------------------------------------------------------------

void ChangeArea()
{
    // RestartField sets LoadedArea to -1, so the next call loads even when CurrentArea has not
    // changed.
    if (CurrentArea == LoadedArea) {
        return;
    }
    CameraAngleReset = 1;
    ShowTransitionPicture();
    LoadArea();
}

// Both pairs are set because frames alternate between them; setting one would make every other
// frame differ. The pairs keep their earlier colours unless clearing is on and the map has a clear
// colour of its own.
static void SetBackgroundClear(bool on)
{
    for (FramePair &pair : FramePairs) {
        pair.draw.clearBackground = on;
        if (on && MapClearsBackground) {
            pair.draw.backgroundR = MapClearColour[0];
            pair.draw.backgroundG = MapClearColour[1];
            pair.draw.backgroundB = MapClearColour[2];
        }
    }
}

static void UploadColourMirror()
{
    Rect16 rows = {0, 448, 256, COLOUR_MIRROR_ROWS};
    PS_LoadImage(&rows, ColourMirror());
}

// BeginFrame is called once, since EndFrame already begins the next frame. The leave test sits
// between the field frame and EndFrame, so the frame that asks to leave is not finished here.
// Background clearing is switched back on at the exit, because a map may have turned it off.
void RunFieldLoop()
{
    StartFieldRun();
    uint32_t *table, *last;
    uint8_t *packet;
    BeginFrame(&table, &last, &packet);
    for (;;) {
        RunFieldFrame(table, &packet);
        if (FieldFlags & FIELD_LEAVE) {
            EndFieldRun();
            SetBackgroundClear(true);
            return;
        }
        EndFrame(&table, &last, &packet, 3, 1);
    }
}

// Puts the field back to a state where the next pass of RunFieldState reloads the area, with the
// exit code set to a plain map change and no camera shake left over.
static void RestartField()
{
    FieldExitCode = EXIT_CHANGE_MAP;
    LoadedArea = -1;
    memset(CameraShake, 0, sizeof CameraShake);
    DefaultViewEye[0] = DefaultViewEye[1] = 0;
    DefaultViewEye[2] = DEFAULT_VIEW_DISTANCE;
}

void RunFieldState()
{
    OpenTrace();
    LoadStateData();
    StartStandingMessage();
    RestartField();
    // One pass per map. The area must be in place before its map, and the clear setting is taken
    // after LoadMap. A plain map change falls through both tests and loops again, where ChangeArea
    // does nothing if the area is the same; leaving and game over return to the caller.
    for (;;) {
        ChangeArea();
        LoadMap();
        SetBackgroundClear(MapClearsBackground != 0);
        ReInitializeAllTextures();
        UploadColourMirror();
        RunFieldLoop();
        if (FieldExitCode == EXIT_RESTART) {
            RestartField();
        } else if (FieldExitCode == EXIT_LEAVE || FieldExitCode == EXIT_GAME_OVER) {
            return;
        }
    }
}

void ApplyMapReverb(const MapDescriptor *descriptor)
{
    // Two words come from the descriptor. The third is not set here and starts at zero because the
    // array is static.
    static uint32_t reverb[3];
    reverb[0] = descriptor->reverbMode;
    reverb[1] = descriptor->reverbDepth;
    UnnamedEntry770(reverb);
    UnnamedEntry769(1);
    UnnamedEntry768(1);
    UnnamedEntry767(0, 0xFFFFFF);
    UnnamedEntry766(reverb);
    UnnamedEntry765(1, 0xFFFFFF);
}
