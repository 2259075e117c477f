// State private to the framework kernel library, shared by its service files.
#ifndef KERNEL_KERNEL_H
#define KERNEL_KERNEL_H

#include <windows.h>
#include <stddef.h>
#include <stdint.h>
#include "tesskern.h"

struct ChooseDirectoryRequest;

// One per thread, copied from ThreadStateTemplate when the thread first
// touches the kernel.
struct ThreadState {
    int32_t folderImages[3];
    ChooseDirectoryRequest *chooserRequest;
    char rememberedName[256];
    int32_t appendFlag;
    ErrorHandlerProc errorHandler;
    MessageHandlerProc messageHandler;
    int32_t escapeCharacter;
    HDC memoryDC;
};
// The 32-bit layout (a host build of the parsers has wider pointers).
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(offsetof(ThreadState, chooserRequest) == 12, "ThreadState layout");
static_assert(offsetof(ThreadState, appendFlag) == 272, "ThreadState layout");
static_assert(offsetof(ThreadState, errorHandler) == 276, "ThreadState layout");
static_assert(offsetof(ThreadState, memoryDC) == 288, "ThreadState layout");
static_assert(sizeof(ThreadState) == 292, "ThreadState layout");
#endif

extern const ThreadState ThreadStateTemplate;

// The calling thread's state, made on first use.
ThreadState *GetThreadState();
void FreeThreadState();

extern HINSTANCE KernelModule;       // for the kernel's own resources
extern BOOL PaletteDevice;           // the screen is a palette device
extern CRITICAL_SECTION UnpackLock;  // guards the unpacker's state

// The size of a live kernel block (from Malloc), 0 for anything else.
uint32_t KernelBlockSize(const void *block);

// Memory device contexts (gdi/memdc.cpp).
HDC CreateMemoryDC();
void DeleteMemoryDC(HDC dc);
BOOL GdiBitBltSlot(HDC dc, int x, int y, int width, int height, HDC source, int sourceX, int sourceY);
HBITMAP GdiCreateBitmapSlot(HDC dc, const BITMAPINFO *info, void **bits);
HDC GdiCreateDCSlot();

// Writing through a caller's pointer is validated, not trapped.
bool IsWritableMemory(const void *p, uint32_t size);

// Palettes (palette/display.cpp): the display the palette services ask,
// and a new kernel-block LOGPALETTE of `entries` zero entries.
extern PaletteDisplay Display;
LOGPALETTE *NewLogPalette(int entries);

// 8-bit DIBs: colours in the table (used count, else 2 to the bits per
// pixel, none above 8) and the length of a row padded to 4 bytes.
inline int DIBColourCount(const BITMAPINFOHEADER *header)
{
    if (header->biClrUsed) {
        return (int)header->biClrUsed;
    }
    return header->biBitCount <= 8 ? 1 << header->biBitCount : 0;
}
inline uint32_t DIBRowLength(const BITMAPINFOHEADER *header)
{
    return (uint32_t)(header->biWidth + 3) & ~3u;
}

// Arrays (array/): classes built into records the caller provides, and
// the array text files and folder listings behind the exports.
Array *IntArrayConstruct(Array *array, int32_t count);
Array *StringArrayConstruct(Array *array, int32_t count);
Array *FloatArrayConstruct(Array *array, int32_t count);
int32_t LoadArrayLines(Array *array, const char *fileName, const void *data, uint32_t length, int32_t start,
                       int32_t maxLines, int32_t firstLine, uint32_t flags);
int SaveArrayFile(Array *array, const char *fileName, int32_t start, int32_t count, uint32_t flags);
int32_t DirToArray(Array *array, const char *pattern, uint32_t flags);

// Text lines of at most size - 1 characters from a file or memory.
struct TextReader {
    const char *data;
    uint32_t position;
    uint32_t length;
    int ownsData;
};
TextReader *OpenTextReader(const char *fileName, uint32_t flags);
TextReader *OpenMemoryTextReader(const void *data, uint32_t length);
void CloseTextReader(TextReader *reader);
char *ReadTextLine(char *buffer, int size, TextReader *reader);
// The escapes of array text files, with the thread's escape character.
void UnescapeText(char *text);
void WriteEscapedText(HANDLE file, const char *text);

// The shared zero and identity matrices, filled at process attach.
void InitMatrices();

// The script engine's random generator (script/random.cpp), seeded once
// at process attach.
void SeedRandom(uint32_t seed);

#endif
