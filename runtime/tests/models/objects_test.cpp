// The object library's ordering-table headers, sorting entries, display
// buffers and image information.
#include "model_fixture.h"

// Each test starts from the same freshly cleared table, sorts packets into it, then reads the
// links back to see where they went. The table lies in MainMem, and the tests depend on SetUp
// having cleared it, because Linked follows whatever links the entries hold.
class ObjectLibrary : public WithModels {
protected:
    void SetUp() override
    {
        WithModels::SetUp();
        // A length of 2 means 1 << 2 = 4 entries, so the valid entry numbers in these tests are 0
        // to 3.
        header = {2, (uint32_t)(uintptr_t)MainMem, 0, 0, 0};
        // The second number is wider than 16 bits on purpose: 0x15678 must come back from the
        // header as 0x5678.
        GsClearOt(0x1234, 0x15678, &header);
    }
    // No range check is made. Linked(3) asks for Entry(4), one past the table, and uses only its
    // address.
    uint32_t *Entry(int i) const { return At(header.origin) + i; }
    // The packets linked at one entry, first to last.
    std::vector<uint8_t *> Linked(int i) const
    {
        std::vector<uint8_t *> packets;
        uint32_t end = (uint32_t)(uintptr_t)Entry(i + 1) & 0xFFFFFF;
        // Links hold 24 address bits, the rest of the word being the packet's word count, so both
        // sides are masked before comparing. The chain of entry i runs into entry i + 1, which
        // ends the walk. The last entry has no successor and ends on PACKET_END instead. An empty
        // entry points straight at the next one and gives an empty list.
        for (uint32_t a = *Entry(i) & 0xFFFFFF; a != end && a != PACKET_END; a = *At(a) & 0xFFFFFF) {
            packets.push_back((uint8_t *)At(a));
        }
        return packets;
    }
    OrderingTableHeader header;
};

TEST_F(ObjectLibrary, ClearingLinksTheTableFromItsOrigin)
{
    EXPECT_EQ(header.offset, 0x1234u);
    EXPECT_EQ(header.point, 0x5678u);
    EXPECT_EQ(header.tag, header.origin);
    // Entries 0 to 2 each link to the next one and entry 3 closes the chain, so drawing a cleared
    // table visits no packets.
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(*Entry(i), (uint32_t)(uintptr_t)Entry(i + 1) & 0xFFFFFF) << i;
    }
    EXPECT_EQ(*Entry(3), PACKET_END);
    // Drops the calls recorded during set-up, so that the counts below belong to GsDrawOt alone.
    // An empty table draws nothing but still begins a scene.
    device.ClearCalls();
    GsDrawOt(&header);
    EXPECT_EQ(Draws().size(), 0u);
    EXPECT_EQ(device.Count("BeginScene"), 1u);
}

TEST_F(ObjectLibrary, SortingOneTableIntoAnother)
{
    // Length 1 gives two entries. They sit at an offset of 0x100, clear of the 16 bytes that the
    // fixture's four entries take.
    OrderingTableHeader source = {1, (uint32_t)(uintptr_t)(MainMem + 0x100), 0, 0, 0};
    GsClearOt(0, 0, &source);
    // Read before sorting, because GsSortOt replaces this link and the old value is needed to
    // check the other end of the splice.
    uint32_t before = *Entry(0);
    GsSortOt(&source, &header);
    // The source table is spliced in whole: entry 0 now leads to its first entry, and its last
    // entry, number 1, takes over the link entry 0 had. The walk therefore goes through the source
    // and on to entry 1 of the header.
    EXPECT_EQ(*Entry(0), source.origin & 0xFFFFFF);
    EXPECT_EQ(At(source.origin)[1], before);

    OrderingTableHeader cut = {};
    // The cut clears fields of the source, so its state is copied first. Length and tag move to
    // the new header and become 0 in the old one, while the origin stays behind.
    OrderingTableHeader kept = source;
    EXPECT_EQ(GsCutOt(&source, &cut), &cut);
    EXPECT_EQ(cut.length, kept.length);
    EXPECT_EQ(cut.tag, kept.tag);
    EXPECT_EQ(cut.origin, 0u);  // not copied
    EXPECT_EQ(source.length, 0u);
    EXPECT_EQ(source.tag, 0u);
    EXPECT_EQ(source.origin, kept.origin);
}

