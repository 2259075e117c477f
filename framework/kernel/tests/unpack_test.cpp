#include "packed_fixtures.h"
#include "tesskern.h"
#include <string.h>
#include <stdexcept>

namespace {

struct Unpacked {
    uint8_t *block;
    uint32_t size = 0xDEADBEEF;
    Unpacked(const void *data, uint32_t length) { block = (uint8_t *)Unpack(data, length, &size); }
    ~Unpacked() { Free(block); }
};

// Compares an unpacked block with what it should hold: the bytes, then 0.
void ExpectUnpacksTo(const Bytes &packed, const Bytes &content)
{
    GuardedBytes data(packed);
    Unpacked out(data.Data(), data.Size());
    ASSERT_NE(out.block, nullptr);
    EXPECT_EQ(out.size, content.size());
    EXPECT_TRUE(content.empty() || memcmp(out.block, content.data(), content.size()) == 0);
    EXPECT_EQ(out.block[content.size()], 0);
}

void SetWord32(Bytes &bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; i++) {
        bytes[at + i] = (uint8_t)(value >> (8 * i));
    }
}

Bytes Concat(const std::vector<Bytes> &parts)
{
    Bytes all;
    for (const Bytes &p : parts) {
        all.insert(all.end(), p.begin(), p.end());
    }
    return all;
}

// Contents that the archiver's matcher treats differently.
struct ContentCase {
    const char *name;
    Bytes content;
    const char *method;  // what the archiver chose
};

std::vector<ContentCase> ContentCases()
{
    Bytes runs = Concat({Bytes(50000, 'A'), Bytes(30000, 0), TextContent(300, 7), Bytes(20000, 0xFF)});
    // Repeats of a 5000-byte piece: copies up to 256 bytes long at distances
    // that do not divide 8192, so many copies straddle the 8192-byte chunks.
    Bytes piece = RandomContent(5000, 11);
    Bytes repeats;
    for (int i = 0; i < 12; i++) {
        repeats.insert(repeats.end(), piece.begin(), piece.end());
        repeats.push_back((uint8_t)i);
    }
    return {
        {"empty", Bytes(), "-lh0-"},
        {"text", TextContent(3000, 1), "-lh5-"},
        {"random", RandomContent(20000, 2), "-lh5-"},
        {"long text", TextContent(200000, 3), "-lh5-"},
        {"repeats across chunks", repeats, "-lh5-"},
        {"long runs", runs, "-lh5-"},
    };
}

}  // namespace

TEST(Unpack, DecodesWhatTheLhaArchiverPacked)
{
    for (const ContentCase &c : ContentCases()) {
        SCOPED_TRACE(c.name);
        std::string method;
        Bytes packed = PackWithLha(c.content, &method);
        ASSERT_FALSE(packed.empty()) << "lha failed";
        EXPECT_EQ(method, c.method);
        ExpectUnpacksTo(packed, c.content);
    }
}

TEST(Unpack, AcceptsOnlyTheFrameworkMethodIds)
{
    Bytes content = TextContent(5000, 4);
    Bytes packed = PackWithLha(content);
    ASSERT_FALSE(packed.empty());
    for (const char *id : {"xxxxx", "xxx4x", "xxx5x"}) {
        SCOPED_TRACE(id);
        memcpy(&packed[2], id, 5);
        ExpectUnpacksTo(packed, content);
    }
    for (const char *id : {"-lh5-", "xxx0x", "xx5xx", "xxx5-"}) {
        SCOPED_TRACE(id);
        memcpy(&packed[2], id, 5);
        Unpacked out(packed.data(), (uint32_t)packed.size());
        EXPECT_EQ(out.block, nullptr);
        EXPECT_EQ(out.size, content.size());  // the size is read before the method is checked
    }
    // A first byte of 0 means "not packed", whatever an earlier call read.
    memcpy(&packed[2], "xxxxx", 5);
    ExpectUnpacksTo(packed, content);
    packed[0] = 0;
    Unpacked out(packed.data(), (uint32_t)packed.size());
    EXPECT_EQ(out.block, nullptr);
}

