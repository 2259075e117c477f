// One frame of field play: the world update in its fixed order, then the
// view, the light and the drawing of the party, the objects of the visible
// grid cells and the map's static models.
#include <stdlib.h>
#include <string.h>
#include "console/geometry.h"
#include "field/camera.h"
#include "field/collision.h"
#include "field/encounters.h"
#include "loop/console_main.h"
#include "scripts/event_script.h"
#include "field/field.h"
#include "field/field_hud.h"
#include "scripts/event_scripts.h"
#include "drawing/message.h"
#include "screens/menus/field_menus.h"
#include "screens/menus/system_menu.h"
#include "field/sound_cues.h"
#include "screens/menus/debug_menu.h"
#include "base/frame.h"
#include "loop/game_states.h"
#include "field/grid_queries.h"
#include "base/objects.h"
#include "party/party_update.h"
#include "base/pools.h"
#include "objects/pool_types.h"
#include "base/random.h"
#include "drawing/renderers.h"
#include "base/rotation.h"
#include "drawing/textures.h"
#include "platform/input.h"
#include "platform/music.h"
#include "base/globals.h"
#include "drawing/frames.h"
#include "loop/field_loop.h"
#include "maps/map_load.h"
#include "scripts/trigger_zones.h"


// Advances a running map by one frame and builds that frame's drawing packets. RunFieldFrame
// decides from FieldFlags and MenuSubState whether the world moves and whether the field, the menu
// or both are drawn. UpdateWorld empties the object grids at its start, and DrawCell later walks
// the same grids. The packet pointer is threaded through the drawing: each routine takes the next
// free place and returns the one after its own packets, so its result must be kept. StartFieldRun
// has to come before the first frame, and EndFieldRun follows the last.
void (*FieldFrameHook)();

// --- World update ---------------------------------------------------------------------------------

void UpdateWorld()
{
    // Emptied before the updates, so no record stays linked in the cell of an earlier frame. While
    // a menu is open this doesn't run, and the grids keep their last contents.
    ClearObjectGrids();
    // Leave to save lasts for one update and has to be given again in each.
    FieldFlags &= ~FIELD_SAVE_ALLOWED;
    MapHandlerTables.hooks[HOOK_WORLD_UPDATE](nullptr, nullptr, nullptr, nullptr);
    UpdateLighting();
    RunPendingScripts(MapBlock());
    UpdateMapObjects();
    UpdateEnemies();
    UpdateDebrisList();
    for (int member = 0; member < PartySize && member < PARTY_CAPACITY; member++) {
        // Names the member being updated for the code called from here; it is null again before
        // the pools run.
        DrawingRecord = &PartyRecords[member];
        UpdatePartyMember(member);
    }
    DrawingRecord = nullptr;
    UpdatePool1();
    UpdatePool2();
    UpdatePool3();
    // The party AI's place in the order: the random encounter test.
    if (!(FieldFlags & FIELD_WORLD_FROZEN)) {
        TryRandomEncounter();
    }
    UpdateFloatingNumbers();
    RunFrameScripts(MapBlock());
    // Comes after the frame scripts, which still find the counts gathered up to then.
    ResetTriggerZoneCounts();
    RunCameraScript();
    // Counts world updates, not drawn frames: it stands still while the game is paused or a menu
    // is open.
    FieldFrameCounter++;
}

// --- View -----------------------------------------------------------------------------------------

static bool EligibleForCamera(const ObjectRecord *m)
{
    return !(m->flags & 0x50000000u) && !(m->collision & 0x8000);
}

