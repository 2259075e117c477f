#include "tessel_test.h"
#include "tesskern.h"
#include "sound_fixtures.h"
#include <limits.h>
#include <math.h>
#include <string.h>

namespace {
// DirectSound on a hidden window, and the sink cleared before anything plays.
struct SoundDevice {
    HWND window = CreateWindowA("STATIC", "sound", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    IDirectSound *directSound = nullptr;
    SoundDevice()
    {
        ClearSoundSink();
        if (SUCCEEDED(DirectSoundCreate(nullptr, &directSound, nullptr))) {
            directSound->SetCooperativeLevel(window, DSSCL_NORMAL);
        }
    }
    // Lets the sound device close, so that the sink is complete.
    void Close()
    {
        if (directSound) {
            directSound->Release();
            directSound = nullptr;
        }
        Sleep(300);
    }
    ~SoundDevice()
    {
        Close();
        DestroyWindow(window);
    }
};

// Pumps messages until the window gets `message`; its lParam, or 0 on time-out.
LPARAM WaitForMessage(UINT message, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    while (GetTickCount() - start < timeoutMs) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == message) {
                return msg.lParam;
            }
            DispatchMessageA(&msg);
        }
        Sleep(5);
    }
    return 0;
}

// Waits until the buffer has stopped playing (true) or `timeoutMs` passed,
// then gives the device a moment to hand its last periods to the sink.  The
// play position moves with the mixer, which a busy machine slows down.
bool WaitUntilStopped(DSBuffer *sound, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    while (DSGetStatus(sound) & DSBSTATUS_PLAYING) {
        if (GetTickCount() - start > timeoutMs) {
            return false;
        }
        Sleep(20);
    }
    Sleep(300);
    return true;
}
}  // namespace

TEST(DSBuffers, PlaysTheWholeSoundOnce)
{
    ScratchFolder folder;
    std::string path = MakeTone(folder, "tone.wav", 22050, 16, 1, "", 0.5);
    SoundDevice device;
    ASSERT_NE(device.directSound, nullptr);
    DSBuffer *sound = DSCreateBuffer(device.directSound, path.c_str());
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(sound->buffer, nullptr);
    EXPECT_STREQ(sound->fileName, path.c_str());

    DSPlayBufferEx(sound, 0, 12345);  // the third value means nothing
    EXPECT_EQ(sound->playing, 1);
    EXPECT_EQ(DSGetStatus(sound) & (DSBSTATUS_PLAYING | DSBSTATUS_LOOPING), (DWORD)DSBSTATUS_PLAYING);
    EXPECT_TRUE(WaitUntilStopped(sound, 10000));  // once, not looping
    DSDeleteBuffer(sound);
    device.Close();

    ExpectHeard440(0.5);
}

TEST(DSBuffers, PlaysAResource)
{
    SoundDevice device;
    DSBuffer *sound = DSCreateBufferRsc(device.directSound, GetModuleHandleA(nullptr), "TONE", "WAVE");
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(sound->buffer, nullptr);
    EXPECT_EQ(sound->fileName, nullptr);  // nothing to reload a lost buffer from
    DSPlayBuffer(sound, 0);
    EXPECT_TRUE(WaitUntilStopped(sound, 10000));
    DSDeleteBuffer(sound);
    device.Close();
    ExpectHeard440(0.4);

    DSBuffer *missing = DSCreateBufferRsc(device.directSound, GetModuleHandleA(nullptr), "NOSUCH", "WAVE");
    ASSERT_NE(missing, nullptr);  // the handle, also when loading failed
    EXPECT_EQ(missing->buffer, nullptr);
    DSDeleteBuffer(missing);
}

TEST(DSBuffers, LoopsPausesStopsAndDuplicates)
{
    ScratchFolder folder;
    std::string path = MakeTone(folder, "tone.aiff", 22050, 16, 2, "", 0.3);
    SoundDevice device;
    DSBuffer *sound = DSCreateBuffer(device.directSound, nullptr);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->buffer, nullptr);
    EXPECT_EQ(DSGetStatus(sound), 0u);
    ASSERT_EQ(DSLoadBuffer(sound, device.directSound, path.c_str()), 1);  // AIFF too
    EXPECT_EQ(DSLoadBuffer(sound, nullptr, path.c_str()), 0);
    EXPECT_EQ(DSLoadBuffer(sound, device.directSound, folder.File("none.wav").c_str()), 0);
    ASSERT_NE(sound->buffer, nullptr);  // a failed load keeps the sound

    DSPlayBuffer(sound, 1);
    EXPECT_EQ(DSGetStatus(sound) & (DSBSTATUS_PLAYING | DSBSTATUS_LOOPING),
              (DWORD)(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING));
    Sleep(500);  // longer than the sound: it loops
    EXPECT_NE(DSGetStatus(sound) & DSBSTATUS_PLAYING, 0u);
    DSPauseBuffer(sound);
    EXPECT_EQ(sound->playing, 0);
    EXPECT_EQ(DSGetStatus(sound) & DSBSTATUS_PLAYING, 0u);
    DWORD play = 0, write = 0;
    sound->buffer->GetCurrentPosition(&play, &write);
    EXPECT_NE(play, 0u);  // a pause keeps the place
    DSStopBuffer(sound);
    sound->buffer->GetCurrentPosition(&play, &write);
    EXPECT_EQ(play, 0u);

    DSSetVolume(sound, -1500);
    LONG volume = 0;
    sound->buffer->GetVolume(&volume);
    EXPECT_EQ(volume, -1500);

    DSBuffer *copy = DSDuplicateBuffer(sound);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->buffer, nullptr);
    EXPECT_NE(copy->buffer, sound->buffer);
    EXPECT_STREQ(copy->fileName, sound->fileName);
    EXPECT_NE(copy->fileName, sound->fileName);
    DSBuffer *empty = DSCreateBuffer(device.directSound, nullptr);
    EXPECT_EQ(DSDuplicateBuffer(empty), nullptr);  // nothing to share

    DSEmptyBuffer(sound);
    EXPECT_EQ(sound->buffer, nullptr);
    EXPECT_EQ(sound->fileName, nullptr);
    DSDeleteBuffer(copy);
    DSDeleteBuffer(empty);
    DSDeleteBuffer(sound);
}