TEST_F(ObjectLibrary, BoxesLinesAndPriorities)
{
    // The semi attribute becomes bit 0x02 of the command code, turning 0x60 into 0x62. The tag
    // counts three words after itself: code with colour, position and size.
    BoxRecord box = {OBJECT_SEMI, 10, 20, 30, 40, 1, 2, 3};
    GsSortBoxFill(&box, &header, 1);
    ASSERT_EQ(Linked(1).size(), 1u);
    const Tile *tile = (const Tile *)Linked(1)[0];
    EXPECT_EQ(TagWords(tile->tag), 3u);
    EXPECT_EQ(CommandCode(tile), 0x62);
    EXPECT_EQ(tile->c0.r, 1); EXPECT_EQ(tile->c0.b, 3);
    EXPECT_EQ(tile->p0.y, 20); EXPECT_EQ(tile->w, 30); EXPECT_EQ(tile->h, 40);

    // The record holds two end points, (1, 2) and (3, 4), and two colours, (50, 60, 70) and (80,
    // 90, 100). The gouraud line uses both colours. The flat line takes the first, hence a green
    // of 60.
    LineRecord line = {0, 1, 2, 3, 4, 50, 60, 70, 80, 90, 100};
    GsSortGLine(&line, &header, 99);  // beyond the table: its last entry
    GsSortLine(&line, &header, -5);   // before it: the first
    ASSERT_EQ(Linked(3).size(), 1u);
    const LineG2 *gline = (const LineG2 *)Linked(3)[0];
    EXPECT_EQ(CommandCode(gline), 0x50);
    EXPECT_EQ(gline->c1.g, 90);
    EXPECT_EQ(gline->p1.x, 3);
    const LineF2 *flat = (const LineF2 *)Linked(0)[0];
    EXPECT_EQ(CommandCode(flat), 0x40);
    EXPECT_EQ(flat->c0.g, 60);
    EXPECT_EQ(flat->p1.y, 4);

    // The link 0x123456 in the tag is a marker. GsSortPoly must link a copy in the packet area and
    // leave the caller's tag as it was. The 16 bytes compared are the four words after the tag,
    // since the copy's own link differs.
    uint32_t poly[5] = {MakeTag(4, 0x123456), Code(0x20, 5, 6, 7), XY(1, 2), XY(3, 4), XY(5, 6)};
    GsSortPoly(poly, &header, 2);
    const uint32_t *copy = (const uint32_t *)Linked(2)[0];
    EXPECT_NE(copy, poly);
    EXPECT_EQ(TagWords(copy[0]), 4u);
    EXPECT_EQ(0, memcmp(copy + 1, poly + 1, 16));
    EXPECT_EQ(poly[0], MakeTag(4, 0x123456));

    // Entry 0 already holds the flat line sorted at -5, so finding the clear packet at index 0
    // shows that it goes in front of earlier packets.
    GsSortClear(1, 2, 3, &header);
    const ClearPacket *clear = (const ClearPacket *)Linked(0)[0];  // at the tag, at its head
    EXPECT_EQ(CommandCode(clear), CODE_CLEAR);
    EXPECT_EQ(clear->g, 2);
}

