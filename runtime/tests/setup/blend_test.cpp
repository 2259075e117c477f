// Semi-transparency modes on what the device says it can blend, and the
// render states that reach it.
#include "fixture.h"

// Blend-cap shorthands.
enum : DWORD {
    ONE = D3DPBLENDCAPS_ONE,
    SRCALPHA = D3DPBLENDCAPS_SRCALPHA,
    INVSRCALPHA = D3DPBLENDCAPS_INVSRCALPHA,
    FLAT_BLEND = D3DPSHADECAPS_ALPHAFLATBLEND,
    FLAT_STIPPLE = D3DPSHADECAPS_ALPHAFLATSTIPPLED,
};

// Each test describes a device through its capability bits, lets the probe read them, and then
// looks at the chosen modes or at the calls the fake device recorded.
class BlendStates : public WithFakeDevice {
protected:
    void SetUp() override
    {
        WithFakeDevice::SetUp();
        // Probing can lower this to 0x5F, so it is put back to full before the first probe.
        SemiTransparentAlpha[1] = 0xFF;
        // A probe of a device without MODULATEALPHA sets this to 1, and the value outlives the
        // test that caused it.
        NoModulateAlpha = 0;
        Describe(SRCALPHA | ONE, INVSRCALPHA | ONE, FLAT_BLEND);
    }
    void TearDown() override
    {
        // These are globals of the runtime, not of the fixture, so they are reset for whichever
        // test runs next.
        SemiTransparentAlpha[1] = 0xFF;
        CurrentBlend = BLEND_OPAQUE;
        WithFakeDevice::TearDown();
    }
    void Describe(DWORD source, DWORD dest, DWORD shade, int plainDepth = 16, int alphaDepth = 16,
                  DWORD videoMemory = 0x1000000)
    {
        D3DPRIMCAPS &tri = device.hardwareDesc.dpcTriCaps;
        tri.dwSrcBlendCaps = source;
        tri.dwDestBlendCaps = dest;
        tri.dwShadeCaps = shade;
        device.textureDepth = plainDepth;
        device.alphaTextureDepth = alphaDepth;
        device.driverCaps.dwVidMemTotal = videoMemory;
        // The probe must come after the fields above are filled in, since it reads them. Its own
        // render-state calls are then cleared, so that Sent() starts with what the test itself
        // causes.
        ProbeDeviceCapabilities(&device, 0);
        device.ClearCalls();
    }
    // One entry for each page blend mode 0-3: the mode it is drawn with, or -1 when the device can
    // draw neither it nor a fallback.
    std::vector<int> Choices() const
    {
        return {ChooseBlendMode(0), ChooseBlendMode(1), ChooseBlendMode(2), ChooseBlendMode(3)};
    }
    // The blend calls that reached the device, as "name value" strings.
    std::vector<std::string> Sent() const
    {
        std::vector<std::string> sent;
        for (const FakeCall &call : device.calls) {
            // Only the first argument is kept, and a call without arguments reads as 0.
            sent.push_back(call.name + " " + std::to_string(call.args.empty() ? 0 : call.args[0]));
        }
        return sent;
    }
};

// Page words with the blend field in bits 5-6.
static uint32_t Page(int mode) { return (uint32_t)mode << 5; }

