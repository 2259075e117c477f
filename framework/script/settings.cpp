// Settings (INI: settings files or the registry), WIN.INI entries (WI),
// Program Manager groups (GROUP), the trace level (TR) and diagnostic text
// (CP).
#include "script.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// --- INI ---------------------------------------------------------------------
// A setting lives under HKEY_CURRENT_USER\Software\Tessel\<file>\<section>
// when the task uses the registry and the file name has no folder;
// otherwise in the settings file itself.
struct Setting {
    char file[TEXT_ARGUMENT];
    char section[TEXT_ARGUMENT];
    char key[TEXT_ARGUMENT];
};

// Leaves off straight after the key, because what follows differs by caller: the two reading
// statements go on with an arrow and the writing ones with a value.
static void ReadSetting(Par *par, Setting &setting)
{
    ReadStringArgument(par, setting.file, false);
    ReadComma(par, true);
    ReadStringArgument(par, setting.section, false);
    ReadComma(par, true);
    ReadStringArgument(par, setting.key, false);
}

// Both conditions must hold. With the registry in use, "app.ini" gives an empty folder and goes to
// the registry, while "C:\data\app.ini" gives "\data\" and stays a file.
static bool InRegistry(Par *par, const Setting &setting)
{
    char folder[_MAX_DIR];
    _splitpath(setting.file, nullptr, folder, nullptr, nullptr);
    return par->task->registry && !folder[0];
}

static HKEY OpenSettingKey(const Setting &setting, bool create)
{
    // Room for both names, the 16 characters of "Software\Tessel\", one more backslash and the
    // final zero. snprintf would cut a longer path instead of running past the end.
    char path[2 * TEXT_ARGUMENT + 32];
    snprintf(path, sizeof path, "Software\\Tessel\\%s\\%s", setting.file, setting.section);
    HKEY key = nullptr;
    // Writing creates missing keys along the path; reading opens what exists, so a query leaves no
    // empty key behind. The caller closes the key it gets, and null stands for failure.
    LONG result = create ? RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                           nullptr)
                         : RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_ALL_ACCESS, &key);
    return result == ERROR_SUCCESS ? key : nullptr;
}

static void StatementIniGetInt(Par *par)
{
    Setting setting;
    ReadSetting(par, setting);
    ReadArrow(par, true);
    NumericTarget target = ReadNumericTarget(par);
    // A null key means either that the setting belongs to a file or that its registry key could
    // not be opened. Both cases go on to the profile call below.
    HKEY key = InRegistry(par, setting) ? OpenSettingKey(setting, false) : nullptr;
    int32_t value = -1;
    if (key) {
        // size goes in as the room available and comes back as the bytes stored. Any value that is
        // absent, not a REG_DWORD or not 4 bytes long reads as -1, so a stored -1 looks the same
        // as a missing one.
        DWORD type = 0, data = 0, size = sizeof data;
        if (RegQueryValueExA(key, setting.key, nullptr, &type, (BYTE *)&data, &size) != ERROR_SUCCESS ||
            type != REG_DWORD || size != 4) {
            data = (DWORD)-1;
        }
        value = (int32_t)data;
        RegCloseKey(key);
    } else {
        value = (int32_t)GetPrivateProfileIntA(setting.section, setting.key, -1, setting.file);
    }
    AssignInt(target, value);
}

static void StatementIniSetInt(Par *par)
{
    Setting setting;
    ReadSetting(par, setting);
    int32_t value = NextInt(par);
    // Unlike the reading statements, a write meant for the registry returns here even when the key
    // cannot be opened; it does not turn to the file.
    if (InRegistry(par, setting)) {
        if (HKEY key = OpenSettingKey(setting, true)) {
            DWORD data = (DWORD)value;
            RegSetValueExA(key, setting.key, 0, REG_DWORD, (const BYTE *)&data, sizeof data);
            RegCloseKey(key);
        }
        return;
    }
    // The longest value, "-2147483648", takes 11 characters and a final zero, so 16 bytes are
    // enough.
    char text[16];
    wsprintfA(text, "%d", value);
    WritePrivateProfileStringA(setting.section, setting.key, text, setting.file);
}

static void StatementIniGetText(Par *par)
{
    Setting setting;
    ReadSetting(par, setting);
    ReadArrow(par, true);
    char *variable = ReadStringVariable(par);
    // Cleared first, so that a value that is absent, of another type or too long for the buffer
    // leaves the variable empty on the registry path.
    variable[0] = 0;
    int capacity = StringCapacity(variable);
    HKEY key = InRegistry(par, setting) ? OpenSettingKey(setting, false) : nullptr;
    if (key) {
        char data[257] = "";
        // One byte less than the buffer is offered, which keeps data[256] free for the terminator.
        // A longer value makes the query fail.
        DWORD type = 0, size = 256;
        if (RegQueryValueExA(key, setting.key, nullptr, &type, (BYTE *)data, &size) == ERROR_SUCCESS &&
            type == REG_SZ) {
            // Registry text may come without a final zero, and StatementIniSetText stores just the
            // characters. "blue" is stored as 4 bytes, comes back with size 4 and gets its zero at
            // data[4].
            data[size < 256 ? size : 256] = 0;
            StoreText(variable, data);
        }
        RegCloseKey(key);
        return;
    }
    // StringCapacity leaves out the terminator while this call's size includes it, hence the one
    // added.
    GetPrivateProfileStringA(setting.section, setting.key, "", variable, capacity + 1, setting.file);
}

