// Game state 4: character creation.  A fixed frame runs one of eight
// sub-screens a frame, chosen by the naming state: class and gender, name,
// look, affinity, dice, the value distribution with the new record, and the
// save file.  The character is built in party-member block 0.
#ifndef GAME_SCREENS_CHARACTERS_NAMING_H
#define GAME_SCREENS_CHARACTERS_NAMING_H

#include <stdint.h>
#include "base/object_record.h"
#include "base/pads.h"
#include "party/save_file.h"

enum NamingStates {
    NAMING_END = -1,
    NAMING_CLASS = 0,
    NAMING_NAME = 1,
    NAMING_BYTE_152 = 2,   // never reached by the flow
    NAMING_LOOK = 3,
    NAMING_AFFINITY = 4,
    NAMING_DICE = 5,
    NAMING_VALUES = 6,
    NAMING_SAVE = 7,
    NAMING_STATES = 8,
};

// Steps: the shared state of every sub-screen, and at the same time the
// text the main window shows.
enum NamingSteps {
    STEP_NONE = -1,
    STEP_CLASS = 0, STEP_CLASS_TEXT = 1, STEP_CLASS_QUESTION = 2,
    STEP_LEAVE_TEXT = 119, STEP_LEAVE_QUESTION = 89,
    STEP_NAME = 19,
    STEP_LOOK = 95, STEP_LOOK_TEXT = 97, STEP_LOOK_QUESTION = 98,
    STEP_AFFINITY = 46, STEP_AFFINITY_TEXT = 47, STEP_AFFINITY_QUESTION = 48,
    STEP_DICE = 57, STEP_DICE_AGAIN = 58, STEP_DICE_TEXT = 59, STEP_DICE_QUESTION = 60,
    STEP_VALUES = 62, STEP_VALUES_BACK_TEXT = 63, STEP_VALUES_BACK_QUESTION = 64,
    STEP_SAVE_QUESTION = 129, STEP_UNSAVED_TEXT_1 = 128, STEP_UNSAVED_TEXT_2 = 127, STEP_UNSAVED_QUESTION = 93,
    STEP_SAVE = 110,
};

// Texts of the naming text table besides the step texts.
enum NamingTexts {
    TEXT_CLASS_NAMES = 3,      // + class byte
    TEXT_GRID_ROWS = 20,       // + page + row
    TEXT_DEFAULT_NAMES = 130,  // + class byte
    TEXT_SAVE_TITLE = 77,      // the save title's prefix
    TEXT_SAVE_CLASSES = 78,    // + class: what follows the name in the title
    TEXT_WRITE_FAILED = 94, TEXT_OVERWRITE_QUESTION = 100, TEXT_DELETED = 102, TEXT_FILE_EXISTS = 107,
    TEXT_SAVED = 110, TEXT_NOT_DELETED = 113, TEXT_OVERWRITE = 114, TEXT_DELETING = 115,
    TEXT_ANOTHER_QUESTION = 118,
    TEXT_VALUE_HINTS = 120,    // + selected value: what the value does
};

enum {
    NAME_LETTERS = 8,
    NAME_FIELD = 16,
    GRID_COLUMNS = 10,
    GRID_END_ROW = 7,
    CAROUSEL_MODELS = 16,
    AFFINITIES = 8,
    DICE = 3,
    VALUE_COUNT = 7,
    VALUE_MAX = 99,
    DICE_START_POOL = 15,
    // ScriptVariables bytes
    VAR_HIT_POINTS = 7, VAR_MAGIC_POINTS = 8, VAR_POOL = 10, VAR_ANSWER = 63,
    // message windows: the main one, the three headers, the nine sub-screen windows
    NAMING_MAIN_WINDOW = 0, NAMING_HEADER_WINDOW = 1, NAMING_SUB_WINDOW = 4, NAMING_WINDOWS = 13,
    // sprite tables: NAMING_BASE_SHEET the base data's table 0 (the pointer);
    // the digits of the summary's numbers are entry NAMING_DIGITS of the marker table
    NAMING_BASE_SHEET = -1, NAMING_DIGITS = 13,
    ITEM_SET_PLACE = 0xF8000, ITEM_SET_STRIDE = 8192, ITEM_SET_SIZE = 6400,
    NAMING_MUSIC = 4,
    SAVE_ICON_WORD = 5,        // the screen's image word of the class icons
};

