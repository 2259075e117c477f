// FONT: the current page's font, the task's antialiased text settings, and
// the colour-mix map of a page's palette slot.
#include "fonts.h"
#include <string.h>

// The current page, or "Illegal active page %i".
static Page *ActivePage(Par *par)
{
    // A number of 0 stands for the current page. The record is dereferenced on the return line, so
    // the caller relies on ReportBadPage not coming back.
    PageWindow *record = FindPage(par->task, 0);
    if (!record || record->check != PAGE_WINDOW_CHECK || !record->page) {
        ReportBadPage(par->task, nullptr, 0);
    }
    return record->page;
}

static void ReplaceFont(Page *page, HFONT font)
{
    // The new font is stored before the old one is deleted, so the page does not hold a dead
    // handle in between. Selecting the font the page already has deletes nothing.
    HFONT previous = page->font;
    page->font = font;
    if (previous && previous != font) {
        DeleteObject(previous);  // stock fonts stay whatever this answers
    }
}

HFONT CreateScriptFont(const char *face, int32_t width, int32_t height, int32_t step, int32_t italic,
                       int32_t underline)
{
    LOGFONTA description = {};
    description.lfHeight = height;
    description.lfWidth = width;
    // Step 0 gives 400, the normal weight, and step 1 gives 700, which is bold.
    description.lfWeight = 400 + 300 * step;
    description.lfItalic = (BYTE)italic;
    description.lfUnderline = (BYTE)underline;
    // The count of 32 includes the terminating zero, so a longer face name is cut to 31 characters
    // and still fits lfFaceName.
    lstrcpynA(description.lfFaceName, face, 32);
    HFONT font = CreateFontIndirectA(&description);
    if (!font) {
        RaiseScriptError(3, "Unable to create font '%s'", face);
    }
    return font;
}

void ReadFontArguments(Par *par, FontArguments &font)
{
    // The read order is the statement's argument order. NextInt also takes the comma before its
    // number, so no separate ReadComma is needed here.
    ReadStringArgument(par, font.face, false);
    font.width = NextInt(par);
    font.height = NextInt(par);
    font.step = NextInt(par);
    font.italic = NextInt(par);
    font.underline = NextInt(par);
}

// FONT SE face, width, height, weight, italic, underline
static void StatementFontSet(Par *par)
{
    // The page is looked up before the arguments are read, so a bad page is reported before their
    // expressions are evaluated.
    Page *page = ActivePage(par);
    FontArguments f;
    ReadFontArguments(par, f);
    ScaleToPage(par->task, &f.width, &f.height);
    // The font is created before ReplaceFont runs. If creation raises an error, the page keeps its
    // old font.
    ReplaceFont(page, CreateScriptFont(f.face, f.width, f.height, f.step, f.italic, f.underline));
}

// Stock fonts go through ReplaceFont too, so that a created font they displace is released.
static void StatementFontFixed(Par *par) { ReplaceFont(ActivePage(par), (HFONT)GetStockObject(SYSTEM_FIXED_FONT)); }
static void StatementFontSystem(Par *par) { ReplaceFont(ActivePage(par), (HFONT)GetStockObject(SYSTEM_FONT)); }

// --- Antialiased text -----------------------------------------------------------

// Switches antialiased text on with `factor` and `shadows` (taken over), or
// off; the old shadows are freed.
static void SetTextSmoothing(Task *task, bool on, double factor, ShadowEntry *shadows)
{
    // The old list is freed before the new pointer is stored, so callers must pass a separate list
    // or null, not the task's current one.
    FreeShadowList(task->shadows);
    task->antialias = on;
    task->antialiasScale = factor;
    task->shadows = shadows;
}

