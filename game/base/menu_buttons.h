// The pad bits the game's menus read (the system menu, its pages and the
// members' command menus), and the buttons that end a picture.
#ifndef GAME_BASE_MENU_BUTTONS_H
#define GAME_BASE_MENU_BUTTONS_H

#include <stdint.h>

enum : uint16_t {
    MENU_START = 0x0008, MENU_UP = 0x0010, MENU_RIGHT = 0x0020, MENU_DOWN = 0x0040, MENU_LEFT = 0x0080,
    MENU_L2 = 0x0100, MENU_R2 = 0x0200, MENU_L1 = 0x0400, MENU_R1 = 0x0800, MENU_UPPER = 0x1000,
    MENU_CANCEL = 0x4000, MENU_CONFIRM = 0x8000,
};
// The buttons that end a picture or a sequence: confirm or start.
enum : uint16_t { CONFIRM_BUTTONS = 0x8008 };

#endif
