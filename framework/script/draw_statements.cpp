// Drawing statements on the current page: clearing, colour, clip region,
// boxes, lines and outlines, pictures with hot areas, copies and exchanges
// between pages, titles, centring, the dissolve, the backdrop, and the
// scaling, measuring and sleeping statements.
#include "script.h"
#include <string.h>

// --- Helpers shared by the page statements ------------------------------------------------

PageWindow *ActivePage(Task *task)
{
    // Number 0 asks FindPage for the current page. Callers use the result untested, so they rely
    // on ReportBadPage not returning.
    PageWindow *record = FindPage(task, 0);
    if (!record) {
        ReportBadPage(task, nullptr, 0);
    }
    return record;
}

PageWindow *NamedPage(Task *task, const char *name, int32_t number)
{
    PageWindow *record = FindPage(task, number);
    if (!record) {
        ReportBadPage(task, name, number);
    }
    return record;
}

// Both values are read before scaling because ScaleToPage converts them as a pair. Widths and
// heights are read through here too, so sizes scale in the same way as positions.
void ReadPoint(Par *par, int32_t *x, int32_t *y)
{
    *x = EvalInt(par);
    ReadComma(par, true);
    *y = EvalInt(par);
    ScaleToPage(par->task, x, y);
}

void ReadNextPoint(Par *par, int32_t *x, int32_t *y)
{
    ReadComma(par, true);
    ReadPoint(par, x, y);
}

// Gives back the image that ReadPicture took from a memory block, at whichever exit the statement
// leaves the picture's scope. A picture given by file name has no image and needs nothing.
ScriptPicture::~ScriptPicture()
{
    if (block && image) {
        memoryFreeBitmap(block, image);
    }
}

// Tells the forms of a statement apart: a star starts a memory block and a string is a file name,
// while anything else belongs to the form with numbers.
bool PictureNext(Par *par)
{
    SkipBlanks(par);
    return *par->cursor == '*' || NextArgumentKind(par) == ARG_STRING;
}

void ReadPicture(Par *par, ScriptPicture &picture)
{
    // The name stays empty in the memory block form, so callers test image to know which of the
    // two sources applies.
    picture.name[0] = 0;
    if (ReadStar(par)) {
        picture.block = ReadMemoryBlock(par);
        picture.image = memoryGetBitmap(picture.block, 0);
        if (!picture.image) {
            RaiseScriptError(1, "%08X: memory block does not contain bitmap data",
                             (unsigned)(uintptr_t)picture.block);
        }
        return;
    }
    ReadStringArgument(par, picture.name, false);
}

// --- Clearing, colour, clip region ------------------------------------------------------

static void Clear(Par *par, bool white)
{
    PageWindow *record = ActivePage(par->task);
    // Animations end before the clear, as one still running could draw on the emptied page.
    StopWindowAnimations(par->task, record);
    if (white) {
        PageClearWhite(record->page);
    } else {
        PageClearBlack(record->page);
    }
    FlushPageDrawing(record);
}

static void StatementBlack(Par *par) { Clear(par, false); }
static void StatementWhite(Par *par) { Clear(par, true); }

// COL red, green, blue or COL rgb: the colour in script form goes to
// CURCOLOR, its corrected form to the page.
static void StatementColour(Par *par)
{
    Task *task = par->task;
    int32_t first = EvalInt(par);
    int32_t rgb;
    // The comma after the first number decides the form: with it green and blue must follow,
    // without it the number is the whole colour.
    if (ReadComma(par, false)) {
        int32_t green = EvalInt(par);
        ReadComma(par, true);
        int32_t blue = EvalInt(par);
        // Red is in the high byte: 255, 128, 0 gives 0xFF8000, or 16744448. Each part keeps only
        // its low eight bits, so 300 counts as 44.
        rgb = (first & 255) << 16 | (green & 255) << 8 | (blue & 255);
    } else {
        rgb = first & 0xFFFFFF;
    }
    PageWindow *record = ActivePage(task);
    // RGB puts red in the low byte, the reverse of the script's order, so the parts are taken out
    // and packed again.
    record->page->colour = CorrectColour(task, RGB(rgb >> 16 & 255, rgb >> 8 & 255, rgb & 255));
    VarSetInt(task, "CURCOLOR", rgb);
}

