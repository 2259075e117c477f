// Sound effects through the game's DirectSound into the sound sink (a Wine
// world of its own): pitches measured by sox, the effect slots, the volumes and
// the bounds of the banks.
#include "sound_helpers.h"
#include "platform/platform.h"
#include "console/geometry.h"
#include "drawing/positional_sound.h"

// The projection the effect tests stand in with (effects_test.cpp).
int ScreenFromPosition(const int32_t *position, int32_t *screen);

namespace {

// A heard length within half a device period of the sample's: a lost or a
// repeated period shows.
const double LENGTH_TOLERANCE = 0.005;

int UsedSlots()
{
    int used = 0;
    for (IDirectSoundBuffer *buffer : EffectSlots) used += buffer != nullptr;
    return used;
}

// The one effect buffer there is: its bytes, or empty when there is none.
std::vector<uint8_t> OnlyEffectBuffer()
{
    std::vector<uint8_t> bytes;
    EXPECT_LE(UsedSlots(), 1);
    for (IDirectSoundBuffer *buffer : EffectSlots) {
        void *p;
        DWORD size;
        if (buffer && SUCCEEDED(buffer->Lock(0, 0, &p, &size, nullptr, nullptr, DSBLOCK_ENTIREBUFFER))) {
            bytes.assign((uint8_t *)p, (uint8_t *)p + size);
            buffer->Unlock(p, size, nullptr, 0);
        }
    }
    return bytes;
}

// The buffer an effect request makes: the resampled frames, then silence.
std::vector<uint8_t> ExpectedBuffer(const std::vector<uint8_t> &sample, int pitch, int left, int right)
{
    std::vector<uint8_t> frames(2 * EffectFrames((int)sample.size(), pitch), 128);
    ResampleEffect(sample.data(), (int)sample.size(), pitch, left >> 1, right >> 1, frames.data());
    return frames;
}

}  // namespace

// A 1000 Hz tone at pitches 512, 1024 and 2048 sounds at 500, 1000 and 2000 Hz
// for twice, once and half the sample's length.
TEST(SoundEffects, PitchesSoundAsTheirBands)
{
    ScratchFolder folder;
    TestBanks banks;
    std::vector<uint8_t> tone = SoxBankTone(folder, 1000, 0.6);
    ASSERT_EQ(tone.size(), 6615u);
    banks.Put(0, tone);
    const double sampleSeconds = tone.size() / 11025.0;
    struct Case {
        int pitch;
        double hertz, lengthFactor;
    };
    for (Case c : {Case{512, 500, 2}, Case{1024, 1000, 1}, Case{2048, 2000, 0.5}}) {
        GameSound sound;
        PlaySoundEffect(0, c.pitch, FULL_VOLUME, FULL_VOLUME);
        ASSERT_TRUE(WaitForEffects());
        const double seconds = sampleSeconds * c.lengthFactor;
        WaitForHeard(seconds - LENGTH_TOLERANCE);
        int gaps = 0;
        SinkSound heard = SoundingPart(sound.Close(), 1000, &gaps);
        SoxStatistics measured = SoxStat(folder, heard);
        EXPECT_NEAR(measured.hertz, c.hertz, c.hertz * 0.02) << "pitch " << c.pitch;
        EXPECT_NEAR(measured.seconds, seconds, LENGTH_TOLERANCE)
            << "pitch " << c.pitch << ", " << gaps << " silent periods left out";
    }
}

