// Base-relative links, relay packets, the ordering-table operations built
// on them, and vertex records.
#include "fixture.h"
#include "links.h"
#include "console/geometry.h"
#include "geometry_internal.h"

// The first word of a packet or table entry: the word count in the upper 8 bits, the link in the
// lower 24.
static uint32_t &TagOf(void *p) { return *(uint32_t *)p; }
static uint32_t LinkOf(void *p) { return TagOf(p) & 0xFFFFFF; }

TEST_F(WithOlderRuntime, ALinkIsTheOffsetFromTheMainMemoryBase)
{
    uint8_t *p = MainMem + 0x1000;
    TagOf(p) = 0x05000000;
    // Only the link is replaced. The count 5 in the upper byte stays, and the target's offset
    // 0x100 goes into the lower 24 bits.
    SetAddr(p, MainMem + 0x100);
    EXPECT_EQ(0x05000100u, TagOf(p));
    EXPECT_EQ(MainMem + 0x100, NextPacket(p));
    EXPECT_EQ((uint32_t)(uintptr_t)(MainMem + 0x100), NextPrim(p));
}

TEST_F(WithOlderRuntime, FarTargetsAreReachedThroughRelays)
{
    uint8_t *p = MainMem + 0x1000;
    // Neither offset can be written as a link: 20 MB is 0x1400000, more than 24 bits hold, and the
    // other one is negative.
    uint8_t *above = MainMem + 20 * 1024 * 1024, *below = MainMem - 0x10;
    for (uint8_t *q : {above, below}) {
        TagOf(p) = 0x03000000;
        // The relay is taken from the packet area, so its address is known before the call. It
        // takes 12 bytes: a tag with count 1 and link 0, a word whose top byte is 0xFF, and the
        // full address of the target.
        uint8_t *relay = PacketCurrent;
        SetAddr(p, q);
        EXPECT_EQ(0x03000000u | (uint32_t)(relay - MainMem), TagOf(p));
        EXPECT_EQ(0x01000000u, TagOf(relay));
        EXPECT_EQ(0xFF, relay[7]);
        EXPECT_EQ((uint32_t)(uintptr_t)q, *(uint32_t *)(relay + 8));
        EXPECT_EQ(q, NextPacket(p));
        EXPECT_EQ(relay + 12, PacketCurrent);
    }
}

TEST_F(WithOlderRuntime, SetAddrOnARelaySetsTheLinkOfItsTarget)
{
    std::vector<uint32_t> distant(4, 0x02000000);
    uint8_t *p = MainMem + 0x1000;
    SetAddr(p, distant.data());
    uint8_t *relay = MainMem + LinkOf(p);
    // Code that follows a link by hand meets the relay, not the packet. SetAddr passes the new
    // link on to distant[0], where the count 2 stays, and the relay's own tag must not change or
    // it would no longer be known as one.
    SetAddr(relay, MainMem + 0x200);
    EXPECT_EQ(0x02000200u, distant[0]);
    EXPECT_EQ(0x01000000u, TagOf(relay));
}

TEST_F(WithOlderRuntime, OnlyTheRelaysTagAndCodeMakeARelay)
{
    // A packet whose own link is 0 is an ordinary packet.
    uint8_t *p = MainMem + 0x1000, *q = MainMem + 0x2000;
    // The link of 0 is like a relay's, but the count and the code byte are not. If the link alone
    // decided, NextPacket would follow the word at offset 8 and return 0x12345678.
    TagOf(q) = 0x02000000;
    q[7] = 0x20;
    *(uint32_t *)(q + 8) = 0x12345678;
    SetAddr(p, q);
    EXPECT_EQ(q, NextPacket(p));
}

TEST_F(WithOlderRuntime, ReversedTablesWalkBackToTheEndMark)
{
    // In main memory, and distant from it through relays.
    std::vector<uint32_t> farTable(4);
    for (uint32_t *ot : {(uint32_t *)(MainMem + 0x10000), farTable.data()}) {
        EXPECT_EQ(&ot[3], ClearOTagR(ot, 4));
        EXPECT_EQ(0xFFFFFFu, ot[0]);
        std::vector<uint8_t *> visited;
        // The walk starts at the last entry, which ClearOTagR returns, and ends where the link
        // equals the end mark. The limit inside stops the test if the links run in a circle.
        for (uint8_t *p = (uint8_t *)&ot[3]; p - MainMem != LINK_END; p = NextPacket(p)) {
            visited.push_back(p);
            ASSERT_LE(visited.size(), 5u);
        }
        EXPECT_EQ((std::vector<uint8_t *>{(uint8_t *)&ot[3], (uint8_t *)&ot[2], (uint8_t *)&ot[1], (uint8_t *)&ot[0]}),
                  visited);
        for (int i = 1; i < 4; i++) {
            EXPECT_EQ(0, ot[i] >> 24) << i;  // word counts cleared
        }
    }
    uint32_t *ot = (uint32_t *)(MainMem + 0x10000);
    // The forward table links each entry to the next one, 4 bytes on, and the last entry gets the
    // end mark.
    ClearOTag(ot, 3);
    EXPECT_EQ((uint32_t)(0x10000 + 4), ot[0]);
    EXPECT_EQ((uint32_t)(0x10000 + 8), ot[1]);
    EXPECT_EQ(0xFFFFFFu, ot[2]);
}

