// What the machine offers: DirectDraw drivers with their capabilities,
// display modes and Direct3D devices; the choice of driver, device and mode.
#include "devpick.h"
#include <string.h>

// Builds one shared list of DirectDraw drivers, each record owning its display modes and Direct3D
// devices, then chooses from it. EnumerateDrivers starts the listing: DirectDraw calls DriverFound
// for a driver, SetUpDriver fills the record, and it is linked into Drivers only when every query
// succeeded. ChooseMode runs that enumeration itself, whereas PickDriver and FindDevice read what
// is already listed and so need it done beforehand. The initialised flag keeps a finished list
// from being built again, and FreeDrivers clears it along with the list.
DriverList Drivers;

static char *CopyName(const char *text)
{
    // A missing text still becomes a copy of its own, so FreeDriverRecord can free each name and
    // description without telling the cases apart.
    return Strdup(text ? text : "UNKNOWN");
}

DriverRecord *NewDriverRecord(const GUID *guid, const char *description, const char *name)
{
    // Flags are only ORed into below and the links and counts are not set at all, so the record
    // relies on Malloc returning zeroed memory.
    DriverRecord *driver = (DriverRecord *)Malloc(sizeof(DriverRecord));
    if (!driver) {
        return nullptr;
    }
    if (guid) {
        driver->guid = *guid;
    } else {
        // A null GUID is how DirectDraw reports the primary display driver. Its guid field stays
        // unset, which is why later searches test this flag before comparing GUIDs.
        driver->flags |= DRIVER_PRIMARY;
    }
    driver->name = CopyName(name);
    driver->description = CopyName(description);
    // GetCaps requires the size fields to be filled in beforehand; SetUpDriver passes both
    // structures on as they are.
    driver->hardwareCaps.dwSize = sizeof(DDCAPS);
    driver->emulationCaps.dwSize = sizeof(DDCAPS);
    return driver;
}

void AppendDriver(DriverRecord *driver)
{
    // The old tail must be read before it is replaced. On an empty list it is null, and the record
    // becomes head and tail at once.
    driver->prev = Drivers.tail;
    if (Drivers.tail) {
        Drivers.tail->next = driver;
    } else {
        Drivers.head = driver;
    }
    Drivers.tail = driver;
    Drivers.count++;
}

// Keeps its own copy of the description, as the enumeration's structure is only lent for the
// callback. When memory runs out the list stays as it was and null is returned.
ModeRecord *AppendMode(DriverRecord *driver, const DDSURFACEDESC *desc)
{
    ModeRecord *mode = (ModeRecord *)Malloc(sizeof(ModeRecord));
    if (!mode) {
        return nullptr;
    }
    mode->desc = *desc;
    mode->prev = driver->modeTail;
    if (driver->modeTail) {
        driver->modeTail->next = mode;
    } else {
        driver->modeHead = mode;
    }
    driver->modeTail = mode;
    driver->modeCount++;
    return mode;
}

static void CopyDeviceDesc(D3DDEVICEDESC *to, const D3DDEVICEDESC *from)
{
    if (from) {
        // Copies no more than the source claims to hold and no more than fits. A source reporting
        // 172 bytes gives 172 if the structure here is larger; one reporting 0 or too much gives
        // exactly this structure's size.
        DWORD size = from->dwSize && from->dwSize < sizeof *to ? from->dwSize : sizeof *to;
        memcpy(to, from, size);
    }
    // The size is stamped even when there was no source, so the description always states the size
    // of the structure that holds it.
    to->dwSize = sizeof *to;
}

DeviceRecord *AppendDevice(DriverRecord *driver, const GUID *guid, const char *description,
                           const char *name, const D3DDEVICEDESC *hardware,
                           const D3DDEVICEDESC *software)
{
    DeviceRecord *device = (DeviceRecord *)Malloc(sizeof(DeviceRecord));
    if (!device) {
        return nullptr;
    }
    device->flags = DEVICE_VALID;
    // Without a GUID the field keeps what the allocation held, and the device can still be found
    // by the searches that do not compare GUIDs.
    if (guid) {
        device->guid = *guid;
    }
    device->description = CopyName(description);
    device->name = CopyName(name);
    CopyDeviceDesc(&device->hardwareDesc, hardware);
    CopyDeviceDesc(&device->softwareDesc, software);
    device->prev = driver->deviceTail;
    if (driver->deviceTail) {
        driver->deviceTail->next = device;
    } else {
        driver->deviceHead = device;
    }
    driver->deviceTail = device;
    driver->deviceCount++;
    return device;
}

