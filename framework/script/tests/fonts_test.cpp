// FONT: page fonts against the system's own text drawing, antialiasing
// settings, and colour-mix maps of a page's palette slot.
#include "page_fixture.h"
#include "script_fixture.h"
#include <set>

static const char Declarations[] = "N\r\nM\r\n";

// The faces Wine offers, in the order it lists them.
static int CALLBACK AddFace(const LOGFONTA *font, const TEXTMETRICA *, DWORD type, LPARAM data)
{
    auto *faces = (std::vector<std::string> *)data;
    // Faces whose names begin with '@' are the variants for vertical writing and would draw
    // rotated characters.
    if ((type & TRUETYPE_FONTTYPE) && font->lfFaceName[0] != '@') {
        faces->push_back(font->lfFaceName);
    }
    // Any nonzero value continues the enumeration.
    return 1;
}

static std::vector<std::string> Faces()
{
    std::vector<std::string> faces;
    HDC dc = GetDC(nullptr);
    LOGFONTA any = {};
    // With this character set and an empty face name Windows lists every face, once for each
    // character set it supports. The same name can therefore arrive several times.
    any.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExA(dc, &any, AddFace, (LPARAM)&faces, 0);
    ReleaseDC(nullptr, dc);
    // The set only remembers which names have passed; the vector keeps them in the order listed,
    // which the set alone would lose by sorting.
    std::set<std::string> seen;
    std::vector<std::string> distinct;
    for (const std::string &face : faces) {
        if (seen.insert(face).second) {
            distinct.push_back(face);
        }
    }
    return distinct;
}

// The text drawn by the page routine and by our own GDI calls on an
// 8-bit DIB of the same palette, with the same font description.
static std::vector<uint8_t> OwnDrawing(const LOGFONTA &description, int width, int height, const char *text)
{
    // The colour table must follow the header directly in memory, because the structure is passed
    // as a BITMAPINFO.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[256];
    } info = {};
    // The negative height makes the bitmap top-down, so row 0 is the top row and needs no flipping
    // when copied.
    info.header = {sizeof(BITMAPINFOHEADER), width, -height, 1, 8, BI_RGB};
    for (int i = 0; i < 256; i++) {
        PALETTEENTRY c = TestColour(i);
        // An RGBQUAD stores blue first, a PALETTEENTRY red first, so the parts are assigned by
        // name.
        info.colours[i] = {c.peBlue, c.peGreen, c.peRed, 0};
    }
    void *bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, (BITMAPINFO *)&info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    HFONT font = CreateFontIndirectA(&description);
    HGDIOBJ oldFont = SelectObject(dc, font);
    // White text on a transparent background at 4, 2 matches what the test asks of PageDrawText.
    // The bitmap starts out zeroed, like the page after PageClearBlack.
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, 4, 2, text, (int)strlen(text));
    // The pixels are read straight from memory, so pending GDI drawing has to be finished first.
    GdiFlush();
    int stride = (width + 3) & ~3;
    std::vector<uint8_t> pixels;
    for (int y = 0; y < height; y++) {
        // Copies only the visible width and drops the padding at the end of each row.
        pixels.insert(pixels.end(), (uint8_t *)bits + y * stride, (uint8_t *)bits + y * stride + width);
    }
    // GDI objects must not be deleted while selected into a device context, so the old ones go
    // back first.
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteObject(font);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return pixels;
}

static std::vector<uint8_t> PagePixels(Page *page)
{
    GdiFlush();
    int width = PageWidth(page), height = PageHeight(page);
    int stride = (width + 3) & ~3;
    std::vector<uint8_t> pixels;
    for (int y = 0; y < height; y++) {
        // Mode-1 pages are bottom-up DIB sections.
        const uint8_t *row = page->dibBits + (page->dibInfo.header.biHeight > 0 ? height - 1 - y : y) * stride;
        // Rows are added from the top down without padding, the same layout that OwnDrawing
        // returns, so the two vectors can be compared directly.
        pixels.insert(pixels.end(), row, row + width);
    }
    return pixels;
}

