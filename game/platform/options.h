// The options screens' inner parts: the text images and textures, the
// drawing pieces placed from the 320 x 240 layout, and the menu input.
#ifndef GAME_PLATFORM_OPTIONS_H
#define GAME_PLATFORM_OPTIONS_H

#include "device3d.h"
#include <stdint.h>

enum {
    CONFIG_LINES = 54, ACTION_NAMES = 18, JOYSTICK_NAMES = 36, KEY_NAMES = 85,
    KEY_MARKER = 85,                 // key-name image entry shown while a row waits for its input
    TEXT_IMAGE_SIZE = 256, TEXT_ROW_HEIGHT = 14,
    GLYPH_WIDTH = 10, GLYPH_HEIGHT = 14, GLYPHS_PER_ROW = 31, GLYPH_COUNT = 186,
    KEY_ROW_LIMIT = 253,
};
// Textures: the six text images, then the background and the frame picture.
enum { TEX_CONFIG_1, TEX_CONFIG_2, TEX_CONFIG_3, TEX_ACTIONS, TEX_JOYSTICK, TEX_KEYS, TEX_BACKGROUND, TEX_FRAME,
       OPTION_TEXTURES };

// --- Text images ---------------------------------------------------------------------------
extern const uint8_t OptionGlyphWidths[GLYPH_COUNT];
// The glyph of a character code (not for codes 1-31 and space).
int GlyphIndex(uint8_t c);
// An 8-bit 256 x 256 image, top row first.
struct TextImage {
    uint8_t pixels[TEXT_IMAGE_SIZE * TEXT_IMAGE_SIZE];
};
extern TextImage TextImages[6];
extern int16_t ConfigWidths[CONFIG_LINES], ActionWidths[ACTION_NAMES];
struct KeyName {
    int16_t x, row, width;
};
extern KeyName KeyNames[KEY_NAMES + 1];
// Draws a text into an image at (x, top of row); answers its width.
int RenderText(TextImage *image, int x, int row, const char *text);
// Reads the files (once a process) and renders the six images.
void LoadOptionData();
// Makes the next LoadOptionData read the files again (another CD in tests).
void ForgetOptionData();

// --- Textures and drawing --------------------------------------------------------------------
extern Device3D *OptionsDevice;
extern Texture3D *OptionTextures[OPTION_TEXTURES];
// Where the options take their device (GetD3DDevice; tests put theirs).
extern Device3D *(*OptionsDeviceSource)();
void CreateOptionTextures();
void DeleteOptionTextures();
// The background and the frame picture again, with the current gamma.
void RebuildPictureTextures();
void ReplaceLostTextures();

// A 320 x 240 layout point on the screen.
void PlacePoint(float x, float y, float *screenX, float *screenY);
void DrawBackground();
void DrawBox(int x, int y, int w, int h);
void DrawPiece(int texture, int x, int y, int w, int h, int u, int v, int sourceW, int sourceH, uint32_t colour);
// CONFIG line id (0-53) or action name (id = -1 - action); answers the width.
int DrawTextLine(int x, int y, int id, bool centred, uint32_t colour = 0xFFFFFF);
void DrawSlider(int x, int y, int value);
void DrawCursor(int x, int y);
void DrawButtonIcon(int x, int y, int action);
void DrawKeyName(int x, int y, int index, uint32_t colour = 0xFFFFFF);
void DrawJoystickName(int x, int y, int index, uint32_t colour = 0xFFFFFF);

// --- Menu input --------------------------------------------------------------------------------
enum { MENU_SELECT = 1, MENU_LEFT = 2, MENU_RIGHT = 4, MENU_PAGE_UP = 8, MENU_PAGE_DOWN = 16, MENU_LEAVE = -1 };
// Result bits, or MENU_LEAVE; moves the selection within the limits.
int MenuInput(int *selection, int lowest, int highest);
// Seams: the input read before each menu input (ReadPads, UpdatePadEvents,
// AssignPadsToMembers), the key state read (null: the input devices') and
// the end of a screen frame (VSync(2)).
extern void (*OptionsReadInput)();
// The pads read of the assignment screens' waits (ReadPads: 1 while any
// mapped input is held) and the resolution change (ChangeResolution).
extern int (*OptionsPollPads)();
extern int32_t (*OptionsChangeResolution)(int32_t index);
extern const uint8_t *OptionsKeyState;
extern void (*OptionsFrameEnd)();
const uint8_t *OptionKeys();

// --- Controls ------------------------------------------------------------------------------------
extern const int ActionEntry[ACTION_NAMES];       // the control-map entry of each action
extern const uint8_t RemappableKeys[KEY_NAMES];   // scan codes in KEYBOARD.TXT order
// The key goes to set 0 of the pad's entry (leaving every other place);
// the entry's old set-0 key moves to set 1.
void RemapKey(int pad, int entry, int code);
// The joystick input goes to the pad's entry (leaving its other entries).
void AssignJoystickInput(int pad, int entry, int input);
// Turns a pad's joystick on or off; the numbers of the pads after it follow.
void TogglePadJoystick(int pad);
// The joysticks screen's next reachable row (rows 4-7 need a joystick).
int NextJoystickRow(int row, int step);

#endif
