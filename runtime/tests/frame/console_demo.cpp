// A small program written against the console library: it starts graphics
// at 640 x 480, uploads a 4-bit TIM, draws 60 double-buffered frames of polygons,
// a sprite and debug text paced by VSync, reads pixels back at a few frames,
// then closes its window and waits for the quit exception in its own guard.
// Built twice: for tessel3d, and with OLDER_RUNTIME for consolrt, which keeps
// its main memory on the heap, draws colours as they are (no doubling) and
// whose device is read back through the older device classes.
//
// Exit codes: 0 all well; 10 + n the n-th check failed; 20 the quit never came.
#include <windows.h>
#include <stdio.h>
#include <string.h>
#include "console/graphics.h"
#include "console/packets.h"
#include "tessel3d/setup.h"
#include "tessel3d/system.h"
#include "quit.h"
#ifdef OLDER_RUNTIME
#include "older_device.h"
#endif

enum { FRAMES = 60, OT_LENGTH = 8 };

struct FrameBuffers {
    DispEnv disp;
    DrawEnv draw;
    uint32_t ot[OT_LENGTH];
    PolyF4 quad;
    PolyG3 triangle;
    Sprt sprite;
};

static HWND GameWindow;

static BOOL CALLBACK TakeVisibleWindow(HWND window, LPARAM)
{
    if (IsWindowVisible(window)) {
        GameWindow = window;
        return FALSE;
    }
    return TRUE;
}

// The device's window: the one this thread shows.
static void FindGameWindow() { EnumThreadWindows(GetCurrentThreadId(), TakeVisibleWindow, 0); }

static uint8_t *MainMemory()
{
#ifdef OLDER_RUNTIME
    uint8_t *main = nullptr;
    uint16_t *video = nullptr;
    IxaGetMemoryBases(&main, &video);
    return main;
#else
    return MainMem;
#endif
}

// A 32 x 32 4-bit TIM with its colour table: green on the left half, blue
// on the right.
static uint32_t *MakeTim(uint8_t *memory)
{
    uint32_t *tim = (uint32_t *)memory;
    tim[0] = 0x10;
    tim[1] = 8;                      // 4-bit, colour table present
    tim[2] = 12 + 32;                // the colour table at (0, 480)
    tim[3] = 0 | 480 << 16;
    tim[4] = 16 | 1 << 16;
    uint16_t *colours = (uint16_t *)&tim[5];
    memset(colours, 0, 32);
    colours[1] = 31 << 5;
    colours[2] = 31 << 10;
    uint32_t *block = &tim[5 + 8];
    block[0] = 12 + 32 * 16;         // the texels at (640, 0): 8 pixels of four texels
    block[1] = 640 | 0 << 16;
    block[2] = 8 | 32 << 16;
    uint8_t *texels = (uint8_t *)&block[3];
    for (int i = 0; i < 32 * 16; i++) {
        texels[i] = (i % 16) < 8 ? 0x11 : 0x22;
    }
    return tim;
}

struct Rgb {
    int r, g, b;
};

// A console pixel of the frame just drawn (two device pixels per console pixel).
static Rgb ReadPixel(int x, int y)
{
    Rgb colour = {-1, -1, -1};
#ifdef OLDER_RUNTIME
    Device3D *device = ((older::D3DDevice *)GetD3DDevice())->device;
    HDC dc = nullptr;
    if (device->GetBackDC(&dc) != 0) {
        dc = nullptr;
    }
#else
    HDC dc = (HDC)GetD3DDC();
#endif
    if (dc) {
        COLORREF c = GetPixel(dc, 2 * x + 1, 2 * y + 1);
        colour = {GetRValue(c), GetGValue(c), GetBValue(c)};
#ifdef OLDER_RUNTIME
        device->ReleaseBackDC(dc);
#else
        Release3DDC(dc);
#endif
    }
    return colour;
}

static bool AnyBright(int x0, int y0, int x1, int y1)
{
    for (int y = y0; y < y1; y++) {
        for (int x = x0; x < x1; x++) {
            Rgb c = ReadPixel(x, y);
            if (c.r > 150 && c.g > 150 && c.b > 150) {
                return true;
            }
        }
    }
    return false;
}

static int Failed;
static void Check(bool ok, int number, const char *what, int frame)
{
    if (!ok && !Failed) {
        Failed = 10 + number;
        printf("frame %d: check %d failed: %s\n", frame, number, what);
    }
}

static void CheckFrame(int frame)
{
    Rgb quad = ReadPixel(60, 60);
    Rgb left = ReadPixel(224, 36), right = ReadPixel(244, 36);
#ifdef OLDER_RUNTIME
    // Colour 128 as it is; the sprite's texels plus its grey (the additive
    // blend), or the texels alone (decal) where the device refuses it.
    printf("frame %d: quad %d %d %d, sprite %d %d %d and %d %d %d\n", frame, quad.r, quad.g, quad.b, left.r,
           left.g, left.b, right.r, right.g, right.b);
    Check(quad.r > 100 && quad.r < 160 && quad.g < 40 && quad.b < 40, 1, "red quad", frame);
    Check(left.g > 200 && left.r < 170 && left.b < 170 && left.g - left.r > 60, 2, "green half of the sprite",
          frame);
    Check(right.b > 200 && right.r < 170 && right.g < 170 && right.b - right.r > 60, 3, "blue half of the sprite",
          frame);
#else
    Check(quad.r > 200 && quad.g < 60 && quad.b < 60, 1, "red quad", frame);
    Check(left.g > 200 && left.r < 60 && left.b < 60, 2, "green half of the sprite", frame);
    Check(right.b > 200 && right.r < 60 && right.g < 60, 3, "blue half of the sprite", frame);
#endif
    Rgb background = ReadPixel(300, 150);
    Check(background.r < 40 && background.g < 40 && background.b < 40, 4, "cleared background", frame);
    Check(AnyBright(0, 0, 64, 16), 5, "debug text", frame);
    printf("frame %d checked\n", frame);
}

