// The console's three flat lights, its ambient light and the fog switch on
// the older device.
#include "backend.h"
#include "batch.h"

// What GsSetFlatLight reads: a direction and a colour.
struct FlatLight {
    int32_t x, y, z;
    uint8_t r, g, b;
};

// A light without colour is taken off the viewport (it stays made);
// otherwise it becomes directional, its y turned as the view transform
// turns it, and is added to the viewport again.
extern "C" int32_t TESSEL_API GsSetFlatLight(int32_t id, void *settings)
{
    if (id < 0 || id > 2 || !BackEndDevice) {
        return 1;
    }
    const FlatLight *given = (const FlatLight *)settings;
    older::D3DLight *light = FlatLights[id];
    if (given->r == 0 && given->g == 0 && given->b == 0) {
        BackEndDevice->DeleteLight(light);
        return 1;
    }
    D3DLIGHT2 &s = light->settings;
    s.dltType = D3DLIGHT_DIRECTIONAL;
    s.dvDirection = D3DVECTOR{{(float)given->x}, {(float)-given->y}, {(float)given->z}};
    s.dcvColor = D3DCOLORVALUE{{given->r / 255.0f}, {given->g / 255.0f}, {given->b / 255.0f}, {1.0f}};
    CommitLight(light);
    BackEndDevice->DeleteLight(light);
    BackEndDevice->AddLight(light);
    return 1;
}

extern "C" int32_t TESSEL_API GsSetAmbient(int32_t r, int32_t g, int32_t b)
{
    return BackEndDevice ? BackEndDevice->SetLightState(D3DLIGHTSTATE_AMBIENT, AmbientColour(r, g, b)) : 0;
}

extern "C" int32_t TESSEL_API GsSetLightMode(int32_t mode)
{
    return BackEndDevice ? BackEndDevice->SetRenderState(D3DRENDERSTATE_FOGENABLE, mode & 1) : 0;
}
