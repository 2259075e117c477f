// The title menu: the title picture fading in from black and a message
// window of five choices over it.
#include "screens/screens.h"
#include "tessel3d/system.h"
#include <stdlib.h>
#include "base/globals.h"
#include "base/data_block.h"
#include "drawing/draw_2d.h"
#include "base/event_log.h"
#include "drawing/drawing.h"
#include "drawing/message.h"
#include "base/object_helpers.h"
#include "base/objects.h"
#include "base/pads.h"
#include "base/party_records.h"
#include "platform/config.h"
#include "platform/hot_keys.h"
#include "platform/input.h"
#include "platform/music.h"
#include "platform/sound.h"
#include "tessel3d/setup.h"
#include "drawing/frames.h"

// Runs the title screen as a loop of menus: RunTitleScreen loads the graphics once and calls
// RunTitleMenu for as long as GameState stays STATE_TITLE. Each call fades the picture in, runs
// the message window until a line is confirmed, and reads the answer from TempBlock. The answer
// becomes a new game state, a visit to the options or the end of the process. The options leave
// the state alone, so the menu is then set up afresh.
int32_t NewCharacterFlag;

static void ExitProcessNow(int exitCode) { exit(exitCode); }
// Quitting goes through this pointer. If a function put here returns without changing GameState,
// RunTitleMenu finishes normally and the title loop shows the menu again.
void (*QuitFromTitle)(int exitCode) = ExitProcessNow;

// Code 12 opens the window's text, 13 ends a line, 9 opens a choice whose
// answer goes to the variable named by the next byte.
const uint8_t TitleMenuText[] = "\x0c"
                                "D\xe9" "but du jeu\x0d"
                                "S\xe9" "lection des personnages\x0d"
                                "Menu objets\x0d"
                                "Options\x0d"
                                "Quitter\x0d"
                                "\x09?";
static_assert(TITLE_CHOICE_VARIABLE == '?', "the choice's variable is the byte after code 9");

static const SpriteDescriptor *TitleSpriteTable(int n)
{
    return (const SpriteDescriptor *)ListAddress(LevelBlock(LEVEL_STATE), SLOT_SPRITE_SHEETS, n, 4);
}

void RunTitleScreen()
{
    LoadTitleGraphics();
    MessageWindowSheet = (SpriteDescriptor *)TitleSpriteTable(TITLE_WINDOW_TABLE);
    ResetCdAudio();
    // RunTitleMenu takes the picture's brightness from this counter, so 0 makes the first frame
    // black.
    FrameCounter = 0;
    while (GameState == STATE_TITLE) {
        RunTitleMenu();
    }
}

// Each party slot waits for the first connected pad of its place.
static void ReleasePadsFromMembers()
{
    const PadPort *ports = RawPadBuffer.ports;
    // Builds an index from 0 to 3, one bit for each port whose status is 0 and type is 0x80. With
    // only the second port like that, map is 2 and the pads come from PadMaps[2].
    int map = (ports[0].status | ports[0].type << 8) == 0x8000 ? 1 : 0;
    map += (ports[1].status | ports[1].type << 8) == 0x8000 ? 2 : 0;
    for (int i = 0; i < PARTY_CAPACITY; i++) {
        MemberControls[i].padNumber = PAD_NONE;
        MemberControls[i].memberNumber = (uint8_t)i;
        PartyRecords[i].flags = 0;
        PartyRecords[i].busy = 0;
        PadEvents[PadMaps[map][i]].flags = 0;
    }
}

void RunTitleOptions()
{
    int32_t gamma = GammaSetting;
    // Polls until ReadPads returns zero, so input still being reported is used up before the
    // options open.
    while (ReadPads()) {
    }
    ReInitializeAllTextures();
    int32_t x, y;
    GetAbsShift(&x, &y);
    SetAbsShift(0, 0);
    if (PictureSizeSetting < 7) {
        SmallScreenSetting = 1;
    }
    RunOptionsMenu();
    SetAbsShift(x, y);
    SaveConfiguration();
    if (GammaSetting != gamma) {
        // The factor is 1/64, so a setting of 64 gives a gamma of 1.0. The tables are rebuilt only
        // if the setting changed.
        CreateTranslationTables(GammaSetting * 0.015625f);
    }
}

