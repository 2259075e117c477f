// The two creation routines, looked up by name in their libraries.
#include "platform/direct_x.h"

static FARPROC Bound(const char *library, const char *name)
{
    HMODULE module = GetModuleHandleA(library);
    if (!module) {
        module = LoadLibraryA(library);  // kept for the life of the process
    }
    return module ? GetProcAddress(module, name) : nullptr;
}

HRESULT CreateDirectSound(IDirectSound **object)
{
    typedef HRESULT(WINAPI * Create)(const GUID *, IDirectSound **, IUnknown *);
    static Create create = (Create)Bound("dsound.dll", "DirectSoundCreate");
    *object = nullptr;
    return create ? create(nullptr, object, nullptr) : E_NOTIMPL;
}

HRESULT CreateDirectInput(HINSTANCE module, IDirectInputA **object)
{
    typedef HRESULT(WINAPI * Create)(HINSTANCE, DWORD, IDirectInputA **, IUnknown *);
    static Create create = (Create)Bound("dinput.dll", "DirectInputCreateA");
    *object = nullptr;
    return create ? create(module, DIRECTINPUT_VERSION, object, nullptr) : E_NOTIMPL;
}
