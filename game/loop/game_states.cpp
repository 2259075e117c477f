// The state dispatcher, the area selection and the game-over picture.
#include "loop/game_states.h"
#include "tessel3d/system.h"
#include <stdio.h>
#include <string.h>
#include "console/geometry.h"
#include "base/archive.h"
#include "loop/console_main.h"
#include "base/data_block.h"
#include "drawing/draw_2d.h"
#include "drawing/drawing.h"
#include "field/field.h"
#include "drawing/message.h"
#include "base/models.h"
#include "base/object_helpers.h"
#include "base/objects.h"
#include "base/pads.h"
#include "base/party_records.h"
#include "base/random.h"
#include "drawing/renderers.h"
#include "base/rotation.h"
#include "platform/config.h"
#include "platform/input.h"
#include "platform/music.h"
#include "platform/sound.h"
#include "quit.h"
#include "screens/card_screen.h"
#include "screens/ending.h"
#include "screens/item_menu.h"
#include "screens/model_viewer.h"
#include "screens/characters/naming.h"
#include "screens/characters/new_game.h"
#include "screens/screens.h"
#include "drawing/positional_sound.h"
#include "base/globals.h"
#include "drawing/frames.h"
#include "loop/field_loop.h"


// --- The dispatcher ---------------------------------------------------------------------------

void RunAreaSelectState()
{
    // RunAreaSelect returns only once an area is confirmed, so the state set below makes the next
    // dispatch play the map chosen there.
    LoadTitleGraphics();
    OpaqueFallback = 0;
    RunAreaSelect();
    OpaqueFallback = 1;
    GameState = STATE_FIELD;
}

void RunFieldStateEntry()
{
    // DispatchGameState clears this flag before each routine, so field play has to raise it again
    // on every entry.
    Zoom8BitTextures = 1;
    RunFieldState();
}

void RunNamingState()
{
    NamingFlag = 1;
    RunNamingScreen();
    NamingFlag = 0;
}

// Indexed directly by GameState, so the order of the entries must match the STATE_ values.
StateRoutine GameStateRoutines[GAME_STATES] = {
    RunTitleScreen,     // 0 title
    RunNewGame,         // 1 new game
    RunAreaSelectState, // 2 area selection, then field play
    RunFieldStateEntry, // 3 field play
    RunNamingState,     // 4 naming screens
    RunCardScreen,      // 5 memory card
    RunItemMenu,        // 6 item menu
    PlayEndingVideo,    // 7 ending video
    RunSceneLoop,       // 8 model viewer
    RunGameOver,        // 9 game over
    RunEndSequence,     // 10 end sequence
};

void DispatchGameState()
{
    // Each routine starts from the same texture setup, whatever the state before it left behind.
    Zoom8BitTextures = 0;
    ReInitializeAllTextures();
    // The unsigned cast lets one test catch both ends: -1 becomes 4294967295 and fails just as 11
    // does.
    if ((uint32_t)GameState >= GAME_STATES) {
        // Never written by the game: a program fault, ended in order.
        char text[64];
        snprintf(text, sizeof text, "Invalid game state %d", (int)GameState);
        MessageBoxA(nullptr, text, "Erreur", MB_OK | MB_ICONERROR | MB_TASKMODAL);
        // Throws QuitException, so the table below is not read with the bad index.
        RaiseQuitException();
    }
    GameStateRoutines[GameState]();
}

// --- Area selection ---------------------------------------------------------------------------

const uint8_t IndexToArea[AREA_INDEXES] = {0, 1, 4, 3, 2, 5, 8, 6, 9, 7, 0, 0, 0, 0, 0, 0};
// The inverse of IndexToArea for areas 0 to 9: area 7 gives index 9, which gives area 7 again.
// From 10 on both tables hold 0, so area 10 does not survive the round trip.
const uint8_t AreaToIndex[AREA_INDEXES] = {0, 1, 4, 3, 2, 5, 7, 9, 6, 8, 0, 0, 0, 0, 0, 0};
// Areas 0 and 3 are absent because FindOpenIndexes opens them without a flag.
const uint8_t OpenedByFlag[8] = {1, 2, 4, 5, 6, 7, 8, 9};

