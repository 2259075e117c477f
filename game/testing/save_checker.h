// The host's save checker in tests: check_save.py (beside the test
// programs) reads a save file on its own, from the file's layout alone.
#ifndef GAME_TESTING_SAVE_CHECKER_H
#define GAME_TESTING_SAVE_CHECKER_H

#include <string>

// Runs the checker on the save file at `path` (a Windows path) with its
// options ("--empty-store", "--new C,A,L,ROW,SPENT", ...); answers its exit
// code (0: the file is sound) and leaves what it printed in *output.
int RunSaveChecker(const std::string &path, const std::string &options = "", std::string *output = nullptr);

#endif
