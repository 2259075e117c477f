// Keys typed on the X display (xdotool on the host) reach the pads through
// DirectInput: a child program with its window in front reads the pads every
// 17 ms and logs pad 0 to 3's event records, while the test types and reads
// the log.  In a Wine world of its own: no other test's window takes the
// front.
#include "tessel_test.h"
#include "platform/config.h"
#include "platform/input.h"
#include "platform/platform.h"
#include <stdio.h>
#include <stdlib.h>
#include <fstream>
#include <sstream>

namespace {

struct LoggedPad {
    int held, pressed, repeat, flags;
};
struct LoggedFrame {
    int number;
    LoggedPad pads[4];
};

std::vector<LoggedFrame> ReadLog(const std::string &path)
{
    std::vector<LoggedFrame> frames;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        LoggedFrame f;
        std::string tag;
        if (!(words >> tag >> f.number) || tag != "frame") continue;
        bool whole = true;
        for (LoggedPad &p : f.pads) whole = whole && (words >> std::hex >> p.held >> p.pressed >> p.repeat >> p.flags);
        if (whole) frames.push_back(f);
    }
    return frames;
}

}  // namespace

// The child: its input device is made while its window is not yet in front
// (acquiring fails then), so the polls that follow must acquire it.
TESSEL_CHILD(PadWindow)
{
    const char *logPath = __argv[2], *stopPath = __argv[3];
    HWND window = CreateWindowA("STATIC", "pads", WS_POPUP | WS_BORDER, 100, 100, 300, 200, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    GameWindow = window;
    GameInput = CreateInputDevices(GetModuleHandleA(nullptr), window, nullptr, nullptr, nullptr);
    if (!GameInput) return 2;
    uint8_t keys[256];
    HRESULT early = GameInput->keyboard->GetDeviceState(sizeof keys, keys);
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    ResetPads(1);
    FILE *log = fopen(logPath, "w");
    if (!log) return 3;
    fprintf(log, "keyboard %s before the window was in front\n", early == DIERR_NOTACQUIRED ? "unacquired" : "read");
    for (int frame = 0; frame < 20000 && GetFileAttributesA(stopPath) == INVALID_FILE_ATTRIBUTES; frame++) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        if (GetForegroundWindow() != window) {
            SetForegroundWindow(window);
            fprintf(log, "front\n");
        }
        ReadPads();
        UpdatePadEvents();
        fprintf(log, "frame %d", frame);
        for (int pad = 0; pad < 4; pad++) {
            const PadEventRecord &e = PadEvents[pad];
            fprintf(log, " %x %x %x %x", e.held, e.pressed, e.repeat, e.flags);
        }
        fprintf(log, "\n");
        fflush(log);
        Sleep(17);
    }
    fclose(log);
    ReleaseInputDevice();
    DestroyWindow(window);
    return 0;
}

namespace {

// Runs the child and types through xdotool; each step waits on the log.
struct TypingSession {
    ScratchFolder folder;
    std::string log = folder.File("pads.log"), stop = folder.File("stop");
    PROCESS_INFORMATION child = {};
    bool started = false;

    TypingSession()
    {
        std::string line = "\"" + ThisProgramPath() + "\" --child=PadWindow \"" + log + "\" \"" + stop + "\"";
        started = StartProgram(line, nullptr, child);
    }
    ~TypingSession()
    {
        if (!started) return;
        folder.Write("stop", "");
        if (WaitForSingleObject(child.hProcess, 30000) != WAIT_OBJECT_0) TerminateProcess(child.hProcess, 1);
        CloseHandle(child.hProcess);
        CloseHandle(child.hThread);
    }
    // Waits until the log's frames satisfy `done`; the frames read.
    template <typename Done>
    std::vector<LoggedFrame> WaitFor(Done done, DWORD timeoutMs = 60000, bool mustHappen = true)
    {
        std::vector<LoggedFrame> frames;
        for (DWORD start = GetTickCount(); GetTickCount() - start < timeoutMs; Sleep(50)) {
            frames = ReadLog(log);
            if (done(frames)) return frames;
        }
        if (mustHappen) ADD_FAILURE() << "the log never showed it; " << frames.size() << " frames";
        return frames;
    }
    // Types until the log shows `done`: a window of another test program
    // may have had the front for a moment and taken the keys.
    template <typename Done>
    std::vector<LoggedFrame> TypeUntil(const std::string &keys, Done done)
    {
        std::vector<LoggedFrame> frames;
        for (int tries = 0; tries < 4; tries++) {
            if (!Type(keys)) break;
            frames = WaitFor(done, 15000, false);
            if (done(frames)) return frames;
        }
        ADD_FAILURE() << keys << ": the log never showed it; " << frames.size() << " frames";
        return frames;
    }
    // xdotool on the Wine desktop's X window: the keys go where the X focus is.
    bool Type(const std::string &keys)
    {
        std::string output;
        int code = RunHostCommand("w=$(xdotool search --name 'Wine desktop' | head -1); xdotool windowfocus $w; " + keys,
                                  &output);
        EXPECT_EQ(code, 0) << keys << ": " << output;
        return code == 0;
    }
};

int LastFrame(const std::vector<LoggedFrame> &frames) { return frames.empty() ? -1 : frames.back().number; }

// The index of the first frame after `from` where `test` holds, or -1.
template <typename Test>
int Find(const std::vector<LoggedFrame> &frames, int from, Test test)
{
    for (size_t i = 0; i < frames.size(); i++) {
        if (frames[i].number > from && test(frames[i])) return (int)i;
    }
    return -1;
}

bool AllPresent(const LoggedFrame &f)
{
    for (const LoggedPad &p : f.pads) if (!(p.flags & PAD_PRESENT)) return false;
    return true;
}
bool AnyAbsent(const LoggedFrame &f) { return !AllPresent(f); }

}  // namespace

