// The packet builders, screen tints, the no-blending rule, the scaled 2D
// layers, numbers, strings and the hidden word.
#include "drawing_fixture.h"
#include "drawing/draw_2d.h"
#include "platform/config.h"
#include <string>

namespace {

// Checks the 2D drawing routines by building packets into an ordering table and comparing the
// words found on an entry's chain. Chains are read in drawing order, so the packet added last is
// at index 0 and a draw mode precedes its sprites. One test goes further and sends the table
// through the device to look at the resulting quads, and the last feeds characters to the hidden
// word matcher with no drawing at all. Table-driven tests clear the ordering table for each case,
// since packets would otherwise pile up on the same entry.
enum { SHEET_WORD = 5, PAGE = 0x205, CLUT = 0x7000 };

class Sprites2D : public WithGameDrawing {
protected:
    void SetUp() override
    {
        WithGameDrawing::SetUp();
        // The descriptors below all name this texture word, so its page and palette must be in
        // place before a test draws.
        LevelTextureWords[0][SHEET_WORD] = {PAGE, CLUT};
        entry = &table[100];
    }
    // Words of a textured rectangle: code word, position, uv and colour table, size.
    static std::vector<uint32_t> SprtWords(uint8_t code, uint32_t colour, int x, int y, int u, int v, int clut, int w,
                                           int h)
    {
        return {(uint32_t)code << 24 | colour, XY(x, y), UV(u, v, clut), XY(w, h)};
    }
    // Leaves out the first word, the tag with link and length, so that comparisons do not depend
    // on where packets lie in memory.
    static std::vector<uint32_t> WordsOf(const uint32_t *packet)
    {
        return std::vector<uint32_t>(packet + 1, packet + 1 + PacketWords(packet));
    }
    uint32_t *entry;
    // Glyph sheet 160 x 64 at (0, 64): cells of 10 x 8.  Digit sheet 100 x 12 at (0, 200).
    SpriteDescriptor sheets[3] = {{0, 64, 160, 64, 0, 0, SHEET_WORD, 0},
                                  {0, 200, 100, 12, 0, 0, SHEET_WORD, 0},
                                  {16, 32, 0, 20, 2, CODE_SEMI, SHEET_WORD, 3}};
};

}  // namespace

TEST_F(Sprites2D, SpriteAndDrawModePackets)
{
    SpriteDrawRecord record = {sheets, 0x102030, 40, 50, 4096, 4096, 2};
    // Descriptor 2: semi, palette offset 3, width byte 0 (256 texels), blend 2.
    packet = AddSpritePacket(entry, packet, &record, 0, 0x0102);
    packet = AddDrawModePacket(entry, packet, &record);
    std::vector<uint32_t *> chain = Chain(entry);
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(WordsOf(chain[0]), (std::vector<uint32_t>{0xE1000000u | (PAGE & ~0x60) | 2 << 5}));
    // Code 0x66 is the rectangle code 0x64 with the semi bit 2 from the descriptor. Selector
    // 0x0102 moves the palette by 2 and by one row of 64.
    EXPECT_EQ(WordsOf(chain[1]), SprtWords(0x66, 0x102030, 40, 50, 16, 32, CLUT + 3 + 2 + 64, 256, 20));
    // The draw mode takes 8 bytes, tag and one word; the sprite takes 20, tag and four words.
    EXPECT_EQ(packet, packets + 8 + 20);

    // Unmodulated colour and extra bits go into the code.
    record.entry = 0;
    record.colour = COLOUR_UNMODULATED | 0x808080;
    AddSpritePacket(&table[7], packet, &record, CODE_SEMI);
    // 0x67 is 0x64 with the semi bit 2 from the extra bits and the unmodulated bit 1 from the
    // colour.
    EXPECT_EQ(PacketCode(Chain(&table[7])[0]), 0x67);
}

TEST_F(Sprites2D, ScaledSpriteIsAQuadAboutItsPoint)
{
    // Scale 8192 doubles the width, 255 to 510, and 2048 halves the height, 20 to 10. The left
    // edge is then 160 - 255 = -95 and the right edge -95 + 510 = 415.
    SpriteDrawRecord record = {sheets, 0x404040, 160, 120, 8192, 2048, 2};
    AddScaledSpritePacket(entry, packet, &record, 0);
    uint32_t *quad = Chain(entry).at(0);
    // Width byte 0 stands for 255 texels: 510 x 10 pixels about (160, 120).
    EXPECT_EQ(WordsOf(quad), (std::vector<uint32_t>{0x2E404040u, XY(-95, 115), UV(16, 32, CLUT + 3),
                                                    XY(415, 115), UV(271 & 255, 32, (PAGE & ~0x60) | 2 << 5),
                                                    XY(-95, 125), UV(16, 52, 0), XY(415, 125), UV(271 & 255, 52, 0)}));
}

