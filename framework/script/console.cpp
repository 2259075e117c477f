// The text console of every page: printed text collects with its font,
// colour, hit-value and tab changes, is broken into lines that fit the
// console's window, aligned or justified, and drawn onto the page; text
// with a hit value also goes into the page window's hit map.  A line is
// drawn once it is complete; an unfinished line waits for later prints
// until a final flush.
#include "script.h"
#include <string.h>

// The kinds of ConsoleAttribute. Walker::Apply also uses them as bit numbers in the mask it
// returns, so each must be distinct and small enough to shift an int by.
enum { MARK_FONT = 1, MARK_COLOUR = 2, MARK_HOT = 4, MARK_TAB = 5 };
// Control characters inside the pending text. A change marker takes up an index but has no width
// and is not drawn; a soft hyphen shows only where a line breaks at it.
enum { NO_BREAK_SPACE = 1, SOFT_HYPHEN = 2, CHANGE_MARKER = 3, PARAGRAPH_END = 13 };

static int32_t TabDistance(const TextConsole *console, int32_t x, int32_t stop);

// Null for an invalid page as well as for one without a console, so the public functions test just
// this result.
static TextConsole *ConsoleOf(Page *page) { return IsPage(page) ? page->console : nullptr; }

// Gives the page an empty console. Its window stays an empty rectangle until ConsoleOpen sets one,
// and until then Flush leaves printed text waiting. A hit value of -1 means none, and a tab stop
// of -1 means unset.
void ConsoleInit(Page *page)
{
    TextConsole *console = (TextConsole *)Malloc(sizeof(TextConsole));
    memset(console, 0, sizeof *console);
    console->hotValue = -1;
    console->lineHot = -1;
    console->alignment = 'L';
    console->tabWidth = 64;
    for (int32_t &stop : console->tabStops) {
        stop = -1;
    }
    console->pendingCapacity = 10240;
    console->pending = (char *)Malloc(console->pendingCapacity);
    page->console = console;
}

// Waiting text is dropped without being drawn. Clearing the page's pointer makes later console
// calls on it do nothing or answer defaults, and a second destroy harmless.
void ConsoleDestroy(Page *page)
{
    TextConsole *console = page->console;
    if (!console) {
        return;
    }
    Free(console->attributes);
    Free(console->pending);
    Free(console);
    page->console = nullptr;
}

// Appends a change that takes effect at the given index of the pending text. Callers pass the
// current pending length, so positions never decrease along the array; Walker::Apply relies on
// that order.
static void AddAttribute(TextConsole *console, int32_t type, int32_t position, const void *data, size_t size)
{
    if (console->attributeCount == console->attributeCapacity) {
        int32_t capacity = console->attributeCapacity ? console->attributeCapacity * 2 : 16;
        void *grown = Realloc(console->attributes, capacity * sizeof(ConsoleAttribute));
        if (!grown) {
            TesselErrorHandler();  // the kernel has reported the shortage
        }
        console->attributes = (ConsoleAttribute *)grown;
        console->attributeCapacity = capacity;
    }
    ConsoleAttribute &entry = console->attributes[console->attributeCount++];
    memset(&entry, 0, sizeof entry);
    entry.type = type;
    entry.position = position;
    // The data goes in at the start of `font` whatever its kind, and Apply reads the smaller kinds
    // back through `value`, so the two fields have to begin at the same address.
    memcpy(&entry.font, data, size);
}

// The pending buffer grows as the text needs (it starts at 10240 characters).
static void AppendCharacter(TextConsole *console, char c)
{
    // One place stays spare: with 10240 characters of room, the buffer doubles to 20480 when 10239
    // are in use.
    if (console->pendingLength + 1 >= console->pendingCapacity) {
        int32_t capacity = console->pendingCapacity * 2;
        char *grown = (char *)Realloc(console->pending, capacity);
        if (!grown) {
            TesselErrorHandler();
        }
        console->pending = grown;
        console->pendingCapacity = capacity;
    }
    console->pending[console->pendingLength++] = c;
}

