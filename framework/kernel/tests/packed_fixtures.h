// Packed data for the file tests, made by the outside LHA archiver.
#ifndef KERNEL_TESTS_PACKED_FIXTURES_H
#define KERNEL_TESTS_PACKED_FIXTURES_H

#include "tessel_test.h"
#include <stdint.h>
#include <string>
#include <vector>

typedef std::vector<uint8_t> Bytes;

// Packs `content` with the host's lha into a level-0 entry and gives it the
// framework's method id "xxxxx"; the archiver's own method id goes to
// *method.  Empty on failure.
Bytes PackWithLha(const Bytes &content, std::string *method = nullptr);

// Test contents: deterministic pseudo-random generators.
Bytes TextContent(size_t size, uint32_t seed);
Bytes RandomContent(size_t size, uint32_t seed);

// Bytes placed so that the first byte after them is in a page that cannot be
// read: a decoder that reads past the data faults.
class GuardedBytes {
public:
    explicit GuardedBytes(const Bytes &bytes);
    ~GuardedBytes();
    uint8_t *Data() const { return data_; }
    uint32_t Size() const { return size_; }

private:
    uint8_t *base_;
    uint8_t *data_;
    uint32_t size_;
};

#endif
