// Unpacking speed: a file of several MB packed by the LHA archiver, decoded
// by Unpack and, for comparison, by the host's lhasa.
#include "tessel_test.h"
#include "tesskern.h"
#include <stdio.h>
#include <string.h>
#include <algorithm>

// Measures how fast Unpack decodes an 8 MB block and sets it beside lhasa on the same archive. The
// content is generated, packed by the host's lha in a scratch folder and read back into memory,
// where its method id is replaced before Unpack sees it. Each side runs five times and its fastest
// run counts, as that one was least disturbed by other work. A missing archiver or a wrong result
// ends with 1, a missing lhasa still with 0.
static const int Runs = 5;

// Text-like data: words, numbers and repeated records, as game data has.
static std::vector<uint8_t> MakeContent(size_t size)
{
    static const char *const words[] = {"Orvel", "Tamry", "porte", "donjon", "coffre", "lune", "epee", "bouclier",
                                        "potion", "carte", "=", "IF", "END", "FOR", "NEXT", "\r\n"};
    std::vector<uint8_t> content;
    // The fixed seed gives the same content each time, so results can be compared. The first step
    // gives 1103527590, which selects word 14, "NEXT".
    uint32_t seed = 1;
    char number[16];
    while (content.size() < size) {
        seed = seed * 1103515245u + 12345u;
        const char *word = words[(seed >> 8) % 16];
        if ((seed >> 20) % 5 == 0) {
            snprintf(number, sizeof number, "%u", (seed >> 12) % 10000);
            word = number;
        }
        content.insert(content.end(), word, word + strlen(word));
        content.push_back(' ');
    }
    // The last word may run past the size, so the excess is cut off.
    content.resize(size);
    return content;
}

static double Seconds(LARGE_INTEGER from, LARGE_INTEGER to)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return double(to.QuadPart - from.QuadPart) / double(frequency.QuadPart);
}

int main()
{
    const size_t size = 8 << 20;
    std::vector<uint8_t> content = MakeContent(size);
    ScratchFolder folder;
    folder.Write("content.bin", content.data(), content.size());
    std::string unixFolder = WineToUnixPath(folder.Path());
    if (RunHostCommand("cd '" + unixFolder + "' && lha c0o5q big.lzh content.bin >/dev/null 2>&1", 300000) != 0) {
        printf("unpack: the lha archiver failed\n");
        return 1;
    }
    std::vector<uint8_t> packed = ReadWholeFile(folder.File("big.lzh"));
    // Only the copy in memory changes; big.lzh keeps the archiver's id, which lhasa needs.
    memcpy(&packed[2], "xxxxx", 5);  // the framework's method id

    double best = 1e9;
    for (int run = 0; run < Runs; run++) {
        LARGE_INTEGER from, to;
        QueryPerformanceCounter(&from);
        uint32_t unpackedSize = 0;
        void *block = Unpack(packed.data(), (uint32_t)packed.size(), &unpackedSize);
        QueryPerformanceCounter(&to);
        // The comparison with the original comes after the second clock reading, so it does not
        // count towards the time.
        if (!block || unpackedSize != size || memcmp(block, content.data(), size) != 0) {
            printf("unpack: wrong result\n");
            return 1;
        }
        Free(block);
        best = std::min(best, Seconds(from, to));
    }
    double megabytes = size / 1048576.0;
    printf("unpack: %.1f MB packed to %.2f MB, Unpack %.1f MB/s\n", megabytes, packed.size() / 1048576.0,
           megabytes / best);

    // lhasa on the archiver's own file, timed on the host (no Wine start-up).
    std::string script = "cd '" + unixFolder + "' && for i in 1 2 3 4 5; do a=$(date +%s%N); "
                         "lhasa pq big.lzh >/dev/null; b=$(date +%s%N); echo $((b - a)); done >times.txt";
    if (RunHostCommand(script, 300000) != 0) {
        printf("unpack: lhasa not available, no comparison\n");
        return 0;
    }
    std::vector<uint8_t> times = ReadWholeFile(folder.File("times.txt"));
    // strtok needs a terminating zero.
    times.push_back(0);
    double lhasaBest = 1e9;
    for (char *line = strtok((char *)times.data(), "\n"); line; line = strtok(nullptr, "\n")) {
        // The script prints nanoseconds.
        lhasaBest = std::min(lhasaBest, atof(line) / 1e9);
    }
    // Times are divided the other way round from speeds: 0.08 s for lhasa against 0.04 s for
    // Unpack prints 2.00.
    printf("unpack: lhasa %.1f MB/s; Unpack runs at %.2f times lhasa's speed\n", megabytes / lhasaBest,
           lhasaBest / best);
    return 0;
}
