// Draw runs: consecutive primitives that the device draws in one state go
// to it as one call.  Through Direct3D every DrawPrimitive costs driver
// work of its own, so a frame of a few hundred calls runs where one of tens
// of thousands crawls.  Fans, strips and line strips become lists through
// an index list whose triangles are those the device makes of them, in
// their order, so the picture is the one the separate calls would draw.
#include "render.h"

int JoinDraws = 1;
int ShowDrawCalls;
uint32_t DrawCalls;
uint32_t FrameDrawCalls;

HRESULT DeviceDraw(D3DPRIMITIVETYPE type, D3DVERTEXTYPE vertexType, void *vertices, int count)
{
    DrawCalls++;
    return GraphicsDevice->DrawPrimitive(type, vertexType, vertices, (DWORD)count, 0);
}

HRESULT DeviceDrawIndexed(D3DPRIMITIVETYPE type, D3DVERTEXTYPE vertexType, void *vertices, int count,
                          WORD *indices, int indexCount)
{
    DrawCalls++;
    return GraphicsDevice->DrawIndexedPrimitive(type, vertexType, vertices, (DWORD)count, indices,
                                                (DWORD)indexCount, 0);
}

// Each triangle as the device makes it of a fan or strip: its winding kept
// (culling), and its corners in the order that decides which pixels of a
// shared edge it covers.  Flat shaded, a fan's triangle k takes its colour
// from vertex k + 1 and a strip's from vertex k (Direct3D's rule, which
// Wine's OpenGL keeps), and starts there; smooth, both keep their own
// order: the fan's hub first, a strip's odd triangles with their first two
// corners swapped.
int WriteRunIndices(D3DPRIMITIVETYPE type, int first, int count, bool flat, WORD *out)
{
    int n = 0;
    switch (type) {
    case D3DPT_TRIANGLELIST:
    case D3DPT_LINELIST:
        for (int i = 0; i < count; i++) {
            out[n++] = (WORD)(first + i);
        }
        break;
    case D3DPT_LINESTRIP:
        for (int i = 0; i + 1 < count; i++) {
            out[n++] = (WORD)(first + i);
            out[n++] = (WORD)(first + i + 1);
        }
        break;
    case D3DPT_TRIANGLEFAN:
        for (int k = 0; k + 2 < count; k++) {
            int corners[3] = {first, first + k + 1, first + k + 2};
            for (int c = 0; c < 3; c++) {
                out[n++] = (WORD)corners[flat ? (c + 1) % 3 : c];
            }
        }
        break;
    default:  // D3DPT_TRIANGLESTRIP
        for (int k = 0; k + 2 < count; k++) {
            int odd = k & 1;
            if (flat) {
                out[n++] = (WORD)(first + k);
                out[n++] = (WORD)(first + k + 1 + odd);
                out[n++] = (WORD)(first + k + 2 - odd);
            } else {
                out[n++] = (WORD)(first + k + odd);
                out[n++] = (WORD)(first + k + 1 - odd);
                out[n++] = (WORD)(first + k + 2);
            }
        }
        break;
    }
    return n;
}

// --- The packets' run ---------------------------------------------------------------------
enum { RUN_VERTICES = 4096, RUN_INDICES = 6144 };

// Pre-transformed vertices of the primitives drawn since the last state
// change, the lists they make, and the first primitive as it came (a run
// of one is drawn as it came).
struct PacketRun {
    D3DTLVERTEX vertices[RUN_VERTICES];
    WORD indices[RUN_INDICES];
    int vertexCount, indexCount, primitives;
    bool lines, listsOnly;
    D3DPRIMITIVETYPE firstType;
};
static PacketRun Run;
static bool Walking;

void EndDrawRun()
{
    if (!Run.primitives) {
        return;
    }
    D3DPRIMITIVETYPE list = Run.lines ? D3DPT_LINELIST : D3DPT_TRIANGLELIST;
    if (Run.primitives == 1) {
        DeviceDraw(Run.firstType, D3DVT_TLVERTEX, Run.vertices, Run.vertexCount);
    } else if (Run.listsOnly) {
        DeviceDraw(list, D3DVT_TLVERTEX, Run.vertices, Run.vertexCount);
    } else {
        DeviceDrawIndexed(list, D3DVT_TLVERTEX, Run.vertices, Run.vertexCount, Run.indices, Run.indexCount);
    }
    Run.vertexCount = Run.indexCount = Run.primitives = 0;
}

void DrawPacketPrimitive(D3DPRIMITIVETYPE type, D3DTLVERTEX *vertices, int count)
{
    if (!Walking || !JoinDraws) {
        EndDrawRun();
        DeviceDraw(type, D3DVT_TLVERTEX, vertices, count);
        return;
    }
    bool lines = JoinsAsLines(type);
    int indices = RunIndexCount(type, count);
    if (Run.primitives && (lines != Run.lines || Run.vertexCount + count > RUN_VERTICES ||
                           Run.indexCount + indices > RUN_INDICES)) {
        EndDrawRun();
    }
    if (!Run.primitives) {
        Run.lines = lines;
        Run.listsOnly = true;
        Run.firstType = type;
    }
    Run.listsOnly = Run.listsOnly && IsListType(type);
    Run.indexCount += WriteRunIndices(type, Run.vertexCount, count, !(ModeState & 1), Run.indices + Run.indexCount);
    for (int i = 0; i < count; i++) {
        Run.vertices[Run.vertexCount++] = vertices[i];
    }
    Run.primitives++;
}

void BeginDrawRuns()
{
    Walking = true;
}

void EndDrawRuns()
{
    EndDrawRun();
    Walking = false;
}
