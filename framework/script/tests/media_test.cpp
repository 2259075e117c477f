// Sound, music, extra sample, video and volume statements in process: each
// sample route heard in the sound sink, the end events raised by the window
// procedure, and the MCI devices this machine lacks stood in for.
#include "page_fixture.h"
#include "script_fixture.h"
#include "sound_fixtures.h"
#include <digitalv.h>
#include <string.h>

namespace {

const char Declarations[] = "R\r\nA1\r\nA2\r\n";
enum { TESSELMSG_POST = 1332, WAIT_MS = 15000 };

std::vector<TesselEvent> Events;
int32_t TESSEL_API RecordEvent(TesselEvent *event)
{
    if (event->event != 64) {
        Events.push_back(*event);
    }
    return 0;
}

int Count(int code)
{
    int n = 0;
    for (const TesselEvent &event : Events) n += event.event == code;
    return n;
}

// A task with page 1 open, the scripts' events recorded instead of run.
struct Media : SnippetTask {
    Media() : SnippetTask(Declarations)
    {
        Run("PAGE OPEN 1, 100, 80");
        Events.clear();
        previous = TesselSetUserProc(app.task, RecordEvent);
    }
    ~Media() { TesselSetUserProc(app.task, previous); }
    // Dispatches messages until `code` arrived or the time is up.
    bool WaitFor(int code, DWORD milliseconds = WAIT_MS)
    {
        for (DWORD start = GetTickCount(); GetTickCount() - start < milliseconds;) {
            MSG message;
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
                DispatchMessageA(&message);
            }
            if (Count(code)) {
                return true;
            }
            Sleep(10);
        }
        return false;
    }
    // Dispatches messages for a while.
    void Pump(DWORD milliseconds)
    {
        for (DWORD start = GetTickCount(); GetTickCount() - start < milliseconds;) {
            MSG message;
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
                DispatchMessageA(&message);
            }
            Sleep(10);
        }
    }
    std::string MakeToneIn(const char *name, double seconds)
    {
        std::string path = app.Folder() + name;
        std::string command = "sox -n -r 22050 -b 16 -c 1 '" + WineToUnixPath(path) + "' synth " +
                              std::to_string(seconds) + " sine 440 gain -3";
        std::string output;
        EXPECT_EQ(RunHostCommand(command, &output), 0) << output;
        return path;
    }
    TesselUserProc previous;
};

// Stands in for the MCI sequencer (this machine has no MIDI output) and
// records the speed asked of videos; every other command goes on to the
// routine it replaced.
MciCommandProc Passed;
int SequencerOpens, SequencerCloses;
DWORD LastSpeed;
const MCIDEVICEID Sequencer = 0x4D1;

MCIERROR TESSEL_API StandIn(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR parameters)
{
    if (message == MCI_OPEN && flags & MCI_OPEN_TYPE_ID &&
        LOWORD(((MCI_OPEN_PARMSA *)parameters)->lpstrDeviceType) == MCI_DEVTYPE_SEQUENCER) {
        ((MCI_OPEN_PARMSA *)parameters)->wDeviceID = Sequencer;
        SequencerOpens++;
        return 0;
    }
    if (device == Sequencer) {
        if (message == MCI_PLAY) {
            PostMessageA((HWND)((MCI_PLAY_PARMS *)parameters)->dwCallback, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL,
                         Sequencer);
        }
        SequencerCloses += message == MCI_CLOSE;
        return 0;  // the port status and everything else: fine
    }
    if (message == MCI_SET && flags & MCI_DGV_SET_SPEED) {
        LastSpeed = ((MCI_DGV_SET_PARMS *)parameters)->dwSpeed;
    }
    return Passed(device, message, flags, parameters);
}

struct StandInDevices {
    StandInDevices()
    {
        SequencerOpens = SequencerCloses = 0;
        LastSpeed = 0;
        Passed = SetMciCommandProc(StandIn);
    }
    ~StandInDevices() { SetMciCommandProc(Passed); }
};

