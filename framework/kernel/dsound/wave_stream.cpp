// Streamed WAVE playback: a 1.2-second looping buffer that a 50 ms
// multimedia timer refills from the file behind the play position.
//
// The timer callback runs on the timer thread.  Every callback works under
// StreamLock and only on a stream still listed with its timer, and closing
// unlists the stream under the same lock before anything is released, so no
// callback can touch a closed stream.  A callback never waits for the lock:
// when it is taken, it skips its turn.
#include "winmm.h"
#include "dsbuffer.h"
#include <string.h>

#define TAG_WAVESTREAM 0x234562AAu

struct WaveStream {
    uint32_t tag;
    HMMIO file;
    WAVEFORMATEX *format;
    MMCKINFO data;
    MMCKINFO riff;
    IDirectSoundBuffer *buffer;
    uint32_t bufferSize;
    uint32_t lastPosition;
    uint32_t bytesPlayed;
    uint32_t bytesLeft;  // still to play once the data has ended
    int32_t finished;
    int32_t endOfData;
    volatile LONG busy;
    UINT timer;
    HWND window;
};

enum { MAX_STREAMS = 64 };
static WaveStream *LiveStreams[MAX_STREAMS];

static CRITICAL_SECTION &StreamLock()
{
    static CRITICAL_SECTION lock;
    static bool made = (InitializeCriticalSection(&lock), true);
    (void)made;
    return lock;
}

static WaveStream *FindLive(WaveStream *stream, UINT timer)
{
    for (WaveStream *live : LiveStreams) {
        if (live && live == stream && live->timer == timer) {
            return live;
        }
    }
    return nullptr;
}

static int ListStream(WaveStream *stream, bool add)
{
    for (WaveStream *&slot : LiveStreams) {
        if (slot == (add ? nullptr : stream)) {
            slot = add ? stream : nullptr;
            return 1;
        }
    }
    return 0;
}

static uint8_t Silence(const WaveStream *stream) { return stream->format->wBitsPerSample == 8 ? 0x80 : 0; }

// Fills a locked part from the file, past the data's end with silence.  At
// the end, what is left to play is counted from the write cursor forward to
// the last position.
static void FillFromFile(WaveStream *stream, uint8_t *part, uint32_t size, DWORD write)
{
    uint32_t read = 0;
    if (!stream->finished && !stream->endOfData) {
        if (WaveReadFile(stream->file, size, part, &stream->data, &read) != 0) {
            read = 0;
        }
    }
    if (read < size) {
        memset(part + read, Silence(stream), size - read);
        if (!stream->endOfData) {
            stream->endOfData = 1;
            stream->bytesLeft = (stream->lastPosition + stream->bufferSize - write) % stream->bufferSize;
        }
    }
}

static void Refill(WaveStream *stream)
{
    DWORD play, write;
    if (FAILED(stream->buffer->GetCurrentPosition(&play, &write)) || play == stream->lastPosition) {
        return;
    }
    if (stream->endOfData && stream->bytesLeft == 0 && !stream->finished) {
        stream->finished = 1;
        Winmm().timeKillEvent(stream->timer);
        if (stream->window) {
            PostMessageA(stream->window, WM_WAVESTREAM_DONE, 0, (LPARAM)stream);
        }
        return;
    }
    uint32_t advanced = play >= stream->lastPosition ? play - stream->lastPosition
                                                     : play + stream->bufferSize - stream->lastPosition;
    stream->bytesPlayed += advanced;

    void *first, *second;
    DWORD firstSize, secondSize;
    if (FAILED(stream->buffer->Lock(stream->lastPosition, advanced, &first, &firstSize, &second, &secondSize, 0))) {
        return;
    }
    if (stream->endOfData) {
        stream->bytesLeft = stream->bytesLeft > advanced ? stream->bytesLeft - advanced : 0;
        memset(first, Silence(stream), firstSize);
        if (second) {
            memset(second, Silence(stream), secondSize);
        }
    } else {
        if (firstSize) {
            FillFromFile(stream, (uint8_t *)first, firstSize, write);
        }
        if (second && secondSize) {
            FillFromFile(stream, (uint8_t *)second, secondSize, write);
        }
    }
    stream->buffer->Unlock(first, firstSize, second, secondSize);
    stream->lastPosition = (stream->lastPosition + advanced) % stream->bufferSize;
}

