// Array text files: one element per line, escaped; read through text
// readers over a loaded file or the caller's memory.
#include "kernel.h"
#include <string.h>

// Moves array elements to and from text, one per line. Loading opens a reader over a file or a
// memory block, takes lines with ReadTextLine, undoes the escapes and stores each line as a
// string; saving runs the opposite way through WriteEscapedText. Both directions take the escape
// character from the thread state, so a file loads back correctly only under the character it was
// saved with. A reader keeps a pointer to its data, not a copy, so the data must outlive it.
TextReader *OpenMemoryTextReader(const void *data, uint32_t length)
{
    if (!data) {
        return nullptr;
    }
    TextReader *reader = (TextReader *)Malloc(sizeof(TextReader));
    if (reader) {
        reader->data = (const char *)data;
        reader->length = length;
    }
    return reader;
}

TextReader *OpenTextReader(const char *fileName, uint32_t flags)
{
    uint32_t length = 0;
    void *data = LoadFile(fileName, flags, &length);
    TextReader *reader = OpenMemoryTextReader(data, length);
    if (reader) {
        // From here CloseTextReader frees the loaded block; a reader over the caller's memory must
        // not have this set.
        reader->ownsData = 1;
    } else {
        Free(data);
    }
    return reader;
}

void CloseTextReader(TextReader *reader)
{
    if (reader) {
        if (reader->ownsData) {
            Free((void *)reader->data);
        }
        Free(reader);
    }
}

// A line ends at a line feed; carriage returns are skipped.  A line that
// reaches size - 1 characters ends at its last blank or tab (dropped, and
// reading resumes after it), or else is cut there and the rest forms the
// next line.
char *ReadTextLine(char *buffer, int size, TextReader *reader)
{
    // Null means the data is used up. An empty line gives an empty string instead, and a line feed
    // at the very end adds no further line.
    if (reader->position >= reader->length) {
        return nullptr;
    }
    int used = 0, lastBlank = -1;
    uint32_t afterBlank = 0;
    while (reader->position < reader->length) {
        char c = reader->data[reader->position];
        if (c == '\n') {
            reader->position++;
            break;
        }
        if (c == '\r') {
            reader->position++;
            continue;
        }
        // Tested after the line feed, so a line of exactly size - 1 characters is not cut. With
        // size 6, "ab cdefg" fills up at 'e', falls back to the blank and gives "ab", then
        // "cdefg".
        if (used == size - 1) {
            if (lastBlank >= 0) {
                used = lastBlank;
                reader->position = afterBlank;
            }
            break;
        }
        if (c == ' ' || c == '\t') {
            lastBlank = used;
            afterBlank = reader->position + 1;
        }
        buffer[used++] = c;
        reader->position++;
    }
    buffer[used] = 0;
    return buffer;
}

static unsigned char EscapeCharacter()
{
    return (unsigned char)GetThreadState()->escapeCharacter;
}

void UnescapeText(char *text)
{
    // Unescaping works in place because each character written uses up at least one character
    // read, so out never passes in.
    const unsigned char escape = EscapeCharacter();
    const unsigned char *in = (const unsigned char *)text;
    char *out = text;
    while (*in) {
        unsigned char c = *in++;
        if (c == escape) {
            unsigned char next = *in;
            if (!next) {
                break;  // an escape at the end is dropped
            }
            in++;
            // A digit stands for the character with that code, so escape and '3' give character 3.
            // Escape and '0' end the text there.
            if (next >= '0' && next <= '9') {
                c = next - '0';
                if (!c) {
                    break;
                }
            } else {
                c = next == 'n' ? '\n' : next == 'r' ? '\r' : next == 't' ? '\t' : next;
            }
        } else if (c == '~') {
            c = 2;
        } else if (c == '^') {
            c = 1;
        }
        *out++ = (char)c;
    }
    *out = 0;
}

namespace {

// Output collected in a small buffer, written when it is nearly full.
struct LineWriter {
    HANDLE file;
    char buffer[512];
    int used = 0;

    void Put(char c)
    {
        buffer[used++] = c;
        // Put adds one character and then tests, so at most 501 of the 512 bytes are ever in use.
        // Nothing flushes on destruction: the user must call Flush at the end.
        if (used > 500) {
            Flush();
        }
    }
    void Flush()
    {
        DWORD written;
        WriteFile(file, buffer, used, &written, nullptr);
        used = 0;
    }
};

}  // namespace

