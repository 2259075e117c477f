// The real device on Wine's virtual desktop: full-screen 16-bit display,
// drawing read back from the buffers, resolution change, release and
// re-creation, textures.  (CTest runs these under the "display" lock.)
#include "tessel_test.h"
#include "devpick.h"
#include <string.h>

// Losing the focus to another program's window would give the display mode
// back to the desktop.
TESSEL_OWN_DESKTOP("DeviceTests");

namespace {

// Drives the real device through window, driver choice, creation, drawing and presenting, and
// judges the result by pixels read from its surfaces. A fixture owns one device and one window per
// test; the device must have the window before a driver is chosen, and a driver before it is
// created. Drawing helpers leave a finished frame in the back buffer, so a test reads it there,
// presents it and then reads the primary surface. The texture fixture adds a textured quad to this
// path. Tests also look into the device's context, which is why the interface pointer is cast to
// its concrete class.
struct Rgb8 {
    int r, g, b;
};

// One pixel of a locked 16- or 32-bit surface, scaled to 8 bits a channel.
Rgb8 ReadPixel(IDirectDrawSurface *surface, int x, int y)
{
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof desc;
    // Returned when the lock fails. The values lie far outside 0 to 255, so Near rejects them
    // whatever colour was expected, black included.
    Rgb8 colour = {-1000, -1000, -1000};
    if (surface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr) != DD_OK) {
        return colour;
    }
    // Rows are lPitch bytes apart, which can be more than the width times the pixel size.
    const uint8_t *row = (const uint8_t *)desc.lpSurface + y * desc.lPitch;
    uint32_t pixel = 0;
    // Copies 2 or 4 bytes into a zeroed 32-bit value. On little-endian x86 they land in the low
    // end, where the channel masks expect them.
    memcpy(&pixel, row + x * (desc.ddpfPixelFormat.dwRGBBitCount / 8),
           desc.ddpfPixelFormat.dwRGBBitCount / 8);
    surface->Unlock(nullptr);
    // Moves the mask and the pixel down to bit 0, then scales to 255. Red 0x8000 under mask 0xF800
    // shifts by 11 and leaves 16 of 31, and 16 * 255 / 31 gives 131.
    auto channel = [pixel](DWORD mask) {
        int shift = 0;
        // The test for a non-zero mask keeps the loop from running forever on a format without
        // that channel; the division below is guarded for the same reason.
        while (mask && !(mask & 1)) {
            mask >>= 1;
            shift++;
        }
        return mask ? (int)(((pixel >> shift) & mask) * 255 / mask) : 0;
    };
    colour.r = channel(desc.ddpfPixelFormat.dwRBitMask);
    colour.g = channel(desc.ddpfPixelFormat.dwGBitMask);
    colour.b = channel(desc.ddpfPixelFormat.dwBBitMask);
    return colour;
}

