// Data blocks of the game's archive: damaged copies of the generated CD's
// blocks are relocated in the block chain between pages that cannot be
// read, so that relocation stays inside each block or refuses it.
#include "mutation_loop.h"
#include "tessel_test.h"
#include "base/data_block.h"
#include "base/memory_map.h"
#include <stdio.h>
#include <string.h>

namespace {

// A file of the generated CD's folder, through Wine's drive Z:.
std::string CdPath(const std::string &relative)
{
    std::string path = std::string("Z:") + FUZZ_GAME_CD + "/" + relative;
    for (char &c : path) {
        c = c == '/' ? '\\' : c;
    }
    return path;
}

// Every block of both profiles: the base data file and the archive's
// blocks as the manifest names them.
std::vector<Bytes> CdBlocks()
{
    std::vector<Bytes> blocks;
    for (const char *profile : {"plain", "strict"}) {
        std::string folder = profile;
        blocks.push_back(ReadWholeFile(CdPath(folder + "/FRENCH/SYSTEM.INI")));
        Bytes archive = ReadWholeFile(CdPath(folder + "/FRENCH/ORVEL.ALL"));
        std::string manifest = CdPath(folder + ".manifest");
        FILE *list = fopen(manifest.c_str(), "r");
        if (!list) {
            ADD_FAILURE() << manifest;
            continue;
        }
        std::vector<std::pair<std::string, uint32_t>> sectors;
        std::vector<std::string> blockNames;
        char kind[16], name[64];
        uint32_t a, b;
        char line[256];
        while (fgets(line, sizeof line, list)) {
            if (sscanf(line, "%15s %63s %u %u", kind, name, &a, &b) == 4 && !strcmp(kind, "item")) {
                sectors.push_back({name, a});
            } else if (sscanf(line, "%15s %63s %u", kind, name, &a) == 3 && !strcmp(kind, "block")) {
                blockNames.push_back(name);
                for (const auto &item : sectors) {
                    if (item.first == name && (uint64_t)item.second * 2048 + a <= archive.size()) {
                        blocks.push_back(Bytes(archive.begin() + item.second * 2048,
                                               archive.begin() + item.second * 2048 + a));
                    }
                }
            }
        }
        fclose(list);
    }
    return blocks;
}

// The block chain's pages around a block: unreadable before and after it
// while it is relocated.
class GuardedChain {
public:
    explicit GuardedChain(uint32_t size)
    {
        uintptr_t first = Page((uintptr_t)GameMemory(MEM_BLOCK_CHAIN) + 4095);
        guardAfter_ = Page((uintptr_t)GameMemory(MEM_BLOCK_CHAIN_END)) - 4096;
        block_ = (uint8_t *)guardAfter_ - size;
        guardBefore_ = first;
        beforeEnd_ = Page((uintptr_t)block_);
        Protect(PAGE_NOACCESS);
    }
    ~GuardedChain() { Protect(PAGE_READWRITE); }
    uint8_t *Block() const { return block_; }

private:
    static uintptr_t Page(uintptr_t p) { return p & ~(uintptr_t)4095; }
    void Protect(DWORD access)
    {
        DWORD old;
        EXPECT_TRUE(VirtualProtect((void *)guardAfter_, 4096, access, &old));
        if (beforeEnd_ > guardBefore_) {
            EXPECT_TRUE(VirtualProtect((void *)guardBefore_, beforeEnd_ - guardBefore_, access, &old));
        }
    }
    uint8_t *block_;
    uintptr_t guardAfter_, guardBefore_, beforeEnd_;
};

}  // namespace

TEST(DataBlockMutations, RelocationStaysInsideTheBlockOrRefusesIt)
{
    std::vector<Bytes> seeds = CdBlocks();
    ASSERT_GE(seeds.size(), 10u);
    for (const Bytes &seed : seeds) {
        ASSERT_LE(seed.size(), 0x8000u);
        GuardedChain chain((uint32_t)seed.size());
        memcpy(chain.Block(), seed.data(), seed.size());
        EXPECT_TRUE(RelocateDataBlock((DataBlock *)chain.Block(), (uint32_t)seed.size()));
    }
    RunMutationLoop("wine_data_block", seeds, [](const Bytes &damaged) {
        Bytes block = damaged;
        block.resize(block.size() < 0x8000 ? block.size() : 0x8000);
        block.resize((block.size() + 3) & ~(size_t)3);  // the chain keeps blocks 4-byte aligned
        GuardedChain chain((uint32_t)block.size());
        if (!block.empty()) {
            memcpy(chain.Block(), block.data(), block.size());
        }
        RelocateDataBlock((DataBlock *)chain.Block(), (uint32_t)block.size());
    });
}
