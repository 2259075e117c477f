/*
 * Checks the sound loaders and savers against sox as an independent judge. Most tests make a tone
 * in a scratch folder, pass it through the framework and compare error code, format, size and
 * sample bytes with what sox decodes; others damage the bytes first and expect a particular error.
 * LoadedSound carries the outputs of one load and frees them, LoadFile fills it, and WriteBytes,
 * ExpectFormat and SoxInfo serve the tests below. The later tests take the same sounds from memory
 * images and from the program's resources.
 */
#include "tessel_test.h"
#include "tesskern.h"
#include "recorded_reports.h"
#include "sound_fixtures.h"
#include <functional>
#include <string.h>

namespace {
// Outputs of one load, owned here. The starting values are marks: -1 is not the success code 0,
// and 12345 frames shows whether a loader wrote the count at all. Pass it by reference, since a
// copy would free the same buffers twice.
struct LoadedSound {
    int error = -1;
    uint32_t size = 0, frames = 12345;
    WAVEFORMATEX *format = nullptr;
    uint8_t *data = nullptr;
    // Runs also when an ASSERT leaves the test early, so no test has to release the buffers
    // itself.
    ~LoadedSound()
    {
        Free(format);
        Free(data);
    }
};

// Use a fresh object for each load: a second successful load would replace the pointers, and the
// destructor could then free only the newer buffers.
void LoadFile(LoadedSound &sound, const std::string &path)
{
    sound.error = WaveLoadFile(path.c_str(), &sound.size, &sound.frames, &sound.format, &sound.data);
}

void WriteBytes(const std::string &path, const std::vector<uint8_t> &bytes)
{
    // CREATE_ALWAYS empties an existing file. Tests rewrite one name with images of different
    // length, and a longer earlier image must not leave its tail behind.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written;
    WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, nullptr);
    CloseHandle(file);
}

void ExpectFormat(const WAVEFORMATEX *format, int rate, int bits, int channels)
{
    // Guards the reads below. An ASSERT leaves only this helper, so the calling test goes on after
    // a null format.
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(format->nSamplesPerSec, (DWORD)rate);
    EXPECT_EQ(format->wBitsPerSample, bits);
    EXPECT_EQ(format->nChannels, channels);
    // 16 bits and 2 channels give 2 * 16 / 8 = 4 bytes a frame; at 22050 Hz the next check then
    // expects 88200 bytes a second.
    EXPECT_EQ(format->nBlockAlign, channels * bits / 8);
    EXPECT_EQ(format->nAvgBytesPerSec, (DWORD)(rate * channels * bits / 8));
}

// Rate, channels, sample size and sample count as soxi tells them.
std::string SoxInfo(const std::string &path)
{
    std::string all;
    // One soxi call per option, so the order here fixes the order in the result: a 22050 Hz stereo
    // file of 16 bits gives "22050 2 16" and then the count.
    for (const char *option : {"-r", "-c", "-b", "-s"}) {
        std::string output;
        // soxi runs on the host, which needs the Unix form of the path; the single quotes keep a
        // path with spaces in one piece.
        EXPECT_EQ(RunHostCommand(std::string("soxi ") + option + " '" + WineToUnixPath(path) + "'", &output), 0)
            << output;
        // Keeps the first line only. Without a line break find gives npos, and substr then takes
        // the whole output.
        all += (all.empty() ? "" : " ") + output.substr(0, output.find('\n'));
    }
    return all;
}

struct SoundKind {
    int rate, bits, channels;
};
// Rate, bits, channels. All rates but 8000 are 11025 times a power of two, which matters to the
// AIFF test.
const SoundKind Kinds[] = {{11025, 8, 1}, {22050, 16, 2}, {44100, 16, 1}, {22050, 8, 2}, {8000, 16, 2}};
}  // namespace