TEST_F(BlendStates, ModesFollowTheBlendCaps)
{
    // The first six fields go to Describe in its own order; choices is the expected answer of
    // Choices(), and alpha1 the expected SemiTransparentAlpha[1] after the probe.
    struct Case { DWORD source, dest, shade; int plainDepth, alphaDepth; DWORD memory;
                  std::vector<int> choices; uint8_t alpha1; };
    const Case cases[] = {
        {SRCALPHA | ONE, INVSRCALPHA | ONE, FLAT_BLEND, 16, 16, 0x1000000, {0, 1, 2, 3}, 0xFF},
        // Only ONE/ONE: modes 0 and 3 (and 3's fallback 0) cannot be drawn.
        {ONE, ONE, FLAT_BLEND, 16, 16, 0x1000000, {-1, 1, -1, -1}, 0xFF},
        // Halves but no adding: mode 1 falls back to halves, drawn more faintly.
        {SRCALPHA, INVSRCALPHA, FLAT_BLEND, 16, 16, 0x1000000, {0, 0, 2, 0}, 0x5F},
        // No alpha textures: no mode 2.
        {SRCALPHA | ONE, INVSRCALPHA | ONE, FLAT_BLEND, 16, 0, 0x1000000, {0, 1, -1, 3}, 0xFF},
        // A small card whose deep textures all carry alpha: no mode 2.
        {SRCALPHA | ONE, INVSRCALPHA | ONE, FLAT_BLEND, 16, 32, 0x400000, {0, 1, -1, 3}, 0xFF},
        {SRCALPHA | ONE, INVSRCALPHA | ONE, FLAT_BLEND, 16, 32, 0x800000, {0, 1, 2, 3}, 0xFF},
        // Stippled alpha only.
        {SRCALPHA | ONE, INVSRCALPHA | ONE, FLAT_STIPPLE, 16, 16, 0x1000000, {0, 1, 2, 3}, 0x5F},
    };
    for (const Case &c : cases) {
        // Reset for each row, as a 0x5F left by the halves-only row would otherwise carry over
        // into the rows that expect 0xFF.
        SemiTransparentAlpha[1] = 0xFF;
        Describe(c.source, c.dest, c.shade, c.plainDepth, c.alphaDepth, c.memory);
        EXPECT_EQ(Choices(), c.choices) << c.source << " " << c.dest << " " << c.alphaDepth;
        EXPECT_EQ(SemiTransparentAlpha[1], c.alpha1) << c.source << " " << c.dest;
        // The probe takes the depth of the alpha textures, not the plain ones: the fourth row
        // expects 0 although plain textures are 16 deep.
        EXPECT_EQ(TextureDepth, c.alphaDepth);
    }
    Describe(ONE, ONE, FLAT_BLEND);
    // Mode 2 has no choice on a ONE/ONE device, so its variant is -1 too, while the additive mode
    // 1 needs no special texture and gives 0.
    EXPECT_EQ(TextureBlendVariant(Page(2)), -1);
    EXPECT_EQ(TextureBlendVariant(Page(1)), 0);

    ProbeDeviceCapabilities(nullptr, 1);  // Glide can do everything
    EXPECT_EQ(Choices(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(TextureDepth, 16);
    EXPECT_EQ(TextureBlendVariant(Page(2)), 2);
    EXPECT_EQ(TextureBlendVariant(Page(3)), 0);
}

TEST_F(BlendStates, SetUpChoosesTheTextureMapBlend)
{
    // SetUp has already probed once without these bits, so the probe is run again to pick them up.
    device.hardwareDesc.dpcTriCaps.dwTextureBlendCaps = D3DPTBLENDCAPS_MODULATEALPHA | D3DPTBLENDCAPS_MODULATE;
    ProbeDeviceCapabilities(&device, 0);
    EXPECT_EQ(device.renderStates[D3DRENDERSTATE_TEXTUREMAPBLEND], (DWORD)D3DTBLEND_MODULATEALPHA);
    EXPECT_EQ(NoModulateAlpha, 0);
    EXPECT_EQ(CurrentBlend, BLEND_OPAQUE);
    // With MODULATE alone the probe must fall back to it and record that alpha is not modulated.
    device.hardwareDesc.dpcTriCaps.dwTextureBlendCaps = D3DPTBLENDCAPS_MODULATE;
    device.hardwareDesc.dpcTriCaps.dwTextureCaps = D3DPTEXTURECAPS_SQUAREONLY;
    ProbeDeviceCapabilities(&device, 0);
    EXPECT_EQ(device.renderStates[D3DRENDERSTATE_TEXTUREMAPBLEND], (DWORD)D3DTBLEND_MODULATE);
    EXPECT_EQ(NoModulateAlpha, 1);
    EXPECT_EQ(SquareTexturesOnly, 1);
}

TEST_F(BlendStates, PageBlendSetsEachModeOnceWithBlending)
{
    EXPECT_EQ(ApplyPageBlend(Page(1)), 1);
    // The numbers are Direct3D blend factors: 2 is ONE, 5 is SRCALPHA and 6 is INVSRCALPHA, so
    // mode 1 adds source and destination at full strength.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"SetAlphaBlendEnable 1", "SetSrcBlend 2", "SetDestBlend 2"}));
    device.ClearCalls();
    // Bit 13 lies outside the blend field in bits 5-6, so this is still mode 1 and must not count
    // as a change.
    EXPECT_EQ(ApplyPageBlend(Page(1) | 1 << 13), 1);  // already current: nothing sent
    EXPECT_TRUE(device.calls.empty());
    EXPECT_EQ(ApplyPageBlend(Page(3)), 1);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"SetAlphaBlendEnable 1", "SetSrcBlend 5", "SetDestBlend 2"}));
    device.ClearCalls();
    EXPECT_EQ(ApplyPageBlend(Page(0)), 1);
    EXPECT_EQ(ApplyPageBlend(Page(2)), 1);
    // Mode 2 ends with the same factors that halves use, so CurrentBlend is what tells it apart
    // from mode 0.
    EXPECT_EQ(device.renderStates[D3DRENDERSTATE_SRCBLEND], (DWORD)D3DBLEND_SRCALPHA);
    EXPECT_EQ(device.renderStates[D3DRENDERSTATE_DESTBLEND], (DWORD)D3DBLEND_INVSRCALPHA);
    EXPECT_EQ(CurrentBlend, 2);
}