// Frees the record with everything it owns but does not unlink it. The caller must either have
// kept it out of Drivers, as DriverFound does, or be dropping the whole list, as FreeDrivers does.
void FreeDriverRecord(DriverRecord *driver)
{
    for (ModeRecord *mode = driver->modeHead, *next; mode; mode = next) {
        // The link is read first because the record holding it is gone after Free.
        next = mode->next;
        Free(mode);
    }
    for (DeviceRecord *device = driver->deviceHead, *next; device; device = next) {
        next = device->next;
        Free(device->description);
        Free(device->name);
        Free(device);
    }
    Free(driver->name);
    Free(driver->description);
    Free(driver);
}

void FreeDrivers()
{
    for (DriverRecord *driver = Drivers.head, *next; driver; driver = next) {
        next = driver->next;
        FreeDriverRecord(driver);
    }
    // Wipes head, tail, count and the initialised flag together, so the next EnumerateDrivers
    // lists afresh instead of trusting an emptied list.
    memset(&Drivers, 0, sizeof Drivers);
}

// --- Enumeration ---------------------------------------------------------------

struct ListingCount {
    DriverRecord *driver;
    // Callbacks made, as opposed to records linked; the two differ when an append failed.
    uint32_t counted;
};

static HRESULT WINAPI ModeFound(DDSURFACEDESC *desc, void *context)
{
    ListingCount *listing = (ListingCount *)context;
    // A description of another size cannot be copied as a DDSURFACEDESC, so the enumeration stops
    // here without counting it.
    if (desc->dwSize != sizeof(DDSURFACEDESC)) {
        return DDENUMRET_CANCEL;
    }
    // Counted before the append, whose result is not looked at: with 20 modes and one failed
    // allocation, counted is 20 and modeCount 19, and ListModes turns the difference into an
    // error.
    listing->counted++;
    AppendMode(listing->driver, desc);
    return DDENUMRET_OK;
}

static HRESULT WINAPI DeviceFound(GUID *guid, char *description, char *name,
                                  D3DDEVICEDESC *hardware, D3DDEVICEDESC *software,
                                  void *context)
{
    ListingCount *listing = (ListingCount *)context;
    listing->counted++;
    AppendDevice(listing->driver, guid, description, name, hardware, software);
    return D3DENUMRET_OK;
}

static HRESULT ListModes(DriverRecord *driver, IDirectDraw2 *directDraw)
{
    ListingCount listing = {driver, 0};
    HRESULT result = directDraw->EnumDisplayModes(0, nullptr, &listing, ModeFound);
    if (result != DD_OK) {
        return result;
    }
    // A driver with no modes, or with some lost to a failed allocation, is rejected whole rather
    // than kept with a partial list.
    if (driver->modeCount == 0 || driver->modeCount != listing.counted) {
        return DEVPICK_E_NOTFOUND;
    }
    driver->flags |= DRIVER_MODES_LISTED;
    return DD_OK;
}

static HRESULT ListDevices(DriverRecord *driver, IDirect3D2 *direct3D)
{
    ListingCount listing = {driver, 0};
    HRESULT result = direct3D->EnumDevices(DeviceFound, &listing);
    if (result != DD_OK) {
        return result;
    }
    // The same test as for modes: at least one device, and as many records as callbacks.
    if (driver->deviceCount == 0 || driver->deviceCount != listing.counted) {
        return DEVPICK_E_NOTFOUND;
    }
    driver->flags |= DRIVER_DEVICES_LISTED;
    return DD_OK;
}

