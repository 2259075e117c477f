// Character creation (game state 4) frame by frame: scripted pad words,
// characters sent to the console window as WM_CHAR, texts and tables of
// the test's own, and a scratch save folder for the save file.
#include "game_start_fixture.h"
#include "save_checker.h"
#include "base/memory_map.h"
#include "base/models.h"
#include "base/random.h"
#include "platform/card.h"
#include "platform/input.h"
#include "screens/characters/naming.h"
#include "screens/screens.h"
#include <functional>
#include <string>
#include <stdlib.h>
#include "console/geometry.h"
#include "console/packets.h"
#include "drawing/draw_2d.h"
#include "drawing/frames.h"
#include "base/globals.h"

namespace {

enum : uint16_t {
    P_SELECT = 0x0001, P_START = 0x0008, P_UP = 0x0010, P_RIGHT = 0x0020, P_DOWN = 0x0040, P_LEFT = 0x0080,
    P_CANCEL = 0x4000, P_CONFIRM = 0x8000,
};

// The naming texts: each text names its number, the default names are
// "Nom" and two letters, the grid rows put a letter at 3c (+2 from column
// 5) with spaces between, the title parts are Shift-JIS.
std::map<int, std::string> &Texts()
{
    static std::map<int, std::string> texts;
    if (texts.empty()) {
        for (int n = 0; n < 400; n++) texts[n] = "\x0c" "texte " + std::to_string(n);
        for (int c = 0; c < 16; c++) texts[TEXT_DEFAULT_NAMES + c] = "Nom" + std::string(1, (char)('a' + c)) + "z";
        for (int r = 0; r < 8; r++) {
            std::string row(32, ' ');
            for (int c = 0; c < 10; c++) row[3 * c + (c >= 5 ? 2 : 0)] = (char)('A' + (r * 10 + c) % 26);
            texts[TEXT_GRID_ROWS + r] = row;
        }
        texts[TEXT_SAVE_TITLE] = "\x82\x6e\x82\x92";                // "Ｏｒ"
        for (int c = 0; c < 8; c++) texts[TEXT_SAVE_CLASSES + c] = "\x81\x40\x82" + std::string(1, (char)(0x60 + c));
    }
    return texts;
}
const uint8_t *TestText(int n)
{
    auto found = Texts().find(n);
    return found == Texts().end() ? nullptr : (const uint8_t *)found->second.c_str();
}

// Base values: class c's row starts at 10 + c, one more each value.
uint8_t BaseRows[8][8];

BOOL CALLBACK TakeTopWindow(HWND w, LPARAM out)
{
    if (GetParent(w) == nullptr && IsWindowVisible(w)) {
        *(HWND *)out = w;
        return FALSE;
    }
    return TRUE;
}

// The console's window, which keeps the typed characters.
HWND ConsoleWindow()
{
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), TakeTopWindow, (LPARAM)&found);
    return found;
}