TEST(Fonts, PageFontsDrawAsTheSystemDraws)
{
    std::vector<std::string> faces = Faces();
    // The loop below draws with the first two faces.
    ASSERT_GE(faces.size(), 2u);
    SnippetTask task(Declarations);
    Task *t = task.app.task;
    PageWindow *record = FindPage(t, 1);
    PageSetMode(record->page, 1);
    OpenPage(record, 160, 40, TestPalette());
    ASSERT_EQ(record->page->mode, 1);
    // Script positions are twice the page's.
    const int32_t scaling[4] = {1, 2, 1, 2};
    memcpy(t->scaling, scaling, sizeof scaling);

    // The first round uses weight 400 with italics, the second 700 without, so each setting is
    // seen both ways.
    for (int i = 0; i < 2; i++) {
        SCOPED_TRACE(faces[i]);
        std::string script = "FONT SET \"" + faces[i] + "\", 0, 40, " + std::to_string(i) + ", " +
                             std::to_string(1 - i) + ", 0";
        ASSERT_EQ(task.Run(script), std::vector<std::string>());
        LOGFONTA seen = {};
        ASSERT_EQ(GetObjectA(record->page->font, sizeof seen, &seen), (int)sizeof seen);
        // The script asked for a height of 40, which the scaling halves.
        EXPECT_EQ(seen.lfHeight, 20);
        EXPECT_EQ(seen.lfWeight, 400 + 300 * i);
        EXPECT_EQ(seen.lfItalic, 1 - i);
        EXPECT_STREQ(seen.lfFaceName, faces[i].c_str());

        PageClearBlack(record->page);
        // White has to be found in the page's palette; the pixels come out as index 255, which is
        // counted below.
        record->page->colour = RGB(255, 255, 255);
        PageDrawText(record->page, 4, 2, 0, "Tessel 12");
        LOGFONTA description = {};
        description.lfHeight = 20;
        description.lfWeight = 400 + 300 * i;
        description.lfItalic = (BYTE)(1 - i);
        // 32 is the size of lfFaceName with its closing zero; longer names are cut to fit.
        lstrcpynA(description.lfFaceName, faces[i].c_str(), 32);
        std::vector<uint8_t> expected = OwnDrawing(description, 160, 40, "Tessel 12");
        std::vector<uint8_t> drawn = PagePixels(record->page);
        EXPECT_EQ(drawn, expected);
        // Two blank images would also be equal, so some white pixels are required.
        EXPECT_NE(std::count(drawn.begin(), drawn.end(), 255), 0);
    }
    ASSERT_EQ(task.Run("FONT FIXED"), std::vector<std::string>());
    // Stock fonts are shared system objects with a fixed handle, so comparing handles is enough.
    EXPECT_EQ(record->page->font, GetStockObject(SYSTEM_FIXED_FONT));
    ASSERT_EQ(task.Run("FONT SYSTEM"), std::vector<std::string>());
    EXPECT_EQ(record->page->font, GetStockObject(SYSTEM_FONT));

    // Without a current page.
    TesselSetVal(t, "PAGE", 12);
    EXPECT_EQ(task.Run("FONT SET \"x\", 0, 10, 0, 0, 0"), std::vector<std::string>{"Error: Illegal active page 12"});
    EXPECT_EQ(task.Run("FONT A"), std::vector<std::string>{"Error: Illegal active page 12"});
    // Puts the current page back to one that exists.
    TesselSetVal(t, "PAGE", 1);
}

