// Scaling the 320 x 240 console picture to one of 24 sizes and moving it
// on the back buffer.
#include "graphics.h"

// Maps 320 x 240 console coordinates to device pixels by a scale and an offset. BuildScreenTable
// has to run before a table row is used; SetShift picks the row, and both SetShift and SetAbsShift
// recompute DeviceShiftX and DeviceShiftY from the shared state through ComputeDeviceShift.
// ShiftVertices applies the current scale and offset to finished vertices in place.
float ScreenTable[SCREEN_SIZES][SCREEN_TABLE_LENGTH];
const float *ScaleRowX = ScreenRow(11);
const float *ScaleRowY = ScreenRow(11);
int DeviceShiftX, DeviceShiftY;
int ShiftSize = 10, ShiftX, ShiftY, AbsShiftX, AbsShiftY;

// Where a 640 x 480 layout lies at each resolution: (resolution - 640 x 480) / 2.
static const int BaseX[5] = {-160, -64, 0, 80, 192};
static const int BaseY[5] = {-120, -48, 0, 60, 144};

static int Base(const int *table) { return table[ResolutionIndex >= 0 && ResolutionIndex < 5 ? ResolutionIndex : 2]; }

void BuildScreenTable()
{
    for (int s = 0; s < SCREEN_SIZES; s++) {
        double step = 288 + 32 * s;
        for (int i = 0; i < SCREEN_TABLE_LENGTH; i++) {
            // Row 11 has a step of 640, and 640 * 0.003125 = 2 device pixels for each console
            // pixel.
            ScreenTable[s][i] = (float)((i * step - SCREEN_TABLE_ORIGIN * step) * 0.003125);
        }
    }
}

static void ComputeDeviceShift()
{
    int width = (ShiftSize + 9) * 32;
    // AbsShiftX counts console pixels and ShiftX device pixels: at size 11 and 640x480, an
    // AbsShiftX of 10 adds 10 * 640 / 320 = 20 to ShiftX.
    DeviceShiftX = Base(BaseX) + AbsShiftX * width / 320 + ShiftX;
    DeviceShiftY = Base(BaseY) + AbsShiftY * width / 320 + ShiftY;
}

extern "C" void TESSEL_API SetShift(int32_t x, int32_t y, int32_t size, int32_t keepViewport)
{
    // Only sizes 0 to 23 have a table row.
    if (size < 0) {
        size = 0;
    } else if (size > SCREEN_SIZES - 1) {
        size = SCREEN_SIZES - 1;
    }
    if (!keepViewport && GraphicsDevice) {
        GraphicsDevice->SetViewport(Base(BaseX) + x, Base(BaseY) + y, (size + 9) * 32, (size + 9) * 24);
    }
    ShiftSize = size;
    ShiftX = x;
    ShiftY = y;
    ScaleRowX = ScaleRowY = ScreenRow(size);
    ComputeDeviceShift();
}

extern "C" void TESSEL_API GetShift(int32_t *x, int32_t *y, int32_t *size)
{
    *x = ShiftX;
    *y = ShiftY;
    *size = ShiftSize;
}

extern "C" void TESSEL_API SetAbsShift(int32_t x, int32_t y)
{
    AbsShiftX = x;
    AbsShiftY = y;
    ComputeDeviceShift();
}

extern "C" void TESSEL_API GetAbsShift(int32_t *x, int32_t *y)
{
    *x = AbsShiftX;
    *y = AbsShiftY;
}

extern "C" void TESSEL_API ShiftVertices(void *vertices, int32_t count)
{
    // The vertices are 32 bytes apart and begin with x and y as floats; size 11 doubles both
    // before the offset is added.
    float factor = (float)((ShiftSize + 9) * 32 * 0.003125);
    uint8_t *vertex = (uint8_t *)vertices;
    for (int i = 0; i < count; i++, vertex += 32) {
        float *xy = (float *)vertex;
        xy[0] = xy[0] * factor + DeviceShiftX;
        xy[1] = xy[1] * factor + DeviceShiftY;
    }
}
