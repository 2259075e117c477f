// Animation statements: ANI starts and stops the sprite animations; the
// FRAME group opens, feeds, shows and plays the task's frame animations.
#include "script.h"
#include "frame_ani.h"
#include <string.h>

// ANI, ANI n, or ANI n, x, y, source page, source x, source y, width,
// height, frames, start, speed, mode [, sequence].
static void StatementAni(Par *par)
{
    Task *task = par->task;
    // Without arguments every animation of the task is stopped.
    if (!MoreArguments(par)) {
        for (AnimationRecord &record : task->animations) {
            StopAnimation(&record);
        }
        return;
    }
    int32_t n = EvalInt(par);
    // Scripts count from 1 and the array from 0; the error throws, so n - 1 is a valid index
    // below.
    if (n < 1 || n > ANIMATIONS) {
        RaiseScriptError(1, "illegal animation %d", n);
    }
    // A number alone stops that animation. This comma, when present, already stands before the
    // first value, which is why values[0] is read by EvalInt and the other ten by NextInt.
    if (!ReadComma(par, false)) {
        StopAnimation(&task->animations[n - 1]);
        return;
    }
    int32_t values[11];
    values[0] = EvalInt(par);
    for (int i = 1; i < 11; i++) {
        values[i] = NextInt(par);
    }
    // Stays empty when the script gives no sequence.
    char sequence[TEXT_ARGUMENT] = "";
    if (ReadComma(par, false)) {
        ReadStringArgument(par, sequence, false);
    }
    // x, y, source page, source x, source y, width, height, frames, start, speed, mode
    StartAnimation(task, VarGetInt(task, "PAGE"), n, values[0], values[1], values[2], values[3], values[4],
                   values[6], values[5], values[7], values[8], values[9], values[10], sequence);
}


// --- FRAME ---------------------------------------------------------------------------------------

static FrameAniPlayer *Player(Par *par) { return FrameAni(par->task); }

// A page with a window ("%s: Illegal page number %d" otherwise).
static PageWindow *WindowPage(Par *par, const char *name, int32_t number)
{
    PageWindow *record = FindPage(par->task, number);
    // ReportBadPage throws, so callers get a record that has a window and need not test it.
    if (!record || !record->window) {
        ReportBadPage(par->task, name, number);
    }
    return record;
}

// FRAME I.. picture [, file] [, load mode].
static void StatementFrameInit(Par *par)
{
    FrameAniPlayer *player = Player(par);
    ScriptPicture picture;
    // Four bytes more than a picture name, so that ".FRA" fits even behind a name of full length
    // without an extension.
    char fileName[TEXT_ARGUMENT + 4] = "";
    bool named = false;
    if (ReadStar(par)) {
        // A handle of 0 ends the statement; any other must be a block.
        int32_t handle = EvalInt(par);
        if (!handle) {
            return;
        }
        MemoryBlock *block = (MemoryBlock *)(intptr_t)handle;
        if (!isMemoryBlock(block)) {
            RaiseScriptError(1, "%08X: invalid memory block handle", handle);
        }
        FrameAniLoadBackground(player, nullptr, block);
    } else {
        ReadStringArgument(par, picture.name, false);
        // An empty picture name loads no background. No frame file can be derived from it either,
        // so the comma and a file name become compulsory.
        if (!picture.name[0]) {
            ReadComma(par, true);
            named = true;  // the frame file follows
        } else {
            FrameAniLoadBackground(player, picture.name, nullptr);
            // The frame file defaults to the picture's name with another extension: WALK.BMP gives
            // WALK.FRA, and WALK gives WALK.FRA as well.
            strcpy(fileName, picture.name);
            char *dot = strrchr(fileName, '.');
            strcpy(dot ? dot : fileName + strlen(fileName), ".FRA");
            ReadComma(par, false);
        }
    }
    int32_t loadMode = 0;
    // A string here replaces the derived file name and may be followed by the load mode; a number
    // here is the load mode itself and leaves the derived name in place.
    if (named || (MoreArguments(par) && NextArgumentKind(par) == ARG_STRING)) {
        ReadStringArgument(par, fileName, false);
        loadMode = OptionalInt(par, 0);
    } else if (MoreArguments(par)) {
        loadMode = EvalInt(par);
    }
    // Only the low three bits of the load mode are passed on, so 9 acts as 1.
    FrameAniOpen(player, fileName, loadMode & 7);
    // Drops a clip left by an earlier FRAME R; the same four values are set by FRAME R without
    // arguments.
    SetRect(&player->clip, -1, -1, -1, -1);
}

