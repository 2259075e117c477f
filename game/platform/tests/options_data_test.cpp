// The options' pictures and texts as the generated CD carries them: the
// pictures read by ImageMagick as the bitmap files the screens expect, and
// the texts rendered into the text images with the widths worked out by
// hand from the glyph table.
#include "tessel_test.h"
#include "game_cd.h"
#include "platform/options.h"
#include <string>

namespace {

std::string DataFile(const char *name) { return WineToUnixPath(GameCdFolder("plain") + "FRENCH\\DATA\\" + name); }

std::string Identify(const std::string &command)
{
    std::string output;
    EXPECT_EQ(RunHostCommand(command, &output), 0) << command << "\n" << output;
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
    return output;
}

// Glyph ink (colour 1) in an image's rectangle.
int Ink(const TextImage &image, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; y++) {
        for (int x = x0; x < x1; x++) n += image.pixels[y * TEXT_IMAGE_SIZE + x] == 1;
    }
    return n;
}

TEST(OptionData, PicturesAreEightBitBitmapsWithTheirPieces)
{
    const struct {
        const char *file, *format, *points, *colours;
    } cases[] = {
        // the glyph sheet: 6 rows of 31 cells; glyph 0's top line is ink
        {"FONT.PIC", "BMP3 320x84 8", "%[pixel:p{0,2}] %[pixel:p{0,0}]", "srgb(255,255,255) srgb(0,0,0)"},
        // the background's ramp and its squares (row 200, odd square: colour 204)
        {"BACKGRND.PIC", "BMP3 256x256 8", "%[pixel:p{0,0}] %[pixel:p{40,200}]", "srgb(0,0,64) srgb(25,51,217)"},
        // cursor, top-left corner, knob, and colour 0 between the pieces
        {"FRAMEMOD.PIC", "BMP3 256x256 8", "%[pixel:p{240,8}] %[pixel:p{64,0}] %[pixel:p{142,32}] %[pixel:p{100,20}]",
         "srgb(255,224,0) srgb(224,176,64) srgb(255,255,255) srgb(0,0,0)"},
    };
    for (const auto &c : cases) {
        std::string file = "BMP:'" + DataFile(c.file) + "'";
        EXPECT_EQ(Identify("identify -format '%m %wx%h %z' " + file), c.format) << c.file;
        EXPECT_EQ(Identify("convert " + file + " -format '" + c.points + "' info:"), c.colours) << c.file;
    }
}

class OptionTexts : public ::testing::Test {
protected:
    GameCdOnDrive cd;
    void SetUp() override
    {
        ASSERT_TRUE(cd.Ready());
        ForgetOptionData();
    }
    void TearDown() override { ForgetOptionData(); }
};

TEST_F(OptionTexts, LinesAreRenderedWithTheirWidths)
{
    LoadOptionData();
    // Widths by hand: "Options" O 7 p 5 t 4 i 2 o 6 n 5 s 6; "Son" 6 6 5;
    // "Résolution" with é (233 -> glyph 163, 5 wide); "Carré"; the key name
    // "Pavé /" with its space of 4; the marker "..." after the 85 names.
    EXPECT_EQ(ConfigWidths[0], 35);
    EXPECT_EQ(ConfigWidths[2], 17);
    EXPECT_EQ(ConfigWidths[36], 47);
    EXPECT_EQ(ActionWidths[4], 24);
    EXPECT_EQ(KeyNames[72].width, 30);
    EXPECT_EQ(KeyNames[KEY_MARKER].width, 6);
    // Line 2 on row 2 of image 1, inked over its width only; line 18 opens
    // image 2; joystick name 18 stands in the second column.
    EXPECT_GT(Ink(TextImages[TEX_CONFIG_1], 0, 28, 17, 42), 20);
    EXPECT_EQ(Ink(TextImages[TEX_CONFIG_1], 17, 28, 256, 42), 0);
    EXPECT_GT(Ink(TextImages[TEX_CONFIG_2], 0, 0, ConfigWidths[18], 14), 20);
    EXPECT_GT(Ink(TextImages[TEX_JOYSTICK], 128, 0, 256, 14), 20);
    // Every key has a name, packed in rows that end by 253 pixels.
    for (int i = 0; i <= KEY_NAMES; i++) {
        EXPECT_GT(KeyNames[i].width, 0) << i;
        EXPECT_LE(KeyNames[i].x + KeyNames[i].width, KEY_ROW_LIMIT) << i;
        if (i) EXPECT_TRUE(KeyNames[i].row == KeyNames[i - 1].row ? KeyNames[i].x == KeyNames[i - 1].x + KeyNames[i - 1].width
                                                                : KeyNames[i].row == KeyNames[i - 1].row + 1 && KeyNames[i].x == 0)
                               << i;
        EXPECT_GT(Ink(TextImages[TEX_KEYS], KeyNames[i].x, KeyNames[i].row * 14, KeyNames[i].x + KeyNames[i].width,
                      KeyNames[i].row * 14 + 14),
                  0)
            << i;
    }
}

TEST_F(OptionTexts, AMissingFileLeavesOnlyItsTextsEmpty)
{
    ASSERT_TRUE(cd.Remove("FRENCH\\DATA\\CONFIG.TXT"));
    LoadOptionData();
    for (int i = 0; i < CONFIG_LINES; i++) EXPECT_EQ(ConfigWidths[i], 0) << i;
    EXPECT_EQ(Ink(TextImages[TEX_CONFIG_1], 0, 0, 256, 256), 0);
    EXPECT_EQ(ActionWidths[4], 24);
}

}  // namespace