// An AVI of 64 x 48 raw BGR frames by ffmpeg, its header turned bottom-up;
// answers ffprobe's count of its frames.
int MakeMovie(const std::string &path)
{
    std::string output;
    EXPECT_EQ(RunHostCommand("ffmpeg -loglevel error -y -f lavfi -i testsrc=size=64x48:rate=10 -t 1.5 -c:v rawvideo "
                             "-pix_fmt bgr24 '" + WineToUnixPath(path) + "'",
                             &output),
              0)
        << output;
    std::vector<uint8_t> avi = ReadWholeFile(path);
    std::string text(avi.begin(), avi.end());
    size_t format = text.find("strf");
    EXPECT_NE(format, std::string::npos);
    int32_t height;
    memcpy(&height, &avi[format + 16], 4);
    height = -height;
    memcpy(&avi[format + 16], &height, 4);
    FILE *file = fopen(path.c_str(), "wb");
    fwrite(avi.data(), 1, avi.size(), file);
    fclose(file);
    output.clear();
    EXPECT_EQ(RunHostCommand("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                             "stream=nb_read_frames -of csv=p=0 '" + WineToUnixPath(path) + "'",
                             &output),
              0)
        << output;
    return atoi(output.c_str());
}

// The routes that close the wave device when their sound ends: the sink is
// read once it is closed (the system's players may start late).
void ExpectClosedSink440(double seconds)
{
    SinkSound sink;
    ASSERT_TRUE(ReadClosedSoundSink(sink, WAIT_MS));
    HeardTone heard = MeasureSink(sink);
    EXPECT_NEAR(heard.seconds, seconds, 0.005) << heard.gaps << " silent periods left out";
    EXPECT_NEAR(heard.hertz, 440, 10);
}

}  // namespace

TEST(SampleStatement, EachRouteIsHeard)
{
    Media m;
    m.MakeToneIn("BEEP.WAV", 0.4);

    // MCI with an end notice: SAMPLETIME 0 while it plays, EV_SAMPLE after.
    ClearSoundSink();
    EXPECT_EQ(m.Run("SAMPLE \"BEEP.WAV\", 5"), std::vector<std::string>{});
    EXPECT_EQ(m.Value("SAMPLETIME"), "0");
    EXPECT_NE(m.app.task->sampleDevice, 0u);
    ASSERT_TRUE(m.WaitFor(EV_SAMPLE));
    EXPECT_EQ(m.Value("SAMPLETIME"), "-1");
    EXPECT_EQ(m.app.task->sampleDevice, 0u);
    {
        SCOPED_TRACE("MCI with notice");
        ExpectClosedSink440(0.4);
    }

    // MCI, waiting: no SAMPLETIME change, no event.
    ClearSoundSink();
    Events.clear();
    m.Run("SAMPLE \"BEEP.WAV\", 4");
    {
        SCOPED_TRACE("MCI waiting");
        ExpectClosedSink440(0.4);
    }
    m.Pump(300);
    EXPECT_EQ(Count(EV_SAMPLE), 0);

    // The simple sound call, asynchronous: EV_SAMPLE by timer 3.
    ClearSoundSink();
    Events.clear();
    m.Run("SAMPLE \"BEEP.WAV\", 1");
    ASSERT_TRUE(m.WaitFor(EV_SAMPLE));
    {
        SCOPED_TRACE("simple sound");
        ExpectClosedSink440(0.4);
    }

    // A second SAMPLE before the first ends drops the first's event.
    Events.clear();
    m.Run("SAMPLE \"BEEP.WAV\", 1");
    m.Run("SAMPLE \"BEEP.WAV\", 1");
    ASSERT_TRUE(m.WaitFor(EV_SAMPLE));
    m.Pump(1500);
    EXPECT_EQ(Count(EV_SAMPLE), 1);

    // DirectSound once XSAMPLE has switched it on: mode 0 returns after
    // the sound, with no event and SAMPLETIME left alone.
    // (DirectSound keeps the device open: the sink is cleared before.)
    ClearSoundSink();
    m.Run("XSAMPLE ON -> R");
    ASSERT_EQ(m.Value("R"), "1");
    Events.clear();
    m.Run("SAMPLE \"BEEP.WAV\", 0");
    Sleep(300);
    {
        SCOPED_TRACE("DirectSound");
        ExpectHeard440(0.4);
    }
    EXPECT_EQ(m.Value("SAMPLETIME"), "-1");
    m.Pump(400);
    EXPECT_EQ(Count(EV_SAMPLE), 0);
    // Asynchronous: timer 2 sees its end and raises EV_SAMPLE.
    m.Run("SAMPLE \"BEEP.WAV\", 1");
    EXPECT_TRUE(m.WaitFor(EV_SAMPLE));
}

