// The configuration file: Windows profile text, every value written "%d".
// Values out of their range read as the key's default, so that no setting
// indexes past a table.
#include <windows.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include "platform/config.h"
#include "platform/music.h"
#include "platform/sound.h"
#include "tessel3d/setup.h"
#include "tessel3d/system.h"

// Built-in values, until the file is read.
int32_t SoundVolumeSetting;
int32_t MusicVolumeSetting;
int32_t GammaSetting;
int32_t SmallScreenSetting = 1;
int32_t PictureSizeSetting;
int32_t ResolutionSetting = 2;
int32_t TimingSetting = 1;
int32_t PadJoystick[CONTROL_PADS] = {0, 1, 2, 3};

const int32_t MaximumPictureSize[RESOLUTIONS] = {1, 7, 11, 16, 23};

const uint16_t PadEntryMask[CONTROL_ENTRIES] = {
    0x0100, 0x0200, 0x0400, 0x0800, 0x1000, 0x2000, 0x4000, 0x8000, 0x0001, 0,
    0,      0x0008, 0x0010, 0x0020, 0x0040, 0x0080, 0x0500, 0x0A00, 0x0C00, 0x0300,
};

// Pad 0: numeric pad, space, shifts, F1/F2 and minus/equals on the first
// set; Home/End/Page keys, Esc, Enter, cursor keys on the second.  Every
// pad's joystick set: buttons 5, 2, 7, 6, 4, 3, 1, 0, 9, -, -, 8, then the
// axes up, right, down, left.
#define PAD0_KEYS_A {71, 79, 81, 73, 57, 42, 56, 29, 59, 0, 0, 60, 72, 77, 80, 75, 0, 0, 12, 13}
#define PAD0_KEYS_B {199, 207, 209, 201, 0, 0, 1, 28, 0, 0, 0, 0, 200, 205, 208, 203, 210, 211, 74, 78}
#define JOYSTICK_CONTROLS {11, 8, 13, 12, 10, 9, 7, 6, 15, -1, -1, 14, 2, 1, 3, 0, -1, -1, -1, -1}
#define BUILT_IN_CONTROLS                                                                          \
    {                                                                                              \
        {PAD0_KEYS_A, PAD0_KEYS_B, JOYSTICK_CONTROLS}, {{0}, {0}, JOYSTICK_CONTROLS},                  \
            {{0}, {0}, JOYSTICK_CONTROLS}, {{0}, {0}, JOYSTICK_CONTROLS},                              \
    }

const int32_t BuiltInControlMap[CONTROL_PADS][CONTROL_SETS][CONTROL_ENTRIES] = BUILT_IN_CONTROLS;
int32_t ControlMap[CONTROL_PADS][CONTROL_SETS][CONTROL_ENTRIES] = BUILT_IN_CONTROLS;

// --- The file's name ---------------------------------------------------------------------

static char ConfigurationFile[MAX_PATH + 8];

const char *ConfigurationPath()
{
    if (!ConfigurationFile[0]) {
        char module[MAX_PATH] = "";
        GetModuleFileNameA(nullptr, module, sizeof module - 1);
        if (char *dot = strrchr(module, '.')) {
            *dot = 0;
        }
        snprintf(ConfigurationFile, sizeof ConfigurationFile, "%s.cfg", module);
    }
    return ConfigurationFile;
}

void SetConfigurationPath(const char *path)
{
    snprintf(ConfigurationFile, sizeof ConfigurationFile, "%s", path ? path : "");
}

// --- Numbers -------------------------------------------------------------------------------

// A missing key reads as this; no setting or control entry can hold it.
static const int32_t MissingKey = INT_MIN;

static int32_t ReadNumber(const char *section, const char *key, int32_t fallback, const char *path)
{
    return (int32_t)GetPrivateProfileIntA(section, key, fallback, path);
}

static void WriteNumber(const char *section, const char *key, int32_t value, const char *path)
{
    char text[16];
    snprintf(text, sizeof text, "%d", (int)value);
    WritePrivateProfileStringA(section, key, text, path);
}