static void StatementIniSetText(Par *par)
{
    Setting setting;
    ReadSetting(par, setting);
    ReadComma(par, true);
    char text[TEXT_ARGUMENT];
    FormatScriptText(par, text);
    if (InRegistry(par, setting)) {
        if (HKEY key = OpenSettingKey(setting, true)) {
            RegSetValueExA(key, setting.key, 0, REG_SZ, (const BYTE *)text, (DWORD)strlen(text));
            RegCloseKey(key);
        }
        return;
    }
    WritePrivateProfileStringA(setting.section, setting.key, text, setting.file);
}

static const Keyword IniEntries[] = {
    {"IG", StatementIniGetInt},
    {"IS", StatementIniSetInt},
    {"SG", StatementIniGetText},
    {"SS", StatementIniSetText},
};
// The entry count is written by hand here, as it is for the WI and GROUP tables, so it must change
// together with the table.
static void StatementIni(Par *par) { DispatchGroup(par, "INI", {IniEntries, 4}); }

// --- WI: WIN.INI ---------------------------------------------------------------------

static void ReadEntry(Par *par, char *section, char *key)
{
    // Reads up to and including the arrow, so the caller's next read is the variable that takes
    // the value.
    ReadStringArgument(par, section, false);
    ReadComma(par, true);
    ReadStringArgument(par, key, false);
    ReadArrow(par, true);
}

static void StatementWinIniInt(Par *par)
{
    char section[TEXT_ARGUMENT], key[TEXT_ARGUMENT];
    ReadEntry(par, section, key);
    AssignInt(ReadNumericTarget(par), (int32_t)GetProfileIntA(section, key, -1));
}

static void StatementWinIniText(Par *par)
{
    char section[TEXT_ARGUMENT], key[TEXT_ARGUMENT];
    ReadEntry(par, section, key);
    char *variable = ReadStringVariable(par);
    GetProfileStringA(section, key, "", variable, StringCapacity(variable) + 1);
}

static const Keyword WinIniEntries[] = {{"I", StatementWinIniInt}, {"S", StatementWinIniText}};
static void StatementWinIni(Par *par) { DispatchGroup(par, nullptr, {WinIniEntries, 2}); }

// --- GROUP: Program Manager --------------------------------------------------------------

static void ReadName(Par *par, char *name) { ReadStringArgument(par, name, false); }

static void StatementGroupCreate(Par *par)
{
    char group[TEXT_ARGUMENT], file[TEXT_ARGUMENT] = "";
    ReadName(par, group);
    // With false, ReadComma serves as the test for an optional argument; without the comma the
    // file name stays empty.
    if (ReadComma(par, false)) {
        ReadName(par, file);
    }
    pmCreateGroup(group, file);
}

static void StatementGroupAdd(Par *par)
{
    char line[TEXT_ARGUMENT], title[TEXT_ARGUMENT], icon[TEXT_ARGUMENT] = "";
    int32_t index = 0;
    ReadName(par, line);
    ReadComma(par, true);
    ReadName(par, title);
    // Icon file and index belong together: the index is read after an icon name, and otherwise
    // stays 0 with an empty icon.
    if (ReadComma(par, false)) {
        ReadName(par, icon);
        index = NextInt(par);
    }
    pmAddItem(line, title, icon, (uint32_t)index);
}

static void StatementGroupDeleteItem(Par *par)
{
    char item[TEXT_ARGUMENT];
    ReadName(par, item);
    pmDeleteItem(item);
}

static void StatementGroupDelete(Par *par)
{
    char group[TEXT_ARGUMENT];
    ReadName(par, group);
    pmDeleteGroup(group);
}

static void StatementGroupReload(Par *par)
{
    char group[TEXT_ARGUMENT];
    ReadName(par, group);
    pmReload(group);
}

// Minimised first, then restored: the group comes to the front.
static void StatementGroupShow(Par *par)
{
    char group[TEXT_ARGUMENT];
    ReadName(par, group);
    pmShowGroup(group, 2);
    pmShowGroup(group, 1);
}

static const Keyword GroupEntries[] = {
    {"C", StatementGroupCreate}, {"A", StatementGroupAdd},    {"D", StatementGroupDeleteItem},
    {"K", StatementGroupDelete}, {"R", StatementGroupReload}, {"S", StatementGroupShow},
};
static void StatementGroup(Par *par) { DispatchGroup(par, "GROUP", {GroupEntries, 6}); }

// --- TR, CP ------------------------------------------------------------------------------

static void StatementTrace(Par *par)
{
    // Without the ixa32 library the argument is not even evaluated, so side effects of its
    // expression do not happen.
    if (par->task->ixa32) {
        par->task->trace = EvalInt(par);
    }
}

static void StatementConsolePrint(Par *par)
{
    char text[TEXT_ARGUMENT];
    FormatScriptText(par, text);
    if (par->task->console) {
        DWORD written;
        WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, (DWORD)strlen(text), &written, nullptr);
        return;
    }
    // The text goes through "%s" so that a percent sign in it is printed and not taken as a
    // format.
    TraceLine("%s", text);
}

static const Keyword Entries[] = {
    {"CP", StatementConsolePrint}, {"GROUP", StatementGroup}, {"INI", StatementIni},
    {"TR", StatementTrace},        {"WI", StatementWinIni},
};
// A const object at file level is private to its file in C++; extern makes this table visible to
// the others.
extern const KeywordTable SettingKeywords = {Entries, sizeof Entries / sizeof Entries[0]};
