// What the runtime's load does for the parts linked into this program.
#include "fixture.h"
#include <stdlib.h>

static struct LinkedRuntime {
    LinkedRuntime()
    {
        RuntimeModule = GetModuleHandleA(nullptr);  // the renderer dialog is ours
        InitializeCriticalSection(&RuntimeLock);
        EmulatedVram = (uint16_t *)calloc(VIDEO_MEMORY_SIZE, 1);
        BuildScreenTable();
    }
} linkedRuntime;
