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

int main(int argc, char **argv)
{
    if (argc >= 2 && strncmp(argv[1], "--child=", 8) == 0) {
        auto found = Children().find(argv[1] + 8);
        if (found == Children().end()) {
            fprintf(stderr, "no child routine %s\n", argv[1] + 8);
            return 99;
        }
        return found->second();
    }
    int onOwnDesktop = RunOnOwnDesktop();
    if (onOwnDesktop != -1) {
        return onOwnDesktop;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