TEST(WaveFiles, LoadsWhatSoxWrites)
{
    ScratchFolder folder;
    for (const SoundKind &kind : Kinds) {
        SCOPED_TRACE(std::to_string(kind.rate) + " Hz, " + std::to_string(kind.bits) + " bits, " +
                     std::to_string(kind.channels) + " channels");
        std::string path = MakeTone(folder, "tone.wav", kind.rate, kind.bits, kind.channels);
        std::vector<uint8_t> expected = SoxRawSamples(folder, path, kind.bits);
        // Declared inside the loop, so every kind starts from the marks again and the buffers of
        // the last one are already freed.
        LoadedSound sound;
        LoadFile(sound, path);
        ASSERT_EQ(sound.error, 0);
        ExpectFormat(sound.format, kind.rate, kind.bits, kind.channels);
        EXPECT_EQ(sound.frames, 12345u);  // a WAVE leaves the frame count alone
        // Must stop the test on a mismatch, because the memcmp below reads expected.size() bytes
        // from sound.data.
        ASSERT_EQ(sound.size, expected.size());
        EXPECT_EQ(memcmp(sound.data, expected.data(), expected.size()), 0);
    }
}

// sox writes the standard sound-data chunk, whose offset and block-size
// words come before the samples; the framework's reader takes them as the
// first eight bytes of sound.
TEST(WaveFiles, LoadsSoxAiffWithItsOffsetWordsAsSamples)
{
    ScratchFolder folder;
    for (const SoundKind &kind : Kinds) {
        // 8000 is no power-of-two multiple of 11025; RatesAreWrittenAsPowersOfTwoOf11025 shows
        // what saving does with such a rate.
        if (kind.rate == 8000) {
            continue;
        }
        SCOPED_TRACE(std::to_string(kind.rate) + " Hz, " + std::to_string(kind.bits) + " bits");
        std::string path = MakeTone(folder, "tone.aiff", kind.rate, kind.bits, kind.channels);
        std::vector<uint8_t> expected = SoxRawSamples(folder, path, kind.bits);
        LoadedSound sound;
        LoadFile(sound, path);
        ASSERT_EQ(sound.error, 0);
        ExpectFormat(sound.format, kind.rate, kind.bits, kind.channels);
        // The count leaves out the eight extra bytes: for 16-bit stereo, frames * 4 is 8 less than
        // sound.size.
        EXPECT_EQ(sound.frames, expected.size() / (kind.bits / 8 * kind.channels));
        ASSERT_EQ(sound.size, expected.size() + 8);
        for (int i = 0; i < 8; i++) {
            // AIFF keeps 8-bit samples signed and WAVE unsigned, so a zero byte loads as 0x80. In
            // 16 bits zero stays zero.
            EXPECT_EQ(sound.data[i], kind.bits == 8 ? 0x80 : 0) << i;
        }
        EXPECT_EQ(memcmp(sound.data + 8, expected.data(), expected.size()), 0);
    }
}

TEST(WaveFiles, RefusesMissingForeignAndShortFiles)
{
    ScratchFolder folder;
    LoadedSound missing;
    LoadFile(missing, folder.File("none.wav"));
    EXPECT_EQ(missing.error, WAVE_CANNOT_OPEN);

    folder.Write("text.wav", "this is no sound at all");
    LoadedSound foreign;
    LoadFile(foreign, folder.File("text.wav"));
    EXPECT_EQ(foreign.error, WAVE_NOT_SOUND_FILE);
    // A refused file must leave nothing behind for the caller to free.
    EXPECT_EQ(foreign.format, nullptr);
    EXPECT_EQ(foreign.data, nullptr);

    // A data chunk cut short of what its header claims.
    std::string path = MakeTone(folder, "cut.wav", 22050, 16, 2);
    std::vector<uint8_t> bytes = ReadWholeFile(path);
    // The header still claims the full length. The tone has to be longer than 1000 bytes, as the
    // unsigned subtraction would otherwise wrap, and the cut must fall within the samples.
    bytes.resize(bytes.size() - 1000);
    WriteBytes(path, bytes);
    LoadedSound cut;
    LoadFile(cut, path);
    EXPECT_EQ(cut.error, WAVE_DATA_ENDED);
    EXPECT_EQ(cut.data, nullptr);
    EXPECT_EQ(cut.size, 0u);

    // A data chunk that claims far more than the file holds is refused
    // before anything of that size is allocated: no out-of-memory report.
    bytes = ReadWholeFile(MakeTone(folder, "huge.wav", 11025, 8, 1));
    // The size patched below lies at 40 only if the header is the plain one: 12 bytes of RIFF, 8 +
    // 16 of format, then "data" at 36. The check stops the test if sox lays it out otherwise.
    ASSERT_EQ(memcmp(&bytes[36], "data", 4), 0);
    // The first claim, about 1.4 GB, is still positive as a signed number; the second is 16 short
    // of 2^32, so adding a header size or position to it can wrap.
    for (uint32_t claimed : {0x56415700u, 0xFFFFFFF0u}) {
        SCOPED_TRACE(claimed);
        memcpy(&bytes[40], &claimed, 4);
        WriteBytes(path, bytes);
        // Has to exist before the load to record what the load reports, and is new for each claim.
        RecordedReports reports;
        LoadedSound huge;
        LoadFile(huge, path);
        EXPECT_EQ(huge.error, WAVE_DATA_ENDED);
        EXPECT_EQ(huge.data, nullptr);
        EXPECT_TRUE(reports.All().empty());
    }
}

