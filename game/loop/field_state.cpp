// Game state 3: the field state routine, its area changes and the field
// loop's frames, and the per-frame trace a test can switch on.
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <limits.h>
#include "tessel3d/system.h"
#include "console/graphics.h"
#include "console/models.h"
#include "field/camera.h"
#include "scripts/event_scripts.h"
#include "field/field_services.h"
#include "drawing/message.h"
#include "drawing/renderers.h"
#include "field/collision.h"
#include "loop/console_main.h"
#include "field/field.h"
#include "field/field_hud.h"
#include "loop/game_states.h"
#include "screens/menus/member_pages.h"
#include "base/memory_map.h"
#include "base/objects.h"
#include "base/pads.h"
#include "base/party_records.h"
#include "screens/menus/system_menu.h"
#include "drawing/textures.h"
#include "drawing/frame_hold.h"
#include "base/object_trace.h"
#include "drawing/positional_sound.h"
#include "base/globals.h"
#include "drawing/frames.h"
#include "loop/field_loop.h"
#include "maps/map_load.h"

// --- The trace switch --------------------------------------------------------------------------
// ORVEL_FIELD_TRACE names a file that gets one line per field frame: the
// game state, area, map, the leader's position and floors in 20.12, and its
// collision word; the script state a question and its answer change (FLAG
// byte 0, TEMP byte 63, the leader's ten item slots as "count:flags", "-"
// for an empty one); the camera mode, eye and look-at point; the standing
// message window's flags, choice and place ("none" while the field has no
// such window); where the leader and map object 0 show on screen; map object
// 0's placement words A and B, y and flags, and whether the leader is
// frozen; then the pause menu's state (TraceMenuState); the leader's HP
// and MP; last the view's vertical shake.  Tests read it; players never set it.
// The object trace's events join it as "event" lines.
static FILE *TraceFile;

// The pause menu's part of a frame line: its sub-state, tab, page, entered
// page, shown member, both cursors and the action step; per party member its block bytes
// 0x2B0-0x2C0 (equipment, school, current spell, colour variant, ...) and
// its control record's pad and member numbers, its item cool-down, whether
// its command menu is open and the count of its first item; the map tab's
// cursor; the map markers as x, z and word.
static void TraceMenuState()
{
    const SystemMenuState &m = SystemMenu;
    fprintf(TraceFile, " menu %d %d %d %d %d %d %d %d", MenuSubState & 3, (int)m.tab, (int)m.page, (int)m.pageEntered,
            (int)m.shownMember, (int)m.listCursor, (int)m.secondCursor, (int)m.actionStep);
    int members = PartySize < 0 ? 0 : PartySize > PARTY_CAPACITY ? PARTY_CAPACITY : PartySize;
    fprintf(TraceFile, " members %d", members);
    for (int member = 0; member < members; member++) {
        const uint8_t *block = (const uint8_t *)MemberBlockRecord(member);
        fputc(' ', TraceFile);
        for (int at = 0x2B0; at <= 0x2C0; at++) fprintf(TraceFile, "%02x", block[at]);
        const PartyMemberBlock *record = MemberBlockRecord(member);
        fprintf(TraceFile, " %d %d %d %d %d", MemberControls[member].padNumber, MemberControls[member].memberNumber,
                block[BLOCK_ITEM_COOLDOWN], (PartyRecords[member].flags & OBJ_MENU_OR_HELD) != 0,
                record->items[0].present ? record->items[0].count : 0);
    }
    fprintf(TraceFile, " cursor %d %d markers", MapCursorX, MapCursorZ);
    for (const MapMarker &marker : MapMarkers) fprintf(TraceFile, " %d %d %ld", marker.x, marker.z, (long)marker.word);
}

