// main of every test program: the tests, or one child routine.
#include "tessel_test.h"
#include <map>
#include <string.h>

static std::map<std::string, ChildRoutine> &Children()
{
    static std::map<std::string, ChildRoutine> children;
    return children;
}

bool RegisterChild(const char *name, ChildRoutine routine)
{
    Children()[name] = routine;
    return true;
}

// Ends the test program once its results are written.  Exiting normally
// runs every library's detach code, and Wine's TerminateProcess on itself
// still runs process-end code (Wine's, and that of the Unix libraries under
// it) after the process's other threads were stopped wherever they stood;
// under an emulator one now and then held a lock that code waits for, and
// the finished program hung or died after reporting.  So the
// kernel ends the process at once (exit_group), as the Unix process CTest
// waits for.  A copy whose Windows parent reads its exit code (the run on a
// desktop of its own) has to tell Wine's server the code: it terminates.
static int EndTestProcess(int code)
{
    fflush(nullptr);
#if defined(__i386__)
    if (!RunsOnOwnDesktopForAParent()) {
        const int exitGroup = 252;
        __asm__ volatile("int $0x80" : : "a"(exitGroup), "b"(code) : "memory");
    }
#endif
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(code));
    return code;
}

int main(int argc, char **argv)
{
    if (argc >= 2 && strncmp(argv[1], "--child=", 8) == 0) {
        auto found = Children().find(argv[1] + 8);
        if (found == Children().end()) {
            fprintf(stderr, "no child routine %s\n", argv[1] + 8);
            return 99;
        }
        return found->second();  // children end normally: some test what ends with the process
    }
    int onOwnDesktop = RunOnOwnDesktop();
    if (onOwnDesktop != -1) {
        return EndTestProcess(onOwnDesktop);
    }
    ::testing::InitGoogleTest(&argc, argv);
    return EndTestProcess(RUN_ALL_TESTS());
}
