// The mutation loops' generator, damages and replay (mutation_loop.h).
#include "mutation_loop.h"
#include "tessel_test.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

// A xorshift generator: the same starting state gives the same damages again. The state must not
// be zero, because zero only ever yields zero; RunMutationLoop sets the lowest bit of a given seed
// for this reason.
struct Generator {
    uint32_t state;
    uint32_t Next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    // Gives 0 to n - 1. For n = 0 it answers 0 without taking a step, so callers must check for
    // emptiness themselves before using the result as an index.
    uint32_t Below(uint32_t n) { return n ? Next() % n : 0; }
};

const uint32_t Interesting[] = {0, 1, 2, 0x7F, 0x80, 0xFF, 0x100, 0x7FFF, 0x8000, 0xFFFF,
                                0x10000, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu, 0xFFFFFFFEu};

// One damage of the kinds a disk or a careless tool does, and those that
// reach a parser's size checks.
void Damage(Bytes &bytes, const std::vector<Bytes> &seeds, Generator &g)
{
    uint32_t size = (uint32_t)bytes.size();
    switch (g.Below(8)) {
    case 0:  // a flipped bit
        if (size) {
            bytes[g.Below(size)] ^= (uint8_t)(1 << g.Below(8));
        }
        break;
    case 1:  // a byte of any value
        if (size) {
            bytes[g.Below(size)] = (uint8_t)g.Next();
        }
        break;
    case 2:  // a 16- or 32-bit field at a boundary value or near the size
    case 3: {
        int width = g.Below(2) ? 4 : 2;
        if (size >= (uint32_t)width) {
            // Two times in three a boundary value, otherwise one from size - 8 to size + 7: for
            // 100 bytes, 92 to 107. Below 8 bytes the subtraction can wrap to a value near the
            // 32-bit maximum.
            uint32_t value = g.Below(3) ? Interesting[g.Below(sizeof Interesting / 4)] : size + g.Below(16) - 8;
            // The last start that still fits the whole field is size - width: 10 bytes and a width
            // of 4 allow 0 to 6.
            uint32_t at = g.Below(size - width + 1);
            for (int i = 0; i < width; i++) {
                // Lowest byte first; a 2-byte field keeps only the low half of the value.
                bytes[at + i] = (uint8_t)(value >> (8 * i));
            }
        }
        break;
    }
    case 4:  // cut short
        bytes.resize(g.Below(size + 1));
        break;
    case 5: {  // a piece repeated
        uint32_t from = g.Below(size + 1), length = g.Below(size - from + 1) % 512;
        // Copied out first, because inserting a vector's own range into itself is not allowed. The
        // piece has at most 511 bytes and may be empty.
        Bytes piece(bytes.begin() + from, bytes.begin() + from + length);
        bytes.insert(bytes.begin() + g.Below(size + 1), piece.begin(), piece.end());
        break;
    }
    case 6: {  // bytes of any value inserted
        Bytes noise(1 + g.Below(16));
        for (uint8_t &b : noise) {
            b = (uint8_t)g.Next();
        }
        bytes.insert(bytes.begin() + g.Below(size + 1), noise.begin(), noise.end());
        break;
    }
    default: {  // the tail of another seed
        // Needs at least one seed. The start of the input is joined to the end of the other seed,
        // and either part may be empty.
        const Bytes &other = seeds[g.Below((uint32_t)seeds.size())];
        uint32_t at = g.Below(size + 1), from = g.Below((uint32_t)other.size() + 1);
        bytes.resize(at);
        bytes.insert(bytes.end(), other.begin() + from, other.end());
        break;
    }
    }
}

std::string Environment(const char *name)
{
    char value[MAX_PATH] = "";
    DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    // Windows answers 0 for a missing variable and the needed size for one that does not fit; both
    // count as unset here.
    return n && n < sizeof value ? value : "";
}

// The saved inputs of tests/fuzz/regressions/NAME, through Wine's drive Z:.
std::vector<Bytes> Regressions(const char *name)
{
    std::string folder = std::string("Z:") + FUZZ_REGRESSIONS + "/" + name + "/";
    for (char &c : folder) {
        c = c == '/' ? '\\' : c;
    }
    std::vector<Bytes> inputs;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
    // A loop without a folder of saved inputs simply has none to replay.
    if (search == INVALID_HANDLE_VALUE) {
        return inputs;
    }
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            inputs.push_back(ReadWholeFile(folder + found.cFileName));
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return inputs;
}

}  // namespace

