// Sprite animations: five per task, each copying the frames of a strip in
// a source page one at a time onto a visible page at the ticks of timer 2,
// and the frame-sequence language they share with the frame animations.
#include "script.h"
#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Runs a task's sprite animations as small state machines. StartAnimation checks a request, fills
// the task's AnimationRecord and turns the optional sequence text into a list of frame numbers,
// but draws nothing. Timer ticks then go through StepAnimations to StepAnimation, which counts
// ticks, moves the frame on by the stepping mode, publishes it in a script variable and copies one
// rectangle. A nonzero running field marks a live record. Endings reach the destination window as
// posted messages, from Finish or StopAnimation. The record owns its sequence list until the next
// start or FreeAnimations.
enum {
    TESSELMSG_ANI = 1330,
    SEQUENCE_GROWTH = 256,
    // The low four bits of a mode choose the stepping; the values from here on are single bits
    // above them. Mode 145 is 128 + 16 + 1: a forward loop down a vertical strip with random
    // timing.
    MODE_SEND_NO_END = 32,
    MODE_SEND_ON_STOP = 64,
    MODE_RANDOM_TIMING = 16,
    MODE_VERTICAL = 128,
};

// --- The frame-sequence language ----------------------------------------------------------

struct SequenceBuilder {
    // There is no destructor: the array outlives the builder and passes to the caller of
    // ParseFrameSequence.
    int32_t *values = nullptr;
    int32_t count = 0, capacity = 0;
    void Add(int32_t value)
    {
        if (count == capacity) {
            capacity += SEQUENCE_GROWTH;
            values = (int32_t *)Realloc(values, capacity * sizeof(int32_t));
        }
        values[count++] = value;
    }
};

// Moves p behind the number. Without digits strtol gives 0 and leaves p in place, so a bare '+'
// repeats the value and a bare '#' means the base.
static int32_t ReadSequenceNumber(const char *&p)
{
    char *end;
    long value = strtol(p, &end, 10);
    p = end;
    return (int32_t)value;
}

// Items append frame numbers, and value carries the position from one item to the next. With base
// 0, "2A+3." gives 1, 1, 4, 4. The result is the count; the list is null when nothing was added,
// otherwise the caller must Free it.
int32_t ParseFrameSequence(const char *text, int32_t base, int32_t **list)
{
    SequenceBuilder out;
    int32_t value = base, repeat = 1, marked = -1;
    const char *p = text;
    while (*p) {
        char c = *p;
        bool item = true;
        if (isdigit((uint8_t)c)) {
            repeat = ReadSequenceNumber(p);
            continue;  // the count belongs to the next item
        }
        p++;
        if (isalpha((uint8_t)c) || c == '@') {
            // The code of '@' is 64, so '@' is the base itself, 'A' is base + 1 and 'b' is base +
            // 2.
            value = base + (toupper((uint8_t)c) - 64);
            for (int i = 0; i < repeat; i++) out.Add(value);
        } else if (c == '#' || c == '=') {
            int32_t n = ReadSequenceNumber(p);
            value = c == '#' ? base + n : n;
            for (int i = 0; i < repeat; i++) out.Add(value);
        } else if (c == '.') {
            for (int i = 0; i < repeat; i++) out.Add(value);
        } else if (c == '+' || c == '-') {
            int32_t n = ReadSequenceNumber(p);
            for (int i = 0; i < repeat; i++) {
                value += c == '+' ? n : -n;
                out.Add(value);
            }
        } else if (c == '>' || c == '<') {
            int32_t n = ReadSequenceNumber(p);
            for (int i = 0; i < repeat; i++) {
                // The value moves on after it is added: from 4, "2>3" adds 4, 4, 4, 5, 5, 5 and
                // leaves 6 for the next item.
                for (int k = 0; k < (n == 0 ? 1 : n); k++) out.Add(value);
                value += c == '>' ? 1 : -1;
            }
        } else if (c == '$') {
            int32_t n = ReadSequenceNumber(p);
            if (n >= 1 && n <= 10) {
                out.Add(-n);
            }
        } else if (c == '&') {
            // Only the position is noted here; the flag is set below once a later item has put a
            // value there.
            marked = out.count;
        } else {
            // Other characters, such as spaces, keep the pending count, so "3 A" equals "3A".
            item = false;
        }
        if (item) {
            repeat = 1;
            if (marked >= 0 && marked < out.count) {
                out.values[marked] |= SEQUENCE_SYNC;
            }
        }
    }
    *list = out.values;
    return out.count;
}

// --- Starting, stopping, stepping ------------------------------------------------------------