static void BuildFrame(FrameBuffers &f, int frame, uint32_t page, uint16_t clut)
{
    uint32_t *start = ClearOTagR(f.ot, OT_LENGTH);
    (void)start;
    SetPolyF4(&f.quad);
    f.quad.c0 = {128, 0, 0, f.quad.c0.code};
    f.quad.p0 = {20, 20};
    f.quad.p1 = {100, 20};
    f.quad.p2 = {20, 100};
    f.quad.p3 = {100, 100};
    AddPrim(&f.ot[5], &f.quad);

    SetPolyG3(&f.triangle);
    f.triangle.c0 = {128, 0, 0, f.triangle.c0.code};
    f.triangle.c1 = {0, 128, 0, 0};
    f.triangle.c2 = {0, 0, 128, 0};
    int shift = frame % 40;
    f.triangle.p0 = {(int16_t)(120 + shift), 120};
    f.triangle.p1 = {(int16_t)(200 + shift), 120};
    f.triangle.p2 = {(int16_t)(120 + shift), 200};
    AddPrim(&f.ot[4], &f.triangle);

    SetSprt(&f.sprite);
    f.sprite.c0 = {128, 128, 128, f.sprite.c0.code};
    f.sprite.p0 = {220, 20};
    f.sprite.t0 = {0, 0};
    f.sprite.clut = clut;
    f.sprite.w = 32;
    f.sprite.h = 32;
    AddPrim(&f.ot[3], &f.sprite);
    f.draw.texturePage = (uint16_t)page;
}

static int RunFrames(int textStream)
{
    // Packets and tables live in main memory: tags hold 24-bit addresses.
    uint8_t *memory = MainMemory();
    FrameBuffers *frames = (FrameBuffers *)(memory + 0x100000);
    memset(frames, 0, 2 * sizeof *frames);
    for (int i = 0; i < 2; i++) {
        SetDefDispEnv(&frames[i].disp, 0, i ? 0 : 240, 320, 240);
        SetDefDrawEnv(&frames[i].draw, 0, i ? 240 : 0, 320, 240);
        frames[i].draw.clearBackground = 1;
    }

    TimImage image;
    OpenTIM(MakeTim(memory + 0x180000));
    ReadTIM(&image);
    // consolrt makes the page's texture here.
    int mode = image.mode & 3;
    uint16_t clut = (uint16_t)LoadClut2(image.clut, image.clutRect->x, image.clutRect->y);
    uint32_t page = (uint32_t)LoadTPage(image.pixels, mode, 0, image.pixelRect->x, image.pixelRect->y,
                                        image.pixelRect->w << (2 - mode), image.pixelRect->h);

    // A frame that comes too late is not drawn (VSyncDelayed); on a slow
    // machine the run goes on past FRAMES until three drawn frames were seen.
    int checked = 0, frame;
    for (frame = 0; frame < FRAMES || (checked < 3 && frame < 20 * FRAMES); frame++) {
        FrameBuffers &f = frames[frame & 1];
        BuildFrame(f, frame, page, clut);
        FntPrint((uintptr_t)textStream, "FRAME %d", frame);
        DrawSync(0);
        VSync(0);
        PutDispEnv(&f.disp);
        PutDrawEnv(&f.draw);
#ifdef OLDER_RUNTIME
        bool drawn = true;  // its VSync never waits nor skips
#else
        bool drawn = !VSyncDelayed;
#endif
        DrawOTag(&f.ot[OT_LENGTH - 1]);
        // A few frames that were drawn, read back before they are shown.
        if (drawn && frame >= 10 + 20 * checked && checked < 3) {
            CheckFrame(frame);
            checked++;
        }
    }
    Check(checked == 3, 6, "three frames drawn and checked", frame);
    return Failed;
}

int main()
{
    ResetGraph(0);
#ifndef OLDER_RUNTIME
    SetShift(0, 0, 11, 0);
#endif
    FindGameWindow();
    // A text stream of its own: consolrt opens none at graphics start.
    int result = RunFrames(FntOpen(0, 0, 320, 240, 1, 80));

    // Closing the window ends the game through the quit exception.
    try {
        PostMessageA(GameWindow, WM_CLOSE, 0, 0);
        for (int i = 0; i < 600; i++) {
            VSync(0);
        }
    } catch (const QuitException &quit) {
        printf("quit 0x%lX reached the guard\n", quit.code);
        fflush(stdout);
        return result;
    }
    return 20;
}
