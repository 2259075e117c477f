// The light entries on tessel3d's device: the ambient light and the fog
// switch.  Flat lights are ignored: lit model faces take the ambient light.
#include "batch.h"

extern "C" int32_t TESSEL_API GsSetFlatLight(int32_t, void *)
{
    return 1;
}

extern "C" int32_t TESSEL_API GsSetLightMode(int32_t mode)
{
    return GraphicsDevice ? GraphicsDevice->SetRenderState(D3DRENDERSTATE_FOGENABLE, mode & 1) : 0;
}

extern "C" int32_t TESSEL_API GsSetAmbient(int32_t r, int32_t g, int32_t b)
{
    return GraphicsDevice ? GraphicsDevice->SetAmbientLight(AmbientColour(r, g, b)) : 0;
}
