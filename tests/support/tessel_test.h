// Helpers for the project's GoogleTest programs running under Wine.
#ifndef TESSEL_TEST_H
#define TESSEL_TEST_H

#include <windows.h>
#include <gtest/gtest.h>
#include <stdint.h>
#include <string>
#include <vector>

// --- Child processes -------------------------------------------------------
// A routine registered with TESSEL_CHILD runs instead of the tests when the
// program is started with --child=NAME; its result is the exit code.
typedef int (*ChildRoutine)();
bool RegisterChild(const char *name, ChildRoutine routine);
#define TESSEL_CHILD(name)                                                    \
    static int Child_##name();                                                \
    static bool ChildRegistered_##name = RegisterChild(#name, Child_##name); \
    static int Child_##name()

// How long a child program or host command may take before it counts as hung:
// generous, since a loaded machine running 32-bit code through an emulator
// can take a minute to start one.
constexpr DWORD ChildTimeoutMs = 180000;

// Runs this test program again as a child running routine `name`
// (extra arguments after it); answers its exit code, or -1 when it could not
// start or did not end within the timeout.
int RunSelfChild(const char *name, const std::string &extraArguments = "", DWORD timeoutMs = ChildTimeoutMs);
// Starts a command line in `folder` (null: the current one), on the
// 1024x768 virtual desktop `desktop` when one is named.
bool StartProgram(const std::string &commandLine, const char *folder, PROCESS_INFORMATION &process,
                  const char *desktop = nullptr);
// Runs a command line in `folder` (null: the current one); exit code or -1.
int RunProgram(const std::string &commandLine, const char *folder = nullptr, DWORD timeoutMs = ChildTimeoutMs,
               const char *desktop = nullptr);
// The full path of this test program and the folder it lives in (with '\').
std::string ThisProgramPath();
std::string ThisProgramFolder();

// --- Waiting on another program ----------------------------------------------
// Asks `done` every `periodMs` until it holds or `timeoutMs` has passed, and
// answers whether it held: every wait on another program is bounded.
template <typename Done>
bool WaitFor(Done done, DWORD timeoutMs = 120000, DWORD periodMs = 100)
{
    for (DWORD start = GetTickCount();; Sleep(periodMs)) {
        if (done()) {
            return true;
        }
        if (GetTickCount() - start >= timeoutMs) {
            return done();
        }
    }
}
// A visible top-level window of process `process` with caption `caption`
// and window class `className` (either may be null: any); null when none.
// Other test programs may show windows of the same caption and class.
HWND FindProcessWindow(DWORD process, const char *caption, const char *className = nullptr);

// --- Host tools -------------------------------------------------------------
// Runs a /bin/sh command line on the host (outside Wine) and answers its exit
// code, or -1.  The command must not contain double quotes.
int RunHostCommand(const std::string &shellCommand, DWORD timeoutMs = ChildTimeoutMs);
// The same, with the command's standard output and error in *output.
int RunHostCommand(const std::string &shellCommand, std::string *output, DWORD timeoutMs = ChildTimeoutMs);
// The host path of a Windows path (empty when Wine cannot tell).
std::string WineToUnixPath(const std::string &path);

// --- Modal message boxes ----------------------------------------------------
// Watches for message boxes and dialogs of this process, records each one's
// caption and text, and answers them in turn with the given button ids
// (IDOK, IDRETRY, ...).  When the answers run out it repeats the last one.
// With childProcessesToo it also answers the boxes of programs that this
// process started.
struct SeenBox {
    std::string caption;
    std::string text;
};
class BoxAnswerer {
public:
    explicit BoxAnswerer(std::vector<int> answers, bool childProcessesToo = false);
    ~BoxAnswerer();
    std::vector<SeenBox> Seen();

private:
    static DWORD WINAPI Watch(void *self);
    std::vector<int> answers_;
    bool childProcessesToo_;
    std::vector<SeenBox> seen_;
    CRITICAL_SECTION lock_;
    HANDLE thread_;
    HDESK desktop_;  // the creating thread's, which the watcher joins
    volatile LONG stop_;
};