static void PostEnd(AnimationRecord *record)
{
    if (record->destinationWindow && record->destinationWindow->window) {
        PostMessageA(record->destinationWindow->window, TESSELMSG_ANI, record->number + 1, 0);
    }
}

// Reads the mode and window of the run being ended, so it must come before the record is refilled.
// A second stop posts nothing, because running is already 0.
void StopAnimation(AnimationRecord *record)
{
    if (record->running && record->mode & MODE_SEND_ON_STOP) {
        PostEnd(record);
    }
    record->running = 0;
}

// The two message bits contradict each other, and steppings 10 to 15 have no case in
// StepAnimation.
static bool ModeRejected(int32_t mode)
{
    int stepping = mode & 15;
    return (mode & (MODE_SEND_NO_END | MODE_SEND_ON_STOP)) == (MODE_SEND_NO_END | MODE_SEND_ON_STOP) ||
           stepping >= 10;
}

void StartAnimation(Task *task, int32_t destination, int32_t number, int32_t x, int32_t y, int32_t source,
                    int32_t sourceX, int32_t sourceY, int32_t height, int32_t width, int32_t frames, int32_t start,
                    int32_t speed, int32_t mode, const char *sequence)
{
    ScaleToPage(task, &x, &y);
    ScaleToPage(task, &sourceX, &sourceY);
    ScaleToPage(task, &width, &height);
    AnimationRecord *record = &task->animations[number - 1];
    // Stopped before the checks, so a request that fails still ends the animation that ran under
    // this number.
    StopAnimation(record);

    if (source == destination) {
        RaiseScriptError(3, "Animation: source and destination page must be different");
    }
    PageWindow *target = destination > 0 ? FindPage(task, destination) : nullptr;
    if (!target) {
        // The code below dereferences target and from, so it counts on RaiseScriptError not
        // returning.
        RaiseScriptError(3, "Illegal destination page for animation");
    }
    PageWindow *from = FindPage(task, source);
    if (!from || source == 0) {
        RaiseScriptError(3, "Illegal source page for animation");
    }
    if (!target->page || !target->page->bitmap) {
        RaiseScriptError(3, "Destination page for animation does not exist");
    }
    if (!from->page || !from->page->bitmap) {
        RaiseScriptError(3, "Source page for animation does not exist");
    }
    if (ModeRejected(mode)) {
        RaiseScriptError(3, "Illegal animation mode %d", mode);
    }
    // The period is 100 / speed ticks: no speed of 0 or less, and speeds
    // above 100 would give period 0, which never steps again.
    if (speed <= 0) {
        RaiseScriptError(3, "Illegal animation speed %d", speed);
    }
    if (speed > 100) {
        speed = 100;
    }

    // With 8 frames a start of 12 becomes 7, while 8 is kept: the backward loop, mode 3, steps
    // down first and shows 7.
    if (start > frames) {
        start = frames - 1;
    }
    if (start < 0) {
        start = 0;
    }
    // Start is at least 0 by now, so this holds only for a negative frame count.
    if (start > frames) {
        return;
    }
    // The mode without repeats needs one bit per frame in usedFrames, which limits the count.
    if ((mode & 15) == 8 && frames > MAX_RANDOM_FRAMES) {
        frames = MAX_RANDOM_FRAMES;
    }
    if (!target->window) {
        return;
    }
    Free(record->sequence);
    record->sequence = nullptr;
    // A length of -1 keeps every index out of the list, so StepAnimation uses the frame numbers
    // themselves.
    record->sequenceLength = -1;
    if (sequence && *sequence) {
        record->sequenceLength = ParseFrameSequence(sequence, start, &record->sequence);
    }
    record->task = task;
    record->stepX = mode & MODE_VERTICAL ? 0 : width;
    record->stepY = mode & MODE_VERTICAL ? height : 0;
    record->running = mode & 2 ? 1 : -1;
    record->number = number - 1;
    record->sourcePage = source;
    record->destinationPage = destination;
    record->destinationWindow = target;
    record->sourceWindow = from;
    bool plain = (mode & ~(2 | MODE_VERTICAL)) == 0;
    // The direction now lives in stepX and stepY. Without its bit, the test for mode 0 below also
    // works for vertical strips.
    record->mode = mode & ~MODE_VERTICAL;
    record->sourceX = sourceX;
    record->sourceY = sourceY;
    record->destX = x;
    record->destY = y;
    record->width = width;
    record->height = height;
    record->frameCount = frames;
    // Integer division: speed 30 gives 3 ticks, and speeds from 51 to 100 all give 1.
    record->period = 100 / speed;
    // One short of the period, so the first timer tick already makes a step.
    record->tick = record->period - 1;
    record->frame = start;
    if (plain) {
        // StepAnimation moves before it draws, so modes 0 and 2 are set back by one to show the
        // start frame first. Mode 1 is not: with start 0 it shows frame 1 first.
        record->frame += record->mode == 0 ? -1 : 1;
    }
    record->shownCount = 0;
    memset(record->usedFrames, 0, sizeof record->usedFrames);
}

