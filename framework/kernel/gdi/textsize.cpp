// The size of a multi-line text in a device context's font.
#include "kernel.h"
#include <string.h>

// Measures the text one newline-separated piece at a time, keeping the widest extent and adding
// one unit of spacing per line; a trailing newline counts as a further, empty line.
extern "C" int TESSEL_API GetTextDimension(HDC dc, const char *text, SIZE *size)
{
    int width = 0, height = 0;
    for (const char *line = text;;) {
        const char *end = strchr(line, '\n');
        int length = end ? (int)(end - line) : (int)strlen(line);
        SIZE extent = {0, 0};
        GetTextExtentPointA(dc, line, length, &extent);
        if (extent.cx > width) {
            width = extent.cx;
        }
        height += extent.cy + 1;
        if (!end) {
            break;
        }
        line = end + 1;
    }
    size->cx = width;
    size->cy = height;
    return height;
}
