// The script engine's own records and routines, shared by its files.
#ifndef SCRIPT_SCRIPT_H
#define SCRIPT_SCRIPT_H

#include <windows.h>
#include <mmsystem.h>
#include <stddef.h>
#include <stdint.h>
#include "tesskern.h"
#include "tesskern/task.h"
#include "page.h"

struct Task;
struct Par;

enum {
    TASK_ALIVE = 12728,
    PAGE_WINDOW_CHECK = 344,
    WINDOW_CHECK = (int32_t)0xAFFEFACC,
    SCRIPT_SLOTS = 21,
    STRING_SLOT = 260,   // capacity byte, 255 characters, NUL
    TEXT_ARGUMENT = 256, // string argument buffer
};

// --- Exceptions ------------------------------------------------------------
// A statement's failure, shown by the error report.
struct ErrorDescription {
    char text[256];
    int32_t severity;
};
// A restart of the current main file at a line or label.
struct ParCall {
    int32_t line;
    char label[52];
    int32_t keepEvent;
};
// Ends every running level of the scripts.
struct TsEnd {
    int32_t value;
};

// --- Variable store ----------------------------------------------------------
struct VariableStore {
    uint8_t *records;
    uint8_t **index;
    int32_t count;
    uint8_t *dynamic;
    uint32_t dynamicSize;
    uint32_t dynamicUsed;
    Task *task;
};

void BuildVariableStore(Task *task, const char *declarations);
void DestroyVariableStore(VariableStore *store);
void *VarFind(Task *task, const char *name);
void *VarFindNoErr(Task *task, const char *name);
int32_t VarGetInt(Task *task, const char *name);
double VarGetFloat(Task *task, const char *name);
int32_t VarSetInt(Task *task, const char *name, int32_t value);
double VarSetFloat(Task *task, const char *name, double value);
void VarSetString(Task *task, const char *name, const char *text);
int VarDeclare(Task *task, char *name, int32_t capacity);
// The capacity byte sits just before a string variable's text.
inline int StringCapacity(const void *text) { return ((const uint8_t *)text)[-1]; }

// --- Script files --------------------------------------------------------------
enum BlockKind { BLOCK_FRAME = 1, BLOCK_WHILE, BLOCK_REPEAT, BLOCK_SWITCH, BLOCK_FOR };

struct BlockRecord {
    int32_t startLine;
    int32_t endLine;
    int32_t forLimit;
    int32_t forStep;
    int32_t savedLocals[10];
    void *resultTarget;
    int32_t resultIsByte;
    char *conditionPos;
    BlockRecord *next;
    int32_t kind;
    uint8_t (*savedStrings)[STRING_SLOT];  // frames only
};

struct Par {
    Task *task;
    Par *caller;
    int32_t callLine;
    int32_t sharesLines;
    char fileName[255];
    int32_t currentLine;
    int32_t readLine;
    int32_t locals[10];
    uint8_t localStrings[10][STRING_SLOT];
    char *text;
    char **lines;
    char **firstLines;
    int32_t *jumpCache;
    char *cursor;
    char *readCursor;
    int32_t lineCount;
    int32_t ownLineCount;
    int32_t appendedStart;
    int32_t secondAppendedStart;
    char appendedName[255];
    char secondAppendedName[255];
    BlockRecord *blocks;
    int32_t returnFlag;
    int32_t returnValue;
    int32_t prescanComplete;
};

Par *NewPar();
bool ParLoad(Par *par, const char *fileName, Task *task, uint32_t flags, bool appendLibrary);
bool ParLoadFromMemory(Par *par, const void *data, uint32_t length, const char *fileName,
                       Task *task, bool appendLibrary);
