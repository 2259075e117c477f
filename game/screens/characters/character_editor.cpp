// The debug mode's character editor, run by the new-game state instead of
// the roster while Select is held.
#include "screens/characters/character_editor.h"
#include <string.h>
#include "console/graphics.h"
#include "base/globals.h"
#include "base/data_block.h"
#include "drawing/draw_2d.h"
#include "drawing/drawing.h"
#include "base/event_log.h"
#include "base/frame.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "screens/characters/new_game.h"
#include "drawing/frames.h"
#include "screens/characters/naming.h"
#include "base/pads.h"

// Lets the player build a test party, then sets up its records. A pad-driven loop turns a frame's
// input into an outcome, plays the requested sounds and draws the lists. Choices are not kept in
// the editor struct: confirming writes a class byte straight into a member block, and the struct
// only counts how many are taken. Finishing turns those class bytes into full records through the
// tables here, so the bytes must be in place before the records are initialised. Leaving goes back
// to the title without touching the records further.
const uint8_t EditorDefaultParty[4] = {0, 9, 2, 11};

// Seven base values, then the affinity byte.
const uint8_t EditorClassTable[EDITOR_CLASSES][8] = {
    {24, 8, 8, 16, 16, 8, 16, 0}, {8, 16, 24, 8, 8, 16, 16, 6}, {8, 8, 8, 24, 16, 8, 24, 5},
    {8, 16, 16, 8, 8, 24, 16, 4}, {16, 8, 8, 20, 20, 8, 16, 3}, {8, 20, 16, 8, 8, 20, 16, 1},
    {20, 8, 8, 16, 20, 8, 16, 2}, {8, 20, 20, 8, 8, 16, 16, 7},
};
const uint8_t EditorLookBytes[16] = {8, 2, 0, 4, 10, 2, 4, 6, 9, 3, 15, 13, 1, 3, 5, 7};
const uint8_t EditorByte152[16] = {12, 15, 9, 2, 13, 14, 4, 15, 0, 15, 14, 16, 11, 13, 4, 15};

// Fourteen names for sixteen class bytes: elves and fairies share one
// name whatever their gender.
static const char Gaspard[] = "Gaspard", Anselme[] = "Anselme", Renaud[] = "Renaud", Merlin[] = "Merlin",
                  Tristan[] = "Tristan", Elwyn[] = "Elwyn", Bruno[] = "Bruno", Lumi[] = "Lumi", Jeanne[] = "Jeanne",
                  Clotilde[] = "Clotilde", Margot[] = "Margot", Morgane[] = "Morgane", Diane[] = "Diane",
                  Berthe[] = "Berthe";
const char *const EditorDefaultNames[16] = {
    Gaspard, Anselme, Renaud, Merlin, Tristan, Elwyn, Bruno, Lumi,
    Jeanne,  Clotilde, Margot, Morgane, Diane, Elwyn, Berthe, Lumi,
};

static const char *const ClassNames[EDITOR_CLASSES] = {"Fighter", "Priest", "Rogue", "Sorcerer",
                                                        "Hunter",  "Elf",    "Dwarf", "Fairy"};
static const char *const GenderNames[2] = {"MALE", "FEMALE"};

enum : uint16_t {
    PAD_SELECT = 0x0001, PAD_START = 0x0008, PAD_UP = 0x0010, PAD_RIGHT = 0x0020, PAD_DOWN = 0x0040,
    PAD_LEFT = 0x0080, PAD_CANCEL = 0x4000, PAD_CONFIRM = 0x8000,
};
enum { SPELL_ROWS = 0x160, SCHOOL_3_COUNTS = 0x178, COMBAT_TAIL = 0x180, FLAG_2FE = 0x2FE };