void PutSave(const std::string &name, const std::vector<uint8_t> &bytes)
{
    FILE *f = fopen(("save\\" + name).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

class NamingScreen : public GameStartFixture {
protected:
    void SetUp() override
    {
        GameStartFixture::SetUp();
        NamingText = TestText;
        for (int c = 0; c < 8; c++)
            for (int i = 0; i < 8; i++) BaseRows[c][i] = (uint8_t)(10 + c + i);
        NamingBaseValues = &BaseRows[0][0];
        memset(&Naming, 0, sizeof Naming);
        ResetNaming();
        GameState = STATE_NAMING;
        NewCharacterFlag = 0;
        window = ConsoleWindow();
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        EnableKBInput(0);
        EnableKeyboardPad();
        NamingText = nullptr;
        GameStartFixture::TearDown();
    }
    // One frame's input with these pad words.
    void Frame(uint16_t pressed = 0, uint16_t repeat = 0)
    {
        PadEventRecord pad = {};
        pad.pressed = pressed;
        pad.repeat = repeat;
        NamingInput(&pad);
    }
    void Type(const std::string &keys)
    {
        for (char c : keys) {
            SendMessageA(window, WM_CHAR, (uint8_t)c, 0);
            Frame();
        }
    }
    // The players read the main window's text to its end; a question's answer.
    void TextDone() { MessageWindowAt(NAMING_MAIN_WINDOW)->flags = 0; }
    void Answer(int answer)
    {
        TempBlock[VAR_ANSWER] = (uint8_t)answer;
        TextDone();
    }
    // A step that waits for its text: the text runs, then is read.
    void ReadText()
    {
        Frame();
        TextDone();
        Frame();
    }
    void AnswerQuestion(int answer)
    {
        Frame();
        Answer(answer);
        Frame();
    }
    std::string Name() { return std::string((const char *)NamingRecord()->name, strnlen((const char *)NamingRecord()->name, 16)); }

    // Class byte c confirmed: the name entry, entered.
    void ToNameEntry(int classByte)
    {
        NamingRecord()->classByte = (uint8_t)classByte;
        Frame();
        Frame(P_CONFIRM);
        ReadText();
        AnswerQuestion(0);
        ASSERT_EQ(Naming.state, NAMING_NAME);
        Frame();  // the entry frame
    }
    void ToLook(int classByte, const std::string &name = "Tamry")
    {
        ToNameEntry(classByte);
        Type(name + "\r");
        ASSERT_EQ(Naming.state, NAMING_LOOK);
        Frame();
    }
    void ToDice(int classByte, int affinity = 2, const std::string &name = "Tamry")
    {
        ToLook(classByte, name);
        Frame(P_START);
        ReadText();
        AnswerQuestion(0);
        ASSERT_EQ(Naming.state, NAMING_AFFINITY);
        Frame();
        NamingRecord()->affinity = (uint8_t)affinity;
        Frame(P_CONFIRM);
        ReadText();
        AnswerQuestion(0);
        ASSERT_EQ(Naming.state, NAMING_DICE);
        Frame();
    }
    // Throws the three dice and lets them fall.
    void Throw()
    {
        for (int i = 0; i < DICE; i++) Frame(P_CONFIRM);
        for (int f = 0; f < 12 && Naming.step == STEP_DICE; f++) Frame();
    }
    // Three equal faces throw again, until the dice give their result.
    void ThrowAgainWhileEqual()
    {
        while (Naming.step == STEP_DICE_AGAIN) {
            Frame();
            TextDone();
            Frame();
            Throw();
        }
        ASSERT_EQ(Naming.step, STEP_DICE_TEXT);
    }
    // Into the distribution with the pool the dice left.
    void ToValues(int classByte, int affinity = 2, const std::string &name = "Tamry")
    {
        ToDice(classByte, affinity, name);
        Throw();
        ThrowAgainWhileEqual();
        ReadText();
        AnswerQuestion(0);
        ASSERT_EQ(Naming.state, NAMING_VALUES);
        Frame();
    }
    // Spreads the pool over the values from the first on.
    void SpendPool()
    {
        for (int s = 0; TempBlock[VAR_POOL] > 0 && s < VALUE_COUNT; s++) {
            while (TempBlock[VAR_POOL] > 0 && TempBlock[s] < VALUE_MAX) Frame(0, P_UP);
            Frame(0, P_RIGHT);
        }
    }
    HWND window = nullptr;
};

// --- Class choice ------------------------------------------------------------------------------------

TEST_F(NamingScreen, ClassByteWrapsBothWays)
{
    struct Case {
        int start;
        uint16_t key;
        int wanted;
    } cases[] = {{15, P_RIGHT, 0}, {0, P_LEFT, 15}, {7, P_RIGHT, 8}, {8, P_LEFT, 7}};
    for (const Case &c : cases) {
        ResetNaming();
        NamingRecord()->classByte = (uint8_t)c.start;
        Frame();
        Frame(0, c.key);
        EXPECT_EQ(NamingClassByte(), c.wanted) << c.start;
        EXPECT_EQ(Naming.step, STEP_CLASS);
    }
}

TEST_F(NamingScreen, TheQuestionKeepsTheClassOrLeaves)
{
    struct Case {
        uint16_t first;
        int answer;
        int state, step, gameState;
    } cases[] = {
        {P_CONFIRM, 1, NAMING_CLASS, STEP_CLASS, STATE_NAMING},    // "Non" keeps the class
        {P_CONFIRM, 0, NAMING_NAME, STEP_NAME, STATE_NAMING},      // "Oui": the name
        {P_CANCEL, 1, NAMING_CLASS, STEP_CLASS, STATE_NAMING},     // stay
        {P_CANCEL, 0, NAMING_END, STEP_LEAVE_QUESTION, STATE_TITLE},  // back to the title
    };
    for (const Case &c : cases) {
        ResetNaming();
        GameState = STATE_NAMING;
        NamingRecord()->classByte = 5;
        Frame();
        Frame(c.first);
        EXPECT_EQ(Naming.step, c.first == P_CONFIRM ? STEP_CLASS_TEXT : STEP_LEAVE_TEXT);
        Frame(P_CONFIRM);  // the text still runs: nothing
        EXPECT_EQ(Naming.step, c.first == P_CONFIRM ? STEP_CLASS_TEXT : STEP_LEAVE_TEXT);
        ReadText();
        AnswerQuestion(c.answer);
        EXPECT_EQ(Naming.state, c.state) << c.first << " " << c.answer;
        EXPECT_EQ(Naming.step, c.step) << c.first << " " << c.answer;
        EXPECT_EQ(GameState, c.gameState);
        EXPECT_EQ(NamingClassByte(), 5);
    }
    // Cancel while the question is open closes it: back to the choice.
    ResetNaming();
    Frame();
    Frame(P_CONFIRM);
    ReadText();
    Frame(P_CANCEL);
    EXPECT_EQ(Naming.step, STEP_CLASS);
}

// Select and Start leave from every sub-screen but the save with a card
// selected.
TEST_F(NamingScreen, SelectAndStartLeaveExceptWhileACardIsSelected)
{
    SaveFolder saves({});
    for (int state = NAMING_CLASS; state <= NAMING_SAVE; state++) {
        ResetNaming();
        GameState = STATE_NAMING;
        Naming.state = state;
        Naming.step = state == NAMING_SAVE ? STEP_NONE : STEP_CLASS;
        MakeSaveFileName(NamingRecord());
        Frame();
        Frame(P_SELECT | P_START);
        if (state == NAMING_SAVE) {
            EXPECT_GE(Naming.selectedCard, 0);
            EXPECT_EQ(GameState, STATE_NAMING) << "left with a card selected";
            EXPECT_NE(Naming.state, NAMING_END);
        } else {
            EXPECT_EQ(GameState, STATE_TITLE) << state;
            EXPECT_EQ(Naming.state, NAMING_END) << state;
            EXPECT_EQ(KeyboardPadSwitch, 1) << "the keyboard drives the pads again";
        }
    }
}

// --- Name entry --------------------------------------------------------------------------------------

TEST_F(NamingScreen, TypedNames)
{
    struct Case {
        const char *keys;
        const char *name;
        int state;
        int row;
    } cases[] = {
        {"\r", "Nomjz", NAMING_LOOK, GRID_END_ROW},           // Enter on empty: class 9's default
        {"ABCDEFGHI\r", "ABCDEFGH", NAMING_LOOK, GRID_END_ROW},  // the ninth is ignored
        {"ABCDEFGH", "ABCDEFGH", NAMING_NAME, GRID_END_ROW},   // the cursor on the end row
        {"\b\bAb\b", "A", NAMING_NAME, 0},                       // Backspace on empty does nothing
        {"x\x85\x9f\xe9\xa0", "x\xe9\xa0", NAMING_NAME, 0},      // 128-159 ignored, 160-255 taken
        {"Ab\x1b", "Ab", NAMING_CLASS, 0},                       // Esc: back to the class
    };
    for (const Case &c : cases) {
        ResetNaming();
        ToNameEntry(9);
        EXPECT_EQ(KeyboardPadSwitch, 0);
        Type(c.keys);
        EXPECT_EQ(Name(), c.name) << c.keys;
        EXPECT_EQ(Naming.state, c.state) << c.keys;
        EXPECT_EQ(Naming.row, c.row) << c.keys;
        if (c.state != NAMING_NAME) {
            EXPECT_EQ(KeyboardPadSwitch, 1) << c.keys;
            EXPECT_EQ(Naming.step, c.state == NAMING_LOOK ? STEP_LOOK : STEP_CLASS);
        }
    }
}

TEST_F(NamingScreen, TheGridCursorAndItsCharacters)
{
    // Columns 5 on lie two bytes further: row 0 is "A  B  C  D  E    F ...".
    EXPECT_EQ(GridCharacter(0, 0), 'A');
    EXPECT_EQ(GridCharacter(4, 0), 'E');
    EXPECT_EQ(GridCharacter(5, 0), 'F');
    EXPECT_EQ(GridCharacter(9, 0), 'J');
    EXPECT_EQ(GridCharacter(0, 1), 'K');
    struct Case {
        int column, row;
        uint16_t pressed, repeat;
        int wantedColumn, wantedRow;
    } cases[] = {
        {0, 0, 0, P_LEFT, 0, 0},             // the first cell stays
        {0, 1, 0, P_LEFT, 9, 0},             // to the end of the row above
        {9, 6, 0, P_RIGHT, 0, 7},            // on to the end row
        {9, 7, 0, P_RIGHT, 9, 7},            // nothing past the last
        {4, 6, 0, P_DOWN, 0, 7},             // reaching the end row: column 0
        {4, 0, 0, P_UP, 4, 0},               // page 0 stays
        {6, 3, P_START, 0, 0, 7},            // Start: the end row
    };
    for (const Case &c : cases) {
        ResetNaming();
        ToNameEntry(1);
        Naming.column = (int8_t)c.column, Naming.row = (int8_t)c.row;
        Frame(c.pressed, c.repeat);
        EXPECT_EQ(Naming.column, c.wantedColumn) << c.column << "," << c.row;
        EXPECT_EQ(Naming.row, c.wantedRow) << c.column << "," << c.row;
    }
    // Confirm picks the cell's character; cancel takes the last back;
    // confirm on the end row finishes.
    ResetNaming();
    ToNameEntry(1);
    Frame(0, P_RIGHT);
    Frame(0, P_RIGHT);
    Frame(0, P_RIGHT);
    Frame(0, P_RIGHT);
    Frame(0, P_RIGHT);
    Frame(P_CONFIRM);   // column 5: F
    Frame(0, P_DOWN);
    Frame(P_CONFIRM);   // row 1 column 5: P
    Frame(P_CONFIRM);
    Frame(P_CANCEL);
    EXPECT_EQ(Name(), "FP");
    Frame(P_START);
    Frame(P_CONFIRM);
    EXPECT_EQ(Name(), "FP");
    EXPECT_EQ(Naming.state, NAMING_LOOK);
}

// The default name then back from the look: Backspace and a letter work
// on the name as it stands.
TEST_F(NamingScreen, BackFromTheLookTheDefaultNameEditsWhole)
{
    ToNameEntry(3);
    Type("\r");
    ASSERT_EQ(Name(), "Nomdz");
    Frame();
    Frame(P_CANCEL);
    ASSERT_EQ(Naming.state, NAMING_NAME);
    Frame();
    Type("\bq");
    EXPECT_EQ(Name(), "Nomdq");
    EXPECT_EQ(Naming.nameLength, 5);
    // A default name longer than the field is cut at its 16 bytes.
    Texts()[TEXT_DEFAULT_NAMES + 4] = "ABCDEFGHIJKLMNOPQRS";
    ResetNaming();
    ToNameEntry(4);
    Type("\r");
    EXPECT_EQ(Name(), "ABCDEFGHIJKLMNOP");
    Texts()[TEXT_DEFAULT_NAMES + 4] = "Nomez";
}

// --- Look and affinity -------------------------------------------------------------------------------

TEST_F(NamingScreen, LookChoices)
{
    struct Case {
        int classByte;
        std::vector<std::pair<uint16_t, uint16_t>> keys;  // pressed, repeat
        int look, column, row;
    } cases[] = {
        {9, {{0, P_RIGHT}, {0, P_DOWN}, {P_START, 0}}, 3, 1, 1},                 // Start keeps the default
        {9, {{0, P_RIGHT}, {0, P_DOWN}, {P_CONFIRM, 0}}, 11, 1, 1},              // look 5, female bit kept
        {2, {{0, P_DOWN}, {0, P_RIGHT}, {0, P_RIGHT}, {0, P_RIGHT}, {0, P_RIGHT}, {P_CONFIRM, 0}}, 14, 3, 1},  // no wrap
        {2, {{0, P_RIGHT}, {0, P_RIGHT}, {0, P_RIGHT}, {0, P_RIGHT}, {P_CONFIRM, 0}}, 8, 0, 1},  // row 0's end on
        {2, {{0, P_DOWN}, {0, P_LEFT}, {P_CONFIRM, 0}}, 6, 3, 0},                 // row 1's start back
    };
    for (const Case &c : cases) {
        ResetNaming();
        ToLook(c.classByte);
        EXPECT_EQ(NamingRecord()->look, DefaultLooks[c.classByte]);
        for (auto key : c.keys) Frame(key.first, key.second);
        EXPECT_EQ(NamingRecord()->look, c.look) << c.classByte;
        EXPECT_EQ(Naming.column, c.column);
        EXPECT_EQ(Naming.row, c.row);
        EXPECT_EQ(Naming.step, STEP_LOOK_TEXT);
    }
    // Cancel from the affinity: the look again, set back to the default.
    ResetNaming();
    ToLook(9);
    Frame(0, P_RIGHT);
    Frame(P_CONFIRM);
    ReadText();
    AnswerQuestion(0);
    ASSERT_EQ(Naming.state, NAMING_AFFINITY);
    EXPECT_EQ(NamingRecord()->look, 3);
    Frame();
    Frame(0, P_LEFT);
    EXPECT_EQ(NamingRecord()->affinity, 7) << "affinity wraps";
    Frame(P_CANCEL);
    EXPECT_EQ(Naming.state, NAMING_LOOK);
    Frame();
    EXPECT_EQ(NamingRecord()->look, DefaultLooks[9]);
}

// --- Dice --------------------------------------------------------------------------------------------

// The generator as the test knows it.
struct Generator {
    uint32_t state;
    int Next()
    {
        state = state * 214013u + 2531011u;
        return (int)(state >> 16 & 0x7FFF);
    }
    void Skip(int n)
    {
        while (n-- > 0) Next();
    }
};

// The faces a throw from generator state s gives when each die is thrown
// in consecutive frames from the frame after s: in every frame the
// sub-screen draws first (a face when a die stands edge-on, four frames
// after its throw), then the twelve particle draws.
std::vector<int> FacesFrom(uint32_t s)
{
    Generator g = {s};
    std::vector<int> faces;
    for (int frame = 0; frame < 7; frame++) {
        for (int die = 0; die < 3; die++) {
            if (frame == die + 4) faces.push_back(g.Next() % 6 + 1);
        }
        g.Skip(12);
    }
    return faces;
}

TEST_F(NamingScreen, DiceFacesFollowTheGenerator)
{
    const uint32_t states[] = {1, 12345, 0xDEADBEEF, 77};
    for (uint32_t s : states) {
        ResetNaming();
        ToDice(2);
        ASSERT_EQ(TempBlock[VAR_POOL], DICE_START_POOL);
        for (int i = 0; i < VALUE_COUNT; i++) EXPECT_EQ(TempBlock[i], BaseRows[2][i]);
        GameRandomState = s;
        std::vector<int> faces = FacesFrom(s);
        std::vector<int> seen[3];
        for (int frame = 0; frame < 10; frame++) {
            Frame(frame < 3 ? P_CONFIRM : 0);
            for (int d = 0; d < 3; d++) seen[d].push_back(Naming.dice[d].face);
        }
        for (int d = 0; d < 3; d++) {
            // Face 0 until the frame the die stands edge-on.
            for (int frame = 0; frame < d + 4; frame++) EXPECT_EQ(seen[d][frame], 0) << s << " die " << d;
            EXPECT_EQ(seen[d][d + 4], faces[d]) << s << " die " << d;
        }
        int sum = faces[0] + faces[1] + faces[2];
        bool triple = faces[0] == faces[1] && faces[1] == faces[2];
        EXPECT_EQ(TempBlock[VAR_POOL], DICE_START_POOL + sum) << s;
        EXPECT_EQ(Naming.step, triple ? STEP_DICE_AGAIN : STEP_DICE_TEXT) << s;
    }
}

TEST_F(NamingScreen, ThreeSixesThrowAgainAndThePoolStopsAt99)
{
    uint32_t sixes = 0;
    for (uint32_t s = 1; s < 2000000 && !sixes; s++) {
        std::vector<int> f = FacesFrom(s);
        if (f[0] == 6 && f[1] == 6 && f[2] == 6) sixes = s;
    }
    ASSERT_NE(sixes, 0u);
    ToDice(0);
    GameRandomState = sixes;
    Throw();
    EXPECT_EQ(TempBlock[VAR_POOL], 33);
    EXPECT_EQ(Naming.step, STEP_DICE_AGAIN);
    Frame();
    TextDone();
    Frame();
    EXPECT_EQ(Naming.step, STEP_DICE);
    EXPECT_EQ(Naming.thrown, 0);
    EXPECT_EQ(TempBlock[VAR_POOL], 33) << "the pool stays";
    // The same sixes from a pool of 90: 108 is cut to 99, no further throw.
    TempBlock[VAR_POOL] = 90;
    GameRandomState = sixes;
    Throw();
    EXPECT_EQ(TempBlock[VAR_POOL], 99);
    EXPECT_EQ(Naming.step, STEP_DICE_TEXT);
}

TEST_F(NamingScreen, DiceCancelAndDecline)
{
    ToDice(3);
    Frame(P_CONFIRM);
    Frame(P_CANCEL);
    EXPECT_EQ(Naming.state, NAMING_DICE) << "cancel once a die is thrown is ignored";
    Frame(P_CONFIRM);
    Frame(P_CONFIRM);
    for (int f = 0; f < 12 && Naming.step == STEP_DICE; f++) Frame(P_CANCEL);
    EXPECT_EQ(Naming.state, NAMING_DICE);
    ThrowAgainWhileEqual();
    TempBlock[1] = 50;  // as if spread
    ReadText();
    AnswerQuestion(1);   // declined: the dice start again
    EXPECT_EQ(Naming.step, STEP_DICE);
    Frame();
    EXPECT_EQ(TempBlock[VAR_POOL], DICE_START_POOL);
    EXPECT_EQ(TempBlock[1], BaseRows[3][1]);
    EXPECT_EQ(Naming.thrown, 0);
    // Cancel with nothing thrown: the affinity.
    Frame(P_CANCEL);
    EXPECT_EQ(Naming.state, NAMING_AFFINITY);
    EXPECT_EQ(Naming.step, STEP_AFFINITY);
}

// --- Values and the record ---------------------------------------------------------------------------

TEST_F(NamingScreen, DistributionBoundsAndMaxima)
{
    ToValues(1);
    int pool = TempBlock[VAR_POOL];
    ASSERT_GT(pool, 0);
    Frame(P_CONFIRM);
    EXPECT_EQ(Naming.step, STEP_VALUES) << "confirm refused with points left";
    Frame(0, P_DOWN);
    EXPECT_EQ(TempBlock[0], BaseRows[1][0]) << "never under the class row";
    EXPECT_EQ(TempBlock[VAR_POOL], pool);
    Frame(0, P_LEFT);
    EXPECT_EQ(Naming.selectedValue, 0);
    for (int i = 0; i < 6; i++) Frame(0, P_RIGHT);
    Frame(0, P_RIGHT);
    EXPECT_EQ(Naming.selectedValue, 6);
    TempBlock[6] = 98;
    Frame(0, P_UP);
    Frame(0, P_UP);
    EXPECT_EQ(TempBlock[6], 99) << "never over 99";
    EXPECT_EQ(TempBlock[VAR_POOL], pool - 1);
    // Maxima: base plus integer halves.
    TempBlock[0] = 21, TempBlock[4] = 30, TempBlock[2] = 13, TempBlock[5] = 40;
    Frame();
    EXPECT_EQ(TempBlock[VAR_HIT_POINTS], 14 + 25);
    EXPECT_EQ(TempBlock[VAR_MAGIC_POINTS], 8 + 26);
    TempBlock[VAR_POOL] = 0;
    Frame(0, P_UP);
    EXPECT_EQ(TempBlock[6], 99);
    // Confirm, then back from the save question: the maxima are the class's
    // base points again and the shown maxima stay.
    Frame(P_CONFIRM);
    ASSERT_EQ(Naming.step, STEP_SAVE_QUESTION);
    const uint8_t *r = (const uint8_t *)NamingRecord();
    EXPECT_EQ(r[0x148], 39);
    Frame();
    Frame(P_CANCEL);
    EXPECT_EQ(Naming.step, STEP_VALUES);
    EXPECT_EQ(r[0x148], 14);
    EXPECT_EQ(r[0x14A], 8);
    Frame();
    EXPECT_EQ(TempBlock[VAR_HIT_POINTS], 39) << "not counted twice";
    // Back from the distribution to the dice.
    Frame(P_CANCEL);
    ReadText();
    AnswerQuestion(0);
    EXPECT_EQ(Naming.state, NAMING_DICE);
    Frame();
    EXPECT_EQ(TempBlock[VAR_POOL], DICE_START_POOL);
}

void Put16(std::vector<uint8_t> &r, int at, int v)
{
    r[at] = (uint8_t)v;
    r[at + 1] = (uint8_t)(v >> 8);
}

// The record a confirmed distribution makes, built here field by field.
std::vector<uint8_t> ExpectedRecord(std::vector<uint8_t> r, const uint8_t values[9], int affinity, int classByte)
{
    int c = classByte & 7;
    static const int schools[8] = {0, 1, 0, 0, 3, 0, 0, 2};
    for (int i = 0; i < 4; i++) r[i] = 0;
    for (int at : {0x140, 0x158, 0x15C, 0x26C}) std::fill(r.begin() + at, r.begin() + at + 4, 0);
    Put16(r, 0x144, 1);
    Put16(r, 0x146, 1);
    Put16(r, 0x114, (1 << affinity) | 0x800);
    Put16(r, 0x116, 0);
    Put16(r, 0x112, 1 << c);
    for (int i = 0; i < 7; i++) {
        Put16(r, 0x280 + 2 * i, values[i]);
        Put16(r, 0x2A0 + 2 * i, values[i]);
    }
    Put16(r, 0x148, values[7]);
    Put16(r, 0x14C, values[7]);
    Put16(r, 0x14A, values[8]);
    Put16(r, 0x14E, values[8]);
    r[0x2B0] = 0, r[0x2B1] = 1, r[0x2B2] = (c == 0 || c == 6) ? 2 : 0xFF, r[0x2B3] = r[0x2B4] = 0xFF;
    r[0x2B5] = (uint8_t)schools[c];
    std::fill(r.begin() + 0x2B6, r.begin() + 0x2BC, 0);
    for (int s = 0; s < 3; s++) {
        r[0x160 + 8 * s] = 1;
        std::fill(r.begin() + 0x161 + 8 * s, r.begin() + 0x164 + 8 * s, 0);
    }
    std::fill(r.begin() + 0x178, r.begin() + 0x17F, 3);
    std::fill(r.begin() + 0x1F00, r.begin() + 0x1F04, 0);
    std::fill(r.begin() + 0x1D00, r.begin() + 0x1F00, 0);
    for (int k = 0; k < 8; k++) {
        std::fill(r.begin() + 0x1F04 + 8 * k, r.begin() + 0x1F08 + 8 * k, 0);
        std::fill(r.begin() + 0x1F08 + 8 * k, r.begin() + 0x1F0C + 8 * k, 0xFF);
    }
    const uint16_t buttons[8] = {0x8000, 0x4000, 0x2000, 0x0400, 0x0800, 0x1000, 0x0200, 0x0100};
    for (int i = 0; i < 8; i++) Put16(r, 0x1FC0 + 2 * i, buttons[i]);
    std::fill(r.begin() + 0x2E0, r.begin() + 0x300, 0);
    const uint8_t *items = GameMemory(ITEM_SET_PLACE + c * ITEM_SET_STRIDE);
    std::copy(items, items + 6400, r.begin() + 0x300);
    for (int i = 0; i < 10; i++) r[0x300 + 640 * i + 0x13] |= 0x80;
    // The derived values, as the party records compute them.
    PartyMemberBlock *block = (PartyMemberBlock *)r.data();
    CopyMemberBaseStats(block);
    ApplyStatPenalty((CombatRecord *)(r.data() + 0x100));
    DeriveMemberStats(block);
    ApplyEquipmentBonuses(block);
    ApplyStatusModifiers((CombatRecord *)(r.data() + 0x100));
    MakeSaveFileName((CharacterRecord *)r.data());
    return r;
}

class NamingRecordTest : public NamingScreen {
protected:
    // The class item sets: bytes of the class's own, one item record's flag
    // word with a bit of its own set.
    void FillItemSets()
    {
        for (int c = 0; c < 8; c++) {
            uint8_t *set = GameMemory(ITEM_SET_PLACE + c * ITEM_SET_STRIDE);
            for (int i = 0; i < ITEM_SET_SIZE; i++) set[i] = (uint8_t)(i * 7 + c);
        }
    }
    // Confirms the distribution; the record before and after.
    void Confirm(std::vector<uint8_t> &before, uint8_t values[9])
    {
        SpendPool();
        ASSERT_EQ(TempBlock[VAR_POOL], 0);
        Frame();
        memcpy(values, TempBlock, 9);
        before.assign((const uint8_t *)NamingRecord(), (const uint8_t *)NamingRecord() + 8192);
        Frame(P_CONFIRM);
        ASSERT_EQ(Naming.step, STEP_SAVE_QUESTION);
    }
};

TEST_F(NamingRecordTest, TheRecordByteForByteAndTheUnsavedStart)
{
    struct Case {
        int classByte;
        int affinity;
    } cases[] = {{9, 2}, {6, 5}, {4, 0}};
    for (const Case &c : cases) {
        ResetNaming();
        FillItemSets();
        ToValues(c.classByte, c.affinity);
        std::vector<uint8_t> before;
        uint8_t values[9];
        Confirm(before, values);
        std::vector<uint8_t> wanted = ExpectedRecord(before, values, c.affinity, c.classByte);
        std::vector<uint8_t> got((const uint8_t *)NamingRecord(), (const uint8_t *)NamingRecord() + 8192);
        for (size_t i = 0; i < got.size(); i++) {
            if (got[i] != wanted[i]) {
                ADD_FAILURE() << "class " << c.classByte << ": byte 0x" << std::hex << i << " is " << (int)got[i]
                              << ", wanted " << (int)wanted[i];
                break;
            }
        }
        EXPECT_EQ(std::string(NamingRecord()->fileName, 12), "Orvel-Saving");
        // "Non", two texts, then "Oui": the unsaved start.
        AnswerQuestion(1);
        EXPECT_EQ(Naming.step, STEP_UNSAVED_TEXT_1);
        ReadText();
        ReadText();
        EXPECT_EQ(Naming.step, STEP_UNSAVED_QUESTION);
        AnswerQuestion(0);
        EXPECT_EQ(std::string(NamingRecord()->fileName), "Orvel-Saving0000000");
        EXPECT_EQ(NewCharacterFlag, 1);
        EXPECT_EQ(Naming.state, NAMING_END);
        EXPECT_EQ(GameState, STATE_NEW_GAME);
        NewCharacterFlag = 0;
        GameState = STATE_NAMING;
    }
}

// --- The save file -----------------------------------------------------------------------------------

class NamingSave : public NamingRecordTest {
protected:
    void SetUp() override
    {
        NamingRecordTest::SetUp();
        static bool cardStarted = false;
        if (!cardStarted) {
            InitCardAndInput();
            cardStarted = true;
        }
        GameInput = &input;
    }
    // A character of the class byte named `name` confirmed and "Oui" to saving.
    void ToSave(const char *name, int classByte = 9)
    {
        ResetNaming();
        FillItemSets();
        SeedGameRandom(4242);
        ToValues(classByte, 2, name);
        spent = TempBlock[VAR_POOL];
        std::vector<uint8_t> before;
        uint8_t values[9];
        Confirm(before, values);
        AnswerQuestion(0);
        ASSERT_EQ(Naming.state, NAMING_SAVE);
    }
    // Frames until the card step is `step` (or 20 frames), collecting texts.
    bool RunTo(int step)
    {
        for (int f = 0; f < 20; f++) {
            Frame();
            Note();
            if (Naming.cardStep == step) return true;
        }
        return false;
    }
    void Note()
    {
        if (Naming.shownText >= 0 && (texts.empty() || texts.back() != Naming.shownText)) texts.push_back(Naming.shownText);
    }
    std::string FilePath() { return std::string("save\\") + NamingRecord()->fileName; }
    std::vector<int> texts;
    int spent = 0;   // the pool the dice left
};

TEST_F(NamingSave, ANewNameIsWrittenWithoutAQuestion)
{
    SaveFolder saves({});
    ToSave("Vorlan");
    ASSERT_TRUE(RunTo(CARD_SAVED));
    std::vector<uint8_t> file = ReadWholeFile(FilePath());
    ASSERT_EQ(file.size(), (size_t)SAVE_FILE_SIZE);
    const CharacterRecord *saved = (const CharacterRecord *)file.data();
    EXPECT_EQ(memcmp(saved, NamingRecord(), sizeof *saved), 0) << "the file holds the record";
    EXPECT_TRUE(RecordChecksumMatches(saved));
    EXPECT_EQ(memcmp(file.data() + SAVE_TAIL_COPY, file.data() + SAVE_TAIL, SAVE_TAIL_SIZE), 0);
    EXPECT_EQ(saved->header.magic[0], 'S');
    // The title: text 77, the name full-width, text 78 + class.
    const char title[] = "\x82\x6e\x82\x92\x82\x75\x82\x8f\x82\x92\x82\x8c\x82\x81\x82\x8e\x81\x40\x82\x61";
    EXPECT_EQ(std::string((const char *)saved->header.title, sizeof title - 1), std::string(title));
    // The host's checker reads the file on its own: class byte 9, affinity
    // 2, class 9's default look 3 (Start kept it), values from class 1's
    // row 11-17 spending the dice's pool; the title read as Shift-JIS.
    char full[MAX_PATH];
    ASSERT_NE(GetFullPathNameA(FilePath().c_str(), MAX_PATH, full, nullptr), 0u);
    std::string output;
    std::string spec = "9,2,3,11/12/13/14/15/16/17," + std::to_string(spent);
    ASSERT_GT(spent, 15);
    EXPECT_EQ(RunSaveChecker(full, "--new " + spec, &output), 0) << output;
    EXPECT_NE(output.find("title ＯｒＶｏｒｌａｎ　Ｂ\n"), std::string::npos) << output;
    EXPECT_NE(output.find("\nok"), std::string::npos) << output;
    TextDone();
    ASSERT_TRUE(RunTo(CARD_ANOTHER_QUESTION));
    EXPECT_EQ(texts, std::vector<int>({TEXT_SAVED, TEXT_ANOTHER_QUESTION}));
    // Another character: the class choice with the class byte kept.
    AnswerQuestion(0);
    EXPECT_EQ(Naming.state, NAMING_CLASS);
    Frame();
    EXPECT_EQ(NamingClassByte(), 9);
    EXPECT_EQ(Naming.step, STEP_CLASS);
}

// The icon page holds icon c at the top left of its 64 x 64 cell: a bar
// of colour 1 over texels 0-c of each row, colour 2 after it; palette c is
// {0, the class colour, its half, then 0x0421}, the class colour taking red
// 8 + 16 (bit 0) + 7 (bit 3), green 8 + 16 (bit 1), blue 8 + 16 (bit 2).
TEST_F(NamingSave, TheFileHoldsItsClassIconAndPalette)
{
    struct Case {
        int classByte;
        uint8_t row[8];                 // every one of the 16 rows
        uint16_t colour, half;
    } cases[] = {
        {0, {0x21, 0x22, 0x22, 0x22, 0x22, 0x22, 0x22, 0x22}, 0x2108, 0x1084},
        {9, {0x11, 0x11, 0x11, 0x11, 0x11, 0x22, 0x22, 0x22}, 0x211F, 0x108F},
        {15, {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11}, 0x631F, 0x318F},
    };
    // The screen's own images in video memory, as the state's set-up loads them.
    Enter(STATE_NAMING);
    NamingSetup();
    const TextureWord &icons = ScreenImageWords()[SAVE_ICON_WORD];
    // Page 13 of the lower half: the text strips of the windows fill the
    // upper one from row 32, over where the icons of class bytes 4-15 would be.
    EXPECT_EQ(icons.page & 31, 29) << "the icon page";
    EXPECT_EQ(icons.clut, (448 + 12) << 6) << "the icon colour table";
    for (const Case &c : cases) {
        SaveFolder saves({});
        ToSave("Vorlan", c.classByte);
        ASSERT_TRUE(RunTo(CARD_SAVED)) << "class " << c.classByte;
        std::vector<uint8_t> file = ReadWholeFile(FilePath());
        ASSERT_EQ(file.size(), (size_t)SAVE_FILE_SIZE);
        const SaveHeader *header = (const SaveHeader *)file.data();
        for (int y = 0; y < 16; y++) {
            EXPECT_EQ(std::vector<int>(header->icon + 8 * y, header->icon + 8 * y + 8), std::vector<int>(c.row, c.row + 8))
                << "class " << c.classByte << ", icon row " << y;
        }
        uint16_t palette[16] = {0, c.colour, c.half};
        for (int i = 3; i < 16; i++) palette[i] = 0x0421;
        EXPECT_EQ(std::vector<int>(header->palette, header->palette + 16), std::vector<int>(palette, palette + 16))
            << "class " << c.classByte;
        TextDone();
        ASSERT_TRUE(RunTo(CARD_ANOTHER_QUESTION));
        AnswerQuestion(1);
        GameState = STATE_NAMING;
    }
}

TEST_F(NamingSave, TheSameCharacterTwiceOverwritesAfterTheQuestion)
{
    SaveFolder saves({});
    ToSave("Double");
    ASSERT_TRUE(RunTo(CARD_SAVED));
    TextDone();
    ASSERT_TRUE(RunTo(CARD_ANOTHER_QUESTION));
    std::string name = NamingRecord()->fileName;
    AnswerQuestion(1);
    EXPECT_EQ(GameState, STATE_NEW_GAME);
    EXPECT_EQ(NewCharacterFlag, 0);
    // Mark the first file, then make the same character again.
    std::vector<uint8_t> first = ReadWholeFile("save\\" + name);
    first[SAVE_NAME_LIST + 8000] = 0x5A;
    DeleteFileA(("save\\" + name).c_str());
    PutSave(name, first);
    GameState = STATE_NAMING;
    texts.clear();
    ToSave("Double");
    ASSERT_EQ(std::string(NamingRecord()->fileName), name);
    ASSERT_TRUE(RunTo(CARD_EXISTS));
    for (int step : {CARD_OVERWRITE_TEXT, CARD_OVERWRITE_QUESTION}) {
        TextDone();
        ASSERT_TRUE(RunTo(step));
    }
    Answer(0);
    ASSERT_TRUE(RunTo(CARD_SAVED));
    std::vector<int> wanted = {TEXT_FILE_EXISTS, TEXT_OVERWRITE, TEXT_OVERWRITE_QUESTION, TEXT_DELETED, TEXT_SAVED};
    EXPECT_EQ(texts, wanted);
    std::vector<uint8_t> now = ReadWholeFile("save\\" + name);
    ASSERT_EQ(now.size(), (size_t)SAVE_FILE_SIZE);
    EXPECT_EQ(now[SAVE_NAME_LIST + 8000], 0) << "a new file, not the old one";
}

TEST_F(NamingSave, RefusalsAndFailuresGoBackToTheDistribution)
{
    struct Case {
        const char *what;
        bool locked, noFolder;
        int answer;
        std::vector<int> texts;
    } cases[] = {
        {"refused", false, false, 1, {TEXT_FILE_EXISTS, TEXT_OVERWRITE, TEXT_OVERWRITE_QUESTION, STEP_VALUES}},
        {"locked", true, false, 0,
         {TEXT_FILE_EXISTS, TEXT_OVERWRITE, TEXT_OVERWRITE_QUESTION, TEXT_NOT_DELETED, STEP_VALUES}},
        {"no folder", false, true, 0, {TEXT_WRITE_FAILED, STEP_VALUES}},
    };
    for (const Case &c : cases) {
        SaveFolder saves({});
        ToSave("Gardien");
        std::string path = FilePath();
        std::vector<uint8_t> old(SAVE_FILE_SIZE, 0x33);
        if (c.noFolder) {
            RemoveDirectoryA("save");
        } else {
            PutSave(NamingRecord()->fileName, old);
            if (c.locked) SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
        }
        texts.clear();
        if (!c.noFolder) {
            ASSERT_TRUE(RunTo(CARD_EXISTS)) << c.what;
            for (int step : {CARD_OVERWRITE_TEXT, CARD_OVERWRITE_QUESTION}) {
                TextDone();
                ASSERT_TRUE(RunTo(step)) << c.what;
            }
            Answer(c.answer);
        }
        for (int f = 0; f < 10 && Naming.state == NAMING_SAVE; f++) {
            Frame();
            Note();
            TextDone();
        }
        EXPECT_EQ(texts, c.texts) << c.what;
        EXPECT_EQ(Naming.state, NAMING_VALUES) << c.what;
        EXPECT_EQ(Naming.step, STEP_VALUES) << c.what;
        EXPECT_LT(Naming.selectedCard, 0) << c.what;
        Frame(P_SELECT | P_START);
        EXPECT_EQ(GameState, STATE_TITLE) << c.what << ": Select and Start free again";
        GameState = STATE_NAMING;
        if (c.noFolder) {
            EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES) << "nothing half-written is left";
        } else {
            EXPECT_EQ(ReadWholeFile(path), old) << c.what << ": the old file untouched";
            SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        }
    }
}


// --- Drawing --------------------------------------------------------------------------------------

// Sheets of the test's own: entry e of sheet n is an 8 x 8 cell at
// u = 8e, v = 128 + n (the base data's pointer sheet at v = 250), so that
// every sprite drawn names its sheet and entry.
enum { SHEET_V = 128, BASE_V = 250 };
SpriteDescriptor TestSheets[15][16], TestBaseSheet[32];
SpriteDescriptor *TestSheet(int n)
{
    if (n == NAMING_BASE_SHEET) return TestBaseSheet;
    return n >= 0 && n < 15 ? TestSheets[n] : nullptr;
}

struct DrawnSprite {
    int sheet, entry, x, y;  // unscaled: the top left; scaled: the centre
    bool scaled;
};

class NamingDrawing : public NamingScreen {
protected:
    void SetUp() override
    {
        NamingScreen::SetUp();
        for (int n = 0; n < 15; n++)
            for (int e = 0; e < 16; e++) TestSheets[n][e] = {(uint8_t)(8 * e), (uint8_t)(SHEET_V + n), 8, 8, 0, 0, 0, 0};
        TestSheets[12][NAMING_DIGITS].width = 80;
        for (int e = 0; e < 32; e++) TestBaseSheet[e] = {(uint8_t)(8 * e), BASE_V, 8, 8, 0, 0, 0, 0};
        NamingSheet = TestSheet;
        ScaledLayerSwitch = 0;
        SetGeomScreen(400);
        SetGeomOffset(160, 120);
    }
    void TearDown() override
    {
        ScaledLayerSwitch = 0;
        NamingScreen::TearDown();
    }
    // Draws one frame of the screen as it stands and reads back every
    // sprite of the test's sheets, in drawing order.
    std::vector<DrawnSprite> Draw()
    {
        uint32_t *table, *last;
        uint8_t *packet;
        BeginFrame(&table, &last, &packet);
        DrawNamingScreen(table, last, packet);
        std::vector<DrawnSprite> drawn;
        for (uint32_t link = *last & 0xFFFFFF; link != PACKET_END; link = *(uint32_t *)(uintptr_t)link & 0xFFFFFF) {
            const uint32_t *p = (const uint32_t *)(uintptr_t)link;
            if (p >= table && p <= last) continue;
            uint8_t code = (uint8_t)(p[1] >> 24);
            DrawnSprite d = {};
            int u, v;
            if ((code & 0xFC) == 0x64) {
                d.x = (int16_t)p[2], d.y = (int16_t)(p[2] >> 16);
                u = p[3] & 0xFF, v = (p[3] >> 8) & 0xFF;
            } else if ((code & 0xFC) == 0x2C) {
                d.x = ((int16_t)p[2] + (int16_t)p[8]) / 2, d.y = ((int16_t)(p[2] >> 16) + (int16_t)(p[8] >> 16)) / 2;
                u = p[3] & 0xFF, v = (p[3] >> 8) & 0xFF;
                d.scaled = true;
            } else {
                continue;
            }
            if (v == BASE_V) {
                d.sheet = NAMING_BASE_SHEET;
            } else if (v >= SHEET_V && v < SHEET_V + 15) {
                d.sheet = v - SHEET_V;
            } else {
                continue;
            }
            d.entry = u / 8;
            drawn.push_back(d);
        }
        return drawn;
    }
    static int Count(const std::vector<DrawnSprite> &drawn, int sheet, int entry)
    {
        int n = 0;
        for (const DrawnSprite &d : drawn) n += d.sheet == sheet && d.entry == entry;
        return n;
    }
    static bool Has(const std::vector<DrawnSprite> &drawn, int sheet, int entry, int x, int y)
    {
        for (const DrawnSprite &d : drawn)
            if (d.sheet == sheet && d.entry == entry && d.x == x && d.y == y) return true;
        return false;
    }
    // The screen in a sub-screen, past its entry frame.
    void At(int state, int step, int extraWindows)
    {
        Naming.state = Naming.previousState = state;
        Naming.entered = Naming.fresh = 0;
        Naming.step = (int16_t)step;
        Naming.extraWindows = extraWindows;
    }
};

// What each sub-screen draws where: the pointer, markers, dice and the
// background, as a table of screens set up and sprites expected.
TEST_F(NamingDrawing, EachSubScreenDrawsItsSpritesInTheirPlaces)
{
    struct Expected {
        int sheet, entry, x, y;
    };
    struct Case {
        const char *what;
        std::function<void()> setUp;
        std::vector<Expected> sprites;
        std::vector<Expected> absent;  // x, y unused
    };
    const Case cases[] = {
        {"class choice: the first header's marker",
         [&] { At(NAMING_CLASS, STEP_CLASS, 1); },
         {{12, 0, 40 + 12, 24 + 4}},
         {{12, 1, 0, 0}, {NAMING_BASE_SHEET, 24, 0, 0}}},
        {"name entry: the pointer right of column 5, the second marker",
         [&] {
             At(NAMING_NAME, STEP_NAME, 2);
             MessageWindow *grid = MessageWindowAt(NAMING_SUB_WINDOW);
             grid->x = 40, grid->y = 56, grid->width = 224, grid->height = 104;
             Naming.column = 6, Naming.row = 2;
         },
         {{NAMING_BASE_SHEET, 24, 40 + 32 + 96, 56 + 12 + 24}, {12, 0, 52, 28}, {12, 1, 120 + 12, 24 + 4}},
         {{12, 2, 0, 0}}},
        {"name entry: the pointer left of column 5",
         [&] {
             At(NAMING_NAME, STEP_NAME, 2);
             MessageWindow *grid = MessageWindowAt(NAMING_SUB_WINDOW);
             grid->x = 40, grid->y = 56, grid->width = 224, grid->height = 104;
             Naming.column = 4, Naming.row = 7;
         },
         {{NAMING_BASE_SHEET, 24, 40 + 24 + 64, 56 + 12 + 84}},
         {}},
        {"look: the pointer on the 4 x 2 grid",
         [&] {
             At(NAMING_LOOK, STEP_LOOK, 2);
             MessageWindow *grid = MessageWindowAt(NAMING_SUB_WINDOW);
             grid->x = 40, grid->y = 56, grid->width = 224, grid->height = 40;
             Naming.column = 2, Naming.row = 1;
         },
         {{NAMING_BASE_SHEET, 24, 40 + 20 + 96, 56 + 10 + 16}},
         {}},
        {"dice before the throw: three faces 0; the third header's marker is 3",
         [&] {
             At(NAMING_DICE, STEP_DICE, 3);
             ResetDice();
         },
         {{12, 0, 52, 28}, {12, 1, 132, 28}, {12, 3, 208 + 12, 24 + 4}},
         {{12, 2, 0, 0}}},
        {"values: the pointer at the selected window, a marker on each of the nine",
         [&] {
             At(NAMING_VALUES, STEP_VALUES, 3);
             Naming.entered = Naming.fresh = 1;
             ValueDistribution(nullptr);
             Naming.fresh = 0;
             Naming.selectedValue = 3;
         },
         {{NAMING_BASE_SHEET, 24, 136 - (88 * rcos(341 * 3) >> 12), 72 + (64 * rsin(341 * 3) >> 12) + 12},
          {12, 4, 136 - 88 + 12, 72 + 4},
          {12, 11, 88 + 12, 56 + 4},
          {12, 12, 176 + 12, 56 + 4}},
         {}},
        {"the save summary: the maxima's markers under the texts",
         [&] {
             At(NAMING_SAVE, STEP_NONE, 0);
             MessageWindow *summary = MessageWindowAt(NAMING_SUB_WINDOW + 1);
             summary->x = 40, summary->y = 24, summary->width = 120, summary->height = 136;
         },
         {{12, 11, 40 + 18, 24 + 82}, {12, 12, 40 + 18 + 56, 24 + 82}, {12, 4, 58, 24 + 96}, {12, 9, 58 + 56, 24 + 96 + 18},
          {12, 10, 58, 24 + 96 + 27}},
         {{NAMING_BASE_SHEET, 24, 0, 0}}},
    };
    for (const Case &c : cases) {
        ResetNaming();
        NamingRecord()->classByte = 9;
        c.setUp();
        std::vector<DrawnSprite> drawn = Draw();
        for (const Expected &e : c.sprites) {
            EXPECT_TRUE(Has(drawn, e.sheet, e.entry, e.x, e.y))
                << c.what << ": sheet " << e.sheet << " entry " << e.entry << " at " << e.x << ", " << e.y;
        }
        for (const Expected &e : c.absent) EXPECT_EQ(Count(drawn, e.sheet, e.entry), 0) << c.what << ": entry " << e.entry;
        // (the message windows' own sprites may fall on the test's cells: the background is the scaled one)
        int backgrounds = 0;
        for (const DrawnSprite &d : drawn) backgrounds += d.sheet == 0 && d.entry == 0 && d.scaled;
        EXPECT_EQ(backgrounds, 1) << c.what << ": the background";
        ASSERT_FALSE(drawn.empty());
        EXPECT_TRUE(drawn.front().sheet == 0 && drawn.front().scaled && drawn.front().x == 160 && drawn.front().y == 120)
            << c.what << ": the background is drawn first, under the rest";
    }
}

// The dice show their faces once they stand edge-on, widening as they
// turn; values shown right-aligned by their windows' text offsets.
TEST_F(NamingDrawing, DiceFacesAndValueOffsets)
{
    At(NAMING_DICE, STEP_DICE, 3);
    ResetDice();
    Naming.dice[1] = {2048, 4096, 4096, COLOUR_UNMODULATED, 5};
    std::vector<DrawnSprite> drawn = Draw();
    EXPECT_EQ(Count(drawn, 1, 0), 2) << "two dice not thrown";
    // Die 1's centre: 110 + 48 plus (sin(0) x turn) >> 19 = 158.
    EXPECT_TRUE(Has(drawn, 1, 5, 158, 120));

    struct Offset {
        int window, value, offset;
    } offsets[] = {{0, 5, 24}, {1, 50, 16}, {2, 99, 16}, {6, 9, 24}, {7, 120, 16}, {8, 20, 24}};
    ResetNaming();
    At(NAMING_VALUES, STEP_VALUES, 3);
    for (const Offset &o : offsets) TempBlock[o.window] = (uint8_t)o.value;
    Draw();
    for (const Offset &o : offsets) {
        EXPECT_EQ(MessageWindowAt(NAMING_SUB_WINDOW + o.window)->textLayer & 0xFFFF, (uint32_t)o.offset)
            << "window " << o.window << " value " << o.value;
    }
}

// The class carousel: the chosen model stands in front, its plate drawn
// twice one pixel apart; the affinity ring draws the chosen symbol larger.
TEST_F(NamingDrawing, CarouselPlatesAndTheAffinityRing)
{
    At(NAMING_CLASS, STEP_CLASS, 1);
    NamingRecord()->classByte = 9;
    for (int f = 0; f < 40; f++) Frame();
    std::vector<DrawnSprite> drawn = Draw();
    std::vector<DrawnSprite> plates;
    for (const DrawnSprite &d : drawn)
        if (d.sheet == 10 && d.entry == 9) plates.push_back(d);
    ASSERT_EQ(plates.size(), 2u);
    EXPECT_EQ(abs(plates[0].x - plates[1].x), 1);
    EXPECT_EQ(abs(plates[0].y - plates[1].y), 1);
    EXPECT_NEAR((plates[0].x + plates[1].x) / 2, 160, 2) << "the chosen class stands in the middle";

    ResetNaming();
    At(NAMING_AFFINITY, STEP_AFFINITY, 3);
    NamingRecord()->affinity = 2;
    Naming.carouselAngles[0] = 350, Naming.carouselAngles[1] = (int16_t)((2 - 4) * 512 & 4095);
    Naming.carouselDepth = 800;
    for (int16_t &s : Naming.affinityScale) s = 0;
    Draw();
    drawn = Draw();
    int symbols = 0;
    for (int i = 0; i < AFFINITIES; i++) symbols += Count(drawn, 2 + i, (int)(FrameCounter / 2 % 6)) > 0;
    EXPECT_GE(symbols, 4) << "the ring's front half at least";
    EXPECT_GT(Naming.affinityScale[2], Naming.affinityScale[3]);
    EXPECT_EQ(Naming.affinityScale[2], 1536 + (6144 - 1536) / 4);
}


// --- Distribution hint and debug buttons ------------------------------------------------------------

// In the distribution the main window explains the selected value (text
// 120 + value) in place of the step's text, which shows in the entry frame
// and again once another step takes over.
TEST_F(NamingScreen, TheDistributionShowsTheSelectedValuesHint)
{
    ToValues(3);
    EXPECT_EQ(Naming.shownText, STEP_VALUES) << "the entry frame skips the input: the step's text";
    struct Case {
        const char *what;
        uint16_t pressed, repeat;
        int text;
    } cases[] = {
        {"value 0 selected", 0, 0, TEXT_VALUE_HINTS + 0},
        {"Right: value 1", 0, P_RIGHT, TEXT_VALUE_HINTS + 1},
        {"Up spends a point, the hint stays", 0, P_UP, TEXT_VALUE_HINTS + 1},
        {"Right again", 0, P_RIGHT, TEXT_VALUE_HINTS + 2},
        {"Left", 0, P_LEFT, TEXT_VALUE_HINTS + 1},
        {"Cancel: the way back to the dice", P_CANCEL, 0, STEP_VALUES_BACK_TEXT},
    };
    for (const Case &c : cases) {
        Frame(c.pressed, c.repeat);
        EXPECT_EQ(Naming.shownText, c.text) << c.what;
    }
    // Back to the distribution from the question: the step's text in the
    // frame that cancels it, the hint from the next.
    Frame();
    Frame(P_CANCEL);
    EXPECT_EQ(Naming.step, STEP_VALUES);
    EXPECT_EQ(Naming.shownText, STEP_VALUES);
    Frame();
    EXPECT_EQ(Naming.shownText, TEXT_VALUE_HINTS + 1);
}

// In debug mode the held buttons turn the view by 64 a frame, or with
// Select change the light by 8, both wrapping.
TEST_F(NamingScreen, DebugButtonsTurnTheViewAndChangeTheLight)
{
    enum : uint16_t { P_L2 = 0x0100, P_R2 = 0x0200, P_L1 = 0x0400, P_R1 = 0x0800, P_TRIANGLE = 0x1000 };
    const uint16_t up = P_TRIANGLE | P_R1 | P_R2, down = P_CANCEL | P_L1 | P_L2;
    struct Case {
        const char *what;
        int32_t debugMode;
        uint16_t held;
        int16_t lightBefore;
        int16_t light[3], view[3];
    } cases[] = {
        {"not in debug mode", 1, up, 96, {96, 96, 96}, {512, 896, 0}},
        {"the raise buttons turn the view", 0, up, 96, {96, 96, 96}, {576, 960, 64}},
        {"the lower buttons turn it back, the roll wraps", 0, down, 96, {96, 96, 96}, {448, 832, 4032}},
        {"only R1 and L2", 0, P_R1 | P_L2, 96, {96, 96, 96}, {512, 960, 4032}},
        {"Select: the light up", 0, P_SELECT | up, 96, {104, 104, 104}, {512, 896, 0}},
        {"Select: the light down from 4 wraps", 0, P_SELECT | down, 4, {252, 252, 252}, {512, 896, 0}},
        {"Select: up from 250 wraps", 0, P_SELECT | up, 250, {2, 2, 2}, {512, 896, 0}},
    };
    for (const Case &c : cases) {
        ResetNaming();
        DebugMode = 1;
        Frame();
        for (int16_t &l : Naming.light) l = c.lightBefore;
        DebugMode = c.debugMode;
        PadEventRecord pad = {};
        pad.held = c.held;
        NamingInput(&pad);
        DebugMode = 1;
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(Naming.light[i], c.light[i]) << c.what << ": light " << i;
            EXPECT_EQ(Naming.viewAngles[i], c.view[i]) << c.what << ": view " << i;
        }
        EXPECT_EQ(Naming.step, STEP_CLASS) << c.what << ": held Cross is no cancel";
    }
}

