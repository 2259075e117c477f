// LoadFile over any file, with any load flags: the block holds the size it
// answers and then the carriage return; only a packed file the unpacker
// refuses is not loaded, and a file that is missing is missing whatever
// the flags say.
#include "kernel.h"
#include "fuzz_files.h"
#include "fuzz_input.h"
#include <stdlib.h>
#include <string.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input = {data, size};
    uint32_t flags = input.Byte() & (REPORT_ERROR | REPORT_WARNING | 4 | 16);
    std::vector<uint8_t> file(input.data, input.data + input.size);
    // Unpacked sizes stay below 64 KB (the unpacker's own target explores
    // larger ones): a run explores the loading, not the allocator.
    if (file.size() >= 15) {
        file[13] = file[14] = 0;
    }
    SetFuzzFile("DATA.BIN", file.data(), file.size());
    uint32_t loaded = 0xDEADBEEF;
    uint8_t *block = (uint8_t *)LoadFile("data.bin", flags, &loaded);
    bool packed = !(flags & 16) && file.size() >= 7 && memcmp(&file[2], "xxxxx", 5) == 0;
    if (block ? KernelBlockSize(block) < loaded + 1 || block[loaded] != 0x0D : !packed) {
        abort();
    }
    Free(block);
    if (LoadFile("other.bin", flags, &loaded)) {
        abort();
    }
    return 0;
}
