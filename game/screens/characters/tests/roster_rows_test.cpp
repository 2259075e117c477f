// The roster's visible rows as drawn: each file's card icon from where the
// card directory put it, dark rows and half-through icons for files not
// picked, and the pointer at the cursor's row.
#include "drawing_fixture.h"
#include "packet_words.h"
#include "drawing/draw_2d.h"
#include "screens/characters/new_game.h"
#include <algorithm>
#include <string.h>
#include <vector>

namespace {

enum { GLYPH_WORD = 3, POINTER_WORD = 4, ICON_WORD = 64 + 62 };

struct Sprite {
    uint8_t code;
    uint32_t colour;
    int x, y, u, v, clut, w, h;
    uint16_t page;  // of the draw-mode packet drawn just before
};

class RosterRows : public WithGameDrawing {
protected:
    void SetUp() override
    {
        WithGameDrawing::SetUp();
        LevelTextureWords[0][GLYPH_WORD] = {0x20C, 0x1800};
        LevelTextureWords[0][POINTER_WORD] = {0x205, 0x0080};
        memset(pointers, 0, sizeof pointers);
        pointers[24] = {16, 8, 16, 16, 0, SPRITE_RAW, POINTER_WORD, 0};
        for (int j = 0; j < CARD_FILES; j++) {
            snprintf(::RosterRows[j], sizeof ::RosterRows[j], "File%-7dGue.N%d", j, j);
        }
    }
    // The textured rectangles drawn, each with the page of the draw mode
    // before it.
    std::vector<Sprite> Sprites()
    {
        std::vector<Sprite> found;
        uint16_t page = 0;
        for (const uint32_t *p : Chain(entry)) {
            uint8_t code = PacketCode(p);
            if (code == 0xE1) {
                page = (uint16_t)(Word(p, 0) & 0xFFFF);
            } else if ((code & 0xFC) == 0x64) {
                uint32_t xy = Word(p, 1), uv = Word(p, 2), wh = Word(p, 3);
                found.push_back({code, Word(p, 0) & 0xFFFFFF, (int16_t)(xy & 0xFFFF), (int16_t)(xy >> 16),
                                 (int)(uv & 0xFF), (int)(uv >> 8 & 0xFF), (int)(uv >> 16), (int)(wh & 0xFFFF),
                                 (int)(wh >> 16), page});
            }
        }
        return found;
    }
    uint32_t *entry = nullptr;
    SpriteDescriptor glyphs = {0, 0, 160, 128, 0, 0, GLYPH_WORD, 0};
    SpriteDescriptor pointers[25];
};

}  // namespace

TEST_F(RosterRows, IconsRowsAndThePointer)
{
    struct Case {
        int files, top, cursor;
        std::vector<int> picked;  // in pick order
    } cases[] = {
        {3, 0, 0, {}},
        {8, 2, 4, {3, 5}},
        {20, 14, 19, {15, 0, 17, 19}},  // the second sixteen from row 1 of the icon page
    };
    for (const Case &c : cases) {
        SetUp();
        entry = &table[10];
        Roster r = {};
        r.files = c.files, r.top = c.top, r.cursor = c.cursor;
        for (size_t k = 0; k < c.picked.size(); k++) r.picks[c.picked[k]] = (uint8_t)(k + 1);
        packet = DrawRosterRows(entry, packet, &r, &glyphs, pointers);
        std::vector<Sprite> sprites = Sprites();
        std::vector<Sprite> icons, arrows;
        for (const Sprite &s : sprites) {
            if (s.x == 72) icons.push_back(s);
            if (s.x == 52) arrows.push_back(s);
        }
        // Drawn last row first (packets linked last draw first).
        std::sort(icons.begin(), icons.end(), [](const Sprite &a, const Sprite &b) { return a.y < b.y; });
        int rows = c.files - c.top < ROSTER_VISIBLE ? c.files - c.top : ROSTER_VISIBLE;
        ASSERT_EQ((int)icons.size(), rows) << c.files;
        for (int i = 0; i < rows; i++) {
            int j = c.top + i;
            bool picked = r.picks[j] != 0;
            const Sprite &s = icons[i];
            EXPECT_EQ(s.y, 50 + 20 * i) << j;
            EXPECT_EQ(s.u, 16 * (j & 15)) << j;
            EXPECT_EQ(s.v, 32 + 64 * (j / 16)) << j;
            EXPECT_EQ(s.clut, (j & 15) | (510 + j / 16) << 6) << j;
            EXPECT_EQ(s.w, 16);
            EXPECT_EQ(s.h, 16);
            EXPECT_EQ(s.page & ~0x60, GamePageTable[15] & ~0x60) << j;
            EXPECT_EQ(s.code, picked ? 0x65 : 0x67) << j << ": half through only when not picked";
        }
        // The row texts: their first glyph (the "F" of "File") just right of
        // the icon, dark grey when not picked.
        for (int i = 0; i < rows; i++) {
            int j = c.top + i;
            int glyphsOnRow = 0;
            for (const Sprite &s : sprites) {
                if (s.y == 54 + 20 * i && s.x >= 102) {
                    glyphsOnRow++;
                    EXPECT_EQ(s.code & 1, r.picks[j] ? 1 : 0) << j;
                    if (!r.picks[j]) EXPECT_EQ(s.colour, 0x404040u) << j;
                }
            }
            EXPECT_GT(glyphsOnRow, 10) << j;
        }
        // One pointer, at the cursor's row, from the pointer entry.
        ASSERT_EQ(arrows.size(), 1u) << c.files;
        EXPECT_EQ(arrows[0].y, 52 + 20 * (c.cursor - c.top));
        EXPECT_EQ(arrows[0].u, 16);
        EXPECT_EQ(arrows[0].v, 8);
        EXPECT_EQ(arrows[0].clut, 0x0080);
        EXPECT_EQ(arrows[0].page & ~0x60, 0x205);
        EXPECT_EQ(LevelTextureWords[0][POINTER_WORD].page, 0x205) << "the pointer's word is left as it is";
    }
}

// Inside the roster's scaled layer, each icon and the pointer are framed
// by screen-shift packets.
TEST_F(RosterRows, IconsAndPointerAreFramedInTheScaledLayer)
{
    ScaledLayerSwitch = 1;
    ScaledLayerOffsetX = 160, ScaledLayerOffsetY = 60;
    entry = &table[10];
    Roster r = {};
    r.files = 1;
    packet = DrawRosterRows(entry, packet, &r, &glyphs, pointers);
    std::vector<uint32_t *> chain = Chain(entry);
    std::vector<uint8_t> codes;
    for (const uint32_t *p : chain) codes.push_back(PacketCode(p));
    // Drawing order: each framed sprite is shift, draw mode, sprite, shift back.
    auto framed = [&](int x) {
        for (size_t i = 0; i + 3 < chain.size(); i++) {
            if ((codes[i + 2] & 0xFC) == 0x64 && (int16_t)(Word(chain[i + 2], 1) & 0xFFFF) == x) {
                return codes[i] == codes[i + 3] && codes[i + 1] == 0xE1 && codes[i] != 0xE1 && (codes[i] & 0xFC) != 0x64;
            }
        }
        return false;
    };
    EXPECT_TRUE(framed(72)) << "the icon";
    EXPECT_TRUE(framed(52)) << "the pointer";
}
