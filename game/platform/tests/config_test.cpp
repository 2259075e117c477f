// The configuration file: defaults, ranges, the joystick assignment, the
// control map, and a whole round trip that Python's configparser reads too.
#include "tessel_test.h"
#include "platform/config.h"
#include "tessel3d/system.h"
#include <map>
#include <sstream>
#include <string.h>

namespace {

// A configuration file of the test's own, holding `text`.
struct ConfigFile {
    ScratchFolder folder;
    // Declared after folder because its initialiser uses it; members are built in the order of
    // declaration.
    std::string path = folder.File("ORVEL.cfg");
    explicit ConfigFile(const std::string &text = "")
    {
        folder.Write("ORVEL.cfg", text);
        SetConfigurationPath(path.c_str());
    }
    // Runs before the members are destroyed, so the configuration leaves this path while the
    // string and the folder still exist.
    ~ConfigFile() { SetConfigurationPath(nullptr); }
};

struct Settings {
    // The order matters: Current and the tables of expected values fill these fields by position.
    int sound, music, gamma, filter, small, size, resolution, timing;
};
Settings Current()
{
    return {SoundVolumeSetting, MusicVolumeSetting, GammaSetting,      TexFilterPossible,
            SmallScreenSetting, PictureSizeSetting, ResolutionSetting, TimingSetting};
}
// Compares field by field so that a failure names the setting; `what` tells which file text led to
// it.
void ExpectSettings(const Settings &want, const std::string &what)
{
    Settings got = Current();
    EXPECT_EQ(got.sound, want.sound) << what;
    EXPECT_EQ(got.music, want.music) << what;
    EXPECT_EQ(got.gamma, want.gamma) << what;
    EXPECT_EQ(got.filter, want.filter) << what;
    EXPECT_EQ(got.small, want.small) << what;
    EXPECT_EQ(got.size, want.size) << what;
    EXPECT_EQ(got.resolution, want.resolution) << what;
    EXPECT_EQ(got.timing, want.timing) << what;
}

const Settings Defaults = {64, 64, 64, 1, 0, 11, 2, 1};

}  // namespace

TEST(Configuration, NameIsTheProgramsWithCfg)
{
    SetConfigurationPath(nullptr);
    std::string expected = ThisProgramPath();
    // Only the text after the last dot is replaced, so the folder and the program's name stay.
    expected = expected.substr(0, expected.rfind('.')) + ".cfg";
    EXPECT_STREQ(ConfigurationPath(), expected.c_str());
}

TEST(Configuration, EmptyFileGivesTheDefaults)
{
    ConfigFile file;
    LoadConfiguration();
    ExpectSettings(Defaults, "empty file");
    // Without any Joy key every pad is enabled, so pad n gets joystick n.
    for (int pad = 0; pad < CONTROL_PADS; pad++) {
        EXPECT_EQ(PadJoystick[pad], pad);
    }
    EXPECT_EQ(memcmp(ControlMap, BuiltInControlMap, sizeof ControlMap), 0);
}

// Values out of range read as the key's default: none may index past a table.
TEST(Configuration, OutOfRangeValuesTakeTheDefault)
{
    struct Case {
        const char *text;
        Settings want;
    };
    // The first row holds values at the edge of their ranges and the second mostly values just
    // past them. A key left out takes its default. The size is checked twice: first against 0-23,
    // then against the resolution's largest, which is 1 for resolution 0 and 7 for resolution 1.
    // Size=30 thus becomes the default 11 and is then lowered to 1.
    const Case cases[] = {
        {"SoundVol=128\nCdVol=0\nGamma=136\nFilter=0\nSmall=1\nSize=23\nResolution=4\nTiming=3\n",
         {128, 0, 136, 0, 1, 23, 4, 3}},
        {"SoundVol=129\nCdVol=-1\nGamma=7\nFilter=2\nSmall=-1\nSize=24\nResolution=5\nTiming=4\n", Defaults},
        {"Gamma=137\nSize=-1\nResolution=-1\nTiming=-1\n", Defaults},
        {"Gamma=8\nSoundVol=0\n", {0, 64, 8, 1, 0, 11, 2, 1}},
        // The size is lowered to the resolution's largest.
        {"Resolution=0\nSize=11\n", {64, 64, 64, 1, 0, 1, 0, 1}},
        {"Resolution=1\nSize=8\n", {64, 64, 64, 1, 0, 7, 1, 1}},
        {"Resolution=3\nSize=16\n", {64, 64, 64, 1, 0, 16, 3, 1}},
        {"Resolution=0\nSize=30\n", {64, 64, 64, 1, 0, 1, 0, 1}},
    };
    for (const Case &c : cases) {
        ConfigFile file(std::string("[Options]\n") + c.text);
        // The settings are globals that still hold the previous case's values, so loading has to
        // set each of them anew.
        LoadConfiguration();
        ExpectSettings(c.want, c.text);
    }
}

