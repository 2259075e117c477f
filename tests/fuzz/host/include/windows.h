// The Win32 types and calls that the parsers' sources and the kernel's
// headers name, for the host build of the fuzz targets.  Sizes are those
// of 32-bit Windows wherever a record's layout depends on them; handles
// are opaque pointers.  The calls the parsers make are served by
// host/windows_calls.cpp.
#ifndef FUZZ_HOST_WINDOWS_H
#define FUZZ_HOST_WINDOWS_H

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#define __stdcall
#define __cdecl
#define WINAPI
#define CALLBACK
#define APIENTRY
// Takes an argument, unlike the empty macros above, so the whole attribute with its parentheses
// disappears.
#define __declspec(x)

typedef int32_t BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
// Fixed width instead of unsigned long, which has 8 bytes on 64-bit Linux and would stretch each
// record below that holds a DWORD. LONG is int32_t for the same reason.
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef unsigned int UINT;
typedef int INT;
typedef char CHAR;
typedef float FLOAT;
typedef int32_t HRESULT;
// These follow the host's pointer width, so a pointer survives a cast through them; a DWORD would
// cut it on a 64-bit host.
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef uintptr_t DWORD_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef char *LPSTR;
typedef const char *LPCSTR;
typedef char *HPSTR;
typedef void *LPVOID;
typedef const void *LPCVOID;
typedef DWORD *LPDWORD;
typedef BYTE *LPBYTE;
typedef DWORD COLORREF;
typedef DWORD FOURCC;
typedef UINT MMRESULT;
typedef DWORD MCIERROR;
typedef UINT MCIDEVICEID;
typedef WORD ATOM;

// Each handle points to its own struct that is never defined, so mixing up two kinds, such as HWND
// and HDC, does not compile. HANDLE is void *, so any of them passes as a HANDLE without a cast,
// but C++ needs a cast for the way back.
#define FUZZ_HANDLE(name) typedef struct name##__ *name
typedef void *HANDLE;
FUZZ_HANDLE(HWND);
FUZZ_HANDLE(HDC);
FUZZ_HANDLE(HINSTANCE);
FUZZ_HANDLE(HBITMAP);
FUZZ_HANDLE(HPALETTE);
FUZZ_HANDLE(HMMIO);
FUZZ_HANDLE(HRSRC);
FUZZ_HANDLE(HMENU);
FUZZ_HANDLE(HCURSOR);
FUZZ_HANDLE(HICON);
FUZZ_HANDLE(HFONT);
FUZZ_HANDLE(HBRUSH);
FUZZ_HANDLE(HGDIOBJ);
FUZZ_HANDLE(HKEY);
FUZZ_HANDLE(HRGN);
typedef HINSTANCE HMODULE;
typedef HANDLE HGLOBAL;
typedef HANDLE HDROP;

#define TRUE 1
#define FALSE 0
#define MAX_PATH 260
// All bits set, not null: a failed CreateFileA is told by this value, while a failed
// CreateFileMappingA or MapViewOfFile gives null.
#define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)
#define INVALID_FILE_SIZE ((DWORD)0xFFFFFFFF)
// Puts a 16-bit number where a name pointer is expected. The WORD cast keeps the low 16 bits, so
// such a pointer must be compared as a number and not read as a string.
#define MAKEINTRESOURCEA(i) ((LPSTR)(uintptr_t)(WORD)(i))
#define RT_BITMAP MAKEINTRESOURCEA(2)

typedef struct tagRECT { LONG left, top, right, bottom; } RECT;
typedef struct tagPOINT { LONG x, y; } POINT;
typedef struct tagSIZE { LONG cx, cy; } SIZE;

typedef struct tagPALETTEENTRY { BYTE peRed, peGreen, peBlue, peFlags; } PALETTEENTRY;
typedef struct tagLOGPALETTE {
    WORD palVersion;
    WORD palNumEntries;
    // The first of palNumEntries entries; a larger palette needs a block allocated beyond
    // sizeof(LOGPALETTE).
    PALETTEENTRY palPalEntry[1];
} LOGPALETTE;
// Blue comes first here but red comes first in PALETTEENTRY, so colours must be copied field by
// field between the two.
typedef struct tagRGBQUAD { BYTE rgbBlue, rgbGreen, rgbRed, rgbReserved; } RGBQUAD;
#pragma pack(push, 2)
// Packed to 2 so that bfSize sits at offset 2 and the record has the 14 bytes it has in a bitmap
// file; natural alignment would move bfSize to 4 and make it 16.
typedef struct tagBITMAPFILEHEADER {
    WORD bfType;
    DWORD bfSize;
    WORD bfReserved1, bfReserved2;
    DWORD bfOffBits;
} BITMAPFILEHEADER;
#pragma pack(pop)
// The fields fall on their natural alignment and add up to 40 bytes, so no packing is needed.
typedef struct tagBITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth, biHeight;
    WORD biPlanes, biBitCount;
    DWORD biCompression, biSizeImage;
    LONG biXPelsPerMeter, biYPelsPerMeter;
    DWORD biClrUsed, biClrImportant;
} BITMAPINFOHEADER;
typedef struct tagBITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    // The first entry of the colour table that follows the header; an 8-bit picture can have up to
    // 256.
    RGBQUAD bmiColors[1];
} BITMAPINFO;
#define BI_RGB 0

