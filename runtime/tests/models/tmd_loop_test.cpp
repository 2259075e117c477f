// TMD files under damage: the reader takes a model with no size, as the
// console interface gives it, and trusts where the object table puts the
// tables; what lies inside them (kinds, indices, colours, counts within
// the data) is what damage may change.  Damaged copies of files holding
// every kind have their object table made to point inside the copy, then
// every object is opened and every primitive read.
#include "model_fixture.h"
#include "mutation_loop.h"
#include "tmd_writer.h"

namespace {

std::vector<Bytes> TmdSeeds()
{
    const std::vector<ShortVector> corners = {
        {-100, -100, 0, 0}, {100, -100, 0, 0}, {-100, 100, 0, 0}, {100, 100, 0, 0}, {0, 0, 50, 0}};
    const std::vector<ShortVector> normals = {{0, 0, -4096, 0}, {4096, 0, 0, 0}};
    TmdObjectData every = {corners, normals, {}};
    const struct {
        uint8_t mode;
        int size;
    } kinds[] = {{0x20, 16}, {0x21, 16}, {0x24, 24}, {0x25, 28}, {0x28, 20}, {0x29, 16}, {0x2C, 32},
                 {0x2D, 32}, {0x30, 20}, {0x31, 24}, {0x34, 28}, {0x35, 36}, {0x38, 24}, {0x39, 28},
                 {0x3C, 36}, {0x3D, 44}, {0x40, 12}, {0x50, 16}, {0x64, 16}, {0x6C, 12}, {0x7E, 12}};
    for (const auto &kind : kinds) {
        Prim p(kind.mode, kind.size);
        for (int at = 4; at < kind.size; at += 2) {
            p.H(at, (uint16_t)(at / 2 % 5));  // indices and values inside the tables
        }
        every.primitives.push_back(p);
    }
    TmdObjectData small = {{corners[0], corners[1], corners[2]}, {}, {Prim(0x21, 16).H(8, 0).H(10, 1).H(12, 2)}};
    std::vector<Bytes> seeds;
    for (const std::vector<uint32_t> &file : {WriteTmd({every}), WriteTmd({small, every}), WriteTmd({small})}) {
        seeds.push_back(Bytes((const uint8_t *)file.data(), (const uint8_t *)(file.data() + file.size())));
    }
    return seeds;
}

// The object table made to fit the copy: one to three objects, flags 0,
// each table and the primitive list starting inside the data and the
// tables' counts ending there.  Answers the primitives counted, for which
// the caller leaves room behind the data (a damaged kind may be the
// longest at every step).
uint32_t FitObjectTable(Bytes &file)
{
    file.resize(file.size() < 12 + 28 ? 12 + 28 : (file.size() + 3) & ~(size_t)3);
    uint32_t *words = (uint32_t *)file.data();
    uint32_t objects = 1 + words[2] % 3;
    if (12 + 28 * objects > file.size()) {
        objects = 1;
    }
    words[0] = TMD_ID;
    words[1] = 0;
    words[2] = objects;
    uint32_t tableBytes = (uint32_t)file.size() - 12, primitives = 0;
    for (uint32_t i = 0; i < objects; i++) {
        uint32_t *header = words + 3 + 7 * i;
        for (int table : {0, 2}) {
            header[table] = (header[table] % tableBytes) & ~3u;
            header[table + 1] %= (tableBytes - header[table]) / 8 + 1;
        }
        header[4] = (header[4] % tableBytes) & ~3u;
        header[5] %= 64;
        primitives += header[5];
    }
    return primitives;
}

class TmdMutations : public WithModels {};

}  // namespace

TEST_F(TmdMutations, DamagedModelsReadInsideTheirTables)
{
    RunMutationLoop("wine_tmd", TmdSeeds(), [](const Bytes &damaged) {
        Bytes file = damaged;
        uint32_t primitives = FitObjectTable(file);
        size_t data = file.size();
        file.resize(data + 44 * primitives);  // kind 0 behind: the walk stops advancing
        GuardedCopy copy(file);
        uint32_t objects = ((uint32_t *)copy.Data())[2];
        for (uint32_t object = 0; object < objects; object++) {
            int32_t count = OpenTMD(copy.Data(), (int32_t)object);
            ASSERT_EQ(count, (int32_t)((uint32_t *)copy.Data())[3 + 7 * object + 5]);
            TmdPrimitive p;
            int32_t read = 0;
            while (ReadTMD(&p)) {
                read++;
            }
            EXPECT_EQ(read, count);
        }
    }, 2000);
}