static void StatementClip(Par *par)
{
    Page *page = ActivePage(par->task)->page;
    // Without arguments the region stays null, which removes the page's clipping.
    HRGN region = nullptr;
    if (MoreArguments(par)) {
        int32_t x, y, width, height;
        ReadPoint(par, &x, &y);
        ReadNextPoint(par, &width, &height);
        // Right and bottom edges are exclusive: x 10 with width 100 covers columns 10 to 109.
        region = CreateRectRgn(x, y, x + width, y + height);
    }
    // The page owns its region. The old one goes only after all arguments were read, just before
    // the new handle replaces it.
    DeleteIfSet(page->clipRegion);
    page->clipRegion = region;
    // Without a region clipBox keeps its old values, so it means something only while clipRegion
    // is set.
    if (region) {
        GetRgnBox(region, &page->clipBox);
    }
}

// --- Boxes, lines, outlines ------------------------------------------------------------

// x, y, width, height, mode: a rectangle and the page's drawing mode (the
// script's mode negated).
struct ModeBox {
    int32_t x, y, width, height, mode;
};
// The sign change turns a script mode of -13 into 13, which is R2_COPYPEN, the mode StatementBlock
// passes to PageBox directly.
static ModeBox ReadModeBox(Par *par)
{
    ModeBox box;
    ReadPoint(par, &box.x, &box.y);
    ReadNextPoint(par, &box.width, &box.height);
    box.mode = -NextInt(par);
    return box;
}

static void StatementFill(Par *par)
{
    PageWindow *record = ActivePage(par->task);
    ModeBox box = ReadModeBox(par);
    // PageBox takes two corners while the script gives a size: 10, 20, 100, 50 becomes the corners
    // 10, 20 and 110, 70.
    PageBox(record->page, box.x, box.y, box.x + box.width, box.y + box.height, box.mode);
    FlushPageDrawing(record);
}

static void StatementRectangle(Par *par)
{
    PageWindow *record = ActivePage(par->task);
    ModeBox box = ReadModeBox(par);
    PageFrame(record->page, box.x, box.y, box.x + box.width, box.y + box.height, box.mode);
    FlushPageDrawing(record);
}

static void StatementLine(Par *par)
{
    PageWindow *record = ActivePage(par->task);
    ModeBox line = ReadModeBox(par);
    // The second pair is passed on as read, not added to the first as for boxes.
    PageLine(record->page, line.x, line.y, line.width, line.height, line.mode);
    FlushPageDrawing(record);
}

static void StatementCut(Par *par)
{
    PageWindow *record = ActivePage(par->task);
    int32_t x, y, width, height;
    ReadPoint(par, &x, &y);
    ReadNextPoint(par, &width, &height);
    PageSaveBackground(record->page, x, y, width, height);
}

// The rectangle the page's last drawing touched, in page pixels.
static RECT LastDrawn(Page *page)
{
    // This covers a single drawing only if the caller emptied changedRect before it, as
    // StatementBlock does.
    RECT rect = page->changedRect;
    return rect;
}

// BLOC x, y, picture [, hot] or BLOC x, y, width, height [, hot].
static void StatementBlock(Par *par)
{
    Task *task = par->task;
    PageWindow *record = ActivePage(task);
    Page *page = record->page;
    int32_t x, y;
    ReadPoint(par, &x, &y);
    ReadComma(par, true);
    int32_t hot;
    // The third argument decides the form, and both forms end with an optional hot value that
    // defaults to -1, meaning no hot region.
    if (PictureNext(par)) {
        ScriptPicture picture;
        ReadPicture(par, picture);
        hot = OptionalInt(par, -1);
        // Emptied so that afterwards it holds just this picture's extent, which the arguments do
        // not give.
        SetRectEmpty(&page->changedRect);
        PageDrawBitmapFile(page, x, y, picture.image ? nullptr : picture.name, REPORT_WARNING, picture.image);
        if (hot == -2 && !picture.image) {
            char name[TEXT_ARGUMENT + 8];
            strcpy(name, picture.name);
            char *dot = strrchr(name, '.');
            strcpy(dot ? dot : name, ".HOT");
            RECT rect = LastDrawn(page);
            // A hot file that does not exist is no error; the picture is shown without its
            // regions.
            if (record->hot && GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES) {
                // The regions are placed at the picture's position and given the size that was
                // really drawn.
                LoadHotBlock(record->hot, name, x, y, rect.right - rect.left, rect.bottom - rect.top, 0, -1);
            }
            FlushPageDrawing(record);
            return;
        }
    } else {
        int32_t width, height;
        int32_t w = EvalInt(par);
        ReadComma(par, true);
        int32_t h = EvalInt(par);
        // Width and height are scaled together, once both are known, as ReadPoint does for a
        // position.
        width = w, height = h;
        ScaleToPage(task, &width, &height);
        hot = OptionalInt(par, -1);
        SetRectEmpty(&page->changedRect);
        PageBox(page, x, y, x + width, y + height, R2_COPYPEN);
    }
    if (hot != -1 && record->hot) {
        RECT rect = LastDrawn(page);
        // The hot region follows the rectangle that was drawn, not the one that was asked for.
        HotBlock(record->hot, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, hot);
    }
    FlushPageDrawing(record);
}