TEST_F(BlendStates, StippleOnlyDeviceDrawsEveryModeAsHalves)
{
    Describe(SRCALPHA | ONE, INVSRCALPHA | ONE, FLAT_STIPPLE);
    EXPECT_EQ(ApplyPageBlend(Page(1)), 1);
    // Mode 1 is asked for, but the factors sent are those of halves, 5 and 6, and CurrentBlend
    // becomes 0 to match. Stippling takes the place of alpha blending, which is never switched on
    // here.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"SetStipple 1", "SetSrcBlend 5", "SetDestBlend 6"}));
    EXPECT_EQ(CurrentBlend, 0);
    EXPECT_EQ(device.Count("SetAlphaBlendEnable"), 0u);
}

TEST_F(BlendStates, NoAlphaShadingOrNoModeMeansNoBlend)
{
    // With no alpha shading bits at all, the call returns 0 before it sends anything, even though
    // the blend factors would allow mode 1.
    Describe(SRCALPHA | ONE, INVSRCALPHA | ONE, 0);
    EXPECT_EQ(ApplyPageBlend(Page(1)), 0);
    EXPECT_TRUE(device.calls.empty());

    Describe(ONE, ONE, FLAT_BLEND);
    // Starts from a mode other than the resting one, so that the change made by the failed request
    // can be seen. Mode 3 has the choice -1 here.
    CurrentBlend = 1;
    EXPECT_EQ(ApplyPageBlend(Page(3)), 0);  // falls to the opaque state
    EXPECT_EQ(CurrentBlend, BLEND_ALPHA_TEXTURE);
}

TEST_F(BlendStates, ResetBlendChoosesOpaqueOrAlphaTextureState)
{
    // Pretends mode 1 is current; SetUp left the state opaque, and a reset to the state already
    // current sends nothing, as the second call shows.
    CurrentBlend = 1;
    ResetBlend(1);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"SetAlphaBlendEnable 0", "SetStipple 0", "SetSrcBlend 2",
                                                "SetDestBlend 1"}));
    device.ClearCalls();
    ResetBlend(1);
    EXPECT_TRUE(device.calls.empty());
    // The argument 1 forced the opaque state; 0 allows the alpha-texture state, which is taken
    // here because the texture depth is 16.
    ResetBlend(0);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"SetAlphaBlendEnable 1", "SetSrcBlend 5", "SetDestBlend 6"}));
    EXPECT_EQ(CurrentBlend, BLEND_ALPHA_TEXTURE);

    Describe(SRCALPHA | ONE, INVSRCALPHA | ONE, FLAT_BLEND, 16, 8);  // keyed textures
    ResetBlend(0);
    EXPECT_EQ(CurrentBlend, BLEND_OPAQUE);
    EXPECT_TRUE(device.calls.empty());  // set-up already left it opaque
}
