// DSBuffer: one static DirectSound buffer holding a whole WAVE or AIFF sound.
#include "dsbuffer.h"
#include <string.h>

// Loads a whole sound into a DirectSound buffer and plays, pauses, rewinds and restores it. A
// record must be constructed first, since that sets the tag the other operations look for. Both
// ways of loading run through LoadSound, which gets format and data from a wave loader,
// InstallSound, which replaces the old buffer, and FillBuffer, which copies the data in. A kept
// file name lets DSBufferRestore read the sound again. The exports at the end allocate and free
// records around the same functions.
int isDSBuffer(const DSBuffer *object)
{
    return HasHandleTag(object, 0, TAG_DSBUFFER);
}

IDirectSoundBuffer *CreateSoundBuffer(IDirectSound *directSound, uint32_t size, WAVEFORMATEX *format)
{
    DSBUFFERDESC1 description = {};
    description.dwSize = sizeof description;  // the 20-byte record of DirectX 5
    // DirectSound refuses SetVolume on a buffer made without the volume flag, so DSBufferSetVolume
    // depends on this line.
    description.dwFlags = DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
    description.dwBufferBytes = size;
    description.lpwfxFormat = format;
    IDirectSoundBuffer *buffer = nullptr;
    directSound->CreateSoundBuffer((DSBUFFERDESC *)&description, &buffer, nullptr);
    return buffer;
}

// Copies the sound into the whole buffer and releases the data.
static int FillBuffer(IDirectSoundBuffer *buffer, uint8_t *data, uint32_t size)
{
    void *first, *second;
    DWORD firstSize, secondSize;
    // A lock of the whole buffer from offset 0 does not wrap, so the first part holds everything.
    // The data is freed on failure too; callers must not touch it after this function.
    if (FAILED(buffer->Lock(0, size, &first, &firstSize, &second, &secondSize, 0))) {
        Free(data);
        return 0;
    }
    memcpy(first, data, firstSize < size ? firstSize : size);
    Free(data);
    return SUCCEEDED(buffer->Unlock(first, firstSize, second, secondSize));
}

// Puts a loaded sound into a new buffer of the object.
static int InstallSound(DSBuffer *object, const char *name, uint32_t size, WAVEFORMATEX *format, uint8_t *data)
{
    // The new buffer is made before the old one is dropped, so a failure here leaves the object's
    // present sound in place.
    IDirectSoundBuffer *buffer = CreateSoundBuffer(object->directSound, size, format);
    Free(format);
    if (!buffer) {
        Free(data);
        return 0;
    }
    // Has to precede the two assignments below, because it releases whatever buffer and name the
    // object holds.
    DSBufferEmpty(object);
    object->buffer = buffer;
    if (name) {
        object->fileName = Strdup(name);
    }
    return FillBuffer(buffer, data, size);
}

// Releases nothing, so it is meant for a fresh record: a buffer already held would be lost. The
// directSound field stays unset until a load or a duplication.
int DSBufferConstruct(DSBuffer *object)
{
    object->tag = TAG_DSBUFFER;
    object->buffer = nullptr;
    object->fileName = nullptr;
    object->playing = 0;
    return 1;
}

// Empties the object but leaves the record's memory to its owner. The tag goes last because
// DSBufferEmpty checks it as well; a second call then answers 0.
int DSBufferDestroy(DSBuffer *object)
{
    if (!isDSBuffer(object)) {
        return 0;
    }
    DSBufferEmpty(object);
    object->tag = 0;
    return 1;
}

// The object stays constructed and can be loaded again; emptying it twice does no more than the
// first time.
int DSBufferEmpty(DSBuffer *object)
{
    if (!isDSBuffer(object)) {
        return 0;
    }
    if (object->buffer) {
        object->buffer->Stop();
        object->buffer->Release();
        object->buffer = nullptr;
    }
    Free(object->fileName);
    object->fileName = nullptr;
    object->playing = 0;
    return 1;
}