TEST(WaveFiles, DamagedAiffGivesAnErrorNotAFault)
{
    ScratchFolder folder;
    std::string good = MakeTone(folder, "good.aiff", 22050, 16, 1);
    const std::vector<uint8_t> original = ReadWholeFile(good);
    // AIFF numbers are stored high byte first: 0x7FFFFFF0 becomes 7F FF FF F0.
    auto put32 = [](std::vector<uint8_t> &b, size_t at, uint32_t v) {
        b[at] = v >> 24, b[at + 1] = v >> 16, b[at + 2] = v >> 8, b[at + 3] = (uint8_t)v;
    };
    // Find the chunks in sox's file.
    size_t comm = 0, ssnd = 0;
    // Chunks begin after the 12 bytes of form id, size and type. The condition keeps the 8 header
    // bytes read in the body inside the file.
    for (size_t at = 12; at + 8 <= original.size();) {
        uint32_t size = original[at + 4] << 24 | original[at + 5] << 16 | original[at + 6] << 8 | original[at + 7];
        if (!memcmp(&original[at], "COMM", 4)) comm = at;
        if (!memcmp(&original[at], "SSND", 4)) ssnd = at;
        // Chunks are padded to even length: a size of 18 moves on by 26, a size of 19 by 28.
        at += 8 + size + (size & 1);
    }
    // Zero can mean "not found", since no chunk starts before 12.
    ASSERT_NE(comm, 0u);
    ASSERT_NE(ssnd, 0u);
    // The expected error depends on how far the reader gets. If it reaches the sound chunk but the
    // bytes run out, it is WAVE_DATA_ENDED; if the damage keeps it from finding the format or the
    // sound, it is WAVE_NOT_SOUND_FILE. The size 0xFFFFFFF8 plus the 8 header bytes is exactly 0
    // in 32 bits, so a sum would look harmless.
    struct Damage {
        const char *what;
        std::function<void(std::vector<uint8_t> &)> apply;
        int error;
    } damages[] = {
        {"sound size past the file", [&](std::vector<uint8_t> &b) { put32(b, ssnd + 4, 0x7FFFFFF0); }, WAVE_DATA_ENDED},
        {"sound size wraps", [&](std::vector<uint8_t> &b) { put32(b, ssnd + 4, 0xFFFFFFF8); }, WAVE_DATA_ENDED},
        {"form size past the file", [&](std::vector<uint8_t> &b) { put32(b, 4, 0xFFFFFFFF); b.resize(ssnd + 100); },
         WAVE_DATA_ENDED},
        {"chunk size jumps away", [&](std::vector<uint8_t> &b) { put32(b, comm + 4, 0x7FFFFFFF); },
         WAVE_NOT_SOUND_FILE},
        {"file ends inside COMM", [&](std::vector<uint8_t> &b) { b.resize(comm + 14); }, WAVE_NOT_SOUND_FILE},
        {"no sound chunk", [&](std::vector<uint8_t> &b) { memcpy(&b[ssnd], "XXXX", 4); }, WAVE_NOT_SOUND_FILE},
    };
    for (const Damage &damage : damages) {
        SCOPED_TRACE(damage.what);
        // A new copy each time, so that one damage does not add to the next.
        std::vector<uint8_t> bytes = original;
        damage.apply(bytes);
        WriteBytes(folder.File("bad.aiff"), bytes);
        LoadedSound sound;
        LoadFile(sound, folder.File("bad.aiff"));
        EXPECT_EQ(sound.error, damage.error);
        EXPECT_EQ(sound.data, nullptr);
    }
}

