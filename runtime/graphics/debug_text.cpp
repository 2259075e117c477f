// The debug font: up to eight text streams drawn over the frame, and a
// scrolling print console of 30 lines.  The older build (CONSOLRT_BUILD)
// draws every character but backspace and line feed, draws the print
// console at the device's own size, and has no texture cache to register
// the font with.
#define CONSOLE_FNTPRINT_DEFINITION
#include "frame.h"
#ifdef CONSOLRT_BUILD
#include "backend.h"
#endif
#include "tesskern.h"
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

enum {
    STREAMS = 8,
    FORMAT_BUFFER = 256,
    CONSOLE_LINES = 30,
    CONSOLE_COLUMNS = 80,
    GLYPH_W = 8,
    GLYPH_H = 16,
};

// Text gathers here between draws: PrintToStream appends while used stays within capacity, and
// DrawStream sets used back to 0.
struct TextStream {
    int x, y, w, h;
    int background;     // 1: glyph backgrounds are not drawn
    int capacity;
    int used;
    int flushMark;      // set by FntFlush, read by nobody
    char *text;         // capacity + 1 bytes
};

// -1 means the font is not loaded; LoadFontWhenNeeded tests for it before each print.
static int FontPage = -1;
static int FontClutOpaque, FontClutTransparent;
static TextStream Streams[STREAMS];
static int StreamCount;

// A ring of lines: ConsoleFirst is the oldest, ConsoleLine the one being written. The extra column
// holds the closing zero of a full line.
static char ConsoleText[CONSOLE_LINES][CONSOLE_COLUMNS + 1];
static int ConsoleLine, ConsoleFirst, ConsoleColumn;

void ResetDebugText()
{
    // The texts must be freed before the memset wipes the only pointers to them.
    for (int i = 0; i < StreamCount; i++) {
        Free(Streams[i].text);
    }
    memset(Streams, 0, sizeof Streams);
    StreamCount = 0;
    FontPage = -1;
    ConsoleLine = ConsoleFirst = ConsoleColumn = 0;
    memset(ConsoleText, 0, sizeof ConsoleText);
}

extern "C" void TESSEL_API FntLoad(int32_t x, int32_t y)
{
    TimImage font;
    ParseTim((const uint32_t *)FontImage + 1, &font);
    FontPage = LoadTPage(font.pixels, 0, 0, x, y, 256, 128);
    if (font.clut) {
        // Both tables sit on the top texel row of glyphs that are never drawn.
        uint16_t table[16];
        memcpy(table, font.clut, sizeof table);
        table[0] = 0x8000;  // black that is drawn
        FontClutOpaque = LoadClut2(table, x, y);
        table[0] = 0;       // not drawn
        FontClutTransparent = LoadClut2(table, x + 32, y);
    }
}

// Answers the stream's number counted from 1, as FntPrint and FntFlush take it. With all eight in
// use nothing is opened and the answer is 8, the number of the last stream.
extern "C" int32_t TESSEL_API FntOpen(int32_t x, int32_t y, int32_t w, int32_t h, int32_t background, int32_t n)
{
    if (StreamCount >= STREAMS) {
        return STREAMS;
    }
    if (n < 0) {
        n = 0;
    }
    TextStream &s = Streams[StreamCount];
    s = {x, y, w, h, background, n, 0, 0, (char *)Malloc(n + 1)};
    if (s.text) {
        s.text[0] = 0;
    } else {
        s.capacity = 0;
    }
    return ++StreamCount;
}

// Formats into the 256-byte buffer; texts are cut at 255 characters.
static int FormatText(char *buffer, const char *format, va_list args)
{
    int length = vsnprintf(buffer, FORMAT_BUFFER, format, args);
    if (length < 0) {
        buffer[0] = 0;
        return 0;
    }
    // vsnprintf answers the length the whole text would have had, so a text of 300 characters is
    // reported as the 255 that were kept.
    return length < FORMAT_BUFFER ? length : FORMAT_BUFFER - 1;
}

static void LoadFontWhenNeeded()
{
    if (FontPage == -1) {
        FntLoad(0, 0);
    }
}

static int32_t PrintToStream(int stream, const char *format, va_list args)
{
    LoadFontWhenNeeded();
    char buffer[FORMAT_BUFFER];
    int length = FormatText(buffer, format, args);
    // The text is dropped here, but its length is answered as if it had been stored.
    if (VSyncDelayed) {
        return length;
    }
    // A number that names no open stream stores nothing.
    if (stream < 1 || stream > StreamCount) {
        return 0;
    }
    TextStream &s = Streams[stream - 1];
    // A text is stored whole or not at all: with a capacity of 100 and 90 used, 10 characters fit
    // and 11 are refused.
    if (s.used + length > s.capacity) {
        return 0;
    }
    // Copies the closing zero too, which the next print overwrites; the extra byte of the
    // allocation leaves room for it.
    memcpy(s.text + s.used, buffer, length + 1);
    s.used += length;
    return length;
}