TEST_F(ObjectLibrary, SpritesKeepTheCallersRecord)
{
    // Rotation, both flips and a non-zero anchor are all set, so that whatever a sort function
    // strips from its packet can be seen. The extra bit 0x1000 has to survive in all three
    // packets.
    SpriteRecord sprite = {SPRITE_ROTATE | SPRITE_FLIP_X | SPRITE_FLIP_Y | 0x1000, 5, 6, 32, 16, 10, 0, 0, 0, 480,
                           1, 2, 3, 0, 7, 8, 4096, 4096, 0};
    SpriteRecord kept = sprite;
    GsSortFastSprite(&sprite, &header, 0);
    GsSortFlipSprite(&sprite, &header, 0);
    GsSortSprite(&sprite, &header, 0);
    EXPECT_EQ(0, memcmp(&sprite, &kept, sizeof sprite));
    // Each sort links at the head of the entry, so the list reads in reverse order of the calls:
    // plain, flip, fast.
    std::vector<uint8_t *> linked = Linked(0);
    ASSERT_EQ(linked.size(), 3u);
    const SpritePacket *plain = (const SpritePacket *)linked[0], *flip = (const SpritePacket *)linked[1],
                       *fast = (const SpritePacket *)linked[2];
    EXPECT_EQ(TagWords(plain->tag), 10u);
    EXPECT_EQ(plain->code, CODE_SPRITE);
    // The plain sprite keeps the whole record. The flip sprite loses the rotation flag and the
    // anchor, and the fast sprite loses the flips as well. These changes are made in the packet's
    // copy, which is why the caller's record still compares equal.
    EXPECT_EQ(0, memcmp(&plain->record, &sprite, sizeof sprite));
    EXPECT_EQ(flip->record.attribute, SPRITE_FLIP_X | SPRITE_FLIP_Y | 0x1000u) << "the flips kept";
    EXPECT_EQ(flip->record.anchorX, 0);
    EXPECT_EQ(flip->record.anchorY, 0);
    EXPECT_EQ(fast->record.attribute, 0x1000u);
    EXPECT_EQ(fast->record.anchorX, 0);
    EXPECT_EQ(fast->record.anchorY, 0);
}

// A background packet holds the map's cell numbers for every position the
// renderer reads, and the cells they use.
TEST_F(ObjectLibrary, BackgroundsCarryTheirWholeMap)
{
    CellRecord cells[6] = {};
    for (int i = 0; i < 6; i++) {
        cells[i].u = (uint8_t)(8 * i);
    }
    // The map is 5 by 3, so 15 numbers. The highest cell in use, 4, stands only in the last
    // position, so a scan that stopped early would copy too few cells. Cells 0 to 4 are carried,
    // cell 5 is not, and CELL_EMPTY must not count as a cell number.
    uint16_t index[15] = {0, 1, CELL_EMPTY, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4};
    CellMapRecord map = {8, 8, 5, 3, 0, cells, index};
    BackgroundRecord bg = {SPRITE_ROTATE, 10, 20, 320, 240, -3, 4, 0, 0, 0, 0, &map, 9, 9, 4096, 4096, 0};
    BackgroundRecord kept = bg;
    GsSortFixBg16(&bg, &header, 1);
    EXPECT_EQ(0, memcmp(&bg, &kept, sizeof bg));
    // The 16 in the function's name shows up as a cell width of 16 in the packet's own map. The
    // caller's map must keep its 8.
    EXPECT_EQ(map.cellWidth, 8);
    EXPECT_EQ(map.cellHeight, 8);

    ASSERT_EQ(Linked(1).size(), 1u);
    BackgroundPacket *packet = (BackgroundPacket *)Linked(1)[0];
    EXPECT_EQ(packet->code, CODE_BACKGROUND);
    // 15 cell numbers and 5 cells after the 14 words: 14 + ceil((30 + 40) / 4).
    EXPECT_EQ(TagWords(packet->tag), 14u + 18u);
    EXPECT_EQ(packet->record.attribute, 0u);
    EXPECT_EQ(packet->record.anchorX, 0);
    EXPECT_EQ(packet->record.scrollX, -3);
    // The pointers are turned to the packet's own copies, so the packet does not rely on the
    // caller's arrays. The 15 numbers of two bytes follow the structure directly, and the cells
    // come 30 bytes further on.
    EXPECT_EQ(packet->record.map, &packet->map);
    EXPECT_EQ(packet->map.cellWidth, 16);
    EXPECT_EQ(packet->map.index, (uint16_t *)(packet + 1));
    EXPECT_EQ(0, memcmp(packet->map.index, index, sizeof index));
    EXPECT_EQ((uint8_t *)packet->map.cells, (uint8_t *)(packet + 1) + 30);
    EXPECT_EQ(packet->map.cells[4].u, 32);
    // The next packet starts after the last cell.
    uint8_t *next = AllocPacket(0, 0);
    // Not an equality, because the 30 + 40 = 70 bytes of data are rounded up to 18 words, which is
    // 72 bytes.
    EXPECT_GE(next, (uint8_t *)&packet->map.cells[5]);
}

