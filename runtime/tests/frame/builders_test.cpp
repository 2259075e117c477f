/*
 * Calls the packet, tag and ordering-table builders on plain word arrays and compares the words
 * they leave. A tag holds a word count in its top byte and a 24-bit link below it, with 0xFFFFFF
 * ending a chain; links are compared by their low 24 bits, so the arrays may lie anywhere. The
 * last test reads TIM pictures, where OpenTIM names the words that the next ReadTIM uses up.
 */
#include "fixture.h"
#include <string.h>

// --- Primitive builders ---------------------------------------------------------------

TEST(PrimitiveBuilders, LengthAndCodeBytes)
{
    struct Case {
        void(TESSEL_API *build)(void *);
        uint32_t tag;        // expected, starting from a tag that holds address 0x123456
        uint8_t code;
    };
    const Case cases[] = {
        {SetPolyF3, 3u << 24, 0x20},      {SetPolyF4, 4u << 24, 0x28},
        {SetPolyFT3, 6u << 24, 0x24},     {SetPolyFT4, 0x08000000, 0x2C},
        {SetPolyG3, 5u << 24, 0x30},      {SetPolyG4, 7u << 24, 0x38},
        {SetPolyGT3, 8u << 24, 0x34},     {SetPolyGT4, 11u << 24, 0x3C},
        {SetSprt, 3u << 24, 0x64},        {SetSprt16, 2u << 24, 0x7C},
        {SetSprt8, 2u << 24, 0x74},       {SetTile, 2u << 24, 0x60},
        {SetTile1, 1u << 24, 0x68},       {SetTile16, 1u << 24, 0x78},
        {SetTile8, 1u << 24, 0x70},       {SetLineG2, 3u << 24, 0x50},
        {SetLineF2, 2u << 24 | 0x123456, 0x40},  // keeps the link
    };
    for (const Case &c : cases) {
        // The link bits start filled to show whether a builder writes the whole tag: 0x7F123456
        // becomes 0x03000000 under SetPolyF3 but 0x02123456 under SetLineF2.
        uint32_t p[12] = {0x7F123456};
        c.build(p);
        EXPECT_EQ(c.tag, p[0]) << std::hex << (int)c.code;
        // Byte 7 is the top byte of the second word, since words are little-endian.
        EXPECT_EQ(c.code, ((uint8_t *)p)[7]);
    }
    // Lines of three and four points end with their terminator word.
    struct Line {
        void(TESSEL_API *build)(void *);
        int words, terminator;
        uint8_t code;
    };
    for (const Line &l : {Line{SetLineF3, 4, 20, 0x48}, Line{SetLineF4, 5, 24, 0x4C},
                          Line{SetLineG3, 6, 28, 0x58}, Line{SetLineG4, 8, 36, 0x5C}}) {
        uint32_t p[12] = {};
        l.build(p);
        EXPECT_EQ((uint32_t)l.words << 24, p[0]);
        EXPECT_EQ(l.code, ((uint8_t *)p)[7]);
        // The terminator is given as a byte offset, so 20 means word 5.
        EXPECT_EQ(0x55555555u, p[l.terminator / 4]);
    }
}

TEST(PrimitiveBuilders, CodeBitsAndIds)
{
    uint32_t p[8] = {};
    SetPolyFT4(p);
    // The 5 counts as a plain yes: it sets bit 1 alone (0x2C to 0x2E), and SetShadeTex then sets
    // bit 0, giving 0x2F.
    SetSemiTrans(p, 5);
    SetShadeTex(p, 1);
    EXPECT_EQ(0x2F, ((uint8_t *)p)[7]);
    SetSemiTrans(p, 0);
    EXPECT_EQ(0x2D, ((uint8_t *)p)[7]);

    // 1 * 128 + 2 * 32 + 16 for y 256 + 640 / 64 = 218.
    EXPECT_EQ(218, GetTPage(1, 2, 640, 256));
    EXPECT_EQ(480 * 64 + 2, GetClut(32, 480));
    EXPECT_EQ(480 * 64 + 0, GetClut(1024, 480));  // x div 16 taken modulo 64
}

