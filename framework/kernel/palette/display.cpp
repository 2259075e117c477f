// What the palette services ask of the display, replaceable by a test.
#include "kernel.h"

// Holds the table of display calls the palette code goes through; SetPaletteDisplay copies in
// another, or restores the Windows one on null.
static const PaletteDisplay WindowsDisplay = {
    GetDeviceCaps, GetSystemPaletteEntries, GetSystemPaletteUse, SetSystemPaletteUse, GetSysColor, SetSysColors,
};

PaletteDisplay Display = WindowsDisplay;

extern "C" void TESSEL_API SetPaletteDisplay(const PaletteDisplay *display)
{
    Display = display ? *display : WindowsDisplay;
}

LOGPALETTE *NewLogPalette(int entries)
{
    // Sized for exactly the entries asked for; the caller fills them in.
    LOGPALETTE *palette = (LOGPALETTE *)Malloc(offsetof(LOGPALETTE, palPalEntry) + entries * sizeof(PALETTEENTRY));
    if (palette) {
        palette->palVersion = 0x300;
        palette->palNumEntries = (WORD)entries;
    }
    return palette;
}
