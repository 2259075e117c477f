// The two states that close the story: the ending video (state 7) and the
// end sequence (state 10), the wide picture that scrolls to the music.
#ifndef GAME_SCREENS_ENDING_H
#define GAME_SCREENS_ENDING_H

#include <stdint.h>

// State 7: the 3D device is released while the video window plays
// "ENDING.AVI", then created again; the title follows.
void PlayEndingVideo();
// Opens the video player (tests stand in to refuse it).
extern int (*OpenEndingVideoPlayer)();

// State 10.
enum {
    END_MUSIC = 7,
    END_LOCKED_FRAMES = 33,      // the fade-in; no key ends it before this
    END_SCROLL = 1024,           // scroll steps, four to a pixel
    END_OVERLAY_FROM = 600,      // after-count of the first overlay frame
    END_OVERLAY_FRAMES = 20,     // frames of each overlay entry
    END_AFTER_FRAMES = 700,      // after-count that ends the sequence
    END_PICTURE_SHEET = 0,       // sprite sheets of the state's block
    END_OVERLAY_SHEET = 1,
};
void RunEndSequence();

// What the end sequence drew last, for the tests: scroll s, after-count k,
// brightness b and the overlay entry put in the frame being built (-1 none).
struct EndSequenceFrame {
    int32_t scroll, after, brightness, overlay;
};
extern EndSequenceFrame EndSequenceShown;

#endif
