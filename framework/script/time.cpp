// Time statements: the five script timers, the clock and the date, the
// wait for events, and the removal of queued input.
#include "script.h"
#include "kernel.h"
#include "winmm.h"
#include <stdio.h>
#include <string.h>

// TIM timer [, time]: the time in tenths of a second, counted in ticks of
// 50 ms; a time under one tick stops the timer.
static void StatementTimer(Par *par)
{
    int32_t number = EvalInt(par);
    double time = ReadComma(par, false) ? EvalFloat(par) : 0.0;
    double ticks = 2.0 * time;
    int32_t count = ticks >= 2147483647.0 ? 2147483647 : ticks <= -2147483648.0 ? INT32_MIN : (int32_t)ticks;
    if (number < 1 || number > 5) {
        RaiseScriptError(1, "%i: Invalid timer event", number);
    }
    ScriptTimer &timer = par->task->timers[number - 1];
    if (count < 1) {
        timer.active = 0;
        return;
    }
    timer.period = count;
    timer.count = 0;
    timer.active = 1;
}

// TIC [->] target: hundredths of a second since the system started.
static void StatementTicks(Par *par)
{
    ReadArrow(par, false);
    AssignInt(ReadNumericTarget(par), (int32_t)(Winmm().timeGetTime() / 10u));
}

// DATE [->] [string$ [,]] [year [, month [, day [, hour [, minute [, second]]]]]]
static void StatementDate(Par *par)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    ReadArrow(par, false);
    if (NextArgumentKind(par) == ARG_STRING) {
        char *text = ReadStringVariable(par);
        char date[256] = "";
        GetDateFormatA(LOCALE_USER_DEFAULT, DATE_LONGDATE, &now, nullptr, date, sizeof date);
        StoreText(text, date);
        if (!ReadComma(par, false)) {
            return;
        }
    }
    const int32_t values[6] = {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
    for (int i = 0; i < 6; i++) {
        NumericTarget target = ReadNumericTarget(par);
        AssignInt(target, values[i]);
        if (!ReadComma(par, false)) {
            return;
        }
    }
}

// The wait scripts that replace the main file while a wait lasts.
static const char *const ClickOrKey[] = {
    "if event=EV_LBUTDN\r", "set @1,1\r", "end\r", "if event=EV_RBUTDN\r", "set @2,1\r", "end\r",
    "if event=EV_MBUTDN\r", "set @3,1\r", "end\r", "if @2 && event==EV_RBUTUP\r", "set waitevent,event\r",
    "exit\r", "end\r", "if @1 && event==EV_LBUTUP\r", "set waitevent,event\r", "exit\r", "end\r",
    "if @3 && event==EV_MBUTUP\r", "set waitevent,event\r", "exit\r", "end\r", "if event=EV_KEYDN\r",
    "set waitevent,event\r", "exit\r", "end\r", "return\r", nullptr,
};
static const char *const AnyEvent[] = {
    "if event!=EV_INIT\r", "set waitevent,event\r", "exit\r", "end\r", nullptr,
};

// WA [event, ...]: outside the main file a nested wait; in the main file
// the main file gives way to a wait script until a wanted event comes.
static void StatementWait(Par *par)
{
    Task *task = par->task;
    if (par != task->main) {
        int32_t codes[20];
        int count = 0;
        do {
            int32_t code = EvalInt(par);
            if (count < 20) {
                codes[count++] = code;
            }
        } while (ReadComma(par, false));
        WaitForEvents(task, codes, count);
        return;
    }
    const char *const *lines = ClickOrKey;
    if (MoreArguments(par)) {
        int32_t first = EvalInt(par);
        if (first == -1) {
            lines = AnyEvent;
        } else {
            int length = snprintf(task->waitCondition, sizeof task->waitCondition, "if event=%i", (int)first);
            for (int more = 0; more < 13 && ReadComma(par, false); more++) {
                length += snprintf(task->waitCondition + length, sizeof task->waitCondition - length, "||event=%i",
                                   (int)EvalInt(par));
            }
            strcat(task->waitCondition, "\r");
            static const char *const Rest[] = {"set waitevent,event\r", "exit\r", "end\r"};
            task->waitLines[0] = task->waitCondition;
            for (int i = 0; i < 3; i++) {
                task->waitLines[i + 1] = (char *)Rest[i];
            }
            task->waitLines[4] = nullptr;
            lines = task->waitLines;
        }
    }
    Par *waiting = NewPar();
    ParFromLineTable(waiting, (char **)lines, task);
    waiting->caller = par;
    par->callLine = par->currentLine;
    task->main = waiting;
    throw ParCall{1, "", 0};
}

// FLU [mask]: removes queued messages of the kinds the mask selects.
static void StatementFlush(Par *par) { FlushMessages((uint32_t)(MoreArguments(par) ? EvalInt(par) : -1)); }

static const Keyword Entries[] = {
    {"TIM", StatementTimer}, {"TIC", StatementTicks}, {"DATE", StatementDate},
    {"WA", StatementWait},   {"FLU", StatementFlush},
};

extern const KeywordTable TimeKeywords = {Entries, sizeof Entries / sizeof Entries[0]};
