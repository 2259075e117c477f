/*
 * Tests playback through MCI: wave files, MIDI, CD audio and movies in a child window. The wave
 * and movie tests use real devices and files, with Listener as the window that receives
 * notifications and forwarded mouse messages. The MIDI and CD tests put FakeMci in place of the
 * command procedure and then examine the list of commands it recorded. That list, the chosen
 * failure and the canned answers are shared by the whole file, so a FakeMciDevices object must
 * exist before the calls under test, and it puts the previous procedure back when it goes.
 */
#include "tessel_test.h"
#include "tesskern.h"
#include "sound_fixtures.h"
#include <digitalv.h>
#include <string.h>

namespace {
// A window that records the MCI notifications and mouse messages it gets.
struct Listener {
    // Proc is static and has no Listener to store into, so the messages live in one list shared by
    // all listeners.
    static std::vector<MSG> &Got()
    {
        static std::vector<MSG> got;
        return got;
    }
    // The mouse range covers moves and the left, right and middle buttons. Recorded messages stop
    // here; the rest get default handling.
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == MM_MCINOTIFY || (message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK)) {
            MSG msg = {window, message, wParam, lParam};
            Got().push_back(msg);
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }
    HWND window;
    Listener()
    {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = Proc;
        windowClass.lpszClassName = "MciListener";
        windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
        // The class stays registered after the first listener, so later registrations fail and the
        // window is made from the existing class. The result is therefore not checked.
        RegisterClassA(&windowClass);
        window = CreateWindowA("MciListener", "media", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                               nullptr, nullptr, nullptr);
        // Drops what an earlier listener left in the shared list.
        Got().clear();
    }
    ~Listener() { DestroyWindow(window); }
    // Pumps messages until a notification arrives; it, or a zero message.
    MSG WaitForNotify(DWORD timeoutMs)
    {
        // The unsigned subtraction keeps the timeout right even when the tick count wraps to zero.
        for (DWORD start = GetTickCount(); GetTickCount() - start < timeoutMs;) {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                DispatchMessageA(&msg);
            }
            for (size_t i = 0; i < Got().size(); i++) {
                if (Got()[i].message == MM_MCINOTIFY) {
                    // Copied before the erase destroys the entry. Mouse messages stay in the list
                    // for the test to read.
                    MSG found = Got()[i];
                    Got().erase(Got().begin() + i);
                    return found;
                }
            }
            Sleep(10);
        }
        // Its wParam of 0 differs from MCI_NOTIFY_SUCCESSFUL, so a timeout fails the caller's
        // check.
        return MSG{};
    }
};

// Stands in for MCI devices this machine lacks; records every command.
struct FakeCommand {
    // Values are copied during the call, because the parameter block belongs to the caller and may
    // be gone when the test looks. Fields that don't apply to a message stay zero.
    UINT message;
    DWORD flags;
    MCI_PLAY_PARMS play;
    DWORD item, track;
    DWORD value;  // the speed of MCI_SET
};
std::vector<FakeCommand> commands;
MCIERROR failOn = 0;     // the command that fails
// FakeMciDevices doesn't reset this one; a test that asks for a length sets it first.
DWORD_PTR trackLength;   // MSF of a track's length
DWORD_PTR statusAnswer;  // to any other status item

// Answers just enough for the callers to go on: a device id of 77 for an open and a value for a
// status query.
MCIERROR TESSEL_API FakeMci(MCIDEVICEID, UINT message, DWORD_PTR flags, DWORD_PTR parameters)
{
    FakeCommand command = {message, (DWORD)flags, {}, 0, 0, 0};
    if (message == MCI_SET) {
        command.value = ((MCI_DGV_SET_PARMS *)parameters)->dwSpeed;
    }
    if (message == MCI_PLAY) {
        command.play = *(MCI_PLAY_PARMS *)parameters;
    }
    if (message == MCI_OPEN) {
        ((MCI_OPEN_PARMSA *)parameters)->wDeviceID = 77;
    }
    if (message == MCI_STATUS) {
        MCI_STATUS_PARMS *status = (MCI_STATUS_PARMS *)parameters;
        command.item = status->dwItem;
        command.track = status->dwTrack;
        status->dwReturn = status->dwItem == MCI_STATUS_LENGTH ? trackLength : statusAnswer;
    }
    commands.push_back(command);
    // A failing command has already been recorded, so tests can see the attempt and what follows
    // it. With failOn at 0 the commands used here succeed.
    return message == failOn ? MCIERR_DEVICE_NOT_READY : 0;
}

