// Frames, the view and the light entries.
#include "model_fixture.h"

// Checks how matrices are built from views and frame chains, and what the light calls tell the
// device. GsSetRefView2 fills the global WorldScreenMatrix, GsGetLw folds a chain of LocalFrame
// records into local-to-world, and GsGetLs joins chain and view into local-to-screen. The view
// outlives a call, so each test sets its own before it asks for a screen matrix. Matrix elements
// are fixed point with 4096 as one, and 4096 angle units make a full turn.
class Frames : public WithModels {};

static const GeomMatrix Unit = {{{4096, 0, 0}, {0, 4096, 0}, {0, 0, 4096}}, 0, {0, 0, 0}};

static bool SameMatrix(const GeomMatrix &a, const GeomMatrix &b)
{
    return memcmp(a.m, b.m, sizeof a.m) == 0 && memcmp(a.t, b.t, sizeof a.t) == 0;
}

TEST_F(Frames, TheLocalToScreenMatrixOnceAfterEachChange)
{
    ViewRecord view = {0, 0, -4096, 0, 0, 4096, 0, nullptr};
    GsSetRefView2(&view);
    LocalFrame frame;
    // Junk bytes first, so the checks below hold only if GsInitCoordinate2 itself writes flag,
    // parent and both matrices.
    memset(&frame, 0x33, sizeof frame);
    GsInitCoordinate2(nullptr, &frame);
    EXPECT_EQ(frame.flag, 0u);
    EXPECT_EQ(frame.parent, nullptr);
    EXPECT_TRUE(SameMatrix(frame.local, Unit));
    EXPECT_TRUE(SameMatrix(frame.work, Unit));

    frame.local.t[0] = 100;
    GeomMatrix first, second;
    // A known pattern shows whether the second GsGetLs writes: with the frame unchanged since the
    // first call, its output must stay as it was.
    memset(&second, 0x44, sizeof second);
    GeomMatrix untouched = second;
    GsGetLs(&frame, &first);
    GsGetLs(&frame, &second);
    GeomMatrix expected = Unit;
    // The view stands at z -4096, so the world origin lies 4096 ahead; the frame's own 100 in x
    // passes through.
    expected.t[0] = 100, expected.t[2] = 4096;
    EXPECT_TRUE(SameMatrix(first, expected));
    EXPECT_EQ(0, memcmp(&second, &untouched, sizeof second));
    EXPECT_EQ(frame.flag, 1u);
}

TEST_F(Frames, TheViewMapsWhatLiesAheadOntoTheScreenAxis)
{
    ViewRecord ahead = {0, 0, 0, 0, 0, 4096, 0, nullptr};
    EXPECT_EQ(GsSetRefView2(&ahead), 0);
    EXPECT_TRUE(SameMatrix(WorldScreenMatrix, Unit));
    ahead.viewZ = -4096;
    GsSetRefView2(&ahead);
    GeomMatrix back = Unit;
    back.t[2] = 4096;
    EXPECT_TRUE(SameMatrix(WorldScreenMatrix, back));

    // Looking along +x from (1000, 0, 0): a point 8192 further on lies
    // 8192 ahead, one above the path (world y) lies below it on the screen
    // axis y, which grows with world y.
    ViewRecord side = {1000, 0, 0, 5096, 0, 0, 0, nullptr};
    GsSetRefView2(&side);
    LongVector point = {9192, 300, 0, 0}, screen;
    ApplyMatrixLV(&WorldScreenMatrix, &point, &screen);
    // ApplyMatrixLV gives the rotated vector only, so the translation is added here.
    screen.x += WorldScreenMatrix.t[0], screen.y += WorldScreenMatrix.t[1], screen.z += WorldScreenMatrix.t[2];
    EXPECT_EQ(screen.z, 8192);
    EXPECT_EQ(screen.x, 0);
    EXPECT_EQ(screen.y, 300);

    // A roll of a quarter turn turns the screen axes about the line of
    // sight, wherever the viewpoint is.
    ViewRecord rolled = {1000, 500, 0, 5096, 500, 0, 1024, nullptr};
    GsSetRefView2(&rolled);
    // Seen from the viewpoint the point is off by (8192, 300, 0): the roll carries the 300 from
    // screen y to screen x and leaves the depth at 8192.
    point = {9192, 800, 0, 0};
    ApplyMatrixLV(&WorldScreenMatrix, &point, &screen);
    EXPECT_EQ(screen.x + WorldScreenMatrix.t[0], 300);
    EXPECT_EQ(screen.y + WorldScreenMatrix.t[1], 0);
    EXPECT_EQ(screen.z + WorldScreenMatrix.t[2], 8192);
}

