// Fonts that statements make from a face and sizes.
#ifndef SCRIPT_FONTS_H
#define SCRIPT_FONTS_H

#include "script.h"

// A font of the face (at most 31 characters), width and height, weight
// 400 + 300 x step, italic and underline (their low 8 bits), the default
// character set; raises "Unable to create font '%s'" (severity 3) when it
// cannot be made.
HFONT CreateScriptFont(const char *face, int32_t width, int32_t height, int32_t step, int32_t italic,
                       int32_t underline);

// The arguments "face, width, height, weight step, italic, underline".
struct FontArguments {
    char face[TEXT_ARGUMENT];
    int32_t width, height, step, italic, underline;
};
void ReadFontArguments(Par *par, FontArguments &font);

#endif