TEST(WaveFiles, SavedWaveReadsBackInSox)
{
    ScratchFolder folder;
    std::string source = MakeTone(folder, "tone.wav", 22050, 16, 2);
    LoadedSound sound;
    LoadFile(sound, source);
    ASSERT_EQ(sound.error, 0);
    std::string copy = folder.File("copy.wav");
    // 16-bit stereo has 4 bytes a frame, hence size / 4 as the frame count.
    ASSERT_EQ(WaveSaveFile(copy.c_str(), sound.size, sound.size / 4, sound.format, sound.data), 0);

    EXPECT_EQ(SoxInfo(copy), "22050 2 16 " + std::to_string(sound.size / 4));
    std::vector<uint8_t> samples = SoxRawSamples(folder, copy, 16);
    ASSERT_EQ(samples.size(), sound.size);
    EXPECT_EQ(memcmp(samples.data(), sound.data, sound.size), 0);

    // The framework must also accept its own output, not only sox.
    LoadedSound again;
    LoadFile(again, copy);
    ASSERT_EQ(again.error, 0);
    EXPECT_EQ(again.size, sound.size);
}

TEST(WaveFiles, StepReaderKeepsTheExtraFormatBytes)
{
    ScratchFolder folder;
    std::string path = MakeTone(folder, "adpcm.wav", 22050, 4, 1, "-e ms-adpcm");
    HMMIO file = nullptr;
    WAVEFORMATEX *format = nullptr;
    MMCKINFO riff = {}, data = {};
    // The step functions go in the order open, start, read, close, and share the file handle and
    // the riff chunk filled in here.
    ASSERT_EQ(WaveOpenFile(path.c_str(), &file, &format, &riff), 0);
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->wFormatTag, 2);  // Microsoft ADPCM
    EXPECT_EQ(format->cbSize, 32);
    // The extra bytes start right after the structure. Their first word is the samples per block,
    // the second the number of pairs; 2 + 2 + 7 * 4 gives the 32 of cbSize.
    EXPECT_EQ(((uint16_t *)(format + 1))[1], 7);  // MS ADPCM's seven coefficient pairs
    ASSERT_EQ(WaveStartDataRead(&file, &data, &riff), 0);
    // Taken before the first read, because cksize counts down to what is left in the chunk.
    uint32_t total = data.cksize, read = 0;
    std::vector<uint8_t> first(100);
    ASSERT_EQ(WaveReadFile(file, 100, first.data(), &data, &read), 0);
    EXPECT_EQ(read, 100u);
    EXPECT_EQ(data.cksize, total - 100);
    // Sized for the whole request, although only total - 100 bytes remain, so the buffer would
    // hold even an unclamped read.
    std::vector<uint8_t> rest(total);
    ASSERT_EQ(WaveReadFile(file, total, rest.data(), &data, &read), 0);
    EXPECT_EQ(read, total - 100);  // no more than the chunk holds
    // Takes the addresses so that it can clear both variables, which the next two checks confirm.
    EXPECT_EQ(WaveCloseReadFile(&file, &format), 0);
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(format, nullptr);

    // The length is given because the text holds zero bytes. The size field of 4 covers just the
    // form type, which is not WAVE.
    folder.Write("riff.wav", std::string("RIFF\x04\0\0\0AVI ", 12));
    // A value other than null, to show that a refused open clears the handle itself.
    file = (HMMIO)1;
    EXPECT_EQ(WaveOpenFile(folder.File("riff.wav").c_str(), &file, &format, &riff), WAVE_NOT_SOUND_FILE);
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(WaveOpenFile(folder.File("none.wav").c_str(), &file, &format, &riff), WAVE_CANNOT_OPEN);
}