TEST(Fonts, AntialiasingSettings)
{
    SnippetTask task(Declarations);
    Task *t = task.app.task;
    OpenPage(FindPage(t, 1), 16, 16, TestPalette());
    struct Case {
        const char *script;
        int on;
        double factor;
        std::vector<std::vector<int32_t>> shadows;  // newest first
    };
    // The rows share one task, and each sets the state anew: a plain FONT A after shadows leaves
    // none. The factor stands in parentheses and is held between 1.0 and 2.0, so 3.0 becomes 2.0
    // and 0.5 becomes 1.0. Each shadow takes three numbers, x, y and colour; an incomplete group,
    // as in "(1.25), 7", turns antialiasing off and puts the factor back to 2.0.
    const Case cases[] = {
        {"FONT A", 1, 2.0, {}},
        {"FONT A 0", 0, 2.0, {}},
        {"FONT A (1.5)", 1, 1.5, {}},
        {"FONT A 1", 0, 2.0, {}},
        {"FONT A (3.0)", 1, 2.0, {}},
        {"FONT A (0.5)", 1, 1.0, {}},
        {"FONT A 2, 2, 0", 1, 2.0, {{2, 2, 0}}},
        {"FONT A (1.25), 1, -1, 0xFF0000, 3, 4, 5", 1, 1.25, {{3, 4, 5}, {1, -1, 0xFF0000}}},
        {"FONT A (1.25), 7", 0, 2.0, {}},
        {"FONT ANTI", 1, 2.0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        ASSERT_EQ(task.Run(c.script), std::vector<std::string>());
        EXPECT_EQ(t->antialias, c.on);
        EXPECT_EQ(t->antialiasScale, c.factor);
        std::vector<std::vector<int32_t>> shadows;
        // The list is walked from its head, where the shadow named last in the statement stands.
        for (ShadowEntry *s = t->shadows; s; s = s->next) {
            shadows.push_back({s->x, s->y, (int32_t)s->colour});
        }
        EXPECT_EQ(shadows, c.shadows);
    }
    EXPECT_EQ(task.Run("FONT A (1.5"), std::vector<std::string>{"Interpreter: ')' expected"});
    EXPECT_EQ(task.Run("FONT XYZ"), std::vector<std::string>{"Interpreter: Unknown command 'FONT XYZ'"});
}

TEST(Fonts, MixMapsOfAPagesPalette)
{
    SnippetTask task("N\r\nM\r\n");
    Task *t = task.app.task;
    PageWindow *record = FindPage(t, 2);
    // Opening the page with a palette gives it the slot that the mix map belongs to.
    OpenPage(record, 16, 16, TestPalette());
    int32_t slot = record->page->paletteSlot;
    ASSERT_GE(slot, 0);
    std::string file = task.Path("MIX.MAP");
    // The map is deleted after saving, so the 1 from LOAD stands for a map read from the file.
    // Loading a missing file gives 0 and leaves the earlier map in place, as the comparison below
    // shows.
    RunStatementTable(task, {
        {"FONT CREATE 2", nullptr, ""},
        {"FONT SAVE 2, \"MIX.MAP\"", nullptr, ""},
        {"FONT DELETE 2", nullptr, ""},
        {"SET N, 5\nFONT LOAD 2, \"MIX.MAP\" -> N", "N", "1"},
        {"SET N, 5\nFONT LOAD 2, \"NONE.MAP\" -> N", "N", "0"},
        {"FONT LOAD 2 \"MIX.MAP\"", nullptr, "Interpreter: ',' expected"},
        {"FONT CREATE 11", nullptr, "Error: FONT CREATE: Illegal page number 11"},
        {"FONT SAVE 11, \"X.MAP\"", nullptr, "Error: FONT SAVE: Illegal page number 11"},
        {"FONT DELETE -11", nullptr, "Error: FONT DELETE: Illegal page number -11"},
        {"FONT LOAD 12, \"MIX.MAP\"", nullptr, "Error: FONT LOAD: Illegal page number 12"},
    });
    std::vector<uint8_t> saved = ReadWholeFile(file);
    // One byte for every pair of palette indices: 256 * 256.
    ASSERT_EQ(saved.size(), 65536u);
    ASSERT_NE(Palettes.slots[slot].mixMap, nullptr);
    EXPECT_EQ(memcmp(Palettes.slots[slot].mixMap, saved.data(), saved.size()), 0);
    // An entry mixes a colour with itself into itself.
    EXPECT_EQ(saved[7 * 256 + 7], 7);

    // The current page (PAGE) when no number is given.
    TesselSetVal(t, "PAGE", 2);
    // DELETE comes first, so the map found afterwards must come from the LOAD without a page
    // number.
    RunStatementTable(task, {
        {"FONT DELETE", nullptr, ""},
        {"SET N, 5\nFONT LOAD \"MIX.MAP\" -> N", "N", "1"},
    });
    EXPECT_NE(Palettes.slots[slot].mixMap, nullptr);

    // A page without a palette slot has no mix map.
    PageWindow *empty = FindPage(t, 3);
    // Page 3 was never opened here, which leaves its slot number negative.
    ASSERT_LT(empty->page->paletteSlot, 0);
    // CREATE and SAVE pass without a report, LOAD gives 0 although the file exists, and SAVE
    // creates no file.
    RunStatementTable(task, {
        {"FONT CREATE 3", nullptr, ""},
        {"SET N, 5\nFONT LOAD 3, \"MIX.MAP\" -> N", "N", "0"},
        {"FONT SAVE 3, \"NONE.MAP\"", nullptr, ""},
    });
    EXPECT_EQ(GetFileAttributesA(task.Path("NONE.MAP").c_str()), INVALID_FILE_ATTRIBUTES);
}