// Eases the view centre toward the midpoint between the eligible member of highest camera priority
// and the eligible member farthest from it. On equal priority the lower index wins.
// ViewTranslation is eased here too, toward the point ListenerPointer gives, and DrawObjects picks
// its cells from it.
void UpdateViewCentre()
{
    int best = -1, farMember = -1;
    int32_t sumX = 0, sumZ = 0, count = 0, highest = INT32_MIN;
    for (int i = 0; i < PartySize && i < PARTY_CAPACITY; i++) {
        const ObjectRecord *m = &PartyRecords[i];
        if (!EligibleForCamera(m)) {
            continue;
        }
        // The 12 fraction bits go before adding, which keeps the sums small; they are put back
        // after the division.
        sumX += m->x >> 12;
        sumZ += m->z >> 12;
        count++;
        if (!(m->flags & OBJ_NOT_CONTROLLED) && m->y > highest) {
            highest = m->y;
        }
        if (best < 0 || MemberControls[i].cameraPriority > MemberControls[best].cameraPriority) {
            best = i;
        }
    }
    // With nobody eligible the whole view stays where it was. Past this point count is at least 1,
    // so the averages can divide by it.
    if (best < 0) {
        return;
    }
    PartyAverage[0] = (sumX / count) << 12;
    PartyAverage[1] = (sumZ / count) << 12;
    int32_t farthest = -1;
    for (int i = 0; i < PartySize && i < PARTY_CAPACITY; i++) {
        const ObjectRecord *m = &PartyRecords[i];
        if (i == best || !EligibleForCamera(m)) {
            continue;
        }
        int32_t dx = (m->x - PartyRecords[best].x) >> 12, dz = (m->z - PartyRecords[best].z) >> 12;
        int32_t d = SquareRoot0((uint32_t)(dx * dx + dz * dz));
        if (d > farthest) {
            farthest = d;
            farMember = i;
        }
    }
    // A lone member is paired with itself, which makes the midpoint its own position.
    const ObjectRecord *a = &PartyRecords[best], *b = farMember >= 0 ? &PartyRecords[farMember] : a;
    // Halving before adding keeps two large coordinates from overflowing the sum.
    int32_t midX = a->x / 2 + b->x / 2, midZ = a->z / 2 + b->z / 2;
    // No eligible member was a controlled one, so the height comes from the member the camera
    // prefers.
    if (highest == INT32_MIN) {
        highest = a->y;
    }
    // Each frame covers a quarter of what is left: a gap of 100 moves 25, then 75 moves 18.
    // Division drops the fraction, so a gap of 3 or less stays.
    ViewCentre[0] += (midX - ViewCentre[0]) / 4;
    ViewCentre[2] += (midZ - ViewCentre[2]) / 4;
    ViewCentre[1] += (highest - ViewCentre[1]) / 4;
    const int32_t *target = ListenerPointer;
    ViewTranslation[0] += (-target[0] - ViewTranslation[0]) / 4;
    ViewTranslation[1] += (target[1] - ViewTranslation[1]) / 4;
    ViewTranslation[2] += (-target[2] - ViewTranslation[2]) / 4;
}

static void UpdateViewAngles()
{
    for (int i = 0; i < 3; i++) {
        // A full turn is 4096, and the mask wraps the result into 0 to 4095: -10 becomes 4086.
        // DrawObjects relies on that range.
        ViewAngles[i] = (int16_t)((ViewAngles[i] + AngleDifference(ViewAngles[i], ViewAnglePointer[i]) / 4) & 4095);
    }
    MakeRotMatrix(ViewAngles[0], ViewAngles[1], ViewAngles[2], &ViewMatrix);
    for (int i = 0; i < 3; i++) {
        // The shake goes into the matrix alone, so the eye position itself doesn't drift.
        ViewMatrix.t[i] = EyePositionPointer[i] + CameraShake[i];
    }
    SetGeomOffset(160, 120);
}

// --- Drawing ----------------------------------------------------------------------------------------

static bool SkippingFrames() { return VSyncDelayed != 0; }

enum { STATIC_SPRITE_SCALE = 0x700 };

