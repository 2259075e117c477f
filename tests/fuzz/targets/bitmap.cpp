// Bitmap files and the hot-region maps made of them: LoadBitmapFile over
// any file, plain or packed, gives a "BM" image or nothing, and the hot
// regions' loaders take their cells from inside the picture only.
#include "kernel.h"
#include "fuzz_files.h"
#include "fuzz_input.h"
#include "guarded.h"
#include <stdlib.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input = {data, size};
    int32_t x = input.Word(), y = input.Word(), width = input.Word(), height = input.Word();
    int32_t key = input.Word();
    std::vector<uint8_t> file(input.data, input.data + input.size);
    if (file.size() >= 15 && !(file[0] == 'B' && file[1] == 'M')) {
        file[13] = file[14] = 0;  // packed: unpacked sizes below 64 KB
    }
    SetFuzzFile("MAP.BMP", file.data(), file.size());

    uint8_t *image = (uint8_t *)LoadBitmapFile("map.bmp", 0);
    if (image) {
        if (KernelBlockSize(image) < 2 || image[0] != 'B' || image[1] != 'M') {
            abort();
        }
        Free(image);
    }

    HotRegion *region = CreateHot(640, 480);
    if (LoadHot(region, "map.bmp", 0)) {
        GetHot(region, x, y);
        RECT rect;
        HotRect(region, key & 0xFF, &rect);
        LoadHotBlock(region, "map.bmp", x, y, width, height, 0, key);
        LoadHot(region, "map.bmp", HOT_LOAD_SECOND);
        KillHot(region, key & 0xFF, HOT_KEEP_SECOND);
        HotSave(region);
        HotRestore(region);
    }
    DeleteHot(region);

    // The same picture handed over in memory.
    Guarded memory(file.data(), file.size());
    region = CreateHot(0, 0);
    if (LoadHotFromMemory(region, memory.Data(), 0)) {
        LoadHotBlockFromMemory(region, memory.Data(), x, y, width, height, 0, key);
        GetHot(region, x, y);
    }
    DeleteHot(region);
    return 0;
}
