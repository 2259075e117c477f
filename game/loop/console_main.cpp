// ConsoleMain, the transition picture and the state loop.
#include "loop/console_main.h"
#include "tessel3d/system.h"
#include <stdlib.h>
#include <string.h>
#include "console/geometry.h"
#include "base/archive.h"
#include "base/data_block.h"
#include "drawing/drawing.h"
#include "base/event_log.h"
#include "drawing/font.h"
#include "loop/game_states.h"
#include "drawing/message.h"
#include "base/pads.h"
#include "base/party_records.h"
#include "base/random.h"
#include "drawing/renderers.h"
#include "platform/card.h"
#include "platform/config.h"
#include "platform/hot_keys.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "tessel3d/setup.h"
#include "drawing/textures.h"
#include "base/menu_buttons.h"
#include "base/globals.h"
#include "drawing/frames.h"

// Console entries the game calls that do nothing on this platform.
extern "C" {
__declspec(dllimport) int32_t TESSEL_API ResetCallback(void);
__declspec(dllimport) int32_t TESSEL_API SetSp(int32_t stack);
__declspec(dllimport) int32_t TESSEL_API CdInit(void);
__declspec(dllimport) void TESSEL_API UnnamedEntry771(void);
__declspec(dllimport) int32_t TESSEL_API CdSetDebug(int32_t level);
__declspec(dllimport) int32_t TESSEL_API SetGraphDebug(int32_t level);
__declspec(dllimport) void TESSEL_API SetDispMask(int32_t mask);
__declspec(dllimport) void TESSEL_API SetDumpFnt(int32_t stream);
}

static int32_t CdReady;

// --- The transition picture ------------------------------------------------------------------

enum { TRANSITION_WORD = 63, TRANSITION_PAGE = 0x0080 };

// STATE_FIELD is not in the list because ChangeArea shows the picture itself, once the area is
// known.
bool TransitionFollows(int32_t state)
{
    switch (state) {
    case STATE_NEW_GAME:
    case STATE_NAMING:
    case STATE_CARD:
    case STATE_ITEM_MENU:
    case STATE_SCENE_LOOP:
    case STATE_END_SEQUENCE:
        return true;
    }
    return false;
}

void ShowTransitionPicture()
{
    int picture = GameState == STATE_FIELD ? CurrentArea : TRANSITION_PICTURE_OTHER;
    // Each element is 8 bytes: the archive entry's address, then the word handed to
    // LoadTextureImage.
    const uint8_t *element = BlockSlot(SystemBlock(), SLOT_TRANSITION_PICTURES) + 8 * picture;
    const ArchiveEntry *entry = (const ArchiveEntry *)(uintptr_t) * (const uint32_t *)element;
    uint8_t *staging = GameMemory(MEM_TEXTURE_STAGING);
    ReadArchiveEntry(entry, staging);
    TextureWord loaded;
    LoadTextureImage((uint32_t *)staging, &loaded, *(const uint32_t *)(element + 4));
    Rect16 pixels = {896, 0, 128, 224}, colours = {0, 511, 256, 1};
    MoveImage(&pixels, 0, 0);
    MoveImage(&colours, 0, 0);
    // The descriptor names texture word 63: the place MoveImage put the
    // pixels (an 8-bit page at (0, 0)) and the colours (at (0, 0)).
    TextureWordAt(TRANSITION_WORD) = {TRANSITION_PAGE, 0};

    uint32_t *table, *last;
    uint8_t *packet;
    BeginFrame(&table, &last, &packet);
    SpriteDescriptor descriptor = {0, 0, 0, 224, 0, SPRITE_RAW, TRANSITION_WORD, 0};
    SpriteDrawRecord record = {&descriptor, 0x808080, 160, 128, 5120, 4681, 0};
    // A button still held from the screen before leaves buttons at -1, so it can't dismiss the
    // picture until it has been let go and pressed again.
    int timer = TRANSITION_FRAMES, buttons = -1;  // -1 not seen, 0 released, 1 pressed
    for (;;) {
        // With no press the picture ends after 150 frames. A button that is down when the timer
        // runs out holds the picture until its release, which ends the loop further down.
        if (timer == 0 && buttons == 0) {
            break;
        }
        // EndFrame gets the addresses of table, last and packet, so the sprite is added anew on
        // each pass.
        packet = AddScaledSpritePacket(last, packet, &record, 0);
        packet = AddDrawModePacket(last, packet, &record);
        EndFrame(&table, &last, &packet, 1, 1);
        bool held = (LeadingPad()->held & CONFIRM_BUTTONS) != 0;
        if (!held && buttons < 0) {
            buttons = 0;
        } else if (held && buttons == 0) {
            buttons = 1;
            PlayConfirmSound();
        } else if (!held && buttons == 1) {
            break;
        }
        if (timer > 0) {
            timer--;
        }
    }
}

// --- The state loop ------------------------------------------------------------------------

