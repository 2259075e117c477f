// RIFF WAVE files step by step over the multimedia file I/O: open and find
// the format, find the data, read through the mmio buffer; and the writer.
#include "winmm.h"
#include "kernel.h"
#include "tesskern/wave.h"
#include <string.h>

// Reads and writes RIFF WAVE files in steps, with the progress held in the caller's HMMIO, chunk
// records and MMIOINFO. Reading goes WaveOpenFile, WaveStartDataRead, WaveReadFile as often as
// needed, then WaveCloseReadFile. Writing goes WaveCreateFile, WaveStartDataWrite, WaveWriteFile,
// then WaveCloseWriteFile, which settles the chunk sizes; WaveSaveFile runs that sequence in one
// call. Sample data is copied straight to or from the mmio buffer, so the pointers must be handed
// back with mmioSetInfo afterwards.
static const FOURCC WaveForm = mmioFOURCC('W', 'A', 'V', 'E');
static const FOURCC FormatChunk = mmioFOURCC('f', 'm', 't', ' ');
static const FOURCC DataChunk = mmioFOURCC('d', 'a', 't', 'a');
static const FOURCC FactChunk = mmioFOURCC('f', 'a', 'c', 't');

// Reads the "fmt " chunk the file stands in; a format block for the caller.
static int ReadFormat(HMMIO file, const MMCKINFO &chunk, WAVEFORMATEX **format)
{
    PCMWAVEFORMAT pcm;
    // PCMWAVEFORMAT is the 16-byte part that all formats share; a shorter chunk cannot describe a
    // sound.
    if (chunk.cksize < sizeof pcm || Winmm().mmioRead(file, (HPSTR)&pcm, sizeof pcm) != (LONG)sizeof pcm) {
        return WAVE_NOT_SOUND_FILE;
    }
    WORD extra = 0;
    // A PCM chunk may end after those 16 bytes, so the count of extra bytes is read for other
    // formats alone and stays 0 for PCM.
    if (pcm.wf.wFormatTag != WAVE_FORMAT_PCM && Winmm().mmioRead(file, (HPSTR)&extra, 2) != 2) {
        return WAVE_NOT_SOUND_FILE;
    }
    // The block is the 18-byte WAVEFORMATEX with the extra bytes right behind it, at made + 1: 32
    // extra bytes make a block of 50.
    WAVEFORMATEX *made = (WAVEFORMATEX *)Malloc(sizeof(WAVEFORMATEX) + extra);
    if (!made) {
        return WAVE_NOT_SOUND_FILE;
    }
    memcpy(made, &pcm, sizeof pcm);
    made->cbSize = extra;
    if (extra && Winmm().mmioRead(file, (HPSTR)(made + 1), extra) != extra) {
        Free(made);
        return WAVE_NOT_SOUND_FILE;
    }
    *format = made;
    return 0;
}

// With a null name the sound is read from the handle already in *file, which is how a memory image
// comes in. On failure that handle is closed too and *file becomes null, so the caller must not
// close it again.
extern "C" int TESSEL_API WaveOpenFile(const char *name, HMMIO *file, WAVEFORMATEX **format, MMCKINFO *riff)
{
    *format = nullptr;
    HMMIO opened = name ? Winmm().mmioOpenA((LPSTR)name, nullptr, MMIO_ALLOCBUF | MMIO_READ) : *file;
    if (!opened) {
        *file = nullptr;
        return WAVE_CANNOT_OPEN;
    }
    int error = WAVE_NOT_SOUND_FILE;
    MMCKINFO chunk = {};
    if (Winmm().mmioDescend(opened, riff, nullptr, 0) == 0 && riff->ckid == FOURCC_RIFF && riff->fccType == WaveForm) {
        chunk.ckid = FormatChunk;
        if (Winmm().mmioDescend(opened, &chunk, riff, MMIO_FINDCHUNK) == 0) {
            error = ReadFormat(opened, chunk, format);
            if (error == 0 && Winmm().mmioAscend(opened, &chunk, 0) != 0) {
                error = WAVE_NOT_SOUND_FILE;
            }
        }
    }
    if (error) {
        // The format may already be allocated when the ascend fails, so it is released here and
        // the caller gets either both results or neither.
        Free(*format);
        *format = nullptr;
        Winmm().mmioClose(opened, 0);
        opened = nullptr;
    }
    *file = opened;
    return error;
}