::testing::AssertionResult Near(Rgb8 seen, int r, int g, int b, int tolerance = 12)
{
    // One step of a 5-bit channel is about 8 of 255, so a tolerance of 12 forgives a rounding
    // difference of one step but not of two.
    if (abs(seen.r - r) <= tolerance && abs(seen.g - g) <= tolerance && abs(seen.b - b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "pixel (" << seen.r << ", " << seen.g << ", " << seen.b
                                         << ") is not near (" << r << ", " << g << ", " << b << ")";
}

// Builds a vertex already in screen coordinates, which Direct3D neither transforms nor lights, so
// tests can place corners by pixel.
D3DTLVERTEX Vertex(float x, float y, D3DCOLOR colour, float u = 0, float v = 0)
{
    D3DTLVERTEX vertex = {};
    vertex.sx = x;
    vertex.sy = y;
    vertex.sz = 0.5f;
    // An equal rhw on all corners means no perspective, so texture coordinates run evenly across
    // the screen.
    vertex.rhw = 1.0f;
    vertex.color = colour;
    vertex.specular = 0;
    vertex.tu = u;
    vertex.tv = v;
    return vertex;
}

// Gives each test a fresh device with its window attached but no driver chosen. Tests that draw
// call Create first; the z-buffer and missing-window tests take these steps themselves.
class Display : public ::testing::Test {
protected:
    void SetUp() override
    {
        device = (D3DDevice *)Create3DDevice();
        ASSERT_NE(nullptr, device);
        device->CreateDeviceWindow(&window);
        ASSERT_TRUE(IsWindow(window));
        // Attaching the window also fills the driver list, which ChooseDriver needs.
        device->SetWindow(window);
    }
    void TearDown() override
    {
        // Turns off deferred release first, so that what is let go from here on is not queued for
        // a later Present.
        device->SetImmediateRelease(1);
        // The device goes before its window, because the window's user data points to the device
        // while one is created.
        device->Destroy();
        DestroyWindow(window);
        MSG message;
        // Empties the thread's queue, so that messages left over from this window do not reach the
        // next test.
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    void Create(int software, int width, int height)
    {
        // Must come before CreateDevice, which builds on the chosen driver. An assertion that
        // fails in this helper leaves the helper, not the test that called it.
        device->ChooseDriver(software, software);
        ASSERT_EQ(1, device->CreateDevice(0, width, height));
        // A desktop that is still starting may take its own size back after
        // the first mode change of the process; then start over once.
        static bool settled;
        // Compares the width the primary surface really has with the width the device believes it
        // set. The flag is static, so the check is made on the first creation of the process.
        if (!settled && Screen().cx != device->context.screen.right) {
            // Release forgets the window and the driver list, so both steps before creation have
            // to be repeated.
            device->ReleaseDevice();
            device->SetWindow(window);
            device->ChooseDriver(software, software);
            ASSERT_EQ(1, device->CreateDevice(0, width, height));
        }
        settled = true;
        // Without culling, the winding of the test triangles does not matter.
        device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    }
    // A frame with one flat triangle, left unpresented.
    void DrawTriangle(float x0, float y0, float x1, float y1, float x2, float y2, D3DCOLOR colour)
    {
        D3DTLVERTEX vertices[3] = {Vertex(x0, y0, colour), Vertex(x1, y1, colour), Vertex(x2, y2, colour)};
        // A texture left from an earlier draw would mix with the vertex colours.
        ASSERT_EQ(DD_OK, device->SetTexture(nullptr));
        ASSERT_EQ(DD_OK, device->ClearTarget(nullptr, 0));
        ASSERT_EQ(DD_OK, device->BeginScene());
        ASSERT_EQ(DD_OK, device->DrawPrimitive(D3DPT_TRIANGLELIST, D3DVT_TLVERTEX, vertices, 3, D3DDP_WAIT));
        ASSERT_EQ(DD_OK, device->EndScene());
    }
    Rgb8 Back(int x, int y) { return ReadPixel(device->context.backBuffer, x, y); }
    // Meaningful after a Present; until then the primary surface still shows the previous frame.
    Rgb8 Front(int x, int y) { return ReadPixel(device->context.primary, x, y); }
    // Asks the primary surface for its size, not the device's own fields, so a test can compare
    // the two.
    SIZE Screen()
    {
        DDSURFACEDESC desc = {};
        desc.dwSize = sizeof desc;
        device->context.primary->GetSurfaceDesc(&desc);
        return SIZE{(LONG)desc.dwWidth, (LONG)desc.dwHeight};
    }

    D3DDevice *device = nullptr;
    HWND window = nullptr;
};

}  // namespace

TEST_F(Display, HardwareDeviceDrawsATriangleAndPresentsIt)
{
    Create(0, 640, 480);
    EXPECT_EQ(1, device->IsHardware());
    EXPECT_EQ(1, device->IsActive());
    SIZE screen = Screen();
    EXPECT_EQ(640, screen.cx);
    EXPECT_EQ(480, screen.cy);
    DDPIXELFORMAT format = {};
    format.dwSize = sizeof format;
    ASSERT_EQ(DD_OK, device->GetPixelFormat(&format));
    EXPECT_EQ(16u, format.dwRGBBitCount);
    EXPECT_EQ(device->GetHardwareDesc(), device->GetDeviceDesc());
    EXPECT_NE(0, device->GetTextureDepth());
    EXPECT_EQ(16, device->GetAlphaTextureDepth());
    EXPECT_EQ(device->GetAlphaTextureDepth(), device->GetAlphaTextureDepth2());
    // The display may offer further sizes, so the mask is cut down to the three that must be
    // there.
    uint32_t modes = device->GetResolutionMask();
    EXPECT_EQ(RESOLUTION_640x480 | RESOLUTION_800x600 | RESOLUTION_1024x768,
              modes & (RESOLUTION_640x480 | RESOLUTION_800x600 | RESOLUTION_1024x768));

    // The long side runs along x + y = 400. The point (150, 150) sums to 300 and is inside; (290,
    // 290) sums to 580 and is outside, though within the bounding box.
    DrawTriangle(100, 100, 300, 100, 100, 300, 0xFFFF0000);
    EXPECT_TRUE(Near(Back(150, 150), 255, 0, 0));
    EXPECT_TRUE(Near(Back(400, 400), 0, 0, 0));
    HDC dc;
    ASSERT_EQ(DD_OK, device->GetBackDC(&dc));
    COLORREF seen = GetPixel(dc, 120, 120);
    // The DC is given back before anything else uses the surface, as DirectDraw keeps a surface
    // locked while its DC is out.
    device->ReleaseBackDC(dc);
    EXPECT_TRUE(Near({GetRValue(seen), GetGValue(seen), GetBValue(seen)}, 255, 0, 0));

    ASSERT_EQ(DD_OK, device->Present());
    EXPECT_TRUE(Near(Front(150, 150), 255, 0, 0));
    EXPECT_TRUE(Near(Front(290, 290), 0, 0, 0));
    ASSERT_EQ(DD_OK, device->GetFrontDC(&dc));
    seen = GetPixel(dc, 120, 120);
    device->ReleaseFrontDC(dc);
    EXPECT_TRUE(Near({GetRValue(seen), GetGValue(seen), GetBValue(seen)}, 255, 0, 0));
}

TEST_F(Display, SoftwareDeviceDrawsIntoItsOwnBackBuffer)
{
    Create(1, 640, 480);
    EXPECT_EQ(0, device->IsHardware());
    EXPECT_TRUE(IsEqualGUID(IID_IDirect3DRGBDevice, device->chosenDevice->guid));
    EXPECT_EQ(device->GetSoftwareDesc(), device->GetDeviceDesc());
    DDSCAPS caps;
    device->context.backBuffer->GetCaps(&caps);
    // Software emulation renders in system memory, so Present has to carry the picture to the
    // screen.
    EXPECT_TRUE(caps.dwCaps & DDSCAPS_SYSTEMMEMORY);

    DrawTriangle(100, 100, 300, 100, 100, 300, 0xFF00FF00);
    EXPECT_TRUE(Near(Back(150, 150), 0, 255, 0));
    ASSERT_EQ(DD_OK, device->Present());
    EXPECT_TRUE(Near(Front(150, 150), 0, 255, 0));
    EXPECT_TRUE(Near(Front(400, 400), 0, 0, 0));
}

TEST_F(Display, ClearingWithACountOfZeroClearsTheWholeArea)
{
    Create(0, 640, 480);
    DrawTriangle(0, 0, 640, 0, 0, 480, 0xFFFFFFFF);
    EXPECT_TRUE(Near(Back(300, 100), 255, 255, 255));
    // The members of D3DRECT are unions, hence the inner braces; the values are x1, y1, x2, y2.
    D3DRECT corner = {{0}, {0}, {10}, {10}};
    // A rectangle is passed along with a count of zero: the count decides, and the rectangle must
    // be ignored.
    ASSERT_EQ(DD_OK, device->ClearTarget(&corner, 0));
    EXPECT_TRUE(Near(Back(300, 100), 0, 0, 0));
    DrawTriangle(0, 0, 640, 0, 0, 480, 0xFFFFFFFF);
    ASSERT_EQ(DD_OK, device->ClearTarget(&corner, 1));
    // With a count of one the same rectangle limits the clear, so this pixel stays white while (5,
    // 5) turns black.
    EXPECT_TRUE(Near(Back(300, 100), 255, 255, 255));
    EXPECT_TRUE(Near(Back(5, 5), 0, 0, 0));
}

TEST_F(Display, RenderStateHelpersSetWhatTheyName)
{
    Create(0, 640, 480);
    IDirect3DDevice2 *d3d = device->GetDirect3DDevice();
    ASSERT_EQ(device->context.device3D, d3d);
    // Starts from a value that none of the checks expects, so a failed query cannot pass for a
    // state of 0 or 1.
    auto state = [d3d](D3DRENDERSTATETYPE type) {
        DWORD value = 0xDEAD;
        d3d->GetRenderState(type, &value);
        return value;
    };
    device->SetTextureFilter(1);
    EXPECT_EQ((DWORD)D3DFILTER_NEAREST, state(D3DRENDERSTATE_TEXTUREMAG));
    EXPECT_EQ((DWORD)D3DFILTER_NEAREST, state(D3DRENDERSTATE_TEXTUREMIN));
    device->SetTextureFilter(2);
    EXPECT_EQ((DWORD)D3DFILTER_LINEAR, state(D3DRENDERSTATE_TEXTUREMAG));
    EXPECT_EQ((DWORD)D3DFILTER_LINEAR, state(D3DRENDERSTATE_TEXTUREMIN));
    // Different values for u and v, so that swapping them would show.
    device->SetWrap(1, 0);
    EXPECT_EQ(1u, state(D3DRENDERSTATE_WRAPU));
    EXPECT_EQ(0u, state(D3DRENDERSTATE_WRAPV));
    device->SetAlphaBlendEnable(1);
    device->SetSrcBlend(D3DBLEND_SRCALPHA);
    device->SetDestBlend(D3DBLEND_INVSRCALPHA);
    EXPECT_EQ(1u, state(D3DRENDERSTATE_ALPHABLENDENABLE));
    EXPECT_EQ((DWORD)D3DBLEND_SRCALPHA, state(D3DRENDERSTATE_SRCBLEND));
    EXPECT_EQ((DWORD)D3DBLEND_INVSRCALPHA, state(D3DRENDERSTATE_DESTBLEND));
    device->SetShadeMode(D3DSHADE_FLAT);
    EXPECT_EQ((DWORD)D3DSHADE_FLAT, state(D3DRENDERSTATE_SHADEMODE));
    // Creation left these behind.
    EXPECT_EQ(1u, state(D3DRENDERSTATE_COLORKEYENABLE));
    EXPECT_EQ(0u, state(D3DRENDERSTATE_SPECULARENABLE));
    // No texture has been set since creation, so the handle is still the one from the draw
    // material.
    EXPECT_EQ(device->drawMaterial->material.hTexture, state(D3DRENDERSTATE_TEXTUREHANDLE));
}

TEST_F(Display, ResolutionChangesAndFallsBack)
{
    Create(0, 640, 480);
    ASSERT_EQ(1, device->ChangeDeviceResolution(800, 600));
    SIZE screen = Screen();
    EXPECT_EQ(800, screen.cx);
    EXPECT_EQ(600, screen.cy);
    EXPECT_EQ(800, device->width);
    // Create set this before the change of resolution; it is set again so that winding still does
    // not matter.
    device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    // Lies wholly outside 640 x 480, so it appears only if the buffers grew with the mode.
    DrawTriangle(700, 500, 790, 500, 700, 590, 0xFF0000FF);
    EXPECT_TRUE(Near(Back(710, 510), 0, 0, 255));
    ASSERT_EQ(DD_OK, device->Present());
    EXPECT_TRUE(Near(Front(710, 510), 0, 0, 255));

    // After a change to 1024 x 768 a clear without rectangles reaches the corner.
    ASSERT_EQ(1, device->ChangeDeviceResolution(1024, 768));
    EXPECT_EQ(1024, Screen().cx);
    device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    DrawTriangle(900, 650, 1020, 650, 900, 760, 0xFFFFFFFF);
    EXPECT_TRUE(Near(Back(920, 670), 255, 255, 255));
    // The pixel lies beyond 800 x 600, so a clear area kept from the previous size would miss it.
    ASSERT_EQ(DD_OK, device->ClearTarget(nullptr, 0));
    EXPECT_TRUE(Near(Back(920, 670), 0, 0, 0));

    // A size the display does not list: the last renderable 16-bit mode.
    ASSERT_EQ(1, device->ChangeDeviceResolution(700, 500));
    // The device keeps the size that was asked for, while the screen has the size of the mode
    // found. The mode itself depends on the display, so it is compared and not spelled out.
    EXPECT_EQ(700, device->width);
    EXPECT_EQ(16u, device->context.mode->desc.ddpfPixelFormat.dwRGBBitCount);
    EXPECT_EQ((LONG)device->context.mode->desc.dwWidth, Screen().cx);
}

TEST_F(Display, AModeTheDisplayRefusesFallsBackTo640x480)
{
    Create(0, 640, 480);
    ASSERT_EQ(1, device->ChangeDeviceResolution(800, 600));
    // A listed mode that setting refuses.
    DDSURFACEDESC odd = device->context.mode->desc;
    odd.dwWidth = 808;
    odd.dwHeight = 606;
    // Listing the mode makes the choice find an exact match, so the failure comes when the display
    // is asked to switch and not in the search.
    AppendMode(device->context.driver, &odd);
    ASSERT_EQ(1, device->ChangeDeviceResolution(808, 606));
    EXPECT_EQ(640, Screen().cx);
    EXPECT_EQ(480, Screen().cy);
    EXPECT_EQ(640, device->context.screen.right);
    EXPECT_EQ(640u, device->context.mode->desc.dwWidth);
    // The requested size stays in width and height, though screen, mode and viewport are all at
    // 640 x 480.
    EXPECT_EQ(808, device->width);
    EXPECT_EQ(606, device->height);
    D3DVIEWPORT2 seen = {};
    seen.dwSize = sizeof seen;
    device->context.viewport->GetViewport2(&seen);
    EXPECT_EQ(640u, seen.dwWidth);
    EXPECT_EQ(480u, seen.dwHeight);
}

TEST_F(Display, ReleaseForgetsEverythingAndCreationWorksAgain)
{
    Create(0, 640, 480);
    // A second creation returns 0 and leaves the existing device as it was.
    EXPECT_EQ(0, device->CreateDevice(0, 640, 480));  // already created
    EXPECT_EQ(1, device->ReleaseDevice());
    EXPECT_EQ(nullptr, device->context.directDraw);
    EXPECT_EQ(nullptr, device->context.window);
    EXPECT_EQ(0, Drivers.initialised);
    // The window no longer leads to the device, so later messages cannot reach a released one.
    EXPECT_EQ(0, GetWindowLongPtrA(window, GWLP_USERDATA));

    // Needed before Create, because release dropped the window and emptied the driver list; this
    // fills the list again.
    device->SetWindow(window);
    EXPECT_EQ(1, Drivers.initialised);
    Create(0, 640, 480);
    EXPECT_EQ((LONG_PTR)device, GetWindowLongPtrA(window, GWLP_USERDATA));
    DrawTriangle(100, 100, 300, 100, 100, 300, 0xFFFFFF00);
    ASSERT_EQ(DD_OK, device->Present());
    EXPECT_TRUE(Near(Front(150, 150), 255, 255, 0));
}

TEST_F(Display, LeavingTheAppMinimisesAndReturningClearsTheBuffers)
{
    // Before a device is attached the message is only answered.
    EXPECT_EQ(0, SendMessageA(window, WM_ACTIVATEAPP, FALSE, 0));
    EXPECT_FALSE(IsIconic(window));

    Create(0, 640, 480);
    DrawTriangle(0, 0, 640, 0, 0, 480, 0xFFFFFFFF);
    EXPECT_TRUE(Near(Back(100, 100), 255, 255, 255));
    // SendMessage returns after the window procedure has finished, so the effects can be checked
    // at once.
    SendMessageA(window, WM_ACTIVATEAPP, FALSE, 0);
    EXPECT_EQ(0, device->IsActive());
    EXPECT_TRUE(IsIconic(window));

    SendMessageA(window, WM_ACTIVATEAPP, TRUE, 0);
    EXPECT_EQ(1, device->IsActive());
    EXPECT_FALSE(IsIconic(window));
    // The white triangle covered this pixel before, so black shows that the return cleared the
    // back buffer.
    EXPECT_TRUE(Near(Back(100, 100), 0, 0, 0));
}

TEST_F(Display, ZBufferKeepsTheNearerTriangle)
{
    // Does not use Create, which asks for no z-buffer. The driver has to be chosen before its
    // hardware description can be read.
    device->ChooseDriver(0, 0);
    if (!device->GetHardwareDesc()->dwDeviceZBufferBitDepth) {
        GTEST_SKIP() << "the device names no z-buffer depth";
    }
    ASSERT_EQ(1, device->CreateDevice(1, 640, 480));
    ASSERT_NE(nullptr, device->context.zBuffer);
    device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    D3DTLVERTEX nearer[3] = {Vertex(0, 0, 0xFFFF0000), Vertex(640, 0, 0xFFFF0000), Vertex(0, 480, 0xFFFF0000)};
    D3DTLVERTEX farther[3] = {Vertex(0, 0, 0xFF0000FF), Vertex(640, 0, 0xFF0000FF), Vertex(0, 480, 0xFF0000FF)};
    for (D3DTLVERTEX &v : nearer) {
        v.sz = 0.2f;
    }
    for (D3DTLVERTEX &v : farther) {
        v.sz = 0.8f;
    }
    ASSERT_EQ(DD_OK, device->ClearTarget(nullptr, 0));
    // Clearing the picture does not clear the depths; old ones could hide either triangle.
    ASSERT_EQ(DD_OK, device->ClearZBuffer(nullptr, 0));
    ASSERT_EQ(DD_OK, device->BeginScene());
    device->DrawPrimitive(D3DPT_TRIANGLELIST, D3DVT_TLVERTEX, nearer, 3, D3DDP_WAIT);
    // Drawn second over the same area: without a depth test blue would cover the red.
    device->DrawPrimitive(D3DPT_TRIANGLELIST, D3DVT_TLVERTEX, farther, 3, D3DDP_WAIT);
    ASSERT_EQ(DD_OK, device->EndScene());
    EXPECT_TRUE(Near(Back(100, 100), 255, 0, 0));
}

TEST_F(Display, ViewportKeepsTheAspectOfItsSize)
{
    Create(0, 640, 480);
    // The clip height follows from the shape: 200 / 320 = 0.625, so y starts at 0.625 and spans
    // twice that, 1.25, while x stays at -1 with a width of 2.
    ASSERT_EQ(DD_OK, device->SetViewport(16, 8, 320, 200));
    D3DVIEWPORT2 seen = {};
    seen.dwSize = sizeof seen;
    ASSERT_EQ(DD_OK, device->context.viewport->GetViewport2(&seen));
    EXPECT_EQ(16u, seen.dwX);
    EXPECT_EQ(8u, seen.dwY);
    EXPECT_EQ(320u, seen.dwWidth);
    EXPECT_EQ(200u, seen.dwHeight);
    EXPECT_FLOAT_EQ(-1.0f, seen.dvClipX);
    EXPECT_FLOAT_EQ(2.0f, seen.dvClipWidth);
    EXPECT_FLOAT_EQ(0.625f, seen.dvClipY);
    EXPECT_FLOAT_EQ(1.25f, seen.dvClipHeight);

    // A device on which CreateDevice was never called has no viewport to set and must report that.
    D3DDevice *bare = (D3DDevice *)Create3DDevice();
    EXPECT_EQ(DEVPICK_E_NODEVICE, bare->SetViewport(0, 0, 640, 480));
    bare->Destroy();
}

TEST_F(Display, CreationFailsWithoutAWindow)
{
    device->ChooseDriver(0, 0);
    // Clears the device's copy only; the fixture keeps its own handle, so TearDown can still
    // destroy the window.
    device->context.window = nullptr;
    EXPECT_EQ(0, device->CreateDevice(0, 640, 480));
    // A failed creation must not leave a DirectDraw object behind.
    EXPECT_EQ(nullptr, device->context.directDraw);
}

namespace {

// Describes a 16-bit pixel layout by its channel masks. An alpha mask of 0 also leaves out the
// alpha flag, as for 565.
DDPIXELFORMAT Format16(DWORD r, DWORD g, DWORD b, DWORD a)
{
    DDPIXELFORMAT f = {};
    f.dwSize = sizeof f;
    f.dwFlags = DDPF_RGB | (a ? DDPF_ALPHAPIXELS : 0);
    f.dwRGBBitCount = 16;
    f.dwRBitMask = r;
    f.dwGBitMask = g;
    f.dwBBitMask = b;
    f.dwRGBAlphaBitMask = a;
    return f;
}

}  // namespace

class DisplayTextures : public Display {
protected:
    // A full-screen quad with the texture, nearest filtering, white vertices.
    void DrawTextured(Texture3D *texture)
    {
        // Strip order: top left, top right, bottom left, bottom right. The two triangles share the
        // diagonal and fill the screen.
        D3DTLVERTEX quad[4] = {
            Vertex(0, 0, 0xFFFFFFFF, 0, 0), Vertex(640, 0, 0xFFFFFFFF, 1, 0),
            Vertex(0, 480, 0xFFFFFFFF, 0, 1), Vertex(640, 480, 0xFFFFFFFF, 1, 1),
        };
        ASSERT_EQ(DD_OK, device->SetTexture(texture));
        device->SetTextureFilter(1);
        // Modulating by white vertices leaves the texture's own colours, which can then be
        // compared directly.
        device->SetTextureMapBlend(D3DTBLEND_MODULATE);
        ASSERT_EQ(DD_OK, device->ClearTarget(nullptr, 0));
        ASSERT_EQ(DD_OK, device->BeginScene());
        ASSERT_EQ(DD_OK, device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DVT_TLVERTEX, quad, 4, D3DDP_WAIT));
        ASSERT_EQ(DD_OK, device->EndScene());
    }
};

TEST_F(DisplayTextures, RawPixelsOfEachSixteenBitKindDrawBack)
{
    // Expected colours are the raw channels scaled to 255. In 1555, 0xC000 holds red 16 of 31,
    // about 132. In 565, 0x0408 holds green 32 of 63 and blue 8 of 31, about 130 and 66. In 4444,
    // 0xF088 holds 8 of 15 twice, 136. Layouts with alpha have it fully set.
    const struct {
        const char *kind;
        DDPIXELFORMAT format;
        uint16_t left, right;      // left and right halves of a 4 x 4 texture
        Rgb8 leftSeen, rightSeen;  // what the screen shows
        DWORD alphaBits;           // alpha bits of the format the texture took
    } cases[] = {
        {"1555", Format16(0x7C00, 0x03E0, 0x001F, 0x8000), 0xC000, 0x8210, {132, 0, 0}, {0, 132, 132}, 1},
        {"565", Format16(0xF800, 0x07E0, 0x001F, 0), 0x8000, 0x0408, {132, 0, 0}, {0, 130, 66}, 0},
        {"4444", Format16(0x0F00, 0x00F0, 0x000F, 0xF000), 0xF800, 0xF088, {136, 0, 0}, {0, 136, 136}, 4},
    };
    Create(0, 640, 480);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        uint16_t pixels[16];
        for (int i = 0; i < 16; i++) {
            // The remainder is the column in a row of four, so columns 0 and 1 get the left value.
            pixels[i] = (i % 4) < 2 ? c.left : c.right;
        }
        D3DTexture *texture = (D3DTexture *)device->CreateTexture();
        ASSERT_EQ(DD_OK, texture->LoadPixels(4, 4, pixels, &c.format));
        EXPECT_NE(0u, texture->GetHandle());
        EXPECT_EQ(0, texture->HasPalette());
        // Hardware textures are filled in one surface and drawn from another; software ones share
        // a single surface.
        EXPECT_NE(texture->loadSurface, texture->textureSurface);  // a hardware device
        DDPIXELFORMAT taken = {};
        taken.dwSize = sizeof taken;
        texture->textureSurface->GetPixelFormat(&taken);
        EXPECT_EQ(16u, taken.dwRGBBitCount);
        // Skipped for 565, where the format taken may or may not have alpha.
        if (c.alphaBits) {
            EXPECT_EQ(c.alphaBits, (DWORD)GetBitCount(taken.dwRGBAlphaBitMask));
        }
        DrawTextured(texture);
        // Column 100 of 640 falls in the left half of the texture, column 540 in the right.
        EXPECT_TRUE(Near(Back(100, 240), c.leftSeen.r, c.leftSeen.g, c.leftSeen.b));
        EXPECT_TRUE(Near(Back(540, 240), c.rightSeen.r, c.rightSeen.g, c.rightSeen.b));
        EXPECT_EQ(DD_OK, texture->IsLost());
        EXPECT_EQ(1, texture->Refresh());
        // Frees the texture while the device still exists; the fixture destroys the device
        // afterwards.
        texture->Destroy(1);
    }
}

