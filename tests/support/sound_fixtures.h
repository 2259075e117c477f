// Sound files made by sox, and what the sound sink heard, for the tests that
// play sound.
#ifndef TESSEL_SOUND_FIXTURES_H
#define TESSEL_SOUND_FIXTURES_H

#include "tessel_test.h"
#include <stdlib.h>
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
// channel, at what frequency, measured over the sounding part only (see
// SoundingPart), so that a late mixer's silent periods change neither; a lost
// or repeated stretch, a wrong pitch or silence still shows.
struct HeardTone {
    SinkSound sound;  // the sounding part
    int gaps = 0;     // silent periods removed from it
    double seconds = 0;
    double hertz = 0;
};
inline HeardTone MeasureSink(const SinkSound &sink)
{
    HeardTone heard;
    heard.sound = SoundingPart(sink, 1000, &heard.gaps);
    const SinkSound &sound = heard.sound;
    size_t frames = sound.channels ? sound.samples.size() / sound.channels : 0;
    if (frames == 0) {
        return heard;
    }
    int rises = 0;
    for (size_t i = 1; i < frames; i++) {
        rises += sound.samples[(i - 1) * sound.channels] < 0 && sound.samples[i * sound.channels] >= 0;
    }
    heard.seconds = double(frames) / sound.rate;
    heard.hertz = rises / heard.seconds;
    return heard;
}

// sox's own measure of a sound (its first channel): "stat"'s length and
// rough frequency.
struct SoxStatistics {
    double seconds = 0;
    double hertz = 0;
};
inline SoxStatistics SoxStat(const ScratchFolder &folder, const SinkSound &sound)
{
    std::string path = folder.File("measured.wav");
    WriteWaveFile(path, sound);
    std::string output;
    EXPECT_EQ(RunHostCommand("sox '" + WineToUnixPath(path) + "' -n remix 1 stat", &output), 0) << output;
    SoxStatistics statistics;
    auto number = [&](const char *label) {
        size_t at = output.find(label);
        return at == std::string::npos ? 0.0 : atof(output.c_str() + output.find(':', at) + 1);
    };
    statistics.seconds = number("Length (seconds)");
    statistics.hertz = number("Rough   frequency");
    DeleteFileA(path.c_str());
    return statistics;
}

// The sink holds `seconds` of the 440 Hz tone of MakeTone.
inline void ExpectHeard440(double seconds)
{
    SinkSound sink;
    ASSERT_TRUE(ReadSoundSink(sink));
    HeardTone heard = MeasureSink(sink);
    // Within half a device period: a lost or a repeated period shows.
    EXPECT_NEAR(heard.seconds, seconds, 0.005) << heard.gaps << " silent periods left out";
    EXPECT_NEAR(heard.hertz, 440, 10);
}

#endif
