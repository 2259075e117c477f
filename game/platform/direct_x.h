// DirectSound and DirectInput, bound at first use: loading their libraries
// with the program could let Wine map them into the console runtime's fixed
// place before the runtime is loaded.
#ifndef GAME_PLATFORM_DIRECT_X_H
#define GAME_PLATFORM_DIRECT_X_H

#define DIRECTINPUT_VERSION 0x0500
#include <windows.h>
#include <dinput.h>
#include <mmsystem.h>
#include <dsound.h>

// Failures answer an error (E_NOTIMPL when the library is missing).
HRESULT CreateDirectSound(IDirectSound **object);
HRESULT CreateDirectInput(HINSTANCE module, IDirectInputA **object);

#endif