// Asks the driver's DirectDraw object for everything the record holds.
static HRESULT SetUpDriver(DriverRecord *driver, GUID *guid)
{
    IDirectDraw *directDraw = nullptr;
    IDirectDraw2 *directDraw2 = nullptr;
    IDirect3D2 *direct3D = nullptr;
    HRESULT result = DirectDrawCreate(guid, &directDraw, nullptr);
    // Each step runs only if the one before succeeded, so the first failure code is carried to the
    // end and returned.
    if (result == DD_OK) {
        result = directDraw->QueryInterface(IID_IDirectDraw2, (void **)&directDraw2);
    }
    if (result == DD_OK) {
        result = directDraw2->QueryInterface(IID_IDirect3D2, (void **)&direct3D);
    }
    if (result == DD_OK) {
        result = directDraw2->GetCaps(&driver->hardwareCaps, &driver->emulationCaps);
    }
    if (result == DD_OK) {
        result = ListModes(driver, directDraw2);
    }
    if (result == DD_OK) {
        result = ListDevices(driver, direct3D);
    }
    if (result == DD_OK) {
        // Set last, so the flag vouches for capabilities, modes and devices together.
        driver->flags |= DRIVER_VALID;
    }
    // Reached on success and failure alike. The interfaces serve only for the queries and none is
    // kept in the record; those never obtained are still null and skipped.
    if (direct3D) {
        direct3D->Release();
    }
    if (directDraw2) {
        directDraw2->Release();
    }
    if (directDraw) {
        directDraw->Release();
    }
    return result;
}

static BOOL WINAPI DriverFound(GUID *guid, char *description, char *name, void *context)
{
    DriverRecord *driver = NewDriverRecord(guid, description, name);
    if (driver) {
        // The record is linked only once complete. One that failed is in no list yet and can be
        // freed directly.
        if (SetUpDriver(driver, guid) == DD_OK) {
            AppendDriver(driver);
            ++*(uint32_t *)context;
        } else {
            FreeDriverRecord(driver);
        }
    }
    // Enumeration goes on even after a failure, so one unusable driver does not hide the others.
    return DDENUMRET_OK;
}

HRESULT EnumerateDrivers()
{
    if (Drivers.initialised) {
        return DD_OK;
    }
    uint32_t counted = 0;
    FreeDrivers();  // what a failed listing left behind
    HRESULT result = DirectDrawEnumerateA(DriverFound, &counted);
    if (result != DD_OK) {
        return result;
    }
    // DirectDraw may report success although each driver was turned down in DriverFound; an empty
    // list counts as failure here.
    if (counted == 0 || counted != Drivers.count) {
        return DEVPICK_E_NOTFOUND;
    }
    // Set only on full success, so a failed listing is tried again at the next call.
    Drivers.initialised = 1;
    return DD_OK;
}

// --- Choice of driver and device ----------------------------------------------------

DeviceRecord *FindDevice(DriverRecord *driver, const GUID *guid, bool fallback)
{
    // An exact match comes first. With a null guid this pass finds nothing, and the result depends
    // on fallback alone.
    for (DeviceRecord *device = driver->deviceHead; device; device = device->next) {
        if (guid && IsEqualGUID(device->guid, *guid)) {
            return device;
        }
    }
    if (!fallback) {
        return nullptr;
    }
    // The fallback prefers the first hardware device, then RGB emulation, then MMX, and finally
    // whatever is listed first. It gives null only if the driver has no devices.
    for (DeviceRecord *device = driver->deviceHead; device; device = device->next) {
        if (IsHardwareDevice(device)) {
            return device;
        }
    }
    const GUID *order[] = {&IID_IDirect3DRGBDevice, &IID_IDirect3DMMXDevice};
    for (const GUID *wanted : order) {
        for (DeviceRecord *device = driver->deviceHead; device; device = device->next) {
            if (IsEqualGUID(device->guid, *wanted)) {
                return device;
            }
        }
    }
    return driver->deviceHead;
}

void ConfigurationPath(char *path, size_t size)
{
    GetModuleFileNameA(nullptr, path, (DWORD)size - 5);
    // Cuts the path to at most size - 6 characters, which leaves room for the four of the
    // extension and the terminator. The buffer must therefore be longer than 6 bytes.
    path[size - 6] = 0;
    char *dot = strrchr(path, '.');
    if (dot) {
        *dot = 0;
    }
    strcat(path, ".cfg");
}

