// The exported array interface: every call tests the handle first.
#include "kernel.h"

// Forwards array calls through the function table held in the array itself, so one set of entry
// points serves integer, string and float arrays. CreateArray picks the constructor by type, and
// the array it returns is given back through DeleteArray. A rejected handle gives a failure value
// that differs by call: 0, -1 or, for ArrayToInt, 0x7FFFFFFF. The filter character belongs to the
// thread state rather than to an array, and the text file code reads it when it escapes and
// unescapes lines.
extern "C" int TESSEL_API isArray(const void *handle)
{
    return HasHandleTag(handle, offsetof(Array, tag), TAG_ARRAY);
}

extern "C" Array *TESSEL_API CreateArray(int32_t type, int32_t count)
{
    static Array *(*const construct[3])(Array *, int32_t) = {IntArrayConstruct, StringArrayConstruct,
                                                              FloatArrayConstruct};
    // The type indexes the three-entry table, so it must pass this test before construct[type] is
    // read. A count of 0 is accepted.
    if (type < ARRAY_INTEGER || type > ARRAY_FLOAT || count < 0) {
        return nullptr;
    }
    Array *array = (Array *)Malloc(sizeof(Array));
    if (array && !construct[type](array, count)) {
        Free(array);
        return nullptr;
    }
    return array;
}

extern "C" void TESSEL_API DeleteArray(Array *array)
{
    if (isArray(array)) {
        array->cls->destroy(array, 1);
    }
}

extern "C" int TESSEL_API ClearArray(Array *array)
{
    return isArray(array) ? array->cls->clear(array) : 0;
}

extern "C" int TESSEL_API ExpandArray(Array *array, int32_t count)
{
    return isArray(array) ? array->cls->resize(array, count) : 0;
}

extern "C" int TESSEL_API ArrayToString(Array *array, uint32_t index, char *buffer, uint32_t size)
{
    return isArray(array) ? array->cls->getString(array, index, buffer, size) : 0;
}

extern "C" int TESSEL_API ArrayToIntEx(Array *array, uint32_t index, int32_t *value)
{
    return isArray(array) ? array->cls->getInteger(array, index, value) : 0;
}

extern "C" int TESSEL_API StringToArray(Array *array, uint32_t index, const char *text)
{
    return isArray(array) ? array->cls->setString(array, index, text) : 0;
}

extern "C" int TESSEL_API IntToArray(Array *array, uint32_t index, int32_t value)
{
    return isArray(array) ? array->cls->setInteger(array, index, value) : 0;
}

extern "C" int32_t TESSEL_API ArrayToInt(Array *array, uint32_t index)
{
    int32_t value;
    // The handle test comes first because cls is read from the array. Failure shares its value
    // with an element holding 2147483647; ArrayToIntEx keeps the two apart.
    if (!isArray(array) || !array->cls->getInteger(array, index, &value)) {
        return 0x7FFFFFFF;
    }
    return value;
}

extern "C" int TESSEL_API SortArray(Array *array, int32_t start, int32_t count, int32_t direction)
{
    return isArray(array) ? array->cls->sort(array, start, count, direction) : 0;
}

extern "C" int32_t TESSEL_API GetArraySize(Array *array)
{
    return isArray(array) ? array->count : -1;
}

extern "C" int32_t TESSEL_API GetArrayType(Array *array)
{
    return isArray(array) ? array->type : -1;
}

extern "C" int TESSEL_API SaveArray(Array *array, const char *fileName, int32_t start, int32_t count,
                                    uint32_t flags)
{
    return isArray(array) ? SaveArrayFile(array, fileName, start, count, flags) : 0;
}

extern "C" int32_t TESSEL_API LoadArray(Array *array, const char *fileName, int32_t start, int32_t maxLines,
                                        int32_t firstLine, uint32_t flags)
{
    // With no memory block given, the lines come from fileName.
    return isArray(array) ? LoadArrayLines(array, fileName, nullptr, 0, start, maxLines, firstLine, flags) : 0;
}

extern "C" int32_t TESSEL_API DirArray(Array *array, const char *pattern, uint32_t flags)
{
    return isArray(array) ? DirToArray(array, pattern, flags) : 0;
}

extern "C" int TESSEL_API SetFilterChar(int character)
{
    ThreadState *state = GetThreadState();
    int previous = state->escapeCharacter;
    // The whole int is kept and handed back later, but escaping uses its low byte: 0x15C works as
    // 0x5C.
    state->escapeCharacter = character;
    return previous;
}

extern "C" int TESSEL_API GetFilterChar(void)
{
    return GetThreadState()->escapeCharacter;
}
