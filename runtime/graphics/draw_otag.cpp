// One frame's ordering table as one Direct3D scene.
#include "frame.h"

static inline uint8_t *ChainNext(const uint8_t *element)
{
    // The tag's top byte is the word count that HasWords reads, so it is masked off: 0x05200040
    // links to 0x200040.
    uint32_t next = *(const uint32_t *)element & 0xFFFFFF;
    return next == 0xFFFFFF ? nullptr : (uint8_t *)(uintptr_t)next;
}

static inline bool HasWords(const uint8_t *element) { return element[3] != 0; }

int DrawCallsStream;

extern "C" void TESSEL_API DrawOTag(uint32_t *first)
{
    ForgetSelection();
    // Packets allocated since the last flip lie in the half now left, so new allocations cannot
    // overwrite them during the walks; flipping before the early return gives an undrawn frame's
    // successor an empty half too.
    FlipPacketArea();
    if (VSyncDelayed || !GraphicsDevice) {
        return;
    }
    ModeState = MODE_UNSET;
    FrameNumber++;
    if (ShowDrawCalls && DrawCallsStream) {
        FntPrint((uintptr_t)DrawCallsStream, "draw calls %u", FrameDrawCalls);
    }
    DrawCalls = 0;
    BeginTextureFrame();
    for (uint8_t *e = (uint8_t *)first; e; e = ChainNext(e)) {
        if (HasWords(e)) {
            PrepareTextures(e);
        }
    }
    RegisterDebugText();
    UploadTextures();

    if (CurrentDrawEnv.clearBackground) {
        GraphicsDevice->ClearTarget(nullptr, 0);
    } else {
        GraphicsDevice->ClearZBuffer(nullptr, 0);
    }
    GraphicsDevice->BeginScene();
    BeginDrawRuns();
    for (uint8_t *e = (uint8_t *)first; e; e = ChainNext(e)) {
        if (HasWords(e)) {
            RenderPacket(e);
        }
    }
    DrawDebugText();
    // Sends the last joined run while the scene is still open and before DrawCalls is saved, so
    // the count includes it.
    EndDrawRuns();
    FrameDrawCalls = DrawCalls;
    GraphicsDevice->EndScene();
    DrawDeferredText();
    CallDrawSync();
}

// Draws one packet in a scene of its own, without following its link or clearing the target.
extern "C" void TESSEL_API DrawPrim(void *packet)
{
    uint8_t *p = (uint8_t *)packet;
    ModeState = MODE_UNSET;
    if (HasWords(p) && GraphicsDevice) {
        BeginTextureFrame();
        PrepareTextures(p);
        UploadTextures();
        GraphicsDevice->BeginScene();
        BeginDrawRuns();
        RenderPacket(p);
        EndDrawRuns();
        GraphicsDevice->EndScene();
    }
    CallDrawSync();
}
