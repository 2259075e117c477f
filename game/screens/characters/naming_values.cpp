// The value distribution: the pool spread over the seven values, the
// maxima following; confirming makes party-member block 0 a complete new
// character record, then the players save it or start with it unsaved.
#include "screens/characters/naming.h"
#include <string.h>
#include "console/geometry.h"
#include "base/event_log.h"
#include "base/globals.h"
#include "base/memory_map.h"
#include "drawing/message.h"
#include "base/party_records.h"
#include "platform/sound.h"
#include "screens/screens.h"

// Spreads a pool of points over seven values and turns the result into a complete record.
// Distribute works in TempBlock, while the record's maximum fields hold just the class's base
// points. Confirming with an empty pool calls InitialiseNewRecord, which fills, derives and names
// the record before the save question, so saving and starting unsaved use the same data. Going
// back to the distribution must restore the base points through WriteClassBasePoints, because the
// finished record holds the totals.
enum : uint16_t {
    PAD_UP = 0x0010, PAD_RIGHT = 0x0020, PAD_DOWN = 0x0040, PAD_LEFT = 0x0080, PAD_CANCEL = 0x4000,
    PAD_CONFIRM = 0x8000,
};

// Base maxima by the low three bits of the class byte, before the share from the values is added.
const uint8_t ClassHitPoints[8] = {16, 14, 15, 14, 15, 15, 16, 14};
const uint8_t ClassMagicPoints[8] = {2, 8, 4, 8, 4, 4, 2, 8};
const uint8_t ClassSpellSchool[8] = {0, 1, 0, 0, 3, 0, 0, 2};
// Pad masks in the order in which they are stored at R_BUTTONS.
const uint16_t ActionButtons[8] = {0x8000, 0x4000, 0x2000, 0x0400, 0x0800, 0x1000, 0x0200, 0x0100};

// Record offsets the initialisation writes.
enum {
    R_EQUIP_MASK = 0x112, R_RESISTANCE = 0x114, R_STATUS = 0x140, R_LEVEL = 0x144, R_CURVE_LEVEL = 0x146,
    R_MAX_HP = 0x148, R_MAX_MP = 0x14A, R_HP = 0x14C, R_MP = 0x14E, R_EXPERIENCE = 0x158, R_WORD_15C = 0x15C,
    R_SPELLS = 0x160, R_SCHOOL_3_COUNTS = 0x178, R_MONEY = 0x26C, R_VALUES = 0x280, R_BASE_VALUES = 0x2A0,
    R_EQUIPMENT = 0x2B0, R_SCHOOL = 0x2B5, R_SWITCHES = 0x2B6, R_FLAGS = 0x2E0, R_ITEMS = 0x300,
    R_VARIABLES = 0x1D00, R_PROGRESS = 0x1F00, R_MARKERS = 0x1F04, R_BUTTONS = 0x1FC0,
    ITEM_FLAGS_WORD = 0x12, ITEM_COLLECT_NAME = 0x8000,
};

// Stores the low byte first, one byte at a time, so the offset needs no alignment: 0x1234 becomes
// 34 12.
static void Put16(uint8_t *r, int at, int value) { r[at] = (uint8_t)value, r[at + 1] = (uint8_t)(value >> 8); }
static void Put32(uint8_t *r, int at, int32_t value)
{
    Put16(r, at, value & 0xFFFF);
    Put16(r, at + 2, (value >> 16) & 0xFFFF);
}
// Gives 0 to 65535, so a stored -1 reads back as 65535.
static int Get16(const uint8_t *r, int at) { return r[at] | r[at + 1] << 8; }

// Must run before Distribute, which reads these two fields as the base of the sums it shows.
void WriteClassBasePoints()
{
    uint8_t *r = (uint8_t *)NamingRecord();
    int c = NamingClassByte() & 7;
    Put16(r, R_MAX_HP, ClassHitPoints[c]);
    Put16(r, R_MAX_MP, ClassMagicPoints[c]);
}

