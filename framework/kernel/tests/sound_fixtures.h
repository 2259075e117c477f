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
                          "' synth " + std::to_string(seconds) + " sine 440 sine 660 gain -3";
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

#endif
