// Frame-animation files: damaged copies of frame files of the tests' own
// writer are opened in each load mode and every frame shown over a
// background, fully and clipped, so that tile counts, offsets and sprite
// streams that lie are met by the directory reader and the tile drawer.
#include "mutation_loop.h"
#include "fra_writer.h"
#include "script_fixture.h"
#include <stdio.h>

namespace {

// Three files: 3 x 2 tiles of full, delta and empty frames; one big frame
// of every tile; a file of one frame whose tiles lie off the grid.
std::vector<Bytes> FrameFiles()
{
    return {
        FraFile(3, 2, {FraFrameBytes("FRAM", {{0, 0, 10}, {80, 40, 11}}), FraFrameBytes("DELT", {{40, 0, 12}}), {},
                       FraFrameBytes("FRAM", {{40, 40, 13}, {0, 40, 14}})}),
        FraFile(2, 2, {FraFrameBytes("FRAM", {{0, 0, 20}, {40, 0, 21}, {0, 40, 22}, {40, 40, 23}})}),
        FraFile(1, 1, {FraFrameBytes("DELT", {{120, 0, 30}, {0, 80, 31}})}),
    };
}

void WriteFile(const std::string &path, const Bytes &bytes)
{
    FILE *file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    if (!bytes.empty()) {
        fwrite(bytes.data(), 1, bytes.size(), file);
    }
    fclose(file);
}

}  // namespace

TEST(FrameFileMutations, DamagedFramesShowInsideThePage)
{
    SnippetTask script("");
    ASSERT_EQ(script.Run("PAGE MODE 1\nPAGE OPEN 1, 120, 80"), std::vector<std::string>{});
    WriteFile(script.Path("BACK.BMP"), FlatBitmap(120, 80, 1));
    int round = 0;
    RunMutationLoop("wine_fra", FrameFiles(), [&](const Bytes &file) {
        // Each load mode in turn: from the file at each show, or cached.
        for (int mode = 0; mode < 4; mode++) {
            // The player keeps its file open until the next one is opened:
            // two names in turn.
            std::string name = round++ % 2 ? "ODD.FRA" : "EVEN.FRA";
            WriteFile(script.Path(name), file);
            script.Run("FRAME I \"BACK.BMP\", \"" + name + "\", " + std::to_string(mode) +
                       "\nFRAME START\nFRAME SHOW 0\nFRAME SHOW 1\nFRAME SHOW 2\nFRAME SHOW 3\n"
                       "FRAME R 10, 10, 50, 30\nFRAME SHOW 0, 1\nFRAME SHOW 3, 1\nFRAME R");
        }
    });
}