TEST_F(Sprites2D, NoBlendingDrawsOpaqueOrLeavesOut)
{
    SpriteDrawRecord record = {sheets, 0x808080, 0, 0, 4096, 4096, 2};
    device.hardware = 0;
    // NoBlending is a stored copy of the device's answer, so changing the fake device has no
    // effect until it is read again.
    ReadDeviceBlendCapability();
    EXPECT_EQ(NoBlending, 1);
    OpaqueFallback = 1;
    AddSpritePacket(&table[1], packet, &record, 0);
    EXPECT_EQ(PacketCode(Chain(&table[1]).at(0)), 0x64);
    OpaqueFallback = 0;
    // Getting the same pointer back shows that no buffer space was used; the empty chain below
    // shows that nothing was linked either.
    EXPECT_EQ(AddSpritePacket(&table[2], packet, &record, 0), packet);
    EXPECT_EQ(AddScaledSpritePacket(&table[2], packet, &record, 0), packet);
    EXPECT_TRUE(Chain(&table[2]).empty());
    // Numbers are drawn anyway, opaque.
    SpriteDrawRecord digits = {sheets, 0x808080, 0, 0, 4096, 4096, 2};
    // A digit is a tenth of the sheet's width, so descriptor 2 needs a real width in place of 0
    // before it can serve as a digit sheet.
    sheets[2].width = 100;
    DrawNumber(&table[3], packet, &digits, 7, 1);
    // Index 0 is the draw mode, so the digit is at 1. OpaqueFallback is still 0 here, which would
    // have dropped an ordinary sprite.
    EXPECT_EQ(PacketCode(Chain(&table[3]).at(1)), 0x64);

    device.hardware = 1;
    ReadDeviceBlendCapability();
    EXPECT_EQ(NoBlending, 0);
    // OpaqueFallback is still 0, yet the sprite keeps its semi bit: the fallback counts only when
    // blending is missing.
    AddSpritePacket(&table[4], packet, &record, 0);
    EXPECT_EQ(PacketCode(Chain(&table[4]).at(0)), 0x66);
}

TEST_F(Sprites2D, FlashRectanglesAndScreenTints)
{
    EXPECT_EQ(AddFlashRect(entry, packet, 0, 0, 0, 10, 10), packet);
    packet = AddFlashRect(entry, packet, 0x0000FF, 3, 4, 50, 60);
    std::vector<uint32_t *> chain = Chain(entry);
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(WordsOf(chain[0]), (std::vector<uint32_t>{0xE1000200u}));
    // 0x62 is the flat rectangle code 0x60 with the semi bit 2.
    EXPECT_EQ(WordsOf(chain[1]), (std::vector<uint32_t>{0x620000FFu, XY(3, 4), XY(50, 60)}));

    // A drawn tint leaves two packets, draw mode and rectangle, hence the counts of 2. The blend
    // number lands at bit 5 of the mode: 1 gives 0x220 and 2 gives 0x240 in the low bits.
    const struct {
        ScreenTint a, b;
        size_t atEntry, twoDeeper;
        uint32_t mode;
    } cases[] = {
        {{0, 0, 0, 1}, {10, 20, 30, 0}, 0, 0, 0},        // black, and blend 0: nothing
        {{30, 0, 0, 1}, {0, 0, 0, 0}, 2, 0, 0xE1000220}, // A additive
        {{0, 0, 0, 0}, {5, 6, 7, 2}, 0, 2, 0xE1000240},  // B two entries deeper
    };
    for (const auto &c : cases) {
        ClearOTagR(table, 1024);
        ScreenTintA = c.a, ScreenTintB = c.b;
        DrawScreenTints(&table[10], packets);
        EXPECT_EQ(Chain(&table[10]).size(), c.atEntry);
        EXPECT_EQ(Chain(&table[12]).size(), c.twoDeeper);
        uint32_t *drawMode = c.atEntry ? Chain(&table[10])[0] : c.twoDeeper ? Chain(&table[12])[0] : nullptr;
        if (drawMode) {
            EXPECT_EQ(Word(drawMode, 0), c.mode);
            uint32_t *tile = c.atEntry ? Chain(&table[10])[1] : Chain(&table[12])[1];
            EXPECT_EQ(WordsOf(tile)[2], XY(320, 256));
        }
    }
    // The tints are globals, so they are cleared to keep them out of later tests.
    ScreenTintA = ScreenTintB = {};
}