// FONT A [(factor)] [, x, y, colour [, x, y, colour ...]], or FONT A value
// alone to switch it off.
static void StatementFontSmoothing(Par *par)
{
    // Called for its check alone: the settings changed below belong to the task, not the page.
    ActivePage(par);
    double factor = 2.0;
    if (!MoreArguments(par)) {
        SetTextSmoothing(par->task, true, factor, nullptr);
        return;
    }
    if (ReadOpenParen(par)) {
        factor = EvalFloat(par);
        // The factor is held between 1.0 and 2.0: 0.5 becomes 1.0 and 3 becomes 2.0.
        factor = factor < 1.0 ? 1.0 : factor > 2.0 ? 2.0 : factor;
        ReadCloseParen(par);
        if (!ReadComma(par, false)) {
            SetTextSmoothing(par->task, true, factor, nullptr);
            return;
        }
    }
    // The first number can be a shadow's x or the lone switch-off value, and the comma after it
    // decides. The value itself is not tested, so FONT A 1 switches off just as FONT A 0 does.
    int32_t x = EvalInt(par);
    if (!ReadComma(par, false)) {
        SetTextSmoothing(par->task, false, 2.0, nullptr);
        return;
    }
    ShadowEntry *list = nullptr;
    try {
        for (;;) {
            int32_t y = EvalInt(par);
            int32_t colour = NextInt(par);
            ShadowEntry *shadow = (ShadowEntry *)Malloc(sizeof(ShadowEntry));
            *shadow = {x, y, (COLORREF)colour, list};
            // New entries go to the front, so the list runs in reverse of the statement: the last
            // shadow written is the first in the list.
            list = shadow;
            if (!ReadComma(par, false)) {
                break;
            }
            // The next x and its comma are read here because the loop body starts at y, the first
            // x having been read before the loop.
            x = EvalInt(par);
            ReadComma(par, true);
        }
    } catch (...) {
        // Until SetTextSmoothing takes the list, it belongs to this function. An error in a later
        // argument frees the entries built so far and leaves the task's settings as they were.
        FreeShadowList(list);
        throw;
    }
    SetTextSmoothing(par->task, true, factor, list);
}

// --- Colour-mix maps ------------------------------------------------------------------

// The palette slot of a page given by number (0: the current page); -1
// when its picture has none.
static int32_t MixMapSlot(Par *par, const char *name, int32_t number)
{
    PageWindow *record = FindPage(par->task, number);
    if (!record || record->check != PAGE_WINDOW_CHECK || !record->page) {
        ReportBadPage(par->task, name, number);
    }
    return record->page->paletteSlot >= 0 ? record->page->paletteSlot : -1;
}

static int32_t OptionalPage(Par *par) { return MoreArguments(par) ? EvalInt(par) : 0; }

// [page ,] file
static int32_t PageAndFile(Par *par, const char *name, char *file)
{
    int32_t number = 0;
    // The kind of the next argument tells the two forms apart: a string means the page was left
    // out and the current one is used.
    if (NextArgumentKind(par) != ARG_STRING) {
        number = EvalInt(par);
        ReadComma(par, true);
    }
    ReadStringArgument(par, file, false);
    return MixMapSlot(par, name, number);
}

static void StatementMixCreate(Par *par)
{
    int32_t slot = MixMapSlot(par, "FONT CREATE", OptionalPage(par));
    if (slot >= 0) {
        MixMapBuild(slot);
    }
}

static void StatementMixDelete(Par *par)
{
    int32_t slot = MixMapSlot(par, "FONT DELETE", OptionalPage(par));
    if (slot >= 0) {
        MixMapFree(slot);
    }
}

static void StatementMixLoad(Par *par)
{
    char file[TEXT_ARGUMENT];
    int32_t slot = PageAndFile(par, "FONT LOAD", file);
    // A result is stored even when the page has no palette slot; it is then 0.
    StoreResult(par, slot >= 0 ? MixMapLoadFile(slot, file) : 0);
}

static void StatementMixSave(Par *par)
{
    char file[TEXT_ARGUMENT];
    int32_t slot = PageAndFile(par, "FONT SAVE", file);
    if (slot >= 0) {
        MixMapSave(slot, file);
    }
}

static const Keyword FontEntries[] = {
    {"SE", StatementFontSet},     {"F", StatementFontFixed},   {"SY", StatementFontSystem},
    {"A", StatementFontSmoothing}, {"C", StatementMixCreate},   {"D", StatementMixDelete},
    {"L", StatementMixLoad},      {"SA", StatementMixSave},
};
static void StatementFont(Par *par)
{
    DispatchGroup(par, "FONT", {FontEntries, sizeof FontEntries / sizeof FontEntries[0]});
}

static const Keyword Entries[] = {{"FONT", StatementFont}};
extern const KeywordTable FontKeywords = {Entries, sizeof Entries / sizeof Entries[0]};
