// Microsoft ADPCM: the music files' format, checked and decoded.
#include "platform/music.h"
#include <stddef.h>
#include <stdlib.h>
#include <string.h>

// Checks that a WAV format is the one kind of 4-bit ADPCM handled here and decodes its blocks to
// PCM. IsMusicWav has to accept the format first, since the decoder relies on its limits for
// channels, block size and sample count without testing them again. DecodeAdpcm walks the whole
// blocks; DecodeBlock fills a ChannelState per channel from the block's header and passes the
// codes to Decode, and WriteSamples converts when the output form differs. No decoding state
// outlives a block, so decoding can begin at any block boundary.
static_assert(sizeof(WAVEFORMATEX) == 18 && offsetof(ADPCMWAVEFORMAT, wSamplesPerBlock) == 18 &&
                  offsetof(ADPCMWAVEFORMAT, wNumCoef) == 20 && offsetof(ADPCMWAVEFORMAT, aCoef) == 22,
              "ADPCMWAVEFORMAT as the file holds it");

enum { STANDARD_COEFFICIENTS = 7 };
// Fixed-point weights for the last two samples, 256 standing for 1: {512, -256} continues a
// straight line, so 90 then 100 predicts 110.
static const ADPCMCOEFSET StandardCoefficients[STANDARD_COEFFICIENTS] = {
    {256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232},
};
// Step factors over 256, indexed by the unsigned code: small steps (0 to 3, 13 to 15) shrink
// delta, while code 8, meaning -8, triples it.
static const int Adaptation[16] = {230, 230, 230, 230, 307, 409, 512, 614, 768, 614, 512, 409, 307, 230, 230, 230};

bool IsMusicWav(const WAVEFORMATEX *format, uint32_t formatSize)
{
    const ADPCMWAVEFORMAT *adpcm = (const ADPCMWAVEFORMAT *)format;
    const uint32_t size = offsetof(ADPCMWAVEFORMAT, aCoef) + sizeof StandardCoefficients;
    // The size test comes first, so that a short format is rejected before its later fields are
    // read.
    if (formatSize < size || format->wFormatTag != WAVE_FORMAT_ADPCM || format->wBitsPerSample != 4 ||
        (format->nChannels != 1 && format->nChannels != 2) || format->nSamplesPerSec == 0 ||
        adpcm->wNumCoef != STANDARD_COEFFICIENTS ||
        memcmp(adpcm->aCoef, StandardCoefficients, sizeof StandardCoefficients) != 0) {
        return false;
    }
    // Every block holds its header and the codes of its samples.
    const int channels = format->nChannels, header = 7 * channels;
    // The header itself holds two samples per channel, so only samples - 2 need codes: a mono
    // block of 1024 bytes has room for (1024 - 7) * 2 + 2 = 2036.
    const int samples = adpcm->wSamplesPerBlock;
    return format->nBlockAlign >= header && samples >= 2 &&
           (samples - 2) * channels <= (format->nBlockAlign - header) * 2;
}

static int16_t Word16(const uint8_t *p)
{
    return (int16_t)(p[0] | p[1] << 8);
}

struct ChannelState {
    int coefficient1, coefficient2, delta, sample1, sample2;
};

static inline int16_t Decode(ChannelState &state, int code)
{
    int predicted = (state.sample1 * state.coefficient1 + state.sample2 * state.coefficient2) >> 8;
    // The nibble is two's complement: 13 means -3, which with delta 16 moves the prediction down
    // by 48.
    int signedCode = code & 8 ? code - 16 : code;
    int sample = predicted + signedCode * state.delta;
    sample = sample < -32768 ? -32768 : sample > 32767 ? 32767 : sample;
    state.delta = Adaptation[code] * state.delta >> 8;
    // Without this floor delta could shrink to 0, and the codes would then no longer change the
    // prediction.
    if (state.delta < 16) {
        state.delta = 16;
    }
    state.sample2 = state.sample1;
    state.sample1 = sample;
    return (int16_t)sample;
}

