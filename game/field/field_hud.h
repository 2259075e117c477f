// What the field draws over and under the world: the members' panels with
// their HP and MP bars, the compass, the floating numbers, the HP pop-up,
// the camera mark, the standing message window, the members' marks and the
// shadows, and in debug mode the debug camera and the debug display.
#ifndef GAME_FIELD_FIELD_HUD_H
#define GAME_FIELD_FIELD_HUD_H

#include <stdint.h>
#include "drawing/message.h"
#include "base/models.h"
#include "base/object_record.h"
#include "base/pads.h"
#include "base/objects.h"

// --- Sheets -----------------------------------------------------------------------------------
// Sprite tables of the field's state block the drawing here uses: a
// 16-column glyph sheet, a digit sheet (one descriptor each), the window
// sheet of the field's message windows and the sheet of the HUD's marks.
enum { FIELD_SHEET_GLYPHS = 14, FIELD_SHEET_DIGITS = 15, FIELD_SHEET_WINDOW = 16, FIELD_SHEET_MARKS = 17 };
// Entries of the marks sheet.
enum {
    MARK_CAMERA = 0,         // the camera-mode mark
    MARK_COMPASS_RING = 1,
    MARK_COMPASS_NORTH = 2,  // then east, south, west
    MARK_SHADOW = 6,
    MARK_PAD = 7,            // then one for each of the eight pads
    MARK_AI = 15,            // a member no pad controls
    MARK_STATUS = 16,        // then one icon for each of the nine status masks
    MARK_ENTRIES = 25,
};
// Table n of the state block's sprite tables, or null.
SpriteDescriptor *FieldSheet(int n);

// --- Windows ----------------------------------------------------------------------------------
// Records 0-3 are the field's windows (member n's panel is window n); the
// dialogue window is the standing message window map texts and questions
// run in (FieldMessageWindow).
enum { FIELD_WINDOWS = 4, DIALOGUE_WINDOW = 4 };
enum { STANDING_X = 24, STANDING_SHOWN_Y = 32, STANDING_HIDDEN_Y = -80 };
// The field's defaults of windows 0-3 and the dialogue window hidden (its
// y -80, no text, its request flags cleared); the window sheet from the
// state block.
void ResetFieldWindows();
// The field state's start: the dialogue window becomes FieldMessageWindow.
void StartStandingMessage();
// Eases the standing window a quarter of the way toward 32 while its text
// runs or waits and toward -80 otherwise (taking the goal once the step
// is 0), and runs and draws it while it moves or is shown.
uint8_t *RunStandingWindow(uint32_t *entry, uint8_t *packet);

// --- Panels -----------------------------------------------------------------------------------
// The panel's place of member n (before the jitter), the layer offset of
// the picture size and the screen mode included.
void HudPanelPlace(int member, int partySize, int32_t *x, int32_t *y);
// Member n's panel: its window at its place (shaken by -2..1 pixels while
// the hit timer runs), name, HP and MP over their maxima with their bars
// and the icons of the status masks that are set.
uint8_t *DrawHudPanel(uint32_t *entry, uint8_t *packet, int member);
enum { HUD_STATUS_ICONS = 9 };
extern const uint32_t HudStatusMasks[HUD_STATUS_ICONS];

// --- Marks --------------------------------------------------------------------------------------
// The HP pop-up ("HP" and the value) while its countdown runs.
extern int32_t HpPopupCountdown, HpPopupValue;
uint8_t *DrawHpPopup(uint32_t *entry, uint8_t *packet);
// The pulsing camera-mode mark at (304, 16) while a camera script runs or
// the player camera is turned by hand.
uint8_t *DrawCameraMark(uint32_t *entry, uint8_t *packet);
// The compass at (128, 184): the state's character model 0 at half size
// under a view of its own, the ring and four marks on a circle of 22
// pixels turned by the yaw.  The view is restored after it.
uint8_t *DrawCompass(uint32_t *entry, uint8_t *packet);
enum { COMPASS_X = 128, COMPASS_Y = 184, COMPASS_RADIUS = 22 };
// Every live floating number at its projected point, in its colour.
uint8_t *DrawFloatingNumbers(uint32_t *entry, uint8_t *packet);
extern const uint32_t FloatingNumberColours[4];

// Member-block byte whose bits ask for the member's marks: the pad's (or
// the AI) mark above its head, and the pulsing selection model.
enum { MEMBER_MARK_BYTE = 0x2B9 };
enum : uint8_t { MEMBER_MARK_PAD = 0x01, MEMBER_MARK_SELECTION = 0x02 };
// Member n's marks after its model: the marker, the selection model, the
// effect sprite of work word 92 at head height and the shadow.
uint8_t *DrawMemberMarks(uint32_t *table, uint8_t *packet, int member);
// The shadow on the ground under a record, unless it has 0x1000 or its
// collision word 0x9000.
bool CastsShadow(const ObjectRecord *record);
uint8_t *DrawShadow(uint32_t *table, uint8_t *packet, const ObjectRecord *record);

// --- Debug ------------------------------------------------------------------------------------
// The debug menu's display switch (0 off), read by the field's debug
// drawing and the hit test.
extern uint8_t DebugDisplaySwitch;
// The debug camera (debug mode, menu open): on or off.
extern int32_t DebugCamera;
// One frame of the debug camera with the menu owner's pad.
void RunDebugCamera(const PadEventRecord *pad);
// The angles, the leader's and the camera's position and the map variant,
// and the copies of the flag blocks the change monitor compares with.
uint8_t *DrawDebugDisplay(uint32_t *entry, uint8_t *packet);
// The last bit the flag blocks changed ("EvFlag :", "EvItem :",
// "SysFlag:"), with its byte, bit and "On" or "Off".
uint8_t *DrawFlagMonitor(uint32_t *entry, uint8_t *packet);
struct FlagChange {
    int32_t block;  // -1 none yet; 0 FlagBlock, 1 ItemBlock, 2 SystemFlagBlock
    int32_t byte, bit, on;
};
extern FlagChange LastFlagChange;
// Compares the flag blocks with their copies; records the last changed bit.
void FindFlagChange();

// --- Grid drawing ------------------------------------------------------------------------------
// The map's own shared model set (slot 0xAC), pool models past the state's.
extern uint32_t *MapSharedModels;
extern int32_t MapSharedModelCount;
// The map's character meshes (slot 0x2C) and its count of motion records
// (the AnimationSetTable), for objects drawn as character models.
extern uint32_t *MapCharacterMeshes;
extern int32_t MapMotionCount;
// Pool model n: the state's shared set below its count, else the map's
// model n - count; null when there is none.
ModelHeader *PoolModel(int n);

// --- Floating numbers ---------------------------------------------------------------------
// 64 slots of 40 bytes: world position, value, and at 36-39: 0, slot
// number, colour kind, countdown (20 at first).
struct FloatingNumber {
    int32_t x, y, z;
    int16_t value;
    uint8_t unused14[22];
    uint8_t zero, slot, colour, countdown;
};
static_assert(sizeof(FloatingNumber) == 40 && offsetof(FloatingNumber, value) == 12 &&
                  offsetof(FloatingNumber, slot) == 37 && offsetof(FloatingNumber, countdown) == 39,
              "FloatingNumber");
extern FloatingNumber FloatingNumbers[FLOATING_NUMBER_CAPACITY];
void AddFloatingNumber(const int32_t position[3], int32_t value, int32_t colourKind);
void UpdateFloatingNumbers();

// The HUD bar's colour of value over maximum (a maximum of 0 is empty).
uint32_t HudBarColour(int32_t value, int32_t maximum, int32_t *ratio);

#endif
