/*
 * Puts the kernel's heap calls, tag checks and readability check through normal and hostile use:
 * blocks are grown, shrunk and released, bad pointers are passed in, and a request too big to
 * satisfy must be reported and answered with null. The reporting test installs its own handlers,
 * which leave what they received in file-level variables, and puts the previous handlers back at
 * the end.
 */
#include "tessel_test.h"
#include "tesskern.h"
#include <string.h>

TEST(Memory, MallocGivesZeroedReleasableBlocks)
{
    void *empty = Malloc(0);
    ASSERT_NE(empty, nullptr);
    Free(empty);

    unsigned char *block = (unsigned char *)Malloc(1000);
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 1000; i++) {
        ASSERT_EQ(block[i], 0) << i;
    }
    memset(block, 0xAB, 1000);
    block = (unsigned char *)Realloc(block, 100000);
    ASSERT_NE(block, nullptr);
    // Bytes 0 and 999 are the two ends of the old content, so both must survive the move to a
    // bigger block.
    EXPECT_EQ(block[0], 0xAB);
    EXPECT_EQ(block[999], 0xAB);
    block = (unsigned char *)Realloc(block, 10);
    EXPECT_EQ(block[9], 0xAB);
    Free(block);

    char *copy = Strdup("Orvel & Tamry");
    EXPECT_STREQ(copy, "Orvel & Tamry");
    Free(copy);
}

TEST(Memory, FreeIgnoresWhatItDidNotHandOut)
{
    Free(nullptr);
    int onStack = 0;
    Free(&onStack);
    Free((void *)0x10);
    void *block = Malloc(64);
    Free(block);
    Free(block);  // released twice
    // The heap is still sound.
    for (int i = 0; i < 100; i++) {
        void *p = Malloc(64 + i);
        ASSERT_NE(p, nullptr);
        Free(p);
    }
}

static char LastReport[400];
static int LastIsError;
static int TESSEL_API RecordReport(const char *text, int isError)
{
    strcpy(LastReport, text);
    LastIsError = isError;
    return 0;
}
static int TESSEL_API ReturnFromError(void) { return 0; }

TEST(Memory, OutOfMemoryIsReportedAndAnswersNullWhenTheHandlerReturns)
{
    MessageHandlerProc oldMessage = SetMessageHandler(RecordReport);
    ErrorHandlerProc oldError = SetErrorHandler(ReturnFromError);
    EXPECT_EQ(Malloc(0x7FFFFFF0u), nullptr);
    // 0x7FFFFFF0 is 2147483632, and the report gives it in decimal.
    EXPECT_STREQ(LastReport, "Out of memory. 2147483632 bytes required");
    EXPECT_EQ(LastIsError, 1);
    void *block = Malloc(16);
    EXPECT_EQ(Realloc(block, 0x7FFFFFF0u), nullptr);
    Free(block);
    SetMessageHandler(oldMessage);
    SetErrorHandler(oldError);
}

TEST(HandleTags, TestAnswersNoForBadPointers)
{
    uint32_t record[2] = {0, TESSEL_TAG('A', 'R', 'A', 'Y')};
    EXPECT_EQ(HasHandleTag(record, 4, TESSEL_TAG('A', 'R', 'A', 'Y')), 1);
    EXPECT_EQ(memcmp(&record[1], "ARAY", 4), 0);  // tags read in memory order
    EXPECT_EQ(HasHandleTag(record, 0, TESSEL_TAG('A', 'R', 'A', 'Y')), 0);
    EXPECT_EQ(HasHandleTag(nullptr, 0, TAG_MEMORYBLOCK), 0);
    EXPECT_EQ(HasHandleTag((void *)0x10, 0, TAG_MEMORYBLOCK), 0);

    char *page = (char *)VirtualAlloc(nullptr, 8192, MEM_COMMIT, PAGE_READWRITE);
    // The tag takes offsets 4094 to 4097, two bytes on each side of the 4096 boundary. Closing the
    // second page therefore makes only half of it unreadable, which must already be enough for a
    // no.
    memcpy(page + 4094, "MEMB", 4);  // straddles the page end
    EXPECT_EQ(HasHandleTag(page + 4094, 0, TAG_MEMORYBLOCK), 1);
    DWORD old;
    VirtualProtect(page + 4096, 4096, PAGE_NOACCESS, &old);
    EXPECT_EQ(HasHandleTag(page + 4094, 0, TAG_MEMORYBLOCK), 0);
    EXPECT_EQ(IsReadableMemory(page, 4096), 1);
    // The 4097th byte is the first one of the closed page.
    EXPECT_EQ(IsReadableMemory(page, 4097), 0);
    VirtualFree(page, 0, MEM_RELEASE);
    EXPECT_EQ(HasHandleTag(page, 0, TAG_MEMORYBLOCK), 0);
}