// One block into 16-bit samples, the file's channels interleaved; false
// when a predictor index has no coefficient pair.
static bool DecodeBlock(const ADPCMWAVEFORMAT *format, const uint8_t *p, int16_t *samples)
{
    const int channels = format->wfx.nChannels, total = format->wSamplesPerBlock * channels;
    ChannelState state[2];
    for (int c = 0; c < channels; c++, p++) {
        if (*p >= format->wNumCoef) {
            return false;
        }
        state[c].coefficient1 = format->aCoef[*p].iCoef1;
        state[c].coefficient2 = format->aCoef[*p].iCoef2;
    }
    for (int c = 0; c < channels; c++, p += 2) state[c].delta = Word16(p);
    for (int c = 0; c < channels; c++, p += 2) state[c].sample1 = Word16(p);
    for (int c = 0; c < channels; c++, p += 2) state[c].sample2 = Word16(p);
    for (int c = 0; c < channels; c++) {
        // The header stores the newer sample first, but the older one, sample2, is played first.
        samples[c] = (int16_t)state[c].sample2;
        samples[channels + c] = (int16_t)state[c].sample1;
    }
    // The codes, high nibble first, the channels taking turns: in stereo a
    // byte holds one frame, in mono two samples.
    ChannelState &high = state[0], &low = state[channels - 1];
    int i = 2 * channels;
    for (; i + 1 < total; i += 2, p++) {
        samples[i] = Decode(high, *p >> 4);
        samples[i + 1] = Decode(low, *p & 15);
    }
    // Only mono can leave an odd sample; the byte's low nibble is then unused.
    if (i < total) {
        samples[i] = Decode(high, *p >> 4);
    }
    return true;
}

// Writes a block's samples in another form: 8 bits, or a mono sample on
// every output channel.
static uint8_t *WriteSamples(const int16_t *samples, int frames, int channels, const WAVEFORMATEX *output,
                             uint8_t *out)
{
    const int outputChannels = output->nChannels;
    for (int f = 0; f < frames; f++) {
        for (int c = 0; c < outputChannels; c++) {
            // Mono output from a stereo file takes the first channel alone; nothing is mixed.
            int16_t sample = samples[f * channels + (c < channels ? c : 0)];
            if (output->wBitsPerSample == 8) {
                *out++ = (uint8_t)((sample >> 8) - 128);
            } else {
                memcpy(out, &sample, 2);
                out += 2;
            }
        }
    }
    return out;
}

int DecodeAdpcm(const ADPCMWAVEFORMAT *format, const uint8_t *source, const WAVEFORMATEX *output,
                void *destination, int sourceBytes)
{
    const int channels = format->wfx.nChannels, blockAlign = format->wfx.nBlockAlign;
    const int samplesPerBlock = format->wSamplesPerBlock, blockBytes = samplesPerBlock * channels * 2;
    // 16-bit output in the file's channels is decoded in place; other forms
    // go through a block of samples.
    const bool direct = output->wBitsPerSample != 8 && output->nChannels == channels;
    int16_t *block = direct ? nullptr : (int16_t *)malloc(blockBytes);
    if (!direct && !block) {
        return 0;
    }
    uint8_t *out = (uint8_t *)destination;
    int decoded = 0;
    // The destination must hold every whole block, as no size is passed; a partial block at the
    // end is ignored.
    for (; sourceBytes >= blockAlign; source += blockAlign, sourceBytes -= blockAlign) {
        if (!DecodeBlock(format, source, direct ? (int16_t *)out : block)) {
            break;
        }
        out = direct ? out + blockBytes : WriteSamples(block, samplesPerBlock, channels, output, out);
        decoded += samplesPerBlock;
    }
    free(block);
    // Bytes written, for one or two output channels: 16-bit stereo gives 2 << 1 = 4 per frame.
    return ((output->wBitsPerSample / 8) << (output->nChannels >> 1)) * decoded;
}
