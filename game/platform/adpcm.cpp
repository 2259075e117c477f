// Microsoft ADPCM: the music files' format, checked and decoded.
#include "platform/music.h"
#include <stddef.h>
#include <string.h>

static_assert(sizeof(WAVEFORMATEX) == 18 && offsetof(ADPCMWAVEFORMAT, wSamplesPerBlock) == 18 &&
                  offsetof(ADPCMWAVEFORMAT, wNumCoef) == 20 && offsetof(ADPCMWAVEFORMAT, aCoef) == 22,
              "ADPCMWAVEFORMAT as the file holds it");

enum { STANDARD_COEFFICIENTS = 7 };
static const ADPCMCOEFSET StandardCoefficients[STANDARD_COEFFICIENTS] = {
    {256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232},
};
static const int Adaptation[16] = {230, 230, 230, 230, 307, 409, 512, 614, 768, 614, 512, 409, 307, 230, 230, 230};

bool IsMusicWav(const WAVEFORMATEX *format, uint32_t formatSize)
{
    const ADPCMWAVEFORMAT *adpcm = (const ADPCMWAVEFORMAT *)format;
    const uint32_t size = offsetof(ADPCMWAVEFORMAT, aCoef) + sizeof StandardCoefficients;
    if (formatSize < size || format->wFormatTag != WAVE_FORMAT_ADPCM || format->wBitsPerSample != 4 ||
        (format->nChannels != 1 && format->nChannels != 2) || format->nSamplesPerSec == 0 ||
        adpcm->wNumCoef != STANDARD_COEFFICIENTS ||
        memcmp(adpcm->aCoef, StandardCoefficients, sizeof StandardCoefficients) != 0) {
        return false;
    }
    // Every block holds its header and the codes of its samples.
    const int channels = format->nChannels, header = 7 * channels;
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

// Writes one decoded frame: the file's channels in order, a mono sample on
// every output channel.
struct PcmWriter {
    uint8_t *out;
    int channels;       // output
    bool eightBit;

    void Put(int sample)
    {
        if (eightBit) {
            *out++ = (uint8_t)((sample >> 8) - 128);
        } else {
            out[0] = (uint8_t)sample;
            out[1] = (uint8_t)(sample >> 8);
            out += 2;
        }
    }
    void Frame(const int *samples, int fileChannels)
    {
        for (int c = 0; c < channels; c++) {
            Put(samples[fileChannels == 1 ? 0 : c < fileChannels ? c : 0]);
        }
    }
};

static int Decode(ChannelState &state, int code)
{
    int predicted = (state.sample1 * state.coefficient1 + state.sample2 * state.coefficient2) >> 8;
    int signedCode = code & 8 ? code - 16 : code;
    int sample = predicted + signedCode * state.delta;
    sample = sample < -32768 ? -32768 : sample > 32767 ? 32767 : sample;
    state.delta = Adaptation[code] * state.delta >> 8;
    if (state.delta < 16) {
        state.delta = 16;
    }
    state.sample2 = state.sample1;
    state.sample1 = sample;
    return sample;
}

int DecodeAdpcm(const ADPCMWAVEFORMAT *format, const uint8_t *source, const WAVEFORMATEX *output,
                void *destination, int sourceBytes)
{
    const int channels = format->wfx.nChannels, blockAlign = format->wfx.nBlockAlign;
    const int samplesPerBlock = format->wSamplesPerBlock;
    PcmWriter writer = {(uint8_t *)destination, output->nChannels, output->wBitsPerSample == 8};
    int decoded = 0;
    for (; sourceBytes >= blockAlign; source += blockAlign, sourceBytes -= blockAlign) {
        ChannelState state[2];
        const uint8_t *p = source;
        for (int c = 0; c < channels; c++, p++) {
            if (*p >= format->wNumCoef) {
                goto done;
            }
            state[c].coefficient1 = format->aCoef[*p].iCoef1;
            state[c].coefficient2 = format->aCoef[*p].iCoef2;
        }
        for (int c = 0; c < channels; c++, p += 2) state[c].delta = Word16(p);
        for (int c = 0; c < channels; c++, p += 2) state[c].sample1 = Word16(p);
        for (int c = 0; c < channels; c++, p += 2) state[c].sample2 = Word16(p);
        int frame[2];
        for (int c = 0; c < channels; c++) frame[c] = state[c].sample2;
        writer.Frame(frame, channels);
        for (int c = 0; c < channels; c++) frame[c] = state[c].sample1;
        writer.Frame(frame, channels);
        // The codes, high nibble first, the channels taking turns.
        int c = 0;
        for (int n = 0; n < (samplesPerBlock - 2) * channels; n++) {
            int code = n & 1 ? p[n / 2] & 15 : p[n / 2] >> 4;
            frame[c] = Decode(state[c], code);
            if (++c == channels) {
                writer.Frame(frame, channels);
                c = 0;
            }
        }
        decoded += samplesPerBlock;
    }
done:
    return ((output->wBitsPerSample / 8) << (output->nChannels >> 1)) * decoded;
}