TEST_F(DisplayTextures, BitmapsAreDrawnInByGdi)
{
    Create(0, 640, 480);
    // A 24-bit 4 x 2 bitmap, bottom-up: lower row blue, upper row red.
    struct {
        BITMAPINFOHEADER header;
        // Four pixels of three bytes make 12, already a multiple of four, so the rows need no
        // padding.
        uint8_t bits[2][12];
    } bitmap = {};
    bitmap.header.biSize = sizeof bitmap.header;
    bitmap.header.biWidth = 4;
    bitmap.header.biHeight = 2;
    bitmap.header.biPlanes = 1;
    bitmap.header.biBitCount = 24;
    for (int x = 0; x < 4; x++) {
        bitmap.bits[0][x * 3 + 0] = 255;  // blue, green, red
        bitmap.bits[1][x * 3 + 2] = 255;
    }
    Texture3D *texture = device->CreateTexture();
    ASSERT_EQ(DD_OK, texture->Load(&bitmap.header, bitmap.bits));
    DrawTextured(texture);
    // Row 100 shows the upper half and row 380 the lower, so a picture loaded upside down would
    // swap the two colours.
    EXPECT_TRUE(Near(Back(320, 100), 255, 0, 0));
    EXPECT_TRUE(Near(Back(320, 380), 0, 0, 255));
    texture->Destroy(1);

    // An 8-bit bitmap with a colour table.
    struct {
        BITMAPINFOHEADER header;
        // The colour table directly follows the header, where a packed bitmap has it; Load is
        // given no other pointer to it.
        RGBQUAD colours[256];
        uint8_t bits[2][4];
    } indexed = {};
    indexed.header = bitmap.header;
    indexed.header.biBitCount = 8;
    indexed.header.biClrUsed = 256;
    indexed.colours[1].rgbGreen = 255;
    indexed.colours[2].rgbRed = 255;
    indexed.colours[2].rgbBlue = 255;
    // Index 1 (green) fills the lower row and index 2 (red with blue) the upper.
    memset(indexed.bits[0], 1, 4);
    memset(indexed.bits[1], 2, 4);
    D3DTexture *palettized = (D3DTexture *)device->CreateTexture();
    ASSERT_EQ(DD_OK, palettized->Load(&indexed.header, indexed.bits));
    DDPIXELFORMAT taken = {};
    taken.dwSize = sizeof taken;
    palettized->textureSurface->GetPixelFormat(&taken);
    // The display decides whether the texture keeps indices. Above 8 bits the colours are already
    // converted and there is no palette; the picture must look the same either way.
    EXPECT_EQ(taken.dwRGBBitCount <= 8 ? 1 : 0, palettized->HasPalette());
    DrawTextured(palettized);
    EXPECT_TRUE(Near(Back(320, 100), 255, 0, 255));
    EXPECT_TRUE(Near(Back(320, 380), 0, 255, 0));
    palettized->Destroy(1);
}

