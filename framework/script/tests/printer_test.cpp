// PRINTER: a job recorded on a bitmap-backed DC of 210 x 297 mm at 2 dots
// a millimetre, with the print dialog, the printer's DC and the document
// calls stood in for.
#include "page_fixture.h"
#include "script_fixture.h"
#include "printer.h"

namespace {

// Must agree with what A4 and TwoDotsAMillimetre report: 420 / 210 and 594 / 297 both give 2 dots
// a millimetre.
enum { DOTS_X = 420, DOTS_Y = 594 };

struct Recorder {
    HBITMAP bitmap = nullptr;
    // Belongs to bitmap and is gone once that is deleted.
    uint32_t *bits = nullptr;  // top-down 32-bit pixels 0x00RRGGBB
    HDC dc = nullptr;
    std::vector<std::string> calls;
    std::string documentName;
    ABORTPROC abort = nullptr;
    bool dialogAnswers = true;
    bool startDocFails = false;

    // Takes dots from the top left corner, with no range check, and needs an earlier NewDC, which
    // sets bits.
    COLORREF At(int x, int y)
    {
        // GDI may batch drawing calls; without the flush, reading the section's memory directly
        // could miss the last ones.
        GdiFlush();
        uint32_t v = bits[y * DOTS_X + x];
        // A COLORREF has red in its low byte, the pixel has it in bits 16 to 23: 0x00FF0000
        // becomes RGB(255, 0, 0).
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }
    // A fresh white sheet behind a new DC.
    HDC NewDC()
    {
        // The section is made once and reused, so bits keeps its address from job to job.
        if (!bitmap) {
            BITMAPINFO info = {};
            // The negative height puts row 0 at the top, which lets At() use y * DOTS_X + x; rows
            // of 32-bit pixels need no padding.
            info.bmiHeader = {sizeof(BITMAPINFOHEADER), DOTS_X, -DOTS_Y, 1, 32, BI_RGB};
            bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, (void **)&bits, nullptr, 0);
        }
        // Whitened on each call, so a test sees nothing of an earlier job.
        for (int i = 0; i < DOTS_X * DOTS_Y; i++) {
            bits[i] = 0xFFFFFF;
        }
        dc = CreateCompatibleDC(nullptr);
        SelectObject(dc, bitmap);
        return dc;
    }
};
// Set for the life of a StandInPrinter and null otherwise; the procedures below use it unchecked.
Recorder *Current;

BOOL TESSEL_API StandInDialog(PRINTDLGA *dialog)
{
    // PD_RETURNDEFAULT asks for the default printer without showing a dialog, so this path leaves
    // no "dialog" in the calls.
    if (dialog->Flags & PD_RETURNDEFAULT) {
        // The first 8 bytes are room for the four WORDs of DEVNAMES. The texts follow at 8, at 8 +
        // 9 = 17 and at 17 + 6 = 23, each length counting its NUL; the offsets below must change
        // with the texts.
        const char names[] = "\0\0\0\0\0\0\0\0winspool\0Paper\0FILE:\0";
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof names);
        DEVNAMES *devnames = (DEVNAMES *)GlobalLock(memory);
        memcpy(devnames, names, sizeof names);
        devnames->wDriverOffset = 8;
        devnames->wDeviceOffset = 17;
        devnames->wOutputOffset = 23;
        GlobalUnlock(memory);
        // The memory is handed over with the handle; nothing here frees it.
        dialog->hDevNames = memory;
        return TRUE;
    }
    Current->calls.push_back("dialog");
    // FALSE is also what a cancelled dialog returns; hDC is left untouched.
    if (!Current->dialogAnswers) {
        return FALSE;
    }
    dialog->hDC = Current->NewDC();
    return TRUE;
}

HDC TESSEL_API StandInContext(int create, const char *, const char *, const char *, const DEVMODEA *)
{
    // With create at 0 the caller gets a plain memory DC, and the recorded sheet and dc stay as
    // they are.
    return create ? Current->NewDC() : CreateCompatibleDC(nullptr);
}

