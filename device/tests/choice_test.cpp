// Driver, device and mode choice over driver lists made by hand: the cases
// one Wine display cannot show (several accelerators, missing modes).
#include "tessel_test.h"
#include "devpick.h"
#include <string.h>

namespace {

// Builds driver, device and mode records in memory and checks which of them the selection
// functions return, without opening a display. The helpers append to the global driver list in
// call order, and several expectations depend on that order. The fixture empties the list and
// deletes the configuration file around each test, since both would otherwise carry over into the
// next one. Most tests then add records, call a selection function and compare the returned
// pointers with those the helpers gave. The case that ends the process runs in a child, so that
// the parent can look at its exit code.
const GUID AcceleratorA = {0x11111111, 1, 1, {1, 2, 3, 4, 5, 6, 7, 8}};
const GUID AcceleratorB = {0x22222222, 2, 2, {1, 2, 3, 4, 5, 6, 7, 8}};

struct ModeSpec { DWORD width, height, bits; };

// Appends one mode at the end of the driver's list. The fallback in ChooseMode takes the last mode
// that fits, so the order of these calls is part of a test's input.
void AddMode(DriverRecord *driver, ModeSpec spec)
{
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof desc;
    // Marks the members that are filled in below; DirectDraw structures count a member as valid
    // when its flag is set.
    desc.dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc.dwWidth = spec.width;
    desc.dwHeight = spec.height;
    desc.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
    desc.ddpfPixelFormat.dwFlags = DDPF_RGB;
    desc.ddpfPixelFormat.dwRGBBitCount = spec.bits;
    AppendMode(driver, &desc);
}

// A device record; a hardware one has a colour model in its hardware description.
DeviceRecord *AddDevice(DriverRecord *driver, const GUID &guid, bool hardware,
                        DWORD renderDepths = DDBD_16)
{
    D3DDEVICEDESC desc = {};
    desc.dwSize = sizeof desc;
    desc.dwDeviceRenderBitDepth = renderDepths;
    // The side a device lacks still gets a description with its size set and a colour model of
    // zero, rather than a null pointer.
    D3DDEVICEDESC none = {};
    none.dwSize = sizeof none;
    if (hardware) {
        desc.dcmColorModel = D3DCOLOR_RGB;
        return AppendDevice(driver, &guid, "device", "hw", &desc, &none);
    }
    return AppendDevice(driver, &guid, "device", "sw", &none, &desc);
}

// A null guid stands for the primary display driver. The name is the text that the configuration
// file stores and is matched against, while the description is the same for all records.
DriverRecord *AddDriver(const GUID *guid, const char *name)
{
    DriverRecord *driver = NewDriverRecord(guid, "a driver", name);
    driver->flags |= DRIVER_VALID | DRIVER_MODES_LISTED | DRIVER_DEVICES_LISTED;
    AppendDriver(driver);
    // Marks the list as filled although no enumeration ran, so that the handmade records are what
    // the choice sees.
    Drivers.initialised = 1;
    return driver;
}

// The primary display driver as Wine shows it: RGB emulation and a HAL device.
DriverRecord *AddPrimary(bool withHal = false)
{
    DriverRecord *primary = AddDriver(nullptr, "display");
    AddDevice(primary, IID_IDirect3DRGBDevice, false);
    if (withHal) {
        AddDevice(primary, IID_IDirect3DHALDevice, true);
    }
    AddMode(primary, {640, 480, 16});
    return primary;
}

class DriverChoice : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The list is global, so records left by an earlier test would become extra candidates
        // here.
        FreeDrivers();
        ConfigurationPath(path_, sizeof path_);
        DeleteFileA(path_);
    }
    void TearDown() override
    {
        FreeDrivers();
        DeleteFileA(path_);
    }
    std::string Configured()
    {
        char value[256];
        GetPrivateProfileStringA("D3DDriver", "Driver", "", value, sizeof value, path_);
        return value;
    }
    // Passes one flag for both software and MMX. A test that needs them to differ calls PickDriver
    // itself.
    bool Pick(int software, DriverRecord **driver, DeviceRecord **device)
    {
        return PickDriver(software, software, driver, device);
    }
    char path_[MAX_PATH + 8];
};

}  // namespace

TEST_F(DriverChoice, OneAcceleratorIsTakenWithoutAskingTheFile)
{
    AddPrimary();
    DriverRecord *accelerator = AddDriver(&AcceleratorA, "voodoo");
    DeviceRecord *hal = AddDevice(accelerator, IID_IDirect3DHALDevice, true);
    DriverRecord *driver;
    DeviceRecord *device;
    ASSERT_TRUE(Pick(0, &driver, &device));
    EXPECT_EQ(accelerator, driver);
    EXPECT_EQ(hal, device);
    // SetUp deleted the file, so its absence here shows that the choice wrote no name into it.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(path_));
}