// In the dice and the distribution the view's yaw is -ratan2 of the
// model's x and z offset, taken after the frame's easing (a quarter of the
// way to 0, snapping within 4096); pitch and roll stay, and the states
// before the dice leave the view alone.
TEST_F(NamingScreen, TheViewTurnsAwayFromTheModelsOffset)
{
    struct Case {
        const char *what;
        int32_t state, x, z;   // the offset before the frame's easing
        int16_t yaw;
    } cases[] = {
        {"at the centre", NAMING_DICE, 0, 0, 0},
        {"snapped to the centre", NAMING_VALUES, 3000, -3000, 0},
        {"to the right: a quarter turn", NAMING_DICE, 409600, 0, 3072},
        {"ahead", NAMING_VALUES, 0, 409600, 0},
        {"behind: half a turn", NAMING_DICE, 0, -409600, 2048},
        {"3 right, 4 ahead: atan 3/4", NAMING_VALUES, 393216, 524288, 4096 - 419},
        {"3 left, 4 ahead", NAMING_DICE, -393216, 524288, 419},
        {"the affinity keeps its view", NAMING_AFFINITY, 409600, 0, 896},
        {"the look keeps its view", NAMING_LOOK, 409600, 0, 896},
    };
    for (const Case &c : cases) {
        Naming.state = c.state;
        NamingModel.x = c.x, NamingModel.z = c.z;
        Naming.viewAngles[0] = 512, Naming.viewAngles[1] = 896, Naming.viewAngles[2] = 0;
        NamingPresentation();
        EXPECT_EQ(Naming.viewAngles[1], c.yaw) << c.what;
        EXPECT_EQ(Naming.viewAngles[0], 512) << c.what;
        EXPECT_EQ(Naming.viewAngles[2], 0) << c.what;
    }
}