TEST(AiffFiles, SavedAiffReadsBackWithTheSameSamples)
{
    ScratchFolder folder;
    const SoundKind kinds[] = {{22050, 16, 2}, {11025, 8, 1}, {44100, 16, 1}};
    for (const SoundKind &kind : kinds) {
        SCOPED_TRACE(kind.rate);
        LoadedSound sound;
        LoadFile(sound, MakeTone(folder, "tone.wav", kind.rate, kind.bits, kind.channels));
        ASSERT_EQ(sound.error, 0);
        // Computed from the size, since loading a WAVE leaves sound.frames at 12345.
        uint32_t frames = sound.size / sound.format->nBlockAlign;
        std::string path = folder.File("copy.aiff");
        ASSERT_EQ(AiffSaveFile(path.c_str(), sound.size, frames, sound.format, sound.data), 0);
        std::vector<uint8_t> bytes = ReadWholeFile(path);
        // The header takes 12 bytes for the form, 8 + 18 for COMM and 8 for SSND, 46 in all. That
        // puts "SSND" at 38 and the samples at 46, without offset words.
        ASSERT_EQ(bytes.size(), sound.size + 46);
        EXPECT_EQ(memcmp(&bytes[38], "SSND", 4), 0);

        // sox reads the same sound once the standard offset and block-size
        // words are put into the sound-data chunk.
        std::vector<uint8_t> standard = bytes;
        standard.insert(standard.begin() + 46, 8, 0);
        // Reads a high-byte-first size, adds the eight inserted bytes and writes it back. Both
        // enclosing sizes need it, the form's at 4 and the sound chunk's at 42, to match the
        // longer file.
        auto add8 = [&](size_t at) {
            uint32_t v = (standard[at] << 24 | standard[at + 1] << 16 | standard[at + 2] << 8 | standard[at + 3]) + 8;
            standard[at] = v >> 24, standard[at + 1] = v >> 16, standard[at + 2] = v >> 8, standard[at + 3] = v;
        };
        add8(4);
        add8(42);
        WriteBytes(folder.File("standard.aiff"), standard);
        EXPECT_EQ(SoxInfo(folder.File("standard.aiff")), std::to_string(kind.rate) + " " +
                                                             std::to_string(kind.channels) + " " +
                                                             std::to_string(kind.bits) + " " +
                                                             std::to_string(frames));
        std::vector<uint8_t> soxSamples = SoxRawSamples(folder, folder.File("standard.aiff"), kind.bits);
        ASSERT_EQ(soxSamples.size(), sound.size);
        EXPECT_EQ(memcmp(soxSamples.data(), sound.data, sound.size), 0);

        LoadedSound back;
        LoadFile(back, path);
        ASSERT_EQ(back.error, 0);
        ExpectFormat(back.format, kind.rate, kind.bits, kind.channels);
        EXPECT_EQ(back.frames, frames);
        // No extra 8 here, unlike sox's files: the saver writes no offset words, so the round trip
        // gives the exact size.
        ASSERT_EQ(back.size, sound.size);
        EXPECT_EQ(memcmp(back.data, sound.data, sound.size), 0);

        // The same image from memory.
        LoadedSound memory;
        // Uses the saved bytes, not the copy changed for sox.
        memory.error = WaveLoadFromMemory(bytes.data(), &memory.size, &memory.frames, &memory.format, &memory.data);
        ASSERT_EQ(memory.error, 0);
        EXPECT_EQ(memcmp(memory.data, sound.data, sound.size), 0);
    }
}

