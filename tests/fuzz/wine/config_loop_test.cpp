// The configuration file: damaged copies of files written by Python's
// configparser and by the game itself load into settings and control
// entries that all lie in their ranges.
#include "mutation_loop.h"
#include "tessel_test.h"
#include "platform/config.h"

namespace {

void ExpectEverySettingInRange()
{
    EXPECT_TRUE(SoundVolumeSetting >= 0 && SoundVolumeSetting <= 128) << SoundVolumeSetting;
    EXPECT_TRUE(MusicVolumeSetting >= 0 && MusicVolumeSetting <= 128) << MusicVolumeSetting;
    EXPECT_TRUE(GammaSetting >= 8 && GammaSetting <= 136) << GammaSetting;
    EXPECT_TRUE(SmallScreenSetting == 0 || SmallScreenSetting == 1) << SmallScreenSetting;
    EXPECT_TRUE(ResolutionSetting >= 0 && ResolutionSetting < RESOLUTIONS) << ResolutionSetting;
    EXPECT_TRUE(PictureSizeSetting >= 0 && PictureSizeSetting <= MaximumPictureSize[ResolutionSetting])
        << PictureSizeSetting;
    EXPECT_TRUE(TimingSetting >= 0 && TimingSetting <= 3) << TimingSetting;
    for (int pad = 0; pad < CONTROL_PADS; pad++) {
        EXPECT_TRUE(PadJoystick[pad] == NO_JOYSTICK || (PadJoystick[pad] >= 0 && PadJoystick[pad] < CONTROL_PADS));
        for (int set = 0; set < CONTROL_SETS; set++) {
            for (int entry = 0; entry < CONTROL_ENTRIES; entry++) {
                int32_t value = ControlMap[pad][set][entry];
                bool fits = set == JOYSTICK_SET ? value >= NO_JOYSTICK && value < JOYSTICK_RECORD_SIZE
                                                : value >= 0 && value <= 255;
                ASSERT_TRUE(fits) << pad << " " << set << " " << entry << ": " << value;
            }
        }
    }
}

}  // namespace

TEST(ConfigurationMutations, DamagedFilesGiveSettingsInTheirRanges)
{
    ScratchFolder folder;
    std::string path = folder.File("orvel.cfg");
    // One file written by configparser (keys with " = "), one by the game.
    std::vector<Bytes> seeds = HostMadeSeeds(
        std::string("python3 '") + FUZZ_SOURCE_DIR + "/tests/fuzz/wine/make_config_seed.py' parsed.cfg", {"parsed.cfg"});
    SetConfigurationPath(path.c_str());
    SaveConfiguration();
    seeds.push_back(ReadWholeFile(path));
    RunMutationLoop("wine_config", seeds, [&](const Bytes &text) {
        folder.Write("orvel.cfg", text.data(), text.size());
        LoadConfiguration();
        ExpectEverySettingInRange();
    }, 40);  // each round reads 260 keys through Windows' profile calls
    SetConfigurationPath(nullptr);
}
