// The recording device that tests of the device's callers use.
#include "tessel_test.h"
#include "fake_device.h"

// Drives a short scene through a FakeDevice by way of a Device3D pointer, as a caller of the
// device would, then reads back what the fake kept. A recorded call is found by name and carries
// its slot, its arguments and the texture set when it was made, while render states and loaded
// textures are read from the fake itself.
TEST(FakeDevice, RecordsOperationsStatesAndVertices)
{
    FakeDevice fake;
    Device3D *device = &fake;
    EXPECT_EQ(1, device->CreateDevice(0, 640, 480));
    Texture3D *texture = device->CreateTexture();
    const uint16_t pixels[4] = {0x8000, 0x7FFF, 0x001F, 0x03E0};
    DDPIXELFORMAT format = {};
    format.dwSize = sizeof format;
    format.dwFlags = DDPF_RGB | DDPF_ALPHAPIXELS;
    format.dwRGBBitCount = 16;
    format.dwRGBAlphaBitMask = 0x8000;
    texture->LoadPixels(2, 2, pixels, &format);
    device->SetTexture(texture);
    device->SetTextureFilter(3);
    device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    D3DTLVERTEX vertices[3] = {};
    vertices[1].sx = 10.0f;
    vertices[2].color = 0xFF00FF00;
    device->BeginScene();
    device->DrawPrimitive(D3DPT_TRIANGLELIST, D3DVT_TLVERTEX, vertices, 3, 0);
    vertices[1].sx = 99.0f;  // the record is a copy
    device->EndScene();
    device->Destroy();

    const FakeCall *draw = fake.Last("DrawPrimitive");
    ASSERT_NE(nullptr, draw);
    EXPECT_EQ(47, draw->slot);
    EXPECT_EQ((uint32_t)D3DPT_TRIANGLELIST, draw->args[0]);
    // Arguments are kept in parameter order, so index 3 is the vertex count.
    EXPECT_EQ(3u, draw->args[3]);
    std::vector<D3DTLVERTEX> seen = fake.TLVertices(*draw);
    ASSERT_EQ(3u, seen.size());
    EXPECT_EQ(10.0f, seen[1].sx);
    EXPECT_EQ(0xFF00FF00u, seen[2].color);
    EXPECT_EQ(fake.textures[0], draw->texture);
    // Four pixels of 16 bits make eight bytes.
    EXPECT_EQ(4u * 2, fake.textures[0]->pixels.size());
    EXPECT_EQ(fake.textures[0]->handle, fake.renderStates[D3DRENDERSTATE_TEXTUREHANDLE]);
    // Filter 3 reaches the minifying state unchanged, while the magnifying state gets plain
    // nearest.
    EXPECT_EQ((DWORD)D3DFILTER_NEAREST, fake.renderStates[D3DRENDERSTATE_TEXTUREMAG]);
    EXPECT_EQ(3u, fake.renderStates[D3DRENDERSTATE_TEXTUREMIN]);
    EXPECT_EQ(1u, fake.renderStates[D3DRENDERSTATE_ALPHABLENDENABLE]);
    EXPECT_EQ(1u, fake.Count("BeginScene"));
    EXPECT_TRUE(fake.destroyed);
    EXPECT_EQ(0, fake.calls.back().slot);
}
