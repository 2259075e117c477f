// Host file server calls (the game's archive reader uses them) and the
// video-memory dumps.
#include "runtime.h"
#include <stdio.h>
#include <string.h>

#ifdef CONSOLRT_BUILD
// The older build has no host file server: every call does nothing and
// answers 0.
extern "C" int32_t TESSEL_API PCopen(const char *, int32_t, int32_t) { return 0; }
// The answer 0 is not the -1 that the dump functions below test for, so in this build they run
// through their writes and close without effect.
extern "C" int32_t TESSEL_API PCcreat(const char *, int32_t) { return 0; }
extern "C" int32_t TESSEL_API PClseek(int32_t, int32_t, int32_t) { return 0; }
extern "C" int32_t TESSEL_API PCread(int32_t, void *, int32_t) { return 0; }
extern "C" int32_t TESSEL_API PCwrite(int32_t, const void *, int32_t) { return 0; }
extern "C" int32_t TESSEL_API PCclose(int32_t) { return 0; }
#else
enum { HOST_NAME_SIZE = 256 };

// Drops one leading '\' and the CD version suffix (";1"); false when the
// name does not fit.
static bool MapHostName(const char *name, char (&mapped)[HOST_NAME_SIZE])
{
    if (!name) {
        return false;
    }
    if (name[0] == '\\') {
        name++;
    }
    // Stops at the first ';' or at the end of the name: "\DATA\A.BIN;1" becomes "DATA\A.BIN". A
    // length of 256 is refused, as the terminating zero needs the last place.
    size_t length = strcspn(name, ";");
    if (length >= sizeof mapped) {
        return false;
    }
    memcpy(mapped, name, length);
    mapped[length] = 0;
    return true;
}

static HANDLE AsHandle(int32_t handle)
{
    return (HANDLE)(intptr_t)handle;
}

// Unlike PS_open, a writer here still shares the file for reading; in either case nobody else may
// open it for writing meanwhile.
static int32_t OpenHost(const char *name, DWORD access, DWORD disposition)
{
    char mapped[HOST_NAME_SIZE];
    if (!MapHostName(name, mapped)) {
        return -1;
    }
    HANDLE file = CreateFileA(mapped, access, FILE_SHARE_READ, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    return (int32_t)(intptr_t)file;  // INVALID_HANDLE_VALUE is -1
}

extern "C" int32_t TESSEL_API PCopen(const char *name, int32_t mode, int32_t)
{
    static const DWORD access[] = {GENERIC_READ, GENERIC_WRITE, GENERIC_READ | GENERIC_WRITE};
    // Modes 0, 1 and 2 read, write or do both. A negative mode turns into a large unsigned number,
    // so it gets access 0 like any other value: the file may open, but reads and writes on it
    // fail.
    return OpenHost(name, (uint32_t)mode < 3 ? access[mode] : 0, OPEN_EXISTING);
}

// An existing file of that name is emptied.
extern "C" int32_t TESSEL_API PCcreat(const char *name, int32_t)
{
    return OpenHost(name, GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS);
}

extern "C" int32_t TESSEL_API PClseek(int32_t handle, int32_t offset, int32_t origin)
{
    return SeekFile(handle, offset, origin);
}

// A failed read answers 0, the same as the end of the file, where PS_read answers -1.
extern "C" int32_t TESSEL_API PCread(int32_t handle, void *buffer, int32_t count)
{
    DWORD done;
    return ReadFile(AsHandle(handle), buffer, (DWORD)count, &done, nullptr) ? (int32_t)done : 0;
}

extern "C" int32_t TESSEL_API PCwrite(int32_t handle, const void *buffer, int32_t count)
{
    DWORD done;
    return WriteFile(AsHandle(handle), buffer, (DWORD)count, &done, nullptr) ? (int32_t)done : 0;
}

// Answers 0 whether or not the handle could be closed.
extern "C" int32_t TESSEL_API PCclose(int32_t handle)
{
    CloseHandle(AsHandle(handle));
    return 0;
}
#endif

// 256 rows of 256 bytes of the page's column, from video-memory row 0 on.
extern "C" void TESSEL_API PCsaveTexture(int32_t page)
{
    char name[32];
    snprintf(name, sizeof name, "Tex0x%x.bin", (unsigned)page);
    int32_t file = PCcreat(name, 0);
    if (file == -1) {
        return;
    }
    // Columns are 64 pixels of two bytes apart, so page 5 starts 640 bytes into the row.
    const uint8_t *rows = (const uint8_t *)EmulatedVram + (page & 15) * 64 * 2;
    for (int row = 0; row < 256; row++) {
        // Reads step by the full pitch while writes follow on directly, so the file is 65536
        // packed bytes.
        PCwrite(file, rows + row * VIDEO_MEMORY_PITCH, 256);
    }
    PCclose(file);
}

// Writes the whole of video memory in one piece, with no header; the name goes through PCcreat and
// so loses a leading '\' and a version suffix.
extern "C" void TESSEL_API DumpVideoMemory(const char *name)
{
    int32_t file = PCcreat(name, 0);
    if (file == -1) {
        return;
    }
    PCwrite(file, EmulatedVram, VIDEO_MEMORY_SIZE);
    PCclose(file);
}