struct FakeMciDevices {
    // The initializer installs the fake and keeps the procedure it replaced, before the
    // constructor body runs.
    MciCommandProc old = SetMciCommandProc(FakeMci);
    FakeMciDevices()
    {
        commands.clear();
        failOn = 0;
        // The CD test gets this value back as its track count.
        statusAnswer = 5;
    }
    ~FakeMciDevices() { SetMciCommandProc(old); }
};
}  // namespace

TEST(MciWave, PlayWaveWaitPlaysTheWholeFile)
{
    ScratchFolder folder;
    std::string path = MakeTone(folder, "tone.wav", 22050, 16, 1, "", 0.4);
    ClearSoundSink();
    EXPECT_EQ(PlayWaveWait(path.c_str()), 0u);
    Sleep(300);
    ExpectHeard440(0.4);

    // Zero means success, so a missing file must give some other value.
    EXPECT_NE(PlayWaveWait(folder.File("none.wav").c_str()), 0u);
}

TEST(MciWave, PlayWaveFileNotifiesTheWindow)
{
    ScratchFolder folder;
    std::string path = MakeTone(folder, "tone.wav", 11025, 8, 2, "", 0.3);
    Listener listener;
    // Returns the id of a device that is still open, or 0 on failure. The notification carries the
    // same id in lParam, and closing the device is left to the caller.
    MCIDEVICEID device = PlayWaveFile(listener.window, path.c_str(), 2);
    ASSERT_NE(device, 0u);
    MSG notify = listener.WaitForNotify(5000);
    EXPECT_EQ(notify.wParam, (WPARAM)MCI_NOTIFY_SUCCESSFUL);
    EXPECT_EQ(notify.lParam, (LPARAM)device);
    mciSendCommandA(device, MCI_CLOSE, MCI_WAIT, 0);
    EXPECT_EQ(PlayWaveFile(listener.window, folder.File("none.wav").c_str(), 2), 0u);
}

// This machine has no MIDI output: a stand-in sequencer takes the commands.
TEST(MciMidi, NeedsAFreeSequencerPort)
{
    ScratchFolder folder;
    const uint8_t midi[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k', 0, 0, 0, 12,
                            0, 0x90, 60, 100, 96, 0x80, 60, 0, 0, 0xFF, 0x2F, 0};
    folder.Write("note.mid", midi, sizeof midi);
    std::string path = folder.File("note.mid");
    Listener listener;
    FakeMciDevices fake;
    // 77 is the id FakeMci hands out, so the opened device is what the caller receives.
    EXPECT_EQ(PlayMIDIFile(listener.window, path.c_str()), 77u);
    // Open, ask for the port, then play: the port is checked before anything sounds.
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].message, (UINT)MCI_OPEN);
    EXPECT_NE(commands[0].flags & MCI_OPEN_TYPE_ID, 0u);
    EXPECT_EQ(commands[1].item, (DWORD)MCI_SEQ_STATUS_PORT);
    EXPECT_EQ(commands[2].message, (UINT)MCI_PLAY);
    EXPECT_EQ(commands[2].play.dwCallback, (DWORD_PTR)listener.window);
    EXPECT_NE(commands[2].flags & MCI_NOTIFY, 0u);

    commands.clear();
    failOn = MCI_STATUS;  // the port is taken
    EXPECT_EQ(PlayMIDIFile(listener.window, path.c_str()), 0u);
    // The open had succeeded, so the failed port query must be followed by a close, or the device
    // would stay open.
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[2].message, (UINT)MCI_CLOSE);
}