// Card steps of the save sub-screen.
enum NamingCardSteps {
    CARD_START = 0, CARD_OPEN = 1, CARD_WRITE = 6, CARD_EXISTS = 14, CARD_OVERWRITE_TEXT = 15,
    CARD_OVERWRITE_QUESTION = 16, CARD_SAVED = 17, CARD_ANOTHER_QUESTION = 18, CARD_WRITE_FAILED = 99,
    CARD_DELETE_FAILED = -1, CARD_GONE = -4, CARD_CANCELLED = -5,
};

struct NamingDie {
    int16_t turn;
    int16_t width, height;
    uint32_t colour;
    uint8_t face;   // 0 not thrown yet
};

// A particle drifting around the model in the dice and the distribution.
struct NamingParticle {
    int32_t position[3];   // 20.12
    int32_t velocity[3];
};
enum { NAMING_PARTICLES = 4 };

struct NamingScreenState {
    int32_t state, previousState;
    uint8_t entered, fresh;
    int16_t step;
    int32_t extraWindows;
    int32_t shownText;           // the main window's text, -1 none
    int32_t ownText;             // a sub-screen's text for the main window this frame, -1 none
    // name entry and look grid
    int8_t column, row, page;
    int32_t nameLength;
    // the carousel and the light
    int16_t carouselAngles[3];   // tilt, turn, roll
    int32_t carouselDepth;
    int16_t viewAngles[3];       // pitch, yaw, roll: what the debug buttons turn
    int16_t light[3];
    NamingParticle particles[NAMING_PARTICLES];
    int16_t affinityScale[AFFINITIES];
    // dice and values
    NamingDie dice[DICE];
    int32_t thrown;
    const uint8_t *minimumRow;
    int32_t selectedValue;
    // the save file
    int32_t selectedCard, cardCursor, cardStep, previousCardStep;
    uint8_t changed, checkPhase;
    int32_t checkResult;
    uint8_t port;
};
extern NamingScreenState Naming;

// The naming texts and the base-value table, from the state's data block
// (tests put tables of their own here).
extern const uint8_t *(*NamingText)(int n);
extern const uint8_t *NamingBaseValues;   // eight rows of 8 bytes

// The sprite tables the screens draw from (the state block's, and the
// base data's table 0 for NAMING_BASE_SHEET; tests put tables of their own here).
struct SpriteDescriptor;
extern SpriteDescriptor *(*NamingSheet)(int n);

extern const uint8_t DefaultLooks[CAROUSEL_MODELS];
extern const uint8_t AffinityColours[AFFINITIES][3];
extern const uint8_t ClassHitPoints[8], ClassMagicPoints[8], ClassSpellSchool[8];
extern const uint16_t ActionButtons[8];


// The character models.  The state block's model sets (one per class
// byte) and motion sets are read one after another into the model area;
// model slot i holds class byte i's part meshes, animation-set slot j the
// motion records of motion set j.
struct NamingModelSlots {
    uint32_t *meshes[CAROUSEL_MODELS];
    int meshCount[CAROUSEL_MODELS];
    uint32_t *motions[CAROUSEL_MODELS];
    int motionCount[CAROUSEL_MODELS];
};
extern NamingModelSlots NamingModels;
// The carousel: a record per class byte (its scale words the size); the
// naming model, a copy of the chosen class's record once it is confirmed.
extern ObjectRecord CarouselModels[CAROUSEL_MODELS];
extern ObjectRecord NamingModel;
enum { MODEL_DRAWN_SIZE = 256 };

