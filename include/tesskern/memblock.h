/* MemoryBlock: a whole file held in memory, behind a tagged handle. */
#ifndef TESSKERN_MEMBLOCK_H
#define TESSKERN_MEMBLOCK_H

#include <stdint.h>
#include "../tessel_api.h"
#include "memory.h"

typedef struct MemoryBlock {
    uint32_t tag;          /* TAG_MEMORYBLOCK while the handle lives */
    uint32_t length;       /* bytes of data, after unpacking and descrambling */
    void *data;            /* kernel block as LoadFile returns it */
    char fileName[256];
} MemoryBlock;

/* flags: the load flags of LoadFile. */
TESSKERN_EXTERN MemoryBlock *TESSEL_API CreateMemoryBlock(const char *fileName, uint32_t flags);
TESSKERN_EXTERN void TESSEL_API FreeMemoryBlock(MemoryBlock *block);
TESSKERN_EXTERN int TESSEL_API isMemoryBlock(const void *handle);
TESSKERN_EXTERN uint32_t TESSEL_API memoryGetLength(const MemoryBlock *block);
TESSKERN_EXTERN void *TESSEL_API memoryGetAddress(const MemoryBlock *block);
TESSKERN_EXTERN char *TESSEL_API memoryGetFileName(MemoryBlock *block);
/* The data as a bitmap file image ("BM" first; packed images are unpacked):
   the block's own data when copy is 0 and the data is plain, otherwise a new
   kernel block for the caller (memoryFreeBitmap or Free releases it). */
TESSKERN_EXTERN void *TESSEL_API memoryGetBitmap(MemoryBlock *block, int copy);
TESSKERN_EXTERN void TESSEL_API memoryFreeBitmap(MemoryBlock *block, void *image);

#endif