TEST(DSBuffers, WrongHandlesAreLeftAlone)
{
    SoundDevice device;
    uint32_t notAHandle[5] = {0x12345678, 0, 0, 0, 0};
    DSBuffer *handles[] = {nullptr, (DSBuffer *)notAHandle, (DSBuffer *)0x10};
    for (DSBuffer *handle : handles) {
        EXPECT_EQ(DSLoadBuffer(handle, device.directSound, "x.wav"), 0);
        DSPlayBuffer(handle, 1);
        DSStopBuffer(handle);
        EXPECT_EQ(DSPauseBuffer(handle), 0);
        DSSetVolume(handle, 0);
        EXPECT_EQ(DSGetStatus(handle), 0u);
        EXPECT_EQ(DSDuplicateBuffer(handle), nullptr);
        DSEmptyBuffer(handle);
        DSDeleteBuffer(handle);
    }
    EXPECT_EQ(notAHandle[0], 0x12345678u);

    DSBuffer embedded = {};  // as an owner's record holds one
    EXPECT_EQ(DSLoadBuffer(&embedded, device.directSound, "x.wav"), 0);
}

TEST(WaveStreams, ShortFilePlaysOnceAndTellsTheWindow)
{
    ScratchFolder folder;
    std::string path = MakeTone(folder, "short.wav", 22050, 8, 1, "", 0.5);
    SoundDevice device;
    WaveStream *stream = DSPlayWaveFile(device.window, device.directSound, path.c_str());
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(WaitForMessage(WM_WAVESTREAM_DONE, 20000), (LPARAM)stream);
    DSCloseWaveFile(stream);  // at once: the whole sound must have played
    device.Close();

    ExpectHeard440(0.5);
}

TEST(WaveStreams, LongFileComesOutWhole)
{
    ScratchFolder folder;
    std::string path = MakeTone(folder, "long.wav", 44100, 16, 2, "", 3.0);
    SoundDevice device;
    WaveStream *stream = DSPlayWaveFile(device.window, device.directSound, path.c_str());
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(WaitForMessage(WM_WAVESTREAM_DONE, 30000), (LPARAM)stream);
    DSCloseWaveFile(stream);  // at once: the end must have played
    device.Close();

    SinkSound sink;
    ASSERT_TRUE(ReadSoundSink(sink));
    ASSERT_EQ(sink.rate, 44100);
    HeardTone heard = MeasureSink(sink);
    EXPECT_NEAR(heard.seconds, 3.0, 0.005) << heard.gaps << " silent periods left out";
    EXPECT_NEAR(heard.hertz, 440, 5);

    // What sounded is the file's samples frame for frame, refills included.
    // The sound's first loud frames in both give the alignment, fine-tuned
    // a little way in (the device shapes the very start); the device path
    // resamples a little, so samples agree only closely, but a lost or a
    // repeated stretch would put everything after it out of step.
    uint32_t size, frames;
    WAVEFORMATEX *format;
    uint8_t *data;
    ASSERT_EQ(WaveLoadFile(path.c_str(), &size, &frames, &format, &data), 0);
    const int16_t *file = (const int16_t *)data;
    const std::vector<int16_t> &heardSamples = heard.sound.samples;
    const long fileFrames = size / 4, heardFrames = (long)heardSamples.size() / 2;
    long fileFirst = 0;
    while (abs(file[fileFirst * 2]) <= 1000) {
        fileFirst++;
    }
    auto differs = [&](long heardFrame, long shift, int c) {
        return abs(file[(heardFrame + shift) * 2 + c] - heardSamples[heardFrame * 2 + c]);
    };
    const long probe = 2205;
    long shift = fileFirst, best = LONG_MAX, bestShift = shift;
    for (long tryShift = shift - 64; tryShift <= shift + 64; tryShift++) {
        long error = 0;
        for (long i = 0; i < 1024; i++) error += differs(probe + i, tryShift, 0);
        if (error < best) best = error, bestShift = tryShift;
    }
    long compared = 0, differing = 0;
    for (long s = probe; s + bestShift < fileFrames && s < heardFrames; s++, compared++) {
        differing += differs(s, bestShift, 0) > 1200 || differs(s, bestShift, 1) > 1200;
    }
    EXPECT_GT(compared, fileFrames - 4410);
    EXPECT_LT(differing, compared / 1000);
    Free(format);
    Free(data);
}

