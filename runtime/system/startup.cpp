// Library entry of the console runtime: emulated memories, lock, built-in
// resources and the data exports with their initial values.  The older
// build (CONSOLRT_BUILD) keeps both memories on the heap and exports no
// data; its links are offsets from the main-memory base.
#include "runtime.h"
// Only the kernel families used here: the kernel's float ScaleMatrix and the
// console's ScaleMatrix cannot share one file.
#include "tesskern/errors.h"
#include "tesskern/memory.h"
#include "geometry_internal.h"
#include "graphics.h"

#ifdef CONSOLRT_BUILD
#define RUNTIME_NAME "consolrt"
#else
#define RUNTIME_NAME "tessel3d"
#endif

#ifndef CONSOLRT_BUILD
// The game's 2 MB and the runtime's two packet halves.  Packet tags hold
// 24-bit addresses, so this must lie below 16 MB: the library is linked to
// load at a fixed low address and keeps the area in its own data.
alignas(16) static uint8_t MainMemoryArea[MAIN_MEMORY_SIZE];
#endif

extern "C" {
uint8_t *MainMem;
uint16_t *EmulatedVram;
int32_t VSyncCounter = 0;
int32_t VSyncDelayed = 0;
int32_t MMXInstalled = 0;
int32_t TexFilterPossible = -1;
int32_t Zoom8BitTextures = 0;
int32_t Ixa_Lighting = 1;
int32_t Ixa_NoLighting = 0;
int32_t UnnamedValue797 = 5;  // export 797: nothing reads it
}

HINSTANCE RuntimeModule;
CRITICAL_SECTION RuntimeLock;
const uint8_t *FontImage;
const uint8_t *GlyphTable;

// A resource of our own module, locked in place; a missing or short one is
// reported and stops the load rather than leaving a null address behind.
static const uint8_t *LockBuiltInResource(HINSTANCE module, const char *type, int number, DWORD size)
{
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(number), type);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const uint8_t *data = loaded ? (const uint8_t *)LockResource(loaded) : nullptr;
    if (!data || SizeofResource(module, found) < size) {
        ErrorMessage(RUNTIME_NAME ": the built-in resource \"%s\" %d is missing or damaged.", type, number);
        return nullptr;
    }
    return data;
}

static BOOL RuntimeAttach(HINSTANCE module)
{
#ifdef CONSOLRT_BUILD
    BuildPageTexels();
    InitializeCriticalSection(&RuntimeLock);
    EmulatedVram = (uint16_t *)Malloc(VIDEO_MEMORY_SIZE);
    MainMem = (uint8_t *)Malloc(MAIN_MEMORY_SIZE);
    if (!EmulatedVram || !MainMem) {
        return FALSE;
    }
#else
    BuildTexelTableA();
    GeomPackedSwitch = &MMXInstalled;  // the geometry's packed paths follow it
    InitializeCriticalSection(&RuntimeLock);
    EmulatedVram = (uint16_t *)Malloc(VIDEO_MEMORY_SIZE);
    MainMem = MainMemoryArea;
#endif
    FontImage = LockBuiltInResource(module, "TIM", 101, FONT_IMAGE_SIZE);
    if (!FontImage) {
        return FALSE;
    }
    GlyphTable = LockBuiltInResource(module, "KANJI", 112, GLYPH_TABLE_SIZE);
    if (!GlyphTable) {
        return FALSE;
    }
    RuntimeModule = module;
#ifndef CONSOLRT_BUILD
    if ((uintptr_t)MainMem + MAIN_MEMORY_SIZE > 0x1000000) {
        // Moved away from its fixed address (something else sat there):
        // packets in MainMem could not be addressed.
        ErrorMessage("tessel3d: loaded at %p, main memory at %p does not lie below 16 MB.", (void *)module,
                     (void *)MainMem);
        return FALSE;
    }
#endif
    return TRUE;
}

// When the process ends (`ending`), its other threads, the timer's among them,
// have been stopped wherever they were, perhaps holding a lock the timer or
// the heap calls would wait for: then only the log is written.
static void RuntimeDetach(bool ending)
{
    if (!ending) {
        StopFrameTickAtUnload();
    }
#ifdef CONSOLRT_BUILD
    // No timing log; main memory is freed with the video memory, after the
    // tick that might still touch them is killed.
    if (!ending) {
        Free(MainMem);
        MainMem = nullptr;
    }
#else
    WriteTimingLog();
#endif
    if (!ending) {
        Free(EmulatedVram);
        EmulatedVram = nullptr;
    }
}

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved)
{
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        return RuntimeAttach(module);
    case DLL_PROCESS_DETACH:
        RuntimeDetach(reserved != nullptr);
        break;
    }
    return TRUE;
}
