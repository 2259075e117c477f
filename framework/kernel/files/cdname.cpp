// CD file names: upper-case letters and digits of at most 8 characters.
#include "kernel.h"

namespace {

// Code page 1252 letters with accents and their plain letters.
struct CdLetters {
    // Both ends belong to the range.
    uint8_t from, to;
    char letter;
};
const CdLetters Accented[] = {
    {0xC0, 0xC6, 'A'}, {0xE0, 0xE6, 'A'}, {0xC7, 0xC7, 'C'}, {0xE7, 0xE7, 'C'}, {0xC8, 0xCB, 'E'},
    {0xE8, 0xEB, 'E'}, {0xCC, 0xCF, 'I'}, {0xEC, 0xEF, 'I'}, {0xD0, 0xD0, 'D'}, {0xF0, 0xF0, 'D'},
    {0xD1, 0xD1, 'N'}, {0xF1, 0xF1, 'N'}, {0xD2, 0xD6, 'O'}, {0xD8, 0xD8, 'O'}, {0xF2, 0xF6, 'O'},
    {0xF8, 0xF8, 'O'}, {0xD9, 0xDC, 'U'}, {0xF9, 0xFC, 'U'}, {0x9F, 0x9F, 'Y'}, {0xDD, 0xDD, 'Y'},
    {0xFD, 0xFD, 'Y'}, {0xFF, 0xFF, 'Y'}, {0xDE, 0xDE, 'P'}, {0xFE, 0xFE, 'P'}, {0xDF, 0xDF, 'S'},
};

// Whatever is no digit, letter or listed accented letter becomes an underscore, dots and spaces
// included; 0xE9 lies in 0xE8 to 0xEB and gives E.
char CdCharacter(uint8_t c)
{
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) {
        return (char)c;
    }
    if (c >= 'a' && c <= 'z') {
        return (char)(c - 'a' + 'A');
    }
    for (const CdLetters &range : Accented) {
        if (c >= range.from && c <= range.to) {
            return range.letter;
        }
    }
    return '_';
}

}  // namespace

// Works in place and never lengthens the name. The dot counts as a character like the others, so
// "picture1.bmp" becomes "PICTURE1" and "ab.c" becomes "AB_C".
extern "C" void TESSEL_API MakeCDFileName(char *name)
{
    for (int i = 0; name[i]; i++) {
        if (i == 8) {
            name[i] = 0;
            break;
        }
        name[i] = CdCharacter((uint8_t)name[i]);
    }
}
