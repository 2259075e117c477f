// The drawing-command list: every call that moves pixels of the video
// memory or draws becomes a record appended under the runtime lock and
// worked off at once, on the caller's thread, before the call returns.
// DrawSync, BreakDraw and the DrawSync callback keep their console meaning
// on top of it.
#include "backend.h"
#include "links.h"
#include "tesskern/memory.h"
#include <string.h>

// Packs the arguments of a transfer or drawing call into 32-bit words, links them in a record at
// Tail and drains the queue from Head until it is empty. Each entry point and its case in CarryOut
// must agree on the word order, as a record carries only the command code to tell its layout.
// Transfers end in the shared clipping routines, ordering tables and single packets in
// RenderPacket. AppendDrawCommand holds RuntimeLock through the whole drain; the nested entries
// work because a critical section admits its owner again. PendingCommands and DrawingDoneEvent
// tell DrawSync how far the work is.
static DrawCommandRecord *Head, *Tail;
int32_t PendingCommands;
intptr_t WalkState;

static Rect16 RectOf(const uint32_t *words)
{
    // Narrowing restores the sign: x = -8 travels as 0xFFFFFFF8 and comes back as -8, which the
    // clipping needs.
    return Rect16{(int16_t)words[0], (int16_t)words[1], (int16_t)words[2], (int16_t)words[3]};
}

static void WalkOrderingTable(uint8_t *first);

static void CarryOut(const DrawCommandRecord &record)
{
    const uint32_t *w = record.words;
    switch (record.command) {
    case DRAW_LOAD_IMAGE:
        CopyIntoVram(RectOf(w + 1), (const void *)(uintptr_t)w[0], false);
        break;
    case DRAW_MOVE_IMAGE:
        MoveWithinVram(RectOf(w), (int32_t)w[4], (int32_t)w[5], false);
        break;
    case DRAW_CLEAR_IMAGE:
        FillVram(RectOf(w), (uint16_t)w[4], false);
        break;
    case DRAW_STORE_IMAGE:
        CopyOutOfVram(RectOf(w + 1), (void *)(uintptr_t)w[0]);
        break;
    case DRAW_OTAG:
        WalkOrderingTable((uint8_t *)(uintptr_t)w[0]);
        break;
    case DRAW_PRIM:
        // Byte 3 is the top byte of the tag, above the 24-bit link; a packet with 0 there has
        // nothing to draw.
        if (BackEndDevice && ((const uint8_t *)(uintptr_t)w[0])[3] != 0) {
            // MODE_UNSET has bit 3 set and a primitive's state never does, so BeginPrimitive is
            // bound to send the shade mode again.
            ModeState = MODE_UNSET;
            RenderPacket((uint8_t *)(uintptr_t)w[0]);
        }
        break;
    default:
        break;
    }
}

static void RunDrawCommands()
{
    ResetEvent(DrawingDoneEvent);
    while (DrawCommandRecord *record = Head) {
        // The record stays linked and counted until its work is done, so PendingCommands cannot
        // reach 0 early.
        CarryOut(*record);
        EnterCriticalSection(&RuntimeLock);
        PendingCommands--;
        Head = record->next;
        if (!Head) {
            // Without this the next append would write its link into the record freed below.
            Tail = nullptr;
        }
        Free(record);
        LeaveCriticalSection(&RuntimeLock);
    }
    SetEvent(DrawingDoneEvent);
    PendingCommands = 0;
    // Called with the count at 0 and the event set, so a DrawSync(0) made inside the callback
    // returns without waiting, but still under RuntimeLock.
    CallDrawSync();
}

// Returns the count left after the drain, normally 0. When Malloc fails the command is dropped,
// and the return value does not show it.
int32_t AppendDrawCommand(int32_t command, const uint32_t *words, int count)
{
    EnterCriticalSection(&RuntimeLock);
    DrawCommandRecord *record = (DrawCommandRecord *)Malloc(sizeof *record);
    if (record) {
        record->next = nullptr;
        record->command = command;
        // Words the caller did not give read as 0; those past the tenth are cut off.
        memset(record->words, 0, sizeof record->words);
        memcpy(record->words, words, 4 * (count < 10 ? count : 10));
        if (Tail) {
            Tail->next = record;
        }
        Tail = record;
        if (!Head) {
            Head = record;
        }
        PendingCommands++;
        RunDrawCommands();
    }
    int32_t pending = PendingCommands;
    LeaveCriticalSection(&RuntimeLock);
    return pending;
}

// Addresses must fit 32 bits; the 48-byte assertion on the record holds only with 4-byte pointers.
static uint32_t Word(const void *p) { return (uint32_t)(uintptr_t)p; }

