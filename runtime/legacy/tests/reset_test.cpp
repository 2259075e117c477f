// Device set-up and reset of the older back end: ResetGraph, the lights,
// the display calls, the texture filter and the teardown on quit.
#include "fixture.h"
#include "quit.h"
#include "tessel3d/setup.h"
#include "tesskern/matrix.h"
#include <math.h>

// Drives set-up, drawing state and teardown of the older back end against a fake device that
// records each call with its arguments and data. Some tests call ResetGraph themselves and look at
// what it made. The others start with the device in place and check what one call adds to the
// record, reading matrices back through MatrixOf and ExpectMatrix. The paths that end the process
// run in a child, where the exit code is the result.
static D3DMATRIX MatrixOf(const FakeCall *call)
{
    // Stays all zero when the call was not recorded or carried data of another size, so the
    // comparison fails on the non-zero elements instead of reading a null pointer.
    D3DMATRIX m = {};
    if (call && call->data.size() == sizeof m) {
        memcpy(&m, call->data.data(), sizeof m);
    }
    return m;
}

static void ExpectMatrix(const D3DMATRIX &want, const D3DMATRIX &got, const char *what)
{
    // Walks the matrix as sixteen floats in a row starting at _11.
    const float *a = &want._11, *b = &got._11;
    for (int i = 0; i < 16; i++) {
        // The tolerance grows with the wanted value: 1e-6 for an element of 0, 2e-6 for an element
        // of 1.
        EXPECT_NEAR(a[i], b[i], 1e-6f * (1 + fabsf(a[i]))) << what << ", element " << i;
    }
}

TEST_F(WithOlderLoad, ResetGraphMakesTheDeviceMaterialsLightsAndTransforms)
{
    EXPECT_EQ(1, ResetGraph(0));
    ASSERT_TRUE(BackEndDevice);
    EXPECT_EQ(&device, BackEndDevice->device);
    EXPECT_EQ(1u, device.Count("CreateDeviceWindow"));
    ASSERT_TRUE(device.Last("ChooseDriver"));
    EXPECT_EQ((std::vector<uint32_t>{0, 0}), device.Last("ChooseDriver")->args);
    EXPECT_EQ((std::vector<uint32_t>{0, 640, 480}), device.Last("CreateDevice")->args);

    // The view turns y over, which is why the light test below expects a y of 200 to arrive as
    // -200.
    ExpectMatrix(ScaleMatrix(1.0f, -1.0f, 1.0f), MatrixOf(device.Last("SetViewTransform")), "view");
    ExpectMatrix(*IdentityMatrix(), MatrixOf(device.Last("SetWorldTransform")), "model");
    // GsSetProjection(1000) at a display width of 320.
    ExpectMatrix(ProjectionMatrix(1.0f, 20480000.0f, (float)(2 * atan(160.0 / 1000.0))),
                 MatrixOf(device.Last("SetProjectionTransform")), "projection");

    const D3DMATERIAL &m = DrawMaterial->values;
    EXPECT_EQ(1.0f, m.diffuse.r);
    EXPECT_EQ(1.0f, m.diffuse.a);
    EXPECT_EQ(0.0f, m.emissive.r);
    EXPECT_EQ(1.0f, m.emissive.a);
    // Only the state's number is compared, not the value set with it.
    EXPECT_EQ((std::vector<uint32_t>{D3DLIGHTSTATE_MATERIAL}), std::vector<uint32_t>{device.Last("SetLightState")->args[0]});
    // All the lights exist after the reset, but none is on the viewport until GsSetFlatLight gives
    // it a colour.
    for (older::D3DLight *light : FlatLights) {
        ASSERT_TRUE(light);
        EXPECT_EQ(0, light->onViewport);
    }
    EXPECT_EQ(MainMem + PACKET_AREA_OFFSET, PacketCurrent);
    for (const PageTexture &entry : PageTextures) {
        EXPECT_EQ(256, entry.width);
        EXPECT_EQ(256, entry.height);
    }
    EXPECT_EQ(320, CurrentDispEnv.disp.w);
    // A shift of 1 doubles a size: 320 across becomes the 640 of the device made above.
    EXPECT_EQ(1, DisplayShiftX);
    EXPECT_EQ(1, DisplayShiftY);
    EXPECT_EQ(BackEndDevice, GetD3DDevice());
    EXPECT_EQ(DrawMaterial, GetD3DMaterial());
}

// (console/geometry.h and the kernel's matrix header both name ScaleMatrix.)
extern "C" void TESSEL_API SetGeomScreen(int32_t h);

