// Speed of the sound code: one minute of 44.1 kHz stereo music through
// DecodeAdpcm (target: under 100 ms of CPU), and one second of a bank sample
// resampled at every pitch row (target: under 0.5 ms each).
#include "tessel_test.h"
#include "platform/music.h"
#include "platform/sound.h"
#include <stdio.h>
#include <vector>

// Times DecodeAdpcm on a generated minute of music and ResampleEffect on a synthetic sample, and
// prints both beside their targets. Best keeps the shortest of several runs, which filters out
// interruptions by other processes, as the clock measures elapsed time. The music must load before
// anything is measured, because the decoding buffer is sized from the global Music. A missed
// target changes only the printed figures, not the exit code.
static const int Runs = 5;

static double Seconds(LARGE_INTEGER from, LARGE_INTEGER to)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return double(to.QuadPart - from.QuadPart) / double(frequency.QuadPart);
}

// The best of a few runs, in seconds.
template <typename Work>
static double Best(int runs, Work work)
{
    double best = 1e9;
    for (int run = 0; run < runs; run++) {
        LARGE_INTEGER from, to;
        QueryPerformanceCounter(&from);
        work();
        QueryPerformanceCounter(&to);
        best = Seconds(from, to) < best ? Seconds(from, to) : best;
    }
    return best;
}

int main()
{
    ScratchFolder folder;
    std::string path = folder.File("minute.wav");
    std::string command = "sox -D -r 44100 -c 2 -n -r 44100 -c 2 -e ms-adpcm '" + WineToUnixPath(path) +
                          "' synth 60 sine 440 sine 660 gain -3";
    if (RunHostCommand(command, 300000) != 0 || !LoadMusicFile(path.c_str())) {
        printf("music: sox could not make the minute of music\n");
        return 1;
    }
    WAVEFORMATEX output = {WAVE_FORMAT_PCM, 2, 44100, 44100 * 4, 4, 16, 0};
    // Whole blocks times 4 bytes per 16-bit stereo frame; the extra 4 keep the buffer from being
    // empty. The output form matches the file, so blocks are decoded in place and WriteSamples is
    // not part of the timing.
    std::vector<uint8_t> decoded(Music.dataSize / Music.format->wfx.nBlockAlign * Music.format->wSamplesPerBlock * 4 + 4);
    int bytes = 0;
    double decoding = Best(Runs, [&] {
        bytes = DecodeAdpcm(Music.format, Music.data, &output, decoded.data(), (int)Music.dataSize);
    });
    printf("DecodeAdpcm: %.1f s of music in %.1f ms (target under 100 ms)\n", bytes / (44100.0 * 4),
           decoding * 1000);

    std::vector<uint8_t> sample(11025);
    // A square wave between 28 and 228 that flips every 6 samples.
    for (size_t i = 0; i < sample.size(); i++) sample[i] = (uint8_t)(128 + 100 * ((i / 6) % 2 ? 1 : -1));
    const int rows[] = {7168, 6144, 5120, 4096, 3072, 2048, 1536, 1365, 1280, 1233, 1204, 1177, 1163, 1138,
                        1024, 975,  930,  882,  853,  819,  770,  682,  616,  585,  568,  553,  538,  512};
    double worst = 0;
    for (int pitch : rows) {
        // Allocated outside the timed call, so that the allocation does not count.
        std::vector<uint8_t> frames(2 * EffectFrames((int)sample.size(), pitch));
        for (int volume : {4096, 3000}) {
            double t = Best(20, [&] { ResampleEffect(sample.data(), (int)sample.size(), pitch, volume, volume, frames.data()); });
            // The slowest pair of pitch and volume counts, each taken at its best of 20 runs.
            worst = t > worst ? t : worst;
        }
    }
    printf("ResampleEffect: one second of sample, slowest pitch row %.3f ms (target under 0.5 ms)\n", worst * 1000);
    return 0;
}
