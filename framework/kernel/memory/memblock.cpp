// MemoryBlock handles: a whole loaded file behind a tagged record.
#include "kernel.h"
#include <string.h>

// The 32-bit layout (a host build of the parsers has wider pointers).
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(offsetof(MemoryBlock, length) == 4, "MemoryBlock layout");
static_assert(offsetof(MemoryBlock, data) == 8, "MemoryBlock layout");
static_assert(offsetof(MemoryBlock, fileName) == 12, "MemoryBlock layout");
// The name starts at 12, which leaves 268 - 12 = 256 bytes for it.
static_assert(sizeof(MemoryBlock) == 268, "MemoryBlock layout");
#endif

static bool IsBitmapImage(const void *data, uint32_t length)
{
    return data && length >= 2 && memcmp(data, "BM", 2) == 0;
}

extern "C" int TESSEL_API isMemoryBlock(const void *handle) { return HasHandleTag(handle, 0, TAG_MEMORYBLOCK); }

extern "C" MemoryBlock *TESSEL_API CreateMemoryBlock(const char *fileName, uint32_t flags)
{
    MemoryBlock *block = (MemoryBlock *)Malloc(sizeof(MemoryBlock));
    if (!block) {
        return nullptr;
    }
    block->tag = TAG_MEMORYBLOCK;
    // A longer name is cut to the field and still terminated; LoadFile below gets the full name.
    lstrcpynA(block->fileName, fileName, sizeof block->fileName);
    block->data = LoadFile(fileName, flags, &block->length);
    if (!block->data) {
        block->tag = 0;
        Free(block);
        return nullptr;
    }
    return block;
}

// Releases the file data with the record, so addresses from memoryGetAddress and memoryGetFileName
// end here. Null or an untagged pointer is ignored.
extern "C" void TESSEL_API FreeMemoryBlock(MemoryBlock *block)
{
    if (isMemoryBlock(block)) {
        Free(block->data);
        block->tag = 0;
        Free(block);
    }
}

extern "C" uint32_t TESSEL_API memoryGetLength(const MemoryBlock *block)
{
    return isMemoryBlock(block) ? block->length : 0;
}

extern "C" void *TESSEL_API memoryGetAddress(const MemoryBlock *block)
{
    return isMemoryBlock(block) ? block->data : nullptr;
}

extern "C" char *TESSEL_API memoryGetFileName(MemoryBlock *block)
{
    return isMemoryBlock(block) ? block->fileName : nullptr;
}

// Returns the image when the data starts with "BM", either directly or once unpacked. Without
// `copy` a plain bitmap is the block's own buffer and lives only as long as the block; packed data
// gives a new allocation whatever `copy` says. Hand the result to memoryFreeBitmap.
extern "C" void *TESSEL_API memoryGetBitmap(MemoryBlock *block, int copy)
{
    if (!isMemoryBlock(block)) {
        return nullptr;
    }
    if (IsBitmapImage(block->data, block->length)) {
        if (!copy) {
            return block->data;
        }
        void *image = Malloc(block->length);
        if (image) {
            memcpy(image, block->data, block->length);
        }
        return image;
    }
    uint32_t size = 0;
    void *image = Unpack(block->data, block->length, &size);
    if (image && IsBitmapImage(image, size)) {
        return image;
    }
    // Also reached when Unpack returned null, which Free ignores.
    Free(image);
    return nullptr;
}

extern "C" void TESSEL_API memoryFreeBitmap(MemoryBlock *block, void *image)
{
    // The block's own buffer is left for FreeMemoryBlock, so call this while the block still
    // exists. The length 2 limits the check to the signature, as the image's size is not known
    // here.
    if (isMemoryBlock(block) && image && image != block->data && IsBitmapImage(image, 2)) {
        Free(image);
    }
}
