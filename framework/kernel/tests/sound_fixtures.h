// Sound files made by sox for the media tests.
#ifndef KERNEL_TESTS_SOUND_FIXTURES_H
#define KERNEL_TESTS_SOUND_FIXTURES_H

#include "tessel_test.h"
#include <string>

// Makes `name` in the folder with sox: a quarter second of two tones (one per
// channel for stereo) at the given rate, sample size and channel count.
// `options` go before the output name (an encoding, for instance).
inline std::string MakeTone(const ScratchFolder &folder, const std::string &name, int rate, int bits, int channels,
                            const std::string &options = "", double seconds = 0.25)
{
    std::string path = folder.File(name);
    std::string command = "sox -n -r " + std::to_string(rate) + " -b " + std::to_string(bits) + " -c " +
                          std::to_string(channels) + " " + options + " '" + WineToUnixPath(path) +
                          "' synth " + std::to_string(seconds) + (channels == 2 ? " sine 440 sine 660" : " sine 440") + " gain -3";
    std::string output;
    EXPECT_EQ(RunHostCommand(command, &output), 0) << command << "\n" << output;
    return path;
}

// The samples sox reads from a sound file, as little-endian raw bytes
// (8-bit samples unsigned).
inline std::vector<uint8_t> SoxRawSamples(const ScratchFolder &folder, const std::string &path, int bits)
{
    std::string raw = folder.File("samples.raw");
    std::string encoding = bits == 8 ? "-e unsigned-integer -b 8" : "-e signed-integer -b 16 -L";
    std::string command = "sox '" + WineToUnixPath(path) + "' -t raw " + encoding + " '" + WineToUnixPath(raw) + "'";
    std::string output;
    EXPECT_EQ(RunHostCommand(command, &output), 0) << command << "\n" << output;
    std::vector<uint8_t> samples = ReadWholeFile(raw);
    DeleteFileA(raw.c_str());
    return samples;
}

// What came out of the sound sink: how long it sounded and, on the first
// channel, at what frequency.
struct HeardTone {
    double seconds = 0;
    double hertz = 0;
    size_t firstFrame = 0;  // of the sound, in the sink
};
inline HeardTone MeasureSink(const SinkSound &sink, int threshold = 1000)
{
    HeardTone heard;
    size_t frames = sink.channels ? sink.samples.size() / sink.channels : 0;
    size_t first = frames, last = 0;
    for (size_t i = 0; i < frames; i++) {
        if (abs(sink.samples[i * sink.channels]) > threshold) {
            first = first < i ? first : i;
            last = i;
        }
    }
    if (first >= frames) {
        return heard;
    }
    int rises = 0;
    for (size_t i = first + 1; i <= last; i++) {
        rises += sink.samples[(i - 1) * sink.channels] < 0 && sink.samples[i * sink.channels] >= 0;
    }
    heard.seconds = double(last - first + 1) / sink.rate;
    heard.hertz = rises / heard.seconds;
    heard.firstFrame = first;
    return heard;
}

// The sink holds `seconds` of the 440 Hz tone of MakeTone.
inline void ExpectHeard440(double seconds)
{
    SinkSound sink;
    ASSERT_TRUE(ReadSoundSink(sink));
    HeardTone heard = MeasureSink(sink);
    EXPECT_NEAR(heard.seconds, seconds, 0.05);
    EXPECT_NEAR(heard.hertz, 440, 10);
}

#endif
