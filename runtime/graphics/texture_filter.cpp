// Texture filtering: linear when asked for and the device may, else nearest.
#include "render.h"

static int TextureFilterMode = -1;  // -1: the first call always applies

extern "C" void TESSEL_API SetTextureFilterMode(int32_t on)
{
    if (on == TextureFilterMode || !GraphicsDevice) {
        return;
    }
    TextureFilterMode = on;
    GraphicsDevice->SetTextureFilter(on && TexFilterPossible ? D3DFILTER_LINEAR : D3DFILTER_NEAREST);
}