std::vector<Bytes> HostMadeSeeds(const std::string &command, const std::vector<std::string> &names)
{
    ScratchFolder folder;
    std::string unixFolder = WineToUnixPath(folder.Path());
    std::vector<Bytes> seeds;
    // The command runs inside the scratch folder, so the names it writes are relative to it. A
    // failure is recorded in the test and gives an empty list.
    if (unixFolder.empty() || RunHostCommand("cd '" + unixFolder + "' && " + command) != 0) {
        ADD_FAILURE() << "seeds not made: " << command;
        return seeds;
    }
    for (const std::string &name : names) {
        seeds.push_back(ReadWholeFile(folder.File(name)));
        EXPECT_FALSE(seeds.back().empty()) << name;
    }
    return seeds;
}

int RunMutationLoop(const char *name, const std::vector<Bytes> &seeds, const std::function<void(const Bytes &)> &parse,
                    int rounds)
{
    std::string crashFolder = Environment("FUZZ_CRASH_FOLDER");
    auto Try = [&](const Bytes &input) {
        // The input is written and the file closed before parsing, so that if parse brings the
        // process down, the file still holds the input that did it.
        if (!crashFolder.empty()) {
            std::string path = crashFolder + "\\" + name + "-current";
            if (FILE *file = fopen(path.c_str(), "wb")) {
                fwrite(input.data(), 1, input.size(), file);
                fclose(file);
            }
        }
        parse(input);
    };
    // Saved inputs come first, then the undamaged seeds; neither count towards the rounds or the
    // answer.
    for (const Bytes &input : Regressions(name)) {
        Try(input);
    }
    for (const Bytes &seed : seeds) {
        Try(seed);
    }
    std::string seconds = Environment("FUZZ_SECONDS"), roundsText = Environment("FUZZ_ROUNDS");
    std::string seedText = Environment("FUZZ_SEED");
    Generator g = {seedText.empty() ? 12345u : (uint32_t)strtoul(seedText.c_str(), nullptr, 0) | 1u};
    // A nonzero FUZZ_SECONDS takes the place of the round count. The unsigned difference of ticks
    // stays right when the tick counter wraps.
    DWORD start = GetTickCount(), limit = seconds.empty() ? 0 : (DWORD)atoi(seconds.c_str()) * 1000;
    int total = roundsText.empty() ? rounds : atoi(roundsText.c_str()), done = 0;
    while (limit ? GetTickCount() - start < limit : done < total) {
        // Checked before the next input is tried, so the crash file still holds the one that
        // failed.
        if (::testing::Test::HasFatalFailure()) {
            break;
        }
        // A fresh copy each round: the one to four damages below add up within a round but never
        // carry over to the next.
        Bytes input = seeds[g.Below((uint32_t)seeds.size())];
        for (uint32_t n = 1 + g.Below(4); n > 0; n--) {
            Damage(input, seeds, g);
        }
        Try(input);
        done++;
    }
    return done;
}

GuardedCopy::GuardedCopy(const Bytes &bytes)
{
    // Whole pages for the bytes, plus one that cannot be read. For 5000 bytes that is 2 + 1 pages,
    // and the data starts at 8192 - 5000 = 3192, so its last byte touches the guard page and
    // reading one byte further faults. With no bytes, data_ points at the guard page itself.
    uint32_t pages = ((uint32_t)bytes.size() + 4095) / 4096 + 1;
    base_ = (uint8_t *)VirtualAlloc(nullptr, pages * 4096, MEM_COMMIT, PAGE_READWRITE);
    DWORD old;
    VirtualProtect(base_ + (pages - 1) * 4096, 4096, PAGE_NOACCESS, &old);
    data_ = base_ + (pages - 1) * 4096 - bytes.size();
    if (!bytes.empty()) {
        memcpy(data_, bytes.data(), bytes.size());
    }
}

// MEM_RELEASE takes the address VirtualAlloc gave and a size of 0, which is why base_ is kept
// beside data_.
GuardedCopy::~GuardedCopy() { VirtualFree(base_, 0, MEM_RELEASE); }