// A resolution change makes the window and DirectSound again; effects go on
// reaching the speakers.
TEST(SoundEffects, AWindowMadeAgainStillSounds)
{
    ScratchFolder folder;
    TestBanks banks;
    banks.Put(3, SoxBankTone(folder, 1000, 0.4));
    GameSound sound;
    ASSERT_NE(DirectSoundObject, nullptr);
    SetWindowTextA(sound.window, "before");
    OnWindowCreated(sound.window);
    char title[64];
    GetWindowTextA(sound.window, title, sizeof title);
    EXPECT_STREQ(title, "Orvel & Tamry");
    EXPECT_EQ(GameWindow, sound.window);
    ASSERT_NE(DirectSoundObject, nullptr);
    PlaySoundEffect(3, PITCH_OWN_RATE, FULL_VOLUME, FULL_VOLUME);
    ASSERT_TRUE(WaitForEffects());
    const double seconds = (0.4 * 11025 - 4) / 11025;
    WaitForHeard(seconds - LENGTH_TOLERANCE);
    SoxStatistics measured = SoxStat(folder, SoundingPart(sound.Close()));
    EXPECT_NEAR(measured.hertz, 1000, 20);
    EXPECT_NEAR(measured.seconds, seconds, LENGTH_TOLERANCE);
}

// The buffer holds the resampled frames with the halved volumes, then
// silence to its end; menu sounds are samples 56 to 59 at their own rate.
TEST(SoundEffects, RequestsFillTheirBuffers)
{
    ScratchFolder folder;
    TestBanks banks;
    std::vector<uint8_t> samples[4];
    for (int k = 0; k < 4; k++) {
        samples[k] = SoxBankTone(folder, 300 + 100 * k, 0.05 + 0.01 * k);
        banks.Put(56 + k, samples[k]);
    }
    banks.Put(70, samples[2]);  // a map-bank sample
    GameSound sound;
    struct Case {
        void (*play)();
        int sample;
    };
    const Case menus[] = {{PlayConfirmSound, 56}, {PlayCancelSound, 57}, {PlayCursorSound, 58}, {PlayErrorSound, 59}};
    for (const Case &c : menus) {
        SweepEffectBuffers(1);
        c.play();
        EXPECT_EQ(OnlyEffectBuffer(), ExpectedBuffer(samples[c.sample - 56], PITCH_OWN_RATE, 8192, 8192))
            << "sample " << c.sample;
    }
    struct Volumes {
        int sample, pitch, left, right;
    };
    for (Volumes v : {Volumes{57, 700, 4096, 8192}, Volumes{70, 1300, 8192, 2000}, Volumes{59, 3000, 12000, 0}}) {
        SweepEffectBuffers(1);
        PlaySoundEffect(v.sample, v.pitch, v.left, v.right);
        const std::vector<uint8_t> &sample = samples[(v.sample == 70 ? 58 : v.sample) - 56];
        EXPECT_EQ(OnlyEffectBuffer(), ExpectedBuffer(sample, v.pitch, v.left, v.right)) << "sample " << v.sample;
    }
    // Placed sounds: at the centre both sides at the volume; off to the
    // right the left side falls first; far off nothing is made.
    InitGeom();
    WorldProjection = ScreenFromPosition;
    const int32_t centre[3] = {160, 0, 0}, right[3] = {250, 0, 0}, distant[3] = {160, 0, 700};
    SweepEffectBuffers(1);
    PlaySoundAtPosition(58, PITCH_OWN_RATE, 8192, centre);
    EXPECT_EQ(OnlyEffectBuffer(), ExpectedBuffer(samples[2], PITCH_OWN_RATE, 8192, 8192));
    SweepEffectBuffers(1);
    PlaySoundAtPosition(58, PITCH_OWN_RATE, 8192, right);
    int32_t left, rightGain;
    GainsAtScreenPoint(250, 0, 8192, &left, &rightGain);
    EXPECT_LT(left, rightGain);
    EXPECT_EQ(OnlyEffectBuffer(), ExpectedBuffer(samples[2], PITCH_OWN_RATE, left, rightGain));
    SweepEffectBuffers(1);
    PlaySoundAtPosition(58, PITCH_OWN_RATE, 8192, distant);
    EXPECT_EQ(UsedSlots(), 0);
    WorldProjection = ProjectWorldPoint;
}