TEST_F(DisplayTextures, ColourKeyedTexelsLetTheSceneThrough)
{
    Create(0, 640, 480);
    // 24-bit 2 x 1: blue (the key) on the left, red on the right.
    struct {
        BITMAPINFOHEADER header;
        // Two pixels take 6 bytes, padded to 8 because bitmap rows end on a multiple of four.
        uint8_t bits[8];
    } bitmap = {};
    bitmap.header.biSize = sizeof bitmap.header;
    bitmap.header.biWidth = 2;
    bitmap.header.biHeight = 1;
    bitmap.header.biPlanes = 1;
    bitmap.header.biBitCount = 24;
    bitmap.bits[0] = 255;
    // Byte 5 is the red byte of the second pixel: 3 for the first pixel plus 2.
    bitmap.bits[5] = 255;
    D3DTexture *texture = (D3DTexture *)device->CreateTexture();
    ASSERT_EQ(DD_OK, texture->Load(&bitmap.header, bitmap.bits));
    DDPIXELFORMAT format = {};
    format.dwSize = sizeof format;
    texture->textureSurface->GetPixelFormat(&format);
    // The key is a range in the texture's own pixel format. Full blue there equals the blue mask,
    // so it serves as both ends.
    DDCOLORKEY key = {format.dwBBitMask, format.dwBBitMask};
    ASSERT_EQ(DD_OK, texture->SetColorKey(&key));

    // Twice the screen in both directions, so this one triangle covers all of 640 x 480 up to the
    // far corner.
    D3DTLVERTEX under[3] = {Vertex(0, 0, 0xFF00FF00), Vertex(1280, 0, 0xFF00FF00), Vertex(0, 960, 0xFF00FF00)};
    D3DTLVERTEX quad[4] = {
        Vertex(0, 0, 0xFFFFFFFF, 0, 0), Vertex(640, 0, 0xFFFFFFFF, 1, 0),
        Vertex(0, 480, 0xFFFFFFFF, 0, 1), Vertex(640, 480, 0xFFFFFFFF, 1, 1),
    };
    device->SetTextureFilter(1);
    ASSERT_EQ(DD_OK, device->ClearTarget(nullptr, 0));
    ASSERT_EQ(DD_OK, device->BeginScene());
    // The green layer goes first and without a texture; the keyed quad then covers it except where
    // its texels are blue.
    device->SetTexture(nullptr);
    device->DrawPrimitive(D3DPT_TRIANGLELIST, D3DVT_TLVERTEX, under, 3, D3DDP_WAIT);
    device->SetTexture(texture);
    device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DVT_TLVERTEX, quad, 4, D3DDP_WAIT);
    ASSERT_EQ(DD_OK, device->EndScene());
    EXPECT_TRUE(Near(Back(100, 240), 0, 255, 0));
    EXPECT_TRUE(Near(Back(540, 240), 255, 0, 0));
    texture->Destroy(1);
}