void RunStateLoop(int32_t firstState)
{
    GameState = firstState;
    for (;;) {
        StateDataEntry = (const ArchiveEntry *)ListAddress(SystemBlock(), SLOT_ENTRIES, GameState, 4);
        // The unsigned compare turns away negative states too: -1 becomes 4294967295.
        if ((uint32_t)GameState < GAME_STATES) {
            ReadArchiveEntry((const ArchiveEntry *)ListAddress(SystemBlock(), SLOT_CODE_MODULES, GameState, 4),
                             ModuleDestination(STATE_MODULE));
        }
        LogGameEvent("state %d", (int)GameState);
        DispatchGameState();
        // GameState is read again here because the state that just ran has set the one to follow;
        // the picture depends on the new state.
        if (TransitionFollows(GameState)) {
            ShowTransitionPicture();
        }
    }
}

// State 0, or the state ORVEL_FIRST_STATE names: the end-to-end tests
// start screens that no menu leads to.
static int32_t FirstState()
{
    char text[16];
    DWORD length = GetEnvironmentVariableA("ORVEL_FIRST_STATE", text, sizeof text);
    // For a value that doesn't fit, Windows returns the size needed, 16 or more here, and the
    // title state is used. Text without a leading number gives 0 from strtol.
    return length > 0 && length < sizeof text ? (int32_t)strtol(text, nullptr, 10) : STATE_TITLE;
}

// Debug mode from the first state on when ORVEL_DEBUG_MODE is set, for the
// end-to-end tests of the debug screens.
static void TakeDebugSwitch()
{
    char text[16];
    if (GetEnvironmentVariableA("ORVEL_DEBUG_MODE", text, sizeof text) > 0) {
        // Zero means debug mode is on; the field's debug screens test for DebugMode == 0.
        DebugMode = 0;
    }
}

void StateLoop()
{
    // This has to come first, since RunStateLoop never returns.
    TakeDebugSwitch();
    RunStateLoop(FirstState());
}

// --- ConsoleMain ----------------------------------------------------------------------------

static void PlayIntro()
{
    CreateVideoWindow();
    if (!OpenVideoPlayer()) {
        return;
    }
    if (!PlayVideo("ZERN.AVI", 1)) {
        PlayVideo("OPENING.AVI", 3);
    }
    // The four calls repeat in this order until one of them returns true; the && chain then skips
    // the rest.
    while (!ShowTitlePicture() && !PlayVideo("ANI01.AVI", 1) && !ShowTitlePicture() && !PlayVideo("OPENING.AVI", 3)) {
    }
    CloseVideoPlayer();
}

static void ClearVideoMemory()
{
    // Outside debug mode one 64 x 256 area is cleared, and the fill below is left out.
    if (DebugMode) {
        Rect16 rect = {0, 0, 64, 256};
        ClearImage(&rect, 0, 0, 0);
        DrawSync(0);
        return;
    }
    uint16_t *fill[] = {(uint16_t *)GameMemory(0x1C2000), (uint16_t *)GameMemory(0x1B0000)};
    // Byte sizes halved into 16-bit words: 0x8000 / 2 is 16384, exactly the 64 * 256 pixels of one
    // tile uploaded below.
    uint32_t words[] = {0x2000 / 2, 0x8000 / 2};
    for (int i = 0; i < 2; i++) {
        for (uint32_t w = 0; w < words[i]; w++) {
            fill[i][w] = 0x8000;
        }
    }
    for (int tile = 0; tile < 32; tile++) {
        // Sixteen tiles to a row and two rows cover 1024 x 512. Tile 17 lands at x 64, y 256.
        Rect16 rect = {(int16_t)(tile % 16 * 64), (int16_t)(tile / 16 * 256), 64, 256};
        PS_LoadImage(&rect, GameMemory(0x1B0000));
        DrawSync(0);
    }
}

// The intro runs before any console set-up, in a video window of its own that stays until the
// graphics device exists. The rest prepares geometry, frames, input and fonts, then loads the base
// data the states work from. StateLoop comes last because it doesn't return.
void ConsoleMain()
{
    PlayIntro();

    ResetCallback();
    SetSp(0x1F8003C0);
    SetVideoMode(0);
    // A fixed seed starts the game's random sequence at the same place on every launch.
    SeedGameRandom(1);
    CdReady = CdInit();
    UnnamedEntry771();
    InitGeom();
    InitGraphDevice(0, 2);
    DestroyVideoWindow();
    ReadDeviceBlendCapability();
    CdSetDebug(0);
    SetGraphDebug(0);

    SetGeomOffset(160, 120);
    GeomMatrix colours = {};
    for (int row = 0; row < 3; row++) {
        // The three rows are alike, so each light adds equally to red, green and blue and tints
        // nothing.
        colours.m[row][0] = -1536, colours.m[row][1] = 1536, colours.m[row][2] = -1536;
    }
    SetColorMatrix(&colours);

    SetUpFramePairs();
    ClearVideoMemory();
    InitCardAndInput();
    // Smaller sizes are shifted further in: size 9 gives 32 and 24, size 11 gives 0 and 0.
    SetShift((11 - PictureSizeSetting) * 16, (11 - PictureSizeSetting) * 12, PictureSizeSetting, 0);

    LoadFontImage();
    FntLoad(960, 0);
    SetDumpFnt(FntOpen(8, 32, 224, 200, 0, 512));

    BlockChain[LEVEL_SYSTEM] = GameMemory(MEM_BLOCK_CHAIN);
    VSync(0);
    SetDispMask(1);
    LoadBaseData();
    StateLoop();
}
