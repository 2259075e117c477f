// What the parts of the game's Windows layer share: the game window and the
// place of the game CD.
#ifndef GAME_PLATFORM_PLATFORM_H
#define GAME_PLATFORM_PLATFORM_H

#include <windows.h>

// The console runtime's game window, kept by OnWindowCreated each time the
// runtime makes it.
extern HWND GameWindow;

// "@:\Orvel&Tamry", the marker file at the root of the game CD.  The CD
// search writes the drive letter into its first character and cuts the text
// after the backslash, leaving the CD root ("@" while no CD was found).
extern char TitlePath[];

#endif