// --- Copies and exchanges -----------------------------------------------------------------

static void PageMessage(int result, const char *const messages[8])
{
    // Result 0 and codes without a text pass silently. With ExchangeMessages, 5 raises
    // "Exchange-area out of bounds" while 2 raises nothing.
    if (result >= 0 && result < 8 && messages[result]) {
        RaiseScriptError(1, "%s", messages[result]);
    }
}

// The index is the result code of the page function, so a text must keep its position; entries
// left out are null.
static const char *const CopyMessages[8] = {nullptr, "Source page does not exist",
                                            "Destination page could not be created"};
static const char *const ExchangeMessages[8] = {nullptr, "Two existing pages expected", nullptr, nullptr, nullptr,
                                                "Exchange-area out of bounds", "Overlapping exchange-areas"};
// Sprites need their own table because a missing destination is code 7 here, which has no text in
// the other two.
static const char *const SpriteMessages[8] = {nullptr, "Source page does not exist", nullptr, nullptr, nullptr,
                                              nullptr, nullptr, "Destination page does not exist"};

// Two page numbers, each checked under the statement's name.
static void ReadTwoPages(Par *par, const char *name, PageWindow *&first, PageWindow *&second)
{
    // The first page is checked before the second number is read, so an error names the first bad
    // page.
    first = NamedPage(par->task, name, EvalInt(par));
    ReadComma(par, true);
    second = NamedPage(par->task, name, EvalInt(par));
}

// x, y, width, height [, x2, y2] (x2, y2 default to x, y), all scaled.
struct Area {
    int32_t x, y, width, height, x2, y2;
};
static Area ReadArea(Par *par)
{
    Area area;
    ReadPoint(par, &area.x, &area.y);
    ReadNextPoint(par, &area.width, &area.height);
    // The second position starts as the first, so the short form works on the same place of both
    // pages. Once x2 is given, y2 must follow.
    area.x2 = area.x, area.y2 = area.y;
    if (ReadComma(par, false)) {
        ReadPoint(par, &area.x2, &area.y2);
    }
    return area;
}

static void StatementCopy(Par *par)
{
    PageWindow *target, *source;
    // The destination comes first in the script, then the source.
    ReadTwoPages(par, "COPY", target, source);
    int result;
    if (ReadComma(par, false)) {
        Area area = ReadArea(par);
        result = PageCopyRect(target->page, area.x, area.y, area.width, area.height, source->page, area.x2, area.y2);
    } else {
        result = PageCopy(target->page, source->page);
        // A whole copy can change the target's size, so its window is fitted to the page again;
        // copying an area leaves the window alone.
        SizeWindowToPage(target, true);
    }
    FlushPageDrawing(target);
    // Comes after the flush because it may raise an error, which would leave the drawing unshown.
    PageMessage(result, CopyMessages);
}

static void StatementExchange(Par *par)
{
    PageWindow *first, *second;
    ReadTwoPages(par, "EXCHANGE", first, second);
    int result;
    if (ReadComma(par, false)) {
        Area area = ReadArea(par);
        result = PageExchangeRect(first->page, area.x, area.y, area.width, area.height, second->page, area.x2,
                                  area.y2);
    } else {
        result = PageExchange(first->page, second->page);
        // Each page may now have the other's size, so both windows are fitted.
        SizeWindowToPage(first, true);
        SizeWindowToPage(second, true);
    }
    FlushPageDrawing(first);
    FlushPageDrawing(second);
    PageMessage(result, ExchangeMessages);
}

