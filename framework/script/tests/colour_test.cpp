// Colour correction through the task's variables, and cursor files made by
// icoutils' icotool.
#include "page_fixture.h"
#include "script_fixture.h"

namespace {

// The last character of the name picks the variable's type: '@' marks a floating-point variable,
// anything else an integer one. The value is held as a double for both.
struct Setting {
    const char *name;
    double value;
};

// A task whose correction variables hold the settings (others at their start).
struct Corrected {
    // The task is started before the settings are written, because they go into the variables of
    // app.task. Settings are applied in list order, so a name given twice would keep its last
    // value.
    explicit Corrected(std::initializer_list<Setting> settings) : app({})
    {
        app.Start();
        for (const Setting &s : settings) {
            // The name must not be empty, since its last character is read without a check.
            // "GAMMA_GREEN@" goes in as a float, "BRIGHT_RED" as an integer with any fraction cut
            // off.
            if (s.name[strlen(s.name) - 1] == '@') {
                TesselSetFloat(app.task, s.name, s.value);
            } else {
                TesselSetVal(app.task, s.name, (int32_t)s.value);
            }
        }
    }
    ScriptApp app;
};

// Header, colour table and pixels lie one after the other as in a packed DIB. The table has two
// entries, so biClrUsed must say 2; left at 0, an 8-bit picture would stand for 256 entries.
struct SmallPicture {
    BITMAPINFOHEADER info;
    RGBQUAD colours[2];
    uint8_t pixels[4];
};

}  // namespace

TEST(ColourCorrection, ChannelsAreLimitedAndClamped)
{
    struct Case {
        std::initializer_list<Setting> settings;
        COLORREF colour;
        COLORREF corrected;  // without the palette-relative bit
    };
    // Red 245 with offset 20 makes 265 and is clamped to 255. A gamma of 5.0 gives the result of
    // 4.0. A gain of -1.0 acts as 0, and the offset is added after the gain, so blue 200 becomes 0
    // + 9 = 9.
    const Case cases[] = {
        {{}, RGB(10, 128, 250), RGB(10, 128, 250)},
        {{{"BRIGHT_RED", 20}}, RGB(10, 128, 250), RGB(30, 128, 250)},
        {{{"BRIGHT_RED", 20}}, RGB(245, 0, 0), RGB(255, 0, 0)},
        // A negative offset darkens to 0; it never wraps to white.
        {{{"BRIGHT_GREEN", -30}}, RGB(10, 20, 200), RGB(10, 0, 200)},
        {{{"GAMMA_GREEN@", 5.0}}, RGB(0, 64, 0), RGB(0, (BYTE)Gamma(64, 4.0), 0)},
        {{{"TONAL_BLUE@", -1.0}, {"BRIGHT_BLUE", 9}}, RGB(1, 2, 200), RGB(1, 2, 9)},
        {{{"TONAL_RED@", 0.5}}, RGB(200, 0, 0), RGB(100, 0, 0)},
    };
    for (const Case &c : cases) {
        Corrected t(c.settings);
        COLORREF corrected = CorrectColour(t.app.task, c.colour);
        EXPECT_EQ(corrected, c.corrected | 0x02000000) << std::hex << c.colour;
    }

    // Reported back in script form; a gain of 0 has no inverse and gives 0.
    Corrected plain({});
    // A COLORREF keeps red in its low byte, so RGB(0x12, 0x34, 0x56) is 0x563412, while the script
    // form has red on top: 0x123456.
    EXPECT_EQ(UncorrectColour(plain.app.task, CorrectColour(plain.app.task, RGB(0x12, 0x34, 0x56))), 0x123456);
    Corrected offset({{"BRIGHT_RED", 20}, {"BRIGHT_BLUE", -10}});
    // The offsets are taken off again: red 30 - 20 = 10, blue 0 + 10 = 10, and green stays 0x34.
    EXPECT_EQ(UncorrectColour(offset.app.task, RGB(30, 0x34, 0)), 10 << 16 | 0x34 << 8 | 10);
    Corrected dark({{"TONAL_GREEN@", 0.0}});
    EXPECT_EQ(UncorrectColour(dark.app.task, RGB(1, 2, 3)), 1 << 16 | 0 << 8 | 3);
}