static void StatementFrameBackground(Par *par)
{
    ScriptPicture picture;
    // A star announces a memory block, anything else is read as a file name; the loader gets one
    // of the two and null for the other.
    if (ReadStar(par)) {
        FrameAniLoadBackground(Player(par), nullptr, ReadMemoryBlock(par));
        return;
    }
    ReadStringArgument(par, picture.name, false);
    FrameAniLoadBackground(Player(par), picture.name, nullptr);
}

// FRAME BL.. x, y, picture, or x, y, width, height, colour (or red, green, blue).
static void StatementFrameBlock(Par *par)
{
    int32_t x, y;
    ReadPoint(par, &x, &y);
    ReadComma(par, true);
    // The kind of the third argument decides between the two forms, so it is tested before
    // anything of it is read.
    if (PictureNext(par)) {
        MemoryBlock *block = nullptr;
        char name[TEXT_ARGUMENT] = "";
        if (ReadStar(par)) {
            block = ReadMemoryBlock(par);
        } else {
            ReadStringArgument(par, name, false);
        }
        // Exactly one of name and block is passed, the other is null.
        FrameAniPastePicture(Player(par), x, y, block ? nullptr : name, block);
        return;
    }
    int32_t width = EvalInt(par);
    ReadComma(par, true);
    int32_t height = EvalInt(par);
    // Width and height are scaled together, so both have to be read before this call.
    ScaleToPage(par->task, &width, &height);
    int32_t colour = NextInt(par);
    if (ReadComma(par, false)) {
        int32_t green = EvalInt(par), blue = NextInt(par);
        colour = (colour & 255) << 16 | (green & 255) << 8 | (blue & 255);
    }
    FrameAniFill(Player(par), x, y, width, height, (COLORREF)colour);
}

static void StatementFrameClip(Par *par)
{
    FrameAniPlayer *player = Player(par);
    if (!MoreArguments(par)) {
        SetRect(&player->clip, -1, -1, -1, -1);
        return;
    }
    int32_t x, y, width, height;
    ReadPoint(par, &x, &y);
    ReadNextPoint(par, &width, &height);
    // The script gives a size, the rectangle holds edges: 10, 20, 100, 50 becomes 10, 20, 110, 70.
    SetRect(&player->clip, x, y, x + width, y + height);
}

static void StatementFrameLoad(Par *par)
{
    // Without arguments the range is 0 to 32768; a single number replaces only its lower end.
    int32_t first = 0, last = 32768;
    if (MoreArguments(par)) {
        first = EvalInt(par);
        last = OptionalInt(par, 32768);
    }
    FrameAniLoadRange(Player(par), first, last, false);
}

static void StatementFrameDrop(Par *par) { FrameAniDropFrames(Player(par), false); }

static void StatementFrameClose(Par *par)
{
    FrameAniReset(Player(par));
    FrameAniClose(Player(par));
}

static void StatementFrameStart(Par *par)
{
    // Page 0 stands for no page given. WindowPage checks the number before the player is touched,
    // so a bad page leaves the animation as it was.
    int32_t number = MoreArguments(par) ? EvalInt(par) : 0;
    PageWindow *record = WindowPage(par, "FRAME START", number);
    FrameAniPlayer *player = Player(par);
    LoadPagePicture(record, nullptr, player->background.image, false);
    FrameAniDropCurrent(player);
}

// Shared by FRAME SHOW and FRAME COPY, whose arguments are frame [, force [, page]]. The position
// is not an argument but comes from the script variables FRAME_X and FRAME_Y. A copy is passed as
// forced whatever the script says.
static void ShowFrame(Par *par, const char *name, bool copy)
{
    int32_t frame = EvalInt(par);
    int32_t force = OptionalInt(par, 0);
    int32_t number = OptionalInt(par, 0);
    PageWindow *record = WindowPage(par, name, number);
    Task *task = par->task;
    FrameAniShow(Player(par), record, VarGetInt(task, "FRAME_X"), VarGetInt(task, "FRAME_Y"), frame,
                 copy || force, copy);
}

static void StatementFrameShow(Par *par) { ShowFrame(par, "FRAME SHOW", false); }
static void StatementFrameCopy(Par *par) { ShowFrame(par, "FRAME COPY", true); }

// Break events: "(" numbers ")" (the first 20 kept) or one number.
static int ReadBreakEvents(Par *par, int32_t *events)
{
    // Without a parenthesis exactly one event is read, so the count is 1.
    if (!ReadOpenParen(par)) {
        events[0] = EvalInt(par);
        return 1;
    }
    int count = 0;
    do {
        // Codes beyond the limit are still evaluated, though not stored, so that the cursor
        // reaches the closing parenthesis.
        int32_t code = EvalInt(par);
        if (count < FRA_BREAK_EVENTS) {
            events[count++] = code;
        }
    } while (ReadComma(par, false));
    ReadCloseParen(par);
    return count;
}

