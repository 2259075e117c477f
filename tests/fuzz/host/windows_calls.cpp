// The Win32 calls of the parsers' files, for the host build: the file calls
// read the one in-memory file of fuzz_files.h; writing, resources and GDI
// fail as they would without a disk, a module or a screen.
#include <windows.h>
#include "fuzz_files.h"
#include <string.h>
#include <strings.h>

namespace {

struct MemoryFile {
    const char *name = nullptr;
    const uint8_t *data = nullptr;
    size_t size = 0;
};
// The one file of the host build. It holds pointers, not a copy, so the name and bytes given to
// SetFuzzFile must outlive every call that reads them.
MemoryFile TheFile;

// An open file: the handle points at its read position.
struct OpenFile {
    // May lie past the end of the file, since SetFilePointer refuses only negative places.
    size_t position;
};

}  // namespace

void SetFuzzFile(const char *name, const uint8_t *data, size_t size)
{
    TheFile = {name, data, size};
}

HANDLE CreateFileA(const char *name, DWORD access, DWORD, void *, DWORD disposition, DWORD, HANDLE)
{
    // The name is compared without case, as Windows does: the targets set "LIST.TXT" and open
    // "list.txt".
    if (!name || !TheFile.name || strcasecmp(name, TheFile.name) != 0 || (access & GENERIC_WRITE) ||
        disposition != OPEN_EXISTING) {
        return INVALID_HANDLE_VALUE;
    }
    return new OpenFile{0};
}

BOOL CloseHandle(HANDLE handle)
{
    // A mapping's handle is the address of the static TheFile, which did not come from new and
    // must not be deleted. Only handles from CreateFileA own an OpenFile.
    if (handle && handle != INVALID_HANDLE_VALUE && handle != (HANDLE)&TheFile) {
        delete (OpenFile *)handle;
    }
    return TRUE;
}

DWORD GetFileSize(HANDLE, DWORD *high)
{
    if (high) {
        *high = 0;
    }
    return (DWORD)TheFile.size;
}

BOOL ReadFile(HANDLE handle, void *buffer, DWORD count, DWORD *read, void *)
{
    OpenFile *file = (OpenFile *)handle;
    // With the position past the end, the plain subtraction would wrap to a huge count. Size 10
    // and position 12 leave 0 bytes, and the read then succeeds with a count of 0, which is how
    // Windows reports the end of a file.
    size_t left = file->position < TheFile.size ? TheFile.size - file->position : 0;
    size_t n = count < left ? count : left;
    if (n) {
        memcpy(buffer, TheFile.data + file->position, n);
    }
    file->position += n;
    if (read) {
        *read = (DWORD)n;
    }
    return TRUE;
}

BOOL WriteFile(HANDLE, const void *, DWORD, DWORD *written, void *)
{
    if (written) {
        *written = 0;
    }
    return FALSE;
}

DWORD SetFilePointer(HANDLE handle, LONG distance, LONG *high, DWORD method)
{
    OpenFile *file = (OpenFile *)handle;
    // The sum is made in 64 bits so that a place before the start shows as negative. With no high
    // part, a distance of -4 from the end of a 10-byte file gives 6; a distance of -11 gives -1,
    // which is refused and leaves the position as it was.
    int64_t base = method == FILE_BEGIN ? 0 : method == FILE_CURRENT ? (int64_t)file->position : (int64_t)TheFile.size;
    int64_t at = base + distance + (high ? (int64_t)*high << 32 : 0);
    if (at < 0) {
        return INVALID_SET_FILE_POINTER;
    }
    file->position = (size_t)at;
    if (high) {
        *high = (LONG)(at >> 32);
    }
    return (DWORD)at;
}

// A mapping of the file is the file's own bytes, read-only.
HANDLE CreateFileMappingA(HANDLE, void *, DWORD protect, DWORD, DWORD, const char *)
{
    // The address of TheFile serves only as a mark that MapViewOfFile recognises; any protection
    // other than PAGE_READONLY gets no mapping.
    return protect == PAGE_READONLY ? (HANDLE)&TheFile : nullptr;
}

void *MapViewOfFile(HANDLE mapping, DWORD access, DWORD, DWORD, size_t)
{
    return mapping == (HANDLE)&TheFile && access == FILE_MAP_READ ? (void *)TheFile.data : nullptr;
}

// A view is the fuzz file's own buffer, so there is nothing to release here.
BOOL UnmapViewOfFile(const void *) { return TRUE; }

HRSRC FindResourceA(HMODULE, const char *, const char *) { return nullptr; }
HGLOBAL LoadResource(HMODULE, HRSRC) { return nullptr; }
void *LockResource(HGLOBAL) { return nullptr; }
DWORD SizeofResource(HMODULE, HRSRC) { return 0; }
BOOL FreeResource(HGLOBAL) { return FALSE; }

HDC GetDC(HWND) { return nullptr; }
int ReleaseDC(HWND, HDC) { return 0; }
HPALETTE CreatePalette(const LOGPALETTE *) { return nullptr; }
HPALETTE SelectPalette(HDC, HPALETTE, BOOL) { return nullptr; }
UINT RealizePalette(HDC) { return 0; }
UINT GetPaletteEntries(HPALETTE, UINT, UINT, PALETTEENTRY *) { return 0; }
int GetObjectA(HANDLE, int, void *) { return 0; }
UINT GetNearestPaletteIndex(HPALETTE, COLORREF) { return 0; }
HBITMAP CreateDIBitmap(HDC, const BITMAPINFOHEADER *, DWORD, const void *, const BITMAPINFO *, UINT) { return nullptr; }

BOOL SetRect(RECT *r, int left, int top, int right, int bottom)
{
    *r = {left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(RECT *r) { return SetRect(r, 0, 0, 0, 0); }

BOOL IntersectRect(RECT *out, const RECT *a, const RECT *b)
{
    // Worked out in a local first, so that out may be the same rectangle as a or b.
    RECT r = {a->left > b->left ? a->left : b->left, a->top > b->top ? a->top : b->top,
              a->right < b->right ? a->right : b->right, a->bottom < b->bottom ? a->bottom : b->bottom};
    // Rectangles that only touch do not intersect: spans 0 to 10 and 10 to 20 give left 10 and
    // right 10, so out is emptied.
    if (r.left >= r.right || r.top >= r.bottom) {
        SetRectEmpty(out);
        return FALSE;
    }
    *out = r;
    return TRUE;
}

char *lstrcpynA(char *to, const char *from, int size)
{
    if (size <= 0) {
        return to;
    }
    strncpy(to, from, (size_t)size - 1);
    // strncpy writes no end when the text fills its count: with size 4, "abcdef" becomes "abc" and
    // this line adds the zero.
    to[size - 1] = 0;
    return to;
}

int lstrcmpA(const char *a, const char *b) { return strcasecmp(a, b); }

void EnterCriticalSection(CRITICAL_SECTION *) {}
void LeaveCriticalSection(CRITICAL_SECTION *) {}
