// Colour correction: a gamma, a gain and an offset per channel, read from
// the task's variables at every use, applied to loaded pictures and to
// drawing colours, and undone when a colour is reported back.
#include "script.h"
#include <math.h>

namespace {

// ReadChannel keeps gamma within 0 to 4 and gain within 0 to 4000, but takes the offset as the
// variable holds it, so the sums built from these have to be clamped to a byte afterwards.
struct Channel {
    double gamma;
    int32_t gain;  // the gain times 1000, truncated
    int32_t offset;
};

double Limited(double value) { return value > 4.0 ? 4.0 : value < 0.0 ? 0.0 : value; }

Channel ReadChannel(Task *task, const char *gamma, const char *gain, const char *offset)
{
    Channel channel;
    channel.gamma = Limited(VarGetFloat(task, gamma));
    // The limit comes before the scaling, so the product fits easily; the cast cuts the rest:
    // 1.2345 gives 1234.
    channel.gain = (int32_t)(Limited(VarGetFloat(task, gain)) * 1000.0);
    channel.offset = VarGetInt(task, offset);
    return channel;
}

struct Correction {
    Channel red, green, blue;
    explicit Correction(Task *task)
        : red(ReadChannel(task, "GAMMA_RED@", "TONAL_RED@", "BRIGHT_RED")),
          green(ReadChannel(task, "GAMMA_GREEN@", "TONAL_GREEN@", "BRIGHT_GREEN")),
          blue(ReadChannel(task, "GAMMA_BLUE@", "TONAL_BLUE@", "BRIGHT_BLUE"))
    {
    }
};

uint8_t Clamped(int64_t value) { return (uint8_t)(value < 0 ? 0 : value > 255 ? 255 : value); }

// Signed throughout, so that a negative offset darkens towards 0 instead
// of wrapping to white.
uint8_t Forward(const Channel &channel, int value)
{
    // The product is 64 bits wide and is clamped only after the offset is added: a gamma result of
    // 100 with gain 1500 and offset -20 gives 150 - 20 = 130.
    return Clamped((int64_t)Gamma(value, channel.gamma) * channel.gain / 1000 + channel.offset);
}

// The inverse; a gain of 0 has no inverse and gives 0.
uint8_t Backward(const Channel &channel, int value)
{
    if (channel.gain == 0) {
        return 0;
    }
    // Undoes Forward's steps in reverse order: 130 with offset -20 and gain 1500 gives (130000 +
    // 20000) / 1500 = 100. The quotient is limited to 0..255 before Gamma sees it. Truncation and
    // clamping in Forward mean that a round trip need not return the exact colour.
    int64_t x = ((int64_t)value * 1000 - (int64_t)channel.offset * 1000) / channel.gain;
    x = x < 0 ? 0 : x > 255 ? 255 : x;
    return Clamped(Gamma((int)x, 1.0 / channel.gamma));
}

}  // namespace

void CorrectPictureColours(Task *task, BITMAPINFOHEADER *info, void *pixels, const void *end)
{
    Correction c(task);
    // A palette size of 0 in the header stands for the full palette of the depth, so 8 bits give
    // 256 entries; above 8 bits it means no palette.
    int colours = info->biClrUsed ? (int)info->biClrUsed : info->biBitCount <= 8 ? 1 << info->biBitCount : 0;
    if (colours) {
        RGBQUAD *table = (RGBQUAD *)((uint8_t *)info + info->biSize);
        // Entries that fit before `end`, so a header that claims too many colours cannot lead the
        // loop past the data.
        int64_t room = ((const uint8_t *)end - (const uint8_t *)table) / (int64_t)sizeof(RGBQUAD);
        for (int i = 0; i < colours && i < room; i++) {
            table[i].rgbRed = Forward(c.red, table[i].rgbRed);
            table[i].rgbGreen = Forward(c.green, table[i].rgbGreen);
            table[i].rgbBlue = Forward(c.blue, table[i].rgbBlue);
        }
        return;
    }
    if (info->biBitCount != 24) {
        return;
    }
    // Each channel has just 256 possible inputs, so Forward runs once for each of them and the
    // pixels need only table lookups.
    uint8_t red[256], green[256], blue[256];
    for (int v = 0; v < 256; v++) {
        red[v] = Forward(c.red, v);
        green[v] = Forward(c.green, v);
        blue[v] = Forward(c.blue, v);
    }
    // DIB rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes, and (6 * 3) & ~3 gives
    // 16.
    int64_t row = ((int64_t)(info->biWidth + 1) * 3) & ~3;
    // A negative height marks a top-down picture; the row count is its magnitude, and the order of
    // rows does not matter here.
    int64_t rows = info->biHeight < 0 ? -(int64_t)info->biHeight : info->biHeight;
    int64_t available = ((const uint8_t *)end - (const uint8_t *)pixels) / (row ? row : 1);
    for (int64_t y = 0; y < rows && y < available; y++) {
        uint8_t *p = (uint8_t *)pixels + y * row;
        for (int32_t x = 0; x < info->biWidth; x++, p += 3) {
            // The bytes of a 24-bit DIB pixel are in the order blue, green, red.
            p[0] = blue[p[0]];
            p[1] = green[p[1]];
            p[2] = red[p[2]];
        }
    }
}

COLORREF CorrectColour(Task *task, COLORREF colour)
{
    Correction c(task);
    return PALETTERGB(Forward(c.red, GetRValue(colour)), Forward(c.green, GetGValue(colour)),
                      Forward(c.blue, GetBValue(colour)));
}

int32_t UncorrectColour(Task *task, COLORREF colour)
{
    Correction c(task);
    // The result is 0xRRGGBB, with red in the high byte, unlike a COLORREF, which keeps red in the
    // low byte.
    return Backward(c.red, GetRValue(colour)) << 16 | Backward(c.green, GetGValue(colour)) << 8 |
           Backward(c.blue, GetBValue(colour));
}
