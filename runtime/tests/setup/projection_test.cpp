// The device projection from the near and far planes and the distance H.
#include "fixture.h"
#include "tesskern.h"
#include <math.h>
#include <string.h>

// Compares the last matrix sent to the fake device with one built by ProjectionMatrix from the
// expected planes and angle. The near plane, far plane and distance are kept by the runtime
// between calls and between tests, so TearDown puts back the values that the other tests count on.
class DeviceProjection : public WithFakeDevice {
protected:
    void TearDown() override
    {
        GsSetNearClip(1);
        GsSetFarClip(5000 * 4096);
        GsSetProjection(1000);
        DisplayAreaWidth = 320;
        WithFakeDevice::TearDown();
    }
    D3DMATRIX Sent() const
    {
        D3DMATRIX m = {};
        const FakeCall *call = device.Last("SetProjectionTransform");
        // Without a recorded matrix of the right size the result stays all zero, and the
        // comparison then fails.
        if (call && call->data.size() == sizeof m) {
            memcpy(&m, call->data.data(), sizeof m);
        }
        return m;
    }
    static void ExpectSame(const D3DMATRIX &a, const D3DMATRIX &b)
    {
        for (int i = 0; i < 16; i++) {
            EXPECT_FLOAT_EQ((&a._11)[i], (&b._11)[i]) << i;
        }
    }
};

TEST_F(DeviceProjection, AngleComesFromHalfTheDisplayWidthAndH)
{
    device.result = 0x1234;  // the device's answer is passed on
    EXPECT_EQ(GsSetProjection(1000), 0x1234);
    ExpectSame(Sent(), ProjectionMatrix(1.0f, 20480000.0f, (float)(2 * atan(0.16))));

    // The halving is done in integers, so 257 gives 128, not 128.5.
    DisplayAreaWidth = 257;  // half is 128
    GsSetProjection(500);
    ExpectSame(Sent(), ProjectionMatrix(1.0f, 20480000.0f, (float)(2 * atan(128.0 / 500))));
}

TEST_F(DeviceProjection, EachPlaneChangesAloneAndTheValuesStay)
{
    GsSetProjection(1000);
    GsSetNearClip(10);
    ExpectSame(Sent(), ProjectionMatrix(10.0f, 20480000.0f, (float)(2 * atan(0.16))));
    GsSetFarClip(4096);
    ExpectSame(Sent(), ProjectionMatrix(10.0f, 4096.0f, (float)(2 * atan(0.16))));

    GraphicsDevice = nullptr;  // no device yet: kept for the next one
    EXPECT_EQ(GsSetProjection(250), 0);
    GraphicsDevice = &device;
    // Setting an unchanged near plane still sends a matrix, which now carries the distance stored
    // without a device: 160 / 250 = 0.64.
    GsSetNearClip(10);
    ExpectSame(Sent(), ProjectionMatrix(10.0f, 4096.0f, (float)(2 * atan(0.64))));
}