TEST(CdAudio, PlaysWholeTracksAndLoops)
{
    FakeMciDevices fake;
    trackLength = MCI_MAKE_MSF(4, 30, 10);
    CdAudio *cd = cdOpen();
    ASSERT_NE(cd, nullptr);
    EXPECT_EQ(cd->device, 77u);
    // The same code that a bad handle gives: without an earlier play there is no track to return
    // to.
    EXPECT_EQ(cdRewind(cd), 257u);  // nothing played yet
    EXPECT_EQ(cdIsCDPresent(cd), 1);
    EXPECT_EQ(cdGetTrackCount(cd), 5);

    // Any value will do, since FakeMci records the callback window and sends it nothing.
    HWND window = (HWND)0x1234;
    commands.clear();
    ASSERT_EQ(cdPlay(cd, window, 3, 1), 0u);
    // The first play of a track needs its length to work out where to stop.
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].item, (DWORD)MCI_STATUS_LENGTH);
    EXPECT_EQ(commands[0].track, 3u);
    EXPECT_EQ(commands[1].play.dwFrom, MCI_MAKE_TMSF(3, 0, 0, 0));
    // The end is one frame before the full length: 4:30:10 becomes 4:30:09 within track 3.
    EXPECT_EQ(commands[1].play.dwTo, MCI_MAKE_TMSF(3, 4, 30, 9));
    EXPECT_EQ(commands[1].play.dwCallback, (DWORD_PTR)window);
    EXPECT_EQ(cd->playing, 1);

    // The end of the track: with the loop flag the same track again, with
    // the same window, its length already known.
    commands.clear();
    // The id is 12 and not 77, so the notification is ignored and no command goes out.
    EXPECT_EQ(cdNotify(cd, MCI_NOTIFY_SUCCESSFUL, 12), 0u);  // another device
    EXPECT_TRUE(commands.empty());
    EXPECT_EQ(cdNotify(cd, MCI_NOTIFY_SUCCESSFUL, 77), 0u);
    // Stop and play only; a third command here would mean the length was asked for again.
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].message, (UINT)MCI_STOP);
    EXPECT_EQ(commands[1].play.dwTo, MCI_MAKE_TMSF(3, 4, 30, 9));
    EXPECT_EQ(commands[1].play.dwCallback, (DWORD_PTR)window);

    // Without the loop flag the same notification just marks the CD as no longer playing.
    cd->loop = 0;
    commands.clear();
    EXPECT_EQ(cdNotify(cd, MCI_NOTIFY_SUCCESSFUL, 77), 0u);
    EXPECT_TRUE(commands.empty());
    EXPECT_EQ(cd->playing, 0);
    // The last track is remembered after it ends, so rewinding starts track 3 again from its
    // beginning.
    EXPECT_EQ(cdRewind(cd), 0u);
    EXPECT_EQ(commands.back().play.dwFrom, MCI_MAKE_TMSF(3, 0, 0, 0));

    // A track ending on frame 0 keeps it; an error is passed on.
    trackLength = MCI_MAKE_MSF(2, 0, 0);
    // The reset makes the next play ask for the length again; otherwise track 3 would keep its old
    // end of 4:30:09.
    EXPECT_EQ(cdReset(cd), 1);
    commands.clear();
    cdPlay(cd, window, 3, 0);
    // At 2:00:00 there is no frame to take away without borrowing from the seconds, so the end
    // stays as it is.
    EXPECT_EQ(commands.back().play.dwTo, MCI_MAKE_TMSF(3, 2, 0, 0));
    failOn = MCI_PLAY;
    EXPECT_EQ(cdPlay(cd, window, 4, 0), (MCIERROR)MCIERR_DEVICE_NOT_READY);
    failOn = 0;
    EXPECT_EQ(cdStop(cd), 0u);

    commands.clear();
    cdClose(cd);
    // Closing stops the playback first.
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].message, (UINT)MCI_STOP);
    EXPECT_EQ(commands[1].message, (UINT)MCI_CLOSE);
}

TEST(CdAudio, RefusesBadHandlesAndFailedOpens)
{
    FakeMciDevices fake;
    failOn = MCI_SET;
    // The set command comes after the open, so its failure has to undo the open as well as return
    // null.
    EXPECT_EQ(cdOpen(), nullptr);
    EXPECT_EQ(commands.back().message, (UINT)MCI_CLOSE);  // what opened is closed

    uint32_t notAHandle[12] = {};
    // A null pointer and readable memory that isn't a handle are both refused: 257 where an MCI
    // error is returned, otherwise 0. cdClose has no result and only has to return.
    for (CdAudio *cd : {(CdAudio *)nullptr, (CdAudio *)notAHandle}) {
        EXPECT_EQ(cdPlay(cd, nullptr, 1, 0), 257u);
        EXPECT_EQ(cdStop(cd), 257u);
        EXPECT_EQ(cdRewind(cd), 257u);
        EXPECT_EQ(cdNotify(cd, MCI_NOTIFY_SUCCESSFUL, 0), 0u);
        EXPECT_EQ(cdReset(cd), 0);
        EXPECT_EQ(cdIsCDPresent(cd), 0);
        EXPECT_EQ(cdGetTrackCount(cd), 0);
        cdClose(cd);
    }
    // This machine has no CD line to read the volume of.
    EXPECT_EQ(cdGetVolume(), 0u);
}