int WINAPI RecordStartDoc(HDC, const DOCINFOA *document)
{
    // Recorded before the outcome is chosen, so a refused start shows up in the calls too.
    Current->calls.push_back("StartDoc");
    // Copied into a string, so the test can read it after the caller's buffer has gone.
    Current->documentName = document->lpszDocName;
    return Current->startDocFails ? 0 : 1;
}
int WINAPI RecordEndDoc(HDC)
{
    Current->calls.push_back("EndDoc");
    return 1;
}
int WINAPI RecordStartPage(HDC)
{
    Current->calls.push_back("StartPage");
    return 1;
}
int WINAPI RecordEndPage(HDC)
{
    Current->calls.push_back("EndPage");
    return 1;
}
int WINAPI RecordAbortProc(HDC, ABORTPROC procedure)
{
    // Kept so that a test can call the procedure itself with chosen error codes.
    Current->abort = procedure;
    return 1;
}
int WINAPI A4(HDC, int32_t *size)
{
    size[0] = 210;
    size[1] = 297;
    return 1;
}
void WINAPI TwoDotsAMillimetre(HDC, int32_t *pixels)
{
    pixels[0] = DOTS_X;
    pixels[1] = DOTS_Y;
}

struct StandInPrinter : Recorder {
    StandInPrinter()
    {
        // Comes before the procedures are installed, since they reach the record through it.
        Current = this;
        SetPrinterProcs(StandInDialog, StandInContext);
        // Filled by position: the order of the procedures has to follow the table's.
        PrinterDocument = {RecordStartDoc, RecordEndDoc, RecordStartPage, RecordEndPage, RecordAbortProc, A4,
                           TwoDotsAMillimetre};
    }
    ~StandInPrinter()
    {
        SetPrinterProcs(nullptr, nullptr);
        // Puts the system's calls back, so that later tests do not reach a record that no longer
        // exists.
        PrinterDocument = SystemPrinterDocument;
        DeleteObject(bitmap);
        Current = nullptr;
    }
};

const char Declarations[] = "N\r\nW\r\nH\r\n";
// The area starts at 10, 10 mm and is 190 x 277 mm, which is dots 20 to 399 across and 20 to 573
// down. Its 1900 x 2770 logical units make 10 a millimetre, or 5 a dot.
const char Open[] = "PRINTER OPEN 10, 10, 190, 277, 1900, 2770 -> N";

}  // namespace

TEST(Printer, AreaMappingClippingAndModes)
{
    StandInPrinter printer;
    SnippetTask task(Declarations);
    Task *t = task.app.task;
    RunStatementTable(task, {{Open, "N", "1"}});
    ASSERT_NE(t->printerJob, nullptr);
    EXPECT_EQ(printer.calls, (std::vector<std::string>{"StartDoc", "StartPage"}));
    // Just the fixed start of the name is compared; the rest is left open.
    EXPECT_EQ(printer.documentName.substr(0, 7), "Tessel ");

    // Logical (0, 0) is dot (20, 20); nothing lands outside the area.
    ASSERT_EQ(task.Run("PRINTER COL 255, 0, 0\nPRINTER BOX -500, -500, 3000, 4000"), std::vector<std::string>());
    // The box reaches far beyond the area on each side, so these two are the corner dots of the
    // clip, and the four after them lie just outside it.
    EXPECT_EQ(printer.At(20, 20), RGB(255, 0, 0));
    EXPECT_EQ(printer.At(399, 573), RGB(255, 0, 0));
    EXPECT_EQ(printer.At(19, 100), RGB(255, 255, 255));
    EXPECT_EQ(printer.At(100, 19), RGB(255, 255, 255));
    EXPECT_EQ(printer.At(400, 100), RGB(255, 255, 255));
    EXPECT_EQ(printer.At(100, 574), RGB(255, 255, 255));

    // Mode -1 inverts what lies under the line.
    ASSERT_EQ(task.Run("PRINTER LINE 0, 1000, 1900, 1000, -1"), std::vector<std::string>());
    // Logical y 1000 is dot 20 + 1000 / 5 = 220. Red inverted is (0, 255, 255); two dots lower the
    // box is unchanged.
    EXPECT_EQ(printer.At(100, 220), RGB(0, 255, 255));
    EXPECT_EQ(printer.At(100, 222), RGB(255, 0, 0));

    // A frame in plain RGB (one value).
    ASSERT_EQ(task.Run("PRINTER COL 0x0000FF\nPRINTER RECT 100, 100, 100, 100"), std::vector<std::string>());
    // Logical 100 is dot 20 + 100 / 5 = 40, the frame's corner; its side of 100 units is 20 dots,
    // so (50, 50) is well inside.
    EXPECT_EQ(printer.At(40, 40), RGB(0, 0, 255));
    EXPECT_EQ(printer.At(50, 50), RGB(255, 0, 0));  // inside the frame

    // Text: a line per LF, in the job's colour.
    ASSERT_EQ(task.Run("PRINTER COL 0, 0, 0\nPRINTER BOX 0, 2200, 1900, 500\nPRINTER COL 0xFFFFFF\n"
                       "PRINTER FONT \"Arial\", 0, 100, 1, 0, 0\n"
                       "PRINTER PR 0, 2200, \"Hi\\nthere %d\", 5"),
              std::vector<std::string>());
    // White text on a black box that starts at dot 20 + 2200 / 5 = 460. Glyph shapes depend on the
    // font, so the test counts white dots instead of comparing them.
    int white = 0;
    for (int y = 460; y < 530; y++) {
        for (int x = 20; x < 120; x++) {
            white += printer.At(x, y) == RGB(255, 255, 255);
        }
    }
    EXPECT_GT(white, 20);

    // The abort procedure: errors other than a full disk cancel.
    ASSERT_NE(printer.abort, nullptr);
    EXPECT_TRUE(printer.abort(printer.dc, 0));
    EXPECT_TRUE(printer.abort(printer.dc, SP_OUTOFDISK));
    EXPECT_FALSE(printer.abort(printer.dc, SP_ERROR));
    EXPECT_FALSE(printer.abort(printer.dc, SP_USERABORT));

    // Forgets the opening calls, so the list below holds what PAGE and CLOSE cause.
    printer.calls.clear();
    ASSERT_EQ(task.Run("PRINTER PAGE\nPRINTER CLOSE"), std::vector<std::string>());
    // PAGE ends one sheet and starts the next; CLOSE has to end that sheet before the document.
    EXPECT_EQ(printer.calls, (std::vector<std::string>{"EndPage", "StartPage", "EndPage", "EndDoc"}));
    EXPECT_EQ(t->printerJob, nullptr);
    EXPECT_EQ(t->printerDC, nullptr);
    EXPECT_EQ(t->modal, 0);
    // Without a job drawing does nothing.
    ASSERT_EQ(task.Run("PRINTER BOX 0, 0, 100, 100\nPRINTER ? \"x\"\nPRINTER FLUSH"), std::vector<std::string>());
}