int ReadConfiguredDriver(const DriverCandidate *candidates, int count)
{
    char path[MAX_PATH + 8];
    ConfigurationPath(path, sizeof path);
    char value[256];
    // The default stands for a missing entry; unless a driver bears that very name, it matches
    // none and the first candidate is used.
    GetPrivateProfileStringA("D3DDriver", "Driver", "!!", value, sizeof value, path);
    for (int i = 0; i < count; i++) {
        if (lstrcmpiA(candidates[i].driver->name, value) == 0) {
            return i;
        }
    }
    // An absent or unknown name is replaced by the first candidate's, so the file then names the
    // driver really used. This needs at least one candidate.
    WritePrivateProfileStringA("D3DDriver", "Driver", candidates[0].driver->name, path);
    return 0;
}

static DriverRecord *PrimaryDriver()
{
    for (DriverRecord *driver = Drivers.head; driver; driver = driver->next) {
        if ((driver->flags & DRIVER_VALID) && (driver->flags & DRIVER_PRIMARY)) {
            return driver;
        }
    }
    return nullptr;
}

// The primary driver's software device: MMX, else ramp.  Wine offers neither,
// so RGB emulation next, then any software device.
static DeviceRecord *SoftwareDevice(DriverRecord *driver)
{
    // The order sets the priority: the whole device list is searched for one GUID before the next
    // is tried.
    const GUID *order[] = {&IID_IDirect3DMMXDevice, &IID_IDirect3DRampDevice,
                           &IID_IDirect3DRGBDevice};
    for (const GUID *wanted : order) {
        if (DeviceRecord *device = FindDevice(driver, wanted, false)) {
            return device;
        }
    }
    for (DeviceRecord *device = driver->deviceHead; device; device = device->next) {
        if (!IsHardwareDevice(device)) {
            return device;
        }
    }
    return nullptr;
}

bool PickDriver(int software, int mmx, DriverRecord **chosenDriver, DeviceRecord **chosenDevice)
{
    *chosenDriver = nullptr;
    *chosenDevice = nullptr;
    // Software rendering uses the primary driver alone. If it has no software device the answer is
    // false at once, without trying the hardware; only a list without a primary driver goes on
    // below.
    if (software && Drivers.head) {
        for (DriverRecord *driver = Drivers.head; driver; driver = driver->next) {
            if (driver->flags & DRIVER_PRIMARY) {
                *chosenDriver = driver;
                *chosenDevice = SoftwareDevice(driver);
                return *chosenDevice != nullptr;
            }
        }
    }
    DriverCandidate candidates[MAX_DRIVER_CANDIDATES];
    int count = 0;
    for (DriverRecord *driver = Drivers.head; driver && count < MAX_DRIVER_CANDIDATES;
         driver = driver->next) {
        // A driver becomes a candidate through its HAL device, or through its MMX device when the
        // caller allows that. Each driver is entered at most once.
        DeviceRecord *device = FindDevice(driver, &IID_IDirect3DHALDevice, false);
        if (!device && mmx) {
            device = FindDevice(driver, &IID_IDirect3DMMXDevice, false);
        }
        if (device) {
            candidates[count].driver = driver;
            candidates[count].device = device;
            count++;
        }
    }
    if (count > 0) {
        // The configuration file is consulted, and possibly written, only when there is a real
        // choice to make.
        int which = count > 1 ? ReadConfiguredDriver(candidates, count) : 0;
        *chosenDriver = candidates[which].driver;
        *chosenDevice = candidates[which].device;
        return true;
    }
    // No candidate at all: fall back on software on the primary driver. The driver may be set
    // while the device stays null, and then the result is false.
    if (DriverRecord *driver = PrimaryDriver()) {
        *chosenDriver = driver;
        *chosenDevice = SoftwareDevice(driver);
    }
    return *chosenDevice != nullptr;
}

// --- Choice of display mode ------------------------------------------------------------

