// Whole sounds from an image in memory, shared by the file, resource and
// memory loaders.
#ifndef KERNEL_WAVE_SOUND_IMAGE_H
#define KERNEL_WAVE_SOUND_IMAGE_H

#include "kernel.h"
#include "tesskern/wave.h"

// `limit` is how many bytes of the image may be read.
int ReadAiffImage(const uint8_t *image, uint32_t limit, uint32_t *size, uint32_t *frames, WAVEFORMATEX **format,
                  uint8_t **data);

#endif
