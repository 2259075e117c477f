// Model and motion sets of the data blocks relocated in place, and the
// per-frame texture scrolling of models.
#include "base/models.h"

// Rewrites model and motion sets in place, so that their offsets become addresses, and later moves
// texture coordinates directly in the loaded face records. A set's routine first makes each
// record's offset an address, then prepares the record behind it. Scrolling relies on that work,
// as it follows the prepared face and list addresses. Each set may be relocated only once, because
// the bases are added to the stored values.
static uint32_t Address(const void *p) { return (uint32_t)(uintptr_t)p; }
template <typename T> static T *At(uint32_t address) { return (T *)(uintptr_t)address; }

// A table offset of 0 names no table: it stays 0 and nothing is walked.
static void RelocateTable(uint32_t *offset, uint32_t base, uint32_t count)
{
    if (!*offset) {
        return;
    }
    *offset += base;
    uint32_t *table = At<uint32_t>(*offset);
    for (uint32_t i = 0; i < count; i++) {
        if (table[i]) {
            table[i] += base;
        }
    }
}

void PrepareModel(ModelHeader *model, uint32_t descriptor)
{
    uint32_t base = Address(model);
    model->array24 += base;
    model->faces += base;
    model->array2C += base;
    RelocateTable(&model->table, base, model->tableCount);
    RelocateTable(&model->cells, base, MODEL_CELLS);
    uint32_t length = 0;
    // The list is measured before its entries are relocated, and the end marker is left out of the
    // count, so the marker keeps its value. A model without a list gets length 0.
    if (model->list) {
        uint32_t *list = At<uint32_t>(model->list + base);
        while (list[length] != MODEL_LIST_END) {
            length++;
        }
        RelocateTable(&model->list, base, length);
    }
    model->descriptor = descriptor;
    model->listLength = (uint16_t)length;
    // Adding 2 before dividing rounds up: 7 becomes 3, while 6 stays at 2.
    model->count08 = (uint16_t)((model->count08 + 2) / 3);
    model->count0A = (uint16_t)((model->count0A + 2) / 3);
}

// Face records are 16 bytes; texture coordinates u0 v0 u1 v1 u2 v2 u3 v3 at
// byte 8.
enum { FACE_SIZE = 16, FACE_UV = 8, WIDE_FACE_SIZE = 32, WIDE_FACE_UV = 16 };

void ShiftModelTextureRows(ModelHeader *model)
{
    // Only descriptor bits 14 and 15 survive the mask, so the shift is 0, 64, 128 or 192 rows;
    // 0x4000 gives 64.
    uint8_t rows = (uint8_t)((model->descriptor >> 8) & 0xC0);
    uint32_t first = 0, count = 0;
    for (int kind = 0; kind < 4; kind++) {
        first += model->faceKinds[kind];
        count += model->faceKinds[4 + kind];
    }
    uint8_t *face = At<uint8_t>(model->faces) + first * FACE_SIZE;
    for (uint32_t i = 0; i < count; i++, face += FACE_SIZE) {
        for (int corner = 0; corner < 4; corner++) {
            face[FACE_UV + 2 * corner + 1] += rows;
        }
    }
}

int RelocateModelSet(uint32_t *set, const uint32_t *entry, uint32_t **models)
{
    uint32_t n = set[0];
    uint32_t *offsets = set + 1, *descriptors = set + 1 + n;
    // Offsets count from behind both arrays: with n = 3 the base is 7 words, or 28 bytes, into the
    // set.
    uint32_t base = Address(set + 1 + 2 * n);
    for (uint32_t i = 0; i < n; i++) {
        offsets[i] += base;
        descriptors[i] |= entry[1];
        ModelHeader *model = At<ModelHeader>(offsets[i]);
        PrepareModel(model, descriptors[i]);
        ShiftModelTextureRows(model);
    }
    *models = offsets;
    return (int)n;
}

void PrepareMotion(uint32_t *record)
{
    // Word 0 is a byte distance and stays unchanged; only words 8 to 15 become addresses.
    uint32_t base = Address(record) + record[0];
    for (int word = 8; word < 16; word++) {
        record[word] += base;
    }
}

int RelocateMotionSet(uint32_t *set, uint32_t **motions)
{
    uint32_t n = set[0];
    uint32_t base = Address(set + 1 + n);
    for (uint32_t i = 0; i < n; i++) {
        set[1 + i] += base;
        PrepareMotion(At<uint32_t>(set[1 + i]));
    }
    *motions = set + 1;
    return (int)n;
}

static void Scroll(ModelHeader *model, int faceSize, int uv)
{
    const uint32_t *list = At<uint32_t>(model->list);
    if (!list || list[0] == 0 || list[0] == MODEL_LIST_END) {
        return;
    }
    uint8_t wrap = (uint8_t)(model->descriptor >> 24);
    uint8_t *faces = At<uint8_t>(model->faces);
    for (const uint16_t *index = At<uint16_t>(list[0]); *index != 0xFFFF; index++) {
        uint8_t *u = faces + *index * faceSize + uv;
        bool past = true;
        for (int corner = 0; corner < 4; corner++) {
            u[2 * corner]++;
            past = past && u[2 * corner] >= wrap;
        }
        // A face wraps only once all four corners have reached the width, which keeps its shape
        // across the edge. With width 64, corners at 32 and 63 run on to 64 and 95, then drop to 0
        // and 31.
        if (past) {
            for (int corner = 0; corner < 4; corner++) {
                u[2 * corner] -= wrap;
            }
        }
    }
}

void ScrollModelTextures(ModelHeader *model) { Scroll(model, FACE_SIZE, FACE_UV); }
void ScrollModelTexturesWide(ModelHeader *model) { Scroll(model, WIDE_FACE_SIZE, WIDE_FACE_UV); }