TEST(AiffFiles, RatesAreWrittenAsPowersOfTwoOf11025)
{
    ScratchFolder folder;
    // Mono, 8000 Hz, 16000 bytes a second, 2 bytes a frame, 16 bits.
    WAVEFORMATEX format = {WAVE_FORMAT_PCM, 1, 8000, 16000, 2, 16, 0};
    uint8_t samples[4] = {1, 2, 3, 4};
    std::string path = folder.File("slow.aiff");
    ASSERT_EQ(AiffSaveFile(path.c_str(), 4, 2, &format, samples), 0);
    std::vector<uint8_t> bytes = ReadWholeFile(path);
    ASSERT_EQ(bytes.size(), 50u);
    // The form size 42 is the 50 file bytes less the 8 of id and size. The samples 1, 2, 3, 4 come
    // out as 2, 1, 4, 3, because AIFF stores 16-bit samples high byte first.
    const uint8_t header[] = {'F', 'O', 'R', 'M', 0, 0, 0, 42, 'A', 'I', 'F', 'F', 'C', 'O', 'M', 'M', 0, 0, 0, 18,
                              0, 1, 0, 0, 0, 2, 0, 16, 0x40, 0x0C, 0xAC, 0x44, 0, 0, 0, 0, 0, 0,
                              'S', 'S', 'N', 'D', 0, 0, 0, 4, 2, 1, 4, 3};
    EXPECT_EQ(memcmp(bytes.data(), header, sizeof header), 0);

    LoadedSound back;
    LoadFile(back, path);
    ASSERT_EQ(back.error, 0);
    EXPECT_EQ(back.format->nSamplesPerSec, 11025u);

    EXPECT_EQ(WaveLoadFromMemory(nullptr, &back.size, &back.frames, &back.format, &back.data), WAVE_CANNOT_OPEN);

    // An image in memory whose header claims more than there is.
    uint8_t *page = (uint8_t *)VirtualAlloc(nullptr, 4096, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    // Puts the last image byte at the end of the page, here from offset 4046, so that reading past
    // the image leaves the allocation and faults instead of finding stray bytes.
    uint8_t *image = page + 4096 - bytes.size();
    memcpy(image, bytes.data(), bytes.size());
    // Byte 4 is the highest of the size, so 42 becomes 0x1000002A.
    image[4] = 0x10;  // form size 256 MB
    LoadedSound claimed;
    EXPECT_EQ(WaveLoadFromMemory(image, &claimed.size, &claimed.frames, &claimed.format, &claimed.data),
              WAVE_DATA_ENDED);
    VirtualFree(page, 0, MEM_RELEASE);
}

TEST(WaveFiles, WaveImageLoadsFromMemory)
{
    ScratchFolder folder;
    std::vector<uint8_t> image = ReadWholeFile(MakeTone(folder, "tone.wav", 11025, 8, 1));
    LoadedSound sound;
    sound.error = WaveLoadFromMemory(image.data(), &sound.size, &sound.frames, &sound.format, &sound.data);
    ASSERT_EQ(sound.error, 0);
    ExpectFormat(sound.format, 11025, 8, 1);
    // 44 is the plain header, 12 + 24 + 8. This holds while the samples are the last thing in the
    // image.
    EXPECT_EQ(sound.size, image.size() - 44);
}

TEST(WaveFiles, SoundsFromResources)
{
    LoadedSound file;
    // The file beside the program holds the same tone as the two resources and serves as the
    // reference for both.
    LoadFile(file, ThisProgramFolder() + "media_tone.wav");
    ASSERT_EQ(file.error, 0);
    LoadedSound wave;
    wave.error = WaveLoadResource(GetModuleHandleA(nullptr), "TONE", "WAVE", &wave.size, &wave.frames, &wave.format,
                                  &wave.data);
    ASSERT_EQ(wave.error, 0);
    // Zero, not 12345: for a WAVE the resource loader clears the count that WaveLoadFile leaves
    // alone.
    EXPECT_EQ(wave.frames, 0u);
    ASSERT_EQ(wave.size, file.size);
    EXPECT_EQ(memcmp(wave.data, file.data, file.size), 0);
    ExpectFormat(wave.format, 22050, 16, 1);

    LoadedSound aiff;
    aiff.error = WaveLoadResource(GetModuleHandleA(nullptr), "TONEAIFF", "AIFF", &aiff.size, &aiff.frames,
                                  &aiff.format, &aiff.data);
    ASSERT_EQ(aiff.error, 0);
    // The tone is 16-bit mono, 2 bytes a frame.
    EXPECT_EQ(aiff.frames, file.size / 2);
    ASSERT_EQ(aiff.size, file.size + 8);  // sox's offset and block-size words
    EXPECT_EQ(memcmp(aiff.data + 8, file.data, file.size), 0);

    LoadedSound none;
    EXPECT_EQ(WaveLoadResource(GetModuleHandleA(nullptr), "NOSUCH", "WAVE", &none.size, &none.frames, &none.format,
                               &none.data),
              WAVE_CANNOT_OPEN);
}