void ParFromLineTable(Par *par, char **lines, Task *task);
void ParCreateEmpty(Par *par, Task *task);
void AppendLibraryLines(Par *par);
void PrescanBlocks(Par *par);
void ParDestroy(Par *par);
void ParChainDestroy(Par *par);
void FreeBlocks(Par *par);
void ListPar(Par *par);
// Loads a file into a new Par, or null when nothing could be read.
Par *LoadParFile(Task *task, const char *fileName, uint32_t flags, Par *appendTo);
// Moves to a line: current line = n, cursor = its start (null past the end).
void GoToLine(Par *par, int32_t line);
// True for the characters that end a line for the readers.
inline bool IsLineEnd(char c) { return c == '\r' || c == '\n' || c == 26 || c == 0; }

// --- Arguments, formatter, reports ---------------------------------------------
[[noreturn]] void RaiseScriptError(int severity, const char *format, ...);
void SkipBlanks(Par *par);             // white space other than carriage returns
bool ReadComma(Par *par, bool required);
bool ReadArrow(Par *par, bool required);
bool ReadOpenParen(Par *par);
void ReadCloseParen(Par *par);
bool ReadStar(Par *par);
bool MoreArguments(Par *par);
enum ArgumentKind { ARG_MEMORY, ARG_STRING, ARG_NUMBER };
ArgumentKind NextArgumentKind(Par *par);
void ReadVariableName(Par *par, char *name);  // up to 30 characters plus $ or @

enum TargetKind { TARGET_INT, TARGET_DOUBLE, TARGET_BYTE };
struct NumericTarget {
    void *address;
    TargetKind kind;
};
NumericTarget ReadNumericTarget(Par *par);
NumericTarget ReadIntegerTarget(Par *par);  // integer or byte
int32_t *ReadIntegerOnly(Par *par);
double *ReadDoubleOnly(Par *par);
void AssignInt(const NumericTarget &target, int32_t value);
void AssignDouble(const NumericTarget &target, double value);
// An integer or byte target's value (a string element as its unsigned byte).
int32_t TargetValue(const NumericTarget &target);
// The optional "-> target" of a statement's result (any numeric kind).
void StoreResult(Par *par, int32_t result);
// The integer behind a required comma.
int32_t NextInt(Par *par);
// The integer behind an optional comma, or `value` when no comma follows.
int32_t OptionalInt(Par *par, int32_t value);
// A source of bytes or lines: "*" and a framework memory block, or a file
// name (into `name`, and the answer is null).
MemoryBlock *ReadSource(Par *par, char *name);
// A framework memory block named by an integer value, checked
// ("%08X: invalid memory block handle").
MemoryBlock *ReadMemoryBlock(Par *par);
char *ReadStringVariable(Par *par);
void ReadStringArgument(Par *par, char *buffer, bool pad);
// Stores a text into a string variable, cut to its capacity.
void StoreText(char *variable, const char *text);
// "string$, format [, values ...]": SSET and the string form of SET.
void AssignFormattedText(Par *par);
void FormatScriptText(Par *par, char *buffer);
// "[alignment,] format [, values ...]" of the text statements: the
// alignment (0 when left out) and the formatted text.
int32_t ReadAlignedText(Par *par, char *buffer);
void ReportBadPage(Task *task, const char *name, int32_t page);
int ShowScriptError(Par *par, const ErrorDescription &error, bool faultForm);
void TraceWrite(const char *format, ...);
void TraceLine(const char *format, ...);
// The character an escape stands for: a digit its value, n r t the control
// characters, anything else itself.
char EscapedCharacter(char c);
// Reads a quoted literal at `p` (on the opening quote) into out (at most
// 255 characters); returns the position behind it.
const char *ReadLiteral(const char *p, char escape, char *out, bool pad, bool tildes);

// --- Expressions ---------------------------------------------------------------
bool EvalArgument(Par *par, int32_t *integer, double *real);
int32_t EvalInt(Par *par);
double EvalFloat(Par *par);