TEST(Printer, TextBlocks)
{
    StandInPrinter printer;
    SnippetTask task(Declarations);
    Task *t = task.app.task;
    RunStatementTable(task, {{Open, "N", "1"}});
    ASSERT_EQ(task.Run("PRINTER FONT \"Arial\", 0, 100, 1, 0, 0\nPRINTER T \"c\", 0, 0, 1900\nPRINTER ? \"ab\"\nPRINTER ?\nPRINTER ? \"cd\", 5, 1.5\n"
                       "PRINTER ? F \"%03d\", 7"),
              std::vector<std::string>());
    // Pieces are appended without separators: "ab", a line break from the bare ?, then "cd", "5",
    // "1.5" and the formatted "007".
    EXPECT_STREQ(t->printerJob->blockText, "ab\ncd51.5007");
    EXPECT_EQ(t->printerJob->blockFormat, 1);
    // The right edge is the last unit inside the width: 0 + 1900 - 1.
    EXPECT_EQ(t->printerJob->blockRect.right, 1899);
    EXPECT_EQ(t->printerJob->blockRect.bottom, 32767);

    // The old array is freed before its place in the table is overwritten. The new one has 3
    // elements, so index 1 is valid and 5 is not.
    DeleteArray(t->arrays[2]);
    t->arrays[2] = CreateArray(ARRAY_STRING, 3);
    StringToArray(t->arrays[2], 1, "element");
    RunStatementTable(task, {
        {"PRINTER ? A 2, 1", nullptr, ""},
        {"PRINTER ? A 2, 5", nullptr, "Error: Array 2: Illegal index 5"},
        {"PRINTER ? A 3, 0", nullptr, "Error: Array 3: Illegal index 0"},
        {"PRINTER ? A 21, 0", nullptr, "Error: Invalid array: 21"},
    });
    // The three refused statements added nothing to the block.
    EXPECT_STREQ(t->printerJob->blockText, "ab\ncd51.5007element");

    // A flush draws the block (wrapped) and empties it.
    ASSERT_EQ(task.Run("PRINTER FLUSH"), std::vector<std::string>());
    EXPECT_EQ(t->printerJob->blockLength, 0);
    EXPECT_TRUE(IsRectEmpty(&t->printerJob->blockRect));
    int dark = 0;
    // Two lines of 100 / 5 = 20 dots each, over the full width of the area.
    for (int y = 20; y < 60; y++) {
        for (int x = 20; x < 400; x++) {
            dark += printer.At(x, y) == RGB(0, 0, 0);
        }
    }
    EXPECT_GT(dark, 20);

    // A block is cut at 10240 characters.
    std::string fill = "PRINTER T \"R\", 0, 0, 1900\n";
    // 45 texts of 250 make 11250 characters. After 40 of them the block holds 10000, so the cut
    // falls inside the 41st.
    for (int i = 0; i < 45; i++) {
        fill += "PRINTER ? \"" + std::string(250, 'a' + i % 26) + "\"\n";
    }
    ASSERT_EQ(task.Run(fill), std::vector<std::string>());
    EXPECT_EQ(t->printerJob->blockLength, 10240);
    EXPECT_EQ(t->printerJob->blockFormat, 2);
    // The terminator stands directly behind the last character kept, also in a full block.
    EXPECT_EQ(strlen(t->printerJob->blockText), 10240u);
    ASSERT_EQ(task.Run("PRINTER CLOSE"), std::vector<std::string>());
}

