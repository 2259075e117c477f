/*
 * Checks that the kernel library offers its services under plain names and copes with threads
 * starting and ending. The library must be loaded already, since GetModuleHandleA does not load
 * it.
 */
#include "tessel_test.h"
#include "tesskern.h"

TEST(Startup, KernelExportsItsServicesByName)
{
    HMODULE kernel = GetModuleHandleA("TESSKERN.DLL");
    ASSERT_NE(kernel, nullptr);
    for (const char *name : {"Malloc", "Realloc", "Free", "Strdup", "ErrorMessage", "WarningMessage",
                             "SetErrorHandler", "SetMessageHandler", "SetErrorAppName", "strtolong", "pstrcmp",
                             "cpstrcmp", "outofmemory", "filenotfound", "warnfilesaveerror"}) {
        EXPECT_NE(GetProcAddress(kernel, name), nullptr) << name;
    }
    // Exported plain, not decorated.
    EXPECT_EQ(GetProcAddress(kernel, "Malloc@4"), nullptr);
}

// Allocates and frees blocks of 32 to 231 bytes, so each thread uses the allocator many times
// before it ends.
static DWORD WINAPI ManyReports(void *)
{
    for (int i = 0; i < 200; i++) {
        void *p = Malloc(32 + i);
        Free(p);
    }
    return 0;
}

TEST(Startup, ThreadsComeAndGo)
{
    // Each thread gets and gives back its own state and memory context.
    HANDLE threads[16];
    for (HANDLE &thread : threads) {
        thread = CreateThread(nullptr, 0, ManyReports, nullptr, 0, nullptr);
    }
    // Nothing is compared afterwards: the test passes when all sixteen threads finish without a
    // crash or a hang.
    WaitForMultipleObjects(16, threads, TRUE, INFINITE);
    for (HANDLE thread : threads) {
        CloseHandle(thread);
    }
}