// --- The character models -------------------------------------------------------------------------

// The generated CD's state-4 block: sixteen class model sets and sixteen
// motion sets, read one after another into the model area.  Polygons of
// class byte c's model use colour table (448 + 12) x 64 + c.
enum { MODEL_PALETTE_ROW = 448 + 12 };

class NamingModelsTest : public NamingDrawing {
protected:
    void SetUp() override
    {
        NamingDrawing::SetUp();
        Enter(STATE_NAMING);
        NamingSetup();
    }
    // The polygons drawn per class byte (by their colour table).
    std::vector<int> DrawnModels()
    {
        uint32_t *table, *last;
        uint8_t *packet;
        BeginFrame(&table, &last, &packet);
        DrawNamingScreen(table, last, packet);
        std::vector<int> drawn(CAROUSEL_MODELS, 0);
        for (uint32_t link = *last & 0xFFFFFF; link != PACKET_END; link = *(uint32_t *)(uintptr_t)link & 0xFFFFFF) {
            const uint32_t *p = (const uint32_t *)(uintptr_t)link;
            if (p >= table && p <= last) continue;
            uint8_t code = (uint8_t)(p[1] >> 24);
            if ((code & 0xFC) != 0x2C && (code & 0xFC) != 0x3C) continue;
            uint16_t clut = (uint16_t)(p[3] >> 16);
            if (clut >> 6 == MODEL_PALETTE_ROW && (clut & 63) < CAROUSEL_MODELS) drawn[clut & 63]++;
        }
        return drawn;
    }
    static std::string Which(const std::vector<int> &drawn)
    {
        std::string s;
        for (int c = 0; c < CAROUSEL_MODELS; c++)
            if (drawn[c]) s += (s.empty() ? "" : " ") + std::to_string(c);
        return s;
    }
};

