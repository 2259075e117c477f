// Bit statements on an integer variable or a string element: AND, OR, XO,
// NO, SHL, SHR and the rotations at 32, 16 and 8 bits.
#include "script.h"

// "target, integer" with the target's value read as an integer (a string
// element as its unsigned byte); AssignInt keeps a byte's low 8 bits.
static void BitOperation(Par *par, int32_t (*operation)(int32_t value, int32_t operand, bool byte))
{
    NumericTarget target = ReadIntegerTarget(par);
    int32_t operand = NextInt(par);
    AssignInt(target, operation(TargetValue(target), operand, target.kind == TARGET_BYTE));
}

static void StatementAnd(Par *par)
{
    BitOperation(par, [](int32_t a, int32_t b, bool) { return a & b; });
}

static void StatementOr(Par *par)
{
    BitOperation(par, [](int32_t a, int32_t b, bool) { return a | b; });
}

static void StatementXor(Par *par)
{
    BitOperation(par, [](int32_t a, int32_t b, bool) { return a ^ b; });
}

// NO target [, integer]: the integer after the target is read and not used.
static void StatementNot(Par *par)
{
    NumericTarget target = ReadIntegerTarget(par);
    if (ReadComma(par, false)) {
        EvalInt(par);
    }
    AssignInt(target, ~TargetValue(target));
}

// Only the count's low 5 bits count.  A byte shifts within its 8 bits:
// left through the low-byte cut, right as an unsigned value.
static void StatementShiftLeft(Par *par)
{
    BitOperation(par, [](int32_t a, int32_t count, bool) { return (int32_t)((uint32_t)a << (count & 31)); });
}

static void StatementShiftRight(Par *par)
{
    BitOperation(par, [](int32_t a, int32_t count, bool) { return a >> (count & 31); });
}

// Rotates the low `width` bits of a value left; the result has no other
// bits.  A negative count works modulo the width (-1 rotates right by 1).
static int32_t RotateLeft(uint32_t value, int32_t count, int width)
{
    uint32_t mask = width == 32 ? 0xFFFFFFFFu : (1u << width) - 1;
    value &= mask;
    int shift = count & (width - 1);
    if (!shift) {
        return (int32_t)value;
    }
    return (int32_t)(((value << shift) | (value >> (width - shift))) & mask);
}

// A string element always rotates within its byte.
template <int Width, bool Left> static void Rotate(Par *par)
{
    BitOperation(par, [](int32_t a, int32_t count, bool byte) {
        return RotateLeft((uint32_t)a, Left ? count : (int32_t)(0u - (uint32_t)count), byte ? 8 : Width);
    });
}

static const Keyword Entries[] = {
    {"AND", StatementAnd},
    {"NO", StatementNot},
    {"OR", StatementOr},
    {"ROL.", Rotate<32, true>},
    {"ROLL", Rotate<32, true>},
    {"ROLW", Rotate<16, true>},
    {"ROLB", Rotate<8, true>},
    {"ROR.", Rotate<32, false>},
    {"RORL", Rotate<32, false>},
    {"RORW", Rotate<16, false>},
    {"RORB", Rotate<8, false>},
    {"SHL", StatementShiftLeft},
    {"SHR", StatementShiftRight},
    {"XO", StatementXor},
};
extern const KeywordTable BitKeywords = {Entries, sizeof Entries / sizeof Entries[0]};
