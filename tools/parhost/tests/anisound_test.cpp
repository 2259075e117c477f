// "AniSound": parhost runs two sprite animations and a chain of sounds (a
// sample through MCI, then an extra sample through DirectSound).  The logs
// are compared with golden files written by hand; order is checked only
// along each chain.  Page 1 saved at the close holds the frames the
// animations must have left, read with PIL; the sound sink's last tone is
// the extra sample's 660 Hz for its length.
#include "parhost_app.h"
#include "sound_fixtures.h"
#include <string.h>
#include <string>

namespace {

// The four frame colours of the strip, by frame.
const char *const FrameColours[4] = {"(200, 30, 30)", "(30, 200, 30)", "(30, 30, 200)", "(220, 220, 40)"};

// Runs a Python script (written to a file: the command line keeps no quotes).
std::string Python(const ScratchFolder &folder, const std::string &script)
{
    folder.Write("script.py", script);
    std::string output;
    EXPECT_EQ(RunHostCommand("/usr/bin/python3 '" + WineToUnixPath(folder.File("script.py")) + "'", &output), 0)
        << output;
    return output;
}

// Page 1's window among one process's windows.
struct Search {
    DWORD process;
    HWND found;
};

BOOL CALLBACK FindPage1(HWND window, LPARAM data)
{
    Search *search = (Search *)data;
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char caption[16] = "";
    GetWindowTextA(window, caption, sizeof caption);
    if (owner == search->process && strcmp(caption, "window.1") == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

TEST(AniSound, AnimationsAndSoundsUnderParhost)
{
    ScratchFolder folder;
    std::string bin = StageParhostApp(folder, "ANS.EXE", "anisound");
    ASSERT_FALSE(HasFailure());

    // A strip of four 32 x 32 frames and a grey background, one palette.
    std::string data = WineToUnixPath(folder.File("DATA"));
    Python(folder, "from PIL import Image\n"
           "colours = [(90, 90, 90), " + std::string(FrameColours[0]) + ", " + FrameColours[1] + ", " +
           FrameColours[2] + ", " + FrameColours[3] + "]\n"
           "palette = [c for colour in colours for c in colour] + [0] * (768 - 15)\n"
           "strip = Image.new(\"P\", (128, 32), 0)\n"
           "strip.putpalette(palette)\n"
           "for f in range(4): strip.paste(f + 1, (32 * f, 0, 32 * f + 32, 32))\n"
           "strip.save(\"" + data + "/STRIP.BMP\")\n"
           "back = Image.new(\"P\", (120, 60), 0)\n"
           "back.putpalette(palette)\n"
           "back.save(\"" + data + "/BACK.BMP\")\n");
    std::string output;
    for (auto tone : {std::pair<const char *, int>{"BEEP.WAV", 440}, {"BOOP.WAV", 660}}) {
        ASSERT_EQ(RunHostCommand("sox -n -r 22050 -b 16 -c 1 '" + data + "/" + tone.first + "' synth 0.4 sine " +
                                     std::to_string(tone.second) + " gain -3",
                                 &output),
                  0)
            << output;
    }

    ClearSoundSink();
    STARTUPINFOA startup = {sizeof startup};
    std::string command = "\"" + folder.File("ANS.EXE") + "\"";
    std::vector<char> line(command.begin(), command.end());
    line.push_back(0);
    PROCESS_INFORMATION process;
    ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.Path().c_str(),
                               &startup, &process));
    // Each chain writes its log when it is done.
    EXPECT_TRUE(WaitFor([&] { return Exists(folder.File("ANI.LOG")) && Exists(folder.File("SOUND.LOG")); }));

    // Close page 1's window: the application saves page 1 and ends.
    Search search = {process.dwProcessId, nullptr};
    EnumWindows(FindPage1, (LPARAM)&search);
    HWND window = search.found;
    ASSERT_NE(window, nullptr);
    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForExit(process), 0u);

    EXPECT_EQ(Text(folder.File("ANI.LOG")), Text(bin + "anisound\\ANI.LOG"));
    EXPECT_EQ(Text(folder.File("SOUND.LOG")), Text(bin + "anisound\\SOUND.LOG"));

    // Animation 1 ended on frame 3; animation 2 (the sequence 0 0 1 1 2 2
    // over four frames) was stopped on frame 0 or 1.
    std::string seen = Python(folder, "from PIL import Image\n"
                              "page = Image.open(\"" + WineToUnixPath(folder.File("PAGE1.BMP")) +
                              "\").convert(\"RGB\")\n"
                              "print(page.getpixel((10, 10)), page.getpixel((41, 41)), page.getpixel((60, 10)))\n");
    std::string frame3 = FrameColours[3];
    EXPECT_EQ(seen.substr(0, frame3.size() * 2 + 1), frame3 + " " + frame3) << seen;
    std::string second = seen.substr(frame3.size() * 2 + 2);
    EXPECT_TRUE(second.rfind(FrameColours[0], 0) == 0 || second.rfind(FrameColours[1], 0) == 0) << seen;

    // The last tone in the sink is the extra sample: 660 Hz for 0.4 s.
    SinkSound sink;
    ASSERT_TRUE(ReadSoundSink(sink)) << ReadWholeFile(SoundSinkPath()).size() << " bytes in the sink";
    HeardTone heard = MeasureSink(sink);
    EXPECT_NEAR(heard.seconds, 0.4, 0.01) << heard.gaps << " silent periods left out";
    EXPECT_NEAR(heard.hertz, 660, 10);
}
