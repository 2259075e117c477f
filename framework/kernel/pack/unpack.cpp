// The unpacker: one LHA-style entry with a level-0 header and -lh5- coded
// data (sliding window of 8192 bytes, static Huffman codes per block).
//
// One decoder state serves the process, guarded by UnpackLock.  Damaged
// data never makes the decoder read outside the input or write outside its
// tables and output, and never keeps it busy beyond what the data codes:
// a header whose packed size runs past the data given, a block whose code
// lengths do not form a complete prefix code, and coded data that ends
// before the unpacked size is reached all end the call with result 0.
#include "kernel.h"
#include <string.h>

namespace {

enum {
    WindowBits = 13,
    WindowSize = 1 << WindowBits,           // also the size of one output chunk
    LiteralCodes = 256 + 256 - 2,           // literals, then lengths 3 to 256
    LengthBase = 256 - 3,                   // code c copies c - LengthBase bytes
    PositionCodes = WindowBits + 1,
    CodeLengthCodes = 16 + 3,
    MaxCodeLength = 16,
    LiteralTableBits = 12,
    SmallTableBits = 8,
    TreeLinks = 2 * LiteralCodes - 1,
    // Size fields of the counts in a block header.
    LiteralCountBits = 9,
    PositionCountBits = 4,
    CodeLengthCountBits = 5,
    ZeroRunAfter = 3,                       // code-length lengths: zero run after the third
};

// The level-0 header as far as the unpacker reads it (offsets in the image).
enum {
    HeaderLengthAt = 0,
    MethodAt = 2,
    PackedSizeAt = 7,
    UnpackedSizeAt = 11,
    SizesEnd = 15,       // a header shorter than this has no sizes to read
    HeaderStart = 2,     // the header length counts the bytes after these two
};
// Larger sizes cannot be allocated by a 32-bit process, and the largest one
// would wrap the allocation of size + 1.
const uint32_t MaxUnpackedSize = 0x7FFFFFFFu;

// Tables allocated for each call.
struct CallTables {
    uint16_t left[TreeLinks];
    uint16_t right[TreeLinks];
    uint16_t literalTable[1 << LiteralTableBits];
    uint8_t literalLengths[LiteralCodes];
};

struct Decoder {
    // Input.
    const uint8_t *input;
    uint32_t inputLeft;   // bytes of the data after the current one
    uint32_t packedLeft;  // coded bytes the header announces, not yet taken
    uint32_t bits;        // bit buffer, most significant bit first
    int bitCount;         // valid bits at the top of `bits`
    int dataBits;         // of those, the bits that came from the data (the rest are zeros)
    // Block.
    uint32_t blockLeft;   // codes left in the current block
    uint32_t copyLeft;    // bytes of a copy that runs into the next chunk
    uint32_t copyFrom;
    bool broken;          // a block's code lengths were not a prefix code, or the data ran out
    uint8_t smallLengths[CodeLengthCodes];  // code-length or position lengths
    uint16_t smallTable[1 << SmallTableBits];
    uint8_t header[256];
    CallTables *tables;
};
Decoder D;

uint32_t Word32(const uint8_t *p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }

// --- Bit reader ------------------------------------------------------------

void FillBits()
{
    while (D.bitCount <= 24) {
        uint32_t byte = 0;
        if (D.packedLeft > 0 && D.inputLeft > 0) {
            byte = *D.input++;
            D.packedLeft--;
            D.inputLeft--;
            D.dataBits += 8;
        }
        D.bits |= byte << (24 - D.bitCount);
        D.bitCount += 8;
    }
}

inline uint32_t PeekBits(int n) { return D.bits >> (32 - n); }

// Zero bits past the end may be looked at, never taken: a code that needs
// them is not in the data, which cannot then reach its unpacked size.
inline void SkipBits(int n)
{
    if (n > D.dataBits) {
        D.broken = true;
        D.dataBits = 0;
    } else {
        D.dataBits -= n;
    }
    D.bits <<= n;
    D.bitCount -= n;
    if (D.bitCount <= 24) {
        FillBits();
    }
}

uint32_t GetBits(int n)
{
    if (n == 0) {
        return 0;
    }
    uint32_t value = PeekBits(n);
    SkipBits(n);
    return value;
}

// --- Code tables ---------------------------------------------------------------

// Builds the lookup table of a canonical prefix code from its code lengths:
// codes of up to tableBits bits fill table entries directly, longer ones end
// in tree links hanging from their entry.  False when the lengths do not make
// a complete prefix code.
bool MakeTable(int codes, const uint8_t *lengths, int tableBits, uint16_t *table)
{
    uint32_t count[MaxCodeLength + 1] = {};
    for (int i = 0; i < codes; i++) {
        if (lengths[i] > MaxCodeLength) {
            return false;
        }
        count[lengths[i]]++;
    }
    // start[n]: first code of length n, left-aligned in 16 bits.
    uint32_t start[MaxCodeLength + 2];
    start[1] = 0;
    for (int n = 1; n <= MaxCodeLength; n++) {
        start[n + 1] = start[n] + (count[n] << (MaxCodeLength - n));
    }
    if (start[MaxCodeLength + 1] != 1u << MaxCodeLength) {
        return false;
    }
    int shift = MaxCodeLength - tableBits;
    uint32_t weight[MaxCodeLength + 1];
    for (int n = 1; n <= MaxCodeLength; n++) {
        if (n <= tableBits) {
            start[n] >>= shift;
            weight[n] = 1u << (tableBits - n);
        } else {
            weight[n] = 1u << (MaxCodeLength - n);
        }
    }
    // Entries that only long codes use start empty (0 = no link yet).
    uint32_t firstLong = start[tableBits + 1] >> shift;
    memset(table + firstLong, 0, ((1u << tableBits) - firstLong) * sizeof *table);

    uint16_t *left = D.tables->left, *right = D.tables->right;
    uint32_t nextLink = codes;
    for (int symbol = 0; symbol < codes; symbol++) {
        int n = lengths[symbol];
        if (n == 0) {
            continue;
        }
        uint32_t code = start[n];
        start[n] = code + weight[n];
        if (n <= tableBits) {
            for (uint32_t i = code; i < start[n]; i++) {
                table[i] = (uint16_t)symbol;
            }
            continue;
        }
        uint16_t *link = &table[code >> shift];
        for (int bit = MaxCodeLength - 1 - tableBits, depth = n - tableBits; depth > 0; bit--, depth--) {
            if (*link == 0) {
                left[nextLink] = right[nextLink] = 0;
                *link = (uint16_t)nextLink++;
            }
            link = (code >> bit & 1) ? &right[*link] : &left[*link];
        }
        *link = (uint16_t)symbol;
    }
    return true;
}

// Follows tree links below a table entry for codes longer than the table.
inline int FollowLinks(int symbol, int codes, int tableBits)
{
    uint32_t mask = 1u << (31 - tableBits);
    while (symbol >= codes) {
        if (mask < 1u << (32 - MaxCodeLength) || symbol >= TreeLinks) {
            D.broken = true;
            return 0;
        }
        symbol = (D.bits & mask) ? D.tables->right[symbol] : D.tables->left[symbol];
        mask >>= 1;
    }
    return symbol;
}

// A whole table holding one symbol: the code of a single-symbol alphabet.
bool SingleCode(int codes, uint8_t *lengths, uint16_t *table, int tableSize, uint32_t symbol)
{
    memset(lengths, 0, codes);
    for (int i = 0; i < tableSize; i++) {
        table[i] = (uint16_t)symbol;
    }
    return symbol < (uint32_t)codes;
}

// Code lengths of the code-length alphabet or of the position alphabet.
bool ReadSmallLengths(int codes, int countBits, int zeroRunAfter)
{
    uint32_t count = GetBits(countBits);
    if (count == 0) {
        return SingleCode(codes, D.smallLengths, D.smallTable, 1 << SmallTableBits, GetBits(countBits));
    }
    if (count > (uint32_t)codes) {
        return false;
    }
    uint32_t i = 0;
    while (i < count) {
        // Three bits; 7 goes on in unary: each further 1 bit adds one.
        uint32_t length = PeekBits(3);
        if (length == 7) {
            for (uint32_t mask = 1u << 28; mask & D.bits; mask >>= 1) {
                length++;
            }
            if (length > MaxCodeLength) {
                return false;
            }
        }
        SkipBits(length < 7 ? 3 : length - 3);
        D.smallLengths[i++] = (uint8_t)length;
        if (i == (uint32_t)zeroRunAfter) {
            for (uint32_t run = GetBits(2); run > 0 && i < count; run--) {
                D.smallLengths[i++] = 0;
            }
        }
    }
    while (i < (uint32_t)codes) {
        D.smallLengths[i++] = 0;
    }
    return MakeTable(codes, D.smallLengths, SmallTableBits, D.smallTable);
}

bool ReadLiteralLengths()
{
    uint8_t *lengths = D.tables->literalLengths;
    uint32_t count = GetBits(LiteralCountBits);
    if (count == 0) {
        return SingleCode(LiteralCodes, lengths, D.tables->literalTable, 1 << LiteralTableBits,
                          GetBits(LiteralCountBits));
    }
    if (count > LiteralCodes) {
        return false;
    }
    uint32_t i = 0;
    while (i < count) {
        int c = FollowLinks(D.smallTable[PeekBits(SmallTableBits)], CodeLengthCodes, SmallTableBits);
        if (D.broken) {
            return false;
        }
        SkipBits(D.smallLengths[c]);
        if (c > 2) {
            lengths[i++] = (uint8_t)(c - 2);
            continue;
        }
        uint32_t zeros = c == 0 ? 1 : c == 1 ? GetBits(4) + 3 : GetBits(LiteralCountBits) + 20;
        for (; zeros > 0 && i < count; zeros--) {
            lengths[i++] = 0;
        }
    }
    while (i < LiteralCodes) {
        lengths[i++] = 0;
    }
    return MakeTable(LiteralCodes, lengths, LiteralTableBits, D.tables->literalTable);
}

bool StartBlock()
{
    // A count of 0 stands for 65536 codes, as the archiver's own reader
    // counts them in 16 bits.
    D.blockLeft = GetBits(16);
    if (D.blockLeft == 0) {
        D.blockLeft = 0x10000;
    }
    return ReadSmallLengths(CodeLengthCodes, CodeLengthCountBits, ZeroRunAfter) && ReadLiteralLengths() &&
           ReadSmallLengths(PositionCodes, PositionCountBits, -1);
}

int DecodeLiteral()
{
    if (D.blockLeft == 0 && !StartBlock()) {
        D.broken = true;
        return 0;
    }
    D.blockLeft--;
    int c = FollowLinks(D.tables->literalTable[PeekBits(LiteralTableBits)], LiteralCodes, LiteralTableBits);
    SkipBits(D.tables->literalLengths[c]);
    return c;
}

uint32_t DecodePosition()
{
    int j = FollowLinks(D.smallTable[PeekBits(SmallTableBits)], PositionCodes, SmallTableBits);
    SkipBits(D.smallLengths[j]);
    return j == 0 ? 0 : (1u << (j - 1)) + GetBits(j - 1);
}

// Decodes `count` bytes into the window, from its start.  A copy that does
// not fit is left pending for the next chunk.
bool DecodeChunk(uint8_t *window, uint32_t count)
{
    uint32_t at = 0;
    for (;;) {
        while (D.copyLeft > 0) {
            if (at == count) {
                return true;
            }
            window[at++] = window[D.copyFrom];
            D.copyFrom = (D.copyFrom + 1) & (WindowSize - 1);
            D.copyLeft--;
        }
        if (at == count) {
            return true;
        }
        int c = DecodeLiteral();
        if (D.broken) {
            return false;
        }
        if (c < 256) {
            window[at++] = (uint8_t)c;
        } else {
            D.copyLeft = c - LengthBase;
            D.copyFrom = (at - DecodePosition() - 1) & (WindowSize - 1);
            if (D.broken) {
                return false;
            }
        }
    }
}

// Everything a call holds, released on every way out (exceptions included).
struct UnpackCall {
    uint8_t *result = nullptr;
    uint8_t *window = nullptr;
    void *readBytes = nullptr;
    HANDLE file = nullptr;
    UnpackCall()
    {
        EnterCriticalSection(&UnpackLock);
        D.tables = nullptr;
    }
    ~UnpackCall()
    {
        Free(result);
        Free(window);
        Free(D.tables);
        D.tables = nullptr;
        Free(readBytes);
        if (file) {
            CloseHandle(file);
        }
        LeaveCriticalSection(&UnpackLock);
    }
    uint8_t *TakeResult()
    {
        uint8_t *r = result;
        result = nullptr;
        return r;
    }
};

// Reads the header and decodes the data; the caller holds the lock.
uint8_t *UnpackLocked(UnpackCall &call, const uint8_t *data, uint32_t length, uint32_t *unpackedSize)
{
    if (!data || length < SizesEnd) {
        return nullptr;
    }
    uint32_t headerLength = data[HeaderLengthAt];
    if (headerLength == 0) {
        return nullptr;  // not packed
    }
    // A header too short to hold the sizes, or longer than the data, is damaged.
    if (HeaderStart + headerLength < SizesEnd || HeaderStart + headerLength > length) {
        return nullptr;
    }
    memcpy(D.header, data + HeaderStart, headerLength);
    D.input = data + HeaderStart + headerLength;
    D.inputLeft = length - HeaderStart - headerLength;
    D.packedLeft = Word32(data + PackedSizeAt);
    D.dataBits = 0;
    uint32_t size = Word32(data + UnpackedSizeAt);
    if (unpackedSize) {
        *unpackedSize = size;
    }
    const uint8_t *method = data + MethodAt;
    if (!(method[3] == '4' || method[3] == '5' || method[3] == 'x') ||
        memcmp(method, "xxx", 3) != 0 || method[4] != 'x') {
        return nullptr;
    }
    if (size > MaxUnpackedSize) {
        return nullptr;
    }
    if (D.packedLeft > D.inputLeft) {
        return nullptr;  // the file was cut
    }

    D.tables = (CallTables *)Malloc(sizeof(CallTables));
    call.result = (uint8_t *)Malloc(size + 1);
    call.window = (uint8_t *)Malloc(WindowSize);
    if (!D.tables || !call.result || !call.window) {
        return nullptr;
    }
    D.bits = 0;
    D.bitCount = 0;
    FillBits();
    D.blockLeft = 0;
    D.copyLeft = 0;
    D.copyFrom = 0;
    D.broken = false;
    for (uint32_t done = 0; done < size;) {
        uint32_t chunk = size - done < WindowSize ? size - done : WindowSize;
        if (!DecodeChunk(call.window, chunk)) {
            return nullptr;
        }
        memcpy(call.result + done, call.window, chunk);
        done += chunk;
    }
    return call.TakeResult();
}

}  // namespace

extern "C" void *TESSEL_API Unpack(const void *data, uint32_t length, uint32_t *unpackedSize)
{
    UnpackCall call;
    return UnpackLocked(call, (const uint8_t *)data, length, unpackedSize);
}

extern "C" void *TESSEL_API UnpackFileHandle(HANDLE file)
{
    UnpackCall call;
    call.file = file;
    DWORD size = GetFileSize(file, nullptr);
    DWORD got = 0;
    if (size != INVALID_FILE_SIZE) {
        call.readBytes = Malloc(size);
        if (call.readBytes && !ReadFile(file, call.readBytes, size, &got, nullptr)) {
            got = 0;
        }
    }
    CloseHandle(file);
    call.file = nullptr;
    return UnpackLocked(call, (const uint8_t *)call.readBytes, got, nullptr);
}
