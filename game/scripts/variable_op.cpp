// The variable operation the event and item scripts share, and the faults
// the script interpreters report.
#include "scripts/event_scripts.h"
#include "base/globals.h"
#include "base/random.h"
#include <string.h>
#include <windows.h>
#include <stdio.h>

// Carries out one script operation on a variable and keeps the record of script faults. The
// operation byte splits into a width (top two bits) and an operation (low six); VariableOp loads
// the value at that width, hands it to Assign or Test, and stores an assignment's result. Assign
// and Test work on 32-bit unsigned values, so the width matters only on loading, masking and
// storing. The fault half stands apart: ReportScriptFault logs each new fault and counts it until
// ClearScriptFaults starts afresh.
int VariableWidth(int operation)
{
    // 0x80 selects entry 2, four bytes; 0xC0 selects the 0 that marks an invalid width.
    static const int8_t widths[4] = {1, 2, 4, 0};
    return widths[(operation >> 6) & 3];
}

// Little-endian and unaligned, byte by byte.
static inline uint32_t Load(const uint8_t *p, int width)
{
    switch (width) {
    case 1: return p[0];
    case 2: return (uint32_t)(p[0] | p[1] << 8);
    default: return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24;
    }
}

static inline void Store(uint8_t *p, int width, uint32_t v)
{
    // Cutting to the width happens here: a byte of 250 plus 10 is 260 in Assign and is stored as
    // 4.
    p[0] = (uint8_t)v;
    if (width >= 2) p[1] = (uint8_t)(v >> 8);
    if (width == 4) {
        p[2] = (uint8_t)(v >> 16);
        p[3] = (uint8_t)(v >> 24);
    }
}

// One of the twelve assignments; false leaves the target as it was (a zero
// divisor).  Random draws even then, so the order of draws does not depend
// on the operand.
static bool Assign(int op, uint32_t *target, uint32_t n)
{
    uint32_t t = *target;
    switch (op) {
    case VAR_ASSIGN: t = n; break;
    case VAR_ADD: t += n; break;
    case VAR_SUBTRACT: t -= n; break;
    case VAR_OR: t |= n; break;
    case VAR_AND: t &= n; break;
    case VAR_XOR: t ^= n; break;
    case VAR_MULTIPLY: t *= n; break;
    case VAR_DIVIDE:
        if (n == 0) return false;
        t /= n;
        break;
    case VAR_MODULO:
        if (n == 0) return false;
        t %= n;
        break;
    // C++ leaves a shift by 32 or more undefined, so the count wraps: 33 shifts by 1.
    case VAR_SHIFT_LEFT: t <<= (n & 31); break;
    case VAR_SHIFT_RIGHT: t >>= (n & 31); break;
    case VAR_RANDOM: {
        uint32_t r = (uint32_t)GameRandom();
        if (n == 0) return false;
        t = r % n;
        break;
    }
    }
    *target = t;
    return true;
}

// Comparisons are unsigned, so a byte of 255 is greater than 1, not -1. With n = 0 both
// divisibility tests give 0, so one is not simply the opposite of the other.
static uint32_t Test(int op, uint32_t t, uint32_t n)
{
    switch (op) {
    case VAR_NOT_EQUAL: return t != n;
    case VAR_EQUAL: return t == n;
    case VAR_GREATER: return t > n;
    case VAR_LESS: return t < n;
    case VAR_AT_LEAST: return t >= n;
    case VAR_AT_MOST: return t <= n;
    case VAR_BITS_NOT_ALL: return (t & n) != n;
    case VAR_BITS_ALL: return (t & n) == n;
    case VAR_BITS_NONE: return (t & n) == 0;
    case VAR_BITS_ANY: return (t & n) != 0;
    case VAR_DIVISIBLE: return n != 0 && t % n == 0;
    case VAR_NOT_DIVISIBLE: return n != 0 && t % n != 0;
    }
    return 0;
}

