// What the parts of the Windows layer share: the game window and the CD's place.
#include "platform/platform.h"

HWND GameWindow;
char TitlePath[] = "@:\\Orvel&Tamry";
