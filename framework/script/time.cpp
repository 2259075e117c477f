// Time statements: the five script timers.
#include "script.h"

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

static const Keyword Entries[] = {
    {"TIM", StatementTimer},
};
extern const KeywordTable TimeKeywords = {Entries, sizeof Entries / sizeof Entries[0]};