// By area, not by selection index: the screen point that SetView receives as the projection's
// centre.
static const int16_t ViewCentres[12][2] = {
    {138, 195}, {135, 140}, {165, 35}, {202, 110}, {212, 175}, {100, 50},
    {75, 85},   {83, 170},  {40, 45},  {45, 135},  {135, 140}, {0, 0},
};
// By area, in the coordinates of a 256 by 224 picture; DrawIcon stretches them.
static const int16_t IconPositions[AREA_COUNT][2] = {
    {0, 0}, {120, 128}, {0, 0}, {0, 0}, {192, 152}, {88, 32}, {56, 64}, {64, 152}, {0, 0}, {32, 120}, {0, 0},
};

enum { TIMERS_AND_BOOSTS = 128 };  // of a CombatRecord, from the status timers on
enum : uint16_t { PAD_UP = 0x10, PAD_RIGHT = 0x20, PAD_DOWN = 0x40, PAD_LEFT = 0x80 };
enum { AREA_FLAG_BYTE = 30, AREA_WINDOW = 1, AREA_WINDOW_PAGE = 12, AREA_WINDOW_ROW = 0, AREA_MUSIC = 5 };
// The member stands at the view's centre, this far in front of the camera.
enum { LEADER_ANIMATION = 1, LEADER_DISTANCE = 1024, MOTION_FRAME_COUNT = 0x16 };
enum { ANIMATED_ICON_STEPS = 24, ANIMATED_AREA = 2, SPRITE_BACKGROUND, SPRITE_ICONS = 1, SPRITE_ANIMATED = 2,
       SPRITE_STAR = 3, SPRITE_WINDOW = 4 };

void FindOpenIndexes(bool open[AREA_INDEXES])
{
    // Has to come first: the loop below reads the merged result from SystemFlagBlock.
    MergePartyFlags();
    bool areaOpen[AREA_INDEXES] = {};
    areaOpen[0] = areaOpen[3] = true;
    for (int bit = 0; bit < 8; bit++) {
        if (SystemFlagBlock[AREA_FLAG_BYTE] & (1 << bit)) {
            areaOpen[OpenedByFlag[bit]] = true;
        }
    }
    // Indexes 10 and 11 map to area 0 in the table but are never offered.
    for (int index = 0; index < AREA_INDEXES; index++) {
        // Without the bound, indexes 10 to 15 would count as open, since they map to area 0, which
        // is always open.
        open[index] = index < 10 && areaOpen[IndexToArea[index]];
    }
}

// Twelve tries are a full round even downwards, where 11 is visited too, so a lone open index is
// found again. With only 0 and 3 open, a step down from 0 passes 11, 10 and the rest to reach 3; a
// step up from 3 turns at 11 and lands on 0.
int StepAreaIndex(const bool open[AREA_INDEXES], int index, int direction)
{
    for (int tries = 0; tries < SELECTABLE_INDEXES; tries++) {
        index += direction;
        if (index < 0) {
            index = 11;
        } else if (index > 10 && direction > 0) {
            index = 0;
        }
        if (open[index]) {
            return index;
        }
    }
    return index;
}

static SpriteDescriptor *StateSprites(int list)
{
    return (SpriteDescriptor *)ListAddress(LevelBlock(LEVEL_STATE), SLOT_SPRITE_SHEETS, list, 4);
}

static void NewStarPlace(ObjectRecord &star)
{
    // The low ten random bits less 511 give -511 to 512 whole units; the shift adds the 12
    // fraction bits of a position. z is left to the caller.
    star.x = ((GameRandom() & 0x3FF) - 0x1FF) << 12;
    star.y = ((GameRandom() & 0x3FF) - 0x1FF) << 12;
}

