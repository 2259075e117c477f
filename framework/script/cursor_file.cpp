// The framework's own cursor-file reader: a cursor from the first image of
// a .CUR file, for the cursor statements when the system cannot load it.
// The file is not trusted: every part it names must lie in what was read.
#include "script.h"
#include <string.h>

#pragma pack(push, 1)
struct CursorFileHeader {
    uint16_t reserved;
    uint16_t type;  // 2 for cursors
    uint16_t count;
};
struct CursorEntry {
    uint8_t width, height, colourCount, reserved;
    uint16_t hotX, hotY;
    uint32_t size;
    uint32_t offset;
};
#pragma pack(pop)
static_assert(sizeof(CursorFileHeader) == 6 && sizeof(CursorEntry) == 16, "cursor file layout");

enum { MAX_CURSOR_SIDE = 32 };

// The image of the first entry, in movable global memory (locked), or null.
static BITMAPINFOHEADER *ReadCursorImage(const char *fileName, CursorEntry &entry, HGLOBAL &memory)
{
    HANDLE file = CreateFileA(fileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return nullptr;
    }
    CursorFileHeader header;
    DWORD got = 0, gotEntry = 0;
    BITMAPINFOHEADER *image = nullptr;
    memory = nullptr;
    if (ReadFile(file, &header, sizeof header, &got, nullptr) && got == sizeof header &&
        ReadFile(file, &entry, sizeof entry, &gotEntry, nullptr) && gotEntry == sizeof entry &&
        entry.reserved == 0 && header.type == 2 && entry.size >= sizeof(BITMAPINFOHEADER) &&
        entry.size <= 0x100000 && (memory = GlobalAlloc(GMEM_MOVEABLE, entry.size)) != nullptr) {
        image = (BITMAPINFOHEADER *)GlobalLock(memory);
        if (SetFilePointer(file, entry.offset, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER ||
            !ReadFile(file, image, entry.size, &got, nullptr) || got != entry.size) {
            image = nullptr;
        }
    }
    CloseHandle(file);
    if (!image && memory) {
        GlobalUnlock(memory);
        GlobalFree(memory);
        memory = nullptr;
    }
    return image;
}

HCURSOR LoadCursorFile(const char *fileName)
{
    CursorEntry entry;
    HGLOBAL memory;
    BITMAPINFOHEADER *info = ReadCursorImage(fileName, entry, memory);
    if (!info) {
        return nullptr;
    }
    HCURSOR cursor = nullptr;
    // The height counts both masks.
    int width = info->biWidth, height = info->biHeight / 2, bits = info->biBitCount;
    int colours = info->biClrUsed && info->biSize >= sizeof(BITMAPINFOHEADER) ? (int)info->biClrUsed
                : bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0;
    uint64_t colourRow = (((uint64_t)bits * (uint32_t)width + 31) / 32) * 4;
    uint64_t maskRow = (((uint64_t)width + 31) / 32) * 4;
    uint64_t colourStart = (uint64_t)info->biSize + (uint64_t)colours * sizeof(RGBQUAD);
    uint64_t maskStart = colourStart + colourRow * (uint32_t)height;
    bool fits = width > 0 && width <= MAX_CURSOR_SIDE && height > 0 && height <= MAX_CURSOR_SIDE && bits > 0 &&
                info->biSize >= sizeof(BITMAPINFOHEADER) && colours <= 256 &&
                maskStart + maskRow * (uint32_t)height <= entry.size;
    if (fits) {
        info->biHeight = height;
        const uint8_t *colourImage = (const uint8_t *)info + colourStart;
        const uint8_t *mask = (const uint8_t *)info + maskStart;

        // The colour image as a monochrome bitmap: its bits are the XOR plane.
        HBITMAP mono = CreateBitmap(width, height, 1, 1, nullptr);
        HDC screen = GetDC(nullptr);
        SetDIBits(screen, mono, 0, height, colourImage, (BITMAPINFO *)info, DIB_RGB_COLORS);
        ReleaseDC(nullptr, screen);
        // Cursor planes have rows of whole 16-bit words, top row first.
        int rowBytes = (width + 15) / 16 * 2;
        uint8_t xorPlane[MAX_CURSOR_SIDE * 4] = {}, andPlane[MAX_CURSOR_SIDE * 4] = {};
        GetBitmapBits(mono, rowBytes * height, xorPlane);
        for (int y = 0; y < height; y++) {
            memcpy(andPlane + y * rowBytes, mask + (height - 1 - y) * maskRow, rowBytes);
        }
        cursor = CreateCursor(GetModuleHandleA(nullptr), entry.hotX, entry.hotY, width, height, andPlane, xorPlane);
        DeleteObject(mono);
    }
    GlobalUnlock(memory);
    GlobalFree(memory);
    return cursor;
}