TEST_F(WithOlderRuntime, SetGeomScreenSetsTheDevicesProjection)
{
    // No value repeats the one before it, so a projection left over from the previous pass would
    // fail.
    for (int32_t h : {500, 1000, 250}) {
        SetGeomScreen(h);
        // 160 is half the display width, so a larger h narrows the view: 500 gives about 0.62
        // radians, 250 about 1.14.
        ExpectMatrix(ProjectionMatrix(1.0f, 20480000.0f, (float)(2 * atan(160.0 / h))),
                     MatrixOf(device.Last("SetProjectionTransform")), "projection");
    }
}

TEST_F(WithOlderLoad, ResetGraphOnlyInModeZero)
{
    for (int mode : {1, 3, -1, -2}) {
        // The answer is 1 here too, so the return value does not tell a caller whether a device
        // was made.
        EXPECT_EQ(1, ResetGraph(mode)) << mode;
        EXPECT_FALSE(BackEndDevice) << mode;
    }
    EXPECT_TRUE(device.calls.empty());
}

TESSEL_CHILD(DeviceRefused)
{
    // Runs in a process of its own. The fake has to be in TestDevice before ResetGraph asks for a
    // device, and the 0 at the end is reached only if ResetGraph returns.
    FakeDevice refusing;
    refusing.result = 1;  // CreateDevice fails
    extern Device3D *TestDevice;
    TestDevice = &refusing;
    ResetGraph(0);
    return 0;
}

TEST(OlderReset, ARefusedDeviceIsReportedAndEndsTheProcess)
{
    // Has to be in place before the child starts, because the box comes up while RunSelfChild is
    // still waiting for the exit code.
    BoxAnswerer boxes({IDOK}, true);
    EXPECT_EQ(3, RunSelfChild("DeviceRefused"));
    std::vector<SeenBox> seen = boxes.Seen();
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ("Fehler", seen[0].text);
}

// --- Lights ---------------------------------------------------------------------------------------------
struct FlatLightRecord {
    // The direction goes to the device as it stands, without being brought to unit length: 100
    // becomes 100.0f.
    int32_t x, y, z;
    // Each colour byte is divided by 255, so 51 becomes 0.2.
    uint8_t r, g, b;
};

TEST_F(WithOlderRuntime, FlatLightsAreDirectionalDeviceLights)
{
    FlatLightRecord light = {100, 200, -300, 255, 51, 0};
    EXPECT_EQ(1, GsSetFlatLight(1, &light));
    const D3DLIGHT2 &s = FlatLights[1]->settings;
    EXPECT_EQ(D3DLIGHT_DIRECTIONAL, s.dltType);
    EXPECT_EQ(100.0f, s.dvDirection.x);
    EXPECT_EQ(-200.0f, s.dvDirection.y);  // turned with the view
    EXPECT_EQ(-300.0f, s.dvDirection.z);
    EXPECT_FLOAT_EQ(1.0f, s.dcvColor.r);
    EXPECT_FLOAT_EQ(0.2f, s.dcvColor.g);
    EXPECT_FLOAT_EQ(0.0f, s.dcvColor.b);
    EXPECT_EQ((DWORD)D3DLIGHT_ACTIVE, s.dwFlags);
    EXPECT_EQ(1, FlatLights[1]->onViewport);
    EXPECT_EQ(0, FlatLights[0]->onViewport);

    // No colour: off the viewport, still made; a colour again: back on.
    FlatLightRecord dark = {1, 2, 3, 0, 0, 0};
    // A black light leaves the stored settings alone: the direction checked below is still the 100
    // of the first record, not the 1 of this one.
    EXPECT_EQ(1, GsSetFlatLight(1, &dark));
    EXPECT_EQ(0, FlatLights[1]->onViewport);
    EXPECT_EQ(100.0f, FlatLights[1]->settings.dvDirection.x);
    EXPECT_EQ(1, GsSetFlatLight(1, &light));
    EXPECT_EQ(1, FlatLights[1]->onViewport);

    // Only lights 0 to 2.
    for (int id : {3, -1}) {
        // A number out of range also answers 1; what shows that it was ignored is that the
        // neighbouring lights stay off the viewport.
        EXPECT_EQ(1, GsSetFlatLight(id, &light)) << id;
    }
    EXPECT_EQ(0, FlatLights[0]->onViewport);
    EXPECT_EQ(0, FlatLights[2]->onViewport);
}