// Clears the translation as well, so a caller that wants a distance must set ViewMatrix.t[2]
// afterwards. The angles stay in ViewAngles after the area selection ends.
static void SetView(int16_t ax, int16_t ay, int32_t offsetX, int32_t offsetY)
{
    ViewAngles[0] = ax, ViewAngles[1] = ay, ViewAngles[2] = 0;
    MakeRotMatrix(ax, ay, 0, &ViewMatrix);
    ViewMatrix.t[0] = ViewMatrix.t[1] = ViewMatrix.t[2] = 0;
    memset(ViewTranslation, 0, sizeof ViewTranslation);
    SetGeomScreen(400);
    SetGeomOffset(offsetX, offsetY);
}

static uint8_t *DrawStars(uint32_t *table, uint8_t *packet)
{
    // Replaces the view the figure was drawn with, so the figure's packets must be built before
    // the stars.
    SetView(700, 500, 160, 120);
    for (ObjectRecord &star : StarRecords) {
        int32_t screen[2];
        // A star gains 8 a frame while its point projects, going from black to 0x80 in 16 frames.
        if (ProjectWorldPoint(&star.x, screen) && star.red < 0x80) {
            star.red += 8, star.green += 8, star.blue += 8;
        }
        packet = DrawWorldSprite(table, packet, PlacementOf(&star), 0, 0);
        // Four units a frame with 12 fraction bits. The wrap below takes off 4096 units, so a star
        // needs 1024 frames for a full pass.
        star.z += 0x4000;
        if (star.z > 0x7FFFFF) {
            NewStarPlace(star);
            star.z -= 0x1000000;
            // Black again, so that the star fades in at its new place instead of popping up there.
            star.red = star.green = star.blue = 0;
            star.spriteFrame = (uint8_t)(GameRandom() % STAR_FRAMES);
        }
    }
    return packet;
}

// An icon at its map position, scaled to the 320-wide picture.
static uint8_t *DrawIcon(uint32_t *entry, uint8_t *packet, SpriteDescriptor icon, int area, int32_t px, int32_t py)
{
    // A stored width of 0 stands for 256.
    int32_t width = icon.width ? icon.width : 256;
    // With 4096 as 1, 5120 is 320/256 and 4425 is 242/224, the same stretch the positions get. The
    // record points at the by-value copy of the icon, so the trim further down reaches the packet
    // but not the block's own descriptor.
    SpriteDrawRecord record = {&icon, 0x808080, 0, 0, 5120, 4425, 0};
    // The icon's middle is stretched about (128, 112). For area 1 (px 120), an icon 32 wide has
    // its middle 8 right of 128; 8 becomes 10, so x is 138.
    record.x = ((px + width / 2 - 128) * 320) / 256 + 128;
    record.y = ((py + icon.height / 2 - 1 - 112) * 242) / 224 + 112;
    if (area == 4 || area == 6 || area == 7) {
        record.y += 1;
        record.scaleY = 4461;
    }
    // Drops one texel at each edge; the position was worked out from the full size. A width of 0
    // is left alone, as 2 less than 0 would no longer mean 256.
    if (icon.width) {
        icon.u++, icon.v++;
        icon.width -= 2, icon.height -= 2;
    }
    packet = AddScaledSpritePacket(entry, packet, &record, 0);
    return AddDrawModePacket(entry, packet, &record);
}

// The division truncates, so the value comes to rest up to 3 short of its goal: from 138 towards
// 202 it goes 154, 166, 175 and on to 199, where 3 / 4 adds nothing.
static int32_t EaseQuarter(int32_t from, int32_t to) { return from + (to - from) / 4; }

// The leading member's figure: the area-selection block's character model
// set (its first list entry) and motion set, the record's animation picking
// the motion.  Null motion when the block carries none.
struct LeaderFigure {
    uint32_t *meshes = nullptr;
    const uint8_t *motion = nullptr;
    int frames = 0;
};