TEST_F(DisplayTextures, SoftwareTexturesUseOneSurface)
{
    Create(1, 640, 480);
    const uint16_t pixels[4] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    DDPIXELFORMAT format = Format16(0xF800, 0x07E0, 0x001F, 0);
    D3DTexture *texture = (D3DTexture *)device->CreateTexture();
    ASSERT_EQ(DD_OK, texture->LoadPixels(2, 2, pixels, &format));
    EXPECT_EQ(texture->loadSurface, texture->textureSurface);
    EXPECT_EQ(1, texture->Refresh());
    // The texture passes on the answer of its surface.
    EXPECT_EQ(texture->textureSurface->IsLost(), texture->IsLost());
    DrawTextured(texture);
    ASSERT_EQ(DD_OK, device->Present());
    EXPECT_TRUE(Near(Front(320, 240), 255, 255, 255));
    texture->Destroy(1);
}

TEST_F(DisplayTextures, DeferredReleaseLetsGoTwoPresentsLater)
{
    Create(0, 640, 480);
    device->SetImmediateRelease(0);
    const uint16_t pixels[4] = {0x8000, 0x8000, 0x8000, 0x8000};
    DDPIXELFORMAT format = Format16(0x7C00, 0x03E0, 0x001F, 0x8000);
    D3DTexture *texture = (D3DTexture *)device->CreateTexture();
    ASSERT_EQ(DD_OK, texture->LoadPixels(2, 2, pixels, &format));
    // Kept aside because Release makes the texture forget its surface.
    IDirectDrawSurface *surface = texture->loadSurface;
    surface->AddRef();  // ours, to watch the count
    // Adds a reference and drops it again; Release returns the count that remains, so the count is
    // read without being changed.
    auto references = [surface]() {
        surface->AddRef();
        return surface->Release();
    };
    ULONG held = references();
    texture->Release();
    // The handle goes at once, even though the surface behind it is still held by the queue.
    EXPECT_EQ(0u, texture->GetHandle());
    EXPECT_EQ(held, references());  // queued, not released
    device->Present();
    EXPECT_EQ(held, references());
    device->Present();
    // The second Present drops the queue's reference, and the count falls by one.
    EXPECT_EQ(held - 1, references());

    // Release of the device lets go of whatever is still queued.
    ASSERT_EQ(DD_OK, texture->LoadPixels(2, 2, pixels, &format));
    IDirectDrawSurface *second = texture->loadSurface;
    second->AddRef();
    // Immediate release is still off, so this queues the surface, and ReleaseDevice has to empty
    // the queue.
    texture->Destroy(1);
    device->ReleaseDevice();
    EXPECT_EQ(nullptr, Deferred);
    // Zero means that the test held the last reference.
    EXPECT_EQ(0u, second->Release());
    EXPECT_EQ(0u, surface->Release());
}

