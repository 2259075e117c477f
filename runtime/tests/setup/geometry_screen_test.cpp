// SetGeomScreen hands its distance H to the device projection.
#include "fixture.h"
#include "console/geometry.h"
#include <string.h>

// Checks that SetGeomScreen sends the same matrix bytes as GsSetProjection with the same distance,
// and that a different distance changes them, so the match can't come from a constant matrix.
class GeometryScreen : public WithFakeDevice {};

TEST_F(GeometryScreen, DistanceReachesTheDeviceProjection)
{
    SetGeomScreen(500);
    const FakeCall *fromGeometry = device.Last("SetProjectionTransform");
    ASSERT_NE(fromGeometry, nullptr);
    std::vector<uint8_t> sent = fromGeometry->data;
    GsSetProjection(500);
    EXPECT_EQ(device.Last("SetProjectionTransform")->data, sent);
    GsSetProjection(1000);
    EXPECT_NE(device.Last("SetProjectionTransform")->data, sent);
}