// --- Executor ------------------------------------------------------------------
typedef void (*StatementProc)(Par *par);
struct Keyword {
    const char *prefix;  // a trailing '.' means the word must end there
    StatementProc routine;
};
struct KeywordTable {
    const Keyword *entries;
    int count;
};
void ReadWord(Par *par, char *word);
char *ReadWordAt(const char *p, char *word);  // the same over a plain position
StatementProc FindStatement(const char *word);
// A two-word statement: reads the second word and runs its entry of the
// group's table; `group` names the group in the report (null: the second
// word stands alone, as for the WI statements).
void DispatchGroup(Par *par, const char *group, const KeywordTable &table);
int32_t ExecuteStatements(Par *par, const char *label, int32_t startLine);
int32_t RunInterpreter(Par *par, int32_t startLine);
// Runs one statement text with a routine, as the executor runs a line.
void RunStatementText(Par *par, StatementProc routine, const char *text);

// Control flow (also used by the executor and DO).
void StatementReturn(Par *par);
void StatementJump(Par *par);
void StatementCall(Par *par);
void StatementLoad(Par *par);
void StatementSubroutine(Par *par);
// The label's line through the current line's jump cache, else by name;
// 0 when missing (after raising "label not found" when reporting).
int32_t FindLabel(Par *par, const char *label, bool report);
int32_t FindLabelByName(Par *par, const char *label, bool report);

// --- Numbered memory blocks and arrays, random numbers ---------------------------
// One of a task's 21 numbered memory blocks: `length` usable bytes in a
// buffer of length + 1 (none while the length is 0 and nothing was made).
struct ScriptBlock {
    void *data;
    uint32_t length;
};
// A block number 0 to 20 ("Illegal memory block number %d") and its block.
int32_t ReadBlockNumber(Par *par);
ScriptBlock &ReadBlock(Par *par);
// Gives the block `length` usable bytes, keeping its first bytes; false
// (after the kernel's report) leaves it as it was.
bool GrowBlock(ScriptBlock &block, uint32_t length);
// An array number 0 to 20 ("Invalid array: %d").
int32_t ReadArrayNumber(Par *par);

// A framework memory block loaded by FLO, kept in the task's list.
struct LoadedBlock {
    LoadedBlock *next;
    MemoryBlock *block;
    int32_t marked;
};
// Frees every block of the task's list and the list.
void FreeLoadedBlocks(Task *task);

// The next number 0 to 32767 of the engine's random generator.
int32_t NextRandom();
void SeedRandom(uint32_t seed);

// --- Drawing statements' helpers ------------------------------------------------------
// The page in PAGE ("Illegal active page %i" when it names none).
PageWindow *ActivePage(Task *task);
// The page of a number ("%s: Illegal page number %d" with the name).
PageWindow *NamedPage(Task *task, const char *name, int32_t number);
// x, y (or width, height) scaled to page pixels; the second form after a comma.
void ReadPoint(Par *par, int32_t *x, int32_t *y);
void ReadNextPoint(Par *par, int32_t *x, int32_t *y);
// A picture argument: "*" and a memory block (its bitmap image), or a file name.
struct ScriptPicture {
    MemoryBlock *block = nullptr;
    void *image = nullptr;
    char name[TEXT_ARGUMENT];
    ScriptPicture() { name[0] = 0; }
    ~ScriptPicture();
};
bool PictureNext(Par *par);  // a "*" or a string comes next
void ReadPicture(Par *par, ScriptPicture &picture);

// --- Cursors -----------------------------------------------------------------------------
enum { CURSOR_SLOTS = 46, SOFT_CURSORS = 5 };
// A software cursor: an area of a page drawn over the window with a
// transparent colour index (positions in page pixels).
struct SoftCursor {
    PageWindow *record;  // null: empty
    int32_t page, x, y, width, height, hotX, hotY, transparent;
};
struct SoftCursorState {
    int32_t shown;
    int32_t number;
    PageWindow *record;
    int32_t x, y;  // top left in page pixels
};
void InitCursorTable(Task *task);
void DestroyCursorTable(Task *task);
HCURSOR CursorFromPage(Task *task, PageWindow *record, int slot, int x, int y, int hotX, int hotY);
HCURSOR CursorFromFile(Task *task, char *fileName, int slot);
// Answers false when a first region below -1 was refused.
bool SetHotCursors(PageWindow *record, int32_t first, const char *text, bool apply);
void GetHotCursors(PageWindow *record, int32_t first, int32_t end, char *buffer);
int CursorCode(char c);
char CursorCharacter(int code);

