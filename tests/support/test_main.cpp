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

// Ends the test program once its results are written.  Exiting normally would
// run every library's detach code after the process's other threads (Wine's
// sound, display and timer threads) were stopped wherever they stood; under an
// emulator one is now and then stopped holding a lock that detach code waits
// for, and the finished program hangs or dies after reporting.  Nothing of
// ours is left to run then, so the process is ended at once.
static int EndTestProcess(int code)
{
    fflush(nullptr);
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