TEST(Configuration, JoysticksGoToTheEnabledPadsInTurn)
{
    struct Case {
        const char *text;
        int want[4];
    };
    // JoyN=0 switches pad N off, and the pads left on take joysticks 0, 1, 2 in turn. With pads 1
    // and 2 off, pad 0 gets joystick 0 and pad 3 gets joystick 1. The 5 is out of range and reads
    // as the default, on.
    const Case cases[] = {
        {"Joy0=0\nJoy1=1\n", {NO_JOYSTICK, 0, 1, 2}},
        {"Joy0=1\nJoy1=0\nJoy2=0\nJoy3=1\n", {0, NO_JOYSTICK, NO_JOYSTICK, 1}},
        {"Joy0=0\nJoy1=0\nJoy2=0\nJoy3=0\n", {NO_JOYSTICK, NO_JOYSTICK, NO_JOYSTICK, NO_JOYSTICK}},
        {"Joy2=5\n", {0, 1, 2, 3}},
    };
    for (const Case &c : cases) {
        ConfigFile file(std::string("[Options]\n") + c.text);
        LoadConfiguration();
        for (int pad = 0; pad < 4; pad++) {
            EXPECT_EQ(PadJoystick[pad], c.want[pad]) << c.text << " pad " << pad;
        }
    }
}

// A stored -1 on a joystick entry stays "none" across a restart; only a
// missing key, or a value no entry can hold, brings the built-in one back.
TEST(Configuration, ControlEntriesAndTheirRanges)
{
    struct Case {
        const char *line;
        int pad, set, entry, want;
    };
    const int builtInJoystick = BuiltInControlMap[0][2][0];  // 11
    // A key is K, the pad, the set and the entry in two hexadecimal digits: K3113 is pad 3, set 1,
    // entry 0x13 = 19. Set 2 holds joystick entries, from -1 to 37, so 38 and -2 fall back to the
    // built-in value. In set 0 the range is 0 to 255, and there -1 falls back too, to 71.
    const Case cases[] = {
        {"K0200=-1", 0, 2, 0, NO_JOYSTICK},
        {"K0200=37", 0, 2, 0, 37},
        {"K0200=38", 0, 2, 0, builtInJoystick},
        {"K0200=-2", 0, 2, 0, builtInJoystick},
        {"K0000=0", 0, 0, 0, 0},
        {"K0000=255", 0, 0, 0, 255},
        {"K0000=300", 0, 0, 0, 71},
        {"K0000=-1", 0, 0, 0, 71},
        {"K3113=252", 3, 1, 19, 252},
        {"K010c=57", 0, 1, 12, 57},
    };
    for (const Case &c : cases) {
        ConfigFile file(std::string("[Controls]\n") + c.line + "\n");
        LoadConfiguration();
        EXPECT_EQ(ControlMap[c.pad][c.set][c.entry], c.want) << c.line;
    }
    ConfigFile file("[Controls]\nK0200=-1\n");
    LoadConfiguration();
    SaveConfiguration();
    // Puts the built-in value back in memory, so that a -1 after loading can only come from the
    // file.
    memcpy(ControlMap, BuiltInControlMap, sizeof ControlMap);
    LoadConfiguration();
    EXPECT_EQ(ControlMap[0][2][0], NO_JOYSTICK) << "-1 written and read back";
}