#pragma pack(push, 1)
// Packed to 1 for a size of 18 bytes; natural alignment would pad it to 20.
typedef struct tWAVEFORMATEX {
    WORD wFormatTag, nChannels;
    DWORD nSamplesPerSec, nAvgBytesPerSec;
    WORD nBlockAlign, wBitsPerSample, cbSize;
} WAVEFORMATEX;
#pragma pack(pop)
typedef struct waveformat_tag {
    WORD wFormatTag, nChannels;
    DWORD nSamplesPerSec, nAvgBytesPerSec;
    WORD nBlockAlign;
} WAVEFORMAT;
typedef struct pcmwaveformat_tag {
    WAVEFORMAT wf;
    WORD wBitsPerSample;
} PCMWAVEFORMAT;
#define WAVE_FORMAT_PCM 1
typedef struct _MMCKINFO {
    FOURCC ckid;
    DWORD cksize;
    FOURCC fccType;
    DWORD dwDataOffset, dwFlags;
} MMCKINFO;
typedef struct _MMIOINFO MMIOINFO;  // only named by pointer
// The first character lands in the lowest byte, so on a little-endian machine the value matches
// the four bytes as they stand in a file: R, I, F, F gives 0x46464952. The BYTE casts stop a
// negative char from setting the higher bytes.
#define mmioFOURCC(a, b, c, d) \
    ((DWORD)(BYTE)(a) | ((DWORD)(BYTE)(b) << 8) | ((DWORD)(BYTE)(c) << 16) | ((DWORD)(BYTE)(d) << 24))

typedef struct _D3DVECTOR { float x, y, z; } D3DVECTOR;
typedef struct _D3DMATRIX {
    float _11, _12, _13, _14, _21, _22, _23, _24, _31, _32, _33, _34, _41, _42, _43, _44;
} D3DMATRIX;

// Interfaces and records named by pointer only.
struct IDirectSound;
// Declared but not defined: pointers to these can be passed around, while sizeof or a field access
// fails to compile.
struct IDirectSoundBuffer;
struct IDirectDrawPalette;
struct IDirectDraw;
typedef struct _DDPIXELFORMAT DDPIXELFORMAT;
typedef struct _devicemodeA DEVMODEA;
struct tagPDA;
typedef struct tagPDA PRINTDLGA;

// A placeholder member only, so code must go through the two calls below and cannot rely on the
// size or fields of the Windows record.
typedef struct _CRITICAL_SECTION { int unused; } CRITICAL_SECTION;
void EnterCriticalSection(CRITICAL_SECTION *);
void LeaveCriticalSection(CRITICAL_SECTION *);

// Files: the fuzz targets' inputs, served from memory (FuzzFile).
#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define FILE_SHARE_READ 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define FILE_ATTRIBUTE_NORMAL 0x80
#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2
// The same bits as INVALID_FILE_SIZE, and also a possible low half of a 64-bit position, which is
// why Win32 callers that pass a high half check GetLastError too.
#define INVALID_SET_FILE_POINTER ((DWORD)-1)
#define PAGE_READONLY 2
#define PAGE_READWRITE 4
#define FILE_MAP_READ 4
#define FILE_MAP_WRITE 2
HANDLE CreateFileA(const char *name, DWORD access, DWORD share, void *security, DWORD disposition, DWORD attributes,
                   HANDLE model);
BOOL CloseHandle(HANDLE);
DWORD GetFileSize(HANDLE, DWORD *);
BOOL ReadFile(HANDLE, void *, DWORD, DWORD *, void *);
BOOL WriteFile(HANDLE, const void *, DWORD, DWORD *, void *);
DWORD SetFilePointer(HANDLE, LONG, LONG *, DWORD);
HANDLE CreateFileMappingA(HANDLE, void *, DWORD, DWORD, DWORD, const char *);
void *MapViewOfFile(HANDLE, DWORD, DWORD, DWORD, size_t);
BOOL UnmapViewOfFile(const void *);

// Resources: the host build has none.
HRSRC FindResourceA(HMODULE, const char *, const char *);
HGLOBAL LoadResource(HMODULE, HRSRC);
void *LockResource(HGLOBAL);
DWORD SizeofResource(HMODULE, HRSRC);
BOOL FreeResource(HGLOBAL);

// GDI: no screen; nothing is made.
#define CBM_INIT 4
#define DIB_RGB_COLORS 0
HDC GetDC(HWND);
int ReleaseDC(HWND, HDC);
HPALETTE CreatePalette(const LOGPALETTE *);
HPALETTE SelectPalette(HDC, HPALETTE, BOOL);
UINT RealizePalette(HDC);
UINT GetPaletteEntries(HPALETTE, UINT, UINT, PALETTEENTRY *);
// Takes the untyped HANDLE, so a bitmap or a palette can be passed without a cast.
int GetObjectA(HANDLE, int, void *);
UINT GetNearestPaletteIndex(HPALETTE, COLORREF);
// Red is the lowest byte: RGB(1, 2, 3) is 0x030201, the reverse of the byte order in RGBQUAD.
#define RGB(r, g, b) ((COLORREF)((BYTE)(r) | ((BYTE)(g) << 8) | ((BYTE)(b) << 16)))
HBITMAP CreateDIBitmap(HDC, const BITMAPINFOHEADER *, DWORD, const void *, const BITMAPINFO *, UINT);

BOOL SetRect(RECT *, int, int, int, int);
BOOL SetRectEmpty(RECT *);
BOOL IntersectRect(RECT *, const RECT *, const RECT *);
// The count includes the ending zero, so at most count - 1 characters are copied.
char *lstrcpynA(char *, const char *, int);
int lstrcmpA(const char *, const char *);

#endif