// The attribute is added before its marker character, so its position is the marker's own index.
// The marker gives the change a place in the text even when no visible character follows it yet.
static void AddMarked(TextConsole *console, int32_t type, const void *data, size_t size)
{
    AddAttribute(console, type, console->pendingLength, data, size);
    AppendCharacter(console, CHANGE_MARKER);
    console->markerCount++;
}

static void PageFont(Page *page, LOGFONTA *font)
{
    // Clearing the structure first gives every byte that SameFont compares a defined value, and
    // the upper-case face name makes names that differ only in case equal.
    memset(font, 0, sizeof *font);
    GetObjectA(page->font, sizeof *font, font);
    CharUpperA(font->lfFaceName);
}

static bool SameFont(const LOGFONTA &a, const LOGFONTA &b)
{
    // The numeric fields are compared as bytes, but the name as a string, since bytes behind its
    // terminator may differ between equal fonts.
    return memcmp(&a, &b, offsetof(LOGFONTA, lfFaceName)) == 0 && strcmp(a.lfFaceName, b.lfFaceName) == 0;
}

// Starts each printing call: records the state before the call, clears drawnFlag so that
// EndPrint's flush may draw, and notes a font or colour that the page changed since the last
// print. Each BeginPrint needs its EndPrint.
static void BeginPrint(Page *page, TextConsole *console)
{
    console->printAlignment = console->alignment;
    console->printEnded = 0;
    console->markerCount = 0;
    console->previousDrawnFlag = console->drawnFlag;
    console->drawnFlag = 0;
    console->printHotValue = console->hotValue;
    // With nothing pending, font and colour are noted even if unchanged, so fresh text starts with
    // both stated.
    bool empty = console->attributeCount == 0 && console->pendingLength == 0;
    LOGFONTA font;
    PageFont(page, &font);
    if (empty || !SameFont(font, console->font)) {
        console->font = font;
        AddMarked(console, MARK_FONT, &font, sizeof font);
    }
    if (empty || page->colour != console->colour) {
        console->colour = page->colour;
        AddMarked(console, MARK_COLOUR, &console->colour, sizeof console->colour);
    }
}

static void Flush(Page *page, TextConsole *console, bool final);

// Draws the lines that the call completed; an unfinished last line stays in the pending text.
static void EndPrint(Page *page, TextConsole *console)
{
    console->printEnded = 1;
    Flush(page, console, false);
}

void ConsolePrint(Page *page, const char *text)
{
    TextConsole *console = ConsoleOf(page);
    if (!console) {
        return;
    }
    BeginPrint(page, console);
    for (const char *p = text; *p; p++) {
        if (*p == '\t') {
            // Stop 0 asks TabDistance for the first set stop to the right of the pen. The
            // attribute goes in before the tab character so that both have the same index.
            int32_t stop = 0;
            AddAttribute(console, MARK_TAB, console->pendingLength, &stop, sizeof stop);
        }
        AppendCharacter(console, *p);
    }
    EndPrint(page, console);
}

void ConsolePrintAlignment(Page *page, char alignment)
{
    TextConsole *console = ConsoleOf(page);
    if (!console) {
        return;
    }
    BeginPrint(page, console);
    // Alignment is not an attribute of the text: DrawLine reads the console's current value, so a
    // line still waiting is drawn with the new alignment as a whole. BeginPrint has to come first
    // to record the old one.
    console->alignment = alignment;
    EndPrint(page, console);
}

void ConsolePrintHotValue(Page *page, int32_t value)
{
    TextConsole *console = ConsoleOf(page);
    if (!console) {
        return;
    }
    BeginPrint(page, console);
    // Hit values are 0 to 255; anything else, such as 300, switches the hit value off.
    if (value < 0 || value > 255) {
        value = -1;
    }
    if (value != console->hotValue) {
        console->hotValue = value;
        AddMarked(console, MARK_HOT, &value, sizeof value);
    }
    EndPrint(page, console);
}