// Each member's panel, then (unless frames are being skipped) its model,
// marks and shadow, and its ring menu.
static uint8_t *DrawParty(uint32_t *table, uint8_t *packet)
{
    for (int i = 0; i < PartySize && i < PARTY_CAPACITY; i++) {
        ObjectRecord *m = &PartyRecords[i];
        packet = DrawHudPanel(table, packet, i);
        // The panel is already in the table by now, so it shows even in skipped frames and for
        // hidden or inactive members.
        if (SkippingFrames() || !(m->flags & OBJ_ACTIVE) || (m->flags & OBJ_HIDDEN)) {
            continue;
        }
        int set = m->animationSet & 3;
        if (PartyMotions[set] && PartyMeshes[set]) {
            const uint8_t *motion = (const uint8_t *)(uintptr_t)PartyMotions[set][0];
            packet = DrawCharacterModel(table, packet, motion, PartyMeshes[set], PlacementOf(m), m->frame, 0);
        }
        packet = DrawMemberMarks(table, packet, i);
        if (m->flags & OBJ_MENU_OR_HELD) {
            packet = DrawMemberMenu(table, packet, m, MemberBlockRecord(i));
        }
    }
    return packet;
}

// A pool object's palette selector: byte 10 columns, byte 11 rows.
static uint32_t RecordPalette(const ObjectRecord *r) { return r->spawnParam1 | (uint32_t)r->spawnParam2 << 8; }

// A record of the enemy-and-pool grid drawn as a model: the shared static
// model, a pool model by its number, or the character model of its
// animation set.
static uint8_t *DrawGridModel(uint32_t *table, uint8_t *packet, ObjectRecord *r)
{
    // Tested before OBJ_POOL, so a record with both flags gets the shared model 0. In either case
    // a missing model gives back the packet unchanged.
    if (r->flags & OBJ_STATIC_MODEL) {
        ModelHeader *model = PoolModel(0);
        return model ? DrawModel(table, packet, model, PlacementOf(r), 0) : packet;
    }
    if (r->flags & OBJ_POOL) {
        ModelHeader *model = PoolModel(r->animationSet);
        return model ? DrawModel(table, packet, model, PlacementOf(r), 0) : packet;
    }
    // The set number is checked against MapMotionCount before it indexes the table; a record that
    // fits none of the cases draws nothing.
    if ((r->flags & (OBJ_HITTABLE | OBJ_CHARACTER_MODEL)) && AnimationSetTable && MapCharacterMeshes &&
        r->animationSet < MapMotionCount) {
        const uint8_t *motion = (const uint8_t *)(uintptr_t)AnimationSetTable[r->animationSet];
        return DrawCharacterModel(table, packet, motion, MapCharacterMeshes, PlacementOf(r), r->frame, RecordPalette(r));
    }
    return packet;
}

// A record drawn as a sprite: pool objects in their palette, static ones
// at a fixed scale.
static uint8_t *DrawGridSprite(uint32_t *table, uint8_t *packet, ObjectRecord *r)
{
    if (r->flags & OBJ_STATIC_MODEL) {
        // Works on a copy, so the fixed scale doesn't stay in the record.
        Placement p = *PlacementOf(r);
        p.scaleX = p.scaleY = STATIC_SPRITE_SCALE;
        return DrawWorldSprite(table, packet, &p, 0, 0);
    }
    return DrawWorldSprite(table, packet, PlacementOf(r), 0, r->flags & OBJ_POOL ? RecordPalette(r) : 0);
}

