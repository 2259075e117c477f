/* WAVE and AIFF files: a step-by-step RIFF WAVE reader and writer over the
   multimedia file I/O, whole-sound loaders that also take AIFF, and an AIFF
   writer.  Every routine answers 0 or an error code. */
#ifndef TESSKERN_WAVE_H
#define TESSKERN_WAVE_H

#include <windows.h>
#include <mmsystem.h>
#include <stdint.h>
#include "../tessel_api.h"

#define WAVE_CANNOT_OPEN    0xE100 /* no file, or a null image */
#define WAVE_NOT_SOUND_FILE 0xE101 /* not WAVE or AIFF, or a chunk is missing */
#define WAVE_DATA_ENDED     0xE103 /* the data ends before its chunk does */
#define WAVE_CANNOT_WRITE   0xE104

TESSKERN_EXTERN int TESSEL_API WaveOpenFile(const char *name, HMMIO *file, WAVEFORMATEX **format, MMCKINFO *riff);
TESSKERN_EXTERN int TESSEL_API WaveStartDataRead(HMMIO *file, MMCKINFO *data, MMCKINFO *riff);
TESSKERN_EXTERN int TESSEL_API WaveReadFile(HMMIO file, uint32_t count, uint8_t *destination, MMCKINFO *data,
                                            uint32_t *read);
TESSKERN_EXTERN int TESSEL_API WaveCloseReadFile(HMMIO *file, WAVEFORMATEX **format);

TESSKERN_EXTERN int TESSEL_API WaveCreateFile(const char *name, HMMIO *file, WAVEFORMATEX *format, MMCKINFO *fmt,
                                              MMCKINFO *riff);
TESSKERN_EXTERN int TESSEL_API WaveStartDataWrite(HMMIO *file, MMCKINFO *data, MMIOINFO *state);
TESSKERN_EXTERN int TESSEL_API WaveWriteFile(HMMIO file, uint32_t count, const uint8_t *source, MMCKINFO *data,
                                             uint32_t *written, MMIOINFO *state);
TESSKERN_EXTERN int TESSEL_API WaveCloseWriteFile(HMMIO *file, MMCKINFO *data, MMCKINFO *riff, MMIOINFO *state,
                                                  uint32_t samples);

/* Whole sounds; the format and the data are kernel blocks for the caller. */
TESSKERN_EXTERN int TESSEL_API WaveLoadFile(const char *name, uint32_t *size, uint32_t *frames,
                                            WAVEFORMATEX **format, uint8_t **data);
TESSKERN_EXTERN int TESSEL_API WaveLoadResource(HMODULE module, const char *name, const char *type, uint32_t *size,
                                                uint32_t *frames, WAVEFORMATEX **format, uint8_t **data);
TESSKERN_EXTERN int TESSEL_API WaveLoadFromMemory(const void *image, uint32_t *size, uint32_t *frames,
                                                  WAVEFORMATEX **format, uint8_t **data);
TESSKERN_EXTERN int TESSEL_API WaveSaveFile(const char *name, uint32_t size, uint32_t samples, WAVEFORMATEX *format,
                                            const uint8_t *data);
TESSKERN_EXTERN int TESSEL_API AiffSaveFile(const char *name, uint32_t size, uint32_t frames,
                                            const WAVEFORMATEX *format, const uint8_t *data);

#endif
