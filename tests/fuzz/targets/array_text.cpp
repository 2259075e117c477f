// Array text files of each element type: LoadArray over any file (plain,
// packed or scrambled), from any start line into any place of the array,
// stores no more lines than asked and than the array holds; then every
// element is read back and the array sorted.
#include "kernel.h"
#include "fuzz_files.h"
#include "fuzz_input.h"
#include <stdlib.h>
#include <string.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input = {data, size};
    int32_t type = input.Byte() % 3, start = input.Byte() % 40, maxLines = input.Byte() % 16;
    int32_t firstLine = input.Byte() % 8, count = input.Byte() % 20;
    uint32_t flags = input.Byte() & ARRAY_NO_GROW;
    std::vector<uint8_t> file(input.data, input.data + input.size);
    if (file.size() >= 15) {
        file[13] = file[14] = 0;  // packed: unpacked sizes below 64 KB
    }
    SetFuzzFile("LIST.TXT", file.data(), file.size());

    Array *array = CreateArray(type, count);
    // -1 only for a packed file the unpacker refuses: it cannot be loaded.
    int32_t stored = LoadArray(array, "list.txt", start, maxLines, firstLine, flags);
    bool packed = file.size() >= 7 && memcmp(&file[2], "xxxxx", 5) == 0;
    if (stored < (packed ? -1 : 0) || stored > GetArraySize(array) || (maxLines > 0 && stored > maxLines)) {
        abort();
    }
    char text[300];
    int32_t value;
    for (int32_t i = 0; i < GetArraySize(array); i++) {
        ArrayToString(array, (uint32_t)i, text, sizeof text);
        ArrayToIntEx(array, (uint32_t)i, &value);
    }
    SortArray(array, 0, 0, (flags & 1) ? -1 : 1);
    DeleteArray(array);
    return 0;
}