TEST_F(Sprites2D, ScaledLayersOnlyWhileSwitchedOn)
{
    SpriteDrawRecord text = {sheets, 0x808080, 10, 20, 4096, 4096, 0};
    DrawText(entry, packet, &text, (const uint8_t *)"A", 0, 0x808080, -1);
    EXPECT_EQ(Chain(entry).size(), 2u);  // draw mode, glyph: no shift packets

    // The end packet's size is 11 or 1, never the setting itself: sizes 8 and 11 give 11, while
    // size 7 or the small screen setting gives 1.
    const struct {
        int small, size, endSize;
    } cases[] = {{0, 11, 11}, {0, 8, 11}, {0, 7, 1}, {1, 11, 1}};
    for (const auto &c : cases) {
        ClearOTagR(table, 1024);
        SmallScreenSetting = c.small, PictureSizeSetting = c.size;
        SwitchScaledLayerOn();
        // Each step below 11 moves the layer by 16 across and 12 down: size 11 gives 0, 0 and size
        // 8 gives 48, 36.
        EXPECT_EQ(ScaledLayerOffsetX, 176 - 16 * c.size);
        EXPECT_EQ(ScaledLayerOffsetY, 132 - 12 * c.size);
        // Changed after switching on to tell the two packets apart: the end packet must carry
        // these values, the begin packet still those worked out from the size.
        ScaledLayerOffsetX = 160, ScaledLayerOffsetY = -7;  // as a menu sets them
        DrawText(entry, packets, &text, (const uint8_t *)"A", 0, 0x808080, -1);
        std::vector<uint32_t *> chain = Chain(entry);
        // In drawing order: end packet, draw mode, glyph, begin packet.
        ASSERT_EQ(chain.size(), 4u);
        // Drawn first: the end packet, carrying the layer's offsets; last the begin packet.
        EXPECT_EQ(WordsOf(chain[0]), (std::vector<uint32_t>{0xFB000000u | (uint32_t)c.endSize, 160, (uint32_t)-7}));
        EXPECT_EQ(WordsOf(chain[3]), (std::vector<uint32_t>{0xFB000000u | (uint32_t)c.size,
                                                            (uint32_t)(176 - 16 * c.size),
                                                            (uint32_t)(132 - 12 * c.size)}));
    }
    // Left on, the switch would add the two shift packets to the text of later tests.
    ScaledLayerSwitch = 0;
    SmallScreenSetting = 0, PictureSizeSetting = 11;
}

