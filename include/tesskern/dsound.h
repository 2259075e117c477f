/* Sound buffers over DirectSound: one static buffer loaded from a WAVE or
   AIFF file or resource, and streamed playback of a long PCM WAVE file.
   The caller makes the DirectSound object and passes it in. */
#ifndef TESSKERN_DSOUND_H
#define TESSKERN_DSOUND_H

#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>
#include <stdint.h>
#include "../tessel_api.h"
#include "memory.h"

#define TAG_DSBUFFER TESSEL_TAG('D', 'S', 'B', 'F')

/* Made by DSCreateBuffer, or embedded in its owner's record. */
typedef struct DSBuffer {
    uint32_t tag;                   /* "DSBF", 0 once destroyed */
    IDirectSound *directSound;
    IDirectSoundBuffer *buffer;     /* null while empty */
    char *fileName;                 /* owned copy, to reload a lost buffer */
    int32_t playing;
} DSBuffer;

/* Posted to a stream's window once its sound has played out; the lParam is
   the stream. */
#define WM_WAVESTREAM_DONE 1334

typedef struct WaveStream WaveStream;

TESSKERN_EXTERN DSBuffer *TESSEL_API DSCreateBuffer(IDirectSound *directSound, const char *name);
TESSKERN_EXTERN DSBuffer *TESSEL_API DSCreateBufferRsc(IDirectSound *directSound, HMODULE module, const char *name,
                                                       const char *type);
TESSKERN_EXTERN void TESSEL_API DSDeleteBuffer(DSBuffer *handle);
TESSKERN_EXTERN int  TESSEL_API DSLoadBuffer(DSBuffer *handle, IDirectSound *directSound, const char *name);
TESSKERN_EXTERN int  TESSEL_API DSLoadResource(DSBuffer *handle, IDirectSound *directSound, HMODULE module,
                                               const char *name, const char *type);
TESSKERN_EXTERN void TESSEL_API DSEmptyBuffer(DSBuffer *handle);
TESSKERN_EXTERN void TESSEL_API DSPlayBuffer(DSBuffer *handle, int loop);
TESSKERN_EXTERN void TESSEL_API DSPlayBufferEx(DSBuffer *handle, int loop, int unused);
TESSKERN_EXTERN void TESSEL_API DSStopBuffer(DSBuffer *handle);
TESSKERN_EXTERN HRESULT TESSEL_API DSPauseBuffer(DSBuffer *handle);
TESSKERN_EXTERN void TESSEL_API DSSetVolume(DSBuffer *handle, int32_t volume);
TESSKERN_EXTERN DWORD TESSEL_API DSGetStatus(DSBuffer *handle);
TESSKERN_EXTERN DSBuffer *TESSEL_API DSDuplicateBuffer(DSBuffer *handle);

TESSKERN_EXTERN WaveStream *TESSEL_API DSPlayWaveFile(HWND window, IDirectSound *directSound, const char *name);
TESSKERN_EXTERN void TESSEL_API DSCloseWaveFile(WaveStream *stream);

#endif