static void StatementTransparentExchange(Par *par)
{
    PageWindow *first, *second;
    ReadTwoPages(par, "XSPRITE", first, second);
    // The key stands between the page numbers and the area, so it has to be read before ReadArea.
    int32_t whiteKey = NextInt(par);
    ReadComma(par, true);
    Area area = ReadArea(par);
    int result = PageTransparentExchange(first->page, area.x, area.y, area.width, area.height, second->page, area.x2,
                                         area.y2, whiteKey);
    FlushPageDrawing(first);
    FlushPageDrawing(second);
    PageMessage(result, ExchangeMessages);
}

static void StatementSprite(Par *par)
{
    PageWindow *target, *source;
    ReadTwoPages(par, "SPRITE", target, source);
    int32_t whiteKey = NextInt(par);
    ReadComma(par, true);
    Area area = ReadArea(par);
    int result = PageTransparentCopy(target->page, area.x, area.y, area.width, area.height, source->page, area.x2,
                                     area.y2, whiteKey);
    FlushPageDrawing(target);
    PageMessage(result, SpriteMessages);
}

// --- Windows: title, centring, dissolve, backdrop -----------------------------------------

static void StatementTitle(Par *par)
{
    Task *task = par->task;
    int32_t number = 0;
    // The page number may be left out: a string in first place means the current page.
    if (NextArgumentKind(par) != ARG_STRING) {
        number = EvalInt(par);
        ReadComma(par, true);
    }
    char text[TEXT_ARGUMENT];
    ReadStringArgument(par, text, false);
    PageWindow *record = FindPage(task, number);
    // A page can exist without a window, and there is then no title to set, so both cases are
    // reported.
    if (!record || !record->window) {
        ReportBadPage(task, nullptr, number);
    }
    SetWindowTextA(record->window, text);
}

static void StatementCenter(Par *par)
{
    Task *task = par->task;
    int32_t number = MoreArguments(par) ? EvalInt(par) : 0;
    PageWindow *record = FindPage(task, number);
    if (!record || !record->window) {
        ReportBadPage(task, "CENTER", number);
    }
    // Page 1 stays where it is while the task uses the full window.
    if (record->number == 1 && task->fullWindow) {
        return;
    }
    CenterWindow(record->window);
}

static void StatementFade(Par *par)
{
    Task *task = par->task;
    // With an arrow the five settings are written to the script's variables, with numbers they are
    // replaced, and with nothing the dissolve runs.
    if (ReadArrow(par, false)) {
        for (int i = 0; i < 5; i++) {
            if (i) {
                ReadComma(par, true);
            }
            AssignInt(ReadNumericTarget(par), task->fade[i]);
        }
        return;
    }
    if (MoreArguments(par)) {
        // The values are collected first, so an error in a later argument leaves the old settings
        // whole. Their order is block width and height, blocks across and down, then step time in
        // milliseconds. Sizes below 1 are accepted here, but DissolvePage then returns without
        // drawing.
        int32_t values[5];
        values[0] = EvalInt(par);
        for (int i = 1; i < 5; i++) {
            values[i] = NextInt(par);
        }
        memcpy(task->fade, values, sizeof values);
        return;
    }
    PageWindow *record = FindPage(task, 0);
    if (!record || !record->window) {
        ReportBadPage(task, nullptr, 0);
    }
    DissolvePage(record);
}

static void StatementBackdrop(Par *par)
{
    ScriptPicture picture;
    int32_t tile = 0, x = 0, y = 0;
    // Noted before anything is read, because afterwards MoreArguments can no longer tell whether
    // the statement had arguments at all.
    bool any = MoreArguments(par);
    if (any && PictureNext(par)) {
        ReadPicture(par, picture);
        ReadComma(par, false);
    }
    if (MoreArguments(par)) {
        tile = EvalInt(par);
        // The offset comes as a pair, so x needs y. Unlike ReadPoint, it is not scaled here.
        if (ReadComma(par, false)) {
            x = EvalInt(par);
            y = NextInt(par);
        }
    }
    if (!any) {
        SetBackdrop(par->task, "", nullptr, 0, 0, 0);
        return;
    }
    // Passes either the image or the name, with the other one blank.
    SetBackdrop(par->task, picture.image ? "" : picture.name, picture.image, tile, x, y);
}

