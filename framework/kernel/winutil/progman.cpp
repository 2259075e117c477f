// Program Manager commands over DDE.
#include "kernel.h"
#include <ddeml.h>
#include <stdio.h>
#include <string.h>

static HDDEDATA CALLBACK IgnoreDde(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR)
{
    return nullptr;
}

// Sends one command; 1 when Program Manager accepted it.
static int SendProgmanCommand(const char *command)
{
    DWORD instance = 0;
    if (DdeInitializeA(&instance, IgnoreDde, CBF_FAIL_ALLSVRXACTIONS, 0) != DMLERR_NO_ERROR) {
        return 0;
    }
    HSZ name = DdeCreateStringHandleA(instance, "PROGMAN", CP_WINANSI);
    HCONV conversation = DdeConnect(instance, name, name, nullptr);
    int accepted = 0;
    if (conversation) {
        accepted = DdeClientTransaction((LPBYTE)command, (DWORD)strlen(command) + 1, conversation, nullptr, 0,
                                        XTYP_EXECUTE, 1000, nullptr) != nullptr;
        DdeDisconnect(conversation);
    }
    DdeFreeStringHandle(instance, name);
    DdeUninitialize(instance);
    return accepted;
}

// An argument as the command carries it: a name holding brackets,
// parentheses or commas would end the command or start another, so it goes
// in quotes; one that also holds quotes cannot be carried (null).
static const char *Argument(const char *text, char (&quoted)[260])
{
    if (!strpbrk(text, "[](),")) {
        return text;
    }
    if (strchr(text, '"')) {
        return nullptr;
    }
    snprintf(quoted, sizeof quoted, "\"%s\"", text);
    return quoted;
}

// Formats and sends a command of one to three text arguments (unused ones
// null) and a number; 0 without sending when an argument cannot be carried.
static int Command(const char *format, const char *a, const char *b = nullptr, const char *c = nullptr,
                   uint32_t number = 0)
{
    char quotedA[260], quotedB[260], quotedC[260];
    const char *argA = Argument(a, quotedA);
    const char *argB = b ? Argument(b, quotedB) : "";
    const char *argC = c ? Argument(c, quotedC) : "";
    if (!argA || !argB || !argC) {
        return 0;
    }
    char command[256];
    if (c) {
        snprintf(command, sizeof command, format, argA, argB, argC, number);
    } else if (b) {
        snprintf(command, sizeof command, format, argA, argB, number);
    } else {
        snprintf(command, sizeof command, format, argA, number);
    }
    return SendProgmanCommand(command);
}

static bool Given(const char *text) { return text && *text; }

extern "C" int TESSEL_API pmCreateGroup(const char *group, const char *groupFile)
{
    if (!group) {
        return 0;
    }
    return Given(groupFile) ? Command("[CreateGroup(%s,%s)]", group, groupFile) : Command("[CreateGroup(%s)]", group);
}

extern "C" int TESSEL_API pmDeleteGroup(const char *group)
{
    return Given(group) ? Command("[DeleteGroup(%s)]", group) : 0;
}

extern "C" int TESSEL_API pmShowGroup(const char *group, uint32_t show)
{
    return Given(group) ? Command("[ShowGroup(%s,%u)]", group, nullptr, nullptr, show & 0xFFFF) : 0;
}

extern "C" int TESSEL_API pmAddItem(const char *commandLine, const char *caption, const char *iconFile,
                                    uint32_t iconIndex)
{
    if (!commandLine || !caption) {
        return 0;
    }
    return Given(iconFile) ? Command("[AddItem(%s,%s,%s,%u)]", commandLine, caption, iconFile, iconIndex & 0xFFFF)
                           : Command("[AddItem(%s,%s)]", commandLine, caption);
}

extern "C" int TESSEL_API pmDeleteItem(const char *item) { return Given(item) ? Command("[DeleteItem(%s)]", item) : 0; }
extern "C" int TESSEL_API pmReplaceItem(const char *item)
{
    return Given(item) ? Command("[ReplaceItem(%s)]", item) : 0;
}
extern "C" int TESSEL_API pmReload(const char *group) { return Given(group) ? Command("[ReloadGroup(%s)]", group) : 0; }