// Everything written comes back; the file is ordinary profile text that
// Python's configparser reads with the same values.
TEST(Configuration, EveryKeyRoundTrips)
{
    ConfigFile file;
    // Each value differs from its default, so a key that was not written would show. Size 5 is
    // within resolution 1's limit of 7 and is not lowered on loading.
    const Settings written = {100, 20, 72, 0, 1, 5, 1, 3};
    SoundVolumeSetting = written.sound;
    MusicVolumeSetting = written.music;
    GammaSetting = written.gamma;
    TexFilterPossible = written.filter;
    SmallScreenSetting = written.small;
    PictureSizeSetting = written.size;
    ResolutionSetting = written.resolution;
    TimingSetting = written.timing;
    // The file keeps only on or off for a pad, so the numbers must run in turn over the enabled
    // pads, here 0 and 1, to come back the same.
    const int joysticks[4] = {0, NO_JOYSTICK, 1, NO_JOYSTICK};
    memcpy(PadJoystick, joysticks, sizeof PadJoystick);
    for (int pad = 0; pad < 4; pad++) {
        for (int set = 0; set < 3; set++) {
            for (int entry = 0; entry < 20; entry++) {
                // Set 2 covers its whole range: pad 0, entry 0 gives -1, and pad 3, entry 17 gives
                // 38 % 39 - 1 = 37. The other sets reach at most 180 + 20 + 19 = 219, so the
                // remainder never wraps and no two of their entries are equal, which exposes
                // swapped keys.
                ControlMap[pad][set][entry] = set == 2 ? (pad * 7 + entry) % 39 - 1 : (pad * 60 + set * 20 + entry) % 256;
            }
        }
    }
    int32_t savedMap[4][3][20];
    memcpy(savedMap, ControlMap, sizeof savedMap);
    SaveConfiguration();

    // Overwrites the map and four of the settings, so that these can match again only by being
    // read from the file.
    memcpy(ControlMap, BuiltInControlMap, sizeof ControlMap);
    SoundVolumeSetting = MusicVolumeSetting = GammaSetting = PictureSizeSetting = 0;
    LoadConfiguration();
    ExpectSettings(written, "read back");
    for (int pad = 0; pad < 4; pad++) {
        EXPECT_EQ(PadJoystick[pad], joysticks[pad]);
    }
    EXPECT_EQ(memcmp(ControlMap, savedMap, sizeof savedMap), 0);

    // configparser lower-cases the keys.
    std::string script = "import configparser, sys\n"
                         "c = configparser.ConfigParser()\n"
                         "c.read(sys.argv[1])\n"
                         "for s in c.sections():\n"
                         "    for k, v in c.items(s):\n"
                         "        print(s, k, v)\n";
    file.folder.Write("read.py", script);
    std::string output;
    // Python runs on the host outside Wine and needs Unix paths; the quotes keep a path with
    // spaces in one piece. An assertion, because without the output nothing below can be checked.
    ASSERT_EQ(RunHostCommand("python3 '" + WineToUnixPath(file.folder.File("read.py")) + "' '" +
                                 WineToUnixPath(file.path) + "'",
                             &output),
              0)
        << output;
    std::map<std::string, int> values;
    std::istringstream lines(output);
    // Each printed line is section, key and value. The condition reads the first two words and the
    // body the third, so the loop ends when no further pair can be read.
    for (std::string section, key; lines >> section >> key;) {
        int value;
        lines >> value;
        values[section + "." + key] = value;
    }
    // 8 settings, 4 joystick keys and 4 * 3 * 20 = 240 control entries. Counted before the lookups
    // below, since operator[] adds a missing key with the value 0.
    EXPECT_EQ(values.size(), 8u + 4u + 240u);
    EXPECT_EQ(values["Options.soundvol"], written.sound);
    EXPECT_EQ(values["Options.cdvol"], written.music);
    EXPECT_EQ(values["Options.gamma"], written.gamma);
    EXPECT_EQ(values["Options.filter"], written.filter);
    EXPECT_EQ(values["Options.small"], written.small);
    EXPECT_EQ(values["Options.size"], written.size);
    EXPECT_EQ(values["Options.resolution"], written.resolution);
    EXPECT_EQ(values["Options.timing"], written.timing);
    // Pad 0 had joystick 0 and is stored as on; pad 1 had none and is stored as off.
    EXPECT_EQ(values["Options.joy0"], 1);
    EXPECT_EQ(values["Options.joy1"], 0);
    for (int pad = 0; pad < 4; pad++) {
        for (int set = 0; set < 3; set++) {
            for (int entry = 0; entry < 20; entry++) {
                char key[16];
                // The lower-case k and %02x match the keys as configparser gives them: pad 3, set
                // 1, entry 19 is "Controls.k3113".
                snprintf(key, sizeof key, "Controls.k%d%d%02x", pad, set, entry);
                EXPECT_EQ(values[key], savedMap[pad][set][entry]) << key;
            }
        }
    }
}
