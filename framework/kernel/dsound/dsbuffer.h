// DSBuffer operations for owners that embed the record (the script engine's
// tasks); the exports wrap the same operations for handles from Malloc.
#ifndef KERNEL_DSOUND_DSBUFFER_H
#define KERNEL_DSOUND_DSBUFFER_H

#include "kernel.h"
#include "tesskern/dsound.h"

int isDSBuffer(const DSBuffer *object);

// Every operation but the constructor leaves an object without the tag alone
// and answers 0.
int DSBufferConstruct(DSBuffer *object);
int DSBufferDestroy(DSBuffer *object);
int DSBufferEmpty(DSBuffer *object);
int DSBufferLoadFile(DSBuffer *object, IDirectSound *directSound, const char *name);
int DSBufferLoadResource(DSBuffer *object, IDirectSound *directSound, HMODULE module, const char *name,
                         const char *type);
int DSBufferRestore(DSBuffer *object);
int DSBufferPlay(DSBuffer *object, int loop);
HRESULT DSBufferPause(DSBuffer *object);
int DSBufferStop(DSBuffer *object);
int DSBufferSetVolume(DSBuffer *object, int32_t volume);
DWORD DSBufferGetStatus(DSBuffer *object);
// Makes `object` share the source's sound data; 0 when no duplicate was made.
int DSBufferDuplicate(DSBuffer *object, DSBuffer *source);

// Buffers of the kernel's sound services: frequency, pan and volume control.
IDirectSoundBuffer *CreateSoundBuffer(IDirectSound *directSound, uint32_t size, WAVEFORMATEX *format);

#endif
