// COM for the task's thread, bound only while tasks live.  Linked to the
// kernel, OLE32 would load at process start into the low addresses that the
// console runtime's fixed base needs.
#include "script.h"

static HMODULE Ole32;
static int Users;

template <typename Pointer>
static void Bind(HMODULE module, Pointer &pointer, const char *name)
{
    pointer = module ? (Pointer)GetProcAddress(module, name) : nullptr;
}

void TaskLibrariesStart()
{
    if (Users++ == 0) {
        Ole32 = LoadLibraryA("ole32.dll");
    }
    HRESULT(WINAPI * start)(void *);
    Bind(Ole32, start, "CoInitialize");
    if (start) {
        start(nullptr);
    }
}

HRESULT CreateComObject(REFCLSID objectClass, REFIID objectInterface, void **object)
{
    HRESULT(WINAPI * create)(REFCLSID, IUnknown *, DWORD, REFIID, void **);
    Bind(Ole32, create, "CoCreateInstance");
    return create ? create(objectClass, nullptr, CLSCTX_ALL, objectInterface, object) : E_FAIL;
}

void TaskLibrariesEnd()
{
    void(WINAPI * end)();
    Bind(Ole32, end, "CoUninitialize");
    if (end) {
        end();
    }
    if (--Users == 0) {
        FreeLibrary(Ole32);
        Ole32 = nullptr;
    }
}