// A tab to a given stop: 1 to 10 name a stop, 0 takes the next one set, and a negative number
// advances by nothing. The character is an ordinary tab; only its attribute carries the number.
void ConsoleTabTo(Page *page, int32_t stop)
{
    TextConsole *console = ConsoleOf(page);
    if (!console) {
        return;
    }
    BeginPrint(page, console);
    AddAttribute(console, MARK_TAB, console->pendingLength, &stop, sizeof stop);
    AppendCharacter(console, '\t');
    EndPrint(page, console);
}

void ConsoleSetTabs(Page *page, int32_t width, const int32_t *stops)
{
    TextConsole *console = ConsoleOf(page);
    if (!console) {
        return;
    }
    // A width below 1 falls back to 64, which also keeps TabDistance from dividing by zero.
    console->tabWidth = width < 1 ? 64 : width;
    // `stops` must hold ten entries; any negative one is stored as -1, the mark for an unset stop.
    for (int i = 0; i < 10; i++) {
        console->tabStops[i] = stops[i] < 0 ? -1 : stops[i];
    }
}

int32_t ConsoleTabWidth(Page *page) { return ConsoleOf(page) ? page->console->tabWidth : 64; }

void ConsoleTabStops(Page *page, int32_t *stops, int count)
{
    // Entries of the caller's array beyond the tenth are left as they were.
    for (int i = 0; i < count && i < 10; i++) {
        stops[i] = ConsoleOf(page) ? page->console->tabStops[i] : -1;
    }
}

int32_t ConsoleTabDistance(Page *page, int32_t x, int32_t stop)
{
    return ConsoleOf(page) ? TabDistance(page->console, x, stop) : 0;
}

int32_t ConsoleHotValue(Page *page) { return ConsoleOf(page) ? page->console->hotValue : -1; }
char ConsoleAlignment(Page *page) { return ConsoleOf(page) ? page->console->alignment : 'L'; }

// --- Layout ------------------------------------------------------------------------------------

// The distance a tab at x advances.
static int32_t TabDistance(const TextConsole *console, int32_t x, int32_t stop)
{
    // Lines that are neither left-aligned nor justified can be moved sideways after measuring, so
    // a stop's position would not hold for them; a tab there is a fixed width.
    if (console->alignment != 'L' && console->alignment != 'B') {
        return console->tabWidth;
    }
    if (stop < 0) {
        return 0;
    }
    // A named stop counts only if it is set and lies to the right of x; otherwise the search goes
    // on with higher-numbered stops.
    if (stop >= 1 && stop <= 10 && console->tabStops[stop - 1] != -1 && console->tabStops[stop - 1] > x) {
        return console->tabStops[stop - 1] - x;
    }
    // Takes the first suitable stop by number, which is the nearest one only when the stops
    // ascend.
    for (int k = stop == 0 ? 1 : stop + 1; k <= 10; k++) {
        if (console->tabStops[k - 1] != -1 && console->tabStops[k - 1] > x) {
            return console->tabStops[k - 1] - x;
        }
    }
    // With no stop left, x moves to the next multiple of the tab width: at width 64, x = 70
    // advances 58 to reach 128, and x = 64 advances a full 64.
    return (x + console->tabWidth) / console->tabWidth * console->tabWidth - x;
}

// A font of the layout with its metrics and character widths.
struct LayoutFont {
    LOGFONTA font;
    HFONT handle;
    bool owned;  // made here (the page's own font is used as it is)
    TEXTMETRICA metrics;
    // Indexed by the character as an unsigned byte.
    int widths[256];
};