// The place the next archive item (named by format and k) is read to; `at`
// moves behind it (sizes rounded up to 4).
static uint32_t ReadPlace(const char *format, int k, uint32_t &at)
{
    char name[32];
    snprintf(name, sizeof name, format, k);
    uint32_t size = 0;
    for (const auto &line : ManifestLines("plain", "item"))
        if (line.size() == 4 && line[1] == name) size = (uint32_t)std::stoul(line[3]);
    EXPECT_GT(size, 0u) << name;
    uint32_t place = at;
    at += (size + 3) & ~3u;
    return place;
}

TEST_F(NamingModelsTest, TheStateBlockModelsAreReadOneAfterAnother)
{
    // Model sets from 0x138000, each read whole, then the motion sets
    // behind them; a set's pointer array follows its count.
    uint32_t at = MEM_MODEL_AREA;
    for (int c = 0; c < CAROUSEL_MODELS; c++) {
        uint32_t place = ReadPlace("naming-model-%02d", c, at);
        ASSERT_EQ(NamingModels.meshCount[c], 1) << "model " << c;
        EXPECT_EQ((uint8_t *)NamingModels.meshes[c], GameMemory(place + 4)) << "model " << c;
        // One mesh behind the offset and descriptor words, relocated.
        const ModelHeader *mesh = (const ModelHeader *)(uintptr_t)NamingModels.meshes[c][0];
        EXPECT_EQ((const uint8_t *)mesh, GameMemory(place + 12)) << "model " << c;
        EXPECT_EQ(mesh->palette, MODEL_PALETTE_ROW << 6 | c) << "model " << c;
        EXPECT_EQ(mesh->descriptor >> 16 & 0xFF, 29u) << "model " << c << ": the icon page";
    }
    for (int j = 0; j < CAROUSEL_MODELS; j++) {
        uint32_t place = ReadPlace("naming-motion-%02d", j, at);
        ASSERT_EQ(NamingModels.motionCount[j], 1) << "motion " << j;
        EXPECT_EQ((uint8_t *)NamingModels.motions[j], GameMemory(place + 4)) << "motion " << j;
        const uint8_t *motion = (const uint8_t *)(uintptr_t)NamingModels.motions[j][0];
        EXPECT_EQ(motion, GameMemory(place + 8)) << "motion " << j;
        EXPECT_EQ(*(const uint16_t *)(motion + 0x16), 2 + j) << "motion " << j << ": its frame count";
        EXPECT_EQ(*(const uint32_t *)(motion + 0x20), (uint32_t)(uintptr_t)motion + 0x40) << "motion " << j << ": joints relocated";
    }
    // The class item sets each at its own place, and the base-value rows.
    for (int c = 0; c < 8; c++) {
        EXPECT_EQ(std::string((const char *)GameMemory(ITEM_SET_PLACE + c * ITEM_SET_STRIDE)), "Arme " + std::to_string(c));
        EXPECT_EQ(std::string((const char *)GameMemory(ITEM_SET_PLACE + c * ITEM_SET_STRIDE + 640)),
                  "Potion " + std::to_string(c));
    }
    ASSERT_NE(NamingBaseValues, nullptr);
    const uint8_t hunter[8] = {16, 8, 8, 20, 20, 8, 16, 3};
    EXPECT_EQ(memcmp(NamingBaseValues + 8 * 4, hunter, 8), 0);
}

