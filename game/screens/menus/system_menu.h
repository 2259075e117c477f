// The system menu: field play's pause menu.  Six tabs switched with L1 and
// R1 (0 the member pages, 1 key items, 2 emblems, 3 formation, 4 the map,
// 5 saving and quitting), one frame of it a field frame while it is open.
// Tabs 0-4 show their windows and nothing else yet.
#ifndef GAME_SCREENS_MENUS_SYSTEM_MENU_H
#define GAME_SCREENS_MENUS_SYSTEM_MENU_H

#include <stdint.h>
#include "base/object_record.h"
#include "base/menu_buttons.h"
#include "base/pads.h"

enum { TAB_MEMBERS, TAB_KEY_ITEMS, TAB_EMBLEMS, TAB_FORMATION, TAB_MAP, TAB_SAVE, SYSTEM_MENU_TABS };
enum { CHOSEN_NONE = -1, CHOSEN_SAVE = 0, CHOSEN_QUIT = 1 };

// The save tab's card sequence.
enum {
    SAVE_STEP_START = 0, SAVE_STEP_DIRECTORY = 1, SAVE_STEP_WRITE = 7, SAVE_STEP_DONE = 8,
    SAVE_STEP_NOT_FOUND = -1, SAVE_STEP_NO_CARD = -3, SAVE_STEP_CHECK_FAILED = -4, SAVE_STEP_GIVE_UP = -5,
};

struct SystemMenuState {
    int32_t tab;             // kept across openings
    int32_t listCursor;      // member, quit step
    int32_t secondCursor;    // the save tab's top choice: 0 save, 1 quit
    int32_t cardSlotCursor;  // into the tap mask's card slot list
    int32_t page;
    int32_t shownMember;
    int32_t actionStep;      // save tab: the chosen member, -1 none
    int32_t chosenEntry;     // CHOSEN_ above
    int32_t chosenCardSlot;  // -1 none, else the slot of the running save
    int32_t pageEntered;
    int32_t saveStep;
    int32_t previousSaveStep;
    int32_t newStep;         // raised for the frame the save step changed
    int32_t tapMask;         // bit n: port n carries a multi-tap
    int32_t cardCheckMode;   // 0 none, 1 check, 2 wait for the card, then check
    int32_t checkResult;
    int32_t cardPort;        // the taken slot's port code
};
static_assert(sizeof(SystemMenuState) == 17 * 4, "SystemMenuState");
extern SystemMenuState SystemMenu;
// The field text the menu last started in window 0 (the not-found message
// counts as its first part, 253); -1 none since the menu opened.
extern int32_t SystemMenuText;


// The tab L1 (step -1) or R1 (step 1) leads to from `tab`: the key-item
// tab is skipped while the first 32 key-item bits are clear, the emblem
// tab while merged party flag 12 is clear; 0-5 wrap.
int NextSystemMenuTab(int tab, int step);

// Phase 0 of the field's menu: a party member able to act whose pad
// presses Start opens the menu (phase 1, one frame's delay) as its owner.
void CheckSystemMenuStart();

// The save tab's write (card step 7): the record's level in its title, the
// game's progress, the map markers and the icon palette into a copy of the
// member's record, then the member's save replaced as a whole.  The text
// to show: 241 saved, 258 a card failure, 259 the file belongs to another
// run of the record.
int SaveMemberInField(int member, const ObjectRecord *object);

#endif