TEST(WaveStreams, RefusesWhatItCannotStream)
{
    ScratchFolder folder;
    SoundDevice device;
    std::string adpcm = MakeTone(folder, "adpcm.wav", 22050, 4, 1, "-e ms-adpcm");
    std::string pcm = MakeTone(folder, "pcm.wav", 22050, 16, 1);
    EXPECT_EQ(DSPlayWaveFile(device.window, device.directSound, adpcm.c_str()), nullptr);
    EXPECT_EQ(DSPlayWaveFile(device.window, nullptr, pcm.c_str()), nullptr);
    EXPECT_EQ(DSPlayWaveFile(device.window, device.directSound, folder.File("none.wav").c_str()), nullptr);
    DSCloseWaveFile(nullptr);
}

// Closing while the refill timer runs must never leave a callback on freed
// memory: close streams at many points of their refill cycle.
TEST(WaveStreams, ClosingEarlyIsSafe)
{
    ScratchFolder folder;
    std::string path = MakeTone(folder, "long.wav", 22050, 16, 2, "", 2.0);
    SoundDevice device;
    for (int i = 0; i < 30; i++) {
        WaveStream *stream = DSPlayWaveFile(nullptr, device.directSound, path.c_str());
        ASSERT_NE(stream, nullptr);
        Sleep((i * 7) % 120);
        DSCloseWaveFile(stream);
        // Scribble over what the stream held, as a new allocation would.
        void *reuse = Malloc(256);
        memset(reuse, 0xEE, 256);
        Sleep(60);
        Free(reuse);
    }
}

// The measure itself: the silence Wine writes when its mixer falls behind is
// left out, and what a fault in the sound path does still shows.
TEST(SinkMeasure, LeavesOutSilentPeriodsButNotFaults)
{
    const int rate = 44100, period = rate / 100;
    SinkSound tone;
    tone.rate = rate;
    tone.channels = 2;
    auto addFrames = [](SinkSound &sound, int count, double hertz, int from) {
        for (int i = from; i < from + count; i++) {
            sound.samples.push_back((int16_t)lround(20000 * sin(2 * M_PI * hertz * i / 44100)));
            sound.samples.push_back((int16_t)lround(20000 * sin(2 * M_PI * hertz * 1.5 * i / 44100)));
        }
    };
    auto addSilence = [](SinkSound &sound, int count) { sound.samples.insert(sound.samples.end(), 2 * count, 0); };
    // `lose` frames of the sound are skipped after the first silence (played
    // twice when negative).
    auto played = [&](int lose, double hertz, bool split) {
        SinkSound sink = tone;
        addSilence(sink, 1000);
        addFrames(sink, 5000, hertz, 0);
        addSilence(sink, 2 * period);  // whole periods
        addFrames(sink, 4000, hertz, 5000 + lose);
        if (split) {  // a period starting half-way into frame 9000
            size_t at = sink.samples.size();
            addFrames(sink, 1, hertz, 9000 + lose);
            int16_t left = sink.samples[at] / 2, right = sink.samples[at + 1] / 2;
            sink.samples[at] -= left, sink.samples[at + 1] -= right;
            addSilence(sink, period - 1);
            sink.samples.push_back(left), sink.samples.push_back(right);
        } else {
            addFrames(sink, 1, hertz, 9000 + lose);
        }
        addFrames(sink, 13049 - lose, hertz, 9001 + lose);
        addSilence(sink, 1000);
        return MeasureSink(sink);
    };
    SinkSound whole = tone;
    addFrames(whole, 22050, 440, 0);

    HeardTone clean = played(0, 440, false), gapped = played(0, 440, true);
    EXPECT_EQ(clean.gaps, 1);
    EXPECT_EQ(gapped.gaps, 2);
    for (const HeardTone &heard : {clean, gapped}) {
        EXPECT_NEAR(heard.seconds, 0.5, 0.001);
        EXPECT_NEAR(heard.hertz, 440, 3);
        ASSERT_EQ(heard.sound.samples.size(), whole.samples.size() - 2);  // from the first loud frame
        long off = 0;
        for (size_t i = 0; i < heard.sound.samples.size(); i++) {
            off += abs(heard.sound.samples[i] - whole.samples[i + 2]) > 1;
        }
        EXPECT_EQ(off, 0);
    }
    EXPECT_GT(fabs(played(period, 440, true).seconds - 0.5), 0.005);  // a lost period
    EXPECT_GT(fabs(played(-period, 440, true).seconds - 0.5), 0.005);  // one played twice
    EXPECT_GT(fabs(played(0, 400, true).hertz - 440), 10);             // a wrong pitch
    SinkSound silence = tone;
    addSilence(silence, 30000);
    EXPECT_EQ(MeasureSink(silence).seconds, 0);
}