TEST(Printer, PagesFontsSizesAndDialogs)
{
    StandInPrinter printer;
    SnippetTask task(Declarations);
    Task *t = task.app.task;
    PageWindow *record = FindPage(t, 1);
    OpenPage(record, 40, 20, TestPalette());
    PageFill(record->page, PALETTEINDEX(100));
    // The sheet has no palette, so the copied index must arrive as the RGB value of its palette
    // entry.
    PALETTEENTRY c = TestColour(100);
    RunStatementTable(task, {{Open, "N", "1"}});
    // 200 logical units are 40 dots.
    ASSERT_EQ(task.Run("PRINTER COPY 0, 0, 200, 100, 1, 0, 0, 40, 20"), std::vector<std::string>());
    EXPECT_EQ(printer.At(30, 30), RGB(c.peRed, c.peGreen, c.peBlue));
    // The copy covers 40 x 20 dots from (20, 20), which makes (59, 39) its last dot.
    EXPECT_EQ(printer.At(59, 39), RGB(c.peRed, c.peGreen, c.peBlue));
    EXPECT_EQ(printer.At(61, 30), RGB(255, 255, 255));
    ASSERT_EQ(task.Run("PRINTER COPY 0, 0, 200, 100, 7"), std::vector<std::string>());  // no bitmap: nothing

    ASSERT_EQ(task.Run("PRINTER FONT \"Arial\", 0, 60, 1, 0, 0"), std::vector<std::string>());
    LOGFONTA seen = {};
    GetObjectA(t->printerJob->font, sizeof seen, &seen);
    // The height reads back in logical units, not in dots.
    EXPECT_EQ(seen.lfHeight, 60);
    EXPECT_EQ(seen.lfWeight, 700);

    // H is set to 0 first in the second row, so 297 can come from that statement alone.
    RunStatementTable(task, {
        {"PRINTER SIZE -> W, H", "W", "210"},
        {"SET H, 0\nPRINTER SIZE 2 -> W, H", "H", "297"},
    });

    // The dialog (-1): cancelled leaves no job; answered, a new job ends the old one.
    ASSERT_EQ(task.Run("PRINTER CLOSE"), std::vector<std::string>());
    printer.calls.clear();
    printer.dialogAnswers = false;
    RunStatementTable(task, {{"PRINTER OPEN 0, 0, 210, 297, 210, 297, -1 -> N", "N", "0"}});
    // A cancelled dialog must not reach any document call.
    EXPECT_EQ(printer.calls, std::vector<std::string>{"dialog"});
    EXPECT_EQ(t->printerJob, nullptr);
    printer.dialogAnswers = true;
    RunStatementTable(task, {{"PRINTER OPEN 0, 0, 210, 297, 210, 297, -1 -> N", "N", "1"}});
    printer.calls.clear();
    RunStatementTable(task, {{"PRINTER OPEN 0, 0, 210, 297, 210, 297, -1 -> N", "N", "1"}});
    // The old job is ended after the dialog is answered and before the new document starts.
    EXPECT_EQ(printer.calls, (std::vector<std::string>{"dialog", "EndPage", "EndDoc", "StartDoc", "StartPage"}));

    // A document that cannot start leaves no job and no DC.
    printer.startDocFails = true;
    // A job from the row above is still open here; the failed OPEN must leave neither that one nor
    // a new one.
    RunStatementTable(task, {{Open, "N", "0"}});
    EXPECT_EQ(t->printerJob, nullptr);
    EXPECT_EQ(t->printerDC, nullptr);
    EXPECT_EQ(t->modal, 0);
}