TEST_F(ObjectLibrary, ABackgroundOfMoreThan255WordsStillHasWords)
{
    // 1200 numbers take 2400 bytes and the single cell 8 more, so with the 14 leading words the
    // packet is 14 + 602 = 616 words long. The tag's count has eight bits and is held at 255
    // rather than cut to its low byte.
    std::vector<uint16_t> index(40 * 30, 0);
    CellRecord cell = {};
    CellMapRecord map = {8, 8, 40, 30, 0, &cell, index.data()};
    BackgroundRecord bg = {};
    bg.w = bg.h = 64;
    bg.map = &map;
    GsSortBg(&bg, &header, 0);
    ASSERT_EQ(Linked(0).size(), 1u);
    EXPECT_EQ(TagWords(*(PacketTag *)Linked(0)[0]), 255u);
    device.ClearCalls();
    GsDrawOt(&header);
    EXPECT_GT(Quads().size(), 0u);  // the renderer met it
}

TEST_F(ObjectLibrary, AFullPacketAreaLinksNothing)
{
    BoxRecord box = {0, 0, 0, 8, 8, 1, 1, 1};
    // A box packet needs 16 bytes, a tag and three words. With 12 left nothing may be linked; with
    // exactly 16 left it still fits.
    PacketCurrent = PacketStart + PACKET_HALF_SIZE - 12;
    GsSortBoxFill(&box, &header, 0);
    EXPECT_EQ(Linked(0).size(), 0u);
    PacketCurrent = PacketStart + PACKET_HALF_SIZE - 16;
    GsSortBoxFill(&box, &header, 0);
    EXPECT_EQ(Linked(0).size(), 1u);
    // The box used the last 16 bytes, so neither an object nor a group packet finds room. The
    // entry must keep its one packet, and the null group is never drawn.
    DisplayObject object = {};
    GsSortObject4(&object, &header, 0, 0);
    RotPMD_F3(nullptr, Entry(0), 0, 0, 0);
    EXPECT_EQ(Linked(0).size(), 1u);
}

// --- 3D objects -----------------------------------------------------------------------------------
TEST_F(ObjectLibrary, ObjectsSnapshotTheMatrixOfTheCallAndLinkAtTheHead)
{
    // The header values are mere numbers, not addresses of models: sorting only copies them into
    // the packet.
    DisplayObject first = {1, nullptr, 0x1111, 4, 5}, second = {6, nullptr, 0x2222, 9, 10};
    DisplayObject kept = first;
    // Each GsSetLsMatrix call raises the stamp by one. Setting a, then b, gives the first packet
    // stamp + 2, and setting a again gives the second stamp + 3. The direct write to GeomRotTrans
    // in between does not count.
    int32_t stamp = GeomMatrixStamp;
    GeomMatrix a = {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, 0, {10, 11, 12}};
    GeomMatrix b = {{{-1, -2, -3}, {-4, -5, -6}, {-7, -8, -9}}, 0, {-10, -11, -12}};
    GsSetLsMatrix(&a);
    GsSetLsMatrix(&b);
    GsSortObject4(&first, &header, 0, 0);
    GeomRotTrans.t[0] = 999;  // later changes do not reach the packet
    GsSetLsMatrix(&a);
    GsSortObject5(&second, &header, 0, 0);
    EXPECT_EQ(0, memcmp(&first, &kept, sizeof first));

    std::vector<uint8_t *> linked = Linked(0);
    ASSERT_EQ(linked.size(), 2u);
    const ModelDrawPacket *five = (const ModelDrawPacket *)linked[0], *four = (const ModelDrawPacket *)linked[1];
    EXPECT_EQ(TagWords(four->tag), 16u);
    EXPECT_EQ(four->code, CODE_MODEL);
    EXPECT_EQ(four->stamp, (uint32_t)stamp + 2);
    EXPECT_EQ(0, memcmp(&four->matrix, &b, sizeof b));
    // The first kind of packet is checked for 16 bytes of the object, the second for all 20, so
    // the fifth field matters only to GsSortObject5.
    EXPECT_EQ(0, memcmp(four->object, &first, 16));
    EXPECT_EQ(five->code, CODE_MODEL2);
    EXPECT_EQ(five->stamp, (uint32_t)stamp + 3);
    EXPECT_EQ(0, memcmp(five->object, &second, 20));
    EXPECT_EQ(five->matrix.t[2], 12);
}