EditorOutcome CharacterEditorInput(CharacterEditor *e, uint16_t pressed, uint16_t repeat, unsigned *sounds)
{
    *sounds = 0;
    // Tested before Start alone, because the pair also contains the Start bit and would otherwise
    // finish the editor. Both bits must be in the same pressed word, and EditorExitGuard must be
    // negative.
    if ((pressed & (PAD_SELECT | PAD_START)) == (PAD_SELECT | PAD_START) && EditorExitGuard < 0) {
        return EDITOR_LEAVES;
    }
    if (pressed & PAD_START) {
        return EDITOR_FINISHES;
    }
    // The old values decide the sound: Up and Down in the same frame cancel out and stay silent.
    int gender = e->gender, cursor = e->classCursor;
    if (repeat & (PAD_LEFT | PAD_RIGHT)) e->gender ^= 1;
    // Adding 7 instead of subtracting 1 keeps the remainder non-negative: from class 0, (0 + 7) %
    // 8 gives 7.
    if (repeat & PAD_UP) e->classCursor = (e->classCursor + EDITOR_CLASSES - 1) % EDITOR_CLASSES;
    if (repeat & PAD_DOWN) e->classCursor = (e->classCursor + 1) % EDITOR_CLASSES;
    if (gender != e->gender || cursor != e->classCursor) *sounds |= 1u << ROSTER_CURSOR_SOUND;
    if (pressed & PAD_CONFIRM) {
        *sounds |= 1u << ROSTER_CONFIRM_SOUND;
        // With four members chosen, Confirm finishes instead of adding, so the block index below
        // stays within 0 to 3. The sound bit is already set and still reaches the caller.
        if (e->chosen == PARTY_CAPACITY) {
            return EDITOR_FINISHES;
        }
        // Gender goes in bit 3 and class in bits 0 to 2: female with the cursor on 3 gives 8 + 3 =
        // 11, a female Sorcerer.
        MemberBlockRecord(e->chosen)->combat.classByte = (uint8_t)(e->gender * 8 + e->classCursor);
        e->chosen++;
    }
    // Only the count goes back; the class byte stays in the block until another choice or the
    // default party overwrites it.
    if ((pressed & PAD_CANCEL) && e->chosen > 0) {
        *sounds |= 1u << ROSTER_CANCEL_SOUND;
        e->chosen--;
    }
    return EDITOR_STAYS;
}

// The class byte is the input and must be set beforehand. Affinity is stored before FillNewRecord,
// which builds on it, and the derived values come last because they follow from the base values.
void InitialiseEditorRecord(CharacterRecord *record)
{
    uint8_t c = record->classByte & 15;
    // Masking with 7 drops the gender bit, so 3 and 11 share the Sorcerer row, while the names and
    // the two byte tables use all four bits.
    const uint8_t *row = EditorClassTable[c & 7];
    int16_t values[VALUE_COUNT];
    for (int i = 0; i < VALUE_COUNT; i++) values[i] = row[i];
    record->affinity = row[VALUE_COUNT];
    FillNewRecord(record, values, EDITOR_HIT_POINTS, EDITOR_MAGIC_POINTS);
    uint8_t *r = (uint8_t *)record;
    // The copy below leaves out the terminator, so the name ends only because the field is zeroed
    // first.
    memset(record->name, 0, sizeof record->name);
    memcpy(record->name, EditorDefaultNames[c], strlen(EditorDefaultNames[c]));
    record->look = EditorLookBytes[c];
    record->zero152 = EditorByte152[c];
    // Every spell of the three schools known, the fourth's counts 11 to 77.
    for (int school = 0; school < 3; school++) memset(r + SPELL_ROWS + 8 * school, 255, 4);
    for (int i = 0; i < 7; i++) r[SCHOOL_3_COUNTS + i] = (uint8_t)(11 * (i + 1));
    // Clears 0x180 to 0x1FF, which starts just behind the spell rows and counts written above.
    memset(r + COMBAT_TAIL, 0, 128);
    r[FLAG_2FE] = 255;
    DeriveNewRecordValues(record);
}

static void WriteDefaultParty()
{
    for (int k = 0; k < PARTY_CAPACITY; k++) MemberBlockRecord(k)->combat.classByte = EditorDefaultParty[k];
}

void FinishCharacterEditor(int chosen)
{
    // Choosing a member and cancelling it leaves its class byte behind with a count of 0, so the
    // defaults are written again here.
    if (chosen == 0) {
        WriteDefaultParty();
        chosen = PARTY_CAPACITY;
    }
    LoadedMemberCount = chosen;
    LogGameEvent("editor party %d", chosen);
    // All four blocks are initialised whatever the count, so the blocks past it also hold complete
    // records, built from a default or a cancelled class byte.
    for (int k = 0; k < PARTY_CAPACITY; k++) {
        InitialiseEditorRecord(MemberCharacterRecord(k));
        const CombatRecord &member = MemberBlockRecord(k)->combat;
        LogGameEvent("editor member %d class %d hp %d mp %d", k, member.classByte, member.hp, member.mp);
    }
    FinishPartySetup();
    GameState = STATE_AREA_SELECT;
}