extern "C" int32_t TESSEL_VARAPI FntPrint(uintptr_t first, ...)
{
    va_list args;
    va_start(args, first);
    int32_t result;
    // The first argument is either a stream number or the format itself, told apart by value,
    // since no string lies at an address below 10. FntPrint(2, "%d", n) goes to stream 2,
    // FntPrint("%d", n) to stream 1.
    if (first < 10) {
        const char *format = va_arg(args, const char *);
        result = PrintToStream((int)first, format, args);
    } else {
        result = PrintToStream(1, (const char *)first, args);
    }
    va_end(args);
    return result;
}

extern "C" int32_t TESSEL_VARAPI Print(const char *format, ...)
{
    LoadFontWhenNeeded();
    char buffer[FORMAT_BUFFER];
    va_list args;
    va_start(args, format);
    int length = FormatText(buffer, format, args);
    va_end(args);
    for (int i = 0; i < length; i++) {
        unsigned char c = (unsigned char)buffer[i];
        // The wrap waits for the character after the 80th, so a line feed straight after a full
        // line breaks it once, not twice.
        if (ConsoleColumn > CONSOLE_COLUMNS - 1 || c == 10) {
            ConsoleText[ConsoleLine][ConsoleColumn] = 0;
            ConsoleLine = (ConsoleLine + 1) % CONSOLE_LINES;
            // The ring is full, so the oldest line gives way; from then on 30 lines are kept, the
            // current one included.
            if (ConsoleLine == ConsoleFirst) {
                ConsoleFirst = (ConsoleFirst + 1) % CONSOLE_LINES;
            }
            ConsoleColumn = 0;
        }
        if (c > 31) {
            ConsoleText[ConsoleLine][ConsoleColumn++] = (char)c;
        }
    }
    // A reused line may still hold older text beyond this column; the zero cuts it off for
    // DrawConsole.
    ConsoleText[ConsoleLine][ConsoleColumn] = 0;
    return length;
}

extern "C" void TESSEL_API PrintCls(void)
{
    ConsoleLine = ConsoleFirst = ConsoleColumn = 0;
    // Clearing one line is enough, as the others are ended afresh when printing reaches them.
    ConsoleText[0][0] = 0;
}

// --- Drawing ---------------------------------------------------------------------------
static bool ConsoleEmpty() { return ConsoleFirst == ConsoleLine && ConsoleColumn == 0; }

static int StreamClut(const TextStream &s) { return s.background == 1 ? FontClutTransparent : FontClutOpaque; }

#ifndef CONSOLRT_BUILD
static void RegisterFont(int clut) { RegisterTexture(FontPage, clut, 0, 0, 255, 127, 0); }

// Must run before DrawDebugText, which empties the streams whose used counts are tested here.
void RegisterDebugText()
{
    for (int i = 0; i < StreamCount; i++) {
        if (Streams[i].used > 0) {
            RegisterFont(StreamClut(Streams[i]));
        }
    }
    if (!ConsoleEmpty()) {
        RegisterFont(FontClutTransparent);
    }
}
#endif

// One glyph as a grey 8 x 16 sprite of the font page.
static void DrawGlyph(int x, int y, unsigned char c, int clut)
{
    uint32_t packet[5];
    packet[0] = 4u << 24 | 0xFFFFFF;
    packet[1] = 0x64u << 24 | 128u << 16 | 128u << 8 | 128u;
    // The 16-bit casts keep a negative coordinate in its own half: an x of -1 becomes 0xFFFF and
    // leaves y alone.
    packet[2] = (uint32_t)(uint16_t)y << 16 | (uint16_t)x;
    // The font page is 32 glyphs wide and 8 high. 'A' (65) is in column 1 of row 2, so its texels
    // start at u 8, v 32.
    packet[3] = (uint32_t)clut << 16 | (uint32_t)(16 * ((c / 32) % 8)) << 8 | (8 * (c % 32));
    packet[4] = (uint32_t)GLYPH_H << 16 | GLYPH_W;
    RenderPacket((uint8_t *)packet);
}