// A table entry reaching past the bytes read into its bank is cut short;
// one starting past them, an empty bank or a number above 76 plays nothing.
TEST(SoundEffects, BankEntriesStayInsideTheBytesRead)
{
    TestBanks banks;
    std::vector<uint8_t> bytes(1000);
    for (size_t i = 0; i < bytes.size(); i++) bytes[i] = (uint8_t)(128 + (i % 40) - 20);
    banks.Put(0, bytes);
    SoundBankTable[1] = {900, 500};
    SoundBankTable[2] = {1000, 10};
    SoundBankTable[3] = {0xFFFFFF00u, 0x200};
    SoundBankTable[60] = {0, 100};  // the map bank holds nothing
    GameSound sound;
    PlaySoundEffect(1, PITCH_OWN_RATE, FULL_VOLUME, FULL_VOLUME);
    EXPECT_EQ(OnlyEffectBuffer(), ExpectedBuffer(std::vector<uint8_t>(bytes.begin() + 900, bytes.end()),
                                                 PITCH_OWN_RATE, FULL_VOLUME, FULL_VOLUME));
    for (int sample : {2, 3, 60, 77, 200, -1}) {
        SweepEffectBuffers(1);
        PlaySoundEffect(sample, PITCH_OWN_RATE, FULL_VOLUME, FULL_VOLUME);
        EXPECT_EQ(UsedSlots(), 0) << "sample " << sample;
    }
}

// 50 effects at once fill the slots; a 51st is not played.  Volume 0 plays
// nothing and silences what plays.
TEST(SoundEffects, SlotsAndVolumes)
{
    TestBanks banks;
    banks.Put(0, std::vector<uint8_t>(11025 * 4, 128));  // four seconds of silence
    GameSound sound;
    for (int i = 0; i < EFFECT_SLOTS + 1; i++) {
        PlaySoundEffect(0, PITCH_OWN_RATE, FULL_VOLUME, FULL_VOLUME);
    }
    EXPECT_EQ(UsedSlots(), EFFECT_SLOTS);
    EXPECT_EQ(CreateEffectBuffer(100), -1);
    for (IDirectSoundBuffer *buffer : EffectSlots) {
        DWORD status = 0;
        buffer->GetStatus(&status);
        EXPECT_TRUE(status & DSBSTATUS_PLAYING);
    }

    struct Case {
        int setting, volume;
    };
    for (Case c : {Case{128, 0}, Case{64, -1000}, Case{127, -16}, Case{1, -1985}}) {
        SoundVolumeSetting = c.setting;
        SetEffectVolume();
        EXPECT_EQ(EffectVolume, c.volume) << c.setting;
    }
    SoundVolumeSetting = 0;
    SetEffectVolume();
    EXPECT_EQ(EffectVolume, EFFECTS_OFF);
    LONG volume = 0;
    EffectSlots[7]->GetVolume(&volume);
    EXPECT_EQ(volume, DSBVOLUME_MIN);  // what plays goes silent

    SweepEffectBuffers(1);
    EXPECT_EQ(UsedSlots(), 0);
    PlaySoundEffect(0, PITCH_OWN_RATE, FULL_VOLUME, FULL_VOLUME);
    ASSERT_EQ(UsedSlots(), 1);
    DWORD status = 0;
    EffectSlots[0]->GetStatus(&status);
    EXPECT_FALSE(status & DSBSTATUS_PLAYING);
    SweepEffectBuffers(0);  // a buffer that does not play goes at the next sweep
    EXPECT_EQ(UsedSlots(), 0);
}

// Without DirectSound nothing is made.
TEST(SoundEffects, NothingBeforeTheWindow)
{
    TestBanks banks;
    banks.Put(0, std::vector<uint8_t>(1000, 100));
    ReleaseSound();
    EXPECT_EQ(CreateEffectBuffer(100), -1);
    PlaySoundEffect(0, PITCH_OWN_RATE, FULL_VOLUME, FULL_VOLUME);
    EXPECT_EQ(UsedSlots(), 0);
}

