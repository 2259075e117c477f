// WAVE files through the multimedia file I/O (and AIFF beside them): damaged
// sounds made by sox load whole or are refused, in memory and from a file.
#include "mutation_loop.h"
#include "tessel_test.h"
#include "tesskern.h"

namespace {

// The header's size made to fit the bytes: the memory loader takes it at
// its word, so that the damage behind it is what the parser meets.
Bytes WithFittingSize(Bytes image)
{
    if (image.size() >= 8) {
        uint32_t size = (uint32_t)image.size() - 8;
        bool aiff = memcmp(image.data(), "FORM", 4) == 0;
        for (int i = 0; i < 4; i++) {
            image[4 + i] = (uint8_t)(aiff ? size >> (24 - 8 * i) : size >> (8 * i));
        }
    }
    return image;
}

void LoadFromMemory(const Bytes &image)
{
    GuardedCopy copy(image);
    uint32_t size = 0, frames = 0;
    WAVEFORMATEX *format = nullptr;
    uint8_t *data = nullptr;
    if (WaveLoadFromMemory(copy.Data(), &size, &frames, &format, &data) == 0) {
        EXPECT_NE(format, nullptr);
        EXPECT_LE(size, image.size());
        EXPECT_TRUE(size == 0 || data != nullptr);
    } else {
        EXPECT_EQ(format, nullptr);
        EXPECT_EQ(data, nullptr);
    }
    Free(format);
    Free(data);
}

// The streaming readers over a file: open, find the data, read it all.
void ReadAsStream(const ScratchFolder &folder, const Bytes &image)
{
    folder.Write("sound.wav", image.data(), image.size());
    HMMIO file = nullptr;
    WAVEFORMATEX *format = nullptr;
    MMCKINFO riff = {}, data = {};
    if (WaveOpenFile(folder.File("sound.wav").c_str(), &file, &format, &riff) == 0 &&
        WaveStartDataRead(&file, &data, &riff) == 0) {
        uint8_t buffer[4096];
        uint32_t read = 0, total = 0;
        while (data.cksize > 0 && WaveReadFile(file, sizeof buffer, buffer, &data, &read) == 0) {
            total += read;
            ASSERT_LE(total, image.size());
        }
    }
    WaveCloseReadFile(&file, &format);
}

}  // namespace

TEST(WaveMutations, DamagedSoundsLoadWholeOrAreRefused)
{
    std::vector<Bytes> seeds = HostMadeSeeds(
        "sox -n -r 11025 -b 8 -c 1 a.wav synth 0.02 sine 440 && "
        "sox -n -r 22050 -b 16 -c 2 b.wav synth 0.02 sine 300 && "
        "sox -n -r 22050 -c 1 -e ms-adpcm c.wav synth 0.03 sine 500 && "
        "sox -n -r 11025 -c 1 -e ima-adpcm d.wav synth 0.03 sine 500 && "
        "sox -n -r 11025 -b 8 -c 1 e.aiff synth 0.02 sine 440",
        {"a.wav", "b.wav", "c.wav", "d.wav", "e.aiff"});
    ASSERT_EQ(seeds.size(), 5u);
    ScratchFolder folder;
    int round = 0;
    RunMutationLoop("wine_wave", seeds, [&](const Bytes &image) {
        LoadFromMemory(image);
        LoadFromMemory(WithFittingSize(image));
        if (round++ % 4 == 0) {
            ReadAsStream(folder, image);
        }
    });
}
