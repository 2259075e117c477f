// The device interface: slot order, the library's export, the operations
// that need no display.
#include "tessel_test.h"
#include "devpick.h"
#include <string.h>

// g++ encodes a pointer to a virtual method as 1 + its byte offset in the
// vtable; that offset is what callers in other modules index.
template <class Method> static int SlotOf(Method method)
{
    // The pair matches g++'s layout for a pointer to member: the encoded function first, then the
    // adjustment to the object pointer. The assertion below stops the build if the sizes differ,
    // since memcpy would then copy the wrong bytes.
    struct { uintptr_t ptr; ptrdiff_t adjust; } raw;
    static_assert(sizeof raw == sizeof method, "pointer to member layout");
    memcpy(&raw, &method, sizeof raw);
    // A clear low bit means the method is not virtual, and -1 then matches no slot. With four-byte
    // pointers DrawPrimitive encodes as 1 + 47 * 4 = 189, and (189 - 1) / 4 gives back 47.
    return (raw.ptr & 1) ? (int)((raw.ptr - 1) / sizeof(void *)) : -1;
}

TEST(DeviceInterface, SlotsStandInTheirFixedOrder)
{
    // The list is written in the required order, so each entry must equal its own index. A virtual
    // method inserted or moved in Device3D shifts those after it, and the first mismatch shows
    // where.
    const int slots[] = {
        SlotOf(&Device3D::Destroy), SlotOf(&Device3D::NotImplemented),
        SlotOf(&Device3D::SetImmediateRelease), SlotOf(&Device3D::SetWindow),
        SlotOf(&Device3D::CreateTexture), SlotOf(&Device3D::IsEmulationRequested),
        SlotOf(&Device3D::CreateDeviceWindow), SlotOf(&Device3D::GetResolutionMask),
        SlotOf(&Device3D::GetTextureDepth), SlotOf(&Device3D::GetAlphaTextureDepth),
        SlotOf(&Device3D::GetAlphaTextureDepth2), SlotOf(&Device3D::ChooseDriver),
        SlotOf(&Device3D::CreateDevice), SlotOf(&Device3D::ReleaseDevice),
        SlotOf(&Device3D::SetActive), SlotOf(&Device3D::IsActive),
        SlotOf(&Device3D::IsHardware), SlotOf(&Device3D::GetHardwareDesc),
        SlotOf(&Device3D::GetSoftwareDesc), SlotOf(&Device3D::GetDeviceDesc),
        SlotOf(&Device3D::SetViewport), SlotOf(&Device3D::SetViewportData),
        SlotOf(&Device3D::SetViewportData2), SlotOf(&Device3D::ClearTarget),
        SlotOf(&Device3D::ClearZBuffer), SlotOf(&Device3D::SetTexture),
        SlotOf(&Device3D::SetWorldTransform), SlotOf(&Device3D::SetWorldTransform2),
        SlotOf(&Device3D::SetViewTransform), SlotOf(&Device3D::SetViewTransform2),
        SlotOf(&Device3D::SetProjectionTransform), SlotOf(&Device3D::SetProjectionTransform2),
        SlotOf(&Device3D::SetAmbientLight), SlotOf(&Device3D::SetTextureAddress),
        SlotOf(&Device3D::SetWrap), SlotOf(&Device3D::SetShadeMode),
        SlotOf(&Device3D::SetTextureFilter), SlotOf(&Device3D::SetTextureMapBlend),
        SlotOf(&Device3D::SetAlphaBlendEnable), SlotOf(&Device3D::SetStipple),
        SlotOf(&Device3D::SetSrcBlend), SlotOf(&Device3D::SetDestBlend),
        SlotOf(&Device3D::SetRenderState), SlotOf(&Device3D::SetLightState),
        SlotOf(&Device3D::BeginScene), SlotOf(&Device3D::EndScene),
        SlotOf(&Device3D::Present), SlotOf(&Device3D::DrawPrimitive),
        SlotOf(&Device3D::DrawIndexedPrimitive), SlotOf(&Device3D::GetBackDC),
        SlotOf(&Device3D::ReleaseBackDC), SlotOf(&Device3D::GetFrontDC),
        SlotOf(&Device3D::ReleaseFrontDC), SlotOf(&Device3D::GetPixelFormat),
        SlotOf(&Device3D::WaitForVerticalBlank), SlotOf(&Device3D::GetCaps),
        SlotOf(&Device3D::GetDirectDraw), SlotOf(&Device3D::GetDirect3DDevice),
        SlotOf(&Device3D::ChangeDeviceResolution),
    };
    // This must stop the test rather than just record a failure, because the loop below reads 59
    // entries.
    ASSERT_EQ(59u, sizeof slots / sizeof slots[0]);
    for (int i = 0; i < 59; i++) {
        EXPECT_EQ(i, slots[i]);
    }
    const int textureSlots[] = {
        SlotOf(&Texture3D::Destroy), SlotOf(&Texture3D::GetHandle), SlotOf(&Texture3D::Load),
        SlotOf(&Texture3D::LoadPixels), SlotOf(&Texture3D::Release), SlotOf(&Texture3D::Refresh),
        SlotOf(&Texture3D::SetColorKey), SlotOf(&Texture3D::HasPalette), SlotOf(&Texture3D::IsLost),
    };
    for (int i = 0; i < 9; i++) {
        EXPECT_EQ(i, textureSlots[i]);
    }
}