// --- Antialiased text and packed pictures --------------------------------------------------
struct ShadowEntry {
    int32_t x, y;
    COLORREF colour;  // 0xRRGGBB
    ShadowEntry *next;
};
void FreeShadowList(ShadowEntry *&list);
// An 8-bit picture as one bitmap-file image (an off-screen buffer keeps
// only the headers; its pixels belong to its bitmap).
struct PackedDib {
    uint8_t *image;
    int32_t height;
    void *pixels;
    BITMAPINFOHEADER *info;
    HBITMAP bitmap;
};
void DibFree(PackedDib *picture);
void PackedDibCreate(PackedDib *picture, int width, int height, const LOGPALETTE *palette);
PackedDib *PackedDibLoad(PackedDib *picture, const char *fileName, MemoryBlock *block);
void PackedDibDraw(PackedDib *picture, HDC dc, int x, int y, int width, int height, int sx, int sy);
void PackedDibMapToPalette(PackedDib *picture, LOGPALETTE *colours);
void PackedDibCreateWinG(PackedDib *picture, int width, int height, const LOGPALETTE *palette);
void PackedDibBlitWinG(PackedDib *picture, HDC dc, int x, int y, int width, int height, int sx, int sy);
void DrawShadows(const ShadowEntry *list, HDC dc, int x, int y, const char *text, int length, bool enlarged);
int AntialiasedTextOut(HDC dc, int x, int y, const char *text, int length, const ShadowEntry *shadows,
                       int32_t paletteSlot, double scale);

// --- Sprite animations (sprite_animation.cpp) --------------------------------------------
enum { ANIMATIONS = 5, MAX_RANDOM_FRAMES = 1000, SEQUENCE_SYNC = 0x40000000 };
// One of a task's five animations: frames of a source page copied one at
// a time onto a place of a visible page at the ticks of timer 2.
struct AnimationRecord {
    Task *task;
    int32_t running;  // 0 stopped
    int32_t number;   // 0 to 4
    int32_t sourcePage, destinationPage;
    PageWindow *destinationWindow, *sourceWindow;
    int32_t mode;  // without bit 7; ping-pong flips bit 1
    int32_t sourceX, sourceY;
    int32_t destX, destY;
    int32_t height, width;
    int32_t stepX, stepY;
    int32_t frameCount;
    int32_t period;
    int32_t frame;
    int32_t tick;
    int32_t shownCount;
    uint8_t usedFrames[MAX_RANDOM_FRAMES / 8];
    int32_t *sequence;
    int32_t sequenceLength;  // -1: none
};
// Turns a frame-sequence text into values from the base frame; answers
// the count (the list is a kernel block, null for none).
int32_t ParseFrameSequence(const char *text, int32_t base, int32_t **list);
void StartAnimation(Task *task, int32_t destination, int32_t number, int32_t x, int32_t y, int32_t source,
                    int32_t sourceX, int32_t sourceY, int32_t height, int32_t width, int32_t frames, int32_t start,
                    int32_t speed, int32_t mode, const char *sequence);
void StopAnimation(AnimationRecord *record);
bool StepAnimation(AnimationRecord *record);
void FreeAnimations(Task *task);