// --- Transfers -----------------------------------------------------------------------------------------
extern "C" int32_t TESSEL_API PS_LoadImage(Rect16 *rect, const void *pixels)
{
    // CarryOut passes false for drop, so the stale textures and palettes are released here, before
    // the pixels change.
    DropCachedArea(rect->x, rect->y, rect->w, rect->h);
    uint32_t words[5] = {Word(pixels), (uint32_t)rect->x, (uint32_t)rect->y, (uint32_t)rect->w, (uint32_t)rect->h};
    return AppendDrawCommand(DRAW_LOAD_IMAGE, words, 5);
}

extern "C" int32_t TESSEL_API MoveImage(Rect16 *rect, int32_t x, int32_t y)
{
    uint32_t words[6] = {(uint32_t)rect->x, (uint32_t)rect->y, (uint32_t)rect->w, (uint32_t)rect->h,
                         (uint32_t)x, (uint32_t)y};
    return AppendDrawCommand(DRAW_MOVE_IMAGE, words, 6);
}

extern "C" int32_t TESSEL_API ClearImage(Rect16 *rect, int32_t r, int32_t g, int32_t b)
{
    // The colour is packed before queueing: 255, 128, 0 gives 31 + 32 * 16 + 0 = 543.
    uint32_t words[5] = {(uint32_t)rect->x, (uint32_t)rect->y, (uint32_t)rect->w, (uint32_t)rect->h,
                         VramColour(r, g, b)};
    return AppendDrawCommand(DRAW_CLEAR_IMAGE, words, 5);
}

extern "C" int32_t TESSEL_API StoreImage(Rect16 *rect, void *buffer)
{
    uint32_t words[5] = {Word(buffer), (uint32_t)rect->x, (uint32_t)rect->y, (uint32_t)rect->w, (uint32_t)rect->h};
    return AppendDrawCommand(DRAW_STORE_IMAGE, words, 5);
}

// --- Drawing -----------------------------------------------------------------------------------------------
// One ordering table as one scene, then the debug text.  A break asked for
// from another thread stops the walk at the next packet.
static void WalkOrderingTable(uint8_t *first)
{
    if (!BackEndDevice) {
        return;
    }
    PrepareFrame(BackEndDevice, 0, 0);
    BeginDeviceScene(BackEndDevice);
    ModeState = MODE_UNSET;
    WalkState = WALKING;
    uint8_t *p = first;
    // The first packet is handled before the end test, so first must point at a real packet. Empty
    // table entries are stepped over by their links.
    do {
        if (p[3] != 0) {
            RenderPacket(p);
        }
        p = NextPacket(p);
    } while (p - MainMem != LINK_END && WalkState != BREAK_ASKED);
    EnterCriticalSection(&RuntimeLock);
    if (WalkState == BREAK_ASKED) {
        WalkState = (intptr_t)p;
        SetEvent(BreakEvent);
    } else {
        WalkState = 0;
    }
    LeaveCriticalSection(&RuntimeLock);
    // Comes before EndDeviceScene so that the text belongs to the same scene, on top of the table.
    DrawDebugText();
    EndDeviceScene(BackEndDevice);
}

extern "C" void TESSEL_API DrawOTag(uint32_t *first)
{
    uint32_t words[1] = {Word(first)};
    AppendDrawCommand(DRAW_OTAG, words, 1);
    // Must follow the append: NextPacket reads relays from the current half while the table is
    // walked.
    FlipPacketArea();  // this frame's relays and packets stay until the next frame but one
}

// Does not flip the packet area, so relays already made for a table still being built stay valid.
extern "C" void TESSEL_API DrawPrim(void *packet)
{
    uint32_t words[1] = {Word(packet)};
    AppendDrawCommand(DRAW_PRIM, words, 1);
}

extern "C" int32_t TESSEL_API DrawSync(int32_t mode)
{
    // A nonzero mode only polls the count; mode 0 handles window messages first, then blocks until
    // the count is 0.
    if (mode != 0) {
        return PendingCommands;
    }
    PollMessages();
    while (PendingCommands != 0) {
        WaitForSingleObject(DrawingDoneEvent, INFINITE);
    }
    return PendingCommands;
}

extern "C" int32_t TESSEL_API BreakDraw(void)
{
    EnterCriticalSection(&RuntimeLock);
    if (WalkState != WALKING) {
        LeaveCriticalSection(&RuntimeLock);
        return 0;
    }
    WalkState = BREAK_ASKED;
    LeaveCriticalSection(&RuntimeLock);
    while (WalkState == BREAK_ASKED) {
        WaitForSingleObject(BreakEvent, INFINITE);
    }
    return (int32_t)WalkState;
}