TEST_F(ObjectLibrary, GroupEntriesQueueTheirTypeAndTable)
{
    uint32_t group = 0;
    // Written straight into the current matrix, without a new stamp: the packets must carry this
    // value along with the stamp as it stands.
    GeomRotTrans.t[1] = 5;
    RotPMD_F4(&group, Entry(0), 0, 0, 0);
    RotSMD_F4(&group, Entry(0), 0, 0, 0, 0, 0, 0);
    RotPMD_SV_GT3(&group, 0xABCD, Entry(0), 0, 0, 0);
    RotSMD_SV_G4(&group, 0x1234, Entry(0), 0, 0, 0, 0, 0, 0);
    std::vector<uint8_t *> linked = Linked(0);
    ASSERT_EQ(linked.size(), 4u);
    struct Expected { uint16_t type; uint32_t vertices; };
    // Listed newest first, the reverse of the calls above. The two F4 calls queue the same type,
    // 5, with no vertex table, while the SV calls also pass on the table they were given.
    const Expected expected[] = {{15, 0x1234}, {10, 0xABCD}, {5, 0}, {5, 0}};
    for (int i = 0; i < 4; i++) {
        const GroupDrawPacket *p = (const GroupDrawPacket *)linked[i];
        EXPECT_EQ(p->code, CODE_GROUP);
        EXPECT_EQ(TagWords(p->tag), 13u);
        EXPECT_EQ(p->item, (uint32_t)(uintptr_t)&group);
        EXPECT_EQ(p->type, expected[i].type) << i;
        EXPECT_EQ(p->vertices, expected[i].vertices) << i;
        EXPECT_EQ(p->matrix.t[1], 5);
        EXPECT_EQ(p->stamp, (uint32_t)GeomMatrixStamp);
    }
}

TEST_F(ObjectLibrary, LinkingObjectsToTheirModels)
{
    // A group model file: shared vertices at byte 40, two objects.
    uint32_t file[12] = {0, 0, 40, 2, 2, 100, 200, 1, 300};
    // The first object has values in its attribute and last fields to show that linking leaves
    // them alone. In the file, word 3 is the object count. The first table starts at word 4 with
    // its count 2 and two offsets, so the second starts at word 7.
    GroupDisplayObject objects[2] = {{7, nullptr, 0, 0, 0, 8}, {}};
    EXPECT_EQ(GsLinkObject3(file, objects), 2);
    EXPECT_EQ(objects[0].groupTable, (uint32_t)(uintptr_t)&file[4]);
    EXPECT_EQ(objects[1].groupTable, (uint32_t)(uintptr_t)&file[7]);
    EXPECT_EQ(objects[1].base, (uint32_t)(uintptr_t)file);
    EXPECT_EQ(objects[0].vertices, (uint32_t)(uintptr_t)file + 40);
    EXPECT_EQ(objects[0].attribute, 7u);
    EXPECT_EQ(objects[0].last, 8u);

    std::vector<uint32_t> tmd = WriteTmd({{{{0, 0, 0, 0}}, {}, {}}, {{{0, 0, 0, 0}}, {}, {}}});
    // Mapping comes before linking, and takes the address of the word after the id. The link call
    // below takes the object table itself, which starts at word 3.
    GsMapModelingData(&tmd[1]);
    DisplayObject object = {};
    GsLinkObject4((uint32_t)(uintptr_t)&tmd[3], &object, 1);
    EXPECT_EQ(object.header, (uint32_t)(uintptr_t)ObjectOf(tmd, 1));
    EXPECT_EQ(ObjectOf(tmd, 1)->vertexCount, 0xFFFFFFFFu);  // compiled at once
    // Linking has already compiled the model, so the object is released while the vector holding
    // its header still exists.
    ReleaseTMDObj4(&object);
    EXPECT_EQ(GsPresetObject(3, 4), 4);
}

