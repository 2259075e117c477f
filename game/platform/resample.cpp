// Resampling a bank sample into an effect buffer: the console pitch picks a
// band, each band a simple integer resampler that keeps, drops, inserts or
// doubles samples in fixed groups.  Every output sample goes to both
// channels with the channel's volume.
#include "platform/sound.h"
#include <limits.h>

enum Resampler : uint8_t {
    RESAMPLE_SKIP,     // the first of each n+1 samples
    RESAMPLE_DROP,     // the last n of each n+1
    RESAMPLE_INSERT,   // n+1 samples with a midpoint after the first
    RESAMPLE_STRETCH,  // n samples, each after the first followed by a midpoint
    RESAMPLE_DOUBLE,   // every sample followed by a midpoint
};

struct PitchBand {
    int lowest;  // the band's lowest pitch; bands are tried in order
    Resampler resampler;
    uint8_t n;
};

// 1024 is a sample's own rate, 2048 an octave up, 4096 two octaves.
static const PitchBand PitchBands[] = {
    {7168, RESAMPLE_SKIP, 6},     {6144, RESAMPLE_SKIP, 5},     {5120, RESAMPLE_SKIP, 4},
    {4096, RESAMPLE_SKIP, 3},     {3072, RESAMPLE_SKIP, 2},     {2048, RESAMPLE_SKIP, 1},
    {1536, RESAMPLE_DROP, 2},     {1365, RESAMPLE_DROP, 3},     {1280, RESAMPLE_DROP, 4},
    {1233, RESAMPLE_DROP, 5},     {1204, RESAMPLE_DROP, 6},     {1177, RESAMPLE_DROP, 7},
    {1163, RESAMPLE_DROP, 8},     {1138, RESAMPLE_DROP, 9},     {1024, RESAMPLE_SKIP, 0},
    {975, RESAMPLE_INSERT, 20},   {930, RESAMPLE_INSERT, 10},   {882, RESAMPLE_INSERT, 6},
    {853, RESAMPLE_INSERT, 5},    {819, RESAMPLE_INSERT, 4},    {770, RESAMPLE_INSERT, 3},
    {682, RESAMPLE_INSERT, 2},    {616, RESAMPLE_STRETCH, 2},   {585, RESAMPLE_STRETCH, 3},
    {568, RESAMPLE_STRETCH, 4},   {553, RESAMPLE_STRETCH, 6},   {538, RESAMPLE_STRETCH, 9},
    {INT_MIN, RESAMPLE_DOUBLE, 0},
};

static const PitchBand &BandOf(int pitch)
{
    const PitchBand *band = PitchBands;
    while (pitch < band->lowest) {
        band++;
    }
    return *band;
}

int EffectFrames(int length, int pitch)
{
    const PitchBand &band = BandOf(pitch);
    int group = band.n + 1;
    switch (band.resampler) {
    case RESAMPLE_SKIP: return (length / group + 100) & ~1;
    case RESAMPLE_DROP: return (length - length / group + 100) & ~1;
    case RESAMPLE_INSERT: return (length + length / group + 100) & ~1;
    case RESAMPLE_STRETCH: return (2 * length - length / group + 100) & ~1;
    default: return 2 * length + 100;
    }
}

static uint8_t Midpoint(uint8_t a, uint8_t b)
{
    return (uint8_t)((a + b) / 2);
}

// Writes stereo frames; a volume of 4096 on both sides copies the sample.
struct FrameWriter {
    uint8_t *out;
    int left, right;
    bool copy;
    uint8_t *start;

    static uint8_t Scaled(uint8_t sample, int volume)
    {
        int value = ((sample - 128) * volume) >> 12;
        value = value < -127 ? -127 : value > 127 ? 127 : value;
        return (uint8_t)(value + 128);
    }
    void Put(uint8_t sample)
    {
        if (copy) {
            out[0] = out[1] = sample;
        } else {
            out[0] = Scaled(sample, left);
            out[1] = Scaled(sample, right);
        }
        out += 2;
    }
    int Frames() const { return (int)(out - start) / 2; }
};

int ResampleEffect(const uint8_t *s, int length, int pitch, int left, int right, uint8_t *frames)
{
    FrameWriter w = {frames, left, right, left == 4096 && right == 4096, frames};
    const PitchBand &band = BandOf(pitch);
    const int n = band.n;
    // Groups are taken while their first sample lies before the limit, a
    // few samples short of the end.
    switch (band.resampler) {
    case RESAMPLE_SKIP:
        for (int i = 0; i < length - 4; i += n + 1) {
            w.Put(s[i]);
        }
        break;
    case RESAMPLE_DROP:
        for (int i = 0; i < length - n - 5; i += n + 1) {
            for (int k = 1; k <= n; k++) {
                w.Put(s[i + k]);
            }
        }
        break;
    case RESAMPLE_INSERT:
        for (int i = 0; i < length - n - 5; i += n + 1) {
            w.Put(s[i]);
            w.Put(Midpoint(s[i], s[i + 1]));
            for (int k = 1; k <= n; k++) {
                w.Put(s[i + k]);
            }
        }
        break;
    case RESAMPLE_STRETCH:
        for (int i = 0; i < length - n - 5; i += n) {
            w.Put(s[i]);
            for (int k = 1; k < n; k++) {
                w.Put(s[i + k]);
                w.Put(Midpoint(s[i + k], s[i + k + 1]));
            }
        }
        break;
    case RESAMPLE_DOUBLE:
        for (int i = 0; i < length - 4; i++) {
            w.Put(s[i]);
            w.Put(Midpoint(s[i], s[i + 1]));
        }
        break;
    }
    return w.Frames();
}
