// AIFF sound images: every read stays inside the image whatever its sizes
// claim, and an accepted sound's samples lie in a block of its size.
#include "kernel.h"
#include "sound_image.h"
#include "guarded.h"
#include <stdlib.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Guarded image(data, size);
    uint32_t soundSize = 0, frames = 0;
    WAVEFORMATEX *format = nullptr;
    uint8_t *samples = nullptr;
    if (ReadAiffImage(image.Data(), (uint32_t)size, &soundSize, &frames, &format, &samples) == 0) {
        if (!format || (soundSize && KernelBlockSize(samples) < soundSize)) {
            abort();
        }
        Free(format);
        Free(samples);
    }
    return 0;
}
