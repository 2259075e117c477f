// The console game's main routine, the two frame routines every screen
// uses, the transition picture between screens and the state loop.
#ifndef GAME_CORE_CONSOLE_MAIN_H
#define GAME_CORE_CONSOLE_MAIN_H

#include <stdint.h>
#include "console/graphics.h"

struct ArchiveEntry;

// Game states; each screen writes the next one before it returns.
enum GameStateNumber {
    STATE_TITLE,
    STATE_NEW_GAME,
    STATE_AREA_SELECT,
    STATE_FIELD,
    STATE_NAMING,
    STATE_CARD,
    STATE_ITEM_MENU,
    STATE_ENDING_VIDEO,
    STATE_SCENE_LOOP,
    STATE_GAME_OVER,
    STATE_END_SEQUENCE,
    GAME_STATES,
};
extern int32_t GameState;
// The archive entry of the current state's data block.
extern const ArchiveEntry *StateDataEntry;
// The area field play is in (the transition picture of state 3 shows its picture).
extern int32_t CurrentArea;

// Pair A draws at (0, 0) and shows (0, 240); pair B the other way round.
struct FramePair {
    DrawEnv draw;
    DispEnv disp;
};
extern FramePair FramePairs[2];
extern FramePair *CurrentPair;

// Picks this frame's ordering table and packet area by the current pair,
// clears the table reversed, empties the deferred uploads, resets the
// packet budget and steps the base block's colour cycling.
void BeginFrame(uint32_t **table, uint32_t **lastEntry, uint8_t **packet);
// Finishes the frame (draws it, waits vsyncs, reads pads when asked) and
// begins the next one.
void EndFrame(uint32_t **table, uint32_t **lastEntry, uint8_t **packet, int32_t vsyncs, int32_t readInput);

// The pad event record of the leading party member.
struct PadEventRecord *LeadingPad();

enum { TRANSITION_FRAMES = 150, TRANSITION_PICTURE_OTHER = 11, CONFIRM_BUTTONS = 0x8008 };
void ShowTransitionPicture();
// True when the transition picture follows the state just set.
bool TransitionFollows(int32_t state);

// Fills both frame pairs as the game uses them.
void SetUpFramePairs();

// Runs the states for ever from state 0 (or the state the environment
// variable ORVEL_FIRST_STATE names); RunStateLoop from a state of the
// caller's choosing (tests).
[[noreturn]] void StateLoop();
[[noreturn]] void RunStateLoop(int32_t firstState);

[[noreturn]] void ConsoleMain();

#endif