// Loads a whole sound with `load` into a new buffer of the object.
template <typename Load>
static int LoadSound(DSBuffer *object, IDirectSound *directSound, const char *keptName, Load load)
{
    if (!directSound || !isDSBuffer(object)) {
        return 0;
    }
    // Kept beyond the load because DSBufferDuplicate needs the same DirectSound object to copy the
    // buffer.
    object->directSound = directSound;
    uint32_t size, frames;
    WAVEFORMATEX *format;
    uint8_t *data;
    // The loaders answer 0 for success. From then on InstallSound owns both format and data and
    // frees them on each of its paths.
    if (load(&size, &frames, &format, &data) != 0) {
        return 0;
    }
    return InstallSound(object, keptName, size, format, data);
}

int DSBufferLoadFile(DSBuffer *object, IDirectSound *directSound, const char *name)
{
    return LoadSound(object, directSound, name, [name](uint32_t *size, uint32_t *frames, WAVEFORMATEX **format,
                                                       uint8_t **data) {
        return WaveLoadFile(name, size, frames, format, data);
    });
}

int DSBufferLoadResource(DSBuffer *object, IDirectSound *directSound, HMODULE module, const char *name,
                         const char *type)
{
    return LoadSound(object, directSound, nullptr, [=](uint32_t *size, uint32_t *frames, WAVEFORMATEX **format,
                                                       uint8_t **data) {
        return WaveLoadResource(module, name, type, size, frames, format, data);
    });
}

// A buffer lost to another application comes back, and a file's sound is
// read again; a resource's stays silent.
int DSBufferRestore(DSBuffer *object)
{
    if (!isDSBuffer(object) || !object->buffer) {
        return 0;
    }
    DWORD status = 0;
    object->buffer->GetStatus(&status);
    if (!(status & DSBSTATUS_BUFFERLOST)) {
        return 1;
    }
    // Restore brings back the buffer's memory but not its contents, hence the new read from the
    // file.
    object->buffer->Restore();
    uint32_t size, frames;
    WAVEFORMATEX *format;
    uint8_t *data;
    if (object->fileName && WaveLoadFile(object->fileName, &size, &frames, &format, &data) == 0) {
        // The buffer already has its format, so only the data is used, and FillBuffer frees that.
        Free(format);
        return FillBuffer(object->buffer, data, size);
    }
    return 1;
}

// Starts from the current position: a paused sound goes on where it was, a stopped one begins
// anew. A lost buffer cannot play, so it is restored first.
int DSBufferPlay(DSBuffer *object, int loop)
{
    if (!isDSBuffer(object) || !object->buffer) {
        return 0;
    }
    DSBufferRestore(object);
    object->buffer->Play(0, 0, loop ? DSBPLAY_LOOPING : 0);
    // Records the request only; DSBufferGetStatus asks the buffer itself.
    object->playing = 1;
    return 1;
}

// Stop keeps the play position, which is what separates a pause from DSBufferStop with its rewind
// to 0.
HRESULT DSBufferPause(DSBuffer *object)
{
    if (!isDSBuffer(object) || !object->buffer) {
        return 0;
    }
    object->playing = 0;
    return object->buffer->Stop();
}

int DSBufferStop(DSBuffer *object)
{
    if (!isDSBuffer(object) || !object->buffer) {
        return 0;
    }
    object->playing = 0;
    object->buffer->Stop();
    object->buffer->SetCurrentPosition(0);
    return 1;
}

// The volume is in hundredths of a decibel, from 0 for full down to -10000 for silence; -600
// lowers the sound by 6 dB.
int DSBufferSetVolume(DSBuffer *object, int32_t volume)
{
    if (!isDSBuffer(object) || !object->buffer) {
        return 0;
    }
    return SUCCEEDED(object->buffer->SetVolume(volume));
}

// Answers 0 without a buffer, the same as for a buffer that is neither playing nor lost.
DWORD DSBufferGetStatus(DSBuffer *object)
{
    DWORD status = 0;
    if (isDSBuffer(object) && object->buffer) {
        object->buffer->GetStatus(&status);
    }
    return status;
}

