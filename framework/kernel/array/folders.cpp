// Folder listings into arrays.
#include "kernel.h"

// Stores the names of matching files from element 0 upwards, growing the array by tens where
// allowed, and returns how many names it took.
int32_t DirToArray(Array *array, const char *pattern, uint32_t flags)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE) {
        return 0;
    }
    const int32_t previousCount = array->count;
    int32_t next = 0;
    do {
        if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY)) {
            continue;
        }
        if (next >= array->count && ((flags & ARRAY_NO_GROW) || !array->cls->resize(array, array->count + 10))) {
            break;
        }
        array->cls->setString(array, next++, found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    // Drops spare elements without going below the old size: with 3 elements and 5 files, 13
    // become 5.
    array->cls->resize(array, next > previousCount ? next : previousCount);
    return next;
}