TEST_F(WithOlderRuntime, TermPrimAndAddPrim)
{
    uint32_t *entry = (uint32_t *)(MainMem + 0x10000);
    uint8_t *packet = MainMem + 0x10100;
    TagOf(packet) = 0x04000000;
    *entry = 0x00000040;
    TermPrim(entry);
    EXPECT_EQ(1, IsEndPrim(entry));
    EXPECT_EQ(0xFFFFFFu, *entry);
    // AddPrim puts the packet at the front: the packet takes over the entry's old link, here the
    // end mark, and keeps its count 4. The entry then links to the packet. A packet added later is
    // therefore reached earlier.
    AddPrim(entry, packet);
    EXPECT_EQ(0x04FFFFFFu, TagOf(packet));
    EXPECT_EQ(0x10100u, *entry);
    EXPECT_EQ(0, IsEndPrim(entry));
    // A second packet goes between the entry and the first.
    uint8_t *second = MainMem + 0x10200;
    TagOf(second) = 0x01000000;
    AddPrim(entry, second);
    EXPECT_EQ(packet, NextPacket(second));
    EXPECT_EQ(second, NextPacket(entry));
}

TEST_F(WithOlderRuntime, AFullPacketAreaMakesNoRelay)
{
    // Large packets fill the area until one no longer fits, then packets of a tag alone use up the
    // rest. After that not even the 12 bytes of a relay are left.
    while (AllocPacket(0, 255)) {
    }
    while (AllocPacket(0, 0)) {
    }
    uint8_t *full = PacketCurrent;
    uint8_t *p = MainMem + 0x1000;
    TagOf(p) = 0x02000100;
    std::vector<uint32_t> distant(4, 0x01FFFFFF);
    SetAddr(p, distant.data());
    EXPECT_EQ(0x02000100u, TagOf(p));  // unchanged
    EXPECT_EQ(full, PacketCurrent);
    // A packet that cannot be linked stays out of the table.
    uint32_t *entry = (uint32_t *)(MainMem + 0x10000);
    *entry = 0x00FFFFFF;
    // The entry must keep its old link when the packet cannot be given one, or the chain would
    // break at this place. MakeVertexRecord reports the same lack of room with 0 instead of a
    // handle.
    AddPrim(entry, distant.data());
    EXPECT_EQ(0x00FFFFFFu, *entry);
    EXPECT_EQ(0u, MakeVertexRecord(1, 2, 3));
}

TEST_F(WithOlderRuntime, TransformsStoreVertexRecordHandles)
{
    // 4096 stands for 1, so the rotation changes nothing and only the translation is added: (1,
    // -2, 3) becomes (11, 18, 3003).
    GeomRotTrans = GeomMatrix{{{4096, 0, 0}, {0, 4096, 0}, {0, 0, 4096}}, 0, {10, 20, 3000}};
    ShortVector v = {1, -2, 3, 0};
    int32_t sxy = 0, p = 0, flag = 0;
    uint8_t *record = PacketCurrent;
    EXPECT_EQ(1, RotTransPers(&v, &sxy, &p, &flag));
    // The handle counts in words from the start of the packet area: a record 48 bytes in would be
    // VERTEX_HANDLE + 12. It takes the place where a packed screen position would otherwise stand.
    EXPECT_EQ(VERTEX_HANDLE + (uint32_t)(record - (MainMem + PACKET_AREA_OFFSET)) / 4, (uint32_t)sxy);
    const int32_t *xyz = VertexRecordOf((uint32_t)sxy);
    ASSERT_EQ((const int32_t *)record, xyz);
    EXPECT_EQ(11, xyz[0]);
    EXPECT_EQ(18, xyz[1]);
    EXPECT_EQ(3003, xyz[2]);

    // A run of three: three records, three handles.
    ShortVector run[3] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}};
    int32_t positions[3];
    RotTransPersArray(run, positions, 1);
    for (int i = 0; i < 3; i++) {
        EXPECT_TRUE(IsVertexHandle((uint32_t)positions[i])) << i;
    }
    // The third vertex has y = 1 and the translation adds 20. This shows that the handles come in
    // the order of the vertices.
    EXPECT_EQ(VertexRecordOf((uint32_t)positions[2])[1], 21);
    // Words that are no handle, or name a place past the area, name nothing.
    EXPECT_EQ(nullptr, VertexRecordOf(XY(10, 20)));
    EXPECT_EQ(nullptr, VertexRecordOf(0xAAAFFFFFu));
}
