// What the Windows layer's sound tests share: bank samples made by sox, the
// game's DirectSound on a window of the test's own, and waits that follow
// the buffers' play state.
#ifndef GAME_PLATFORM_TESTS_SOUND_HELPERS_H
#define GAME_PLATFORM_TESTS_SOUND_HELPERS_H

#include "tessel_test.h"
#include "sound_fixtures.h"
#include "base/archive.h"
#include "platform/config.h"
#include "platform/music.h"
#include "platform/sound.h"
#include <string.h>

// 8-bit unsigned mono samples at 11025 Hz, as the banks hold them.
inline std::vector<uint8_t> SoxBankTone(const ScratchFolder &folder, double hertz, double seconds)
{
    std::string path = folder.File("tone.raw");
    std::string command = "sox -D -n -r 11025 -c 1 -e unsigned-integer -b 8 -t raw '" + WineToUnixPath(path) +
                          "' synth " + std::to_string(seconds) + " sine " + std::to_string(hertz);
    std::string output;
    EXPECT_EQ(RunHostCommand(command, &output), 0) << output;
    std::vector<uint8_t> samples = ReadWholeFile(path);
    DeleteFileA(path.c_str());
    return samples;
}

// The two bank buffers, empty; Put adds a sample behind the others.
struct TestBanks {
    TestBanks()
    {
        static uint8_t base[BASE_BANK_SIZE], map[MAP_BANK_SIZE];
        BaseBankBuffer = base;
        MapBankBuffer = map;
        BaseBankBytes = MapBankBytes = 0;
        memset(SoundBankTable, 0, sizeof SoundBankTable);
    }
    ~TestBanks()
    {
        BaseBankBuffer = MapBankBuffer = nullptr;
        BaseBankBytes = MapBankBytes = 0;
    }
    void Put(int sample, const std::vector<uint8_t> &bytes)
    {
        bool base = sample < BASE_BANK_ENTRIES;
        int32_t &used = base ? BaseBankBytes : MapBankBytes;
        memcpy((base ? BaseBankBuffer : MapBankBuffer) + used, bytes.data(), bytes.size());
        SoundBankTable[sample] = {(uint32_t)used, (uint32_t)bytes.size()};
        used += (int32_t)bytes.size();
    }
};

// The game's sound on a window of the test's own, effects at full volume;
// the sink starts empty.
struct GameSound {
    HWND window = CreateWindowA("STATIC", "sound", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    GameSound()
    {
        ClearSoundSink();
        SoundVolumeSetting = MusicVolumeSetting = 128;
        SetEffectVolume();
        SetMusicVolume();
        OnWindowCreated(window);
    }
    // Stops everything and answers what the sink heard.
    SinkSound Close()
    {
        StopMusic();
        ReleaseSound();
        SinkSound sink;
        EXPECT_TRUE(ReadClosedSoundSink(sink));
        return sink;
    }
    ~GameSound()
    {
        StopMusic();
        ReleaseSound();
        DestroyWindow(window);
    }
};

// Waits while any effect buffer plays; false after the time.
inline bool WaitForEffects(DWORD timeoutMs = 30000)
{
    for (DWORD start = GetTickCount(); GetTickCount() - start < timeoutMs; Sleep(20)) {
        bool playing = false;
        for (IDirectSoundBuffer *buffer : EffectSlots) {
            DWORD status = 0;
            playing = playing || (buffer && SUCCEEDED(buffer->GetStatus(&status)) && (status & DSBSTATUS_PLAYING));
        }
        if (!playing) {
            return true;
        }
    }
    return false;
}

// Waits until the sink has heard `seconds` of sound (its sounding part, as
// SoundingPart finds it); false after the time.  DirectSound reports an
// effect done once it has mixed the last of it, while the last periods are
// still on their way to the device: closing the device at that point loses
// them, the more so on a busy or emulated machine.  A test that measures a
// whole sound waits for the least length it accepts before it closes; a
// sound really cut short never gets there.
inline bool WaitForHeard(double seconds, DWORD timeoutMs = 10000)
{
    for (DWORD start = GetTickCount(); GetTickCount() - start < timeoutMs; Sleep(20)) {
        SinkSound sink;
        if (ReadSoundSink(sink)) {
            SinkSound part = SoundingPart(sink);
            if (part.channels && part.rate && (double)part.samples.size() / part.channels / part.rate >= seconds) {
                return true;
            }
        }
    }
    return false;
}

#endif