TEST(SampleStatement, EstimatesFromTheHeader)
{
    Media m;
    // A header with no byte rate: EV_SAMPLE is posted at once.
    uint8_t head[44] = {'R', 'I', 'F', 'F', 36, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0,
                        0x22, 0x56, 0, 0, 0, 0, 0, 0, 2, 0, 16, 0, 'd', 'a', 't', 'a', 0, 0, 0, 0};
    FILE *file = fopen("ZERO.WAV", "wb");
    fwrite(head, 1, sizeof head, file);
    fclose(file);
    m.Run("SAMPLE \"ZERO.WAV\", 1");
    MSG message;
    ASSERT_TRUE(PeekMessageA(&message, m.app.task->pages[0].window, TESSELMSG_POST, TESSELMSG_POST, PM_REMOVE));
    EXPECT_EQ(message.wParam, (WPARAM)EV_SAMPLE);
    // A missing file plays nothing and posts nothing.
    m.Run("SAMPLE \"NONE.WAV\", 1");
    EXPECT_FALSE(PeekMessageA(&message, m.app.task->pages[0].window, TESSELMSG_POST, TESSELMSG_POST, PM_REMOVE));
    // Stopping: SAMPLE alone and with an empty text.
    RunStatementTable(m, {
        {"SAMPLE", "SAMPLETIME", "-1"},
        {"SAMPLE \"\"", "SAMPLETIME", "-1"},
        {"SAMPLE \"BEEP.WAV\"", nullptr, "Interpreter: ',' expected"},
    });
}

TEST(ExtraSamples, SlotsAndTheirEnds)
{
    Media m;
    m.MakeToneIn("BOOP.WAV", 0.3);
    RunStatementTable(m, {
        {"XSAMPLE L 0, \"BOOP.WAV\" -> R", "R", "0"},  // before ON
        {"XSAMPLE ON -> R", "R", "1"},
        {"XSAMPLE ON -> R", "R", "-1"},
        {"XSAMPLE L 100, \"BOOP.WAV\" -> R", "R", "0"},
        {"XSAMPLE L 3, \"NONE.WAV\" -> R", "R", "0"},
        {"XSAMPLE L 3, \"BOOP.WAV\", 5000 -> R", "R", "1"},
        {"XSAMPLE S 150\nXSAMPLE PL 150\nXSAMPLE V 150, 3", nullptr, ""},
        {"XSAMPLE Q", nullptr, "Interpreter: Unknown command 'XSAMPLE Q'"},
    });
    // A slot played once raises EV_XSAMPLE with its number.
    ClearSoundSink();
    m.Run("XSAMPLE PL 3");
    ASSERT_TRUE(m.WaitFor(EV_XSAMPLE));
    EXPECT_EQ(m.Value("XSAMPLE"), "0");  // the user procedure took the event
    EXPECT_EQ(Events.back().key, 3);
    // A looping slot plays on until stopped, then raises nothing.
    Events.clear();
    m.Run("XSAMPLE PL 3, 1");
    m.Pump(700);
    EXPECT_EQ(Count(EV_XSAMPLE), 0);
    m.Run("XSAMPLE S");
    m.Pump(300);
    EXPECT_EQ(Count(EV_XSAMPLE), 0);
    // OF empties every slot: a later PL does nothing.
    m.Run("XSAMPLE OF\nXSAMPLE PL 3");
    m.Pump(300);
    EXPECT_EQ(Count(EV_XSAMPLE), 0);
    EXPECT_EQ(m.app.task->directSound, nullptr);
}