TEST(TypedKeys, ReachThePads)
{
    TypingSession session;
    ASSERT_TRUE(session.started);
    // Running, every pad present.
    auto frames = session.WaitFor([](const std::vector<LoggedFrame> &f) { return f.size() > 5 && AllPresent(f.back()); });
    int mark = LastFrame(frames);
    std::ifstream log(session.log);
    std::string first;
    std::getline(log, first);
    EXPECT_EQ(first, "keyboard unacquired before the window was in front");  // so the polls acquired it

    // Enter, then numeric-pad Enter: the square button (0x8000) of pad 0.
    for (const char *key : {"Return", "KP_Enter"}) {
        auto pressed = [&](const LoggedFrame &f) { return (f.pads[0].pressed & 0x8000) != 0; };
        frames = session.TypeUntil(std::string("xdotool key --delay 200 ") + key, [&](const std::vector<LoggedFrame> &f) {
            int at = Find(f, mark, pressed);
            return at >= 0 && Find(f, f[at].number, [](const LoggedFrame &g) { return !(g.pads[0].held & 0x8000); }) >= 0;
        });
        int at = Find(frames, mark, pressed);
        ASSERT_GE(at, 0) << key;
        EXPECT_EQ(frames[at].pads[0].held, 0x8000) << key;
        for (int pad = 1; pad < 4; pad++) EXPECT_EQ(frames[at].pads[pad].held, 0) << key;
        mark = LastFrame(frames);
    }

    // Cursor right held: repeats on its first frame, 12 frames on, then every
    // second frame.
    auto rightDown = [](const LoggedFrame &f) { return (f.pads[0].pressed & 0x20) != 0; };
    frames = session.TypeUntil("xdotool keyup Right; xdotool keydown Right", [&](const std::vector<LoggedFrame> &f) {
        int at = Find(f, mark, rightDown);
        return at >= 0 && (int)f.size() > at + 20;
    });
    ASSERT_TRUE(session.Type("xdotool keyup Right"));
    int down = Find(frames, mark, rightDown);
    ASSERT_GE(down, 0);
    std::vector<int> repeats;
    for (int i = down; i < down + 20; i++) {
        ASSERT_EQ(frames[i].pads[0].held & 0x20, 0x20) << "held through frame " << i - down;
        ASSERT_EQ(frames[i].number, frames[down].number + (i - down)) << "frames logged in order";
        if (frames[i].pads[0].repeat) {
            EXPECT_EQ(frames[i].pads[0].repeat, 0x20);
            repeats.push_back(i - down);
        }
    }
    EXPECT_EQ(repeats, (std::vector<int>{0, 12, 14, 16, 18}));
    frames = session.WaitFor([&](const std::vector<LoggedFrame> &f) {
        return Find(f, f[down].number, [](const LoggedFrame &g) { return !(g.pads[0].held & 0x20); }) >= 0;
    });
    mark = LastFrame(frames);

    // F4 held: every pad absent at once, back when it is up.
    frames = session.TypeUntil("xdotool keyup F4; xdotool keydown F4",
                               [&](const std::vector<LoggedFrame> &f) { return Find(f, mark, AnyAbsent) >= 0; });
    ASSERT_TRUE(session.Type("xdotool keyup F4"));
    int gone = Find(frames, mark, AnyAbsent);
    ASSERT_GE(gone, 1);
    for (const LoggedPad &p : frames[gone].pads) EXPECT_FALSE(p.flags & PAD_PRESENT) << "frame " << frames[gone].number;
    EXPECT_TRUE(AllPresent(frames[gone - 1]));
    frames = session.WaitFor([&](const std::vector<LoggedFrame> &f) {
        return Find(f, f[gone].number, AllPresent) >= 0;
    });
}
