/* Typed arrays (integers, strings or doubles) kept in array text files:
   one element per line, with escapes. */
#ifndef TESSKERN_ARRAY_H
#define TESSKERN_ARRAY_H

#include <stdint.h>
#include "../tessel_api.h"
#include "memory.h"

#define TAG_ARRAY TESSEL_TAG('A', 'R', 'A', 'Y')

/* Element types. */
#define ARRAY_INTEGER 0
#define ARRAY_STRING  1
#define ARRAY_FLOAT   2

/* Load flags: bits 0 to 2 as LoadFile; ARRAY_NO_GROW stops storing at the
   array's end instead of growing it. */
#define ARRAY_NO_GROW 8u

typedef struct ArrayClass ArrayClass;

/* The record behind an array handle; its class table comes first and the
   tag second. */
typedef struct Array {
    const ArrayClass *cls;
    uint32_t tag;
    int32_t type;
    int32_t count;
    void *elements;  /* int32_t, char * (null: empty) or double */
} Array;

/* The operations of an array class, in slot order.  An index at or beyond
   the count fails with 0. */
struct ArrayClass {
    void (TESSEL_API *destroy)(Array *array, int flags);  /* flags bit 0: release the record too */
    int (TESSEL_API *clear)(Array *array);
    int (TESSEL_API *resize)(Array *array, int32_t count);
    int (TESSEL_API *getString)(Array *array, uint32_t index, char *buffer, uint32_t size);
    int (TESSEL_API *getInteger)(Array *array, uint32_t index, int32_t *value);
    int (TESSEL_API *getDouble)(Array *array, uint32_t index, double *value);
    int (TESSEL_API *setString)(Array *array, uint32_t index, const char *text);
    int (TESSEL_API *setInteger)(Array *array, uint32_t index, int32_t value);
    int (TESSEL_API *setDouble)(Array *array, uint32_t index, double value);
    int (TESSEL_API *sort)(Array *array, int32_t start, int32_t count, int32_t direction);
    void *(TESSEL_API *element)(Array *array, uint32_t index);
};

TESSKERN_EXTERN Array *TESSEL_API CreateArray(int32_t type, int32_t count);
TESSKERN_EXTERN void TESSEL_API DeleteArray(Array *array);
TESSKERN_EXTERN int TESSEL_API isArray(const void *handle);
TESSKERN_EXTERN int TESSEL_API ClearArray(Array *array);
TESSKERN_EXTERN int TESSEL_API ExpandArray(Array *array, int32_t count);
TESSKERN_EXTERN int TESSEL_API ArrayToString(Array *array, uint32_t index, char *buffer, uint32_t size);
TESSKERN_EXTERN int TESSEL_API ArrayToIntEx(Array *array, uint32_t index, int32_t *value);
TESSKERN_EXTERN int TESSEL_API StringToArray(Array *array, uint32_t index, const char *text);
TESSKERN_EXTERN int TESSEL_API IntToArray(Array *array, uint32_t index, int32_t value);
/* The element as an integer, or 0x7FFFFFFF when there is none. */
TESSKERN_EXTERN int32_t TESSEL_API ArrayToInt(Array *array, uint32_t index);
/* Sorts `count` elements from `start` (all from start on when count is
   below 1); descending when direction is negative. */
TESSKERN_EXTERN int TESSEL_API SortArray(Array *array, int32_t start, int32_t count, int32_t direction);
TESSKERN_EXTERN int32_t TESSEL_API GetArraySize(Array *array);
TESSKERN_EXTERN int32_t TESSEL_API GetArrayType(Array *array);
/* Writes `count` elements from `start` (all when negative) as lines of an
   array text file; 1 when written. */
TESSKERN_EXTERN int TESSEL_API SaveArray(Array *array, const char *fileName, int32_t start, int32_t count,
                                         uint32_t flags);
/* Stores the lines of an array text file from `start` on, after skipping
   to line `firstLine` (1 = the first); at most maxLines (none: 0 or less).
   Lines stored, 0, or -1 when the file cannot be loaded. */
TESSKERN_EXTERN int32_t TESSEL_API LoadArray(Array *array, const char *fileName, int32_t start, int32_t maxLines,
                                             int32_t firstLine, uint32_t flags);
/* The names of the files matching a pattern (no folders, no temporary
   files) from element 0; answers how many. */
TESSKERN_EXTERN int32_t TESSEL_API DirArray(Array *array, const char *pattern, uint32_t flags);
/* The calling thread's escape character of array text files. */
TESSKERN_EXTERN int TESSEL_API SetFilterChar(int character);
TESSKERN_EXTERN int TESSEL_API GetFilterChar(void);

#endif