TEST_F(DisplayTextures, AFullDeferredHalfReleasesAtOnce)
{
    Create(0, 640, 480);
    device->SetImmediateRelease(0);
    DDPIXELFORMAT format = Format16(0x7C00, 0x03E0, 0x001F, 0x8000);
    const uint16_t pixels[1] = {0x8000};
    std::vector<IDirectDrawSurface *> watched;
    D3DTexture *texture = (D3DTexture *)device->CreateTexture();
    // One texture is loaded and released again and again. Without a Present the queue never
    // changes halves, so the last pass finds the current half full.
    for (int i = 0; i < DEFERRED_HALF + 1; i++) {
        ASSERT_EQ(DD_OK, texture->LoadPixels(1, 1, pixels, &format));
        // Watches the last two passes: the one that takes the final place and the one that finds
        // none.
        if (i >= DEFERRED_HALF - 1) {
            texture->loadSurface->AddRef();
            watched.push_back(texture->loadSurface);
        }
        texture->Release();
    }
    // The count stops at the size of the half; the extra surface was not written past its end.
    EXPECT_EQ((uint32_t)DEFERRED_HALF, Deferred->count[Deferred->current]);
    EXPECT_EQ(1u, watched[0]->Release());  // the last queued one is still held
    EXPECT_EQ(0u, watched[1]->Release());  // the one past the end went at once
    texture->Destroy(1);
}
