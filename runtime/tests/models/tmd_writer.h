// TMD files written by the tests from the format's tables.
#ifndef TMD_WRITER_H
#define TMD_WRITER_H

#include "console/models.h"
#include <string.h>
#include <vector>

// One TMD primitive: its header (mode at byte 3) and fields by byte offset.
struct Prim {
    std::vector<uint8_t> bytes;
    // The size counts the four header bytes too and must be at least 4, because the mode goes to
    // byte 3. Bytes that no setter writes stay zero.
    Prim(uint8_t mode, int size) : bytes(size, 0) { bytes[3] = mode; }
    // Copied bytewise, so the offset need not be aligned; the caller keeps at + 2 within the size.
    Prim &H(int at, uint16_t value) { memcpy(&bytes[at], &value, 2); return *this; }
    Prim &Rgb(int at, uint8_t r, uint8_t g, uint8_t b) { bytes[at] = r, bytes[at + 1] = g, bytes[at + 2] = b; return *this; }
    Prim &UV(int at, uint8_t u, uint8_t v) { bytes[at] = u, bytes[at + 1] = v; return *this; }
};

struct TmdObjectData {
    std::vector<ShortVector> vertices, normals;
    std::vector<Prim> primitives;
};

// A TMD file with flags 0: table fields as offsets from the object table.
inline std::vector<uint32_t> WriteTmd(const std::vector<TmdObjectData> &objects)
{
    std::vector<uint8_t> data;
    auto append = [&](const void *p, size_t n) { data.insert(data.end(), (const uint8_t *)p, (const uint8_t *)p + n); };
    size_t tableBytes = 28 * objects.size();
    std::vector<uint32_t> headers;
    for (const TmdObjectData &o : objects) {
        // Offsets count from the object table, so its length is added: with two objects the table
        // takes 56 bytes and the first object's vertices start at 56.
        uint32_t vertices = (uint32_t)(tableBytes + data.size());
        append(o.vertices.data(), 8 * o.vertices.size());
        uint32_t normals = (uint32_t)(tableBytes + data.size());
        append(o.normals.data(), 8 * o.normals.size());
        uint32_t primitives = (uint32_t)(tableBytes + data.size());
        for (const Prim &p : o.primitives) {
            append(p.bytes.data(), p.bytes.size());
        }
        // Seven words, the 28 bytes per object reserved in tableBytes; the two must change
        // together.
        headers.insert(headers.end(), {vertices, (uint32_t)o.vertices.size(), normals, (uint32_t)o.normals.size(),
                                       primitives, (uint32_t)o.primitives.size(), 0});
    }
    std::vector<uint32_t> file = {TMD_ID, 0, (uint32_t)objects.size()};
    file.insert(file.end(), headers.begin(), headers.end());
    // Padded to whole words for the copy below, 30 bytes becoming 32. The padding goes at the end,
    // so the offsets already taken still hold.
    data.resize((data.size() + 3) & ~3u);
    size_t at = file.size();
    file.resize(at + data.size() / 4);
    memcpy(&file[at], data.data(), data.size());
    return file;
}

#endif