static void DrawStream(TextStream &s)
{
    uint32_t savedPage = CurrentTexturePage;
    // The sprite packet has no field for a texture page, so the font's is set as the current one
    // and the old one put back at the end.
    CurrentTexturePage = FontPage;
    int clut = StreamClut(s);
    int penX = s.x, penY = s.y;
    for (int i = 0; i < s.used; i++) {
        unsigned char c = (unsigned char)s.text[i];
        // Taken before the pen moves, so the glyph that causes a wrap is still drawn at the end of
        // the old line: a width of 80 holds eleven glyphs.
        int glyphX = penX, glyphY = penY;
        if (c == 8) {
            penX -= GLYPH_W;
            continue;
        }
        if (c == 10) {
            penX = s.x;
            penY += GLYPH_H;
            continue;
        }
        penX += GLYPH_W;
        if (penX - s.x > s.w) {
            penX = s.x;
            penY += GLYPH_H;
        }
#ifdef CONSOLRT_BUILD
        bool drawn = true;
#else
        bool drawn = c > 32;
#endif
        // Characters below the stream's height, or not drawn in this build, still move the pen.
        if (penY - s.y <= s.h && drawn) {
            DrawGlyph(glyphX, glyphY, c, clut);
        }
    }
    // Drawing uses the text up; a stream must be printed to again before it shows again.
    s.used = 0;
    s.flushMark = 0;
    CurrentTexturePage = savedPage;
}

#ifdef CONSOLRT_BUILD
// A console character of the older build: a textured quad of 8 x 16 device
// pixels, its console size shifted down as far as the renderer shifts up.
static void DrawConsoleGlyph(int column, int line, unsigned char c)
{
    // With a DisplayShiftX of 1, w is 4 here and 8 device pixels once the renderer has shifted it
    // up.
    int w = GLYPH_W >> DisplayShiftX, h = GLYPH_H >> DisplayShiftY;
    int x = w * column, y = h * line;
    int u = GLYPH_W * (c % 32), v = GLYPH_H * ((c / 32) % 8);
    uint32_t packet[10];
    packet[0] = 9u << 24 | 0xFFFFFF;
    packet[1] = 0x2Cu << 24 | 128u << 16 | 128u << 8 | 128u;
    const int corners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 4; i++) {
        int cx = corners[i][0], cy = corners[i][1];
        packet[2 + 2 * i] = (uint32_t)(uint16_t)(y + h * cy) << 16 | (uint16_t)(x + w * cx);
        // The quad carries its clut beside the first corner's texel position and its page beside
        // the second's.
        uint32_t high = i == 0 ? (uint32_t)FontClutOpaque : i == 1 ? (uint32_t)FontPage : 0;
        packet[3 + 2 * i] = high << 16 | (uint32_t)(v + GLYPH_H * cy) << 8 | (uint32_t)(u + GLYPH_W * cx);
    }
    RenderPacket((uint8_t *)packet);
}
#else
static void DrawConsoleGlyph(int column, int line, unsigned char c)
{
    DrawGlyph(GLYPH_W * column, GLYPH_H * line, c, FontClutTransparent);
}
#endif

static void DrawConsole()
{
    if (ConsoleEmpty()) {
        return;
    }
    uint32_t savedPage = CurrentTexturePage;
    CurrentTexturePage = FontPage;
    for (int line = ConsoleFirst, k = 0;; line = (line + 1) % CONSOLE_LINES, k++) {
        for (int column = 0; ConsoleText[line][column]; column++) {
            DrawConsoleGlyph(column, k, (unsigned char)ConsoleText[line][column]);
        }
        if (line == ConsoleLine) {
            break;
        }
    }
    CurrentTexturePage = savedPage;
}

// The console comes last and so lies over the streams. Its text stays until PrintCls or a reset,
// unlike theirs. No scene is opened here, whereas FntFlush opens its own.
void DrawDebugText()
{
    for (int i = 0; i < StreamCount; i++) {
        if (Streams[i].used > 0) {
            DrawStream(Streams[i]);
        }
    }
    DrawConsole();
}

#ifdef CONSOLRT_BUILD
static void BeginTextScene() { BeginDeviceScene(BackEndDevice); }
static void EndTextScene() { EndDeviceScene(BackEndDevice); }
#else
static void BeginTextScene() { GraphicsDevice->BeginScene(); }
static void EndTextScene() { GraphicsDevice->EndScene(); }
#endif

// Only -1 draws, and then every stream that holds text, but not the print console; a stream number
// just sets its mark. The answer is 0 in all cases.
extern "C" int32_t TESSEL_API FntFlush(int32_t stream)
{
    if (stream != -1) {
        if (stream >= 1 && stream <= StreamCount) {
            Streams[stream - 1].flushMark = 1;
        }
        return 0;
    }
#ifdef CONSOLRT_BUILD
    if (!BackEndDevice) {
        return 0;
    }
#else
    if (!GraphicsDevice) {
        return 0;
    }
    // All cluts in use are registered and uploaded before the first glyph is drawn, hence two
    // passes over the streams.
    BeginTextureFrame();
    for (int i = 0; i < StreamCount; i++) {
        if (Streams[i].used > 0) {
            RegisterFont(StreamClut(Streams[i]));
        }
    }
    UploadTextures();
#endif
    for (int i = 0; i < StreamCount; i++) {
        if (Streams[i].used > 0) {
            BeginTextScene();
            DrawStream(Streams[i]);
            EndTextScene();
        }
    }
    return 0;
}