// FRAME ANI start, (end, or sequence [, sounds]), frame time [, events [, force [, page]]] [-> target].
static void StatementFrameAni(Par *par)
{
    int32_t start = EvalInt(par);
    ReadComma(par, true);
    char sequence[TEXT_ARGUMENT], sounds[TEXT_ARGUMENT];
    bool withSequence = false, withSounds = false;
    int32_t end = 0;
    // The kind of the second argument selects the form: a string is a sequence and leaves end at
    // 0, a number is the end frame. Sounds are looked for only behind a sequence.
    if (NextArgumentKind(par) == ARG_STRING) {
        ReadStringArgument(par, sequence, false);
        withSequence = true;
        ReadComma(par, true);
        if (NextArgumentKind(par) == ARG_STRING) {
            ReadStringArgument(par, sounds, false);
            withSounds = true;
            ReadComma(par, true);
        }
    } else {
        end = EvalInt(par);
        ReadComma(par, true);
    }
    int32_t frameTime = EvalInt(par);
    int32_t events[FRA_BREAK_EVENTS];
    int count = 0;
    int32_t force = 0, number = 0;
    // Without this comma there are no break events, no force and page 0.
    if (ReadComma(par, false)) {
        count = ReadBreakEvents(par, events);
        force = OptionalInt(par, 0);
        number = OptionalInt(par, 0);
    }
    PageWindow *record = WindowPage(par, "FRAME ANI", number);
    // The loop start of -1 marks a run without a loop; FRAME LOOP takes care not to pass a
    // negative one.
    int32_t result = FrameAniPlay(Player(par), record, start, end, -1, frameTime, events, count, force != 0,
                                  withSequence ? sequence : nullptr, withSounds ? sounds : nullptr);
    // The arrow and its target are read only after the animation has returned, so a mistake in
    // them is reported after it has played.
    StoreResult(par, result);
}

// FRAME LOOP start, end, frame time, events [, loop start [, force [, page]]] [-> target].
static void StatementFrameLoop(Par *par)
{
    int32_t start = EvalInt(par);
    int32_t end = NextInt(par);
    int32_t frameTime = NextInt(par);
    ReadComma(par, true);
    int32_t events[FRA_BREAK_EVENTS];
    int count = ReadBreakEvents(par, events);
    int32_t loopStart = OptionalInt(par, start);
    // An animation may run backwards, so the bounds are sorted before the test. With start 10 and
    // end 4 the range is 4 to 10, and a loop start of 12 falls back to 10.
    int32_t low = start < end ? start : end, high = start < end ? end : start;
    if (loopStart < low || loopStart > high) {
        loopStart = start;
    }
    int32_t force = OptionalInt(par, 0);
    int32_t number = OptionalInt(par, 0);
    PageWindow *record = WindowPage(par, "FRAME LOOP", number);
    // A negative loop start would look like the -1 of FRAME ANI, so it becomes 0.
    int32_t result = FrameAniPlay(Player(par), record, start, end, loopStart < 0 ? 0 : loopStart, frameTime, events,
                                  count, force != 0, nullptr, nullptr);
    StoreResult(par, result);
}

// Each key is the shortest spelling that tells its entry from the others, as LOA and LOO show. A
// new entry may force longer keys on its neighbours.
static const Keyword FrameEntries[] = {
    {"A", StatementFrameAni},       {"BA", StatementFrameBackground}, {"BL", StatementFrameBlock},
    {"CL", StatementFrameClose},    {"CO", StatementFrameCopy},       {"D", StatementFrameDrop},
    {"I", StatementFrameInit},      {"LOA", StatementFrameLoad},      {"LOO", StatementFrameLoop},
    {"R", StatementFrameClip},      {"SH", StatementFrameShow},       {"ST", StatementFrameStart},
};
static const KeywordTable FrameGroup = {FrameEntries, sizeof FrameEntries / sizeof FrameEntries[0]};

static void StatementFrame(Par *par) { DispatchGroup(par, "FRAME", FrameGroup); }

static const Keyword Entries[] = {
    {"ANI", StatementAni},
    {"FRA", StatementFrame},
};
// A const at file level is local to its file in C++; extern makes the table visible to others.
extern const KeywordTable AnimationKeywords = {Entries, sizeof Entries / sizeof Entries[0]};