static uint8_t *DrawCell(uint32_t *table, uint8_t *packet, int x, int z)
{
    for (ObjectRecord *r = EnemyGrid()[z * GRID_SIZE + x]; r; r = r->gridNext) {
        if ((r->flags & OBJ_HIDDEN) || (r->renderBits & RENDER_NEW)) {
            continue;
        }
        if (r->flags & OBJ_MODEL) {
            // While frames are skipped a model loses its shadow as well; sprites go on being drawn
            // with theirs.
            if (SkippingFrames()) {
                continue;
            }
            packet = DrawGridModel(table, packet, r);
        } else {
            packet = DrawGridSprite(table, packet, r);
        }
        packet = DrawShadow(table, packet, r);
    }
    if (SkippingFrames()) {
        return packet;
    }
    // Map objects: 0x4000 hides them, the idle marker 0x40000000 does not.
    for (ObjectRecord *r = MapObjectGrid()[z * GRID_SIZE + x]; r; r = r->gridNext) {
        if (r->flags & OBJ_HIDDEN) {
            continue;
        }
        // Kind 0 is a sprite, 1 a model and 2 a sorted model; 3 draws nothing.
        int kind = r->itemTable & 3;
        if (kind == 0) {
            int32_t fallback = OpaqueFallback;
            // Switched off for this one sprite and put back after it, so later drawing finds the
            // old value.
            OpaqueFallback = 0;
            packet = DrawWorldSprite(table, packet, PlacementOf(r), 0, RecordPalette(r));
            OpaqueFallback = fallback;
        } else if (ModelHeader *model = MapModel(2, r->animationSet)) {
            if (kind == 1) {
                packet = DrawModel(table, packet, model, PlacementOf(r), 0);
            } else if (kind == 2) {
                packet = DrawModelSorted(table, packet, model, PlacementOf(r));
            }
        }
    }
    return packet;
}

// The 7 x 7 cells of the view octant around the camera's cell.
static uint8_t *DrawObjects(uint32_t *table, uint8_t *packet)
{
    int cx = CameraCell(ViewTranslation[0]), cz = CameraCell(ViewTranslation[2]);
    // Adding 256 centres each eighth of a turn on its direction: angle 255 gives 0 and 256 gives
    // 1. Angle 4000 gives 8, which the mask brings back to 0.
    const OctantWalk &walk = OctantWalks[((ViewAngles[1] + 256) / 512) & 7];
    int skip = 0;
    for (int row = WALK_SIZE; row >= 1; row--) {
        for (int column = WALK_SIZE; column >= 1; column--) {
            // Only the next entry is compared, so skipped must list its cells in walking order,
            // from high rows and columns to low. Row 7, column 3 is written 0x0703.
            if (skip < 8 && walk.skipped[skip] == (row << 8 | column)) {
                skip++;
                continue;
            }
            // Column 7 lands on cx + walk.dx and column 1 six cells before it; rows do the same in
            // z.
            int x = cx + walk.dx + column - WALK_SIZE, z = cz + walk.dz + row - WALK_SIZE;
            if (x < 0 || x >= GRID_CELLS || z < 0 || z >= GRID_CELLS) {
                continue;
            }
            packet = DrawCell(table, packet, x, z);
        }
    }
    return packet;
}

// The map's static-model draw list: three sections of model numbers, each
// ended by 0xFF, for model lists 2, 3 and 4.
enum { STATIC_FLAT_ENTRY = 1000 };
static uint8_t *DrawStaticModels(uint32_t *table, uint8_t *packet)
{
    DataBlock *map = MapBlock();
    if (SkippingFrames() || !map || !CurrentDescriptor || !*(const uint32_t *)BlockSlot(map, SLOT_STATIC_MODEL_LISTS)) {
        return packet;
    }
    const uint8_t *list = ListAddress(map, SLOT_STATIC_MODEL_LISTS, CurrentDescriptor->staticModels, 4);
    Placement view = {};
    view.scaleX = view.scaleY = view.scaleZ = 4096;
    view.red = view.green = view.blue = 255;
    // For the bytes 4, 7, 0xFF, 0xFF, 2, 0xFF, section 1 draws models 4 and 7, section 2 draws
    // none and section 3 draws model 2.
    for (int section = 1; section < 4 && list; section++) {
        for (; *list != 0xFF; list++) {
            ModelHeader *model = MapModel(section, *list);
            if (!model) {
                continue;
            }
            if (section == 1) {
                packet = DrawRoomLayerSorted(table, packet, model, &view);
            } else if (section == 2) {
                packet = DrawRoomLayerFlat(&table[STATIC_FLAT_ENTRY], packet, model, &view);
            } else {
                // One entry above section 2's. The table is drawn from high entries to low, so
                // these models come out behind that layer.
                packet = DrawModelLayerFlat(&table[STATIC_FLAT_ENTRY + 1], packet, model, &view);
            }
        }
        // Steps over the 0xFF to the next section's first number.
        list++;
    }
    return packet;
}

