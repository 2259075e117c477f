// The device object and the display facts that graphics start-up keeps.
#include "graphics.h"
#include "tesskern.h"

Device3D *GraphicsDevice;
int ResolutionIndex = 2;
int DisplayAreaWidth = 320;

int32_t LoadDeviceProjection(float nearPlane, float farPlane, float angle)
{
    D3DMATRIX projection = ProjectionMatrix(nearPlane, farPlane, angle);
    // Before graphics start there is no device; the values wait for it.
    return GraphicsDevice ? GraphicsDevice->SetProjectionTransform(&projection) : 0;
}
