// The music: Microsoft ADPCM decoding against sox's, the files the stream
// accepts, the order in which blocks fill the buffer, and the stream played
// into the sound sink (the suites that play run in a Wine world of their own).
#include "sound_helpers.h"
#include "game_cd.h"
#include "platform/platform.h"
#include <limits.h>

namespace {

int SamplesPerBlock(int blockAlign, int channels)
{
    return (blockAlign - 7 * channels) * 2 / channels + 2;
}

// sox's block size for Microsoft ADPCM at this rate and channel count.
int SoxBlockAlign(int rate, int channels)
{
    int factor = rate / 11025;
    return 256 * channels * (factor < 1 ? 1 : factor);
}

// A Microsoft ADPCM file made by sox, exactly `blocks` blocks long: rising
// tones, so that no block sounds like another.
std::string MakeTrack(const ScratchFolder &folder, const std::string &name, int channels, int rate, int blocks,
                      const std::string &encoding = "-e ms-adpcm")
{
    std::string path = folder.File(name);
    int samples = blocks * SamplesPerBlock(SoxBlockAlign(rate, channels), channels);
    std::string format = "-r " + std::to_string(rate) + " -c " + std::to_string(channels);
    std::string command = "sox -D " + format + " -n " + format + " " + encoding + " '" + WineToUnixPath(path) +
                          "' synth " + std::to_string(samples) + "s " +
                          (channels == 2 ? "sine 300-900 sine 500-1400" : "sine 400-1000") + " gain -3";
    std::string output;
    EXPECT_EQ(RunHostCommand(command, &output), 0) << command << "\n" << output;
    return path;
}

// sox's decoding of a file: 16-bit samples, interleaved.
std::vector<int16_t> SoxDecode(const ScratchFolder &folder, const std::string &path)
{
    std::vector<uint8_t> bytes = SoxRawSamples(folder, path, 16);
    std::vector<int16_t> samples(bytes.size() / 2);
    memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

// Mono given to both channels.
std::vector<int16_t> AsStereo(const std::vector<int16_t> &samples, int channels)
{
    if (channels == 2) return samples;
    std::vector<int16_t> stereo;
    for (int16_t s : samples) {
        stereo.push_back(s);
        stereo.push_back(s);
    }
    return stereo;
}

std::vector<uint8_t> Patched(std::vector<uint8_t> file, size_t at, std::vector<uint8_t> bytes)
{
    memcpy(&file[at], bytes.data(), bytes.size());
    return file;
}

// Stereo frames of blocks `first`, `first + 1`, ... of a decoding, going round.
std::vector<int16_t> BlocksOf(const std::vector<int16_t> &stereo, int samplesPerBlock, int first, int count)
{
    const int blockSamples = 2 * samplesPerBlock, blocks = (int)stereo.size() / blockSamples;
    std::vector<int16_t> out;
    for (int k = 0; k < count; k++) {
        int block = (first + k) % blocks;
        out.insert(out.end(), stereo.begin() + block * blockSamples, stereo.begin() + (block + 1) * blockSamples);
    }
    return out;
}

std::vector<int16_t> Decoded(uint8_t *bytes, int blocks)
{
    const int samples = blocks * 2 * Music.format->wSamplesPerBlock;
    return std::vector<int16_t>((int16_t *)bytes, (int16_t *)bytes + samples);
}

}  // namespace

// --- Decoding ---------------------------------------------------------------------------------

TEST(AdpcmDecoding, EqualsSoxsDecoding)
{
    ScratchFolder folder;
    struct Case {
        int channels, rate, blocks;
    };
    for (Case c : {Case{2, 22050, 12}, Case{1, 11025, 30}, Case{2, 44100, 5}, Case{1, 22050, 7}}) {
        std::string path = MakeTrack(folder, "track.wav", c.channels, c.rate, c.blocks);
        ASSERT_EQ(LoadMusicFile(path.c_str()), 1);
        const ADPCMWAVEFORMAT *format = Music.format;
        std::vector<int16_t> sox = SoxDecode(folder, path);
        ASSERT_EQ(sox.size(), (size_t)(c.blocks * format->wSamplesPerBlock * c.channels));

        // In the file's own channels, and in stereo as the stream plays it.
        for (int outputChannels : {c.channels, 2}) {
            WAVEFORMATEX output = {WAVE_FORMAT_PCM, (WORD)outputChannels, (DWORD)c.rate, 0, 0, 16, 0};
            std::vector<int16_t> mine(sox.size() * outputChannels / c.channels + 64, 0x5555);
            int bytes = DecodeAdpcm(format, Music.data, &output, mine.data(), (int)Music.dataSize);
            EXPECT_EQ(bytes, (int)(2 * sox.size() * outputChannels / c.channels));
            EXPECT_EQ(mine[bytes / 2], 0x5555) << "written past the result";
            mine.resize(bytes / 2);
            EXPECT_TRUE(mine == (outputChannels == 2 ? AsStereo(sox, c.channels) : sox))
                << c.channels << " channels at " << c.rate << " into " << outputChannels;
        }
        // 8-bit output: the high byte less 128; a part block is not decoded.
        WAVEFORMATEX eight = {WAVE_FORMAT_PCM, (WORD)c.channels, (DWORD)c.rate, 0, 0, 8, 0};
        std::vector<uint8_t> bytes(sox.size());
        int written = DecodeAdpcm(format, Music.data, &eight, bytes.data(), (int)Music.dataSize - 1);
        ASSERT_EQ(written, (int)((c.blocks - 1) * format->wSamplesPerBlock * (c.channels == 2 ? 2 : 1)));
        for (int i = 0; i < written; i++) ASSERT_EQ(bytes[i], (uint8_t)((sox[i] >> 8) - 128)) << i;
    }
}

// A block whose predictor index has no coefficient pair ends the decoding.
TEST(AdpcmDecoding, ABadPredictorEndsTheDecoding)
{
    ScratchFolder folder;
    std::string path = MakeTrack(folder, "track.wav", 2, 22050, 4);
    ASSERT_EQ(LoadMusicFile(path.c_str()), 1);
    std::vector<uint8_t> data(Music.data, Music.data + Music.dataSize);
    data[2 * Music.format->wfx.nBlockAlign + 1] = 7;  // block 2, right channel
    WAVEFORMATEX output = {WAVE_FORMAT_PCM, 2, 22050, 0, 0, 16, 0};
    std::vector<int16_t> samples(4 * 2 * Music.format->wSamplesPerBlock);
    EXPECT_EQ(DecodeAdpcm(Music.format, data.data(), &output, samples.data(), (int)data.size()),
              2 * 4 * Music.format->wSamplesPerBlock);
}

TEST(AdpcmDecoding, FilesTheStreamAccepts)
{
    ScratchFolder folder;
    std::string good = MakeTrack(folder, "good.wav", 2, 22050, 3);
    std::vector<uint8_t> file = ReadWholeFile(good);
    ASSERT_GT(file.size(), 100u);
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> refused = {
        {"a coefficient changed", Patched(file, 42 + 4 * 5, {0xCD, 0x01})},
        {"six coefficient pairs", Patched(file, 40, {6, 0})},
        {"three channels", Patched(file, 22, {3, 0})},
        {"8 bits a sample", Patched(file, 34, {8, 0})},
        {"more samples than a block holds", Patched(file, 38, {0xF6, 0x03})},  // 1014
        {"a block smaller than its header", Patched(file, 32, {13, 0})},
        {"no RIFF", Patched(file, 0, {'R', 'I', 'F', 'X'})},
        {"no WAVE", Patched(file, 8, {'W', 'A', 'V', 'X'})},
        {"another chunk first", Patched(file, 12, {'f', 'm', 't', 'x'})},
        {"a format chunk too short", Patched(file, 16, {20, 0, 0, 0})},
        {"no data chunk", Patched(file, file.size() - 3 * 1024 - 8, {'d', 'a', 't', 'x'})},
        {"cut inside the header", std::vector<uint8_t>(file.begin(), file.begin() + 40)},
    };
    for (const Case &c : refused) {
        folder.Write("refused.wav", c.bytes.data(), c.bytes.size());
        EXPECT_EQ(LoadMusicFile(folder.File("refused.wav").c_str()), 0) << c.what;
        EXPECT_STREQ(Music.loaded, "") << c.what;
    }
    EXPECT_EQ(LoadMusicFile(MakeTrack(folder, "ima.wav", 2, 22050, 3, "-e ima-adpcm").c_str()), 0);
    EXPECT_EQ(LoadMusicFile(MakeTone(folder, "pcm.wav", 22050, 16, 2).c_str()), 0);
    EXPECT_EQ(LoadMusicFile(folder.File("none.wav").c_str()), 0);
    std::vector<uint8_t> large = file;
    large.resize(MUSIC_FILE_SIZE + 1);
    folder.Write("large.wav", large.data(), large.size());
    EXPECT_EQ(LoadMusicFile(folder.File("large.wav").c_str()), 0);

    // Accepted: the data chunk found behind the others; a data chunk whose
    // length runs past the file is taken as far as the file goes.
    ASSERT_EQ(LoadMusicFile(good.c_str()), 1);
    EXPECT_STREQ(Music.loaded, good.c_str());
    EXPECT_EQ(Music.dataSize, 3u * 1024);
    EXPECT_EQ(memcmp(Music.data, &file[file.size() - 3 * 1024], 3 * 1024), 0);
    std::vector<uint8_t> cut(file.begin(), file.end() - 100);
    folder.Write("cut.wav", cut.data(), cut.size());
    ASSERT_EQ(LoadMusicFile(folder.File("cut.wav").c_str()), 1);
    EXPECT_EQ(Music.dataSize, 3u * 1024 - 100);
    RewindMusic();
    EXPECT_EQ(Music.blockCount, 3);  // the part block counts, decoded over the zeros behind the file
}

// The buffer's first fill is 80 blocks and every refill 10, going round to
// the data's start at its end; fewer than 80 (or 10) blocks go round as often
// as they must.
TEST(MusicBlocks, FillsGoRoundTheData)
{
    ScratchFolder folder;
    struct Case {
        int blocks;
        std::vector<int> fills;  // the first block of each fill
    };
    for (const Case &c : {Case{85, {0, 80, 5, 15}}, Case{40, {0, 0, 10, 20, 30, 0}}, Case{5, {0, 0, 0}}, Case{90, {0, 80, 0}}}) {
        std::string path = MakeTrack(folder, "track.wav", 2, 11025, c.blocks);
        ASSERT_EQ(LoadMusicFile(path.c_str()), 1);
        std::vector<int16_t> sox = SoxDecode(folder, path);
        RewindMusic();
        ASSERT_EQ(Music.blockCount, c.blocks);
        const int perBlock = Music.format->wSamplesPerBlock;
        std::vector<uint8_t> buffer(BUFFER_BLOCKS * perBlock * 4 + 16, 0xEE);
        for (size_t fill = 0; fill < c.fills.size(); fill++) {
            int count = fill == 0 ? BUFFER_BLOCKS : SEGMENT_BLOCKS;
            DecodeMusicBlocks(buffer.data(), count);
            EXPECT_TRUE(Decoded(buffer.data(), count) == BlocksOf(sox, perBlock, c.fills[fill], count))
                << c.blocks << " blocks, fill " << fill;
        }
        EXPECT_EQ(buffer[BUFFER_BLOCKS * perBlock * 4], 0xEE) << "written past the buffer";
    }
}

// --- Streaming into the sound sink ------------------------------------------------------------

namespace {

// Lets the stream play until `blocks` blocks have been played, following the
// buffer's play position; false after the time.
bool PlayBlocks(int blocks, DWORD timeoutMs = 120000)
{
    const DWORD blockBytes = Music.format->wSamplesPerBlock * 4u, bufferBytes = BUFFER_BLOCKS * blockBytes;
    DWORD last = 0, wraps = 0;
    for (DWORD start = GetTickCount(); GetTickCount() - start < timeoutMs; Sleep(5)) {
        DWORD play = 0, write = 0;
        if (!Music.buffer || FAILED(Music.buffer->GetCurrentPosition(&play, &write))) {
            return false;
        }
        wraps += play < last;
        last = play;
        if ((wraps * bufferBytes + play) / blockBytes >= (DWORD)blocks) {
            return true;
        }
    }
    return false;
}

// What sounded, heard at 44100 frames a second, is the reference at 22050
// frame for frame from where the sound begins.  The device doubles the rate
// by interpolating, its output a fraction of a frame later than ours (each
// frame followed by the midpoint to the next): the comparison interpolates
// the reference at the phase that fits best.  The stream moves in whole
// blocks (over 2000 frames here), so a lost or a repeated block puts
// everything after it out of step; the alignment may only creep a few
// frames from one tenth of a second to the next, which is what a busy
// machine's sound device does on its own.  Answers the frames compared.
long ExpectHeardAsReference(const SinkSound &heard, const std::vector<int16_t> &reference22050)
{
    EXPECT_EQ(heard.rate, 44100);
    EXPECT_EQ(heard.channels, 2);
    std::vector<int16_t> reference;
    const long inFrames = (long)reference22050.size() / 2;
    for (long i = 0; i + 1 < inFrames; i++) {
        for (int c = 0; c < 2; c++) reference.push_back(reference22050[2 * i + c]);
        for (int c = 0; c < 2; c++) reference.push_back((int16_t)((reference22050[2 * i + c] + reference22050[2 * i + 2 + c]) / 2));
    }
    const std::vector<int16_t> &sound = heard.samples;
    const long referenceFrames = (long)reference.size() / 2 - 1, heardFrames = (long)sound.size() / 2;
    long first = 0;
    while (first < referenceFrames && abs(reference[2 * first]) <= 1000 && abs(reference[2 * first + 1]) <= 1000) {
        first++;
    }
    // An alignment: whole frames, and tenths of a frame further on.
    struct Alignment {
        long shift;
        int tenths;
    };
    auto differs = [&](long heardFrame, Alignment a, int c) {
        long at = (heardFrame + a.shift) * 2 + c;
        int expected = (reference[at] * (10 - a.tenths) + reference[at + 2] * a.tenths) / 10;
        return abs(expected - sound[heardFrame * 2 + c]);
    };
    // The alignment that fits a window best, within `reach` frames of `around`.
    const long window = 4410;
    auto bestAlignment = [&](long at, long around, long reach) {
        long best = LONG_MAX;
        Alignment found = {around, 0};
        for (long shift = around - reach; shift <= around + reach; shift++) {
            if (shift < 0 || at + shift + 1024 > referenceFrames || at + 1024 > heardFrames) continue;
            for (int tenths = 0; tenths < 10; tenths++) {
                long error = 0;
                for (long i = 0; i < 1024; i++) {
                    error += differs(at + i, {shift, tenths}, 0) + differs(at + i, {shift, tenths}, 1);
                }
                if (error < best) best = error, found = {shift, tenths};
            }
        }
        return found;
    };
    const long probe = 2205;
    Alignment alignment = bestAlignment(probe, first, 64);
    long compared = 0, differing = 0, outOfStep = -1;
    for (long s = probe; s + alignment.shift < referenceFrames && s < heardFrames; s++, compared++) {
        if ((s - probe) % window == 0) alignment = bestAlignment(s, alignment.shift, 8);
        if (s + alignment.shift >= referenceFrames) break;
        bool differ = differs(s, alignment, 0) > 1200 || differs(s, alignment, 1) > 1200;
        differing += differ;
        if (differ && outOfStep < 0) outOfStep = s;
    }
    // A lost or repeated block puts everything after it out of step: far
    // more than a hundredth.  A busy machine's sound device may spoil a few
    // milliseconds in place (seen: 300 frames, 7 ms, then in step again).
    EXPECT_LT(differing, compared / 100 + 1)
        << "of " << compared << " frames compared; first difference at " << outOfStep / 44100.0 << " s";
    return compared;
}

std::vector<int16_t> Repeated(const std::vector<int16_t> &samples, int times)
{
    std::vector<int16_t> out;
    for (int i = 0; i < times; i++) out.insert(out.end(), samples.begin(), samples.end());
    return out;
}

}  // namespace

// A track of whole blocks loops without a gap or a doubled stretch: one and
// a half loops sound as the track twice in a row; one of 40 blocks (the
// first fill goes round it twice) plays three loops the same way.
TEST(MusicStreaming, LoopsFrameForFrame)
{
    ScratchFolder folder;
    struct Case {
        int channels, blocks;
        double loops;
    };
    for (Case c : {Case{2, 100, 1.5}, Case{2, 40, 3}, Case{1, 30, 2.5}}) {
        // A name of its own: the stream keeps a file it has loaded by its name.
        std::string name = "loop" + std::to_string(c.blocks) + ".wav";
        std::string path = MakeTrack(folder, name, c.channels, 22050, c.blocks);
        std::vector<int16_t> reference = AsStereo(SoxDecode(folder, path), c.channels);
        GameSound sound;
        ASSERT_EQ(PlayMusicFile(path.c_str()), 0);
        EXPECT_FALSE(Music.stopped);
        const int played = (int)(c.blocks * c.loops);
        ASSERT_TRUE(PlayBlocks(played));
        SinkSound heard = SoundingPart(sound.Close());
        const long framesPerBlock = 2 * SamplesPerBlock(SoxBlockAlign(22050, c.channels), c.channels);
        long compared = ExpectHeardAsReference(heard, Repeated(reference, (int)c.loops + 1));
        EXPECT_GT(compared, (played - 2) * framesPerBlock) << c.blocks << " blocks";
        if (c.channels == 1) {
            for (size_t i = 0; i + 1 < heard.samples.size(); i += 2) {
                ASSERT_NEAR(heard.samples[i], heard.samples[i + 1], 2) << "mono on both channels, frame " << i / 2;
            }
        }
    }
}

// Same track: the stream goes on; CdVol 0 starts it silent; toggled off and
// on it starts again from its beginning; without DirectSound it waits.
TEST(MusicStreaming, Controls)
{
    ScratchFolder folder;
    std::string first = MakeTrack(folder, "first.wav", 2, 22050, 20);
    std::string second = MakeTrack(folder, "second.wav", 1, 22050, 20);
    GameSound sound;
    ASSERT_EQ(PlayMusicFile(first.c_str()), 0);
    IDirectSoundBuffer *buffer = Music.buffer;
    EXPECT_EQ(PlayMusicFile(first.c_str()), 1);
    EXPECT_EQ(Music.buffer, buffer);
    EXPECT_EQ(PlayMusicFile(nullptr), 1);
    EXPECT_EQ(PlayMusicFile(second.c_str()), 0);
    EXPECT_STREQ(Music.loaded, second.c_str());
    EXPECT_EQ(Music.format->wfx.nChannels, 1);

    struct Volume {
        int setting, volume;
    };
    for (Volume v : {Volume{128, 0}, Volume{64, -1250}, Volume{1, -2481}, Volume{0, DSBVOLUME_MIN}}) {
        MusicVolumeSetting = v.setting;
        SetMusicVolume();
        LONG volume = 1;
        Music.buffer->GetVolume(&volume);
        EXPECT_EQ(volume, v.volume) << v.setting;
    }
    StopMusic();
    EXPECT_TRUE(Music.stopped);
    EXPECT_EQ(Music.buffer, nullptr);
    EXPECT_EQ(PlayMusicFile(first.c_str()), 0);  // started at CdVol 0: silent from the start
    LONG volume = 1;
    Music.buffer->GetVolume(&volume);
    EXPECT_EQ(volume, DSBVOLUME_MIN);
    MusicVolumeSetting = 128;
    SetMusicVolume();

    ASSERT_TRUE(PlayBlocks(30));
    ToggleMusic();
    EXPECT_TRUE(Music.stopped);
    EXPECT_EQ(PlayMusicFile(first.c_str()), 1);  // music off
    EXPECT_TRUE(Music.stopped);
    ToggleMusic();
    EXPECT_FALSE(Music.stopped);
    DWORD play = 1, write;
    Music.buffer->GetCurrentPosition(&play, &write);
    EXPECT_LT(play, Music.format->wSamplesPerBlock * 4u * 20);  // from the beginning again

    // The window made again: the stream plays on through the first
    // DirectSound, effects go to the new one.
    OnWindowCreated(sound.window);
    DWORD status = 0;
    Music.buffer->GetStatus(&status);
    EXPECT_TRUE(status & DSBSTATUS_PLAYING);
    DWORD before = 0, after = 0;
    Music.buffer->GetCurrentPosition(&before, &write);
    for (DWORD start = GetTickCount(); after == before && GetTickCount() - start < 10000; Sleep(10)) {
        Music.buffer->GetCurrentPosition(&after, &write);
    }
    EXPECT_NE(after, before);
    EXPECT_GE(CreateEffectBuffer(1000), 0);

    StopMusic();
    ReleaseSound();
    EXPECT_EQ(PlayMusicFile(second.c_str()), -1);  // no DirectSound yet
    EXPECT_TRUE(Music.stopped);
    OnWindowCreated(sound.window);
    EXPECT_EQ(PlayMusicFile(nullptr), 0);  // the next request plays it
    EXPECT_FALSE(Music.stopped);
}

// The game CD's tracks: the drive letter goes into the track's path; track 0
// has the 85 blocks the buffer's refills go round at 80-84 then 0-4; an
// empty track stops the music; a plain PCM track is refused.
TEST(MusicFromTheCd, Tracks)
{
    GameCdOnDrive cd;
    ASSERT_TRUE(cd.Ready());
    TitlePath[0] = TestCdRoot()[0];
    ScratchFolder folder;
    std::vector<int16_t> reference = SoxDecode(folder, TestCdRoot() + "Music\\Mel00_01.WAV");
    GameSound sound;
    ASSERT_EQ(PlayMusicTrack(0), 0);
    EXPECT_STREQ(Music.loaded, (std::string(1, TestCdRoot()[0]) + ":/Music/Mel00_01.WAV").c_str());
    EXPECT_EQ(Music.blockCount, 85);
    EXPECT_EQ(PlayMusicTrack(0), 1);
    ASSERT_TRUE(PlayBlocks(200));
    EXPECT_EQ(PlayMusicTrack(34), 0);
    EXPECT_TRUE(Music.stopped);
    EXPECT_STREQ(MusicTable[34], "");
    EXPECT_EQ(PlayMusicTrack(37), 0);  // plain PCM
    EXPECT_TRUE(Music.stopped);
    EXPECT_EQ(PlayMusicTrack(40), 0);
    EXPECT_EQ(PlayMusicTrack(-1), 0);
    SinkSound heard = SoundingPart(sound.Close());
    EXPECT_GT(ExpectHeardAsReference(heard, Repeated(reference, 4)), 198 * 2 * 1012);
    TitlePath[0] = '@';
}