// Ends a once-mode animation: the end message unless bit 5 keeps it back.
static bool Finish(AnimationRecord *record)
{
    if (!(record->mode & MODE_SEND_NO_END)) {
        PostEnd(record);
    }
    record->running = 0;
    return false;
}

// The k-th frame (from 0) not yet shown, which is then marked.
static int32_t TakeUnusedFrame(AnimationRecord *record, int32_t k)
{
    for (int32_t f = 0; f < record->frameCount; f++) {
        uint8_t bit = (uint8_t)(1 << (f & 7));
        if (record->usedFrames[f >> 3] & bit) {
            continue;
        }
        // With frames 1 and 3 of 5 used, k = 2 passes over 0 and 2 and takes 4.
        if (k-- == 0) {
            record->usedFrames[f >> 3] |= bit;
            return f;
        }
    }
    return 0;
}

bool StepAnimation(AnimationRecord *record)
{
    // The tick is compared for equality, so it must never be set to the period or above.
    if (!record->running || ++record->tick != record->period) {
        return false;
    }
    PageWindow *target = record->destinationWindow;
    if (!target->page || !target->page->bitmap) {
        StopAnimation(record);
    }
    int32_t n = record->frameCount;
    switch (record->mode & 15) {
    case 0:
    case 4:
        if (++record->frame >= n) {
            return Finish(record);
        }
        break;
    case 1:
        if (++record->frame >= n) {
            record->frame = 0;
        }
        break;
    case 2:
    case 6:
        if (--record->frame <= -1) {
            return Finish(record);
        }
        break;
    case 3:
        if (--record->frame <= -1) {
            record->frame = n - 1;
        }
        break;
    case 5:
        if (++record->frame >= n) {
            // Setting bit 1 turns mode 5 into mode 7, which clears it again at the other end. The
            // end frames are not doubled: four frames run 1, 2, 3, 2, 1, 0, 1.
            record->mode |= 2;
            record->frame = n - 2;
            if (record->frame < 0) {
                record->running = 0;
            }
        }
        break;
    case 7:
        if (--record->frame <= -1) {
            record->mode &= ~2;
            record->frame = 1;
            if (n < 2) {
                record->running = 0;
            }
        }
        break;
    case 8:
        if (record->shownCount >= n) {
            return Finish(record);
        }
        // The test above keeps the divisor, the number of frames still unused, above 0.
        record->frame = TakeUnusedFrame(record, NextRandom() % (n - record->shownCount));
        record->shownCount++;
        break;
    case 9:
        record->frame = n > 0 ? NextRandom() % n : 0;
        break;
    }
    char name[12];
    sprintf(name, "ANIFRAME%d", record->number + 1);
    VarSetInt(record->task, name, record->frame);
    record->tick = 0;
    if (record->mode & MODE_RANDOM_TIMING) {
        // For period 10, remainders 0 to 9 give ticks of -5 to 4, so the next step comes 15 to 6
        // ticks later.
        record->tick = NextRandom() % record->period - record->period / 2;
    }
    if (record->frame < 0) {
        return false;
    }
    // With the list 3, 1, 2, frame 0 copies picture 3 of the strip; a frame past the list is its
    // own picture number.
    int32_t f = record->frame < record->sequenceLength ? record->sequence[record->frame] : record->frame;
    PageCopyRect(target->page, record->destX, record->destY, record->width, record->height,
                 record->sourceWindow->page, record->sourceX + record->stepX * f, record->sourceY + record->stepY * f);
    FlushPageDrawing(target);
    return true;
}

// --- What the page windows and the window procedure ask ----------------------------------------

void StopWindowAnimations(Task *task, PageWindow *record)
{
    for (AnimationRecord &animation : task->animations) {
        if (animation.destinationWindow == record) {
            StopAnimation(&animation);
        }
    }
}

bool StepAnimations(Task *task)
{
    bool drawn = false;
    for (AnimationRecord &animation : task->animations) {
        // The |= calls StepAnimation for every record; a short-circuiting || would hold up the
        // rest after the first one that drew.
        drawn |= StepAnimation(&animation);
    }
    return drawn;
}

void FreeAnimations(Task *task)
{
    for (AnimationRecord &animation : task->animations) {
        // Cleared directly and not through StopAnimation, so no end messages are posted.
        animation.running = 0;
        Free(animation.sequence);
        animation.sequence = nullptr;
    }
}
