// The debug mode's character editor: a test party of up to four members
// chosen by class and gender, each with a default name, fixed values and
// the debug hit and magic points; the game then starts with the prologue.
#ifndef GAME_SCREENS_CHARACTERS_CHARACTER_EDITOR_H
#define GAME_SCREENS_CHARACTERS_CHARACTER_EDITOR_H

#include <stdint.h>
#include "party/save_file.h"

enum {
    EDITOR_CLASSES = 8,
    EDITOR_HIT_POINTS = 9000,
    EDITOR_MAGIC_POINTS = 200,
};

struct CharacterEditor {
    int gender;     // 0 male, 1 female
    int classCursor;
    int chosen;     // 0-4; the member blocks' class bytes hold the choices
};

enum EditorOutcome { EDITOR_STAYS, EDITOR_FINISHES, EDITOR_LEAVES };

// Male Fighter, female Priest, male Rogue, female Sorcerer.
extern const uint8_t EditorDefaultParty[4];
// By the full class byte (bit 3 female): the base values and affinity by
// class, bytes 0x153 and 0x152, and the default names.
extern const uint8_t EditorClassTable[EDITOR_CLASSES][8];
extern const uint8_t EditorLookBytes[16], EditorByte152[16];
extern const char *const EditorDefaultNames[16];

// One frame's input (the pressed and repeat words of the current member's
// pad); `sounds` gets a bit per RosterSound to play.
EditorOutcome CharacterEditorInput(CharacterEditor *editor, uint16_t pressed, uint16_t repeat, unsigned *sounds);
// Member block k's record by its class byte, as a new character's with the
// editor's name, values and debug amounts.
void InitialiseEditorRecord(CharacterRecord *record);
// The party of the chosen members (the default four when none was chosen)
// set up; the prologue follows.
void FinishCharacterEditor(int chosen);

#endif
