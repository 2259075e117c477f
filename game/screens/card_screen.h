// Game state 5: the memory card utility.  The player picks a card of the
// connected pad adapters, sees its save files as a turning ring of their
// icons with the selected file's title and size, and deletes a file or
// copies it to another card.  Every card is the one save folder.
#ifndef GAME_SCREENS_CARD_SCREEN_H
#define GAME_SCREENS_CARD_SCREEN_H

#include <stdint.h>

enum {
    CARD_MENU_TOP = -1,            // mode: the two-entry top menu
    CARD_MENU_CARDS = 0,           // mode: the card part
    CARD_TOP_UTILITY = 0,
    CARD_TOP_EXIT = 1,
    CARD_NONE = -1,                // no card selected
    CARD_RING_TURN = 4096,
    CARD_RING_RADIUS = 6144,
    CARD_SCREEN_MUSIC = 37,
    CARD_ICON_WORD = 62,           // the screen image word of the card icon area
    CARD_WINDOW = 0,               // the card window
    CARD_SECOND_WINDOW = 1,
};

// The card part's steps.
enum CardStep {
    CARD_STEP_READ = 0,
    CARD_STEP_DIRECTORY = 1,
    CARD_STEP_RING = 5,
    CARD_STEP_ACTION = 6,
    CARD_STEP_CONFIRM_DELETE = 7,
    CARD_STEP_DELETE = 8,
    CARD_STEP_NOT_DELETED = 9,
    CARD_STEP_TARGET = 10,
    CARD_STEP_COPY_CHECKS = 11,
    CARD_STEP_RESULT = 12,
    CARD_STEP_COPY = 13,
    CARD_STEP_NO_FILES = -1,
    CARD_STEP_LOST = -4,
    CARD_STEP_LEAVE_CARD = -5,
};

// The screen's texts (its data block's text table).
enum {
    CARD_TEXT_DELETE_QUESTION = 0,
    CARD_TEXT_CHOOSE_CARD = 1,
    CARD_TEXT_READING = 2,
    CARD_TEXT_NO_FILES = 5,
    CARD_TEXT_NO_ROOM = 6,
    CARD_TEXT_ACTION = 20,
    CARD_TEXT_BEFORE_DELETE = 21,
    CARD_TEXT_DELETING = 22,
    CARD_TEXT_NOT_DELETED = 23,
    CARD_TEXT_CHOOSE_TARGET = 24,
    CARD_TEXT_SAME_CARD = 25,
    CARD_TEXT_FILE_EXISTS = 26,
    CARD_TEXT_COPYING = 27,
    CARD_TEXT_COPY_FAILED = 28,
    CARD_TEXT_COPIED = 29,
    CARD_TEXT_SECOND = 30,
    CARD_TEXT_TOP_MENU = 31,
};

// Kept from one visit to the next.
struct CardScreenState {
    int32_t mode;
    int32_t topCursor;
    int32_t selectedCard;        // index into the current card list
    int32_t cardCursor;
    int32_t step, previousStep;
    int32_t entered;             // set in the first frame of a step, cleared by its entry work
    int32_t checkPhase;          // 1: the selected card is checked every frame
    uint8_t sourcePort, targetPort;
    uint8_t fileCursor;
    uint8_t unused;
    int16_t ringRotation;        // 4096 a turn
    int16_t ringRadius;
    int32_t shownText;           // the card window's text, -1 for any other
};
extern CardScreenState CardScreen;

// The tap configuration the card screen reads (see CardLists).
int CardTapConfiguration();

// One frame's easing of the ring toward file `cursor` of `files`, the
// shorter way round.
int16_t EaseRingRotation(int16_t rotation, int cursor, int files);
// The icon frame shown at a frame count: frame 0 for a header without frames.
int CardIconFrame(uint32_t frameCounter, int frames);

void RunCardScreen();
void CardScreenLoop();

#endif