// --- Media: samples, songs, extra samples, video (sound_statements.cpp,
// video_statements.cpp) ---------------------------------------------------------------
enum { EXTRA_SAMPLES = 100 };
// Closes the sample's MCI device and stops the system's simple sound.
void StopSampleOutput(Task *task, bool simpleSound);
void CloseVideo(Task *task);
void ApplyWaveVolume(Task *task);
// TaskDestroy's media steps: the video, then every sound and device.
void CloseTaskMedia(Task *task);
// The system's simple sound call, bound at first use.
BOOL PlaySimpleSound(const char *file, UINT flags);
// Empty sample slots and no wave volume for a new task.
void InitTaskMedia(Task *task);

// --- Task ----------------------------------------------------------------------
// A script timer: fires every `period` ticks of 50 ms while active.
struct ScriptTimer {
    int32_t period;
    int32_t count;
    int32_t active;
};

struct NameNode {
    NameNode *next;
    char name[1];
};

struct Task {
    int32_t check;
    ScriptBlock memory[SCRIPT_SLOTS];
    Array *arrays[SCRIPT_SLOTS];
    PageWindow pages[20];  // 1..10 at 0..9, -1..-10 at 10..19
    ScriptTimer timers[5];
    Par *library;
    Par *global;
    Par *main;
    VariableStore variables;
    HINSTANCE instance;
    HINSTANCE resourceModule;
    HMODULE ixa32;
    int32_t modal;
    int32_t strict;
    int32_t trace;
    int32_t registry;
    int32_t exitFlag;
    int32_t console;
    int32_t logoMode;
    int32_t warnSound;
    int32_t warnPalette;
    int32_t warnVideo;
    char escape;
    char appName[101];
    char settingsPath[MAX_PATH];
    char programPath[MAX_PATH];
    char *commandLine;
    int32_t scaling[4];
    int32_t fullscreen;
    int32_t fullWindow;  // page 1's window covers the screen
    int32_t paletteFlag;
    int32_t fade[5];
    DWORD savedVolume[5];
    int32_t volumeCount;
    ErrorHandlerProc previousErrorHandler;
    TesselUserProc userProc;
    int32_t scriptBytes;
    NameNode *countedFiles;
    int32_t ended;  // a tsEnd caught at a window-procedure boundary
    int32_t endValue;
    LoadedBlock *loadedBlocks;  // newest first
    // Page windows: the palette all windows realise, the full-screen backdrop.
    HPALETTE palette;
    HBITMAP backdrop;
    HPALETTE backdropPalette;
    int32_t backdropTile, backdropX, backdropY;
    // The pointer: hot region and page of the last pointer message and of
    // the last press of each button (left, right, middle).
    int32_t lastHot, lastWindow;
    int32_t pressHot[3], pressWindow[3];
    int32_t reportMoves;  // every move is an EV_MMOVE (MOUSE statement)
    HCURSOR shownCursor;  // the cursor the last pointer move set
    // Libraries the DL statement loaded, newest first; unloaded at shut-down.
    struct LibraryNode *libraries;
    // The edit field (EDIT): its window, shown flag and font.
    HWND editField;
    int32_t editShown;
    HFONT editFont;
    // The printer job (PRINTER) and the printer's device context.
    struct PrinterJob *printerJob;
    HDC printerDC;
    HCURSOR cursorTable[CURSOR_SLOTS];
    SoftCursor softCursors[SOFT_CURSORS];
    SoftCursorState softCursor;
    // Antialiased text (FONT statements): flag, enlargement, shadows.
    int32_t antialias;
    double antialiasScale;
    ShadowEntry *shadows;
    // The wait script of WA with event numbers: its condition line and lines.
    char waitCondition[256];
    char *waitLines[5];
    // Sprite animations and the frame-animation player.
    AnimationRecord animations[ANIMATIONS];
    struct FrameAniPlayer *frameAni;
    // Media: the MCI devices of the sample and the song, DirectSound with
    // the main sample and the extra samples, the video and the wave volume.
    MCIDEVICEID sampleDevice, songDevice;
    IDirectSound *directSound;
    DSBuffer mainSample;
    DSBuffer extraSamples[EXTRA_SAMPLES];
    Movie *video;
    int32_t deferVideo, notifyVideo;
    int32_t waveVolume;  // -1 until VO sets it
};

