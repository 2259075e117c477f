// Picture sizes, shifts and the viewport they give.
#include "fixture.h"

// The tests set picture sizes and shifts through SetShift and SetAbsShift, then check the scale
// rows, the device shift, the viewport recorded by the fake device and the vertices that
// ShiftVertices moves. Shift, size and resolution are shared state that outlasts a call, so each
// expected value depends on the calls before it. TearDown puts the shifts and the size back while
// the fake device is still up, and Viewport gives an empty vector when nothing was recorded, so a
// comparison fails instead of reading through null.
class ScreenShift : public WithFakeDevice {
protected:
    void TearDown() override
    {
        SetAbsShift(0, 0);
        SetShift(0, 0, 10, 1);
        WithFakeDevice::TearDown();
    }
    std::vector<uint32_t> Viewport() const
    {
        const FakeCall *call = device.Last("SetViewport");
        return call ? call->args : std::vector<uint32_t>();
    }
};

TEST_F(ScreenShift, TableRowsScaleByTheirSize)
{
    EXPECT_FLOAT_EQ(ScreenRow(1)[319], 319.0f);   // 320 x 240
    EXPECT_FLOAT_EQ(ScreenRow(11)[319], 638.0f);  // 640 x 480
    // A row pointer stands at console 0 with entries on both sides, so a negative coordinate
    // indexes it directly: -1840 * 2 = -3680.
    EXPECT_FLOAT_EQ(ScreenRow(11)[-1840], -3680.0f);
    EXPECT_FLOAT_EQ(ScreenRow(23)[2159], 2159 * 3.2f);
    EXPECT_FLOAT_EQ(ScreenRow(0)[100], 90.0f);
}

TEST_F(ScreenShift, ViewportCentresThePictureAtEachResolution)
{
    struct Case { int resolution, x, y, size; std::vector<uint32_t> viewport; };
    // The origin is half of what the resolution has beyond 640 x 480, whatever the picture size,
    // plus the shift: (1024 - 640) / 2 = 192 for sizes 11 and 23 alike, and (800 - 640) / 2 + 5 =
    // 85. Below 640 x 480 it is negative and is recorded wrapped to unsigned.
    const Case cases[] = {
        {2, 0, 0, 11, {0, 0, 640, 480}},
        {4, 0, 0, 11, {192, 144, 640, 480}},
        {4, 0, 0, 23, {192, 144, 1024, 768}},
        {0, 0, 0, 1, {(uint32_t)-160, (uint32_t)-120, 320, 240}},
        {3, 5, -7, 16, {85, 53, 800, 600}},
    };
    for (const Case &c : cases) {
        ResolutionIndex = c.resolution;
        SetShift(c.x, c.y, c.size, 0);
        EXPECT_EQ(Viewport(), c.viewport) << c.resolution << " " << c.size;
        EXPECT_EQ(ScaleRowX, ScreenRow(c.size));
        EXPECT_EQ(ScaleRowY, ScreenRow(c.size));
    }
    // At 640 x 480 with size 11 console x 319 lands on 638.
    ResolutionIndex = 2;
    SetShift(0, 0, 11, 0);
    EXPECT_FLOAT_EQ(ScaleRowX[319] + DeviceShiftX, 638.0f);
}

TEST_F(ScreenShift, AbsoluteShiftIsInConsolePixels)
{
    SetShift(3, 4, 11, 0);
    // The absolute shift is scaled by the picture size and the plain shift is added unscaled: 32 *
    // 640 / 320 + 3 = 67.
    SetAbsShift(32, 0);
    EXPECT_EQ(DeviceShiftX, 64 + 3);
    EXPECT_EQ(DeviceShiftY, 4);
    SetAbsShift(-5, 7);  // truncated toward zero: -5 * 640 / 320 = -10, 7 * 2 = 14
    EXPECT_EQ(DeviceShiftX, -10 + 3);
    EXPECT_EQ(DeviceShiftY, 14 + 4);
    // The absolute shift of -5, 7 is still held, so a new size alone rescales it.
    SetShift(0, 0, 0, 1);  // 288 wide: 7 * 288 / 320 = 6.3
    EXPECT_EQ(DeviceShiftY, 6);
    int32_t x, y, size;
    GetShift(&x, &y, &size);
    EXPECT_EQ(size, 0);
    GetAbsShift(&x, &y);
    EXPECT_EQ(x, -5);
    EXPECT_EQ(y, 7);
}

TEST_F(ScreenShift, SizeIsKeptWithinTheTable)
{
    SetShift(0, 0, -3, 1);
    // A last argument of 1 stores the shift and size but sends no viewport; the call with 0 below
    // does send one.
    EXPECT_EQ(device.Count("SetViewport"), 0u);
    int32_t x, y, size;
    GetShift(&x, &y, &size);
    EXPECT_EQ(size, 0);
    SetShift(0, 0, 40, 0);
    GetShift(&x, &y, &size);
    EXPECT_EQ(size, 23);
    EXPECT_EQ(Viewport(), (std::vector<uint32_t>{0, 0, 1024, 768}));
    EXPECT_EQ(ScaleRowX, ScreenRow(23));
}

TEST_F(ScreenShift, ShiftVerticesScalesAndMoves)
{
    SetShift(10, 20, 11, 1);
    D3DTLVERTEX vertices[2] = {};
    vertices[0].sx = 100, vertices[0].sy = 50, vertices[0].sz = 0.5f;
    vertices[1].sx = -4, vertices[1].sy = 0;
    // Each position is scaled first and shifted after: 100 * 2 + 10 = 210, 50 * 2 + 20 = 120, -4 *
    // 2 + 10 = 2. Depth stays as it was.
    ShiftVertices(vertices, 2);
    EXPECT_FLOAT_EQ(vertices[0].sx, 210.0f);
    EXPECT_FLOAT_EQ(vertices[0].sy, 120.0f);
    EXPECT_FLOAT_EQ(vertices[0].sz, 0.5f);
    EXPECT_FLOAT_EQ(vertices[1].sx, 2.0f);
    ShiftVertices(vertices, 0);
    ShiftVertices(vertices, -1);
    EXPECT_FLOAT_EQ(vertices[0].sx, 210.0f);
}