// --- A desktop of one's own --------------------------------------------------
// A test program whose tests set display modes names a 1024x768 virtual
// desktop of its own once, at file scope:
//     TESSEL_OWN_DESKTOP("DeviceTests");
// main then runs the program again on that desktop and answers its exit code.
// Windows of other programs cannot take the focus there, so a full-screen
// display mode stays set.
bool RequestOwnDesktop(const char *name);
#define TESSEL_OWN_DESKTOP(name) static bool OwnDesktopRequested = RequestOwnDesktop(name)
// The exit code of the program run again on its own desktop, or -1 when it
// asked for none or already runs there.
int RunOnOwnDesktop();
// True in the copy RunOnOwnDesktop started: its parent reads its exit code.
bool RunsOnOwnDesktopForAParent();
// Makes `name` a 1024x768 virtual desktop for the programs that join it.
void DeclareVirtualDesktop(const char *name);

// --- Scratch files ---------------------------------------------------------
// A fresh folder under the temporary folder, removed with its contents.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    const std::string &Path() const { return path_; }  // ends with '\'
    std::string File(const std::string &name) const { return path_ + name; }
    void Write(const std::string &name, const void *data, size_t size) const;
    void Write(const std::string &name, const std::string &text) const;

private:
    std::string path_;
};
std::vector<uint8_t> ReadWholeFile(const std::string &path);
// Copies the entries of folder `from` that match `pattern` into folder `to`
// (both ending in '\\'), sub-folders with all they hold.
void CopyTree(const std::string &from, const std::string &to, const char *pattern = "*");

// --- The test CD drive --------------------------------------------------------
// The test command maps a writable folder as CD-ROM drive R: (for a test in
// a Wine world of its own, a folder of that world: TESSEL_TEST_CD).
std::string TestCdRoot();  // "R:\\"
bool TestCdPresent();

// --- What DirectSound played ----------------------------------------------------
// The test command sends ALSA's default device to a WAV file
// (TESSEL_SOUND_SINK).  Tests that play sound run in a Wine world of their
// own (tessel_own_world), whose sink is theirs alone.
struct SinkSound {
    int rate = 0;
    int channels = 0;
    std::vector<int16_t> samples;  // interleaved
};
std::string SoundSinkPath();      // Windows path, empty when no sink is set
void ClearSoundSink();
bool ReadSoundSink(SinkSound &sound);
// Waits until the sink is complete (the file writer fills in the lengths in
// its header when the sound device closes) and reads it; false when that
// does not happen within the time.
bool ReadClosedSoundSink(SinkSound &sound, DWORD timeoutMs = 10000);
// Writes sound as a 16-bit WAV file, for outside tools to measure.
void WriteWaveFile(const std::string &path, const SinkSound &sound);
// What sounded: the frames from the first to the last frame louder than
// `threshold`, without the stretches of digital silence (every channel 0 for
// at least 64 frames) between them.  Wine writes whole device periods of
// silence when its mixer falls behind (on a busy or emulated machine); the
// sound itself goes on after them where it stopped.  `gaps` counts them.
SinkSound SoundingPart(const SinkSound &sink, int threshold = 1000, int *gaps = nullptr);
// Converts a path from the test environment (a Unix path) to Wine's form.
std::string UnixToWinePath(const std::string &path);

// --- A stand-in Program Manager ---------------------------------------------------
// Serves DDE conversations with "PROGMAN" while the object lives, records
// every command it is sent and accepts them unless `accept` is false.
class ProgmanStandIn {
public:
    ProgmanStandIn();
    ~ProgmanStandIn();
    std::vector<std::string> Commands();
    void Clear();
    volatile bool accept = true;

    CRITICAL_SECTION lock_;
    std::vector<std::string> commands_;

private:
    static DWORD WINAPI Serve(void *self);
    HANDLE ready_;
    HANDLE thread_;
    DWORD threadId_;
};

#endif