extern "C" int TESSEL_API WaveStartDataRead(HMMIO *file, MMCKINFO *data, MMCKINFO *riff)
{
    // dwDataOffset points at the form type, and 4 more bytes skip "WAVE" to the first chunk. For a
    // RIFF header at 0 that means 8 + 4 = 12. Seeking there also lets a caller start the data
    // again from its beginning.
    if (Winmm().mmioSeek(*file, riff->dwDataOffset + 4, SEEK_SET) == -1) {
        return WAVE_NOT_SOUND_FILE;
    }
    data->ckid = DataChunk;
    return Winmm().mmioDescend(*file, data, riff, MMIO_FINDCHUNK);
}

// data->cksize serves as the count of bytes still unread, so the same record must be passed from
// call to call. *read is set on success alone.
extern "C" int TESSEL_API WaveReadFile(HMMIO file, uint32_t count, uint8_t *destination, MMCKINFO *data,
                                       uint32_t *read)
{
    MMIOINFO state;
    int error = Winmm().mmioGetInfo(file, &state, 0);
    if (error) {
        return error;
    }
    // With 3000 bytes left, a request for 4096 gives 3000; the next one gives 0 and still
    // succeeds, which marks the end of the data.
    uint32_t amount = count < data->cksize ? count : data->cksize;
    data->cksize -= amount;
    for (uint32_t done = 0; done < amount;) {
        // The buffer is refilled once it is used up. If mmioAdvance brings no new bytes, the file
        // ends before its chunk header said it would.
        if (state.pchNext >= state.pchEndRead) {
            Winmm().mmioAdvance(file, &state, MMIO_READ);
            if (state.pchNext >= state.pchEndRead) {
                error = WAVE_DATA_ENDED;
                break;
            }
        }
        uint32_t part = (uint32_t)(state.pchEndRead - state.pchNext);
        if (part > amount - done) {
            part = amount - done;
        }
        memcpy(destination + done, state.pchNext, part);
        state.pchNext += part;
        done += part;
    }
    // The handle learns the new position even after a short read, and the earlier error takes
    // precedence over one from here.
    int setError = Winmm().mmioSetInfo(file, &state, 0);
    if (!error) {
        error = setError;
    }
    if (!error) {
        *read = amount;
    }
    return error;
}

// Each pointer is cleared once released, so a second call finds nothing to do.
extern "C" int TESSEL_API WaveCloseReadFile(HMMIO *file, WAVEFORMATEX **format)
{
    if (*format) {
        Free(*format);
        *format = nullptr;
    }
    if (*file) {
        Winmm().mmioClose(*file, 0);
        *file = nullptr;
    }
    return 0;
}

extern "C" int TESSEL_API WaveCreateFile(const char *name, HMMIO *file, WAVEFORMATEX *format, MMCKINFO *fmt,
                                         MMCKINFO *riff)
{
    *file = Winmm().mmioOpenA((LPSTR)name, nullptr, MMIO_ALLOCBUF | MMIO_READWRITE | MMIO_CREATE);
    if (!*file) {
        return WAVE_CANNOT_WRITE;
    }
    riff->fccType = WaveForm;
    // The size is unknown as yet; the ascend in WaveCloseWriteFile writes the real one into the
    // header.
    riff->cksize = 0;
    int error = Winmm().mmioCreateChunk(*file, riff, MMIO_CREATERIFF);
    // From here on a failure leaves the file open in *file, and closing it falls to the caller, as
    // WaveSaveFile does.
    if (error) {
        return error;
    }
    fmt->ckid = FormatChunk;
    fmt->cksize = 16;
    if ((error = Winmm().mmioCreateChunk(*file, fmt, 0)) != 0) {
        return error;
    }
    // PCM is written without the cbSize word. Other formats take 18 bytes plus their extra ones,
    // and the ascend below then corrects the 16 put into the chunk header.
    LONG size = format->wFormatTag == WAVE_FORMAT_PCM ? 16 : 18 + format->cbSize;
    if (Winmm().mmioWrite(*file, (const char *)format, size) != size) {
        return WAVE_CANNOT_WRITE;
    }
    return Winmm().mmioAscend(*file, fmt, 0);
}