int DeviceCanRender(const DeviceRecord *device, const DDSURFACEDESC *mode)
{
    if (!(mode->dwFlags & DDSD_PIXELFORMAT) || mode->ddpfPixelFormat.dwSize != sizeof(DDPIXELFORMAT)) {
        return 0;
    }
    // The bit depths are taken from the description matching the kind of device, since each record
    // carries both.
    const D3DDEVICEDESC *desc = IsHardwareDevice(device) ? &device->hardwareDesc : &device->softwareDesc;
    DWORD flag;
    switch (mode->ddpfPixelFormat.dwRGBBitCount) {
    case 1: flag = DDBD_1; break;
    case 2: flag = DDBD_2; break;
    case 4: flag = DDBD_4; break;
    case 8: flag = DDBD_8; break;
    case 16: flag = DDBD_16; break;
    case 24: flag = DDBD_24; break;
    case 32: flag = DDBD_32; break;
    default: return 0;
    }
    // The depth field is a set of flags, so one device may accept several depths; a 16-bit mode
    // passes if DDBD_16 is among them.
    return (desc->dwDeviceRenderBitDepth & flag) != 0;
}

HRESULT ChooseMode(const GUID *driverGuid, int width, int height, int bitsPerPixel,
                   const GUID *deviceGuid, DriverRecord **chosenDriver, ModeRecord **chosenMode,
                   DeviceRecord **chosenDevice)
{
    HRESULT result = EnumerateDrivers();
    if (result != DD_OK) {
        return result;
    }
    DriverRecord *driver = nullptr;
    for (DriverRecord *d = Drivers.head; d && !driver; d = d->next) {
        if (!(d->flags & DRIVER_VALID)) {
            continue;
        }
        // A null GUID asks for the primary driver. A given GUID is compared only with the others,
        // as the primary's own field was never filled in.
        if (driverGuid ? !(d->flags & DRIVER_PRIMARY) && IsEqualGUID(d->guid, *driverGuid)
                       : (d->flags & DRIVER_PRIMARY) != 0) {
            driver = d;
        }
    }
    // An unknown GUID is no error: the primary driver takes over, then the first one listed.
    if (!driver) {
        driver = PrimaryDriver();
    }
    if (!driver) {
        driver = Drivers.head;
    }
    if (!driver) {
        return DEVPICK_E_MISSING;
    }
    DeviceRecord *device = FindDevice(driver, deviceGuid, true);
    if (!device) {
        return DEVPICK_E_MISSING;
    }
    // One zero discards all three values: 800 x 600 x 0 becomes 640 x 480 x 16, not 800 x 600 x
    // 16.
    if (width == 0 || height == 0 || bitsPerPixel == 0) {
        width = 640;
        height = 480;
        bitsPerPixel = 16;
    }
    ModeRecord *taken = nullptr;
    for (ModeRecord *mode = driver->modeHead; mode; mode = mode->next) {
        if (!DeviceCanRender(device, &mode->desc)) {
            continue;
        }
        // Remembers the latest mode the device can render, and stops at an exact match. Asked for
        // 800 x 600 x 16 with only 640 x 480 x 16 and 1024 x 768 x 16 listed, it ends with the
        // latter, the last in the list and not the nearest.
        taken = mode;
        if ((int)mode->desc.dwWidth == width && (int)mode->desc.dwHeight == height &&
            (int)mode->desc.ddpfPixelFormat.dwRGBBitCount == bitsPerPixel) {
            break;
        }
    }
    // The results are written only past this point, so a failing call leaves the caller's pointers
    // untouched.
    if (!taken) {
        return DEVPICK_E_NOTFOUND;
    }
    *chosenDriver = driver;
    *chosenMode = taken;
    *chosenDevice = device;
    return DD_OK;
}

int ZBufferDepth(const D3DDEVICEDESC *desc)
{
    static const struct { DWORD flag; int bits; } depths[] = {
        {DDBD_1, 1}, {DDBD_2, 2}, {DDBD_4, 4}, {DDBD_8, 8}, {DDBD_16, 16}, {DDBD_24, 24},
    };
    // Goes from shallow to deep and returns the first depth offered: a device with 16, 24 and 32
    // bits gives 16. 32 comes last, and 0 means no Z buffer depth is reported.
    for (const auto &depth : depths) {
        if (desc->dwDeviceZBufferBitDepth & depth.flag) {
            return depth.bits;
        }
    }
    return (desc->dwDeviceZBufferBitDepth & DDBD_32) ? 32 : 0;
}
