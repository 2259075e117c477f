// Stand-ins for kernel services not exported yet.
#include "kernel_graphics.h"
#include <math.h>
#include <string.h>

// Computes projection and view matrices for Direct3D's row vectors, turns a bitmap's colour table
// into a DirectDraw palette and counts mask bits. The functions share no state and can be called
// in any order.
D3DMATRIX ProjectionMatrix(float nearPlane, float farPlane, float fov)
{
    D3DMATRIX m;
    memset(&m, 0, sizeof m);
    float c = (float)cos(fov / 2), s = (float)sin(fov / 2);
    // Scales depth so that, after the division by w, the near plane gives 0 and the far plane 1.
    // With planes 1 and 10, z = 10 gives 9s / 0.9 = 10s, and w is 10s too.
    float q = s / (1 - nearPlane / farPlane);
    m._11 = m._22 = c;
    m._33 = q;
    m._34 = s;
    m._43 = -q * nearPlane;
    return m;
}

static D3DVECTOR Normalised(D3DVECTOR v)
{
    float length = (float)sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    v.x /= length; v.y /= length; v.z /= length;
    return v;
}

static D3DVECTOR Cross(D3DVECTOR a, D3DVECTOR b)
{
    D3DVECTOR r;
    r.x = a.y * b.z - a.z * b.y; r.y = a.z * b.x - a.x * b.z; r.z = a.x * b.y - a.y * b.x;
    return r;
}

D3DMATRIX ViewMatrix(const D3DVECTOR *from, const D3DVECTOR *at, const D3DVECTOR *up, float)
{
    D3DVECTOR dir = {{at->x - from->x}, {at->y - from->y}, {at->z - from->z}};
    dir = Normalised(dir);
    D3DVECTOR right = Normalised(Cross(*up, dir));
    D3DVECTOR top = Normalised(Cross(dir, right));
    D3DMATRIX m;
    memset(&m, 0, sizeof m);
    m._11 = right.x; m._12 = top.x; m._13 = dir.x;
    m._21 = right.y; m._22 = top.y; m._23 = dir.y;
    m._31 = right.z; m._32 = top.z; m._33 = dir.z;
    // Moves the eye to the origin: seen from (0, 0, -5) along +z, _43 is 5, so the world's origin
    // lies 5 ahead.
    m._41 = -(from->x * right.x + from->y * right.y + from->z * right.z);
    m._42 = -(from->x * top.x + from->y * top.y + from->z * top.z);
    m._43 = -(from->x * dir.x + from->y * dir.y + from->z * dir.z);
    m._44 = 1;
    return m;
}

IDirectDrawPalette *DDPaletteFromBitmap(IDirectDraw2 *directDraw, const BITMAPINFOHEADER *header)
{
    int n = 1 << header->biBitCount;
    if (header->biBitCount > 8) {
        return nullptr;
    }
    PALETTEENTRY entries[256];
    memset(entries, 0, sizeof entries);
    // The colour table follows the 40-byte header. A 4-bit bitmap fills 16 entries and the other
    // 240 stay black.
    const RGBQUAD *colours = (const RGBQUAD *)((const char *)header + 40);
    for (int i = 0; i < n; i++) {
        entries[i].peRed = colours[i].rgbRed;
        entries[i].peGreen = colours[i].rgbGreen;
        entries[i].peBlue = colours[i].rgbBlue;
    }
    IDirectDrawPalette *palette = nullptr;
    if (directDraw->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &palette, nullptr) != DD_OK) {
        return nullptr;
    }
    return palette;
}

int GetBitCount(uint32_t mask)
{
    int n = 0;
    // Each pass clears the lowest set bit, so 0x7C00 takes 5 passes and 0 none.
    for (; mask; mask &= mask - 1) {
        n++;
    }
    return n;
}
