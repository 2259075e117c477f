// What consolrt's load does, for the objects linked here, and the device
// the stand-in wraps: the test's recording one.
#include "fixture.h"
#include "runtime.h"
#include "console/geometry.h"
#include "standin.h"
#include <stdlib.h>

// Points at the running test's own recording device. It must be set before ResetGraph makes the
// back end's device and stay set until TearDownBackEnd is through.
Device3D *TestDevice;

Device3D *WrappedDevice() { return TestDevice; }

// Done once for the whole program. The tests share these blocks: SetUp clears video memory but not
// MainMem, so a test writes the words there that it relies on.
static struct LinkedRuntime {
    LinkedRuntime()
    {
        EmulatedVram = (uint16_t *)calloc(VIDEO_MEMORY_SIZE, 1);
        MainMem = (uint8_t *)calloc(MAIN_MEMORY_SIZE, 1);
        BuildPageTexels();
        InitializeCriticalSection(&RuntimeLock);
        HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(101), "TIM");
        FontImage = (const uint8_t *)LockResource(LoadResource(nullptr, found));
        InitGeom();
    }
} linkedRuntime;

void WithOlderLoad::SetUp()
{
    // The linked objects keep their globals from one test to the next, so the cached page, mode,
    // blend and model stamp are forgotten here. Otherwise a state call could be skipped as already
    // made.
    TestDevice = &device;
    memset(EmulatedVram, 0, VIDEO_MEMORY_SIZE);
    ResetDebugText();
    DrawSyncFunction = nullptr;
    CurrentDrawEnv = {};
    CurrentTexturePage = 0;
    ModeState = MODE_UNSET;
    CurrentPage = NO_PAGE;
    CurrentClut = NO_CLUT;
    TextureBlend = BLEND_NONE;
    ModelMatrixId = -1;
    WalkState = 0;
    DisplayShiftX = DisplayShiftY = 1;
    DisplayAreaWidth = 320;
}

void WithOlderRuntime::SetUp()
{
    WithOlderLoad::SetUp();
    ASSERT_EQ(1, ResetGraph(0));
    device.ClearCalls();
}

void WithOlderLoad::TearDown()
{
    // Textures go first, while there is still a device. The events are closed last, since
    // ResetGraph creates new ones for the next test.
    ReInitializeAllTextures();
    TearDownBackEnd();
    StopFrameTick();
    for (HANDLE *event : {&VSyncEvent, &SpareEvent, &DrawingDoneEvent, &BreakEvent}) {
        CloseHandle(*event);
        *event = nullptr;
    }
    TestDevice = nullptr;
}

std::vector<uint32_t> WithOlderLoad::States(const char *name, uint32_t state) const
{
    std::vector<uint32_t> values;
    for (const FakeCall *call : device.All(name)) {
        if (call->args.at(0) == state) {
            values.push_back(call->args.at(1));
        }
    }
    return values;
}
