// The stand-in's device: the shipped device library's own, made once.  Set
// the environment variable DEVPICK_STANDIN to "fail" and there is none, so
// that the device cannot be made.
#include "standin.h"
#include <string.h>

Device3D *WrappedDevice()
{
    static Device3D *device;
    if (!device) {
        char told[8] = "";
        GetEnvironmentVariableA("DEVPICK_STANDIN", told, sizeof told);
        if (strcmp(told, "fail") != 0) {
            device = Create3DDevice();
        }
    }
    return device;
}
