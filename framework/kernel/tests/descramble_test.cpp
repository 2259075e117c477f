/*
 * Checks decrypt, which unscrambles a buffer in place, moves the payload to its front and returns
 * the payload's length. The stored form is a four-byte tag, a masked key length, the key, then the
 * payload. A buffer that doesn't fit this form must come back unchanged, with its full size as the
 * result.
 */
#include "packed_fixtures.h"
#include "scramble_fixture.h"
#include "tesskern.h"
#include <string.h>

// Worked out by hand from the scheme's mask and table.
TEST(Descramble, PinnedVectors)
{
    struct Case {
        Bytes stored;
        Bytes plain;
    } cases[] = {
        {{0xEE, 0x9B, 0xE2, 0x9D, 0xA6, 0x5B, 0xE5, 0x9C, 0x0F, 0x2F, 0x51, 0x6F, 0x62, 0xB4, 0x47},
         {'T', 'e', 's', 's', 'e', 'l', '!'}},
        // One key byte: every payload byte meets the same key byte.
        {{0xEE, 0x9B, 0xE2, 0x9D, 0xA4, 0x17, 0x17, 0x1D, 0x2D, 0x96, 0xF3, 0xB4, 0x1C, 0x76, 0x29, 0x2E}, Bytes(10, 0)},
    };
    for (Case &c : cases) {
        Bytes buffer = c.stored;
        uint32_t n = decrypt(buffer.data(), (uint32_t)buffer.size());
        // Must be fatal, since a wrong n could send the iterators below past the buffer.
        ASSERT_EQ(n, c.plain.size());
        EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + n), c.plain);
        // Bytes after the payload stay as they were.
        EXPECT_TRUE(std::equal(buffer.begin() + n, buffer.end(), c.stored.begin() + n));
    }
}

TEST(Descramble, RoundTripsInPlaceForEveryKeyLength)
{
    Bytes payload = RandomContent(1000, 21);
    // 255 is the longest key a single length byte can state.
    for (size_t keyLength : {1, 2, 7, 8, 9, 16, 255}) {
        Bytes key = RandomContent(keyLength, (uint32_t)keyLength);
        Bytes buffer = Scramble(key, payload);
        EXPECT_EQ(decrypt(buffer.data(), (uint32_t)buffer.size()), payload.size()) << keyLength;
        EXPECT_TRUE(std::equal(payload.begin(), payload.end(), buffer.begin())) << keyLength;
    }
}

TEST(Descramble, LeavesOtherBuffersAlone)
{
    Bytes tagOnly = {0xEE, 0x9B, 0xE2, 0x9D};
    Bytes emptyPayload = Scramble({1, 2, 3}, Bytes());
    Bytes noKey = Scramble({1}, Bytes(5, 'x'));
    // Byte 4 holds the key length under the mask, so this one reads as zero.
    noKey[4] = 0 ^ ScrambleLengthMask;
    Bytes keyPastEnd = Scramble({1, 2, 3}, Bytes());
    // Tag, length byte and three key bytes make eight; a key of four would end at nine.
    keyPastEnd[4] = 4 ^ ScrambleLengthMask;
    struct Case {
        const char *name;
        Bytes data;
        uint32_t result;
    } cases[] = {
        {"three bytes", {0xEE, 0x9B, 0xE2}, 3},
        {"no tag", TextContent(100, 22), 100},
        {"tag alone", tagOnly, 4},
        {"empty payload", emptyPayload, 0},
        {"key length 0", noKey, (uint32_t)noKey.size()},
        {"key past the end", keyPastEnd, (uint32_t)keyPastEnd.size()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GuardedBytes buffer(c.data);
        EXPECT_EQ(decrypt(buffer.Data(), buffer.Size()), c.result);
        // Only the empty payload returns something other than its size, namely 0.
        if (c.result == c.data.size()) {
            EXPECT_EQ(Bytes(buffer.Data(), buffer.Data() + buffer.Size()), c.data);
        }
    }
}
