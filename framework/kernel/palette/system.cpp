// The system palette: clearing it, and giving the static colours to the
// application (with black and white system colours meanwhile) and back.
#include "kernel.h"

// Blackens the system palette, and switches the static colours between the system and the
// application. ClearSystemPalette realizes a temporary palette of 256 black entries.
// SetSystemPaletteUseEx works only on palette displays and shares the saved colours across calls:
// the first switch on stores them, and switching off writes them back. Both return the result of
// ReleaseDC, which does not tell whether the palette changed.
extern "C" int TESSEL_API ClearSystemPalette(void)
{
    // Laid out like LOGPALETTE, which itself declares just one entry.
    struct {
        WORD version;
        WORD count;
        PALETTEENTRY entries[256];
    } black = {0x300, 256, {}};
    for (PALETTEENTRY &entry : black.entries) {
        // Without this flag the equal blacks would collapse into one system entry.
        entry.peFlags = PC_NOCOLLAPSE;
    }
    HDC screen = GetDC(nullptr);
    HPALETTE palette = CreatePalette((LOGPALETTE *)&black);
    if (palette) {
        HPALETTE previous = SelectPalette(screen, palette, FALSE);
        RealizePalette(screen);
        // The palette must be out of the device context before it is deleted.
        SelectPalette(screen, previous, FALSE);
        DeleteObject(palette);
    }
    return ReleaseDC(nullptr, screen);
}

enum { SwitchedColours = 23 };
static const INT SwitchedElements[SwitchedColours] = {
    COLOR_ACTIVEBORDER,   COLOR_ACTIVECAPTION, COLOR_APPWORKSPACE,    COLOR_BACKGROUND,      COLOR_BTNFACE,
    COLOR_BTNSHADOW,      COLOR_BTNTEXT,       COLOR_CAPTIONTEXT,     COLOR_GRAYTEXT,        COLOR_HIGHLIGHT,
    COLOR_HIGHLIGHTTEXT,  COLOR_INACTIVEBORDER, COLOR_INACTIVECAPTION, COLOR_MENU,           COLOR_MENUTEXT,
    COLOR_SCROLLBAR,      COLOR_WINDOW,        COLOR_WINDOWFRAME,     COLOR_WINDOWTEXT,      COLOR_3DDKSHADOW,
    COLOR_3DLIGHT,        COLOR_INFOBK,        COLOR_INFOTEXT,
};
static const COLORREF Black = 0x000000, White = 0xFFFFFF;
// Parallel to SwitchedElements by index. Without static colours the system keeps just black and
// white, so text and its background are set to opposites, such as black window text on white.
static const COLORREF NoStaticColours[SwitchedColours] = {
    Black, Black, White, White, White, Black, Black, White, Black, Black, White, White,
    Black, White, Black, White, White, Black, Black, Black, White, White, Black,
};

// The colours as they were before the first switch, process-wide.
static COLORREF SavedColours[SwitchedColours];
static bool ColoursSaved;

extern "C" int TESSEL_API SetSystemPaletteUseEx(int on)
{
    HDC screen = GetDC(nullptr);
    if (Display.GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE) {
        if (!on) {
            Display.SetSystemPaletteUse(screen, SYSPAL_STATIC);
            if (ColoursSaved) {
                Display.SetSysColors(SwitchedColours, SwitchedElements, SavedColours);
            }
        } else if (Display.GetSystemPaletteUse(screen) == SYSPAL_STATIC) {
            if (!ColoursSaved) {
                for (int i = 0; i < SwitchedColours; i++) {
                    SavedColours[i] = Display.GetSysColor(SwitchedElements[i]);
                }
                ColoursSaved = true;
            }
            Display.SetSystemPaletteUse(screen, SYSPAL_NOSTATIC);
            Display.SetSysColors(SwitchedColours, SwitchedElements, NoStaticColours);
        }
    }
    return ReleaseDC(nullptr, screen);
}
