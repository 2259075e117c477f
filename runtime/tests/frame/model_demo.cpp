// A program written against the console library that draws a model: it
// reads "model.tmd" and "texture.tim" from its folder into main memory,
// uploads the texture, links object 1 of the model, sets the ambient light,
// the view and a frame, and for 30 frames turns the frame and draws the
// model and a box.  Three drawn frames are saved as "frameNN.bmp" (NN the
// frame number) before they are shown.  (Frames are never skipped: the
// timing waits without catching up.)
//
// Exit codes: 0 all well; 2 a file could not be read; 3 a frame could not
// be saved; 4 fewer than three frames were drawn.
#include <windows.h>
#include <stdio.h>
#include <string.h>
#include "console/graphics.h"
#include "console/geometry.h"
#include "console/models.h"
#include "tessel3d/setup.h"
#include "tessel3d/system.h"

TESSEL3D_EXTERN int32_t TESSEL_API DrawSync(int32_t mode);

enum { FRAMES = 30, OT_LENGTH = 4, WIDTH = 640, HEIGHT = 480 };

// Where the demo keeps its data in main memory (tags hold 24-bit addresses).
enum { MODEL_AT = 0x100000, TEXTURE_AT = 0x180000, TABLE_AT = 0x1F0000 };

static uint32_t *ReadIntoMainMemory(const char *name, uint32_t offset)
{
    HANDLE file = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return nullptr;
    }
    DWORD size = GetFileSize(file, nullptr), got = 0;
    bool read = size <= 0x70000 && ReadFile(file, MainMem + offset, size, &got, nullptr) && got == size;
    CloseHandle(file);
    return read ? (uint32_t *)(MainMem + offset) : nullptr;
}

// The frame just drawn, from the back buffer, as a 24-bit bottom-up BMP file.
static bool SaveFrame(int frame)
{
    HDC source = (HDC)GetD3DDC();
    if (!source) {
        return false;
    }
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = WIDTH;
    info.bmiHeader.biHeight = HEIGHT;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void *bits = nullptr;
    HDC memory = CreateCompatibleDC(source);
    HBITMAP picture = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, picture);
    BitBlt(memory, 0, 0, WIDTH, HEIGHT, source, 0, 0, SRCCOPY);
    GdiFlush();
    Release3DDC(source);

    char name[32];
    snprintf(name, sizeof name, "frame%02d.bmp", frame);
    DWORD imageBytes = WIDTH * HEIGHT * 3;
    BITMAPFILEHEADER header = {};
    header.bfType = 0x4D42;
    header.bfOffBits = sizeof header + sizeof info.bmiHeader;
    header.bfSize = header.bfOffBits + imageBytes;
    HANDLE file = CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0, total = 0;
    bool saved = file != INVALID_HANDLE_VALUE;
    if (saved) {
        WriteFile(file, &header, sizeof header, &written, nullptr);
        total += written;
        WriteFile(file, &info.bmiHeader, sizeof info.bmiHeader, &written, nullptr);
        total += written;
        WriteFile(file, bits, imageBytes, &written, nullptr);
        total += written;
        CloseHandle(file);
        saved = total == header.bfSize;
    }
    SelectObject(memory, old);
    DeleteObject(picture);
    DeleteDC(memory);
    return saved;
}

// The frame's rotation for frame n: about y, then about x (4096 units a turn).
static void TurnFrame(LocalFrame *frame, int n)
{
    static const GeomMatrix unit = {{{4096, 0, 0}, {0, 4096, 0}, {0, 0, 4096}}, 0, {0, 0, 0}};
    frame->local = unit;
    RotMatrixY(64 * n + 2304, &frame->local);
    RotMatrixX(256 * n + 1280, &frame->local);
    frame->flag = 0;
}

static int Run()
{
    uint32_t *model = ReadIntoMainMemory("model.tmd", MODEL_AT);
    uint32_t *tim = ReadIntoMainMemory("texture.tim", TEXTURE_AT);
    if (!model || !tim) {
        return 2;
    }
    // Nearest texels, so that each pixel shows one texel of the image.
    TexFilterPossible = 0;

    TimImage image;
    OpenTIM(tim);
    ReadTIM(&image);
    int texelsPerPixel = image.mode == 0 ? 4 : image.mode == 1 ? 2 : 1;
    LoadTPage(image.pixels, image.mode, 0, image.pixelRect->x, image.pixelRect->y,
              image.pixelRect->w * texelsPerPixel, image.pixelRect->h);
    LoadClut2(image.clut, image.clutRect->x, image.clutRect->y);

    GsMapModelingData(&model[1]);
    DisplayObject object = {};
    LocalFrame frame;
    GsInitCoordinate2(nullptr, &frame);
    object.frame = &frame;
    GsLinkObject4((uint32_t)(uintptr_t)&model[3], &object, 1);

    GsSetAmbient(3072, 2048, 1024);
    ViewRecord view = {0, 0, -8000, 0, 0, 0, 0, nullptr};
    GsSetRefView2(&view);

    GsInitGraph(320, 240, 0, 0, 0);
    DrawEnv draw;
    SetDefDrawEnv(&draw, 0, 0, 320, 240);
    draw.clearBackground = 1;
    PutDrawEnv(&draw);
    OrderingTableHeader table = {OT_LENGTH, (uint32_t)(uintptr_t)(MainMem + TABLE_AT), 0, 0, 0};
    BoxRecord box = {0, 8, 8, 40, 24, 100, 50, 25};

    int saved = 0;
    for (int n = 0; n < FRAMES; n++) {
        TurnFrame(&frame, n);
        GeomMatrix ls;
        GsGetLs(&frame, &ls);
        GsSetLsMatrix(&ls);
        GsClearOt(0, 0, &table);
        GsSortObject4(&object, &table, 0, 0);
        GsSortBoxFill(&box, &table, 3);
        DrawSync(0);
        VSync(0);
        bool drawn = !VSyncDelayed;
        GsDrawOt(&table);
        if (drawn && saved < 3 && n >= 9 + 10 * saved) {
            if (!SaveFrame(n)) {
                return 3;
            }
            printf("frame %d saved\n", n);
            saved++;
        }
        GsSwapDispBuff();
    }
    ReleaseTMDObj4(&object);
    return saved == 3 ? 0 : 4;
}

int main()
{
    InitGraphDevice(0, 2);
    SetShift(0, 0, 11, 0);
    // Paced, but every frame drawn: the three saved frames are frames 9, 19 and 29.
    SetTimingMode(TIMING_WAIT);
    int result = Run();
    ResetGraph(-2);
    fflush(stdout);
    return result;
}