static void TraceFieldFrame()
{
    const ObjectRecord *leader = &PartyRecords[ControlledMember & 3];
    fprintf(TraceFile, "frame %lu state %d area %d map %d leader %ld %ld %ld floor %ld %ld collision %08lx",
            (unsigned long)FieldFrameCounter, (int)GameState, (int)CurrentArea, (int)LoadedMap, (long)leader->x,
            (long)leader->y, (long)leader->z, (long)leader->floorHeight, (long)leader->floor2Height,
            (unsigned long)leader->collision);
    fprintf(TraceFile, " flag %02x temp63 %d items", FlagBlock[0], TempBlock[ANSWER_VARIABLE]);
    const PartyMemberBlock *block = MemberBlockRecord(ControlledMember & 3);
    for (const ItemRecord &item : block->items) {
        if (item.present) {
            fprintf(TraceFile, " %u:%04x", item.count, item.itemFlags);
        } else {
            fprintf(TraceFile, " -");
        }
    }
    const int32_t *eye = EyePositionPointer, *look = ListenerPointer;
    fprintf(TraceFile, " camera %ld eye %ld %ld %ld look %ld %ld %ld", (long)CameraMode, eye ? (long)eye[0] : 0L,
            eye ? (long)eye[1] : 0L, eye ? (long)eye[2] : 0L, look ? (long)look[0] : 0L, look ? (long)look[1] : 0L,
            look ? (long)look[2] : 0L);
    if (const MessageWindow *w = FieldMessageWindow) {
        fprintf(TraceFile, " window %02x %d %d %d %d %d", w->flags, w->choice, w->x, w->y, w->width, w->height);
    } else {
        fprintf(TraceFile, " window none");
    }
    int32_t onScreen[2][2];
    ProjectWorldPoint(&leader->x, onScreen[0]);
    ProjectWorldPoint(&MapObjectRecords[0].x, onScreen[1]);
    fprintf(TraceFile, " screen %d %d sprite %d %d", (int16_t)onScreen[0][0], (int16_t)(onScreen[0][0] >> 16),
            (int16_t)onScreen[1][0], (int16_t)(onScreen[1][0] >> 16));
    // Map objects 0 and 1: placement words, height, flags, state and
    // rotation z (a door's words, a chest's state and lid).
    const ObjectRecord *object = &MapObjectRecords[0];
    fprintf(TraceFile, " object0 %d %d %ld %08lx frozen %d state %d rotz %d", object->work20, object->work22,
            (long)object->y, (unsigned long)object->flags, (leader->flags & OBJ_FROZEN) != 0, object->state,
            object->rotZ);
    object = &MapObjectRecords[1];
    fprintf(TraceFile, " object1 %d %d %ld %08lx state %d rotz %d", object->work20, object->work22, (long)object->y,
            (unsigned long)object->flags, object->state, object->rotZ);
    TraceMenuState();
    fprintf(TraceFile, " hp %d mp %d shake %ld", (int)block->combat.hp, (int)block->combat.mp, (long)CameraShake[1]);
    fputc('\n', TraceFile);
    fflush(TraceFile);
}

// The object trace's events (spawns, frees, damage, scripts, ...) go into
// the same file: "event", the field frame, then the event's own line.
static void TraceObjectEvent(const char *line)
{
    fprintf(TraceFile, "event %lu %s\n", (unsigned long)FieldFrameCounter, line);
    fflush(TraceFile);
}

// ORVEL_FIELD_HOLD, beside the trace, arms the frame hold at field frames;
// each frame held is "event k hold" in the trace.
static void NoteHold(long) { TraceObjectEvent("hold"); }

static void OpenTrace()
{
    const char *path = getenv("ORVEL_FIELD_TRACE");
    if (!TraceFile && path && *path) {
        TraceFile = fopen(path, "w");
    }
    if (TraceFile) {
        FieldFrameHook = TraceFieldFrame;
        ObjectTraceSink = TraceObjectEvent;
        ArmFrameHold("ORVEL_FIELD_HOLD");
    }
}

// --- Areas and maps ---------------------------------------------------------------------------

void ChangeArea()
{
    if (CurrentArea == LoadedArea) {
        return;
    }
    CameraAngleReset = 1;
    ShowTransitionPicture();
    LoadArea();
}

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

void RunFieldLoop()
{
    StartFieldRun();
    uint32_t *table, *last;
    uint8_t *packet;
    BeginFrame(&table, &last, &packet);
    for (;;) {
        DrawInFullIfHeld((long)FieldFrameCounter + 1);
        bool drawnInFull = !VSyncDelayed;
        RunFieldFrame(table, &packet);
        if (FieldFlags & FIELD_LEAVE) {
            EndFieldRun();
            SetBackgroundClear(true);
            return;
        }
        drawnInFull = drawnInFull && !VSyncDelayed;
        EndFrame(&table, &last, &packet, 3, 1);
        HoldDrawnFrame((long)FieldFrameCounter, drawnInFull, NoteHold);
    }
}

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