void LoadNamingModels();
// A record's motion (animation set, animation), null when the slots lack it.
const uint8_t *NamingMotion(const ObjectRecord *record);
int NamingMotionFrames(const ObjectRecord *record);
// A record drawn as the character of model slot `slot`, when its motion
// fits the slot's meshes.
uint8_t *DrawNamingModel(uint32_t *table, uint8_t *packet, ObjectRecord *record, int slot);

inline CharacterRecord *NamingRecord() { return MemberCharacterRecord(0); }
inline uint8_t NamingClassByte() { return NamingRecord()->classByte; }

// The state routine and its parts.
void RunNamingScreen();
void NamingSetup();
// The frame's input part: Select+Start, the entered and fresh flags, the
// sub-screen of the naming state, and the main window's step text.
void NamingInput(PadEventRecord *pad);
// Starts the naming state over as the loop does on entry.
void ResetNaming();

// The sub-screens' input.
void ClassChoice(PadEventRecord *pad);
void NameEntry(PadEventRecord *pad);
void LookChoice(PadEventRecord *pad);
void AffinityChoice(PadEventRecord *pad);
void DiceThrow(PadEventRecord *pad);
void ValueDistribution(PadEventRecord *pad);
void SaveCreation(PadEventRecord *pad);

// The frame's drawing: the sub-screen's sprites and windows, the particles,
// the header windows with their markers, the main window, the background.
uint8_t *DrawNamingScreen(uint32_t *table, uint32_t *last, uint8_t *packet);
// The carousel matrix as the view, the light colour as the back colour.
void SetCarouselView();

// Shared by the sub-screens.
bool MainWindowWaits();       // a text runs or waits for a button
bool MainChoiceOpen();        // a question runs or waits for its answer
void CloseMainWindow();
// A text or question step of the main window.  While it shows, Cancel
// closes it with the cancel sound; once a text is read its Confirm is used
// up, so that the question that follows does not take it.
enum MainWindowStepResult { MAIN_SHOWING, MAIN_CANCELLED, MAIN_DONE };
MainWindowStepResult TextStep(PadEventRecord *pad);
MainWindowStepResult QuestionStep(PadEventRecord *pad);
// The text and question that confirm a choice, for either step: the text
// read goes on to `question`; Cancel or "Non" go back to the step `back`.
// Answers true on "Oui" (the step is still `question`).
bool ConfirmChoice(PadEventRecord *pad, int question, int back);
void SetNamingStep(int step);
// This frame the main window shows text n in place of the step's text.
void ShowInMainWindow(int n);
void ChangeNamingState(int delta);
int16_t EaseAngle(int16_t angle, int goal);
void SetName(const uint8_t *text);
// Name length: the bytes before the field's zero.
int NameLength();

// The name grid's character at a cell (0 past its row's text), and the
// grid window run with every glyph 8 wide.
uint8_t GridCharacter(int column, int row);
struct MessageWindow;
uint8_t *RunGridWindow(uint8_t *packet, MessageWindow *grid);

// The model's easing and, in the dice and the distribution, the light and
// the particles' drift (three draws of the generator a particle).
void NamingPresentation();
void SetUpParticles();

// The record of a confirmed distribution (and the start without saving).
void InitialiseNewRecord(CharacterRecord *record);
// What every new record starts with, from its class and affinity bytes, the
// seven values and the maxima: all but the journey's progress, the map
// markers, the derived values and the file name.
void FillNewRecord(CharacterRecord *record, const int16_t values[VALUE_COUNT], int maxHp, int maxMp);
// The current and derived values brought up to date from the base values.
void DeriveNewRecordValues(CharacterRecord *record);
void WriteClassBasePoints();
void StartWithoutSaving();
// The dice entry: pool 15, dice reset, values from the class row.
void ResetDice();

#endif
