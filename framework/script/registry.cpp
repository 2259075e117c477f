// REGISTRY: one value of the registry read into a variable or written.
// Failures are silent; a read says through its flag variable whether it
// found a value of the target's kind.
#include "script.h"
#include <string.h>

static HKEY RootKey(int32_t root) { return (HKEY)(uintptr_t)(uint32_t)root; }

// The value as a text (REG_SZ only); false leaves the text alone.
static bool ReadText(HKEY key, const char *name, char *text)
{
    char data[256];
    DWORD type = 0, size = sizeof data;
    if (RegQueryValueExA(key, name, nullptr, &type, (BYTE *)data, &size) != ERROR_SUCCESS || type != REG_SZ) {
        return false;
    }
    data[size < sizeof data ? size : sizeof data - 1] = 0;
    StoreText(text, data);
    return true;
}

// At most 4 bytes of the value into a number that starts as 0; true only
// for a REG_DWORD.
static bool ReadNumber(HKEY key, const char *name, int32_t *number)
{
    DWORD type = 0, size = sizeof *number;
    *number = 0;
    LONG status = RegQueryValueExA(key, name, nullptr, &type, (BYTE *)number, &size);
    if (status != ERROR_SUCCESS) {
        *number = 0;
    }
    return status == ERROR_SUCCESS && type == REG_DWORD;
}

// REGISTRY root, subkey, name -> target, flag: reads; under a key that
// cannot be opened with full access the flag is 0.
static void ReadValue(Par *par, HKEY root, const char *subkey, const char *name)
{
    char *text = nullptr;
    NumericTarget target = {};
    if (NextArgumentKind(par) == ARG_STRING) {
        text = ReadStringVariable(par);
    } else {
        target = ReadNumericTarget(par);
    }
    ReadComma(par, true);
    NumericTarget flag = ReadNumericTarget(par);

    HKEY key;
    bool open = RegOpenKeyExA(root, subkey, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS;
    bool found = false;
    int32_t number = 0;
    if (open) {
        found = text ? ReadText(key, name, text) : ReadNumber(key, name, &number);
        RegCloseKey(key);
    }
    if (!text) {
        AssignInt(target, number);
    }
    AssignInt(flag, found);
}

// REGISTRY root, subkey, name, value: a text as REG_SZ, a number as
// REG_DWORD; when the key cannot be made the value is not even read.
static void WriteValue(Par *par, HKEY root, const char *subkey, const char *name)
{
    ReadComma(par, true);
    HKEY key;
    if (RegCreateKeyExA(root, subkey, 0, (char *)"", REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
        return;
    }
    struct Close {
        HKEY key;
        ~Close() { RegCloseKey(key); }
    } close = {key};
    if (NextArgumentKind(par) == ARG_STRING) {
        char text[TEXT_ARGUMENT];
        ReadStringArgument(par, text, false);
        RegSetValueExA(key, name, 0, REG_SZ, (const BYTE *)text, (DWORD)strlen(text) + 1);
    } else {
        int32_t number = EvalInt(par);
        RegSetValueExA(key, name, 0, REG_DWORD, (const BYTE *)&number, sizeof number);
    }
}

static void StatementRegistry(Par *par)
{
    HKEY root = RootKey(EvalInt(par));
    ReadComma(par, true);
    char subkey[TEXT_ARGUMENT], name[TEXT_ARGUMENT];
    ReadStringArgument(par, subkey, false);
    ReadComma(par, true);
    ReadStringArgument(par, name, false);
    if (ReadArrow(par, false)) {
        ReadValue(par, root, subkey, name);
    } else {
        WriteValue(par, root, subkey, name);
    }
}

static const Keyword Entries[] = {{"REG", StatementRegistry}};
extern const KeywordTable RegistryKeywords = {Entries, sizeof Entries / sizeof Entries[0]};
