// The three array classes: integers, strings and doubles behind one table
// of operations each.
#include "kernel.h"
#include <algorithm>
#include <math.h>
#include <stdio.h>
#include <string.h>

// The 32-bit layout (a host build of the parsers has wider pointers).
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(offsetof(Array, tag) == 4, "Array layout");
static_assert(offsetof(Array, type) == 8, "Array layout");
static_assert(offsetof(Array, count) == 12, "Array layout");
static_assert(offsetof(Array, elements) == 16, "Array layout");
#endif
// The class tables below are filled by position, so a slot added to ArrayClass must be added to
// all three.
static_assert(sizeof(ArrayClass) == 11 * sizeof(void *), "ArrayClass slots");

namespace {

char **Strings(Array *array) { return (char **)array->elements; }

bool Has(const Array *array, uint32_t index)
{
    // A negative index from a caller arrives as a huge unsigned number and fails this one test
    // too; it relies on count never being negative.
    return index < (uint32_t)array->count;
}

uint32_t ElementSize(const Array *array)
{
    return array->type == ARRAY_FLOAT ? sizeof(double) : array->type == ARRAY_STRING ? sizeof(char *) : sizeof(int32_t);
}

// At most size - 1 characters, always terminated (when there is room).
void CopyText(char *buffer, uint32_t size, const char *text)
{
    if (size) {
        // lstrcpynA takes a signed length, so larger sizes are capped before they could turn
        // negative.
        lstrcpynA(buffer, text, size > 0x7FFFFFFF ? 0x7FFFFFFF : (int)size);
    }
}

// --- Shared by the three classes -------------------------------------------

// Shrinking keeps the storage; growing makes new zero-filled storage.
int TESSEL_API Resize(Array *array, int32_t count)
{
    if (count < 0) {
        return 0;  // a count never becomes negative
    }
    // The dropped values stay in memory but never come back, since growing copies only the first
    // count elements. Going from 10 to 4 to 6 gives four old values and two zeros.
    if (count <= array->count) {
        array->count = count;
        return 1;
    }
    // The product needs 64 bits: 0x20000000 doubles take 0x100000000 bytes, which would wrap to 0
    // in 32.
    uint64_t bytes = (uint64_t)count * ElementSize(array);
    if (bytes > UINT32_MAX) {
        return 0;
    }
    void *grown = Malloc((uint32_t)bytes);
    if (!grown) {
        return 0;
    }
    memcpy(grown, array->elements, array->count * ElementSize(array));
    // The old storage is freed only once the new one is filled, so a failed growth leaves the
    // array as it was. Pointers handed out by NumberElement end here.
    Free(array->elements);
    array->elements = grown;
    array->count = count;
    return 1;
}

void TESSEL_API Destroy(Array *array, int flags)
{
    Free(array->elements);
    array->elements = nullptr;
    array->count = 0;
    // Without its tag the object no longer passes as an array, which matters when flags leave its
    // memory in place.
    array->tag = 0;
    if (flags & 1) {
        Free(array);
    }
}

int TESSEL_API ClearNumbers(Array *array)
{
    // All-zero bytes are 0 for an integer and 0.0 for a double, so one routine serves both
    // classes; the count stays.
    memset(array->elements, 0, array->count * ElementSize(array));
    return 1;
}

void *TESSEL_API NumberElement(Array *array, uint32_t index)
{
    // The result points into the array's own storage, so it lasts only until the array grows or is
    // destroyed.
    return Has(array, index) ? (char *)array->elements + index * ElementSize(array) : nullptr;
}

// The elements from `start`, `count` of them when count is 1 or more (never
// past the end), else all to the end; false when fewer than two.
bool SortRange(const Array *array, int32_t start, int32_t count, int32_t &first, int32_t &end)
{
    if (start < 0 || start >= array->count) {
        return false;
    }
    first = start;
    // The sum is made in 64 bits because start plus a large count could overflow. With 10
    // elements, start 7 and count 5 give 12, so the range ends at 10.
    end = count >= 1 && (int64_t)start + count < array->count ? start + count : array->count;
    return end - first >= 2;
}

template <typename T, typename Less>
int SortBy(T *elements, Array *array, int32_t start, int32_t count, int32_t direction, Less less)
{
    int32_t first, end;
    if (SortRange(array, start, count, first, end)) {
        if (direction < 0) {
            // Descending order swaps the arguments instead of negating the result; a negated test
            // would call equal elements less than each other, which std::sort does not allow.
            std::sort(elements + first, elements + end, [&](const T &a, const T &b) { return less(b, a); });
        } else {
            std::sort(elements + first, elements + end, less);
        }
    }
    // A range with nothing to sort, even one starting outside the array, still counts as success.
    return 1;
}

// --- IntArray and FloatArray: numbers of type T ---------------------------

template <typename T> T *Numbers(Array *array) { return (T *)array->elements; }

void FormatNumber(char *text, size_t size, int32_t value) { snprintf(text, size, "%ld", (long)value); }
// %g keeps six significant digits, so 1234567.0 becomes 1.23457e+06.
void FormatNumber(char *text, size_t size, double value) { snprintf(text, size, "%g", value); }
// Null text reads as 0, which is how a missing string in a StringArray becomes a number.
void ParseNumber(const char *text, int32_t *value) { *value = text ? strtolong(text, nullptr) : 0; }
void ParseNumber(const char *text, double *value) { *value = text ? strtodouble(text) : 0.0; }

// Numbers between the two element types.  Integers from doubles are
// truncated toward zero; a double outside the integers' range, or not a
// number, gives 0x80000000, as the processor's own conversion does.
void Convert(int32_t from, int32_t *to) { *to = from; }
void Convert(double from, double *to) { *to = from; }
void Convert(int32_t from, double *to) { *to = from; }
// The limits lie one beyond the integer range because truncation comes after the test:
// 2147483647.9 still gives 2147483647. NaN fails both comparisons and so takes the other branch.
void Convert(double from, int32_t *to)
{
    *to = from > -2147483649.0 && from < 2147483648.0 ? (int32_t)from : INT32_MIN;
}

template <typename T> int TESSEL_API NumberGetString(Array *array, uint32_t index, char *buffer, uint32_t size)
{
    if (!Has(array, index)) {
        return 0;
    }
    // The longest texts are short of this: -2147483648 has 11 characters and a double such as
    // -1.23457e-308 has 13.
    char text[32];
    FormatNumber(text, sizeof text, Numbers<T>(array)[index]);
    CopyText(buffer, size, text);
    return 1;
}

// The value is zeroed before the index is checked, so a caller that ignores the result of 0 still
// reads a defined number.
template <typename T, typename Out> int TESSEL_API NumberGet(Array *array, uint32_t index, Out *value)
{
    *value = 0;
    if (!Has(array, index)) {
        return 0;
    }
    Convert(Numbers<T>(array)[index], value);
    return 1;
}

template <typename T, typename In> int TESSEL_API NumberSet(Array *array, uint32_t index, In value)
{
    if (!Has(array, index)) {
        return 0;
    }
    Convert(value, &Numbers<T>(array)[index]);
    return 1;
}

// The text is parsed straight into the element type, so a double never passes through an integer
// on its way in.
template <typename T> int TESSEL_API NumberSetString(Array *array, uint32_t index, const char *text)
{
    T value;
    ParseNumber(text, &value);
    return NumberSet<T, T>(array, index, value);
}

int TESSEL_API IntSort(Array *array, int32_t start, int32_t count, int32_t direction)
{
    return SortBy(Numbers<int32_t>(array), array, start, count, direction,
                  [](int32_t a, int32_t b) { return a < b; });
}

// Sorting 3, NaN, 1 gives 1, 3, NaN going up and NaN, 3, 1 going down.
int TESSEL_API FloatSort(Array *array, int32_t start, int32_t count, int32_t direction)
{
    // By value; NaN after every number, so the order stays consistent.
    return SortBy(Numbers<double>(array), array, start, count, direction,
                  [](double a, double b) { return !isnan(a) && (isnan(b) || a < b); });
}

// --- StringArray ----------------------------------------------------------------

int TESSEL_API StringResize(Array *array, int32_t count)
{
    // Strings dropped by a shrink can never be reached again: release them.
    for (int32_t i = count < 0 ? array->count : count; i < array->count; i++) {
        // Going from 5 strings to 2 frees entries 2, 3 and 4. When growing, or when the count is
        // negative, the loop has nothing to visit and Resize alone decides the outcome.
        Free(Strings(array)[i]);
        Strings(array)[i] = nullptr;
    }
    return Resize(array, count);
}

int TESSEL_API StringClear(Array *array)
{
    for (int32_t i = 0; i < array->count; i++) {
        Free(Strings(array)[i]);
        // The entry stays in the array as a missing string, which reads as empty text or 0; null
        // also keeps it from being freed twice.
        Strings(array)[i] = nullptr;
    }
    return 1;
}

void TESSEL_API StringDestroy(Array *array, int flags)
{
    // The strings go first, because Destroy frees the storage that holds the only pointers to
    // them.
    StringClear(array);
    Destroy(array, flags);
}

int TESSEL_API StringGetString(Array *array, uint32_t index, char *buffer, uint32_t size)
{
    // The buffer is emptied before the index check, so a bad index leaves empty text rather than
    // old contents.
    CopyText(buffer, size, "");
    if (!Has(array, index)) {
        return 0;
    }
    const char *text = Strings(array)[index];
    CopyText(buffer, size, text ? text : "");
    return 1;
}

template <typename Out> int TESSEL_API StringGetNumber(Array *array, uint32_t index, Out *value)
{
    *value = 0;
    if (!Has(array, index)) {
        return 0;
    }
    ParseNumber(Strings(array)[index], value);
    return 1;
}

int TESSEL_API StringSetString(Array *array, uint32_t index, const char *text)
{
    if (!Has(array, index)) {
        return 0;
    }
    // The copy is made before the old string is freed, so text may be the very string that
    // StringElement returned for this entry. The array owns the copy.
    char *copy = text ? Strdup(text) : nullptr;
    Free(Strings(array)[index]);
    Strings(array)[index] = copy;
    return 1;
}

// The number is stored as text, so a double keeps only the six digits of %g: 0.1234567 is stored
// as 0.123457.
template <typename T> int TESSEL_API StringSetNumber(Array *array, uint32_t index, T value)
{
    char text[32];
    FormatNumber(text, sizeof text, value);
    return StringSetString(array, index, text);
}

// Only the pointers change places, so a string obtained earlier from StringElement stays valid
// after a sort.
int TESSEL_API StringSort(Array *array, int32_t start, int32_t count, int32_t direction)
{
    // Missing strings first (last when descending).
    return SortBy(Strings(array), array, start, count, direction,
                  [](const char *a, const char *b) { return b && (!a || lstrcmpA(a, b) < 0); });
}

void *TESSEL_API StringElement(Array *array, uint32_t index)
{
    // This gives the string itself, not the address of its entry as NumberElement does. Null can
    // mean either a missing string or a bad index.
    return Has(array, index) ? Strings(array)[index] : nullptr;
}

const ArrayClass IntArrayClass = {
    Destroy,
    ClearNumbers,
    Resize,
    NumberGetString<int32_t>,
    NumberGet<int32_t, int32_t>,
    NumberGet<int32_t, double>,
    NumberSetString<int32_t>,
    NumberSet<int32_t, int32_t>,
    NumberSet<int32_t, double>,
    IntSort,
    NumberElement,
};
// Strings are owned by the array, so this table needs its own destroy, clear and resize where the
// number classes share theirs.
const ArrayClass StringArrayClass = {
    StringDestroy,
    StringClear,
    StringResize,
    StringGetString,
    StringGetNumber<int32_t>,
    StringGetNumber<double>,
    StringSetString,
    StringSetNumber<int32_t>,
    StringSetNumber<double>,
    StringSort,
    StringElement,
};
const ArrayClass FloatArrayClass = {
    Destroy,
    ClearNumbers,
    Resize,
    NumberGetString<double>,
    NumberGet<double, int32_t>,
    NumberGet<double, double>,
    NumberSetString<double>,
    NumberSet<double, int32_t>,
    NumberSet<double, double>,
    FloatSort,
    NumberElement,
};

Array *Construct(Array *array, const ArrayClass *cls, int32_t type, int32_t count)
{
    array->cls = cls;
    array->tag = TAG_ARRAY;
    array->type = type;
    array->count = 0;
    // Resize copies from and frees the current storage, so elements must be set before the first
    // growth.
    array->elements = Malloc(0);
    if (count > 0 && !Resize(array, count)) {
        // The flag is 0 because the object's memory came from the caller, who still has to free it
        // after a null result.
        Destroy(array, 0);
        return nullptr;
    }
    return array;
}

}  // namespace

Array *IntArrayConstruct(Array *array, int32_t count)
{
    return Construct(array, &IntArrayClass, ARRAY_INTEGER, count);
}

Array *StringArrayConstruct(Array *array, int32_t count)
{
    return Construct(array, &StringArrayClass, ARRAY_STRING, count);
}

Array *FloatArrayConstruct(Array *array, int32_t count)
{
    return Construct(array, &FloatArrayClass, ARRAY_FLOAT, count);
}
