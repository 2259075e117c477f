// Game state 1: the roster of save files, the start with a new character,
// and the loading of the party's models and motions.
#ifndef GAME_SCREENS_CHARACTERS_NEW_GAME_H
#define GAME_SCREENS_CHARACTERS_NEW_GAME_H

#include <stdint.h>
#include "base/data_block.h"
#include "base/party_records.h"
#include "platform/card.h"
#include "party/save_file.h"

enum {
    ROSTER_ROW = 22,           // name 11, class 4, "N", level
    ROSTER_VISIBLE = 6,
    RECORD_PROGRESS = 0x1F00,  // flag, area, map, entry point
    RECORD_VARIABLES = 0x1D00, // the event scripts' eight variable blocks
    RECORD_MARKERS = 0x1F04,   // the map markers' first six bytes, 8 bytes each
    RECORD_CHECKSUM = 0x1FFC,
};
enum RosterPart { ROSTER_PICKING = 0, ROSTER_LEAVE_QUESTION = 1, ROSTER_START_QUESTION = 4 };
enum RosterSound { ROSTER_NO_SOUND, ROSTER_CURSOR_SOUND, ROSTER_CONFIRM_SOUND, ROSTER_CANCEL_SOUND, ROSTER_ERROR_SOUND };

struct Roster {
    int part;
    int cursor, top;
    int files;
    int picked;
    uint8_t picks[CARD_FILES];  // 0 not picked, else the order 1-4
};

extern char RosterRows[CARD_FILES][ROSTER_ROW + 1];
extern int32_t LoadedMemberCount;
extern uint8_t *PartyLoadPointer;   // the next model or motion set of the party
extern int32_t EditorExitGuard;

// A file's row: the name (zeros as spaces, 11 characters; "--------" when
// the file did not open), the class abbreviation, "N" and the level.
void BuildRosterRow(char *row, const uint8_t *name, bool opened, const PartyMemberBlock *block);
// The picking part on this frame's pad words; answers the sound to play.
int RosterPick(Roster *roster, uint16_t pressed, uint16_t repeat);
// Plays a RosterSound (none: nothing).
void PlayRosterSound(int sound);
// Reads the picked files into the member blocks in pick order, takes the
// first one's progress when its checksum matches, and finishes the set-up.
void LoadPickedCharacters(const Roster *roster);

// Takes the journey's progress from a record (fresh: starts it anew).
void TakeProgress(const uint8_t *record, bool fresh);
// The character picture and the icon sheet of class byte c for party slot k,
// from the state block's picture list (entries c and c + 16).
void UploadCharacterPictures(DataBlock *state, int k, int c);
// The visible rows from the top row: each file's card icon (half through
// when not picked), its row text (dark grey when not picked), and the
// pointer (entry 24 of `pointers`) at the cursor's row.
uint8_t *DrawRosterRows(uint32_t *entry, uint8_t *packet, const Roster *roster, const SpriteDescriptor *glyphs,
                        const SpriteDescriptor *pointers);
// One frame's "BUFFER OVER", the stop when the party's models do not fit.
uint8_t *DrawBufferOver(uint32_t *table, uint8_t *packet);
// The debug mode's character editor, run instead of the roster while
// Select is held.
void RunCharacterEditor();

void RunNewGame();
void RunRoster();
void StartWithNewCharacter();
void SetupPartyGraphics();
void FinishPartySetup();

#endif
