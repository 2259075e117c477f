// The device's projection from the console's near and far planes and its
// projection distance H: the angle that shows the display width at H.
#include "graphics.h"
#include <math.h>

static int32_t NearPlane = 1;
static int32_t FarPlane = 5000 * 4096;
static int32_t Distance = 1000;

static int32_t SetDeviceProjection()
{
    float half = (float)(DisplayAreaWidth / 2);
    float angle = (float)(2 * atan(half / (double)Distance));
    return LoadDeviceProjection((float)NearPlane, (float)FarPlane, angle);
}

extern "C" int32_t TESSEL_API GsSetNearClip(int32_t nearPlane)
{
    NearPlane = nearPlane;
    return SetDeviceProjection();
}

extern "C" int32_t TESSEL_API GsSetFarClip(int32_t farPlane)
{
    FarPlane = farPlane;
    return SetDeviceProjection();
}

extern "C" int32_t TESSEL_API GsSetProjection(int32_t distance)
{
    Distance = distance;
    return SetDeviceProjection();
}
