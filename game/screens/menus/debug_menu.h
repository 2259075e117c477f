// The debug menu (debug mode only): jumps to any area or map, changes the
// party size, edits the script variable blocks bit by bit, previews texture
// pages, restarts the game and switches the debug display.
#ifndef GAME_SCREENS_MENUS_DEBUG_MENU_H
#define GAME_SCREENS_MENUS_DEBUG_MENU_H

#include <stdint.h>
#include "drawing/drawing.h"
#include "base/pads.h"

enum {
    DEBUG_QUEST, DEBUG_MAP, DEBUG_PLAYER, DEBUG_FLAG, DEBUG_WORK, DEBUG_TEMP, DEBUG_ITEM, DEBUG_SYSTEM, DEBUG_TEX,
    DEBUG_REBOOT, DEBUG_MENU, DEBUG_MONITOR, DEBUG_FONT, DEBUG_ENTRIES,
};

// The menu's values, kept between openings (MONITOR sets the field's
// DebugDisplaySwitch).
struct DebugMenuValues {
    int32_t cursor;
    int32_t area, map, partySize;
    uint8_t index[5];          // FLAG, WORK, TEMP, ITEM, SYSTEM
    int32_t bit;               // 0-7
    int32_t texturePage;
    uint8_t previewU, previewV;
    int32_t font;
};
extern DebugMenuValues DebugMenu;
extern const char *const DebugMenuNames[DEBUG_ENTRIES];

// The text font and the second (number) font the menu draws with (the
// field's glyph and digit sheets); nothing is drawn while they are missing.
void FieldDebugFonts(SpriteDrawRecord fonts[2]);

// The field loop's copy of the current area, map and party size at the
// start of each map run.
void CopyFieldToDebugMenu();
// One frame of the menu; answers the advanced packet pointer.
uint8_t *RunDebugMenu(uint32_t *table, uint8_t *packet, SpriteDrawRecord *fonts, PadEventRecord *pad);

#endif