// Sets the task's modal flag while a box or dialog of a statement is open
// (the windows raise no events meanwhile).
struct ModalDialog {
    explicit ModalDialog(Task *task) : task(task) { task->modal = 1; }
    ~ModalDialog() { task->modal = 0; }
    Task *task;
};

inline bool TaskAlive(const Task *task)
{
    return IsReadableMemory(task, sizeof(int32_t)) && task->check == TASK_ALIVE;
}
inline Task *CheckedTask(void *task) { return TaskAlive((Task *)task) ? (Task *)task : nullptr; }
int ScriptBox(Task *task, const char *text, UINT flags);
// A message box through the box seam when one is set (null caption: the system's).
int ScriptMessageBox(const char *text, const char *caption, UINT flags);
// Page 1's menus (menus.cpp).
int MenuPlace(PageWindow *record, int n);
void SetPopup(PageWindow *record, int n, const char *title);
int32_t SetMenuItem(PageWindow *record, int n, int m, const char *text, const int32_t *state);
void ClearMenuBar(PageWindow *record);
void ShowMenuBar(PageWindow *record);
void HideMenuBar(PageWindow *record);
int TESSEL_API ScriptByteCounter(const char *text, int32_t length, Task *task, const char *fileName);
void TaskInit(Task *task, HINSTANCE instance, const TesselWindowEntry *windows, const char *script,
              int32_t console);
void TaskDestroy(Task *task);
// COM is initialised for a task's thread while the task lives; the
// multimedia library is bound by the kernel at first use (winmm.h).
void TaskLibrariesStart();
void TaskLibrariesEnd();
// CoCreateInstance for an in-process or any server (an error while OLE32
// is not loaded).
HRESULT CreateComObject(REFCLSID objectClass, REFIID objectInterface, void **object);
void SetSystemVariables(Task *task);
void LogoDownsample(const uint8_t *mix, const uint8_t *source, uint8_t *target);
int32_t DispatchEvent(Task *task, TesselEvent *event);
void UpdatePageWindows(Task *task);
void FillMouseFields(Task *task, HWND window, int32_t number, TesselEvent *event);
// Dispatches messages until an event of the list arrives (WAITEVENT); no
// script runs meanwhile.
void WaitForEvents(Task *task, const int32_t *codes, int count);
// Reads a whole file through the kernel's loader, with a CR and a NUL
// behind the data; null when it cannot be read.
char *ReadScriptFile(const char *name, uint32_t flags, uint32_t *length);

// --- The edit field (edit.cpp) -------------------------------------------------------
// Destroys the edit field with its font.
void CloseEditField(Task *task);

// --- Programs, scripts and libraries started by statements (programs.cpp,
// dll_call.cpp) ------------------------------------------------------------------
struct LibraryNode {
    LibraryNode *next;
    HMODULE module;
};
// A library already in the process, or loaded (without the box for a
// missing file) and put in the task's list; 0 when it cannot be loaded.
HMODULE DllLoadOnce(Par *par, const char *name);
// Calls an export of a library (named, or by its module handle) with
// twenty 32-bit words; answers its 32-bit result.
uint32_t DllCall(Par *par, const char *library, HMODULE module, const char *function, const uint32_t words[20]);
void UnloadTaskLibraries(Task *task);
// EXE (and LOAD outside the main file).
void StatementExecute(Par *par);
// A CALL, LOAD or EXE target: "*" and a memory block, or a file name whose
// ":label" (at the third character or later) goes to `label`.
MemoryBlock *ReadCallTarget(Par *par, char *name, char *label);
// Loads the target with the global file appended and gives it the
// statement's arguments; null when the file could not be read.
Par *LoadCalledPar(Par *par, const char *name, MemoryBlock *block);

#endif