extern "C" int TESSEL_API WaveStartDataWrite(HMMIO *file, MMCKINFO *data, MMIOINFO *state)
{
    data->ckid = DataChunk;
    data->cksize = 0;
    int error = Winmm().mmioCreateChunk(*file, data, 0);
    if (error) {
        return error;
    }
    // The caller's state now holds the buffer pointers. WaveWriteFile moves them there and not in
    // the handle, until WaveCloseWriteFile passes them back.
    return Winmm().mmioGetInfo(*file, state, 0);
}

extern "C" int TESSEL_API WaveWriteFile(HMMIO file, uint32_t count, const uint8_t *source, MMCKINFO *,
                                        uint32_t *written, MMIOINFO *state)
{
    *written = 0;
    while (*written < count) {
        if (state->pchNext >= state->pchEndWrite) {
            // Bytes copied by hand are unknown to mmio; without the dirty flag mmioAdvance would
            // move on without writing the full buffer.
            state->dwFlags |= MMIO_DIRTY;
            if (Winmm().mmioAdvance(file, state, MMIO_WRITE) != 0 || state->pchNext >= state->pchEndWrite) {
                return WAVE_CANNOT_WRITE;
            }
        }
        uint32_t part = (uint32_t)(state->pchEndWrite - state->pchNext);
        if (part > count - *written) {
            part = count - *written;
        }
        memcpy(state->pchNext, source + *written, part);
        state->pchNext += part;
        *written += part;
    }
    return 0;
}

extern "C" int TESSEL_API WaveCloseWriteFile(HMMIO *file, MMCKINFO *data, MMCKINFO *riff, MMIOINFO *state,
                                             uint32_t samples)
{
    // The last, partly filled buffer needs the same mark, or its bytes would be lost.
    state->dwFlags |= MMIO_DIRTY;
    int error = Winmm().mmioSetInfo(*file, state, 0);
    if (!error) {
        // The inner chunk is closed before the outer one, since each ascend takes the chunk's size
        // from the current file position.
        error = Winmm().mmioAscend(*file, data, 0);
    }
    if (!error) {
        error = Winmm().mmioAscend(*file, riff, 0);
    }
    if (!error) {
        // A "fact" chunk, where a compressed format wrote one, takes the count.
        Winmm().mmioSeek(*file, 0, SEEK_SET);
        if (Winmm().mmioDescend(*file, riff, nullptr, 0) == 0) {
            MMCKINFO fact = {};
            fact.ckid = FactChunk;
            // A file with no such chunk is left as it is, and that does not count as an error.
            if (Winmm().mmioDescend(*file, &fact, riff, MMIO_FINDCHUNK) == 0) {
                Winmm().mmioWrite(*file, (const char *)&samples, sizeof samples);
                Winmm().mmioAscend(*file, &fact, 0);
            }
        }
    }
    // Closing flushes what is still buffered, so it can fail by itself; an earlier error is kept.
    if (Winmm().mmioClose(*file, 0) != 0 && !error) {
        error = WAVE_CANNOT_WRITE;
    }
    *file = nullptr;
    return error;
}

extern "C" int TESSEL_API WaveSaveFile(const char *name, uint32_t size, uint32_t samples, WAVEFORMATEX *format,
                                       const uint8_t *data)
{
    HMMIO file = nullptr;
    MMCKINFO fmt = {}, riff = {}, chunk = {};
    MMIOINFO state = {};
    uint32_t written = 0;
    int error = WaveCreateFile(name, &file, format, &fmt, &riff);
    if (!error) {
        error = WaveStartDataWrite(&file, &chunk, &state);
    }
    if (!error) {
        error = WaveWriteFile(file, size, data, &chunk, &written, &state);
    }
    if (!error) {
        // WaveCloseWriteFile closes the handle whether it succeeds or not, so this path must
        // bypass the close below.
        return WaveCloseWriteFile(&file, &chunk, &riff, &state, samples);
    }
    if (file) {
        Winmm().mmioClose(file, 0);
    }
    return error;
}