void WriteEscapedText(HANDLE file, const char *text)
{
    const unsigned char escape = EscapeCharacter();
    LineWriter out;
    out.file = file;
    for (const unsigned char *p = (const unsigned char *)text; *p; p++) {
        unsigned char c = *p;
        if (c == 1) {
            out.Put('^');
        } else if (c == 2) {
            // Characters 1 and 2 have one-character forms, '^' and '~', which UnescapeText turns
            // back; 3 to 8 are written as the escape and a digit.
            out.Put('~');
        } else if (c >= 3 && c <= 8) {
            out.Put(escape);
            out.Put((char)('0' + c));
        } else if (c == '\n' || c == '\r') {
            out.Put(escape);
            out.Put(c == '\n' ? 'n' : 'r');
        } else if (c == '^' || c == '~' || c == escape) {
            // Escaped so that they load back as themselves.
            out.Put(escape);
            out.Put(c);
        } else {
            out.Put(c);
        }
    }
    out.Flush();
}

namespace {

// Closes the reader on every way out.
struct ReaderGuard {
    TextReader *reader;
    ~ReaderGuard() { CloseTextReader(reader); }
};

}  // namespace

int32_t LoadArrayLines(Array *array, const char *fileName, const void *data, uint32_t length, int32_t start,
                       int32_t maxLines, int32_t firstLine, uint32_t flags)
{
    const int32_t previousCount = array->count;
    // Zero or a negative maxLines means no practical limit.
    const uint32_t limit = maxLines <= 0 ? 0x80000000u : (uint32_t)maxLines;
    if (start < 0) {
        return 0;
    }
    // The INT32_MAX test keeps start + 10 from overflowing.
    if (start >= array->count &&
        ((flags & ARRAY_NO_GROW) || start > INT32_MAX - 10 || !array->cls->resize(array, start + 10))) {
        return 0;
    }
    ReaderGuard guard = {data ? OpenMemoryTextReader(data, length) : OpenTextReader(fileName, flags & 7)};
    if (!guard.reader) {
        return -1;
    }
    char line[256];
    // firstLine counts from 1, so 3 skips two lines, while 0 and 1 skip none. Lines are counted as
    // ReadTextLine cuts them, at most 255 characters each.
    for (int32_t skip = 1; skip < firstLine; skip++) {
        if (!ReadTextLine(line, sizeof line, guard.reader)) {
            array->cls->resize(array, previousCount);
            return 0;
        }
    }
    uint32_t stored = 0;
    while (stored < limit) {
        if (start >= array->count && ((flags & ARRAY_NO_GROW) || !array->cls->resize(array, array->count + 10))) {
            break;
        }
        if (!ReadTextLine(line, sizeof line, guard.reader)) {
            break;
        }
        // Done after splitting, so an escaped line feed stays inside its element.
        UnescapeText(line);
        array->cls->setString(array, start, line);
        start++;
        stored++;
    }
    // Growth by tens leaves spare elements. With 5 elements, start 3 and four lines, the array
    // grows to 15 and is cut to 7; loading fewer lines never shrinks it below its old size.
    array->cls->resize(array, start > previousCount ? start : previousCount);
    return (int32_t)stored;
}

int SaveArrayFile(Array *array, const char *fileName, int32_t start, int32_t count, uint32_t flags)
{
    HANDLE file = CreateFileA(fileName, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        if (flags & REPORT_ERROR) {
            filesaveerror(fileName);
        }
        if (flags & REPORT_WARNING) {
            warnfilesaveerror(fileName);
        }
        return 0;
    }
    char text[260];
    uint32_t index = (uint32_t)start;
    // A negative count saves until getString fails; a positive count also stops there.
    for (int32_t written = 0; count < 0 || written < count; written++) {
        if (!array->cls->getString(array, index++, text, sizeof text)) {
            break;
        }
        WriteEscapedText(file, text);
        DWORD done;
        WriteFile(file, "\r\n", 2, &done, nullptr);
    }
    CloseHandle(file);
    return 1;
}
