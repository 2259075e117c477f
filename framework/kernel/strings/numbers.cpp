// Numbers in the framework's notation and counted-string compares.
#include "kernel.h"
#include <ctype.h>
#include <stdlib.h>
#include <string.h>

// Signs are folded in a loop (not one call per sign) so a long run of signs
// cannot exhaust the stack.
extern "C" int32_t TESSEL_API strtolong(const char *text, char **end)
{
    // *end is not written on this path, so a caller passing null text must not rely on it.
    if (!text) {
        return 0;
    }
    bool negative = false;
    for (;;) {
        while (isspace((unsigned char)*text)) {
            text++;
        }
        if (*text == '+') {
            text++;
        } else if (*text == '-') {
            // Each minus flips the sign, with blanks allowed between: "- -5" is 5.
            negative = !negative;
            text++;
        } else {
            break;
        }
    }
    int32_t value;
    if (text[0] == '$') {
        value = strtol(text + 1, end, 16);
    } else if (text[0] == '0' && isdigit((unsigned char)text[1])) {
        // Base 10 is forced because base 0 would read "010" as octal 8 instead of 10.
        value = strtol(text, end, 10);
    } else if (text[0] == '0' && (text[1] == 'b' || text[1] == 'B')) {
        // strtol starts after the prefix: "0b101" passes on "101" and gives 5.
        value = strtol(text + 2, end, 2);
    } else {
        value = strtol(text, end, 0);
    }
    // Negated as unsigned, since the smallest integer has no positive counterpart.
    return negative ? (int32_t)(0u - (uint32_t)value) : value;
}

extern "C" double TESSEL_API strtodouble(const char *text)
{
    if (!text) {
        return 0.0;
    }
    double value = strtod(text, nullptr);
    // strtod gives 0 for text such as "$1f"; the second reading makes it 31. A real zero simply
    // yields 0 again.
    if (value == 0.0) {
        value = (double)strtolong(text, nullptr);
    }
    return value;
}

extern "C" int TESSEL_API pstrcmp(const unsigned char *a, const unsigned char *b)
{
    const unsigned char *shorter = a[0] <= b[0] ? a : b;
    const unsigned char *longer = shorter == a ? b : a;
    // Byte 0 is the length, so the characters start at index 1.
    for (unsigned i = 1; i <= shorter[0]; i++) {
        if (shorter[i] != longer[i]) {
            return shorter[i] < longer[i] ? -1 : 1;
        }
    }
    return a[0] == b[0] ? 0 : 1;
}

extern "C" int TESSEL_API cpstrcmp(const char *text, const unsigned char *counted)
{
    // A length byte is at most 255, which leaves room for the null.
    char copy[256];
    memcpy(copy, counted + 1, counted[0]);
    copy[counted[0]] = 0;
    int order = strcmp(text, copy);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}