void FillNewRecord(CharacterRecord *record, const int16_t values[VALUE_COUNT], int maxHp, int maxMp)
{
    uint8_t *r = (uint8_t *)record;
    int c = record->classByte & 7;
    // Clears just the first four bytes. The name, class byte, look and affinity chosen earlier
    // have to survive, so the record is not wiped as a whole.
    memset(r, 0, 4);
    Put32(r, R_STATUS, 0);
    Put16(r, R_LEVEL, 1);
    Put16(r, R_CURVE_LEVEL, 1);
    Put32(r, R_EXPERIENCE, 0);
    Put32(r, R_WORD_15C, 0);
    // The shift binds before the or: affinity 3 gives 8 | 0x800 = 0x808.
    Put32(r, R_RESISTANCE, 1 << (record->affinity & 31) | 0x800);
    // One bit per class, so class 3 gives 8.
    Put16(r, R_EQUIP_MASK, 1 << c);
    for (int i = 0; i < VALUE_COUNT; i++) {
        // Current and base values start out equal.
        Put16(r, R_VALUES + 2 * i, values[i]);
        Put16(r, R_BASE_VALUES + 2 * i, values[i]);
    }
    // Current points start at the maximum, for hit points and magic points alike.
    Put16(r, R_MAX_HP, maxHp);
    Put16(r, R_HP, maxHp);
    Put16(r, R_MAX_MP, maxMp);
    Put16(r, R_MP, maxMp);
    Put32(r, R_MONEY, 0);
    // Classes 0 and 6 get a third piece, and the others have 0xFF in that place.
    const uint8_t equipment[5] = {0, 1, (uint8_t)(c == 0 || c == 6 ? 2 : 0xFF), 0xFF, 0xFF};
    memcpy(r + R_EQUIPMENT, equipment, sizeof equipment);
    r[R_SCHOOL] = ClassSpellSchool[c];
    memset(r + R_SWITCHES, 0, 6);
    // Each of the three schools has 8 bytes; the first four are set, with the first spell known.
    for (int school = 0; school < 3; school++) {
        static const uint8_t firstKnown[4] = {1, 0, 0, 0};
        memcpy(r + R_SPELLS + 8 * school, firstKnown, 4);
    }
    memset(r + R_SCHOOL_3_COUNTS, 3, 7);
    memset(r + R_VARIABLES, 0, 512);
    for (int i = 0; i < 8; i++) Put16(r, R_BUTTONS + 2 * i, ActionButtons[i]);
    memset(r + R_FLAGS, 0, 32);
    // The class's starting items are copied first, because the loop below sets a flag inside them
    // that the copy would overwrite.
    memcpy(r + R_ITEMS, GameMemory(ITEM_SET_PLACE + c * ITEM_SET_STRIDE), ITEM_SET_SIZE);
    for (int i = 0; i < MEMBER_ITEM_COUNT; i++) {
        int at = R_ITEMS + i * ITEM_RECORD_SIZE + ITEM_FLAGS_WORD;
        // Adds the one bit and keeps the item's other flags.
        Put16(r, at, Get16(r, at) | ITEM_COLLECT_NAME);
    }
}

void DeriveNewRecordValues(CharacterRecord *record)
{
    uint8_t *r = (uint8_t *)record;
    PartyMemberBlock *block = (PartyMemberBlock *)record;
    // The order matters: the base values are copied in before the penalty and the derivation work
    // on them, and equipment and status adjust the derived result. Both CombatRecord calls work on
    // the part of the same record that starts at 0x100.
    CopyMemberBaseStats(block);
    ApplyStatPenalty((CombatRecord *)(r + 0x100));
    DeriveMemberStats(block);
    ApplyEquipmentBonuses(block);
    ApplyStatusModifiers((CombatRecord *)(r + 0x100));
}

