// Base-relative packet addressing: main memory is a heap block at no known
// address, so a link holds the offset of its target from the main-memory
// base.  A target 16 MB or more from the base (or under it) is reached
// through a relay packet in the runtime packet area that holds its full
// address.  Vertex records live in the same area.
#include "backend.h"
#include "links.h"

enum : uint32_t { RELAY_TAG = 0x01000000, RELAY_CODE = 0xFF };

static inline uint32_t &Tag(const void *p) { return *(uint32_t *)p; }

// Only a packet with the relay's tag and code is one: an item whose link
// happens to be 0 is not.
static inline bool IsRelay(const uint8_t *q) { return Tag(q) == RELAY_TAG && q[7] == RELAY_CODE; }

static inline void WriteLink(void *p, uint32_t link) { Tag(p) = (Tag(p) & 0xFF000000) | (link & 0xFFFFFF); }

// A relay to q in this frame's half of the packet area; null when it is full.
static uint8_t *MakeRelay(const void *q)
{
    uint8_t *relay = AllocPacket(RELAY_CODE, 2);
    if (relay) {
        Tag(relay) = RELAY_TAG;
        *(uint32_t *)(relay + 8) = (uint32_t)(uintptr_t)q;
    }
    return relay;
}

// SetAddr with an answer: false when q needs a relay and there is no room.
static bool LinkTo(void *p, const void *q)
{
    uint8_t *packet = (uint8_t *)p;
    if (packet[7] == RELAY_CODE && IsRelay(packet)) {
        packet = (uint8_t *)(uintptr_t)*(uint32_t *)(packet + 8);  // the packet the relay stands for
    }
    uint32_t offset = (uint32_t)((uintptr_t)q - (uintptr_t)MainMem);
    if (offset < 0x1000000) {
        WriteLink(packet, offset);
        return true;
    }
    uint8_t *relay = MakeRelay(q);
    if (!relay) {
        return false;
    }
    WriteLink(packet, (uint32_t)(relay - MainMem));
    return true;
}

extern "C" void TESSEL_API SetAddr(void *p, const void *q)
{
    LinkTo(p, q);
}

uint8_t *NextPacket(const void *p)
{
    uint32_t link = Tag(p) & 0xFFFFFF;
    uint8_t *q = MainMem + link;
    if (link == LINK_END || !IsRelay(q)) {
        return q;
    }
    return (uint8_t *)(uintptr_t)*(uint32_t *)(q + 8);
}

extern "C" void TESSEL_API IxaGetMemoryBases(uint8_t **mainBase, uint16_t **videoBase)
{
    *mainBase = MainMem;
    *videoBase = EmulatedVram;
}

// --- The shared runtime's links ---------------------------------------------------------------
bool SetLink(void *p, const void *q)
{
    if (!q) {
        WriteLink(p, LINK_END);
        return true;
    }
    return LinkTo(p, q);
}

bool CopyLink(void *to, const void *from)
{
    if (IsEndLink(from)) {
        WriteLink(to, LINK_END);
        return true;
    }
    return LinkTo(to, NextPacket(from));
}

uint32_t NextPrimOf(const void *p)
{
    return (uint32_t)(uintptr_t)NextPacket(p);
}

// --- Vertex records ---------------------------------------------------------------------------------
// Handles count words from the start of the packet area's first half.
static uint8_t *VertexOrigin() { return MainMem + PACKET_AREA_OFFSET; }

uint32_t MakeVertexRecord(int32_t x, int32_t y, int32_t z)
{
    int32_t *record = (int32_t *)AllocPacket(0, 2);
    if (!record) {
        return 0;
    }
    record[0] = x, record[1] = y, record[2] = z;
    return VERTEX_HANDLE + (uint32_t)(((uint8_t *)record - VertexOrigin()) / 4);
}

const int32_t *VertexRecordOf(uint32_t word)
{
    if (!IsVertexHandle(word)) {
        return nullptr;
    }
    uint32_t offset = (word & 0xFFFFF) * 4;
    if (offset + 12 > 2 * PACKET_HALF_SIZE) {
        return nullptr;
    }
    return (const int32_t *)(VertexOrigin() + offset);
}