TEST(Movies, PlayInAChildWindow)
{
    ScratchFolder folder;
    std::string path = folder.File("movie.avi");
    std::string output;
    // Two seconds at ten frames a second make 20 frames, numbered 0 to 19, and the length and
    // position checks below rely on this. The path is converted because ffmpeg runs on the host.
    ASSERT_EQ(RunHostCommand("ffmpeg -loglevel error -f lavfi -i testsrc=size=64x48:rate=10 -t 2 -c:v rawvideo "
                             "-pix_fmt bgr24 '" + WineToUnixPath(path) + "'", &output), 0) << output;
    // ffmpeg stores the frames top-down (a negative height); make the header
    // bottom-up as movies of the time were, so the natural size is positive.
    std::vector<uint8_t> avi = ReadWholeFile(path);
    std::string text(avi.begin(), avi.end());
    size_t format = text.find("strf");
    ASSERT_NE(format, std::string::npos);
    int32_t height;
    // The height lies 16 bytes past the tag: 4 for the tag, 4 for the chunk size, then 4 each for
    // the header's size and width fields.
    memcpy(&height, &avi[format + 16], 4);
    height = -height;
    memcpy(&avi[format + 16], &height, 4);
    folder.Write("movie.avi", avi.data(), avi.size());
    Listener listener;
    // The popup and visible styles are passed on purpose: the checks below want a hidden child
    // window all the same.
    Movie *movie = vfwOpenMovie(listener.window, 0, 10, 20, WS_POPUP | WS_VISIBLE, path.c_str(), 0);
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(isMovie(movie), 1);
    HWND window = vfwGetWindowHandle(movie);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetParent(window), listener.window);
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_EQ((GetWindowLongA(window, GWL_STYLE) & (WS_CHILD | WS_POPUP)), WS_CHILD);
    SIZE size = {};
    EXPECT_EQ(vfwGetMovieSize(movie, &size), &size);
    EXPECT_EQ(size.cx, 64);
    EXPECT_EQ(size.cy, 48);
    EXPECT_EQ(vfwGetMovieLength(movie), 20);
    EXPECT_EQ(vfwGetVolumeLevel(movie), 100);

    // Mouse messages reach the parent in its own coordinates.
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 6));
    ASSERT_EQ(Listener::Got().size(), 1u);
    EXPECT_EQ(Listener::Got()[0].message, (UINT)WM_LBUTTONDOWN);
    EXPECT_EQ(Listener::Got()[0].lParam, MAKELPARAM(15, 26));

    // A range that ends before it starts is refused.
    EXPECT_EQ(vfwPlayMovie(movie, 10, 5), 0);
    // The end is far beyond the movie and is cut to the last frame, 19. Playing also makes the
    // window visible.
    ASSERT_EQ(vfwPlayMovie(movie, 12, 100000), 1);  // to the last frame
    EXPECT_TRUE(IsWindowVisible(window));
    MSG notify = listener.WaitForNotify(10000);
    EXPECT_EQ(notify.wParam, (WPARAM)MCI_NOTIFY_SUCCESSFUL);
    EXPECT_EQ(LOWORD(notify.lParam), vfwGetDeviceID(movie));
    EXPECT_EQ(vfwGetPosition(movie), 19);
    EXPECT_EQ(vfwHomeMovie(movie), 1);
    EXPECT_EQ(vfwGetPosition(movie), 0);

    EXPECT_EQ(vfwGetMovieSpeed(movie), 1000);
    EXPECT_EQ(vfwRealizePalette(movie), 0u);
    {
        // Wine's AVI device keeps its speed: look at what is asked of it.
        FakeMciDevices fake;
        EXPECT_EQ(vfwSetMovieSpeed(movie, -20), 1);
        EXPECT_EQ(commands.back().flags & MCI_DGV_SET_SPEED, (DWORD)MCI_DGV_SET_SPEED);
        EXPECT_EQ(commands.back().value, 0u);  // no negative speeds
        vfwSetMovieSpeed(movie, 500);
        EXPECT_EQ(commands.back().value, 500u);
        // An answer below zero is read as signed and reported as 0.
        statusAnswer = (DWORD)-7;
        EXPECT_EQ(vfwGetMovieSpeed(movie), 0);
        EXPECT_EQ(commands.back().item, (DWORD)MCI_DGV_STATUS_SPEED);
    }

    // 64 x 48 times 1.5 gives 96 x 72.
    EXPECT_EQ(vfwZoomMovie(movie, 1.5), 1);
    RECT rect;
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.right - rect.left, 96);
    EXPECT_EQ(rect.bottom - rect.top, 72);
    // The factors apply to the current size, not the natural one: 96 * 0.5 = 48 and 72 * 1.0 = 72.
    // The result is centred in the given area, with its left edge at 100 + 76 = 176 and its top at
    // 100 + 14 = 114.
    EXPECT_EQ(vfwZoomMovieEx(movie, 0.5, 1.0, 100, 100, 200, 100), 1);  // 48 x 72
    GetWindowRect(window, &rect);
    // Window rectangles are in screen coordinates, while the expected positions are relative to
    // the parent.
    MapWindowPoints(nullptr, listener.window, (POINT *)&rect, 2);
    EXPECT_EQ(rect.left, 100 + (200 - 48) / 2);
    EXPECT_EQ(rect.top, 100 + (100 - 72) / 2);
    EXPECT_TRUE(vfwCenterMovie(movie, 0, 0, 100, 100));
    GetWindowRect(window, &rect);
    MapWindowPoints(nullptr, listener.window, (POINT *)&rect, 2);
    EXPECT_EQ(rect.left, (100 - 48) / 2);

    EXPECT_EQ(vfwNotify(movie, vfwGetDeviceID(movie) + 1, MCI_NOTIFY_SUCCESSFUL), 0);
    EXPECT_EQ(vfwNotify(movie, vfwGetDeviceID(movie), MCI_NOTIFY_ABORTED), 0);
    // Only a successful end reported by the movie's own device closes it. The handle is finished
    // after this, so the test doesn't close it again.
    EXPECT_EQ(vfwNotify(movie, vfwGetDeviceID(movie), MCI_NOTIFY_SUCCESSFUL), 1);  // closes it
    EXPECT_FALSE(IsWindowVisible(window));
}