// The state while walking the pending text: the attributes in force.
struct Walker {
    TextConsole *console;
    HDC dc;
    Page *page;
    // Font, colour and hit value in force at the walker's place; Flush starts them from the
    // console's line fields, and Consume writes them back.
    LOGFONTA font;
    COLORREF colour;
    int32_t hot;
    int32_t next;  // the next attribute to apply
    // Room for 16 fonts, owned by Flush. Copies of the walker share it, so a font made while
    // measuring a line is found again when the line is drawn.
    LayoutFont *fonts;
    int *fontCount;  // shared by the walker's copies
    int current;  // index into fonts
    int32_t tabStop;  // of the last tab character met

    // Answers the index of the wanted font, making and measuring it on first use, so each distinct
    // font is created once per flush.
    int Font(const LOGFONTA &wanted)
    {
        for (int i = 0; i < *fontCount; i++) {
            if (SameFont(fonts[i].font, wanted)) {
                return i;
            }
        }
        // The table is full: the text goes on in the current font. The limit must match the array
        // in Flush.
        if (*fontCount == 16) {
            return current;
        }
        LayoutFont &made = fonts[*fontCount];
        made.font = wanted;
        LOGFONTA own;
        PageFont(page, &own);
        made.owned = !SameFont(own, wanted);
        made.handle = made.owned ? CreateFontIndirectA(&wanted) : page->font;
        // The font is selected just long enough to be measured; Flush can delete it later only
        // because no device context still holds it.
        HGDIOBJ old = SelectObject(dc, made.handle);
        GetTextMetricsA(dc, &made.metrics);
        GetCharWidth32A(dc, 0, 255, made.widths);
        SelectObject(dc, old);
        return (*fontCount)++;
    }
    // Applies the attributes of position i; answers the kinds met.
    int Apply(int32_t i)
    {
        int kinds = 0;
        // Takes every attribute up to i, not just those at i, so a caller that skipped characters
        // catches up. `next` ensures that each is applied once.
        while (next < console->attributeCount && console->attributes[next].position <= i) {
            const ConsoleAttribute &a = console->attributes[next++];
            // One bit per kind: a colour change (2) sets bit value 4.
            kinds |= 1 << a.type;
            if (a.type == MARK_FONT) {
                font = a.font;
                current = Font(font);
            } else if (a.type == MARK_COLOUR) {
                colour = (COLORREF)a.value;
            } else if (a.type == MARK_HOT) {
                hot = a.value;
            } else if (a.type == MARK_TAB) {
                tabStop = a.value;
            }
        }
        return kinds;
    }
    // Without the cast, characters from 128 up could be negative where char is signed and would
    // index before the table.
    int Width(char c) const { return fonts[current].widths[(uint8_t)c]; }
};

// END_NONE means the text ran out before the line was complete, END_PARAGRAPH that a paragraph
// character ended it, and END_FULL that the width did. Only END_FULL lines are justified, and only
// END_NONE lines can be left waiting.
enum LineEnd { END_NONE, END_PARAGRAPH, END_FULL };

// A text run of a line: drawn characters with one font, colour and hit value.
struct Run {
    // Measured from the line's left edge, before alignment and justification move the run.
    int32_t x, width;
    int font;
    COLORREF colour;
    int32_t hot;
    int32_t start, length;  // in the line's text
    // Spaces in the run, no-break ones included; justification can widen only these.
    int32_t spaces;
};