TEST_F(DriverChoice, SeveralAcceleratorsFollowTheConfiguredName)
{
    AddPrimary();
    DriverRecord *first = AddDriver(&AcceleratorA, "voodoo");
    AddDevice(first, IID_IDirect3DHALDevice, true);
    DriverRecord *second = AddDriver(&AcceleratorB, "Riva");
    AddDevice(second, IID_IDirect3DHALDevice, true);
    DriverRecord *driver;
    DeviceRecord *device;

    // No key: the first, and its name is written down.
    ASSERT_TRUE(Pick(0, &driver, &device));
    EXPECT_EQ(first, driver);
    EXPECT_EQ("voodoo", Configured());

    // A name that differs only in case still selects its driver.
    WritePrivateProfileStringA("D3DDriver", "Driver", "RIVA", path_);
    ASSERT_TRUE(Pick(0, &driver, &device));
    EXPECT_EQ(second, driver);
    // A match leaves the file alone: the text keeps its own capitals and is not replaced by the
    // driver's "Riva".
    EXPECT_EQ("RIVA", Configured());

    // An unknown name: back to the first, rewritten.
    WritePrivateProfileStringA("D3DDriver", "Driver", "gone", path_);
    ASSERT_TRUE(Pick(0, &driver, &device));
    EXPECT_EQ(first, driver);
    EXPECT_EQ("voodoo", Configured());
}

TEST_F(DriverChoice, SoftwareTakesThePrimarysMmxThenRampThenRgb)
{
    DriverRecord *primary = AddDriver(nullptr, "display");
    // Present in order to be passed over: a software request has to stay with the primary driver
    // even when an accelerator is listed.
    DriverRecord *accelerator = AddDriver(&AcceleratorA, "voodoo");
    AddDevice(accelerator, IID_IDirect3DHALDevice, true);
    DeviceRecord *rgb = AddDevice(primary, IID_IDirect3DRGBDevice, false);
    DriverRecord *driver;
    DeviceRecord *device;

    // Neither MMX nor ramp (as on Wine): RGB emulation.
    ASSERT_TRUE(Pick(1, &driver, &device));
    EXPECT_EQ(primary, driver);
    EXPECT_EQ(rgb, device);

    // Devices join from the least to the most preferred, so each further call must change its
    // answer.
    DeviceRecord *ramp = AddDevice(primary, IID_IDirect3DRampDevice, false);
    ASSERT_TRUE(Pick(1, &driver, &device));
    EXPECT_EQ(ramp, device);

    DeviceRecord *mmx = AddDevice(primary, IID_IDirect3DMMXDevice, false);
    ASSERT_TRUE(Pick(1, &driver, &device));
    EXPECT_EQ(mmx, device);
}

TEST_F(DriverChoice, WithoutAcceleratorThePrimarysSoftwareDeviceServes)
{
    DriverRecord *primary = AddPrimary();
    DriverRecord *driver;
    DeviceRecord *device;
    ASSERT_TRUE(Pick(0, &driver, &device));
    EXPECT_EQ(primary, driver);
    EXPECT_TRUE(IsEqualGUID(IID_IDirect3DRGBDevice, device->guid));

    // The MMX flag makes a driver with an MMX device a candidate.
    FreeDrivers();
    AddPrimary();
    DriverRecord *other = AddDriver(&AcceleratorA, "mmx only");
    DeviceRecord *mmx = AddDevice(other, IID_IDirect3DMMXDevice, false);
    ASSERT_TRUE(PickDriver(0, 1, &driver, &device));
    EXPECT_EQ(mmx, device);
}

TEST_F(DriverChoice, NothingUsableIsReported)
{
    DriverRecord *driver;
    DeviceRecord *device;
    // The list is still empty after SetUp. The two out pointers have no value yet, so they are not
    // looked at after a failure.
    EXPECT_FALSE(Pick(0, &driver, &device));
    EXPECT_FALSE(Pick(1, &driver, &device));
    // A primary driver with only a hardware device has no software device.
    DriverRecord *primary = AddDriver(nullptr, "display");
    AddDevice(primary, IID_IDirect3DHALDevice, true);
    EXPECT_FALSE(Pick(1, &driver, &device));
}

TESSEL_CHILD(no_driver)
{
    // The answer is prepared before the call, because nobody sits at the child process to press
    // OK.
    BoxAnswerer answerer({IDOK});
    FreeDrivers();
    Drivers.initialised = 1;  // an empty list
    Device3D *device = Create3DDevice();
    device->ChooseDriver(0, 0);
    return 0;  // not reached: the process ends with code 3
}

TEST_F(DriverChoice, NoDriverAtAllEndsTheProcess)
{
    // A child that got past ChooseDriver would return 0, so 3 shows that the process ended inside
    // the call.
    EXPECT_EQ(3, RunSelfChild("no_driver"));
}