TEST(Movies, RefuseMissingFilesAndBadHandles)
{
    ScratchFolder folder;
    Listener listener;
    EXPECT_EQ(vfwOpenMovie(listener.window, 0, 0, 0, 0, folder.File("none.avi").c_str(), 0), nullptr);
    folder.Write("text.avi", "not a movie");
    EXPECT_EQ(vfwOpenMovie(listener.window, 0, 0, 0, 0, folder.File("text.avi").c_str(), 0), nullptr);

    uint32_t notAHandle[6] = {};
    // The last pointer is an address that can't be read, so checking a handle must survive a
    // faulting read.
    for (Movie *movie : {(Movie *)nullptr, (Movie *)notAHandle, (Movie *)0x10}) {
        SIZE size;
        EXPECT_EQ(isMovie(movie), 0);
        EXPECT_EQ(vfwPlayMovie(movie, 0, 0), 0);
        EXPECT_EQ(vfwPauseMovie(movie), 0);
        EXPECT_EQ(vfwResumeMovie(movie), 0);
        EXPECT_EQ(vfwHomeMovie(movie), 0);
        EXPECT_EQ(vfwGetMovieLength(movie), 0);
        // The failure value is -1 because 0 is a real frame.
        EXPECT_EQ(vfwGetPosition(movie), -1);
        EXPECT_EQ(vfwSetMovieSpeed(movie, 1000), 0);
        EXPECT_EQ(vfwGetMovieSpeed(movie), 0);
        EXPECT_EQ(vfwZoomMovie(movie, 2.0), 0);
        EXPECT_EQ(vfwGetMovieSize(movie, &size), nullptr);
        EXPECT_EQ(vfwGetWindowHandle(movie), nullptr);
        EXPECT_EQ(vfwGetDeviceID(movie), 0u);
        EXPECT_EQ(vfwNotify(movie, 0, MCI_NOTIFY_SUCCESSFUL), 0);
        // A bad handle reports the same level as a newly opened movie, so this result can't be
        // used to detect one.
        EXPECT_EQ(vfwGetVolumeLevel(movie), 100);
        EXPECT_EQ(vfwSetVolumeLevel(movie, 50), 0);
        vfwCloseMovie(movie);
    }
}
