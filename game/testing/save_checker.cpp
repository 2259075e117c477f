// The host's save checker run on a save file.
#include "save_checker.h"
#include "tessel_test.h"

int RunSaveChecker(const std::string &path, const std::string &options, std::string *output)
{
    std::string script = WineToUnixPath(ThisProgramFolder() + "check_save.py");
    std::string command = "/usr/bin/python3 '" + script + "' '" + WineToUnixPath(path) + "'";
    if (!options.empty()) command += " " + options;
    return RunHostCommand(command, output);
}
