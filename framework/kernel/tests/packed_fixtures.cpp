/*
 * Makes input for decoder tests: a real archive entry packed by a host command, repeatable
 * generated contents, and a buffer that ends right at an unreadable page. The two generators draw
 * from one small number sequence whose state is the caller's seed, so equal arguments give equal
 * bytes.
 */
#include "packed_fixtures.h"
#include <string.h>

Bytes PackWithLha(const Bytes &content, std::string *method)
{
    ScratchFolder folder;
    folder.Write("content.bin", content.data(), content.size());
    std::string unixFolder = WineToUnixPath(folder.Path());
    if (unixFolder.empty() ||
        RunHostCommand("cd '" + unixFolder + "' && lha c0o5q entry.lzh content.bin >/dev/null 2>&1") != 0) {
        return Bytes();
    }
    Bytes archive = ReadWholeFile(folder.File("entry.lzh"));
    // Level 0: header length, checksum, method id, packed size, ... then the data.
    if (archive.size() < 15) {
        return Bytes();
    }
    // The length byte does not count itself or the checksum byte after it, hence the 2. The packed
    // data starts at this offset.
    size_t headerEnd = 2 + archive[0];
    uint32_t packed = archive[7] | archive[8] << 8 | archive[9] << 16 | (uint32_t)archive[10] << 24;
    if (headerEnd + packed > archive.size()) {
        return Bytes();
    }
    if (method) {
        method->assign((const char *)&archive[2], 5);
    }
    Bytes entry(archive.begin(), archive.begin() + headerEnd + packed);
    memcpy(&entry[2], "xxxxx", 5);
    return entry;
}

static uint32_t Next(uint32_t &state)
{
    // Unsigned arithmetic wraps at 32 bits, which the sequence relies on. The low eight bits are
    // dropped because they repeat after short periods.
    state = state * 1103515245u + 12345u;
    return state >> 8;
}

Bytes TextContent(size_t size, uint32_t seed)
{
    static const char *const words[] = {"Orvel", "Tamry", "la", "porte", "du", "donjon", "s'ouvre", "et",
                                        "le", "coffre", "brille", "sous", "lune", "\r\n", "epee", "a"};
    Bytes text;
    while (text.size() < size) {
        const char *word = words[Next(seed) % 16];
        text.insert(text.end(), word, word + strlen(word));
        text.push_back(' ');
    }
    // The loop may overshoot by part of a word, so the text is cut to the exact size.
    text.resize(size);
    return text;
}

// Every byte value, with a bias towards small ones so that the archiver
// still codes it instead of storing it.
Bytes RandomContent(size_t size, uint32_t seed)
{
    Bytes bytes(size);
    for (uint8_t &b : bytes) {
        uint32_t r = Next(seed);
        // Bit 12 of the draw picks the mask: set keeps all eight bits, clear keeps values 0 to 31.
        b = (uint8_t)(r & ((r >> 12) & 1 ? 0xFF : 0x1F));
    }
    return bytes;
}

GuardedBytes::GuardedBytes(const Bytes &bytes) : size_((uint32_t)bytes.size())
{
    uint32_t pages = (size_ + 4095) / 4096 + 1;
    base_ = (uint8_t *)VirtualAlloc(nullptr, pages * 4096, MEM_COMMIT, PAGE_READWRITE);
    DWORD old;
    VirtualProtect(base_ + (pages - 1) * 4096, 4096, PAGE_NOACCESS, &old);
    // The data ends where the closed page begins. For 5000 bytes there are 3 pages and the data
    // starts at offset 8192 - 5000 = 3192; for 0 bytes it points straight at the closed page.
    data_ = base_ + (pages - 1) * 4096 - size_;
    if (size_) {
        memcpy(data_, bytes.data(), size_);
    }
}

GuardedBytes::~GuardedBytes() { VirtualFree(base_, 0, MEM_RELEASE); }
