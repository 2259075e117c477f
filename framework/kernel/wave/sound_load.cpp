// Whole-sound loaders: a WAVE or AIFF file, resource or memory image read
// into a format block and a data block for the caller.
#include "winmm.h"
#include "sound_image.h"
#include <string.h>

// Loads a complete sound into two Malloc blocks, format and samples, which the caller then owns.
// The entry points differ in how they reach the bytes and their limit: a mapped file, a locked
// resource or a checked pointer. ReadSoundImage then chooses the reader by the first four bytes,
// and WAVE images go through the step-by-step mmio routines on a memory file. Outputs are cleared
// first, because the readers rely on null pointers when they fail early. The frame count is filled
// in for AIFF alone.
static int ReadWaveImage(const uint8_t *image, uint32_t limit, uint32_t *size, WAVEFORMATEX **format,
                         uint8_t **data)
{
    MMIOINFO memory = {};
    memory.fccIOProc = FOURCC_MEM;
    // mmio reads the image in place through this buffer, so the image has to stay put until the
    // handle is closed.
    memory.pchBuffer = (HPSTR)image;
    memory.cchBuffer = (LONG)limit;
    HMMIO file = Winmm().mmioOpenA(nullptr, &memory, MMIO_READ);
    if (!file) {
        return WAVE_CANNOT_OPEN;
    }
    MMCKINFO riff = {}, chunk = {};
    int error = WaveOpenFile(nullptr, &file, format, &riff);
    if (!error) {
        error = WaveStartDataRead(&file, &chunk, &riff);
    }
    // A data chunk that runs past the image cannot be read whole: refused
    // before its size, which may be anything, is allocated.
    if (!error && (chunk.dwDataOffset > limit || chunk.cksize > limit - chunk.dwDataOffset)) {
        error = WAVE_DATA_ENDED;
    }
    if (!error) {
        *data = (uint8_t *)Malloc(chunk.cksize);
        // The byte count goes in by value, so WaveReadFile can count chunk.cksize down meanwhile.
        // A failed allocation reports the same code as a short image.
        error = *data ? WaveReadFile(file, chunk.cksize, *data, &chunk, size) : WAVE_DATA_ENDED;
    }
    if (error) {
        Free(*data);
        Free(*format);
        *data = nullptr;
        *format = nullptr;
        *size = 0;
    }
    // The handle is null if WaveOpenFile failed, as that has closed it already.
    if (file) {
        Winmm().mmioClose(file, 0);
    }
    return error;
}

static int ReadSoundImage(const uint8_t *image, uint32_t limit, uint32_t *size, uint32_t *frames,
                          WAVEFORMATEX **format, uint8_t **data)
{
    if (limit >= 4 && memcmp(image, "FORM", 4) == 0) {
        return ReadAiffImage(image, limit, size, frames, format, data);
    }
    if (limit >= 4 && memcmp(image, "RIFF", 4) == 0) {
        return ReadWaveImage(image, limit, size, format, data);
    }
    return WAVE_NOT_SOUND_FILE;
}

static void ClearOutputs(uint32_t *size, WAVEFORMATEX **format, uint8_t **data)
{
    *size = 0;
    *format = nullptr;
    *data = nullptr;
}

extern "C" int TESSEL_API WaveLoadFile(const char *name, uint32_t *size, uint32_t *frames, WAVEFORMATEX **format,
                                       uint8_t **data)
{
    ClearOutputs(size, format, data);
    HANDLE file = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return WAVE_CANNOT_OPEN;
    }
    DWORD length = GetFileSize(file, nullptr);
    int error = WAVE_NOT_SOUND_FILE;
    // The tag needs 4 bytes, and the test also keeps out empty files, which Windows refuses to
    // map.
    if (length != INVALID_FILE_SIZE && length >= 4) {
        // This code stands if the mapping or the view fails; otherwise the reader's result
        // replaces it.
        error = WAVE_CANNOT_OPEN;
        HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
        const uint8_t *view = mapping ? (const uint8_t *)MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0) : nullptr;
        if (view) {
            error = ReadSoundImage(view, length, size, frames, format, data);
            // The readers have copied format and samples by now, so nothing handed out points into
            // the view.
            UnmapViewOfFile(view);
        }
        if (mapping) {
            CloseHandle(mapping);
        }
    }
    CloseHandle(file);
    return error;
}

extern "C" int TESSEL_API WaveLoadResource(HMODULE module, const char *name, const char *type, uint32_t *size,
                                           uint32_t *frames, WAVEFORMATEX **format, uint8_t **data)
{
    ClearOutputs(size, format, data);
    *frames = 0;
    HRSRC found = FindResourceA(module, name, type);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const uint8_t *image = loaded ? (const uint8_t *)LockResource(loaded) : nullptr;
    if (!image) {
        return WAVE_CANNOT_OPEN;
    }
    // Win32 needs no unlock or release for a resource; its bytes stay valid while the module is
    // loaded.
    return ReadSoundImage(image, SizeofResource(module, found), size, frames, format, data);
}

// A memory image carries no size of its own: its RIFF or FORM header is
// taken at its word.
extern "C" int TESSEL_API WaveLoadFromMemory(const void *image, uint32_t *size, uint32_t *frames,
                                             WAVEFORMATEX **format, uint8_t **data)
{
    ClearOutputs(size, format, data);
    if (!image) {
        return WAVE_CANNOT_OPEN;
    }
    const uint8_t *bytes = (const uint8_t *)image;
    // Tag and size field must be readable before the size can be used to check the rest.
    if (!IsReadableMemory(bytes, 8)) {
        return WAVE_CANNOT_OPEN;
    }
    // FORM stores its size big-endian and RIFF little-endian. Any other tag is read the RIFF way
    // here and refused later by ReadSoundImage.
    uint32_t declared = memcmp(bytes, "FORM", 4) == 0
                            ? (uint32_t)bytes[4] << 24 | bytes[5] << 16 | bytes[6] << 8 | bytes[7]
                            : bytes[4] | bytes[5] << 8 | bytes[6] << 16 | (uint32_t)bytes[7] << 24;
    // The size omits the 8-byte header: 1000 declared means 1008 to read. The cap stops a size
    // such as 0xFFFFFFFC from wrapping round to 4.
    uint32_t limit = declared > 0xFFFFFFFFu - 8 ? 0xFFFFFFFFu : declared + 8;
    if (!IsReadableMemory(bytes, limit)) {
        return WAVE_DATA_ENDED;  // the image is shorter than its header says
    }
    return ReadSoundImage(bytes, limit, size, frames, format, data);
}