static LeaderFigure LoadLeaderFigure(int animation)
{
    LeaderFigure figure;
    DataBlock *block = LevelBlock(LEVEL_STATE);
    // Both lists need an entry, since the first of each is used below.
    if (ListLength(block, SLOT_MODEL_SET, 8) < 1 || ListLength(block, SLOT_MOTION_SETS, 4) < 1) {
        return figure;
    }
    uint32_t *meshes, *motions;
    RelocateModelSet((uint32_t *)ListAddress(block, SLOT_MODEL_SET, 0, 8),
                     (const uint32_t *)BlockSlot(block, SLOT_MODEL_SET), &meshes);
    int count = RelocateMotionSet((uint32_t *)ListAddress(block, SLOT_MOTION_SETS, 0, 4), &motions);
    // The meshes are handed out only along with a motion, so a caller need test just the motion.
    if (animation < 0 || animation >= count) {
        return figure;
    }
    figure.meshes = meshes;
    // The relocated table holds addresses as 32-bit words, hence the widening cast.
    figure.motion = (const uint8_t *)(uintptr_t)motions[animation];
    figure.frames = *(const uint16_t *)(figure.motion + MOTION_FRAME_COUNT);
    return figure;
}

// Needs the LEVEL_STATE block loaded, since sprites, texts, figure and map descriptors all come
// from it. Each pass of the loop builds and ends one frame; a confirm leaves the loop with a frame
// still open, and the choice is then written to the globals field play starts from.
void RunAreaSelect()
{
    uint32_t *table, *last;
    uint8_t *packet;
    BeginFrame(&table, &last, &packet);
    PlayMusicTrack(AREA_MUSIC);
    for (ObjectRecord &star : StarRecords) {
        memset(&star, 0, sizeof star);
        NewStarPlace(star);
        // Spread over the whole depth, -2047 to 2048 units, so the stars do not all wrap together.
        star.z = ((GameRandom() & 0xFFF) - 0x7FF) << 12;
        star.scaleX = star.scaleY = star.scaleZ = 4096;
        star.sprite = StateSprites(SPRITE_STAR);
        star.spriteFrame = (uint8_t)(GameRandom() % STAR_FRAMES);
    }
    ResetPads(0);

    bool open[AREA_INDEXES];
    FindOpenIndexes(open);
    // The mask keeps the lookup inside the 16 entries, even for a negative area.
    int index = AreaToIndex[CurrentArea & 15];
    int32_t centreX = ViewCentres[IndexToArea[index]][0], centreY = ViewCentres[IndexToArea[index]][1];
    // The area window's frame: the block's fifth sprite list, when it has one.
    if (ListLength(LevelBlock(LEVEL_STATE), SLOT_SPRITE_SHEETS, 4) > SPRITE_WINDOW) {
        MessageWindowSheet = StateSprites(SPRITE_WINDOW);
    }
    MessageWindow *window = MessageWindowAt(AREA_WINDOW);
    InitMessageWindow(window, AREA_WINDOW_PAGE, AREA_WINDOW_ROW);
    window->x = 8, window->y = 16, window->width = 96, window->height = 28;
    // -1 equals no area, so the first pass starts the area's text.
    int shownArea = -1, step = 0;
    LeaderFigure figure = LoadLeaderFigure(LEADER_ANIMATION);

    for (;;) {
        if (!SmallScreenSetting && PictureSizeSetting >= 8) {
            ScaledLayerOffsetX = 0, ScaledLayerOffsetY = (PictureSizeSetting - 11) * 12;
        } else {
            ScaledLayerOffsetX = 160, ScaledLayerOffsetY = PictureSizeSetting * 12 + 118;
        }
        CyclePaletteAnimations(LevelBlock(LEVEL_STATE));

        PadEventRecord *pad = LeadingPad();
        int moved = index;
        // Left or down wins when keys of both directions are held.
        if (pad->repeat & (PAD_LEFT | PAD_DOWN)) {
            moved = StepAreaIndex(open, index, -1);
        } else if (pad->repeat & (PAD_UP | PAD_RIGHT)) {
            moved = StepAreaIndex(open, index, +1);
        }
        if (moved != index) {
            index = moved;
            PlayCursorSound();
        }
        // Tested after the step, so a direction and a confirm in the same frame choose the area
        // just stepped to.
        if (pad->pressed & CONFIRM_BUTTONS) {
            break;
        }
        int area = IndexToArea[index];

        // The character view: the centre eases toward the chosen area.
        centreX = EaseQuarter(centreX, ViewCentres[area][0]);
        centreY = EaseQuarter(centreY, ViewCentres[area][1]);
        SetView(512, 2048, centreX, centreY);
        // Must follow SetView, which zeroes the translation.
        ViewMatrix.t[2] = LEADER_DISTANCE;
        // The window slides to the side away from the figure: with the centre at 128 or less it
        // heads for 232 - 96 = 136, otherwise for 8.
        window->x = (int16_t)EaseQuarter(window->x, centreX <= 128 ? 232 - window->width : 8);
        // The member's own party record serves as the placement, so its position, rotation, scale
        // and animation are overwritten on every pass and not put back.
        ObjectRecord &leader = PartyRecords[ControlledMember & 3];
        leader.scaleX = leader.scaleY = leader.scaleZ = 4096;
        leader.rotX = leader.rotY = leader.rotZ = 0;
        leader.x = leader.y = leader.z = 0;
        leader.red = 0, leader.green = 0, leader.blue = 0, leader.colourFlags = 1;
        leader.animation = LEADER_ANIMATION;
        // Loops the motion, a negative frame starting it at 0. The outer test avoids a remainder
        // by zero when no figure was loaded.
        leader.frame = figure.frames ? (int16_t)((leader.frame < 0 ? 0 : leader.frame + 1) % figure.frames) : 0;
        if (figure.motion) {
            packet = DrawCharacterModel(table, packet, figure.motion, figure.meshes, PlacementOf(&leader), leader.frame, 0);
        }

        packet = DrawStars(table, packet);
        for (int a = 0; a < AREA_COUNT; a++) {
            // The round trip drops areas without an index of their own: area 10 gives index 0,
            // which is open but belongs to area 0.
            if (open[AreaToIndex[a]] && IndexToArea[AreaToIndex[a]] == a) {
                packet = DrawIcon(table, packet, StateSprites(SPRITE_ICONS)[a], a, IconPositions[a][0],
                                  IconPositions[a][1]);
            }
        }
        if (open[AreaToIndex[ANIMATED_AREA]]) {
            // Four frames for each of six pictures: step 23 still shows picture 5, then step
            // returns to 0.
            packet = DrawIcon(table, packet, StateSprites(SPRITE_ANIMATED)[step / 4], ANIMATED_AREA, 160, 0);
            step = (step + 1) % ANIMATED_ICON_STEPS;
        }
        SpriteDrawRecord background = {StateSprites(SPRITE_BACKGROUND), 0x808080, 128, 112, 5120, 4425, 0};
        // The ordering table is linked in reverse, so its last entry is drawn first and the
        // picture lies behind all that hangs on table.
        packet = AddScaledSpritePacket(last, packet, &background, 0);
        packet = AddDrawModePacket(last, packet, &background);
        // Only on a change, as starting the message on every pass would begin its text anew each
        // time.
        if (area != shownArea) {
            StartMessage(BlockText(LEVEL_STATE, area), nullptr, window, nullptr);
            shownArea = area;
        }
        packet = RunMessageText(packet, window);
        packet = UpdateMessageWindow(table, packet, window);

        // The smaller display area holds just for this EndFrame. Both pairs are set because the
        // frames alternate between them, and both go back to 320 by 240 afterwards.
        for (FramePair &pair : FramePairs) {
            pair.disp.disp.w = 256, pair.disp.disp.h = 224;
        }
        EndFrame(&table, &last, &packet, 3, 1);
        for (FramePair &pair : FramePairs) {
            pair.disp.disp.w = 320, pair.disp.disp.h = 240;
        }
    }

    PlayConfirmSound();
    CurrentArea = IndexToArea[index];
    LoadedArea = LoadedMap = -1;
    // Looked up by area, not by selection index; the first byte is the map, the second the entry
    // point.
    const uint8_t *start = ListAddress(LevelBlock(LEVEL_STATE), SLOT_MAP_DESCRIPTORS, CurrentArea, 4);
    CurrentMap = start[0];
    CurrentEntryPoint = start[1];
    // Ends the frame that was open when the confirm left the loop.
    EndFrame(&table, &last, &packet, 3, 1);

    memset(FlagBlock, 0, sizeof FlagBlock);
    memset(WorkBlock, 0, sizeof WorkBlock);
    memset(TempBlock, 0, sizeof TempBlock);
    memset(ItemBlock, 0, sizeof ItemBlock);
    for (auto &pair : PendingScriptPairs) {
        // A cleared pair is 0 and -1, so a plain memset to zero would not do.
        pair[0] = 0, pair[1] = -1;
    }
    // Only area 0 restores the party; members enter any other area with the hp, mp and status they
    // had.
    if (CurrentArea == 0 && PartySize > 0) {
        for (int member = 0; member < PartySize; member++) {
            CombatRecord *combat = &MemberBlockRecord(member)->combat;
            // Clears the dead bit alone; other status bits stay set.
            combat->status &= ~STATUS_DEAD;
            combat->hp = combat->maxHp;
            combat->mp = combat->maxMp;
            // The length is a fixed 128 bytes from statusTimers on, so moving fields in
            // CombatRecord changes what gets cleared.
            memset(combat->statusTimers, 0, TIMERS_AND_BOOSTS);
        }
    }
}

