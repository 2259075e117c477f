// The configuration file beside the executable: the game's settings, the
// control map that ties keys, mouse buttons and joystick inputs to pad
// buttons, and when they are read and written.  The console runtime and the
// device library keep the section "D3DDriver" and three keys of "Options" in
// the same file.
#ifndef GAME_PLATFORM_CONFIG_H
#define GAME_PLATFORM_CONFIG_H

#include <stdint.h>

// --- Settings ("Options") ----------------------------------------------------------
extern int32_t SoundVolumeSetting;   // "SoundVol" 0-128: effects, 128 full, 0 silent
extern int32_t MusicVolumeSetting;   // "CdVol" 0-128
extern int32_t GammaSetting;         // "Gamma": gamma x 64, 8-136
extern int32_t SmallScreenSetting;   // "Small" 0 or 1
extern int32_t PictureSizeSetting;   // "Size" 0-23, at most the resolution's maximum
extern int32_t ResolutionSetting;    // "Resolution" 0-4: 320x240 ... 1024x768
extern int32_t TimingSetting;        // "Timing": the runtime's timing mode 0-3
// "Filter" lives in the runtime's TexFilterPossible.

enum { CONTROL_PADS = 4, CONTROL_SETS = 3, CONTROL_ENTRIES = 20, RESOLUTIONS = 5 };
enum { JOYSTICK_SET = 2, NO_JOYSTICK = -1 };

// Joystick number of each pad, or NO_JOYSTICK ("Joy%d" 0).
extern int32_t PadJoystick[CONTROL_PADS];
// The largest picture size of each resolution.
extern const int32_t MaximumPictureSize[RESOLUTIONS];

// --- The control map ("Controls") ----------------------------------------------------
// Sets 0 and 1: DirectInput scan codes (0 none; 252-255 mouse buttons 0-3).
// Set 2: an index into a joystick's state record (NO_JOYSTICK none).
// Entry e of every set drives the pad bits of PadEntryMask[e] (active low).
extern int32_t ControlMap[CONTROL_PADS][CONTROL_SETS][CONTROL_ENTRIES];
extern const int32_t BuiltInControlMap[CONTROL_PADS][CONTROL_SETS][CONTROL_ENTRIES];
extern const uint16_t PadEntryMask[CONTROL_ENTRIES];

enum { FIRST_MOUSE_CODE = 252, JOYSTICK_RECORD_SIZE = 38 };

// --- The file ---------------------------------------------------------------------------
// The executable's path with ".cfg" in place of its extension; tests point
// it at a file of their own (null goes back to the executable's).
const char *ConfigurationPath();
void SetConfigurationPath(const char *path);

void LoadConfiguration();
void SaveConfiguration();
void LoadControlMap(const char *path);
void SaveControlMap(const char *path);

#endif