// The camera, the animations and the view come before any drawing, because the drawing routines
// read the matrix and translation set here. The new packet position is written back at the end for
// whoever draws next.
void RenderField(uint32_t *table, uint8_t **packetAt)
{
    uint8_t *packet = *packetAt;
    UpdateCamera(CameraMode);
    StepLightAnimation();
    if (AreaBlock()) {
        CyclePaletteAnimations(AreaBlock());
    }
    if (MapBlock()) {
        CyclePaletteAnimations(MapBlock());
    }
    for (int list = 1; list < 4; list++) {
        // The count sits above the low 8 bits of the word: 0x0300 means three models.
        for (int i = 0; i < (MapModelLists[list] >> 8); i++) {
            ModelHeader *model = MapModel(list, i);
            if (list == 1) {
                ScrollModelTexturesWide(model);
            } else {
                ScrollModelTextures(model);
            }
        }
    }
    SelectViewLimits();
    UpdateViewAngles();
    UpdateViewCentre();
    packet = DrawScreenTints(table, packet);
    packet = DrawHpPopup(table, packet);
    packet = DrawCameraMark(table, packet);
    packet = RunStandingWindow(table, packet);
    if (DebugMode == 0 && DebugDisplaySwitch) {
        packet = DrawFlagMonitor(table, packet);
    }
    packet = DrawCompass(table, packet);
    packet = DrawFloatingNumbers(table, packet);
    packet = DrawParty(table, packet);
    packet = DrawObjects(table, packet);
    packet = DrawStaticModels(table, packet);
    *packetAt = packet;
}

// One frame without its end: the caller ends it.
void RunFieldFrame(uint32_t *table, uint8_t **packet)
{
    UpdateSoundCueRing();
    UpdatePartyStatus();
    PartyMemberBlock *leader = MemberBlockRecord(ControlledMember & 3);
    (void)leader;
    // Control passes on before anything else in the frame uses a member that is no longer
    // controlled or has no pad.
    if ((PartyRecords[ControlledMember & 3].flags & OBJ_NOT_CONTROLLED) ||
        MemberControls[ControlledMember & 3].padNumber == PAD_NONE) {
        SelectControlledMember(&PartyRecords[ControlledMember & 3], nullptr, OBJ_NOT_CONTROLLED);
    }
    if (DebugMode == 0 && DebugDisplaySwitch) {
        *packet = DrawDebugDisplay(table, *packet);
    }
    // While paused the hook draws the whole frame: no world update, no FieldFrameHook, no field or
    // menu drawing.
    if (FieldFlags & FIELD_PAUSED) {
        *packet = MapHandlerTables.hooks[HOOK_PAUSED](table, *packet, &PartyRecords[MenuOwner & 3],
                                                        &PadEvents[MemberControls[MenuOwner & 3].padNumber % PAD_EVENT_RECORDS]);
        return;
    }
    switch (MenuSubState & 3) {
    case MENU_PLAY:
        UpdateWorld();
        CheckSystemMenuStart();
        break;
    case MENU_OPENING:
        // A delay of 3 opens the menu on the third frame and a delay of 0 at once. The first test
        // keeps the counter from going below zero.
        if (MenuDelay == 0 || --MenuDelay == 0) {
            MenuSubState = MENU_OPEN;
            FieldFlags |= FIELD_MENU_OPEN;
        }
        break;
    case MENU_OPEN:
        if (PadEvents[MemberControls[MenuOwner & 3].padNumber % PAD_EVENT_RECORDS].pressed & 1) {
            FieldFlags ^= FIELD_DEBUG_MENU;
        }
        if (DebugMode == 0) {
            RunDebugCamera(&PadEvents[MemberControls[MenuOwner & 3].padNumber % PAD_EVENT_RECORDS]);
        }
        break;
    case MENU_CLOSING:
        if (MenuDelay == 0 || --MenuDelay == 0) {
            MenuSubState = MENU_PLAY;
            FieldFlags &= ~FIELD_MENU_OPEN;
        }
        break;
    }
    // Runs before the leave test, so the last frame of a map reaches the hook as well.
    if (FieldFrameHook) {
        FieldFrameHook();
    }
    // A leaving frame draws nothing; RunFieldLoop sees the same flag and ends the run.
    if (FieldFlags & FIELD_LEAVE) {
        return;
    }
    // An open menu replaces the field, except under the debug camera. During the opening delay the
    // flag isn't set yet, so the field is still drawn.
    if (!(FieldFlags & FIELD_MENU_OPEN) || (DebugMode == 0 && DebugCamera)) {
        RenderField(table, packet);
    }
    if (FieldFlags & FIELD_MENU_OPEN) {
        ObjectRecord *owner = &PartyRecords[MenuOwner & 3];
        PadEventRecord *pad = &PadEvents[MemberControls[MenuOwner & 3].padNumber % PAD_EVENT_RECORDS];
        SpriteDrawRecord fonts[2];
        FieldDebugFonts(fonts);
        // The table is drawn from its last entry down to entry 0: the menu
        // goes into entry 0, in front of its backdrop in the last entry.
        *packet = (FieldFlags & FIELD_DEBUG_MENU) && DebugMode == 0
                      ? RunDebugMenu(table, *packet, fonts, pad)
                      : RunSystemMenu(table, *packet, table + ORDERING_ENTRIES - 1, owner, pad);
    }
}