static void CALLBACK StreamTick(UINT timer, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR)
{
    if (!TryEnterCriticalSection(&StreamLock())) {
        return;
    }
    WaveStream *stream = FindLive((WaveStream *)user, timer);
    if (stream && InterlockedExchange(&stream->busy, 1) == 0) {
        Refill(stream);
        InterlockedExchange(&stream->busy, 0);
    }
    LeaveCriticalSection(&StreamLock());
}

static void ReleaseStream(WaveStream *stream)
{
    if (stream->buffer) {
        stream->buffer->Stop();
        stream->buffer->Release();
    }
    WaveCloseReadFile(&stream->file, &stream->format);
    Free(stream);
}

// Fills the whole buffer from the start of the data; 0 on a read error.
static int FillFirst(WaveStream *stream)
{
    void *first, *second;
    DWORD firstSize, secondSize;
    if (FAILED(stream->buffer->Lock(0, stream->bufferSize, &first, &firstSize, &second, &secondSize, 0))) {
        return 0;
    }
    uint32_t read = 0;
    int error = WaveReadFile(stream->file, firstSize, (uint8_t *)first, &stream->data, &read);
    if (!error && read < firstSize) {
        memset((uint8_t *)first + read, Silence(stream), firstSize - read);
        stream->endOfData = 1;
        stream->bytesLeft = read;
    }
    stream->buffer->Unlock(first, firstSize, second, secondSize);
    return error == 0;
}

extern "C" WaveStream *TESSEL_API DSPlayWaveFile(HWND window, IDirectSound *directSound, const char *name)
{
    if (!directSound) {
        return nullptr;
    }
    WaveStream *stream = (WaveStream *)Malloc(sizeof(WaveStream));
    if (!stream) {
        return nullptr;
    }
    stream->window = window;
    if (WaveOpenFile(name, &stream->file, &stream->format, &stream->riff) != 0 ||
        stream->format->wFormatTag != WAVE_FORMAT_PCM ||
        WaveStartDataRead(&stream->file, &stream->data, &stream->riff) != 0) {
        ReleaseStream(stream);
        return nullptr;
    }
    stream->bufferSize = stream->format->nAvgBytesPerSec * 12 / 10;
    stream->buffer = CreateSoundBuffer(directSound, stream->bufferSize, stream->format);
    if (!stream->buffer || !FillFirst(stream)) {
        ReleaseStream(stream);
        return nullptr;
    }
    stream->buffer->SetCurrentPosition(0);
    stream->buffer->Play(0, 0, DSBPLAY_LOOPING);

    EnterCriticalSection(&StreamLock());
    stream->timer = Winmm().timeSetEvent(50, 10, StreamTick, (DWORD_PTR)stream, TIME_PERIODIC);
    int listed = stream->timer && ListStream(stream, true);
    if (listed) {
        stream->tag = TAG_WAVESTREAM;
    } else if (stream->timer) {
        Winmm().timeKillEvent(stream->timer);
    }
    LeaveCriticalSection(&StreamLock());
    if (!listed) {
        ReleaseStream(stream);
        return nullptr;
    }
    return stream;
}

extern "C" void TESSEL_API DSCloseWaveFile(WaveStream *stream)
{
    if (!HasHandleTag(stream, 0, TAG_WAVESTREAM)) {
        return;
    }
    EnterCriticalSection(&StreamLock());
    int listed = ListStream(stream, false);
    if (listed) {
        stream->tag = 0;
        if (!stream->finished) {
            Winmm().timeKillEvent(stream->timer);
        }
    }
    LeaveCriticalSection(&StreamLock());
    if (listed) {
        ReleaseStream(stream);
    }
}