// The carousel draws a model only while its size is at least 256: the
// chosen one grows from 0 (1536 in its first frame); the one left shrinks
// from 6141 by quarters: 4606 3455 2592 1944 1458 1094 821 616 462 347 261
// 196, so it shows for eleven frames after the change.  The confirmed class
// becomes the naming model, drawn from the name entry on with its motion's
// frames going round.
TEST_F(NamingModelsTest, TheCarouselDrawsModelsOfTheDrawnSizeThenTheNamingModel)
{
    NamingRecord()->classByte = 9;
    for (int f = 0; f < 40; f++) Frame();
    EXPECT_EQ(CarouselModels[9].scaleX, 6141);
    EXPECT_EQ(Which(DrawnModels()), "9");
    struct Case {
        int frame;  // since the change, the change's own frame 1
        const char *drawn;
    } cases[] = {{1, "9 10"}, {2, "9 10"}, {11, "9 10"}, {12, "10"}, {20, "10"}};
    int f = 0;
    for (const Case &c : cases) {
        for (; f < c.frame; f++) Frame(0, f == 0 ? P_RIGHT : 0);
        EXPECT_EQ(Which(DrawnModels()), c.drawn) << "frame " << c.frame << " after the change";
    }
    ASSERT_EQ(NamingClassByte(), 10);
    // Class byte 10: its carousel record's place, animation set 10 AND 3 = 2 (4 frames).
    EXPECT_EQ(CarouselModels[10].x, -150 * rsin(10 * 256));
    EXPECT_EQ(CarouselModels[10].z, 150 * rcos(10 * 256));
    EXPECT_EQ(CarouselModels[10].animationSet, 2);
    Frame(P_CONFIRM);
    ReadText();
    AnswerQuestion(0);
    ASSERT_EQ(Naming.state, NAMING_NAME);
    EXPECT_EQ(NamingModel.animationSet, 2) << "the template copied";
    EXPECT_EQ(NamingModel.red, 128);
    // The confirming frame already ran the presentation once (frame 1).
    std::vector<int> frames;
    int16_t scale = NamingModel.scaleX;
    for (int i = 0; i < 6; i++) {
        Frame();
        frames.push_back(NamingModel.frame);
        EXPECT_EQ(Which(DrawnModels()), "10") << "name entry frame " << i;
        EXPECT_GT(NamingModel.scaleX, scale) << "growing toward 7680";
        EXPECT_LE(NamingModel.scaleX, 7680);
        scale = NamingModel.scaleX;
    }
    EXPECT_EQ(frames, std::vector<int>({2, 3, 0, 1, 2, 3}));
}
}  // namespace