// The devices are added from the last choice to the first (ramp, MMX, RGB, hardware), so each new
// one must displace the one before. The third argument allows the fallback; without it a missing
// guid gives null.
TEST_F(DriverChoice, FindDeviceFallsBackHardwareRgbMmxFirst)
{
    DriverRecord *driver = AddDriver(&AcceleratorA, "x");
    DeviceRecord *ramp = AddDevice(driver, IID_IDirect3DRampDevice, false);
    EXPECT_EQ(nullptr, FindDevice(driver, &IID_IDirect3DHALDevice, false));
    EXPECT_EQ(ramp, FindDevice(driver, &IID_IDirect3DHALDevice, true));
    DeviceRecord *mmx = AddDevice(driver, IID_IDirect3DMMXDevice, false);
    EXPECT_EQ(mmx, FindDevice(driver, nullptr, true));
    DeviceRecord *rgb = AddDevice(driver, IID_IDirect3DRGBDevice, false);
    // AcceleratorB matches no device here, so it works as an unknown guid and leads to the same
    // fallback as null.
    EXPECT_EQ(rgb, FindDevice(driver, &AcceleratorB, true));
    DeviceRecord *hal = AddDevice(driver, IID_IDirect3DHALDevice, true);
    EXPECT_EQ(hal, FindDevice(driver, nullptr, true));
    // An exact match comes before the order of preference, even with the hardware device present.
    EXPECT_EQ(ramp, FindDevice(driver, &IID_IDirect3DRampDevice, true));
}

TEST_F(DriverChoice, ModeChoiceTakesTheExactModeElseTheLastRenderable)
{
    DriverRecord *primary = AddDriver(nullptr, "display");
    AddDevice(primary, IID_IDirect3DRGBDevice, false, DDBD_16);
    AddMode(primary, {320, 240, 16});
    AddMode(primary, {640, 480, 8});
    AddMode(primary, {800, 600, 16});
    AddMode(primary, {640, 480, 32});
    AddMode(primary, {1024, 768, 16});
    // Stands after the last 16-bit mode on purpose: the fallback must skip this 8-bit entry and
    // return 1024 x 768 x 16.
    AddMode(primary, {1024, 768, 8});
    DriverRecord *driver;
    ModeRecord *mode;
    DeviceRecord *device;

    ASSERT_EQ(DD_OK, ChooseMode(nullptr, 800, 600, 16, &IID_IDirect3DRGBDevice, &driver, &mode, &device));
    EXPECT_EQ(primary, driver);
    EXPECT_EQ(800u, mode->desc.dwWidth);

    // 640 x 480 only at 8 and 32 bits: the last 16-bit mode.
    ASSERT_EQ(DD_OK, ChooseMode(nullptr, 640, 480, 16, &IID_IDirect3DRGBDevice, &driver, &mode, &device));
    EXPECT_EQ(1024u, mode->desc.dwWidth);
    EXPECT_EQ(16u, mode->desc.ddpfPixelFormat.dwRGBBitCount);

    // A zero size asks for 640 x 480 x 16; an unknown driver means the primary.
    ASSERT_EQ(DD_OK, ChooseMode(&AcceleratorB, 0, 0, 16, nullptr, &driver, &mode, &device));
    EXPECT_EQ(primary, driver);
    EXPECT_EQ(1024u, mode->desc.dwWidth);

    // A device that renders no listed depth finds nothing.
    FreeDrivers();
    primary = AddDriver(nullptr, "display");
    AddDevice(primary, IID_IDirect3DRGBDevice, false, DDBD_24);
    AddMode(primary, {640, 480, 16});
    // Size and depth match the request exactly, but the device renders 24 bits only, so an exact
    // mode must be renderable too.
    EXPECT_EQ(DEVPICK_E_NOTFOUND, ChooseMode(nullptr, 640, 480, 16, nullptr, &driver, &mode, &device));
}

TEST_F(DriverChoice, RenderAndZBufferDepthsFromTheDescription)
{
    // The smallest depth named wins: 16 and 24 give 16, 24 and 32 give 24, 8 and 32 give 8. No
    // depth gives 0.
    const struct { DWORD depths; int zBits; } zCases[] = {
        {0, 0}, {DDBD_16, 16}, {DDBD_16 | DDBD_24, 16}, {DDBD_24 | DDBD_32, 24}, {DDBD_32, 32},
        {DDBD_8 | DDBD_32, 8},
    };
    for (const auto &c : zCases) {
        D3DDEVICEDESC desc = {};
        desc.dwDeviceZBufferBitDepth = c.depths;
        EXPECT_EQ(c.zBits, ZBufferDepth(&desc)) << std::hex << c.depths;
    }

    // Hardware devices are judged by their hardware description only.
    DriverRecord *driver = AddDriver(nullptr, "display");
    DeviceRecord *hal = AddDevice(driver, IID_IDirect3DHALDevice, true, DDBD_16 | DDBD_32);
    // Offers 8 bits on the software side as bait; the 8-bit mode below must still be refused.
    hal->softwareDesc.dwDeviceRenderBitDepth = DDBD_8;
    const struct { DWORD bits; int renders; } modes[] = {{16, 1}, {32, 1}, {8, 0}, {24, 0}, {15, 0}};
    for (const auto &m : modes) {
        DDSURFACEDESC desc = {};
        desc.dwFlags = DDSD_PIXELFORMAT;
        desc.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
        desc.ddpfPixelFormat.dwRGBBitCount = m.bits;
        EXPECT_EQ(m.renders, DeviceCanRender(hal, &desc)) << m.bits;
    }
}
