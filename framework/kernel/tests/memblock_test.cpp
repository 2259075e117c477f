/*
 * Tests memory blocks, which hold a loaded file together with its name and length and can hand out
 * their contents as a bitmap. Files are written to a scratch folder, some packed with LHA, then
 * loaded either unpacked or, with LOAD_NO_UNPACK, as they are stored. A bitmap may be the block's
 * own data or separate memory, and memoryFreeBitmap is called with the block in both cases, before
 * the block itself is freed.
 */
#include "packed_fixtures.h"
#include "tesskern.h"
#include <string.h>
#include <string>

namespace {

Bytes FakeBitmap()
{
    Bytes bitmap = TextContent(3000, 41);  // only the "BM" matters here
    bitmap[0] = 'B';
    bitmap[1] = 'M';
    return bitmap;
}

}  // namespace

TEST(MemoryBlocks, HoldALoadedFile)
{
    ScratchFolder folder;
    Bytes text = TextContent(5000, 42);
    Bytes packed = PackWithLha(text);
    ASSERT_FALSE(packed.empty());
    folder.Write("packed.txt", packed.data(), packed.size());
    std::string name = folder.File("packed.txt");

    MemoryBlock *block = CreateMemoryBlock(name.c_str(), 0);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(isMemoryBlock(block), 1);
    EXPECT_EQ(memcmp(block, "MEMB", 4), 0);
    // The length is that of the unpacked text, not of the file on disk.
    ASSERT_EQ(memoryGetLength(block), text.size());
    EXPECT_EQ(memcmp(memoryGetAddress(block), text.data(), text.size()), 0);
    // One byte past the data is also readable and holds a carriage return; the length doesn't
    // count it.
    EXPECT_EQ(((uint8_t *)memoryGetAddress(block))[text.size()], 0x0D);
    EXPECT_EQ(std::string(memoryGetFileName(block)), name);
    FreeMemoryBlock(block);
    EXPECT_EQ(isMemoryBlock(block), 0);

    block = CreateMemoryBlock(name.c_str(), LOAD_NO_UNPACK);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(memoryGetLength(block), packed.size());
    FreeMemoryBlock(block);

    EXPECT_EQ(CreateMemoryBlock(folder.File("missing").c_str(), 0), nullptr);
}

TEST(MemoryBlocks, OperationsOnOtherPointersAnswerZero)
{
    // Readable memory with the tag of something else, so only a look at the tag can refuse it.
    uint32_t notABlock[70] = {TESSEL_TAG('A', 'R', 'A', 'Y'), 5};
    // Reading this page faults, so the check must cope with that and still answer zero.
    void *unreadable = VirtualAlloc(nullptr, 4096, MEM_COMMIT, PAGE_NOACCESS);
    for (void *p : {(void *)nullptr, (void *)notABlock, unreadable}) {
        MemoryBlock *block = (MemoryBlock *)p;
        EXPECT_EQ(isMemoryBlock(block), 0);
        EXPECT_EQ(memoryGetLength(block), 0u);
        EXPECT_EQ(memoryGetAddress(block), nullptr);
        EXPECT_EQ(memoryGetFileName(block), nullptr);
        EXPECT_EQ(memoryGetBitmap(block, 1), nullptr);
        FreeMemoryBlock(block);
        memoryFreeBitmap(block, nullptr);
    }
    VirtualFree(unreadable, 0, MEM_RELEASE);
}

TEST(MemoryBlocks, GiveTheirDataAsABitmap)
{
    ScratchFolder folder;
    Bytes bitmap = FakeBitmap();
    Bytes packedBitmap = PackWithLha(bitmap);
    Bytes packedText = PackWithLha(TextContent(3000, 43));
    ASSERT_FALSE(packedBitmap.empty());
    ASSERT_FALSE(packedText.empty());
    folder.Write("plain.bmp", bitmap.data(), bitmap.size());
    folder.Write("packed.bmp", packedBitmap.data(), packedBitmap.size());
    folder.Write("packed.txt", packedText.data(), packedText.size());
    folder.Write("plain.txt", "not a picture");

    // Plain: its own data, or a copy.
    MemoryBlock *plain = CreateMemoryBlock(folder.File("plain.bmp").c_str(), 0);
    ASSERT_NE(plain, nullptr);
    void *own = memoryGetBitmap(plain, 0);
    EXPECT_EQ(own, memoryGetAddress(plain));
    memoryFreeBitmap(plain, own);  // not released: still the block's data
    EXPECT_EQ(memcmp(memoryGetAddress(plain), "BM", 2), 0);
    // With 1 the caller gets separate memory even though the data is already a plain bitmap.
    uint8_t *copy = (uint8_t *)memoryGetBitmap(plain, 1);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE((void *)copy, memoryGetAddress(plain));
    EXPECT_EQ(Bytes(copy, copy + bitmap.size()), bitmap);
    memoryFreeBitmap(plain, copy);
    FreeMemoryBlock(plain);

    // Kept packed: unpacked into a new block for each request.
    MemoryBlock *packed = CreateMemoryBlock(folder.File("packed.bmp").c_str(), LOAD_NO_UNPACK);
    ASSERT_NE(packed, nullptr);
    // The 0 asks for no copy, but packed data can't serve as a bitmap, so new memory comes back
    // and must be freed.
    uint8_t *image = (uint8_t *)memoryGetBitmap(packed, 0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(Bytes(image, image + bitmap.size()), bitmap);
    memoryFreeBitmap(packed, image);
    FreeMemoryBlock(packed);

    // Neither a bitmap nor a packed bitmap.
    for (const char *name : {"packed.txt", "plain.txt"}) {
        // The first file unpacks to text without the "BM" mark; the second is neither packed nor
        // marked. Both give null.
        MemoryBlock *other = CreateMemoryBlock(folder.File(name).c_str(), LOAD_NO_UNPACK);
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(memoryGetBitmap(other, 0), nullptr) << name;
        FreeMemoryBlock(other);
    }
}
