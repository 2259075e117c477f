// A line per step the game takes (each state it enters, the title menu
// ready for a choice), appended to the file that ORVEL_EVENT_LOG names.
// Test programs wait on it instead of watching the screen; without the
// variable nothing is written.
#ifndef GAME_BASE_EVENT_LOG_H
#define GAME_BASE_EVENT_LOG_H

void LogGameEvent(const char *format, ...);

#endif
