// Kernel services the device library uses beyond memory: matrices for the
// device's first transforms, DirectDraw palettes, mask bit counts.
#ifndef DEVPICK_KERNEL_GRAPHICS_H
#define DEVPICK_KERNEL_GRAPHICS_H

#include <windows.h>
#include <ddraw.h>
#include <d3d.h>
#include "tesskern.h"

// Stand-ins until the kernel exports these (kernel_graphics.cpp).
D3DMATRIX ProjectionMatrix(float nearPlane, float farPlane, float fov);
D3DMATRIX ViewMatrix(const D3DVECTOR *from, const D3DVECTOR *at, const D3DVECTOR *up, float roll);
IDirectDrawPalette *DDPaletteFromBitmap(IDirectDraw2 *directDraw, const BITMAPINFOHEADER *header);
int GetBitCount(uint32_t mask);

#endif