// Finds where the line starting at `start` ends: the index after its last
// character (`consumed` also takes the break character).
static LineEnd FindLineEnd(Walker walker, int32_t start, int32_t width, int32_t *end, int32_t *consumed,
                           bool *hyphen)
{
    // The walker came in by value, so its attributes can be applied here while measuring, and
    // DrawLine still starts from the beginning of the line.
    const TextConsole *console = walker.console;
    const char *text = console->pending;
    int32_t x = 0, lastBreak = -1;
    bool lastHyphen = false;
    *hyphen = false;
    for (int32_t i = start; i < console->pendingLength; i++) {
        walker.Apply(i);
        char c = text[i];
        if (c == PARAGRAPH_END) {
            *end = i;
            *consumed = i + 1;
            return END_PARAGRAPH;
        }
        if (c == CHANGE_MARKER) {
            continue;
        }
        if (c == '\t') {
            int32_t advance = TabDistance(console, x, walker.tabStop);
            // A tab that does not fit moves to the next line, unless it is the first character
            // here; ending the line before that one would consume nothing, and Flush would loop
            // forever.
            if (x + advance > width && i > start) {
                *end = *consumed = i;
                return END_FULL;
            }
            x += advance;
            lastBreak = i + 1, lastHyphen = false;
            continue;
        }
        if (c == SOFT_HYPHEN) {
            // Breaking here needs room for the visible hyphen; if there is none, an earlier break
            // is kept.
            if (x + walker.Width('-') <= width) {
                lastBreak = i, lastHyphen = true;
            }
            continue;
        }
        if (c == ' ') {
            if (x <= width) {
                lastBreak = i, lastHyphen = false;
            }
            x += walker.Width(' ');
            // A space that crosses the edge ends the line and is swallowed: in a width of 100,
            // text up to 98 and a space of 4 end before the space, and the next line starts behind
            // it.
            if (x > width) {
                *end = i;
                *consumed = i + 1;
                return END_FULL;
            }
            continue;
        }
        // A no-break space is as wide as a space but does not become a break position.
        x += walker.Width(c == NO_BREAK_SPACE ? ' ' : c);
        if (x > width) {
            // Goes back to the last break: a space there is dropped, a soft hyphen is consumed and
            // shown as a hyphen, and after a tab nothing is lost. Without a break, a long word is
            // cut before the character that does not fit, but at least one index is consumed even
            // in a window narrower than one character.
            if (lastBreak > start || (lastBreak == start && text[start] != '\t')) {
                *end = lastBreak;
                *consumed = lastHyphen || text[lastBreak] == ' ' ? lastBreak + 1 : lastBreak;
                *hyphen = lastHyphen;
                return END_FULL;
            }
            *end = *consumed = i > start ? i : i + 1;
            return END_FULL;
        }
    }
    *end = *consumed = console->pendingLength;
    return END_NONE;
}

