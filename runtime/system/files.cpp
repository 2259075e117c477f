// Console file calls: memory-card names ("bu00:NAME") and CD names
// ("cdrom:...") mapped onto Windows files.
#include "runtime.h"
#include "tesskern.h"
#include <stddef.h>
#include <string.h>

static_assert(offsetof(DirEntry, attribute) == 20, "DirEntry layout");
static_assert(offsetof(DirEntry, size) == 24, "DirEntry layout");
static_assert(offsetof(DirEntry, system) == 36, "DirEntry layout");
static_assert(sizeof(DirEntry) == 40, "DirEntry layout");

enum { MAPPED_NAME_SIZE = 256 };  // names are at most 255 characters

// Copies at most size - 1 characters; false (and nothing usable) when the
// text does not fit, so a long name never opens a shortened one.
static bool CopyBounded(char *to, size_t size, const char *from)
{
    size_t length = strnlen(from, size);
    if (length >= size) {
        return false;
    }
    memcpy(to, from, length + 1);
    return true;
}

// "cdrom:" names join the drive and folder of the whole name with the text
// after "cdrom:"; others turn their device colon into '~' (bu00:NAME
// becomes the file bu00~NAME of the current folder).
static bool MapConsoleName(const char *name, char (&mapped)[MAPPED_NAME_SIZE])
{
    if (!name || !CopyBounded(mapped, sizeof mapped, name)) {
        return false;
    }
    if (_strnicmp(name, "cdrom:", 6) == 0) {
        char drive[MAPPED_NAME_SIZE], folder[MAPPED_NAME_SIZE];
        char joined[3 * MAPPED_NAME_SIZE];
        TkSplitPath(name, drive, folder, nullptr, nullptr);
        TkMakePath(joined, drive, folder, name + 6, nullptr);
        return CopyBounded(mapped, sizeof mapped, joined);
    }
    if (mapped[0] && mapped[1]) {
        if (char *colon = strchr(mapped + 2, ':')) {
            *colon = '~';
        }
    }
    return true;
}

static HANDLE AsHandle(int32_t handle)
{
    return (HANDLE)(intptr_t)handle;
}

int32_t SeekFile(int32_t handle, int32_t offset, int32_t origin)
{
    DWORD position = SetFilePointer(AsHandle(handle), offset, nullptr, (DWORD)origin);
    return position == INVALID_SET_FILE_POINTER ? -1 : (int32_t)position;
}

extern "C" int32_t TESSEL_API PS_open(const char *name, uint32_t mode)
{
    char mapped[MAPPED_NAME_SIZE];
    if (!MapConsoleName(name, mapped)) {
        return -1;
    }
    DWORD access = ((mode & CONSOLE_OPEN_READ) ? GENERIC_READ : 0) | ((mode & CONSOLE_OPEN_WRITE) ? GENERIC_WRITE : 0);
    DWORD disposition = (mode & CONSOLE_OPEN_CREATE) ? OPEN_ALWAYS : OPEN_EXISTING;
    // A reader lets other readers in (a card listing and a copy of the same
    // file, or another program reading it); a writer has the file alone.
    DWORD share = (access & GENERIC_WRITE) ? 0 : FILE_SHARE_READ;
    HANDLE file = CreateFileA(mapped, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    return (int32_t)(intptr_t)file;  // INVALID_HANDLE_VALUE is -1
}

extern "C" int32_t TESSEL_API PS_close(int32_t handle)
{
    return CloseHandle(AsHandle(handle));
}

extern "C" int32_t TESSEL_API PS_lseek(int32_t handle, int32_t offset, int32_t origin)
{
    return SeekFile(handle, offset, origin);
}

extern "C" int32_t TESSEL_API PS_read(int32_t handle, void *buffer, int32_t count)
{
    DWORD done;
    return ReadFile(AsHandle(handle), buffer, (DWORD)count, &done, nullptr) ? (int32_t)done : -1;
}

extern "C" int32_t TESSEL_API PS_write(int32_t handle, const void *buffer, int32_t count)
{
    DWORD done;
    return WriteFile(AsHandle(handle), buffer, (DWORD)count, &done, nullptr) ? (int32_t)done : -1;
}

extern "C" int32_t TESSEL_API PS_rename(const char *oldName, const char *newName)
{
    char from[MAPPED_NAME_SIZE], to[MAPPED_NAME_SIZE];
    return MapConsoleName(oldName, from) && MapConsoleName(newName, to) && MoveFileA(from, to);
}

extern "C" int32_t TESSEL_API cd(const char *name)
{
    char mapped[MAPPED_NAME_SIZE];
    return MapConsoleName(name, mapped) && SetCurrentDirectoryA(mapped);
}

// 0 when the file was deleted, 1 when there is no such file.  The card
// screens call this until it answers non-zero and take that as "gone", so a
// file that exists but cannot be deleted answers 0 every time.
extern "C" int32_t TESSEL_API erase(const char *name)
{
    char mapped[MAPPED_NAME_SIZE];
    if (!MapConsoleName(name, mapped)) {
        return 0;
    }
    if (DeleteFileA(mapped)) {
        return 0;
    }
    DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// --- Directory search (one at a time) ----------------------------------------

static HANDLE Search = INVALID_HANDLE_VALUE;

// The name after a device part "bu00~" or "bu10~"; the older build keeps
// the whole name.
static DirEntry *FillEntry(DirEntry *entry, const WIN32_FIND_DATAA &found)
{
    const char *name = found.cFileName;
#ifndef CONSOLRT_BUILD
    if (name[0] && name[1] && name[2] && name[3] && name[4] == '~') {
        name += 5;
    } else if (name[0] && name[1] && name[2] && name[3] && name[4] && name[5] == '~') {
        name += 6;
    }
#endif
    size_t length = strnlen(name, sizeof entry->name - 1);
    memcpy(entry->name, name, length);
    entry->name[length] = 0;
    entry->size = (int32_t)found.nFileSizeLow;
    return entry;
}

static void EndSearch()
{
    if (Search != INVALID_HANDLE_VALUE) {
        FindClose(Search);
        Search = INVALID_HANDLE_VALUE;
    }
}

extern "C" DirEntry *TESSEL_API firstfile(const char *name, DirEntry *entry)
{
    EndSearch();
    char mapped[MAPPED_NAME_SIZE];
    if (!MapConsoleName(name, mapped)) {
        return nullptr;
    }
    WIN32_FIND_DATAA found;
    Search = FindFirstFileA(mapped, &found);
    if (Search == INVALID_HANDLE_VALUE) {
        return nullptr;
    }
    return FillEntry(entry, found);
}

extern "C" DirEntry *TESSEL_API nextfile(DirEntry *entry)
{
    WIN32_FIND_DATAA found;
    if (Search == INVALID_HANDLE_VALUE || !FindNextFileA(Search, &found)) {
        return nullptr;
    }
    return FillEntry(entry, found);
}
