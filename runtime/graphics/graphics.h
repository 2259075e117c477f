// State and routines the runtime's graphics files share: the device object,
// frame timing, the screen shift, colour translation and blend states.
#ifndef RUNTIME_GRAPHICS_GRAPHICS_H
#define RUNTIME_GRAPHICS_GRAPHICS_H

#include <windows.h>
#include <stdint.h>
#include "device3d.h"
#include "tessel3d/setup.h"

#include "runtime.h"

// Pumps the message queue; holds while the game window is inactive.
extern "C" int32_t TESSEL_API PollMessages(void);

// --- The device and what graphics start-up sets -----------------------------
extern Device3D *GraphicsDevice;      // null while graphics are down
extern int ResolutionIndex;           // 0..4: 320x240 .. 1024x768
extern int DisplayAreaWidth;          // width of the last display environment
// Loads the device's projection transform from the planes and the angle of
// view, one body per build; 0 while there is no device.
int32_t LoadDeviceProjection(float nearPlane, float farPlane, float angle);
extern int RendererGlide;             // the driver "GLIDE" was chosen
extern int RendererSoftware;          // the driver "SOFTWARE" was chosen

// --- Frame timing ---------------------------------------------------------------
// What VSync reads and runs while it waits; tests put in a clock of their own.
struct FrameClock {
    int64_t (*ReadCounter)(void);
    void (*Pump)(void);
};
void SetFrameClock(const FrameClock *clock);   // null: the real ones
void SetTicksPerSync(int64_t frequency);       // (frequency + 30) / 60
void StartFrameTick();
void StopFrameTick();
void StopFrameTickAtUnload();
void WriteTimingLog();                         // "VS.Log" at unload
void ResetTiming();                            // load-time state (tests)

enum { TIMING_LOG_SIZE = 100000 };
struct TimingRecord {
    int32_t counter;
    int32_t dueCount;
    int64_t reading;
    int64_t dueTime;
    int32_t skipCountdown;
    int32_t wait;
    int32_t delay;
    int32_t n;
} __attribute__((packed));
static_assert(sizeof(TimingRecord) == 40, "ten words");
extern TimingRecord *TimingLog;
extern int TimingLogCount;
extern int64_t TicksPerSync;
extern int32_t DueCount;
extern int64_t DueTime;
extern int32_t SkipCountdown;

// --- Screen shift ---------------------------------------------------------------
enum { SCREEN_SIZES = 24, SCREEN_TABLE_LENGTH = 4000, SCREEN_TABLE_ORIGIN = 1840 };
extern float ScreenTable[SCREEN_SIZES][SCREEN_TABLE_LENGTH];
extern const float *ScaleRowX;         // addressed at the zero point: row[c]
extern const float *ScaleRowY;
extern int DeviceShiftX, DeviceShiftY;
extern int ShiftSize, ShiftX, ShiftY, AbsShiftX, AbsShiftY;
void BuildScreenTable();
inline const float *ScreenRow(int size) { return ScreenTable[size] + SCREEN_TABLE_ORIGIN; }

// --- Colour translation and textures ---------------------------------------------
extern float TranslationGamma;         // -1.0 until the tables are built
extern uint8_t GammaTable[256];
extern uint16_t TranslationA[65536];   // 4444, alpha 7 for semi-transparent colours
extern uint16_t TranslationB[65536];   // 1555
extern uint16_t TranslationC[65536];   // 4444, opaque colours only
enum { STAGING_SIZE = 0x40000 };
extern uint8_t StagingBuffer[STAGING_SIZE];
struct TexelRect {
    int32_t left, top, right, bottom;
};
Texture3D *CreateTableTexture(uint32_t clutId, uint32_t page, const TexelRect *area,
                              const uint16_t *table);
Texture3D *CreateDibTexture(uint32_t clutId, uint32_t page, const TexelRect *area);

// --- Blend states ----------------------------------------------------------------
extern uint8_t SemiTransparencyCaps[4]; // mode 0..3 can be drawn
extern int TextureDepth;               // alpha texture depth; below 16: black keys
extern DWORD ShadeCaps;                // triangle shade caps
extern int SquareTexturesOnly;
extern int NoModulateAlpha;
extern int CurrentBlend;               // 0..3, -1 opaque, -2 alpha textures
extern uint8_t SemiTransparentAlpha[4]; // vertex alpha by semi-transparency mode
enum { BLEND_OPAQUE = -1, BLEND_ALPHA_TEXTURE = -2 };
// Device set-up: what the device can blend, the opaque state, the texture-map blend.
void ProbeDeviceCapabilities(Device3D *device, int glide);
int ChooseBlendMode(int mode);
int TextureBlendVariant(uint32_t page);
int ApplyPageBlend(uint32_t page);
void ResetBlend(int noTransparency);

#endif
