/* Kernel memory: blocks released with Free by whichever module holds them. */
#ifndef TESSKERN_MEMORY_H
#define TESSKERN_MEMORY_H

#include <stdint.h>
#include "../tessel_api.h"

/* Four-character handle tags, stored so the bytes in memory read the name. */
#define TESSEL_TAG(a, b, c, d) \
    ((uint32_t)(uint8_t)(a) | ((uint32_t)(uint8_t)(b) << 8) | \
     ((uint32_t)(uint8_t)(c) << 16) | ((uint32_t)(uint8_t)(d) << 24))

#define TAG_MEMORYBLOCK TESSEL_TAG('M', 'E', 'M', 'B')

TESSKERN_EXTERN void *TESSEL_API Malloc(uint32_t size);
TESSKERN_EXTERN void *TESSEL_API Realloc(void *block, uint32_t size);
TESSKERN_EXTERN void  TESSEL_API Free(void *block);
TESSKERN_EXTERN char *TESSEL_API Strdup(const char *text);

/* 1 when p can be read for `size` bytes without faulting. */
TESSKERN_EXTERN int TESSEL_API IsReadableMemory(const void *p, uint32_t size);
/* The handle test: p is not null, readable, and holds `tag` at byte `offset`. */
TESSKERN_EXTERN int TESSEL_API HasHandleTag(const void *p, uint32_t offset, uint32_t tag);

#endif
