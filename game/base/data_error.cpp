// Data errors: the game cannot run on without its data, and the console
// form's endless retry would hang it, so it says which file failed and
// leaves by the quit path.
#include <windows.h>
#include <stdio.h>
#include <string.h>
#include <string>
#include "base/archive.h"
#include "quit.h"

// The file is named without its CD version suffix (";1").
[[noreturn]] static void ReportAndQuit(const char *format, const char *path)
{
    char text[MAX_PATH + 64];
    snprintf(text, sizeof text, format, std::string(path, strcspn(path, ";")).c_str());
    MessageBoxA(nullptr, text, "Erreur", MB_OK | MB_ICONSTOP | MB_TASKMODAL);
    RaiseQuitException();
}

void UnreadableFileError(const char *path)
{
    ReportAndQuit("Impossible de lire le fichier %s.", path);
}

void DataError(const char *path)
{
    ReportAndQuit("Donn\xE9" "es invalides dans le fichier %s.", path);
}