// The start of a map run (before its first frame).
void StartFieldRun()
{
    if (DebugMode == 0) {
        CopyFieldToDebugMenu();
    }
    NewStartFlag = 0;
    FieldFrameCounter = 0;
    MessageScriptRunner = RunTextScript;   // message code 10 runs the map's event scripts
    // Also clears the FIELD_LEAVE that ended the run before; left set, it would end this one on
    // its first frame. It has to precede the entry scripts, or flags they set would be lost.
    FieldFlags = 0;
    MenuSubState = MENU_PLAY;
    memset(CameraShake, 0, sizeof CameraShake);
    memset(&ScreenTintA, 0, sizeof ScreenTintA);
    memset(&ScreenTintB, 0, sizeof ScreenTintB);
    ClearObjectGrids();
    // A map with the same music as the last lets the track play on instead of starting it again.
    if (CurrentDescriptor && CurrentDescriptor->music != CurrentMusic) {
        CurrentMusic = CurrentDescriptor->music;
        PlayMusicTrack(CurrentMusic);
    }
    ObjectRecord *exitMember = &PartyRecords[ExitMember & 3];
    if (FieldExitCode == EXIT_CHANGE_MAP) {
        // Done ahead of the scripts, so whatever they do to the camera stands.
        ResetCamera();
        if (CameraAngleReset) {
            SyncCameraAngles();
            CameraAngleReset = 0;
        }
        RunEventScript(MapBlock(), exitMember, EntryScript);
    }
    // Runs on re-entry too, unlike EntryScript above, which needs a change of map. The number 255
    // means the map has no such script.
    if ((FieldExitCode == EXIT_CHANGE_MAP || FieldExitCode == EXIT_REENTER) && MapEntryScript != 255) {
        RunEventScript(MapBlock(), exitMember, MapEntryScript);
    }
    ClearTriggerZones();
    SetGeomScreen(400);
    ResetPads(0);
}

// Leaving the map: exit code 1 runs the map's exit script.
void EndFieldRun()
{
    // Other exit codes leave without a script, and 255 again stands for none. The script acts on
    // the member named by ExitMember, as the entry scripts do.
    if (FieldExitCode == EXIT_REENTER && MapExitScript != 255) {
        RunEventScript(MapBlock(), &PartyRecords[ExitMember & 3], MapExitScript);
    }
}