TEST_F(Sprites2D, NumbersSuppressLeadingZerosLeftOrRightAligned)
{
    SpriteDrawRecord digits = {sheets, 0x808080, 30, 40, 4096, 4096, 1};
    // The low part of the format is the number of places. Without NUMBER_KEEP_PLACES the first
    // digit drawn moves to the left edge; with it, blanks keep their 10 pixels, so 42 in five
    // places starts at 30 + 3 * 10 = 60. A value of 0 still shows one digit, and 3000000000 checks
    // that values are taken as unsigned.
    const struct {
        uint32_t value, format;
        std::vector<int> xs, us;
    } cases[] = {
        {0, 3, {30}, {0}},
        {0, 3 | NUMBER_KEEP_PLACES, {50}, {0}},
        {1200, 4, {30, 40, 50, 60}, {10, 20, 0, 0}},
        {7, 10, {30}, {70}},
        {905, 3 | NUMBER_KEEP_PLACES, {30, 40, 50}, {90, 0, 50}},
        {42, 5 | NUMBER_KEEP_PLACES, {60, 70}, {40, 20}},
        {3000000000u, 10, {30, 40, 50, 60, 70, 80, 90, 100, 110, 120}, {30, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto &c : cases) {
        ClearOTagR(table, 1024);
        DrawNumber(entry, packets, &digits, c.value, c.format);
        std::vector<uint32_t *> chain = Chain(entry);
        ASSERT_EQ(chain.size(), c.xs.size() + 1) << c.value;
        EXPECT_EQ(PacketCode(chain[0]), CODE_DRAW_MODE);
        // Digits were linked left to right, so they are drawn right to left.
        for (size_t i = 0; i < c.xs.size(); i++) {
            const uint32_t *digit = chain[chain.size() - 1 - i];
            EXPECT_EQ(Word(digit, 1), XY(c.xs[i], 40)) << c.value << " digit " << i;
            // Digit n starts n * 10 texels into the sheet; the low byte is u and the next is v,
            // 200 for this sheet.
            EXPECT_EQ(Word(digit, 2) & 0xFFFF, (uint32_t)(c.us[i] | 200 << 8)) << c.value << " digit " << i;
            EXPECT_EQ(Word(digit, 3), XY(10, 12));
        }
    }
}

TEST_F(Sprites2D, NumbersStopWhenTheBudgetIsSpent)
{
    SpriteDrawRecord digits = {sheets, 0x808080, 0, 0, 4096, 4096, 1};
    // Each digit spends one unit and the draw mode none, so a budget of 2 lets two of the five
    // digits out.
    PacketBudget = 2;
    DrawNumber(entry, packet, &digits, 98765, 5);
    EXPECT_EQ(Chain(entry).size(), 2u + 1u);
    EXPECT_EQ(PacketBudget, 0);
    ClearOTagR(table, 1024);
    DrawNumber(entry, packet, &digits, 1, 1);
    EXPECT_EQ(Chain(entry).size(), 1u);  // the draw mode alone
}

TEST_F(Sprites2D, TextCellsFromASixteenColumnSheet)
{
    SpriteDrawRecord text = {sheets, 0x808080, 100, 60, 4096, 4096, 0};
    const uint8_t string[] = {'A', 0x21, 0x7F, 'z', 0};
    // The limit of 3 stops the text before the z; a limit of -1 runs to the terminating zero.
    DrawText(entry, packet, &text, string, 0, 0x304050, 3);
    std::vector<uint32_t *> chain = Chain(entry);
    ASSERT_EQ(chain.size(), 4u);  // three characters and the draw mode
    // A character's low four bits pick the column and the rest the row: A is 0x41, so column 1 and
    // row 4, giving u 10 and v 64 + 4 * 8.
    const struct {
        int x, u, v;
    } cells[] = {{100, 10, 64 + 32}, {110, 10, 64 + 16}, {120, 150, 64 + 56}};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(WordsOf(chain[3 - i]), SprtWords(0x64, 0x304050, cells[i].x, 60, cells[i].u, cells[i].v, CLUT, 10, 8))
            << i;
    }
    // DrawTextAt draws at the place's position, the whole string.
    ClearOTagR(table, 1024);
    SpriteDrawRecord place = {nullptr, 0, 7, 9, 0, 0, 0};
    DrawTextAt(entry, packets, &text, string, 0, 0x304050, -1, &place);
    chain = Chain(entry);
    ASSERT_EQ(chain.size(), 5u);
    EXPECT_EQ(Word(chain[4], 1), XY(7, 9));
    // Index 1 is the last character, as index 0 is the draw mode: three cells on from 7 is 37.
    EXPECT_EQ(Word(chain[1], 1), XY(37, 9));
}

TEST_F(Sprites2D, TextGoesThroughTheDeviceAsTexturedQuads)
{
    SpriteDrawRecord text = {sheets, 0x808080, 10, 20, 4096, 4096, 0};
    DrawText(&table[5], packet, &text, (const uint8_t *)"OK!", 0, 0x808080, -1);
    DrawTable();
    std::vector<std::vector<D3DTLVERTEX>> glyphs = Quads();
    ASSERT_EQ(glyphs.size(), 3u);
    for (int i = 0; i < 3; i++) {
        // Drawn right to left; at size 11 a console pixel is two device pixels.
        const std::vector<D3DTLVERTEX> &v = glyphs[i];
        // Starts above any screen coordinate and takes the minimum, so the check does not rely on
        // the order of a quad's corners.
        float left = 1e9f, top = 1e9f;
        for (const D3DTLVERTEX &corner : v) {
            left = corner.sx < left ? corner.sx : left;
            top = corner.sy < top ? corner.sy : top;
        }
        // The first quad to arrive is the last character, so i = 0 is expected at 10 + 20 = 30.
        EXPECT_FLOAT_EQ(left, DeviceCoordinate(10 + 10 * (2 - i))) << i;
        EXPECT_FLOAT_EQ(top, DeviceCoordinate(20)) << i;
    }
}

// Debug mode counts as on when DebugMode is 0. The match count lives in a global between calls, so
// the word builds up one character at a time, and a mismatch uses up its character: in VVorlakx
// the second V resets the count, and the o after it finds nothing begun.
TEST(HiddenWord, SwitchesDebugModeWithTheCharacterAfterIt)
{
    const struct {
        std::string drawn;
        int32_t debugMode;
    } cases[] = {
        {"Vorlak", 1},          // the word alone: the next character decides
        {"Vorlak ", 0},
        {"xxVorlakx", 0},
        {"VVorlakx", 1},        // a repeated first letter restarts at 0, not 1
        {"VorVorlak!", 1},      // the second V does not count as a first letter
        {"VorxVorlak!", 0},
        {"Vorlxak!", 1},
        {"vorlak!", 1},
    };
    for (const auto &c : cases) {
        DebugMode = 1;
        // Clears progress left by the case before; the bare word, for one, ends with a full match
        // still waiting for its next character.
        HiddenWordMatched = 0;
        for (char ch : c.drawn) {
            MatchHiddenWord((uint8_t)ch);
        }
        EXPECT_EQ(DebugMode, c.debugMode) << c.drawn;
    }
    // Once on, debug mode stays on whatever is drawn.
    for (char ch : std::string("Vorlak!Vor abc")) {
        MatchHiddenWord((uint8_t)ch);
    }
    EXPECT_EQ(DebugMode, 0);
    // Puts the globals back so that debug mode does not stay on for later tests.
    DebugMode = 1;
    HiddenWordMatched = 0;
}