TEST(ColourCorrection, PicturesColourTablesAndEveryTrueColourPixel)
{
    Corrected t({{"BRIGHT_RED", 20}});
    // RGBQUAD runs blue, green, red, so the first entry has red 250, which becomes 270 and is
    // clamped to 255. The second has red 3 and becomes 23.
    SmallPicture picture = {{sizeof(BITMAPINFOHEADER), 2, 2, 1, 8, BI_RGB}, {{5, 6, 250, 0}, {1, 2, 3, 0}}, {}};
    picture.info.biClrUsed = 2;
    CorrectPictureColours(t.app.task, &picture.info, picture.pixels, &picture + 1);
    EXPECT_EQ(picture.colours[0].rgbRed, 255);
    EXPECT_EQ(picture.colours[0].rgbBlue, 5);
    EXPECT_EQ(picture.colours[1].rgbRed, 23);

    // 3 x 2 pixels of 24 bits: rows of 12 bytes, every pixel corrected.
    struct {
        BITMAPINFOHEADER info;
        uint8_t pixels[24];
    } deep = {{sizeof(BITMAPINFOHEADER), 3, 2, 1, 24, BI_RGB}, {}};
    CorrectPictureColours(t.app.task, &deep.info, deep.pixels, &deep + 1);
    for (int row = 0; row < 2; row++) {
        for (int x = 0; x < 3; x++) {
            // Red is the third byte of a pixel. The second row starts at byte 12, so its last red
            // is byte 20; stepping by the bare 9 bytes of three pixels would leave that one at 0.
            EXPECT_EQ(deep.pixels[row * 12 + x * 3 + 2], 20) << x << "," << row;
            EXPECT_EQ(deep.pixels[row * 12 + x * 3], 0);
        }
        EXPECT_EQ(deep.pixels[row * 12 + 9], 0);  // padding untouched
    }
}

// Cursor files made by icotool; the reader refuses what does not fit.
TEST(CursorFiles, FromIcotoolAndRefusedWhenTheyDoNotFit)
{
    ScratchFolder folder;
    // These paths go bare into both the Python source and the shell command, so HostPath has to
    // deliver them already quoted.
    std::string png = HostPath(folder.File("ARROW.PNG")), big = HostPath(folder.File("BIG.PNG"));
    std::string script =
        "from PIL import Image\n"
        "im = Image.new('RGBA', (32, 32), (0, 0, 0, 0))\n"
        "for i in range(32):\n"
        "    im.putpixel((i, i), (255, 255, 255, 255))\n"
        "    im.putpixel((i, 31 - i), (0, 0, 0, 255))\n"
        "im.save(" + png + ")\n"
        "im.resize((48, 48)).save(" + big + ")\n";
    folder.Write("make.py", script);
    std::string output;
    ASSERT_EQ(RunHostCommand("cd " + HostPath(folder.Path()) + " && /usr/bin/python3 make.py && "
                             "icotool -c --cursor -X 3 -Y 5 -o ARROW.CUR ARROW.PNG && "
                             "icotool -c --cursor -X 1 -Y 1 -o BIG.CUR BIG.PNG && "
                             "icotool -c -o ICON.ICO ARROW.PNG",
                             &output),
              0)
        << output;

    HCURSOR cursor = LoadCursorFile(folder.File("ARROW.CUR").c_str());
    ASSERT_NE(cursor, nullptr);
    ICONINFO info = {};
    ASSERT_TRUE(GetIconInfo(cursor, &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 3u);
    EXPECT_EQ(info.yHotspot, 5u);
    BITMAP mask;
    GetObjectA(info.hbmMask, sizeof mask, &mask);
    EXPECT_EQ(mask.bmWidth, 32);
    // GetIconInfo hands out copies of the bitmaps that the caller must delete. A monochrome cursor
    // has no colour bitmap, hence the test for null.
    DeleteObject(info.hbmMask);
    if (info.hbmColor) {
        DeleteObject(info.hbmColor);
    }
    DestroyCursor(cursor);

    EXPECT_EQ(LoadCursorFile(folder.File("BIG.CUR").c_str()), nullptr);   // over 32 x 32
    EXPECT_EQ(LoadCursorFile(folder.File("ICON.ICO").c_str()), nullptr);  // type 1
    EXPECT_EQ(LoadCursorFile(folder.File("NONE.CUR").c_str()), nullptr);
    std::vector<uint8_t> bytes = ReadWholeFile(folder.File("ARROW.CUR"));
    // The mask of a 32 x 32 image takes 32 rows of 4 bytes at the end of the file, so 40 bytes
    // less removes ten rows.
    folder.Write("CUT.CUR", bytes.data(), bytes.size() - 40);  // the mask cut short
    EXPECT_EQ(LoadCursorFile(folder.File("CUT.CUR").c_str()), nullptr);
    // An image that claims more colours than it holds.
    std::vector<uint8_t> lying = bytes;
    // The image follows a 6-byte file header and one 16-byte directory entry, hence 22, and
    // biClrUsed lies 32 bytes into its BITMAPINFOHEADER.
    lying[22 + 32] = 200;  // biClrUsed of the image at offset 22
    folder.Write("LYING.CUR", lying.data(), lying.size());
    EXPECT_EQ(LoadCursorFile(folder.File("LYING.CUR").c_str()), nullptr);
}
