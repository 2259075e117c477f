// Arithmetic on one numeric variable: AD, SUB, MU, DIV, MOD, NEG, AB, INC,
// DEC, SGN, MAX, MI and RANDOM.
//
// Integer results wrap in 32 bits; a string element works on its byte and
// keeps the low 8 bits of the result.  Divisions that the processor would
// trap on are refused first and end the script with a fatal report.
#include "script.h"
#include <math.h>

static int32_t Add(int32_t a, int32_t b) { return (int32_t)((uint32_t)a + (uint32_t)b); }
static int32_t Subtract(int32_t a, int32_t b) { return (int32_t)((uint32_t)a - (uint32_t)b); }
static int32_t Multiply(int32_t a, int32_t b) { return (int32_t)((uint32_t)a * (uint32_t)b); }

[[noreturn]] static void DivisionByZero() { RaiseScriptError(0, "Division by zero"); }

// A string element divides as an unsigned byte by the divisor's low 8 bits.
static int32_t Divide(int32_t a, int32_t b, bool byte)
{
    if (byte) {
        b &= 0xFF;
    }
    if (b == 0 || (a == INT32_MIN && b == -1)) {
        DivisionByZero();
    }
    return a / b;
}

// The remainder takes the dividend's sign; the most negative integer by -1
// leaves 0.
static int32_t Remainder(int32_t a, int32_t b, bool byte)
{
    if (byte) {
        b &= 0xFF;
    }
    if (b == 0) {
        DivisionByZero();
    }
    return b == -1 ? 0 : a % b;
}

// "target, value": a double target takes a float, the others an integer.
static void Arithmetic(Par *par, double (*real)(double, double), int32_t (*integer)(int32_t, int32_t, bool))
{
    NumericTarget target = ReadNumericTarget(par);
    ReadComma(par, true);
    if (target.kind == TARGET_DOUBLE) {
        double *value = (double *)target.address;
        *value = real(*value, EvalFloat(par));
        return;
    }
    AssignInt(target, integer(TargetValue(target), EvalInt(par), target.kind == TARGET_BYTE));
}

static void StatementAdd(Par *par)
{
    Arithmetic(par, [](double a, double b) { return a + b; }, [](int32_t a, int32_t b, bool) { return Add(a, b); });
}

static void StatementSubtract(Par *par)
{
    Arithmetic(par, [](double a, double b) { return a - b; },
               [](int32_t a, int32_t b, bool) { return Subtract(a, b); });
}

static void StatementMultiply(Par *par)
{
    Arithmetic(par, [](double a, double b) { return a * b; },
               [](int32_t a, int32_t b, bool) { return Multiply(a, b); });
}

static void StatementDivide(Par *par)
{
    Arithmetic(par, [](double a, double b) { return a / b; }, Divide);
}

static void StatementModulo(Par *par)
{
    Arithmetic(par, [](double a, double b) { return fmod(a, b); }, Remainder);
}

static void StatementNegate(Par *par)
{
    NumericTarget target = ReadNumericTarget(par);
    if (target.kind == TARGET_DOUBLE) {
        *(double *)target.address = -*(double *)target.address;
    } else {
        AssignInt(target, Subtract(0, TargetValue(target)));
    }
}

// AB value -> target: the absolute value of an integer into any target,
// of a double only into a double.
static void StatementAbsolute(Par *par)
{
    int32_t integer;
    double real;
    bool isFloat = EvalArgument(par, &integer, &real);
    ReadArrow(par, true);
    if (isFloat) {
        *ReadDoubleOnly(par) = fabs(real);
        return;
    }
    AssignInt(ReadNumericTarget(par), integer < 0 ? Subtract(0, integer) : integer);
}

static void Step(Par *par, int32_t step)
{
    NumericTarget target = ReadIntegerTarget(par);
    AssignInt(target, Add(TargetValue(target), step));
}

static void StatementIncrement(Par *par) { Step(par, 1); }
static void StatementDecrement(Par *par) { Step(par, -1); }

// SGN value -> target: 1 for zero and above, -1 below.
static void StatementSign(Par *par)
{
    int32_t value = EvalInt(par);
    ReadArrow(par, true);
    AssignInt(ReadNumericTarget(par), value < 0 ? -1 : 1);
}

// MAX / MI integer [, integer ...] -> target.
static void Extreme(Par *par, bool largest)
{
    int32_t best = EvalInt(par);
    while (ReadComma(par, false)) {
        int32_t value = EvalInt(par);
        if (largest ? value > best : value < best) {
            best = value;
        }
    }
    ReadArrow(par, true);
    AssignInt(ReadNumericTarget(par), best);
}

static void StatementMaximum(Par *par) { Extreme(par, true); }
static void StatementMinimum(Par *par) { Extreme(par, false); }

// RANDOM float@  or  RANDOM target, n: 0 <= value < 1, or (r * n) / 32768.
static void StatementRandom(Par *par)
{
    NumericTarget target = ReadNumericTarget(par);
    int32_t r = NextRandom();
    if (target.kind == TARGET_DOUBLE) {
        *(double *)target.address = r / 32768.0;
        return;
    }
    ReadComma(par, true);
    AssignInt(target, Multiply(r, EvalInt(par)) / 32768);
}

static const Keyword Entries[] = {
    {"AB", StatementAbsolute}, {"AD", StatementAdd},        {"DEC", StatementDecrement},
    {"DIV", StatementDivide},  {"INC", StatementIncrement}, {"MAX", StatementMaximum},
    {"MI", StatementMinimum},  {"MOD.", StatementModulo},   {"MU", StatementMultiply},
    {"NEG", StatementNegate},  {"RA", StatementRandom},     {"SG", StatementSign},
    {"SUB", StatementSubtract},
};
extern const KeywordTable ArithmeticKeywords = {Entries, sizeof Entries / sizeof Entries[0]};
