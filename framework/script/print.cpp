// The print statement '?' and the text window statements TE and TA: the
// syntax and the order of calls into the current page's text console.
#include "script.h"
#include <ctype.h>
#include <stdio.h>
#include <string.h>

// Prints script values as text on the console of the task's active page, and sets that console's
// area and tab stops. StatementPrint reads an option word written directly after the '?', then
// reads and prints one item at a time. The hot value and the alignment are state of the console:
// they are set before the items and, where they were meant for one statement, put back after them.
// The page's drawing is flushed before the hot value is put back.
static const char ParagraphEnd[] = "\r";

// Items while a comma follows each: strings as they are, numbers written
// with "%ld" or "%g".
static void PrintItems(Par *par, Page *page)
{
    do {
        char text[TEXT_ARGUMENT];
        if (NextArgumentKind(par) == ARG_STRING) {
            ReadStringArgument(par, text, true);
        } else {
            int32_t integer;
            double real;
            if (EvalArgument(par, &integer, &real)) {
                snprintf(text, sizeof text, "%ld", (long)integer);
            } else {
                snprintf(text, sizeof text, "%g", real);
            }
        }
        // Each item goes to the console before the next is read, so an error in a later item
        // leaves the earlier ones printed.
        ConsolePrint(page, text);
    } while (ReadComma(par, false));
}

static void StatementPrint(Par *par)
{
    Task *task = par->task;
    PageWindow *record = ActivePage(task);
    Page *page = record->page;
    char option = 0;
    bool hotFlag = false;
    // An option has to touch the '?': in "?C" the C is an option, in "? C" it is an item.
    if (*par->cursor != ' ' && !IsLineEnd(*par->cursor)) {
        char word[20];
        ReadWord(par, word);
        if (isalpha((uint8_t)word[0])) {
            // H can stand before another option: the word "HC" sets hotFlag and option 'C', while
            // "H" alone leaves option at the word's terminating zero, which means plain items.
            if (word[0] == 'H') {
                hotFlag = true;
                option = word[1];
            } else {
                option = word[0];
            }
        }
    }
    int32_t savedHot = 0;
    char savedAlignment = 0;
    bool restoreAlignment = false;
    bool commaAfterHot = false;
    if (hotFlag) {
        int32_t value = EvalInt(par);
        SkipBlanks(par);
        // Without a comma the value stays: savedHot takes the new value, so the last step of the
        // statement sets it again. "?H 5" leaves 5 in force, whereas "?H 5, 1" uses 5 for the item
        // and then returns to the former value.
        if (*par->cursor != ',') {
            ConsolePrintHotValue(page, value);
            savedHot = value;
            option = -1;  // nothing more to read
        } else {
            savedHot = ConsoleHotValue(page);
            ConsolePrintHotValue(page, value);
            commaAfterHot = true;
            if (!option) {
                par->cursor++;  // the items follow the comma
            }
        }
    }
    // After "?H v," an option's arguments begin with that comma.
    auto firstComma = [&] {
        if (commaAfterHot) {
            ReadComma(par, true);
        }
    };
    if (option == 0) {
        if (commaAfterHot || MoreArguments(par)) {
            PrintItems(par, page);
        } else {
            ConsolePrint(page, ParagraphEnd);
        }
    } else if (option > 0) {
        switch (option) {
        case 'A': {
            firstComma();
            int32_t number = ReadArrayNumber(par);
            ReadComma(par, true);
            int32_t index = EvalInt(par);
            ReadComma(par, true);
            Array *array = task->arrays[number];
            char text[TEXT_ARGUMENT] = "";
            if (!array || !ArrayToString(array, (uint32_t)index, text, 256)) {
                RaiseScriptError(1, "Array %d: Illegal index %d", number, index);
            }
            ConsolePrint(page, text);
            if (MoreArguments(par)) {
                PrintItems(par, page);
            }
            break;
        }
        case 'B': case 'C': case 'L': case 'R':
            // The paragraph end comes before the change, so the new alignment starts with a new
            // paragraph. With items it holds for this statement; without items it stays set for
            // later prints.
            if (commaAfterHot || MoreArguments(par)) {
                firstComma();
                savedAlignment = ConsoleAlignment(page);
                restoreAlignment = true;
                ConsolePrint(page, ParagraphEnd);
                ConsolePrintAlignment(page, option);
                PrintItems(par, page);
            } else {
                ConsolePrint(page, ParagraphEnd);
                ConsolePrintAlignment(page, option);
            }
            break;
        case 'F':
            if (commaAfterHot || MoreArguments(par)) {
                firstComma();
                char text[TEXT_ARGUMENT];
                FormatScriptText(par, text);
                ConsolePrint(page, text);
            } else {
                ConsolePrint(page, ParagraphEnd);
            }
            break;
        case 'T': {
            firstComma();
            int32_t stop = EvalInt(par);
            ConsoleTabTo(page, stop);
            if (ReadComma(par, false)) {
                PrintItems(par, page);
            }
            break;
        }
        default:
            RaiseScriptError(2, "Unknown command '?%c'", option);
        }
    }
    // The items' paragraph is ended while their alignment still applies, then the former one
    // returns.
    if (restoreAlignment) {
        ConsolePrint(page, ParagraphEnd);
        ConsolePrintAlignment(page, savedAlignment);
    }
    FlushPageDrawing(record);
    if (hotFlag) {
        ConsolePrintHotValue(page, savedHot);
    }
}

static void StatementTextWindow(Par *par)
{
    int32_t x, y, width, height;
    ReadPoint(par, &x, &y);
    ReadNextPoint(par, &width, &height);
    ConsoleOpen(ActivePage(par->task)->page, x, y, width, height);
}

// TA [width] [, stop ...]: the first stop is read right after the width,
// without a comma of its own.
static void StatementTabs(Par *par)
{
    Page *page = ActivePage(par->task)->page;
    int32_t width = ConsoleTabWidth(page);
    int32_t stops[10];
    ConsoleTabStops(page, stops, 10);
    if (!MoreArguments(par)) {
        for (int32_t &stop : stops) {
            stop = -1;
        }
    } else {
        // A comma straight after TA keeps the present width.
        if (!ReadComma(par, false)) {
            width = EvalInt(par);
        }
        // Stops that are not given keep the values fetched above: two stops replace stops[0] and
        // stops[1] and leave the other eight. Reading ends after the tenth.
        for (int i = 0; i < 10; i++) {
            stops[i] = EvalInt(par);
            if (!ReadComma(par, false)) {
                break;
            }
        }
    }
    ConsoleSetTabs(page, width, stops);
}

static const Keyword Entries[] = {
    {"?", StatementPrint},
    {"TE", StatementTextWindow},
    {"TA", StatementTabs},
};
extern const KeywordTable PrintKeywords = {Entries, sizeof Entries / sizeof Entries[0]};