void RunTitleMenu()
{
    uint32_t *table, *last;
    uint8_t *packet;
    BeginFrame(&table, &last, &packet);
    PlayMusicTrack(TITLE_MUSIC);
    FramePairs[0].draw.clearBackground = FramePairs[1].draw.clearBackground = 1;
    ResetPads(0);
    ReleasePadsFromMembers();
    ControlledMember = 0;

    MessageWindow *window = MessageWindowAt(TITLE_WINDOW);
    InitMessageWindow(window, TITLE_WINDOW_PAGE, 0);
    window->x = 88, window->y = 132, window->width = 144, window->height = 84;
    StartMessage(TitleMenuText, nullptr, window, nullptr);
    // The text names no choice count: its five lines are the choices.
    window->choiceCount = CHOICE_QUIT + 1;
    // Preset to a value outside the five lines, so an old answer left in this byte cannot be taken
    // for a new choice.
    TempBlock[TITLE_CHOICE_VARIABLE] = 0xFF;

    bool ready = false;
    int cursor = 0;
    for (;;) {
        SwitchScaledLayerOn();
        uint32_t brightness = (FrameCounter & 15) * 16;
        if (brightness > 128) {
            // Brightness climbs by 16 for each count and reaches 128 at 8. At 9 it would be 144,
            // so the counter is stepped back to 8 and the value capped; without that the mask
            // would wrap at 16 and the fade start over. The window runs only in this branch, so no
            // choice can be made during the fade.
            FrameCounter--;
            brightness = 128;
            packet = RunMessageText(packet, window);
            packet = UpdateMessageWindow(table, packet, window);
            if (!(window->flags & MESSAGE_BUTTON_WAIT)) {
                break;  // confirmed: this frame's picture is not drawn
            }
        }
        ScaledLayerSwitch = 0;
        SpriteDrawRecord picture = {(SpriteDescriptor *)TitleSpriteTable(TITLE_PICTURE_TABLE),
                                    brightness * 0x010101u, 160, 120, 5152, 4425, 0};
        packet = AddScaledSpritePacket(last, packet, &picture, 0);
        packet = AddDrawModePacket(last, packet, &picture);
        EndFrame(&table, &last, &packet, 3, 1);
        if (!ready && brightness == 128 && (window->flags & MESSAGE_BUTTON_WAIT)) {
            ready = true;
            LogGameEvent("title menu ready");
        }
        if (ready && window->choice != cursor) {
            cursor = window->choice;
            LogGameEvent("title cursor %d", cursor);
        }
    }
    LogGameEvent("title choice %d", TempBlock[TITLE_CHOICE_VARIABLE]);

    switch (TempBlock[TITLE_CHOICE_VARIABLE]) {
    case CHOICE_START:
        GameState = STATE_NEW_GAME;
        break;
    case CHOICE_NAMING:
        GameState = STATE_NAMING;
        break;
    case CHOICE_ITEMS:
        GameState = STATE_ITEM_MENU;
        break;
    case CHOICE_OPTIONS:
        RunTitleOptions();
        break;
    case CHOICE_QUIT:
        // No shutdown runs, but the wave-out volumes go back to where they were.
        RestoreWaveOutVolumes();
        QuitFromTitle(QUIT_CHOICE_EXIT_CODE);
        break;
    }
    if (GameState != STATE_TITLE) {
        // The confirmed choice broke out of the loop before its EndFrame, so the frame still open
        // is ended here when the title is left.
        EndFrame(&table, &last, &packet, 3, 1);
    }
    ScaledLayerSwitch = 0;
    NewCharacterFlag = 0;
}