void InitialiseNewRecord(CharacterRecord *record)
{
    int16_t values[VALUE_COUNT];
    // The first VALUE_COUNT bytes of TempBlock are the distributed values, and the two maxima come
    // from their own places there.
    for (int i = 0; i < VALUE_COUNT; i++) values[i] = TempBlock[i];
    FillNewRecord(record, values, TempBlock[VAR_HIT_POINTS], TempBlock[VAR_MAGIC_POINTS]);
    // A new journey: no progress, every map marker free.
    uint8_t *r = (uint8_t *)record;
    memset(r + R_PROGRESS, 0, 4);
    // Eight markers of two words each, with 0 in the first and -1 in the second.
    for (int k = 0; k < 8; k++) {
        Put32(r, R_MARKERS + 8 * k, 0);
        Put32(r, R_MARKERS + 8 * k + 4, -1);
    }
    DeriveNewRecordValues(record);
    // The file name is made last, when the record is filled.
    MakeSaveFileName(record);
}

void StartWithoutSaving()
{
    CharacterRecord *record = NamingRecord();
    // Puts zeros over the characters after the prefix, replacing what MakeSaveFileName wrote
    // there.
    memcpy(record->fileName + SAVE_NAME_PREFIX_LENGTH, "0000000", SAVE_HASH_CHARACTERS);
    // The save path leaves this flag at 0, so it tells an unsaved character from a saved one.
    NewCharacterFlag = 1;
    Naming.state = NAMING_END;
    GameState = STATE_NEW_GAME;
    LogGameEvent("naming unsaved start");
}

static void EnterDistribution()
{
    Naming.selectedValue = 0;
    for (int k = 0; k < VALUE_COUNT; k++) {
        MessageWindow *w = MessageWindowAt(NAMING_SUB_WINDOW + k);
        // Steps of 341, about a twelfth of a turn, lay the seven windows along half an ellipse.
        // The first is at x 48, y 72, the fourth near x 136 and about 64 further down, and the
        // last near x 224.
        w->x = (int16_t)(136 - (88 * rcos(341 * k) >> 12));
        w->y = (int16_t)(72 + (64 * rsin(341 * k) >> 12));
        w->width = 32, w->height = 24;
    }
    MessageWindow *hp = MessageWindowAt(NAMING_SUB_WINDOW + 7), *mp = MessageWindowAt(NAMING_SUB_WINDOW + 8);
    hp->x = 88, hp->y = 56, hp->width = 40, hp->height = 24;
    mp->x = 176, mp->y = 56, mp->width = 40, mp->height = 24;
    WriteClassBasePoints();
    Naming.entered = 0;
}

static void Distribute(PadEventRecord *pad)
{
    uint8_t *values = TempBlock;
    int s = Naming.selectedValue;
    int selected = s;
    const int wasSelected = s, wasPool = values[VAR_POOL];
    // The selection stops at the first and last value and does not wrap.
    if ((pad->repeat & PAD_LEFT) && selected > 0) selected--;
    if ((pad->repeat & PAD_RIGHT) && selected < VALUE_COUNT - 1) selected++;
    if (selected != s) {
        Naming.selectedValue = s = selected;
        PlayCursorSound();
    }
    // A point moves between the pool and the selected value, so their total stays the same.
    if ((pad->repeat & PAD_UP) && values[VAR_POOL] > 0 && values[s] < VALUE_MAX) {
        values[VAR_POOL]--;
        values[s]++;
        PlayConfirmSound();
    }
    // A value cannot go below its entry in the minimum row, or below 0 when there is no row.
    if ((pad->repeat & PAD_DOWN) && values[s] > (Naming.minimumRow ? Naming.minimumRow[s] : 0)) {
        values[s]--;
        values[VAR_POOL]++;
        PlayCancelSound();
    }
    const uint8_t *r = (const uint8_t *)NamingRecord();
    // Recalculated on each call from the base in the record, so nothing accumulates. Base 16 with
    // values of 5 and 4 gives 16 + 9 / 2 = 20, as the half is rounded down.
    values[VAR_HIT_POINTS] = (uint8_t)(Get16(r, R_MAX_HP) + (values[0] + values[4]) / 2);
    values[VAR_MAGIC_POINTS] = (uint8_t)(Get16(r, R_MAX_MP) + (values[2] + values[5]) / 2);
    ShowInMainWindow(TEXT_VALUE_HINTS + s);
    // Every change goes to the log: the values, the pool, the maxima shown.
    if (s != wasSelected || values[VAR_POOL] != wasPool) {
        LogGameEvent("naming values %d %d %d %d %d %d %d pool %d maxima %d %d selected %d", values[0], values[1],
                     values[2], values[3], values[4], values[5], values[6], values[VAR_POOL],
                     values[VAR_HIT_POINTS], values[VAR_MAGIC_POINTS], s);
    }
}