// Coded data that ends before the unpacked size is reached is refused, at
// once rather than after decoding zero bits into a block of the header's
// size: a file cut short, a packed size that runs past the data, and an
// unpacked size the data cannot reach.
TEST(Unpack, CodedDataThatCannotReachTheUnpackedSizeIsRefused)
{
    Bytes content = TextContent(20000, 5);
    Bytes packed = PackWithLha(content);
    ASSERT_FALSE(packed.empty());
    uint32_t headerEnd = 2 + packed[0];
    uint32_t coded = (uint32_t)packed.size() - headerEnd;

    Bytes shortSize = packed, cutToSize = packed, beyondData = packed, cutAndHuge = packed, tooLarge = packed;
    SetWord32(shortSize, 7, coded / 2);
    cutToSize.resize(headerEnd + coded / 2);
    SetWord32(cutToSize, 7, coded / 2);
    SetWord32(beyondData, 7, coded + 1);
    // What a damaged file on a disk showed: cut, with sizes that point far past it.
    cutAndHuge.resize(headerEnd + coded * 9 / 10);
    SetWord32(cutAndHuge, 7, coded);
    SetWord32(cutAndHuge, 11, 716775715u);
    SetWord32(tooLarge, 11, (uint32_t)content.size() + 100000);
    struct Case {
        const char *name;
        const Bytes &data;
    } cases[] = {
        {"packed size half the coded data", shortSize},
        {"data and packed size cut in half", cutToSize},
        {"packed size one byte beyond the data", beyondData},
        {"file cut, sizes of 716 MB", cutAndHuge},
        {"unpacked size beyond the coded data", tooLarge},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GuardedBytes data(c.data);
        Unpacked out(data.Data(), data.Size());
        EXPECT_EQ(out.block, nullptr);
    }
    // Bytes after the coded data are no part of it.
    Bytes trailing = packed;
    trailing.insert(trailing.end(), 5000, 0xA5);
    ExpectUnpacksTo(trailing, content);
}

// Damaged headers are refused and nothing outside the data is read.
TEST(Unpack, RefusesDamagedHeaders)
{
    Bytes content = TextContent(3000, 6);
    Bytes packed = PackWithLha(content);
    ASSERT_FALSE(packed.empty());
    struct Case {
        const char *name;
        Bytes data;
    };
    Bytes hugeSize = packed, wrappingSize = packed, shortHeader = packed;
    SetWord32(hugeSize, 11, 0x80000000u);
    SetWord32(wrappingSize, 11, 0xFFFFFFFFu);
    shortHeader[0] = 12;  // the sizes would lie beyond the header
    Case cases[] = {
        {"nothing", Bytes()},
        {"one byte", Bytes(1, 0x20)},
        {"header cut", Bytes(packed.begin(), packed.begin() + 14)},
        {"header longer than the data", Bytes(packed.begin(), packed.begin() + packed[0] + 1)},
        {"unpacked size of 2 GB", hugeSize},
        {"unpacked size 0xFFFFFFFF", wrappingSize},
        {"header too short for the sizes", shortHeader},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GuardedBytes data(c.data);
        Unpacked out(data.Data(), data.Size());
        EXPECT_EQ(out.block, nullptr);
    }
}

namespace {

// Writes coded data most significant bit first, for hand-made blocks.
struct BitWriter {
    Bytes bytes;
    int used = 8;
    void Put(int count, uint32_t value)
    {
        for (int i = count - 1; i >= 0; i--) {
            if (used == 8) {
                bytes.push_back(0);
                used = 0;
            }
            if (value >> i & 1) {
                bytes.back() |= (uint8_t)(0x80 >> used);
            }
            used++;
        }
    }
};

Bytes PackedImage(const Bytes &coded, uint32_t unpackedSize)
{
    Bytes image(22, 0);
    image[0] = 20;
    memcpy(&image[2], "xxxxx", 5);
    SetWord32(image, 7, (uint32_t)coded.size());
    SetWord32(image, 11, unpackedSize);
    image.insert(image.end(), coded.begin(), coded.end());
    return image;
}

}  // namespace