// --- The screen ---------------------------------------------------------------------------------

static uint8_t *EditorText(uint32_t *entry, uint8_t *packet, int32_t x, int32_t y, const char *text)
{
    DataBlock *state = LevelBlock(LEVEL_STATE);
    // The glyphs are sheet 2, so the list needs at least three entries. Without them nothing is
    // drawn and the packet pointer comes back unchanged, which lets callers chain the calls
    // regardless.
    if (!BlockSlot(state, SLOT_SPRITE_SHEETS) || ListLength(state, SLOT_SPRITE_SHEETS, 4) < 3) return packet;
    SpriteDrawRecord glyphs = {(SpriteDescriptor *)ListAddress(state, SLOT_SPRITE_SHEETS, 2, 4), COLOUR_UNMODULATED,
                               x, y, 4096, 4096, 0};
    return DrawText(entry, packet, &glyphs, (const uint8_t *)text, 0, COLOUR_UNMODULATED, -1);
}

static uint8_t *DrawEditor(uint32_t *last, uint8_t *packet, const CharacterEditor &e)
{
    // Text goes into the table entry before the one that holds the background, which keeps the two
    // apart in drawing order.
    uint32_t *entry = last - 1;
    packet = EditorText(entry, packet, 56, 32, GenderNames[0]);
    packet = EditorText(entry, packet, 120, 32, GenderNames[1]);
    // The marker stands 12 left of the selected name: x is 44 for male (name at 56) and 108 for
    // female (name at 120).
    packet = EditorText(entry, packet, 44 + 64 * e.gender, 32, ">");
    for (int c = 0; c < EDITOR_CLASSES; c++) packet = EditorText(entry, packet, 56, 46 + 11 * c, ClassNames[c]);
    packet = EditorText(entry, packet, 44, 46 + 11 * e.classCursor, ">");
    for (int i = 0; i < e.chosen; i++) {
        // The list is read back from the member blocks: class byte 11 gives name 11 & 7 = 3,
        // Sorcerer, and gender 11 >> 3 & 1 = 1, FEMALE.
        uint8_t c = MemberBlockRecord(i)->combat.classByte;
        packet = EditorText(entry, packet, 70, 148 + 11 * i, ClassNames[c & 7]);
        packet = EditorText(entry, packet, 134, 148 + 11 * i, GenderNames[c >> 3 & 1]);
    }
    DataBlock *state = LevelBlock(LEVEL_STATE);
    if (BlockSlot(state, SLOT_SPRITE_SHEETS)) {
        SpriteDrawRecord background = {(SpriteDescriptor *)ListAddress(state, SLOT_SPRITE_SHEETS, 0, 4),
                                       COLOUR_UNMODULATED, 160, 120, 5152, 4425, 0};
        packet = AddScaledSpritePacket(last, packet, &background, 0);
        packet = AddDrawModePacket(last, packet, &background);
    }
    return packet;
}

void RunCharacterEditor()
{
    FramePairs[0].draw.clearBackground = FramePairs[1].draw.clearBackground = 1;
    uint32_t *table, *last;
    uint8_t *packet;
    BeginFrame(&table, &last, &packet);
    CharacterEditor e = {};
    // Written before any choice, so that blocks the player never fills still have a class: after
    // one choice, blocks 1 to 3 remain 9, 2 and 11.
    WriteDefaultParty();
    LogGameEvent("editor ready");
    for (;;) {
        PadEventRecord *pad = LeadingPad();
        unsigned sounds;
        EditorOutcome outcome = CharacterEditorInput(&e, pad->pressed, pad->repeat, &sounds);
        if (outcome == EDITOR_LEAVES) {
            GameState = STATE_TITLE;
            return;
        }
        // Sounds come before the finish test, so the Confirm that ends the editor is still heard.
        for (int sound = ROSTER_CURSOR_SOUND; sound <= ROSTER_ERROR_SOUND; sound++) {
            if (sounds & 1u << sound) PlayRosterSound(sound);
        }
        if (outcome == EDITOR_FINISHES) {
            break;
        }
        packet = DrawEditor(last, packet, e);
        EndFrame(&table, &last, &packet, 3, 1);
    }
    // The loop breaks before its own EndFrame, so the open frame is ended here before the party is
    // set up.
    EndFrame(&table, &last, &packet, 3, 1);
    FinishCharacterEditor(e.chosen);
}