TEST(PrimitiveBuilders, EnvironmentPackets)
{
    uint32_t p[26] = {};
    SetDrawTPage(p, 1, 1, 10);
    EXPECT_EQ(1u << 24, p[0]);
    EXPECT_EQ(0xE1000000u + 10 + 32 + 64, p[1]);

    DrawEnv env;
    SetDefDrawEnv(&env, 0, 240, 320, 240);
    SetDrawEnv(p, &env);
    EXPECT_EQ(14, ((uint8_t *)p)[3]);
    EXPECT_EQ(0xE1000000u, p[1]);
    // The environment is copied into the packet, from its third word on.
    EXPECT_EQ(0, memcmp(&p[2], &env, sizeof env));

    uint16_t offset[2] = {7, 9};
    SetDrawOffset(p, offset);
    EXPECT_EQ(0xF6000000u, p[1]);
    // A whole word is compared: 7, not 0x00090007, so the 9 is not packed beside it.
    EXPECT_EQ(7u, p[2]);

    Rect16 window = {1, 2, 3, 4};
    SetTexWindow(p, &window);
    EXPECT_EQ(0xF8u, p[1]);
    // Unlike the environment, the window is held by address, so it must outlive the packet.
    EXPECT_EQ((uint32_t)(uintptr_t)&window, p[2]);
}

TEST(PrimitiveBuilders, Links)
{
    uint32_t entry = 0xFFFFFF, a[4] = {}, b[4] = {};
    SetPolyF3(a);
    AddPrim(&entry, a);
    EXPECT_EQ(3u << 24 | 0xFFFFFF, a[0]);
    EXPECT_EQ(Address(a), entry);
    EXPECT_EQ(1, IsEndPrim(a));
    EXPECT_EQ(0x80FFFFFFu, NextPrim(a));

    CatPrim(b, a);
    EXPECT_EQ(Address(a), b[0] & 0xFFFFFF);
    AddPrims(&entry, b, a);  // b .. a go in front of what the entry held
    EXPECT_EQ(Address(b), entry);
    EXPECT_EQ(Address(a), a[0] & 0xFFFFFF);  // a takes the entry's old link: a itself
    // Until this call the chain loops at a and a walk along it would not end. Only the link
    // changes; the count of 3 stays.
    TermPrim(a);
    EXPECT_EQ(3u << 24 | 0xFFFFFF, a[0]);
    EXPECT_EQ(0, IsEndPrim(b));
}

// --- Ordering tables ---------------------------------------------------------------------

TEST(OrderingTables, ForwardAndReversedChains)
{
    static uint32_t table[1024];
    // Each entry links to the one below it, so drawing starts from the last entry, which is the
    // one returned.
    uint32_t *start = ClearOTagR(table, 1024);
    EXPECT_EQ(&table[1023], start);
    EXPECT_EQ(0xFFFFFFu, table[0]);
    EXPECT_EQ(Address(&table[0]), table[1]);
    EXPECT_EQ(Address(&table[1022]), table[1023]);

    ClearOTag(table, 4);
    EXPECT_EQ(Address(&table[1]), table[0]);
    EXPECT_EQ(Address(&table[3]), table[2]);
    EXPECT_EQ(0xFFFFFFu, table[3]);
    // Entry 0 still links to entry 1 from the call before, so the end mark seen next was written
    // by this one.
    ClearOTag(table, 1);
    EXPECT_EQ(0xFFFFFFu, table[0]);
}

TEST(OrderingTables, TimImages)
{
    // A 4-bit TIM with a colour table, and a 16-bit one without.
    uint32_t indexed[] = {0x10, 8, 12 + 32, 0x01E00000, 0x00010010, 0, 0, 0, 0, 0, 0, 0, 0,
                          12 + 8, 0x00000280, 0x00020002, 0x11112222, 0x33334444};
    // Block lengths count their own 12-byte header: 44 bytes from word 2 lead to the pixel block
    // at word 13, whose texels start at word 16.
    TimImage image;
    EXPECT_EQ(nullptr, ReadTIM(&image));
    OpenTIM(indexed);
    ASSERT_EQ(&image, ReadTIM(&image));
    EXPECT_EQ(0u, image.mode);
    EXPECT_EQ(480, image.clutRect->y);
    EXPECT_EQ(16, image.clutRect->w);
    // The image points into the caller's words, which must stay alive while it is used.
    EXPECT_EQ((uint16_t *)&indexed[5], image.clut);
    EXPECT_EQ(640, image.pixelRect->x);
    EXPECT_EQ((uint16_t *)&indexed[16], image.pixels);
    EXPECT_EQ(nullptr, ReadTIM(&image));  // read once

    uint32_t direct[] = {0x10, 2, 12 + 4, 0, 0x00010002, 0x7FFF001F};
    OpenTIM(direct);
    ASSERT_EQ(&image, ReadTIM(&image));
    EXPECT_EQ(2u, image.mode);
    // The image still held the first picture's colour table, so ReadTIM has to write the null
    // itself.
    EXPECT_EQ(nullptr, image.clut);
    EXPECT_EQ((uint16_t *)&direct[5], image.pixels);
}
