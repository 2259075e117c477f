// The console game's main routine, the transition picture between screens
// and the state loop.
#ifndef GAME_LOOP_CONSOLE_MAIN_H
#define GAME_LOOP_CONSOLE_MAIN_H

#include <stdint.h>

enum { TRANSITION_FRAMES = 150, TRANSITION_PICTURE_OTHER = 11 };
void ShowTransitionPicture();
// True when the transition picture follows the state just set.
bool TransitionFollows(int32_t state);

// Runs the states for ever from state 0 (or the state the environment
// variable ORVEL_FIRST_STATE names); RunStateLoop from a state of the
// caller's choosing (tests).
[[noreturn]] void StateLoop();
[[noreturn]] void RunStateLoop(int32_t firstState);

[[noreturn]] void ConsoleMain();

#endif
