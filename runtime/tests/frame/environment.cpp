// What the runtime's load does for the frame loop: main memory and the
// built-in debug font (linked into this program as a resource).
#include "fixture.h"

alignas(16) static uint8_t TestMainMemory[MAIN_MEMORY_SIZE];

static struct RuntimeLockReady {
    RuntimeLockReady() { InitializeCriticalSection(&RuntimeLock); }
} runtimeLockReady;

void WithFrame::SetUp()
{
    WithRenderer::SetUp();
    MainMem = TestMainMemory;
    if (!FontImage) {
        HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(101), "TIM");
        FontImage = (const uint8_t *)LockResource(LoadResource(nullptr, found));
    }
    ResetPacketArea();
    ResetDebugText();
    VSyncDelayed = 0;
    DrawSyncFunction = nullptr;
    CurrentDrawEnv = {};
    KeyBufferEnabled = 0;
}