// --- Display buffers, counters, images ---------------------------------------------------------
TEST_F(ObjectLibrary, DisplayBuffersAndCounters)
{
    // Every call flips the answer, so asking is not free of effect. The fourth call, whose result
    // is dropped, brings the state back to where it began.
    EXPECT_EQ(GsGetActiveBuff(), 1);
    EXPECT_EQ(GsGetActiveBuff(), 0);
    EXPECT_EQ(GsGetActiveBuff(), 1);
    GsGetActiveBuff();

    EXPECT_EQ(GsGetWorkBase(), (uint32_t)(uintptr_t)PacketCurrent);
    VSyncCounter = 77;
    EXPECT_EQ(GsGetVcount(), 77);
    GsInitVcount();
    EXPECT_EQ(VSyncCounter, 0);

    device.ClearCalls();
    GsSwapDispBuff();
    // While this is set a swap presents nothing, so two swaps give one Present. It is a global and
    // is put back to 0 for the tests that follow.
    VSyncDelayed = 1;
    GsSwapDispBuff();
    VSyncDelayed = 0;
    EXPECT_EQ(device.Count("Present"), 1u);

    GsInitGraph(320, 240, 3, 1, 0);
    DispEnv env;
    GetDispEnv(&env);
    EXPECT_EQ(env.disp.w, 320);
    EXPECT_EQ(env.screen.w, 256);
    EXPECT_EQ(env.interlace, 1);
    EXPECT_EQ(DisplayAreaWidth, 320);
}

TEST_F(ObjectLibrary, ImageInformationWithAndWithoutColourTable)
{
    // 16-bit, no colour table: the image block right after the flag word.
    uint32_t direct[6] = {0x10, 2, 12 + 8, 640 | 16 << 16, 2 | 2 << 16, 0};
    TimInfo info;
    // Filled with a pattern so that the zeros expected for the missing colour table must have been
    // written by the call.
    memset(&info, 0x77, sizeof info);
    // The address passed is that of the flag word, one past the leading 0x10. The image block then
    // has three words, length, position and size, which puts the pixels at word 5.
    GsGetTimInfo(&direct[1], &info);
    EXPECT_EQ(info.mode, 0u);
    EXPECT_EQ(info.clut, 0u);
    EXPECT_EQ(info.clutW, 0);
    EXPECT_EQ(info.x, 640);
    EXPECT_EQ(info.y, 16);
    EXPECT_EQ(info.h, 2);
    EXPECT_EQ(info.pixels, (uint32_t)(uintptr_t)&direct[5]);

    // 4-bit with a colour table of 16 entries.
    uint32_t four[16] = {0x10, 8, 12 + 32, 0 | 480 << 16, 16 | 1 << 16};
    // Five words come before the colours, and 16 colours of two bytes fill eight more, so the
    // image block starts at word 13. Its three words end the array: the pixel address is one past
    // the end and is compared but not read.
    uint32_t *image = &four[5 + 8];
    image[0] = 12;
    image[1] = 640 | 0 << 16;
    image[2] = 8 | 32 << 16;
    GsGetTimInfo(&four[1], &info);
    EXPECT_EQ(info.mode, 8u);
    EXPECT_EQ(info.clutY, 480);
    EXPECT_EQ(info.clutW, 16);
    EXPECT_EQ(info.clut, (uint32_t)(uintptr_t)&four[5]);
    EXPECT_EQ(info.x, 640);
    EXPECT_EQ(info.w, 8);
    EXPECT_EQ(info.h, 32);
    EXPECT_EQ(info.pixels, (uint32_t)(uintptr_t)&image[3]);
}