// Names exported by a loaded module.
static std::vector<std::string> ExportedNames(HMODULE module)
{
    // A module handle is the address where the image is mapped, so the relative addresses in its
    // headers become pointers by adding them to this base.
    const uint8_t *base = (const uint8_t *)module;
    const IMAGE_NT_HEADERS *nt = (const IMAGE_NT_HEADERS *)(base + ((const IMAGE_DOS_HEADER *)base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY &entry = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    const IMAGE_EXPORT_DIRECTORY *exports = (const IMAGE_EXPORT_DIRECTORY *)(base + entry.VirtualAddress);
    const DWORD *names = (const DWORD *)(base + exports->AddressOfNames);
    std::vector<std::string> found;
    // Only named exports are counted here; a function exported by ordinal alone would not appear
    // in the result.
    for (DWORD i = 0; i < exports->NumberOfNames; i++) {
        found.push_back((const char *)(base + names[i]));
    }
    return found;
}

TEST(DeviceInterface, LibraryExportsOnlyTheCreator)
{
    HMODULE library = LoadLibraryA("devpick.dll");
    ASSERT_NE(nullptr, library);
    // Comparing the whole list makes an additional export fail the test as well as a missing one.
    EXPECT_EQ(std::vector<std::string>{"Create3DDevice"}, ExportedNames(library));
    Create3DDeviceProc create = (Create3DDeviceProc)GetProcAddress(library, "Create3DDevice");
    ASSERT_NE(nullptr, create);
    Device3D *device = create();
    ASSERT_NE(nullptr, device);
    // From here on the device is used without CreateDevice, so these calls must give their answers
    // with no display mode or Direct3D device set up.
    EXPECT_EQ(E_NOTIMPL, device->NotImplemented(7));
    EXPECT_EQ(0, device->IsActive());
    EXPECT_EQ(0, device->GetTextureDepth());
    Texture3D *texture = device->CreateTexture();
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(0u, texture->GetHandle());
    EXPECT_EQ(0, texture->Refresh());   // nothing loaded
    // Bit 0 of the flag asks the texture to free its own memory after releasing its surfaces.
    texture->Destroy(1);
    device->Destroy();
    // The library goes last, since the code of both objects lies inside it and their Destroy calls
    // must still be able to run.
    FreeLibrary(library);
}

// The command line belongs to a whole process, so each case needs a child of its own. The child's
// return value carries the answer back to the test below.
TESSEL_CHILD(emulation)
{
    Device3D *device = Create3DDevice();
    int requested = device->IsEmulationRequested();
    device->Destroy();
    return requested;
}

TEST(DeviceInterface, EmulationIsAskedForByAWordOfTheCommandLine)
{
    // Letter case is ignored and the match must be a whole word. A hyphen or space ends a word, so
    // "x-Emulation" counts, but a letter or an underscore continues it, so "emulation_" does not.
    const struct { const char *arguments; int expected; } cases[] = {
        {"x-Emulation", 1},
        {"-EMULATION", 1},
        {"a emulation b", 1},
        {"emulations", 0},
        {"emulation_", 0},
        {"", 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.expected, RunSelfChild("emulation", c.arguments)) << c.arguments;
    }
}

TEST(DeviceInterface, ResolutionBitsCountOnlyFiveSixteenBitSizes)
{
    // Both the size and the depth must match: 640x480 gives its bit at 16 bits per pixel and 0 at
    // 8 or 32, while 320x200 gives 0 even at 16.
    const struct { DWORD width, height, bits; uint32_t bit; } cases[] = {
        {320, 240, 16, RESOLUTION_320x240}, {512, 384, 16, RESOLUTION_512x384},
        {640, 480, 16, RESOLUTION_640x480}, {800, 600, 16, RESOLUTION_800x600},
        {1024, 768, 16, RESOLUTION_1024x768}, {640, 480, 8, 0}, {640, 480, 32, 0},
        {320, 200, 16, 0}, {1280, 1024, 16, 0},
    };
    for (const auto &c : cases) {
        DDSURFACEDESC mode = {};
        mode.dwSize = sizeof mode;
        mode.dwWidth = c.width;
        mode.dwHeight = c.height;
        mode.ddpfPixelFormat.dwRGBBitCount = c.bits;
        EXPECT_EQ(c.bit, ResolutionBit(&mode)) << c.width << "x" << c.height << "x" << c.bits;
    }
}