// Lays out and draws one line; the walker moves on past it.
static void DrawLine(Page *page, Walker &walker, int32_t start, int32_t end, int32_t consumed, bool hyphen,
                     LineEnd kind)
{
    TextConsole *console = walker.console;
    HDC dc = walker.dc;
    int32_t windowWidth = console->window.right - console->window.left;
    // A line holds at most 510 characters in 64 runs; the last two bytes are kept free, which
    // leaves room for a hyphen.
    char text[512];
    Run runs[64];
    int runCount = 0, used = 0;
    int32_t x = 0;
    int lastTabRun = -1;  // runs after this index follow the last tab
    bool newRun = true;
    LayoutFont *fonts = walker.fonts;
    // The line starts with the metrics of the font carried over from the text before it, so an
    // empty paragraph still has a height.
    int ascent = fonts[walker.current].metrics.tmAscent, descent = fonts[walker.current].metrics.tmDescent;
    int height = fonts[walker.current].metrics.tmHeight;
    for (int32_t i = start; i < consumed; i++) {
        int kinds = walker.Apply(i);
        // The loop runs to `consumed` so that attributes on the break character are applied too,
        // but nothing from `end` on is drawn.
        if (i >= end) {
            break;
        }
        if (kinds & (1 << MARK_FONT | 1 << MARK_COLOUR | 1 << MARK_HOT)) {
            newRun = true;
            const TEXTMETRICA &m = fonts[walker.current].metrics;
            ascent = m.tmAscent > ascent ? m.tmAscent : ascent;
            descent = m.tmDescent > descent ? m.tmDescent : descent;
            // Tallest ascent plus deepest descent: fonts of 12 + 3 and 20 + 5 give a line of 25.
            height = ascent + descent;
        }
        char c = console->pending[i];
        if (c == CHANGE_MARKER || c == SOFT_HYPHEN) {
            continue;
        }
        if (c == '\t') {
            // The same call as in FindLineEnd with the same x, so both passes agree on where the
            // text after the tab starts.
            x += TabDistance(console, x, walker.tabStop);
            lastTabRun = runCount - 1;
            newRun = true;
            continue;
        }
        // A run begins at its first visible character, so several changes in a row do not leave
        // empty runs.
        if (newRun || runCount == 0) {
            if (runCount == 64 || used >= (int)sizeof text - 2) {
                break;
            }
            Run &run = runs[runCount++];
            run = Run{x, 0, walker.current, walker.colour, walker.hot, used, 0, 0};
            newRun = false;
        }
        if (used >= (int)sizeof text - 2) {
            break;
        }
        Run &run = runs[runCount - 1];
        char shown = c == NO_BREAK_SPACE ? ' ' : c;
        text[used++] = shown;
        run.length++;
        run.width += walker.Width(shown);
        run.spaces += shown == ' ';
        x += walker.Width(shown);
    }
    if (runCount) {
        Run &last = runs[runCount - 1];
        // A break at a soft hyphen adds the hyphen in the last run's font; otherwise one trailing
        // space is taken off, so that it does not count in alignment or justification.
        if (hyphen && used < (int)sizeof text) {
            text[used++] = '-';
            last.length++;
            last.width += fonts[last.font].widths['-'];
            x += fonts[last.font].widths['-'];
        } else if (last.length && text[last.start + last.length - 1] == ' ') {
            last.length--;
            last.spaces--;
            last.width -= fonts[last.font].widths[' '];
            x -= fonts[last.font].widths[' '];
        }
    }
    int32_t lineWidth = x;
    int32_t offset = 0;
    // A line wider than the window stays at the left edge, whatever its alignment.
    if (lineWidth <= windowWidth) {
        offset = console->alignment == 'C' ? (windowWidth - lineWidth) / 2
               : console->alignment == 'R' ? windowWidth - lineWidth : 0;
    }
    // Justification spreads the free width over the runs after the last tab,
    // except on a paragraph's last line and on an unfinished one.
    bool justify = console->alignment == 'B' && kind == END_FULL && lineWidth < windowWidth;
    int32_t targetLeft = 0, naturalLeft = 0;
    if (justify) {
        for (int r = lastTabRun + 1; r < runCount; r++) {
            naturalLeft += runs[r].width;
        }
        // The width the runs after the last tab should fill: their own plus all free space. Text
        // before the tab keeps its place.
        targetLeft = naturalLeft + windowWidth - lineWidth;
    }
    int32_t shift = 0;
    for (int r = 0; r < runCount; r++) {
        Run &run = runs[r];
        int32_t extra = 0;
        if (justify && r > lastTabRun) {
            // Each run gets a share in proportion to its width, and the last one takes what is
            // left, so no pixel is lost to rounding. Runs of 60 and 40 in a window of 130 get 60 *
            // 130 / 100 = 78 and 52, which is 18 and 12 extra.
            int32_t share = r == runCount - 1 ? targetLeft
                          : naturalLeft ? (int32_t)((int64_t)run.width * targetLeft / naturalLeft) : run.width;
            extra = share - run.width;
            targetLeft -= share;
            naturalLeft -= run.width;
        }
        LayoutFont &font = fonts[run.font];
        HGDIOBJ old = SelectObject(dc, font.handle);
        SetTextColor(dc, run.colour);
        int32_t drawX = offset + run.x + shift;
        // Puts all fonts of a line on one baseline. With line ascent 20 and descent 5, a 12 + 3
        // font starts at 4 and a 20 + 5 font at -4 from the pen, and adding each font's ascent
        // gives 16 for both.
        int32_t drawY = console->penY + ascent - descent + font.metrics.tmDescent - font.metrics.tmHeight + 1 -
                        (justify && r > lastTabRun ? 1 : 0);
        if (extra && run.spaces > 0) {
            // GDI spreads the extra pixels over the run's spaces; a run without spaces keeps its
            // natural width.
            SetTextJustification(dc, extra, run.spaces);
        }
        Task *task = page->task;
        if (task && task->antialias) {
            AntialiasedTextOut(dc, drawX, drawY, text + run.start, run.length, task->shadows, page->paletteSlot,
                               task->antialiasScale);
        } else {
            TextOutA(dc, drawX, drawY, text + run.start, run.length);
        }
        // Cleared after each run, or the next one would be stretched by the same amount.
        SetTextJustification(dc, 0, 0);
        SelectObject(dc, old);
        int32_t drawnWidth = run.width + (run.spaces > 0 ? extra : 0);
        if (run.hot >= 0 && page->hot) {
            RECT box = {drawX, console->penY, drawX + drawnWidth, console->penY + height};
            // Drawing coordinates are relative to the console's window, while the hit map takes
            // page pixels. The box is as high as the whole line and is cut to the window.
            OffsetRect(&box, console->window.left, console->window.top);
            RECT clipped;
            if (IntersectRect(&clipped, &box, &console->window)) {
                HotBlock(page->hot, clipped.left, clipped.top, clipped.right - clipped.left,
                         clipped.bottom - clipped.top, run.hot);
            }
        }
        // Later runs move right by what this one really gained, so a run without spaces adds
        // nothing.
        shift += run.spaces > 0 ? extra : 0;
    }
    console->penY += height;
    console->penX = 0;
}