// Back to the distribution from the save questions: the maxima go back to
// the class's base points, so that they are not counted twice.
static void BackToDistribution()
{
    SetNamingStep(STEP_VALUES);
    // Without this, a base of 16 shown as 20 would count as the new base and show as 24.
    WriteClassBasePoints();
}

void ValueDistribution(PadEventRecord *pad)
{
    if (Naming.entered) EnterDistribution();
    if (Naming.fresh) return;
    switch (Naming.step) {
    case STEP_VALUES:
        if (pad->pressed & PAD_CANCEL) {
            PlayCancelSound();
            SetNamingStep(STEP_VALUES_BACK_TEXT);
        } else if ((pad->pressed & PAD_CONFIRM) && TempBlock[VAR_POOL] == 0) {
            pad->pressed &= (uint16_t)~PAD_CONFIRM;
            PlayConfirmSound();
            SetNamingStep(STEP_SAVE_QUESTION);
            // Reads the maxima that Distribute last left in TempBlock, which already include the
            // values' share.
            InitialiseNewRecord(NamingRecord());
            LogGameEvent("naming record %s", NamingRecord()->fileName);
        } else {
            Distribute(pad);
        }
        break;
    case STEP_VALUES_BACK_TEXT:
    case STEP_VALUES_BACK_QUESTION:
        if (ConfirmChoice(pad, STEP_VALUES_BACK_QUESTION, STEP_VALUES)) {
            SetNamingStep(STEP_DICE);
            ChangeNamingState(-1);
        }
        break;
    case STEP_UNSAVED_TEXT_1:
    case STEP_UNSAVED_TEXT_2:
        switch (TextStep(pad)) {
        case MAIN_SHOWING: break;
        case MAIN_CANCELLED: SetNamingStep(STEP_SAVE_QUESTION); break;
        // The first text leads to the second, and the second to the question.
        case MAIN_DONE: SetNamingStep(Naming.step == STEP_UNSAVED_TEXT_1 ? STEP_UNSAVED_TEXT_2 : STEP_UNSAVED_QUESTION); break;
        }
        break;
    case STEP_SAVE_QUESTION:
        switch (QuestionStep(pad)) {
        case MAIN_SHOWING: break;
        case MAIN_CANCELLED: BackToDistribution(); break;
        case MAIN_DONE:
            // Answer 0 saves, and any other answer leads to the texts about starting unsaved.
            if (TempBlock[VAR_ANSWER] == 0) {
                SetNamingStep(STEP_SAVE);
                ChangeNamingState(1);
            } else {
                SetNamingStep(STEP_UNSAVED_TEXT_1);
            }
            break;
        }
        break;
    case STEP_UNSAVED_QUESTION:
        switch (QuestionStep(pad)) {
        case MAIN_SHOWING: break;
        // Returns to the save question with the finished record untouched, so the base points are
        // not restored here.
        case MAIN_CANCELLED: SetNamingStep(STEP_SAVE_QUESTION); break;
        case MAIN_DONE:
            // Answer 0 starts without a save, while any other answer reopens the distribution.
            if (TempBlock[VAR_ANSWER] != 0) {
                BackToDistribution();
            } else {
                StartWithoutSaving();
            }
            break;
        }
        break;
    }
}
