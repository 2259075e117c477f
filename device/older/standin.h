// What the older interface's stand-in wraps.
#ifndef DEVICE_OLDER_STANDIN_H
#define DEVICE_OLDER_STANDIN_H

#include "device3d.h"

// The Device3D that the older device object is made on (ordinals 31 to 33);
// null when none can be had.  The library makes one from the shipped
// device library's objects (wrapped_device.cpp); tests put in their own.
Device3D *WrappedDevice();

#endif
