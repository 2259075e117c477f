// The ending video and the end sequence.
#include "screens/ending.h"
#include "tessel3d/system.h"
#include "console/graphics.h"
#include "base/globals.h"
#include "base/data_block.h"
#include "drawing/drawing.h"
#include "base/event_log.h"
#include "base/frame.h"
#include "base/pads.h"
#include "platform/config.h"
#include "platform/music.h"
#include "platform/video.h"
#include "screens/screens.h"
#include "tessel3d/setup.h"
#include "drawing/frames.h"
#include "drawing/frame_hold.h"
#include "base/menu_buttons.h"

// Plays the closing video or runs the scrolling picture; either way GameState ends at the title.
// The video needs the 3D device released first, and the device is created again afterwards. The
// picture has its own frame loop, in which FrameCounter drives the fade while a scroll count and
// then an after-count drive movement, overlay and end. EndSequenceShown records what the loop last
// drew.
int (*OpenEndingVideoPlayer)() = OpenVideoPlayer;

void PlayEndingVideo()
{
    CreateVideoWindow();
    ResetGraph(-1);  // the Direct3D objects go, the game window stays
    if (OpenEndingVideoPlayer()) {
        PlayVideo("ENDING.AVI", 0);
        CloseVideoPlayer();
    } else {
        LogGameEvent("ending video refused");
    }
    // Runs after a refusal too: the device went before the player was tried, and the title needs
    // it back.
    InitGraphDevice(0, ResolutionSetting);
    DestroyVideoWindow();
    GameState = STATE_TITLE;
}

// --- The end sequence ------------------------------------------------------------------------

EndSequenceFrame EndSequenceShown;

static SpriteDescriptor *EndSheet(int n)
{
    return (SpriteDescriptor *)ListAddress(LevelBlock(LEVEL_STATE), SLOT_SPRITE_SHEETS, n, 4);
}

// ORVEL_END_HOLD arms the frame hold at the sequence's frames, numbered
// scroll + after as the log shows them; each frame held is logged.
static void NoteHold(long frame) { LogGameEvent("end hold %ld", frame); }

void RunEndSequence()
{
    LoadScreenGraphics();
    uint32_t *table, *last;
    uint8_t *packet;
    BeginFrame(&table, &last, &packet);
    FramePairs[0].draw.clearBackground = FramePairs[1].draw.clearBackground = 1;
    LeadingPad()->pressed = 0;
    PlayMusicTrack(END_MUSIC);
    FrameCounter = 0;
    int32_t scroll = 0, after = 0;
    EndSequenceShown = {0, 0, 0, -1};
    ArmFrameHold("ORVEL_END_HOLD");
    for (;;) {
        // Rises by 4 a frame. Count 32 gives 128, the value the held branch sets from count 33 on,
        // so the picture does not jump in brightness.
        uint32_t brightness = (FrameCounter & 63) * 4;
        if (FrameCounter >= END_LOCKED_FRAMES) {
            // The counter is held, so the fade stays at full brightness.
            brightness = 128;
            FrameCounter--;
            if (LeadingPad()->pressed & CONFIRM_BUTTONS) {
                break;
            }
        } else if (LeadingPad()->pressed & CONFIRM_BUTTONS) {
            LogGameEvent("end press ignored %d", (int)FrameCounter);
        }
        for (int half = 0; half < 2; half++) {
            // The halves lie 256 apart and move left one pixel in four steps; at scroll 1024 the
            // second half has reached x 0. The multiplication puts the brightness in all three
            // colour bytes, 128 giving 0x808080.
            SpriteDrawRecord record = {EndSheet(END_PICTURE_SHEET), brightness * 0x010101u,
                                       256 * half - scroll / 4, 0, 4096, 4096, half};
            packet = AddSpritePacket(last, packet, &record, 0);
            packet = AddDrawModePacket(last, packet, &record);
        }
        EndSequenceShown.scroll = scroll;
        EndSequenceShown.after = after;
        EndSequenceShown.brightness = (int32_t)brightness;
        LogGameEvent("end scroll %d after %d brightness %d", (int)scroll, (int)after, (int)brightness);
        // after stays 0 until scroll reaches 1024, so the sum numbers the frames 0 to 1723 without
        // a repeat.
        DrawInFullIfHeld(scroll + after);
        const bool drawnInFull = !VSyncDelayed;
        EndFrame(&table, &last, &packet, 3, 1);
        HoldDrawnFrame(scroll + after, drawnInFull, NoteHold);
        EndSequenceShown.overlay = -1;
        if (scroll < END_SCROLL) {
            scroll++;
            continue;
        }
        if (++after == END_AFTER_FRAMES) {
            break;
        }
        if (after >= END_OVERLAY_FROM) {
            // Into the frame that follows.
            int entry = (after - END_OVERLAY_FROM) / END_OVERLAY_FRAMES;
            // Counts 600 to 619 give entry 0, 680 to 699 entry 4. Packets linked last draw first,
            // so the overlay, linked before the next pass adds the picture, lies over it.
            SpriteDrawRecord overlay = {EndSheet(END_OVERLAY_SHEET), brightness * 0x010101u, 0, 0, 4096, 4096, entry};
            packet = AddSpritePacket(last, packet, &overlay, 0);
            packet = AddDrawModePacket(last, packet, &overlay);
            EndSequenceShown.overlay = entry;
        }
    }
    GameState = STATE_TITLE;
    EndFrame(&table, &last, &packet, 3, 1);
}