static int32_t InRangeOr(int32_t value, int32_t lowest, int32_t highest, int32_t fallback)
{
    return value >= lowest && value <= highest ? value : fallback;
}

// --- "Options" -------------------------------------------------------------------------------

struct OptionKey {
    const char *key;
    int32_t *value;
    int32_t fallback, lowest, highest;
};

static const OptionKey OptionKeys[] = {
    {"SoundVol", &SoundVolumeSetting, 64, 0, 128},
    {"CdVol", &MusicVolumeSetting, 64, 0, 128},
    {"Gamma", &GammaSetting, 64, 8, 136},
    {"Filter", &TexFilterPossible, 1, 0, 1},
    {"Small", &SmallScreenSetting, 0, 0, 1},
    {"Size", &PictureSizeSetting, 11, 0, 23},
    {"Resolution", &ResolutionSetting, 2, 0, RESOLUTIONS - 1},
    {"Timing", &TimingSetting, 1, 0, 3},
};

static void JoystickKey(char (&key)[8], int pad)
{
    snprintf(key, sizeof key, "Joy%d", pad);
}

void LoadConfiguration()
{
    const char *path = ConfigurationPath();
    for (const OptionKey &option : OptionKeys) {
        int32_t value = ReadNumber("Options", option.key, option.fallback, path);
        *option.value = InRangeOr(value, option.lowest, option.highest, option.fallback);
    }
    // The first pad that uses a joystick gets the first joystick found, the
    // second the second, and so on.
    int32_t joystick = 0;
    for (int pad = 0; pad < CONTROL_PADS; pad++) {
        char key[8];
        JoystickKey(key, pad);
        PadJoystick[pad] = ReadNumber("Options", key, 1, path) ? joystick++ : NO_JOYSTICK;
    }
    SetMusicVolume();
    SetEffectVolume();
    CreateTranslationTables(GammaSetting / 64.0f);
    if (PictureSizeSetting > MaximumPictureSize[ResolutionSetting]) {
        PictureSizeSetting = MaximumPictureSize[ResolutionSetting];
    }
    LoadControlMap(path);
}

void SaveConfiguration()
{
    const char *path = ConfigurationPath();
    for (const OptionKey &option : OptionKeys) {
        WriteNumber("Options", option.key, *option.value, path);
    }
    for (int pad = 0; pad < CONTROL_PADS; pad++) {
        char key[8];
        JoystickKey(key, pad);
        WriteNumber("Options", key, PadJoystick[pad] != NO_JOYSTICK, path);
    }
    SaveControlMap(path);
}

// --- "Controls" ------------------------------------------------------------------------------

// Calls visit(key, entry, built-in entry, set) for the 240 control entries.
template <typename Visit>
static void ForEachControl(Visit visit)
{
    for (int pad = 0; pad < CONTROL_PADS; pad++) {
        for (int set = 0; set < CONTROL_SETS; set++) {
            for (int entry = 0; entry < CONTROL_ENTRIES; entry++) {
                char key[8];
                snprintf(key, sizeof key, "K%01x%01x%02x", pad, set, entry);
                visit(key, ControlMap[pad][set][entry], BuiltInControlMap[pad][set][entry], set);
            }
        }
    }
}

// A stored -1 on a joystick entry stays "none"; only a missing key or a
// value no entry can hold brings the built-in entry back.
void LoadControlMap(const char *path)
{
    ForEachControl([path](const char *key, int32_t &entry, int32_t builtIn, int set) {
        int32_t value = ReadNumber("Controls", key, MissingKey, path);
        entry = set == JOYSTICK_SET ? InRangeOr(value, NO_JOYSTICK, JOYSTICK_RECORD_SIZE - 1, builtIn)
                                    : InRangeOr(value, 0, 255, builtIn);
    });
}

void SaveControlMap(const char *path)
{
    ForEachControl([path](const char *key, int32_t &entry, int32_t, int) { WriteNumber("Controls", key, entry, path); });
}
