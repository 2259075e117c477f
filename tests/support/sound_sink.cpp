// Reads what the sound devices played from the ALSA file sink.
#include "tessel_test.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Reads 16-bit WAV captures into SinkSound, writes them back out, and cuts a capture down to what
// sounded. The sink's path is taken from the environment on each call, so nothing is remembered
// between calls. ReadClosedSoundSink polls the file until its header agrees with its size, then
// leaves the chunk parsing to ReadSoundSink. SoundingPart and WriteWaveFile work on samples
// already in memory.
std::string SoundSinkPath()
{
    const char *unixPath = getenv("TESSEL_SOUND_SINK");
    return unixPath && *unixPath ? UnixToWinePath(unixPath) : std::string();
}

void ClearSoundSink()
{
    std::string path = SoundSinkPath();
    if (!path.empty()) {
        DeleteFileA(path.c_str());
    }
}

static uint32_t Word32(const uint8_t *p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }

// The format chunk has to come before the data chunk, since reading ends at the data. On false,
// `sound` may already hold a rate and channel count.
bool ReadSoundSink(SinkSound &sound)
{
    std::vector<uint8_t> file = ReadWholeFile(SoundSinkPath());
    if (file.size() < 12 || memcmp(file.data(), "RIFF", 4) != 0 || memcmp(file.data() + 8, "WAVE", 4) != 0) {
        return false;
    }
    size_t at = 12;
    while (at + 8 <= file.size()) {
        uint32_t size = Word32(&file[at + 4]);
        const uint8_t *body = &file[at + 8];
        if (memcmp(&file[at], "fmt ", 4) == 0 && at + 24 <= file.size()) {
            sound.channels = body[2] | body[3] << 8;
            sound.rate = (int)Word32(body + 4);
        } else if (memcmp(&file[at], "data", 4) == 0) {
            // The sink may not have patched the length when the writer ended.
            size_t available = file.size() - (at + 8);
            size_t length = size == 0 || size > available ? available : size;
            // Whole samples only: 7 bytes of data give 3 samples, and the odd byte is dropped.
            sound.samples.resize(length / 2);
            memcpy(sound.samples.data(), body, sound.samples.size() * 2);
            return sound.channels > 0;
        }
        // RIFF chunks are padded to an even length that the size leaves out: a 5-byte chunk moves
        // `at` by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return false;
}

bool ReadClosedSoundSink(SinkSound &sound, DWORD timeoutMs)
{
    for (DWORD start = GetTickCount();; Sleep(20)) {
        std::vector<uint8_t> file = ReadWholeFile(SoundSinkPath());
        // The RIFF length leaves out the first 8 bytes, so a finished file of 1044 bytes holds
        // 1036 here.
        if (file.size() >= 12 && Word32(&file[4]) == file.size() - 8) {
            break;
        }
        if (GetTickCount() - start > timeoutMs) {
            return false;
        }
    }
    return ReadSoundSink(sound);
}

void WriteWaveFile(const std::string &path, const SinkSound &sound)
{
    uint32_t data = (uint32_t)sound.samples.size() * 2, rate = (uint32_t)sound.rate;
    uint16_t channels = (uint16_t)sound.channels, align = (uint16_t)(2 * channels), bits = 16, pcm = 1;
    // 36 is what follows the RIFF length besides the samples: 4 for "WAVE", 24 for the format
    // chunk and 8 for the data chunk's header.
    uint32_t riff = 36 + data, formatSize = 16, bytesPerSecond = rate * align;
    std::string file = "RIFF";
    auto put = [&](const void *p, size_t n) { file.append((const char *)p, n); };
    put(&riff, 4);
    file += "WAVEfmt ";
    put(&formatSize, 4);
    put(&pcm, 2);
    put(&channels, 2);
    put(&rate, 4);
    put(&bytesPerSecond, 4);
    put(&align, 2);
    put(&bits, 2);
    file += "data";
    put(&data, 4);
    put(sound.samples.data(), data);
    FILE *out = fopen(path.c_str(), "wb");
    if (out) {
        fwrite(file.data(), 1, file.size(), out);
        fclose(out);
    }
}

SinkSound SoundingPart(const SinkSound &sink, int threshold, int *gaps)
{
    SinkSound part;
    part.rate = sink.rate;
    part.channels = sink.channels;
    int found = 0;
    const size_t channels = sink.channels, frames = channels ? sink.samples.size() / channels : 0;
    auto frame = [&](size_t i) { return &sink.samples[i * channels]; };
    auto loud = [&](size_t i) {
        for (size_t c = 0; c < channels; c++) {
            if (abs(frame(i)[c]) > threshold) return true;
        }
        return false;
    };
    auto silent = [&](size_t i) {
        for (size_t c = 0; c < channels; c++) {
            if (frame(i)[c] != 0) return false;
        }
        return true;
    };
    // Silence comes in whole 10 ms device periods.  A period may begin part of
    // the way into a frame, which then comes out split over the frames on both
    // sides of it: a run one frame short of whole periods is closed by adding
    // those two back together.
    const size_t period = sink.rate / 100;
    // With no loud frame, `first` reaches `frames`, the second loop stops at once and the result
    // is empty.
    size_t first = 0, last = frames;
    while (first < frames && !loud(first)) first++;
    while (last > first && !loud(last - 1)) last--;
    bool split = false;
    for (size_t i = first; i < last;) {
        size_t run = 0;
        while (i + run < last && silent(i + run)) run++;
        if (run >= 64) {
            found++;
            // At 44100 Hz a period is 441 frames, so runs of 440 or 881 mark a split frame. The
            // test of `period` avoids dividing by zero for rates under 100.
            split = period && (run + 1) % period == 0;
            i += run;
        } else if (split && !part.samples.empty()) {
            int16_t *joined = &part.samples[part.samples.size() - channels];
            for (size_t c = 0; c < channels; c++) joined[c] = (int16_t)(joined[c] + frame(i)[c]);
            split = false;
            i++;
        } else {
            part.samples.insert(part.samples.end(), frame(i), frame(i) + channels);
            i++;
        }
    }
    if (gaps) *gaps = found;
    return part;
}