TEST_F(WithOlderRuntime, AmbientLightAndFog)
{
    struct Case {
        // 4096 stands for full strength. Each part is divided by 16 and held to 0 to 255: 2048
        // gives 0x80, 16 gives 1, 4096 would give 256 and is held at 0xFF, and -5 gives 0.
        int32_t r, g, b;
        uint32_t colour;
    };
    const Case cases[] = {
        {2048, 1024, 0, 0x804000},
        {4096, 0, 0, 0xFF0000},   // held in its byte rather than spilling into the next
        {0, 8192, 16, 0x00FF01},
        {-5, 0, 4096, 0x0000FF},
    };
    for (const Case &c : cases) {
        GsSetAmbient(c.r, c.g, c.b);
        // The record keeps the earlier cases' calls as well, so only the last one belongs to this
        // case.
        EXPECT_EQ(c.colour, States("SetLightState", D3DLIGHTSTATE_AMBIENT).back()) << c.r << " " << c.g << " " << c.b;
    }
    GsSetLightMode(3);
    GsSetLightMode(2);
    // Mode 3 turns the fog on and mode 2 turns it off, in that order.
    EXPECT_EQ((std::vector<uint32_t>{1, 0}), States("SetRenderState", D3DRENDERSTATE_FOGENABLE));
}

TEST_F(WithOlderRuntime, TextureFilterModeOneIsNearest)
{
    SetTextureFilterMode(1);
    SetTextureFilterMode(0);
    EXPECT_EQ((std::vector<uint32_t>{D3DFILTER_NEAREST, D3DFILTER_LINEAR}),
              States("SetRenderState", D3DRENDERSTATE_TEXTUREMAG));
    EXPECT_EQ((std::vector<uint32_t>{D3DFILTER_NEAREST, D3DFILTER_LINEAR}),
              States("SetRenderState", D3DRENDERSTATE_TEXTUREMIN));
}

// --- Display ---------------------------------------------------------------------------------------------
TEST_F(WithOlderRuntime, PutDispEnvSetsTheShiftsAndFlips)
{
    struct Case {
        // Widths of 640 and 512 need no shift and 320 needs one; 480 lines need none and 240 need
        // one. The two directions are settled separately, as the 320 by 480 case shows.
        int16_t w, h;
        uint8_t interlace;
        int shiftX, shiftY;
    };
    const Case cases[] = {{640, 480, 1, 0, 0}, {320, 240, 0, 1, 1}, {320, 480, 1, 1, 0}, {512, 240, 0, 0, 1}};
    for (const Case &c : cases) {
        DispEnv env = {{0, 0, c.w, c.h}, {0, 0, 256, 240}, c.interlace, 0, 0, 0};
        // Cleared for each case so that the count below is that of a single PutDispEnv.
        device.ClearCalls();
        EXPECT_EQ(0, PutDispEnv(&env));
        EXPECT_EQ(c.shiftX, DisplayShiftX) << c.w;
        EXPECT_EQ(c.shiftY, DisplayShiftY) << c.w;
        EXPECT_EQ(1u, device.Count("Present"));
        EXPECT_EQ(c.w, CurrentDispEnv.disp.w);
    }
    device.ClearCalls();
    GsSwapDispBuff();
    EXPECT_EQ(1u, device.Count("Present"));
}

// --- Teardown ---------------------------------------------------------------------------------------------
TEST_F(WithOlderRuntime, TheQuitMessageTearsDownThenRaisesTheQuit)
{
    // Puts a light on the viewport first, so that the teardown has one in use to take down.
    FlatLightRecord light = {0, 0, 1, 255, 255, 255};
    GsSetFlatLight(0, &light);
    PostQuitMessage(0);
    // The exception comes out of PollMessages only after the teardown, so the checks below already
    // see the pointers cleared.
    EXPECT_THROW(PollMessages(), QuitException);
    EXPECT_FALSE(BackEndDevice);
    EXPECT_FALSE(DrawMaterial);
    EXPECT_FALSE(FlatLights[0]);
    EXPECT_TRUE(device.destroyed);
    EXPECT_EQ(1u, device.Count("ReleaseDevice"));
    EXPECT_TRUE(BackgroundMaterial);  // never destroyed
}

TESSEL_CHILD(QuitNotCaught)
{
    // Nothing here catches the QuitException, so the 0 at the end is reached only if PollMessages
    // returns.
    FakeDevice quiet;
    extern Device3D *TestDevice;
    TestDevice = &quiet;
    ResetGraph(0);
    PostQuitMessage(0);
    PollMessages();
    return 0;
}

TEST(OlderReset, AQuitNothingCatchesEndsWithExitCodeOne)
{
    // Differs from the 3 of a refused device, so the two endings can be told apart.
    EXPECT_EQ(1, RunSelfChild("QuitNotCaught"));
}
