// The game's screens outside field play: loading a screen's data block and
// pictures, and the title menu.
#ifndef GAME_SCREENS_SCREENS_H
#define GAME_SCREENS_SCREENS_H

#include <stdint.h>
#include "drawing/textures.h"

// A screen's image words: the state level's texture words, in image-list order.
inline TextureWord *ScreenImageWords() { return LevelTextureWords[1]; }

// Reads the current state's data block to the state block's place, relocates
// it and uploads its image list.
void LoadScreenGraphics();
// The same, then the console sound library's set-up calls (empty here).
void LoadTitleGraphics();

// --- The title menu -----------------------------------------------------------------------
enum {
    TITLE_CHOICES = 5,
    TITLE_CHOICE_VARIABLE = 63,
    TITLE_MUSIC = 6,
    TITLE_WINDOW = 0,
    TITLE_WINDOW_PAGE = 12,       // the glyph strip goes to page 13
    TITLE_PICTURE_TABLE = 1,      // sprite tables of the title block: 1 the picture,
    TITLE_WINDOW_TABLE = 2,       // 2 the window sheet
    TITLE_FADE_STEPS = 9,
    QUIT_CHOICE_EXIT_CODE = 0,
};
enum TitleChoice { CHOICE_START, CHOICE_NAMING, CHOICE_ITEMS, CHOICE_OPTIONS, CHOICE_QUIT };
extern const uint8_t TitleMenuText[];
extern int32_t NewCharacterFlag;

void RunTitleScreen();
void RunTitleMenu();
// Choice 3: the options screen in place, with the pads released first.
void RunTitleOptions();
// Ends the process for "Quitter" (tests stand in).
extern void (*QuitFromTitle)(int exitCode);

#endif