TEST(SongStatement, ThroughAStandInSequencer)
{
    Media m;
    const char midi[] = "MThd";
    FILE *file = fopen("NOTE.MID", "wb");
    fwrite(midi, 1, 4, file);
    fclose(file);
    StandInDevices standIn;
    m.Run("SONG \"NOTE.MID\", 0\nSONG \"NOTE.MID\", 2");
    EXPECT_EQ(SequencerOpens, 1);  // mode 2 while open does nothing
    EXPECT_EQ(m.Value("SONGTIME"), "0");
    ASSERT_TRUE(m.WaitFor(EV_SONG));
    EXPECT_EQ(m.Value("SONGTIME"), "-1");
    EXPECT_EQ(m.app.task->songDevice, 0u);
    EXPECT_EQ(SequencerCloses, 1);
    RunStatementTable(m, {
        {"SONG", nullptr, "Interpreter: String variable expected"},
        {"SONG \"\"", "SONGTIME", "-1"},
    });
}

TEST(VideoStatement, OpenPlayAndSpeed)
{
    Media m;
    int frames = MakeMovie(m.app.Folder() + "MOVIE.AVI");
    ASSERT_GT(frames, 0);
    RunStatementTable(m, {
        {"VIDEO SI -> A1, A2", "A1", "0"},
        {"VIDEO SI -> A1, A2", "A2", "0"},
        {"VIDEO O 0, 0, \"NONE.AVI\"", "VIDEOLEN", "0"},
        {"VIDEO PA\nVIDEO R\nVIDEO CL\nVIDEO CE 0, 0, 10, 10\nVIDEO Z 2\nVIDEO CO", nullptr, ""},
        {"VIDEO QUIT", nullptr, "Interpreter: Unknown command 'VIDEO QUIT'"},
    });
    m.app.task->warnVideo = 1;
    EXPECT_EQ(m.Run("VIDEO O 0, 0, \"NONE.AVI\""), std::vector<std::string>{"Error: NONE.AVI: unable to open video"});
    m.app.task->warnVideo = 0;

    m.Run("VIDEO O 10, 10, \"MOVIE.AVI\"");
    EXPECT_EQ(m.Value("VIDEOLEN"), std::to_string(frames));
    ASSERT_NE(m.app.task->video, nullptr);
    EXPECT_EQ(GetParent(vfwGetWindowHandle(m.app.task->video)), m.app.task->pages[0].window);
    m.Run("VIDEO SI -> A1, A2");
    EXPECT_EQ(m.Value("A1"), "64");
    EXPECT_EQ(m.Value("A2"), "48");
    m.Run("VIDEO PL");
    ASSERT_TRUE(m.WaitFor(EV_VIDEO));
    EXPECT_EQ(m.Value("VIDEOLEN"), "-1");
    EXPECT_EQ(m.app.task->video, nullptr);

    // The speed goes to the open video and to the next one opened.
    m.Run("VIDEO O 0, 0, \"MOVIE.AVI\"");
    {
        StandInDevices standIn;
        m.Run("VIDEO SP 50");
        EXPECT_EQ(LastSpeed, 500u);
        EXPECT_EQ(m.Value("VIDEOSPEED"), "50");
        LastSpeed = 0;
        m.Run("VIDEO O 0, 0, \"MOVIE.AVI\"");
        EXPECT_EQ(LastSpeed, 500u);
    }
    m.Run("VIDEO CL");
    EXPECT_EQ(m.app.task->video, nullptr);
}

TEST(VolumeStatement, ClampsAndReads)
{
    Media m;
    std::string found = m.Value("WAVEVOL");
    RunStatementTable(m, {
        {"VO -> A1", "A1", found.c_str()},
        {"VO 70000\nVO -> A1", "A1", "65535"},
        {"VO -5\nVO -> A1", "A1", "0"},
        {"VO 1234\nVO -> A1", "A1", "1234"},
    });
    m.Run("VO 65535");
}