// --- Measuring, scaling, sleeping -----------------------------------------------------------

static void StatementTextSize(Par *par)
{
    Task *task = par->task;
    char text[TEXT_ARGUMENT];
    ReadStringArgument(par, text, false);
    ReadArrow(par, true);
    PageWindow *record = ActivePage(task);
    SIZE size = {0, 0};
    {
        // The text is measured with the page's own device context, and the block gives it back
        // before any variable is assigned.
        PageDC hold(record->page);
        GetTextDimension(hold.dc, text, &size);
    }
    int32_t width = size.cx, height = size.cy;
    // The size is in page pixels and goes back to the script's units before it is stored.
    ScaleToScript(task, &width, &height);
    AssignInt(ReadNumericTarget(par), width);
    // The second target is optional, so a script can ask for the width alone.
    if (ReadComma(par, false)) {
        AssignInt(ReadNumericTarget(par), height);
    }
}

static void StatementWindowSize(Par *par)
{
    Task *task = par->task;
    int32_t number = 0;
    if (!ReadArrow(par, false)) {
        number = EvalInt(par);
        ReadArrow(par, true);
    }
    // Number 0, or none, means the page named by the WINDOW variable here, not the current page as
    // elsewhere.
    if (number == 0) {
        number = VarGetInt(task, "WINDOW");
    }
    PageWindow *record = FindPage(task, number);
    // A missing page or window is not an error; the script receives 0 and 0.
    RECT client = {0, 0, 0, 0};
    if (record && record->window) {
        GetClientRect(record->window, &client);
    }
    // A client rectangle starts at 0, 0, so right and bottom are its width and height. They are
    // stored in pixels, without ScaleToScript.
    AssignInt(ReadNumericTarget(par), client.right);
    ReadComma(par, true);
    AssignInt(ReadNumericTarget(par), client.bottom);
}

static void StatementScaling(Par *par)
{
    int32_t *scaling = par->task->scaling;
    // The arrow form reads the four values back, after any zeroing done below when they were set.
    if (ReadArrow(par, false)) {
        for (int i = 0; i < 4; i++) {
            if (i) {
                ReadComma(par, true);
            }
            AssignInt(ReadNumericTarget(par), scaling[i]);
        }
        return;
    }
    int32_t values[4];
    values[0] = EvalInt(par);
    for (int i = 1; i < 4; i++) {
        values[i] = NextInt(par);
    }
    memcpy(scaling, values, sizeof values);
    // The values work in pairs, and a zero second value clears the first: 640, 0, 480, 200 is kept
    // as 0, 0, 480, 200.
    if (scaling[1] == 0) {
        scaling[0] = 0;
    }
    if (scaling[3] == 0) {
        scaling[2] = 0;
    }
}

// Blocks the calling thread for the given milliseconds, during which its windows handle no
// messages.
static void StatementSleep(Par *par) { Sleep((DWORD)EvalInt(par)); }

// Pairs the letters of each keyword with its handler. The letters are what scripts depend on and
// can differ from the handler's name, as FU does for the backdrop.
static const Keyword Entries[] = {
    {"BLA", StatementBlack},
    {"WHIT", StatementWhite},
    {"COL", StatementColour},
    {"CL", StatementClip},
    {"FRE", StatementFill},
    {"LI", StatementLine},
    {"REC", StatementRectangle},
    {"CUT", StatementCut},
    {"BLOC", StatementBlock},
    {"COP", StatementCopy},
    {"EXC", StatementExchange},
    {"XCS", StatementTransparentExchange},
    {"SP", StatementSprite},
    {"TIT", StatementTitle},
    {"CE", StatementCenter},
    {"FAD", StatementFade},
    {"FU", StatementBackdrop},
    {"SDI", StatementTextSize},
    {"SIZ", StatementWindowSize},
    {"SCAL", StatementScaling},
    {"SLE", StatementSleep},
};
// The count is taken from the array, so a new entry needs no other change. A const object is local
// to its file in C++ unless declared extern.
extern const KeywordTable DrawKeywords = {Entries, sizeof Entries / sizeof Entries[0]};