// Drops the drawn characters and the attributes that applied to them; the
// state in force at the new first character is kept in the line fields.
static void Consume(TextConsole *console, Walker &walker, int32_t count)
{
    // Saved so that the next line, perhaps in a later flush, starts with the right state although
    // the attributes that set it are dropped below.
    console->lineFont = walker.font;
    console->lineColour = walker.colour;
    console->lineHot = walker.hot;
    int32_t kept = 0;
    // Attributes before walker.next are already part of the saved state. The others move with the
    // text: after 10 consumed characters, position 14 becomes 4.
    for (int32_t i = walker.next; i < console->attributeCount; i++) {
        console->attributes[kept] = console->attributes[i];
        console->attributes[kept++].position -= count;
    }
    console->attributeCount = kept;
    // The remaining attributes now start at index 0, so the walker has to restart there.
    walker.next = 0;
    memmove(console->pending, console->pending + count, console->pendingLength - count);
    console->pendingLength -= count;
}

// Draws complete lines, and with `final` also the unfinished one. Without a bitmap or a window it
// returns early and the text stays pending.
static void Flush(Page *page, TextConsole *console, bool final)
{
    if (!page->bitmap || IsRectEmpty(&console->window) || console->pendingLength == 0) {
        return;
    }
    // BeginPrint clears the flag, so a non-final flush works once per printing call.
    if (!final && console->drawnFlag) {
        return;
    }
    if (final && (console->alignment == 'C' || console->alignment == 'R')) {
        AppendCharacter(console, PARAGRAPH_END);
    }
    LayoutFont fonts[16];
    int fontCount = 0;
    {
        PageDC hold(page);
        HDC dc = hold.dc;
        int oldMode = SetBkMode(dc, TRANSPARENT);
        COLORREF oldColour = GetTextColor(dc);
        POINT oldOrigin;
        // From here on, (0, 0) is the window's corner; the old origin, colour and background mode
        // are put back after the loop.
        SetViewportOrgEx(dc, console->window.left, console->window.top, &oldOrigin);
        // The hit boxes are in page pixels: the walker draws relative to the window.
        Walker walker = {console, dc, page, console->lineFont, console->lineColour, console->lineHot, 0, fonts, &fontCount, 0, 0};
        // Puts the starting font into the table first, so `current` is a valid index even if no
        // attribute sets a font.
        walker.current = walker.Font(walker.font);
        int32_t width = console->window.right - console->window.left;
        for (;;) {
            if (console->pendingLength == 0) {
                break;
            }
            int32_t end, consumed;
            bool hyphen;
            LineEnd kind = FindLineEnd(walker, 0, width, &end, &consumed, &hyphen);
            // More text may still fit on this line, so it is neither drawn nor consumed.
            if (kind == END_NONE && !final) {
                break;
            }
            DrawLine(page, walker, 0, end, consumed, hyphen, kind);
            // DrawLine can stop before the end of the consumed text; this brings the walker up to
            // its last character before Consume saves the state.
            walker.Apply(consumed - 1 < 0 ? 0 : consumed - 1);
            Consume(console, walker, consumed);
            if (kind == END_NONE) {
                break;
            }
        }
        SetViewportOrgEx(dc, oldOrigin.x, oldOrigin.y, nullptr);
        SetTextColor(dc, oldColour);
        SetBkMode(dc, oldMode);
        for (int i = 0; i < fontCount; i++) {
            // The page's own font was borrowed and must outlive the flush.
            if (fonts[i].owned) {
                DeleteObject(fonts[i].handle);
            }
        }
    }
    PageMarkChanged(page, nullptr, 0);
    console->drawnFlag = 1;
    if (final) {
        // With both counts at 0, the next BeginPrint notes font and colour afresh.
        console->attributeCount = 0;
        console->pendingLength = 0;
    }
}

