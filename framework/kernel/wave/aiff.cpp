// AIFF sound files in the framework's own layout: a COMM chunk and an SSND
// chunk whose samples follow its size at once (no offset and block-size
// words).  Sample rates are 11025 times a power of two.
#include "sound_image.h"
#include <string.h>

// Turns a big-endian AIFF image into a WAVEFORMATEX and a PCM data block, and writes such a pair
// back out. Reading first walks the chunks to find the COMM and SSND bodies, and allocates nothing
// until both are known to lie inside the image. Writing fills a file mapping at fixed offsets, in
// the chunk order COMM, then SSND. Both directions share ConvertSamples, which undoes itself when
// applied twice.
static uint32_t BigEndian32(const uint8_t *p) { return (uint32_t)p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]; }
static uint16_t BigEndian16(const uint8_t *p) { return (uint16_t)(p[0] << 8 | p[1]); }
static void PutBigEndian32(uint8_t *p, uint32_t v) { p[0] = v >> 24, p[1] = v >> 16, p[2] = v >> 8, p[3] = v; }
static void PutBigEndian16(uint8_t *p, uint16_t v) { p[0] = v >> 8, p[1] = (uint8_t)v; }

// AIFF holds 8-bit samples signed and wider ones big-endian; the same change
// turns them either way.
static void ConvertSamples(uint8_t *to, const uint8_t *from, uint32_t size, int bits)
{
    // Adding 128 modulo 256 flips the top bit: 0x80, the lowest signed value, becomes 0x00, and
    // silence turns from 0x00 into 0x80. A second pass restores the byte.
    if (bits == 8) {
        for (uint32_t i = 0; i < size; i++) {
            to[i] = (uint8_t)(from[i] + 128);
        }
        return;
    }
    // Samples are swapped in byte pairs. The test on i + 1 keeps both reads inside the buffer, and
    // an odd last byte is copied unchanged.
    uint32_t i = 0;
    for (; i + 1 < size; i += 2) {
        to[i] = from[i + 1];
        to[i + 1] = from[i];
    }
    if (i < size) {
        to[i] = from[i];
    }
}

// The four outputs are set together at the very end, so a failure leaves them as the caller had
// them. On success the caller owns two separate blocks from Malloc.
int ReadAiffImage(const uint8_t *image, uint32_t limit, uint32_t *size, uint32_t *frames, WAVEFORMATEX **format,
                  uint8_t **data)
{
    if (limit < 12 || memcmp(image, "FORM", 4) != 0 || memcmp(image + 8, "AIFF", 4) != 0) {
        return WAVE_NOT_SOUND_FILE;
    }
    // Every read stays inside the image, whatever the sizes claim.
    uint64_t formSize = BigEndian32(image + 4);
    // The FORM size leaves out its own 8-byte header. The sum is made in 64 bits, so a claimed
    // 0xFFFFFFFF cannot wrap to a small end.
    uint64_t end = formSize + 8 < limit ? formSize + 8 : limit;
    const uint8_t *comm = nullptr, *ssnd = nullptr;
    uint32_t soundSize = 0;
    for (uint64_t at = 12; at < formSize && !(comm && ssnd) && at + 8 <= end;) {
        const uint8_t *chunk = image + at;
        uint32_t chunkSize = BigEndian32(chunk + 4);
        if (memcmp(chunk, "COMM", 4) == 0) {
            // The 18 bytes are channels (2), frames (4), bits (2) and the extended sample rate
            // (10), all of them within reach of the fixed offsets used below.
            if (chunkSize < 18 || at + 8 + 18 > end) {
                return WAVE_NOT_SOUND_FILE;
            }
            comm = chunk + 8;
        } else if (memcmp(chunk, "SSND", 4) == 0) {
            if (at + 8 + chunkSize > end) {
                return WAVE_DATA_ENDED;
            }
            ssnd = chunk + 8;
            soundSize = chunkSize;
        }
        // A huge chunk size carries the 64-bit position past the end and stops the loop, where 32
        // bits could wrap back into the image.
        at += 8 + (uint64_t)chunkSize;
    }
    if (!comm || !ssnd) {
        return WAVE_NOT_SOUND_FILE;
    }

    WAVEFORMATEX *made = (WAVEFORMATEX *)Malloc(sizeof(WAVEFORMATEX));
    uint8_t *samples = (uint8_t *)Malloc(soundSize);
    if (!made || !samples) {
        Free(made);
        Free(samples);
        return WAVE_NOT_SOUND_FILE;
    }
    static const DWORD rates[] = {11025, 22050, 44100};
    // The rate starts at comm + 8, so comm[9] is the low byte of its exponent: 0x0C gives 11025,
    // 0x0D gives 22050 and 0x0E gives 44100. Values outside that range take the nearest end.
    int exponent = comm[9] <= 0x0C ? 0 : comm[9] >= 0x0E ? 2 : 1;
    made->wFormatTag = WAVE_FORMAT_PCM;
    made->nChannels = BigEndian16(comm);
    made->wBitsPerSample = BigEndian16(comm + 6);
    made->nSamplesPerSec = rates[exponent];
    // Unsigned: a damaged header's channels times bits would overflow an int.
    made->nBlockAlign = (WORD)((unsigned)made->nChannels * made->wBitsPerSample / 8);
    made->nAvgBytesPerSec = made->nBlockAlign * made->nSamplesPerSec;
    ConvertSamples(samples, ssnd, soundSize, made->wBitsPerSample);

    *size = soundSize;
    *frames = BigEndian32(comm + 2);
    *format = made;
    *data = samples;
    return 0;
}

extern "C" int TESSEL_API AiffSaveFile(const char *name, uint32_t size, uint32_t frames,
                                       const WAVEFORMATEX *format, const uint8_t *data)
{
    HANDLE file = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return WAVE_CANNOT_WRITE;
    }
    int error = WAVE_CANNOT_WRITE;
    // The 46 bytes are the FORM header (12), the COMM chunk (8 + 18) and the SSND header (8).
    // Mapping the new file at this size also extends it to its final length.
    HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READWRITE, 0, size + 46, nullptr);
    uint8_t *out = mapping ? (uint8_t *)MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, size + 46) : nullptr;
    if (out) {
        memcpy(out, "FORM", 4);
        // The FORM size omits its first 8 bytes: 1000 bytes of samples make a file of 1046 bytes
        // and a size of 1038.
        PutBigEndian32(out + 4, size + 38);
        memcpy(out + 8, "AIFFCOMM", 8);
        PutBigEndian32(out + 16, 18);
        PutBigEndian16(out + 20, format->nChannels);
        PutBigEndian32(out + 22, frames);
        PutBigEndian16(out + 26, format->wBitsPerSample);
        // 11025 * 2^k as an 80-bit extended number.
        static const uint8_t rate[10] = {0x40, 0x0C, 0xAC, 0x44};
        memcpy(out + 28, rate, sizeof rate);
        // Integer division yields the exponent step: 11025 adds 0, 22050 adds 1 and 44100 adds 2,
        // matching what ReadAiffImage decodes.
        out[29] = (uint8_t)(0x0C + format->nSamplesPerSec / 22050);
        memcpy(out + 38, "SSND", 4);
        PutBigEndian32(out + 42, size);
        ConvertSamples(out + 46, data, size, format->wBitsPerSample);
        UnmapViewOfFile(out);
        error = 0;
    }
    if (mapping) {
        CloseHandle(mapping);
    }
    CloseHandle(file);
    return error;
}