uint32_t VariableOp(uint8_t *address, int operation, uint32_t operand)
{
    int width = VariableWidth(operation);
    int op = operation & 63;
    // Returns 0 before touching memory. Assignments return 0 too, so the result alone does not
    // tell them from a failed test.
    if (width == 0 || op >= 60) {
        return 0;
    }
    // Width 1 gives 255, so an operand of 300 becomes 44. Four bytes need their own case because
    // 1u << 32 is undefined.
    uint32_t mask = width == 4 ? 0xFFFFFFFFu : (1u << (8 * width)) - 1;
    uint32_t t = Load(address, width);
    uint8_t *s = &TempBlock[operand & 0xFF];   // TempBlock's area covers every byte operand and width
    uint32_t n = operand & mask;
    // The groups are told apart by range, which relies on the constants rising in this order.
    // Subtracting a group's start brings the operation back to the plain one that Assign or Test
    // knows.
    if (op < VAR_S_TARGET) {
        if (Assign(op, &t, n)) Store(address, width, t);
    } else if (op < VAR_S_OPERAND) {
        // Here the roles swap: the TEMP variable is the target, and the value at address is only
        // read.
        uint32_t sv = Load(s, width);
        if (Assign(op - VAR_S_TARGET, &sv, t)) Store(s, width, sv);
    } else if (op < VAR_NOT_EQUAL) {
        if (Assign(op - VAR_S_OPERAND, &t, Load(s, width))) Store(address, width, t);
    } else if (op < VAR_TEST_S) {
        return Test(op, t, n);
    } else {
        return Test(op - VAR_TEST_S + VAR_NOT_EQUAL, t, Load(s, width));
    }
    return 0;
}

// On false, neither the variable nor *result is touched. Only the variable at offset is checked
// against size; a TEMP operand is not.
bool VariableOpInside(uint8_t *base, uint32_t size, uint32_t offset, int operation, uint32_t operand,
                      uint32_t *result)
{
    int width = VariableWidth(operation);
    if (offset + width > size) {
        return false;
    }
    *result = VariableOp(base + offset, operation, operand);
    return true;
}

// --- Faults ------------------------------------------------------------------------------

ScriptFault ScriptFaults[SCRIPT_FAULTS_KEPT];
// Goes on counting after ScriptFaults is full, so it can exceed the number of entries kept.
int32_t ScriptFaultCount;
static ScriptFault Reported[256];    // what was reported already, to report each once
static int ReportedCount;

void ClearScriptFaults()
{
    ScriptFaultCount = 0;
    // Forgetting the reported ones lets the same fault be logged and counted again.
    ReportedCount = 0;
}

void ReportScriptFault(ScriptFaultKind kind, ScriptKind script, uint32_t number, uint32_t offset, uint8_t opcode)
{
    ScriptFault f = {(uint8_t)kind, (uint8_t)script, opcode, 0, CurrentMap, number, offset};
    for (int i = 0; i < ReportedCount; i++) {
        // The map is part of the comparison, so the same fault on another map counts as new.
        if (memcmp(&Reported[i], &f, sizeof f) == 0) {
            return;
        }
    }
    // Once 256 are remembered, a further new fault is still counted and logged, on every repeat.
    if (ReportedCount < (int)(sizeof Reported / sizeof Reported[0])) {
        Reported[ReportedCount++] = f;
    }
    if (ScriptFaultCount < SCRIPT_FAULTS_KEPT) {
        ScriptFaults[ScriptFaultCount] = f;
    }
    ScriptFaultCount++;
    static const char *const kinds[] = {"", "unknown opcode", "no such script", "past the block's end", "operand out of range"};
    static const char *const scripts[] = {"event", "item", "camera"};
    char line[160];
    snprintf(line, sizeof line, "ORVEL: %s script %u of map %d, offset %u, opcode %u: %s\n", scripts[script % 3],
             (unsigned)number, (int)CurrentMap, (unsigned)offset, opcode, kinds[kind % 5]);
    OutputDebugStringA(line);
}