// Overwrites the object without emptying it, so it must not hold a sound. The copy shares the
// samples but has its own play position. After a 0 from a failed duplication the object may still
// own a file name.
int DSBufferDuplicate(DSBuffer *object, DSBuffer *source)
{
    if (!isDSBuffer(source)) {
        return 0;
    }
    DSBufferConstruct(object);
    object->directSound = source->directSound;
    object->fileName = source->fileName ? Strdup(source->fileName) : nullptr;
    if (source->buffer && source->directSound) {
        source->directSound->DuplicateSoundBuffer(source->buffer, &object->buffer);
    }
    return object->buffer != nullptr;
}

// --- Exports over handles from Malloc -----------------------------------------

extern "C" DSBuffer *TESSEL_API DSCreateBuffer(IDirectSound *directSound, const char *name)
{
    DSBuffer *handle = (DSBuffer *)Malloc(sizeof(DSBuffer));
    if (handle) {
        DSBufferConstruct(handle);
        // Without a name the handle comes back empty, ready for DSLoadBuffer.
        if (name) {
            DSLoadBuffer(handle, directSound, name);
        }
    }
    return handle;
}

extern "C" DSBuffer *TESSEL_API DSCreateBufferRsc(IDirectSound *directSound, HMODULE module, const char *name,
                                                  const char *type)
{
    DSBuffer *handle = (DSBuffer *)Malloc(sizeof(DSBuffer));
    if (handle) {
        DSBufferConstruct(handle);
        if (name) {
            DSLoadResource(handle, directSound, module, name, type);
        }
    }
    return handle;
}

extern "C" void TESSEL_API DSDeleteBuffer(DSBuffer *handle)
{
    // The record is freed only if it carried the tag.
    if (DSBufferDestroy(handle)) {
        Free(handle);
    }
}

extern "C" int TESSEL_API DSLoadBuffer(DSBuffer *handle, IDirectSound *directSound, const char *name)
{
    return DSBufferLoadFile(handle, directSound, name);
}

extern "C" int TESSEL_API DSLoadResource(DSBuffer *handle, IDirectSound *directSound, HMODULE module,
                                          const char *name, const char *type)
{
    return DSBufferLoadResource(handle, directSound, module, name, type);
}

extern "C" void TESSEL_API DSEmptyBuffer(DSBuffer *handle) { DSBufferEmpty(handle); }
extern "C" void TESSEL_API DSPlayBuffer(DSBuffer *handle, int loop) { DSBufferPlay(handle, loop); }
extern "C" void TESSEL_API DSPlayBufferEx(DSBuffer *handle, int loop, int) { DSBufferPlay(handle, loop); }
extern "C" void TESSEL_API DSStopBuffer(DSBuffer *handle) { DSBufferStop(handle); }
extern "C" HRESULT TESSEL_API DSPauseBuffer(DSBuffer *handle) { return DSBufferPause(handle); }
extern "C" void TESSEL_API DSSetVolume(DSBuffer *handle, int32_t volume) { DSBufferSetVolume(handle, volume); }
extern "C" DWORD TESSEL_API DSGetStatus(DSBuffer *handle) { return DSBufferGetStatus(handle); }

extern "C" DSBuffer *TESSEL_API DSDuplicateBuffer(DSBuffer *handle)
{
    // Checked before the allocation because DSBufferDuplicate would otherwise return with the copy
    // unconstructed, and DSDeleteBuffer below reads its tag.
    if (!isDSBuffer(handle)) {
        return nullptr;
    }
    DSBuffer *copy = (DSBuffer *)Malloc(sizeof(DSBuffer));
    if (copy && !DSBufferDuplicate(copy, handle)) {
        // Goes through the destructor rather than a bare Free, since the copied file name has to
        // be released too.
        DSDeleteBuffer(copy);
        copy = nullptr;
    }
    return copy;
}