// --- Game over --------------------------------------------------------------------------------

enum { GAME_OVER_WORD = 63, GAME_OVER_PAGE = 0x11C, GAME_OVER_CLUT = 0x7FC0, GAME_OVER_MUSIC = 38 };

// Returns after a confirm or after 500 frames, in both cases with the title as the next state.
void RunGameOver()
{
    LoadScreenGraphics();
    TextureWordAt(GAME_OVER_WORD) = {GAME_OVER_PAGE, GAME_OVER_CLUT};
    SpriteDescriptor picture = {0, 0, 0, 224, 0, SPRITE_RAW, GAME_OVER_WORD, 0};

    uint32_t *table, *last;
    uint8_t *packet;
    BeginFrame(&table, &last, &packet);
    FramePairs[0].draw.clearBackground = FramePairs[1].draw.clearBackground = 1;
    LeadingPad()->pressed = 0;
    PlayMusicTrack(GAME_OVER_MUSIC);
    // The fade and the button lock below both count from here.
    FrameCounter = 0;
    // The frame counter is held back once the picture is up, so the 500
    // frames are counted apart.
    for (int frame = 0; frame < GAME_OVER_FRAMES; frame++) {
        // Rises by 4 a frame and reaches 32 * 4 = 128 at the last locked frame, so the fixed 128
        // that follows makes no jump.
        uint32_t brightness = (FrameCounter & 63) * 4;
        if (FrameCounter > GAME_OVER_LOCKED_FRAMES) {
            brightness = 128;
            if (LeadingPad()->pressed & CONFIRM_BUTTONS) {
                break;
            }
            // EndFrame adds the 1 back, so the counter reads 33 at the top of every later pass.
            FrameCounter--;
        }
        // The multiplication copies the brightness into all three colour bytes: 128 gives
        // 0x808080.
        SpriteDrawRecord record = {&picture, brightness * 0x010101u, 160, 120, 5152, 4425, 0};
        packet = AddScaledSpritePacket(last, packet, &record, 0);
        packet = AddDrawModePacket(last, packet, &record);
        EndFrame(&table, &last, &packet, 3, 1);
    }
    GameState = STATE_TITLE;
    EndFrame(&table, &last, &packet, 3, 1);
}

void RunGameOver2() { RunGameOver(); }
