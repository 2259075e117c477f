#include "platform/platform.h"

HWND GameWindow;
char TitlePath[] = "@:\\Orvel&Tamry";