TEST(Unpack, CodeLengthsThatAreNoPrefixCodeEndTheCall)
{
    struct Case {
        const char *name;
        void (*write)(BitWriter &);
    };
    // Each block opens with its 16-bit code count.
    Case cases[] = {
        {"code-length code over-full",
         [](BitWriter &w) {
             w.Put(16, 100);
             w.Put(5, 3);  // three code-length codes of length 1
             w.Put(3, 1), w.Put(3, 1), w.Put(3, 1), w.Put(2, 0);
         }},
        {"code-length code not full",
         [](BitWriter &w) {
             w.Put(16, 100);
             w.Put(5, 4);  // lengths 1, 2, 0, 0: half the code space is unused
             w.Put(3, 1), w.Put(3, 2), w.Put(3, 0), w.Put(2, 0), w.Put(3, 0);
         }},
        {"code length above 16",
         [](BitWriter &w) {
             w.Put(16, 100);
             w.Put(5, 1);
             w.Put(16, 0xFFFF);  // 7 and thirteen more: length 20
         }},
        {"single code outside the code-length alphabet",
         [](BitWriter &w) {
             w.Put(16, 100);
             w.Put(5, 0), w.Put(5, 31);
         }},
        {"single code outside the literal alphabet",
         [](BitWriter &w) {
             w.Put(16, 100);
             w.Put(5, 0), w.Put(5, 0);
             w.Put(9, 0), w.Put(9, 511);
         }},
        {"literal count above the alphabet",
         [](BitWriter &w) {
             w.Put(16, 100);
             w.Put(5, 0), w.Put(5, 3);  // every literal length is 1
             w.Put(9, 511);
         }},
        {"literal lengths over-full",
         [](BitWriter &w) {
             w.Put(16, 100);
             w.Put(5, 0), w.Put(5, 3);  // every length read is 1
             w.Put(9, 300);             // 300 codes of length 1
         }},
        {"position count above the alphabet",
         [](BitWriter &w) {
             w.Put(16, 100);
             w.Put(5, 0), w.Put(5, 0);
             w.Put(9, 0), w.Put(9, 'a');
             w.Put(4, 15);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BitWriter w;
        c.write(w);
        w.Put(32, 0x5A5A5A5A);
        GuardedBytes data(PackedImage(w.bytes, 5000));
        Unpacked out(data.Data(), data.Size());
        EXPECT_EQ(out.block, nullptr);
    }
    // The same shape, well formed: one literal for every code.
    BitWriter w;
    w.Put(16, 100), w.Put(5, 0), w.Put(5, 0), w.Put(9, 0), w.Put(9, 'a'), w.Put(4, 0), w.Put(4, 0);
    Unpacked out(PackedImage(w.bytes, 100).data(), (uint32_t)PackedImage(w.bytes, 100).size());
    ASSERT_NE(out.block, nullptr);
    EXPECT_EQ(Bytes(out.block, out.block + 100), Bytes(100, 'a'));
}

TEST(Unpack, DamagedCodedDataStaysInsideItsBuffers)
{
    Bytes content = TextContent(30000, 8);
    Bytes packed = PackWithLha(content);
    ASSERT_FALSE(packed.empty());
    uint32_t seed = 99;
    for (int round = 0; round < 300; round++) {
        Bytes damaged = packed;
        for (int flips = 0; flips < 1 + round % 4; flips++) {
            seed = seed * 1103515245u + 12345u;
            size_t at = 2 + packed[0] + (seed >> 8) % (packed.size() - 2 - packed[0]);
            damaged[at] ^= (uint8_t)(1 + (seed >> 3) % 255);
        }
        GuardedBytes data(damaged);
        Unpacked out(data.Data(), data.Size());
        if (out.block) {
            EXPECT_EQ(out.block[content.size()], 0);
        }
    }
    ExpectUnpacksTo(packed, content);  // the decoder's state is sound afterwards
}

TEST(Unpack, ReadsAnOpenFileAndClosesIt)
{
    Bytes content = TextContent(10000, 9);
    Bytes packed = PackWithLha(content);
    ASSERT_FALSE(packed.empty());
    ScratchFolder folder;
    folder.Write("packed.bin", packed.data(), packed.size());
    HANDLE file = CreateFileA(folder.File("packed.bin").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    uint8_t *block = (uint8_t *)UnpackFileHandle(file);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(memcmp(block, content.data(), content.size()), 0);
    Free(block);
    // Closed: the file opens again without sharing.
    file = CreateFileA(folder.File("packed.bin").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
}

namespace {

struct ThreadJob {
    const Bytes *packed;
    const Bytes *content;
    int good = 0;
};

DWORD WINAPI UnpackRepeatedly(void *argument)
{
    ThreadJob *job = (ThreadJob *)argument;
    for (int i = 0; i < 10; i++) {
        uint32_t size = 0;
        uint8_t *block = (uint8_t *)Unpack(job->packed->data(), (uint32_t)job->packed->size(), &size);
        if (block && size == job->content->size() && memcmp(block, job->content->data(), size) == 0) {
            job->good++;
        }
        Free(block);
    }
    return 0;
}

}  // namespace

TEST(Unpack, TwoThreadsUnpackAtOnce)
{
    Bytes text = TextContent(150000, 10), random = RandomContent(60000, 12);
    Bytes packedText = PackWithLha(text), packedRandom = PackWithLha(random);
    ASSERT_FALSE(packedText.empty());
    ASSERT_FALSE(packedRandom.empty());
    ThreadJob jobs[2] = {{&packedText, &text}, {&packedRandom, &random}};
    HANDLE threads[2];
    for (int i = 0; i < 2; i++) {
        threads[i] = CreateThread(nullptr, 0, UnpackRepeatedly, &jobs[i], 0, nullptr);
    }
    WaitForMultipleObjects(2, threads, TRUE, INFINITE);
    for (int i = 0; i < 2; i++) {
        CloseHandle(threads[i]);
        EXPECT_EQ(jobs[i].good, 10) << i;
    }
}

namespace {

struct OutOfMemory {};
int TESSEL_API ThrowOnError(void) { throw OutOfMemory(); }
int TESSEL_API Quiet(const char *, int) { return 0; }

}  // namespace

// An error handler that unwinds out of the unpacker leaves the lock free.
TEST(Unpack, UnwindingErrorHandlerLeavesTheLock)
{
    Bytes content = TextContent(4000, 13);
    Bytes packed = PackWithLha(content);
    ASSERT_FALSE(packed.empty());
    Bytes tooLarge = packed;
    SetWord32(tooLarge, 11, 0x7FFFFFF0u);
    ErrorHandlerProc oldError = SetErrorHandler(ThrowOnError);
    MessageHandlerProc oldMessage = SetMessageHandler(Quiet);
    bool thrown = false;
    try {
        Unpack(tooLarge.data(), (uint32_t)tooLarge.size(), nullptr);
    } catch (const OutOfMemory &) {
        thrown = true;
    }
    SetErrorHandler(oldError);
    SetMessageHandler(oldMessage);
    EXPECT_TRUE(thrown);
    ThreadJob job = {&packed, &content};
    HANDLE thread = CreateThread(nullptr, 0, UnpackRepeatedly, &job, 0, nullptr);
    EXPECT_EQ(WaitForSingleObject(thread, 20000), WAIT_OBJECT_0);
    CloseHandle(thread);
    EXPECT_EQ(job.good, 10);
}