TEST_F(Frames, LocalToWorldComposesTheWholeChain)
{
    LocalFrame root, middle, leaf;
    GsInitCoordinate2(nullptr, &root);
    GsInitCoordinate2(&root, &middle);
    GsInitCoordinate2(&middle, &leaf);
    RotMatrixY(1024, &root.local);  // a quarter turn: x goes to -z
    root.local.t[0] = 1000;
    middle.local.t[0] = 100;
    leaf.local.t[1] = 10;
    RotMatrixZ(1024, &leaf.local);

    GeomMatrix world;
    GsGetLw(&leaf, &world);
    // Translation: root R (middle t + leaf t) + root t.
    EXPECT_EQ(world.t[0], 1000);
    EXPECT_EQ(world.t[1], 10);
    EXPECT_EQ(world.t[2], -100);
    // The middle frame keeps its unit rotation, so root times leaf is the whole product.
    GeomMatrix rotation = root.local;
    MulMatrix(&rotation, &leaf.local);
    EXPECT_EQ(0, memcmp(world.m, rotation.m, sizeof world.m));
    EXPECT_TRUE(SameMatrix(leaf.work, world));
    EXPECT_EQ(leaf.flag, 5u);
    EXPECT_EQ(root.flag, 0u);

    // The local-to-screen matrix then starts from the work matrix.
    ViewRecord view = {0, 0, 0, 0, 0, 4096, 0, nullptr};
    // This view gives the unit WorldScreenMatrix, so the screen matrix must equal the world one.
    GsSetRefView2(&view);
    GeomMatrix screen;
    GsGetLs(&leaf, &screen);
    EXPECT_TRUE(SameMatrix(screen, world));
}

TEST_F(Frames, LoadingTheMatrixStampsIt)
{
    int32_t stamp = GeomMatrixStamp;
    GeomMatrix m = {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, 99, {10, 20, 30}};
    GsSetLsMatrix(&m);
    EXPECT_EQ(GeomMatrixStamp, stamp + 1);
    EXPECT_EQ(0, memcmp(&GeomRotTrans, &m, sizeof m));
    // Loading an equal matrix again still moves the stamp on.
    GsSetLsMatrix(&m);
    EXPECT_EQ(GeomMatrixStamp, stamp + 2);
}

TEST_F(Frames, LightsAreTheDevicesAmbientColourAndFog)
{
    struct Case { int32_t r, g, b; uint32_t colour; };
    // Each channel is clamped to 0..4095 and loses its low four bits: 2048 becomes 128, 31 becomes
    // 1, 8000 becomes 255 and -5 becomes 0.
    const Case cases[] = {
        {4095, 2048, 0, 0xFF8000}, {4096, -5, 8000, 0xFF00FF}, {16, 31, 4095, 0x0101FF},
    };
    for (const Case &c : cases) {
        device.ClearCalls();
        GsSetAmbient(c.r, c.g, c.b);
        ASSERT_EQ(device.Count("SetAmbientLight"), 1u);
        EXPECT_EQ(device.Last("SetAmbientLight")->args[0], c.colour) << c.r << " " << c.g << " " << c.b;
    }
    device.ClearCalls();
    GsSetLightMode(3);
    EXPECT_EQ(device.renderStates[D3DRENDERSTATE_FOGENABLE], 1u);
    GsSetLightMode(2);
    EXPECT_EQ(device.renderStates[D3DRENDERSTATE_FOGENABLE], 0u);
    device.ClearCalls();
    EXPECT_EQ(GsSetFlatLight(0, nullptr), 1);
    EXPECT_TRUE(device.calls.empty());
}