void ConsoleFlush(Page *page)
{
    if (TextConsole *console = ConsoleOf(page)) {
        Flush(page, console, true);
    }
}

// Gives the console a new window and resets its layout. Answers 0 when done, 1 when the right or
// bottom edge is outside 0..32768, and 2 without a console or bitmap. On 1 the old window stays,
// but its text has already been flushed.
int ConsoleOpen(Page *page, int32_t x, int32_t y, int32_t width, int32_t height)
{
    TextConsole *console = ConsoleOf(page);
    if (!console) {
        return 2;
    }
    Flush(page, console, true);
    // Drops text that Flush had to leave because there was no bitmap or window, so it cannot turn
    // up in the new one.
    console->attributeCount = 0;
    console->pendingLength = 0;
    // A negative corner moves to 0 while the size stays: x = -10 with width 100 covers 0 to 100.
    int32_t left = x > 0 ? x : 0, top = y > 0 ? y : 0;
    // Added in 64 bits, so large arguments fail the range check instead of overflowing.
    int64_t right = (int64_t)left + width, bottom = (int64_t)top + height;
    if (right < 0 || right > 32768 || bottom < 0 || bottom > 32768) {
        return 1;
    }
    if (!page->bitmap) {
        return 2;
    }
    RECT wanted = {left, top, (LONG)right, (LONG)bottom};
    RECT whole = {0, 0, PageWidth(page), PageHeight(page)};
    // Only the part on the page is kept; if there is none, the window is empty and printed text
    // just waits.
    IntersectRect(&console->window, &wanted, &whole);
    // The line fields are what Flush starts its walker from, so they have to match the page's font
    // and colour now.
    PageFont(page, &console->lineFont);
    console->font = console->lineFont;
    console->lineColour = console->colour = page->colour;
    console->lineHot = -1;
    for (int32_t &stop : console->tabStops) {
        stop = -1;
    }
    console->alignment = 'L';
    console->hotValue = -1;
    console->tabWidth = 64;
    console->penX = console->penY = 0;
    console->drawnFlag = console->printEnded = 1;
    return 0;
}
