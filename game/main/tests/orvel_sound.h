// What the sound sink heard in an ORVEL.EXE run: its size, the loudness of
// a band of frequencies (sox cuts it out) and whether a tone stood out.
#ifndef GAME_MAIN_TESTS_ORVEL_SOUND_H
#define GAME_MAIN_TESTS_ORVEL_SOUND_H

#include "tessel_test.h"
#include <math.h>
#include <stdio.h>
#include <string.h>
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The sink grows while the game plays (16-bit frames behind a 44-byte WAV
// header); what a sound plays lands behind what was there when it started.
long long SinkBytes()
{
    WIN32_FILE_ATTRIBUTE_DATA a;
    std::string path = SoundSinkPath();
    if (path.empty() || !GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &a)) return 0;
    return (long long)a.nFileSizeHigh << 32 | a.nFileSizeLow;
}

// The loudness (RMS, full scale 1) of each 50 ms of one of the sink's
// channels (1 left, 2 right) from byte `from` on, within a band of
// frequencies: sox cuts the band out (a steep filter) and brings it down to
// 8000 samples a second.
std::vector<double> BandLoudness(const ScratchFolder &folder, long long from, int low, int high, int channel = 1)
{
    std::vector<uint8_t> header(44);
    std::vector<double> loudness;
    FILE *sink = fopen(SoundSinkPath().c_str(), "rb");
    bool read = sink && fread(header.data(), 1, header.size(), sink) == header.size();
    if (sink) fclose(sink);
    if (!read || memcmp(&header[36], "data", 4) != 0) {
        ADD_FAILURE() << "no sound sink";
        return loudness;
    }
    int channels = header[22], rate = header[24] | header[25] << 8 | header[26] << 16;
    long long frame = 2 * channels, start = 44 + std::max(0LL, from - 44) / frame * frame;
    std::string raw = folder.File("band.raw"), output;
    std::ostringstream command;
    command << "tail -c +" << start + 1 << " '" << WineToUnixPath(SoundSinkPath()) << "' | sox -t raw -r " << rate
            << " -e signed -b 16 -c " << channels << " - -t raw -r 8000 -e signed -b 16 -c 1 '"
            << WineToUnixPath(raw) << "' remix " << channel << " sinc -t 20 " << low << "-" << high;
    EXPECT_EQ(RunHostCommand(command.str(), &output), 0) << command.str() << "\n" << output;
    std::vector<uint8_t> bytes = ReadWholeFile(raw);
    DeleteFileA(raw.c_str());
    const int window = 400;
    for (size_t at = 0; at + 2 * window <= bytes.size(); at += 2 * window) {
        double sum = 0;
        for (int i = 0; i < window; i++) {
            double v = (int16_t)(bytes[at + 2 * i] | bytes[at + 2 * i + 1] << 8) / 32768.0;
            sum += v * v;
        }
        loudness.push_back(sqrt(sum / window));
    }
    return loudness;
}

// Empty when a tone sounded in the band: its loudest 50 ms stand far above
// the band's quiet (its median) and above the band beside it at the same
// time; else why not.
std::string ToneStandsOut(const std::vector<double> &band, const std::vector<double> &beside)
{
    if (band.empty() || band.size() != beside.size()) return "the bands were not read";
    size_t loudest = std::max_element(band.begin(), band.end()) - band.begin();
    std::vector<double> sorted = band;
    std::sort(sorted.begin(), sorted.end());
    double quiet = sorted[sorted.size() / 2], top = band[loudest];
    if (top > 0.002 && top > 20 * quiet + 0.0002 && top > 3 * beside[loudest]) return "";
    std::ostringstream why;
    why << "loudest " << top << " at " << loudest * 0.05 << " s, quiet " << quiet << ", beside " << beside[loudest];
    return why.str();
}

}  // namespace

#endif
