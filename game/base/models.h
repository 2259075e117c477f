// Model sets and motion sets of the data blocks: their offsets turned into
// addresses in place, and the per-frame texture scrolling of models.
#ifndef GAME_BASE_MODELS_H
#define GAME_BASE_MODELS_H

#include <stddef.h>
#include <stdint.h>

// The header of a model as loaded (offsets become addresses).
struct ModelHeader {
    uint16_t tableCount;     // 0x00 entries of the table at 0x30
    uint16_t unused02;
    uint16_t faceCount;      // 0x04 collision meshes
    uint16_t unused06;
    uint16_t count08;        // 0x08 and 0x0A: replaced by their thirds rounded up
    uint16_t count0A;
    uint16_t palette;        // 0x0C colour-table word of the mesh's polygons
    uint16_t listLength;     // 0x0E entries of the list at 0x38
    uint16_t faceKinds[8];   // 0x10 face counts of the eight face kinds
    uint32_t unused20;
    uint32_t array24;        // 0x24 normals or planes
    uint32_t faces;          // 0x28 face records, kind by kind
    uint32_t array2C;
    uint32_t table;          // 0x30 table of tableCount offsets
    uint32_t cells;          // 0x34 table of MODEL_CELLS offsets
    uint32_t list;           // 0x38 offset list ended by MODEL_LIST_END; 0 entries stay 0
    uint32_t descriptor;     // 0x3C bits 8-15 texture rows, 24-31 scroll wrap width
};
static_assert(sizeof(ModelHeader) == 0x40, "ModelHeader");
static_assert(offsetof(ModelHeader, faceCount) == 0x04 && offsetof(ModelHeader, count08) == 0x08 &&
                  offsetof(ModelHeader, listLength) == 0x0E && offsetof(ModelHeader, faceKinds) == 0x10 &&
                  offsetof(ModelHeader, array24) == 0x24 && offsetof(ModelHeader, faces) == 0x28 &&
                  offsetof(ModelHeader, table) == 0x30 && offsetof(ModelHeader, cells) == 0x34 &&
                  offsetof(ModelHeader, list) == 0x38 && offsetof(ModelHeader, descriptor) == 0x3C,
              "ModelHeader");

enum : uint32_t { MODEL_CELLS = 1024, MODEL_LIST_END = 0xFFFFFFFFu };

// A model set: u32 count n, n model offsets (from the end of the descriptor
// array), n descriptor words.  Each model gets its descriptor ORed with the
// list entry's (its second word), is prepared and has its texture rows
// shifted; *models receives the array of model addresses.  Returns n.
int RelocateModelSet(uint32_t *set, const uint32_t *entry, uint32_t **models);
void PrepareModel(ModelHeader *model, uint32_t descriptor);
// Adds the descriptor's texture rows to the v of the second four face kinds.
void ShiftModelTextureRows(ModelHeader *model);

// A motion set: u32 count n, n record offsets (from the end of the offset
// array); words 8-15 of each record are offsets from the record plus its
// first word.  *motions receives the array of record addresses.  Returns n.
int RelocateMotionSet(uint32_t *set, uint32_t **motions);
void PrepareMotion(uint32_t *record);

// Moves the textures of the faces that the model's first list entry names
// one texel along u, wrapping at the descriptor's wrap width: 16-byte face
// records, or 32-byte ones for the wide variant.
void ScrollModelTextures(ModelHeader *model);
void ScrollModelTexturesWide(ModelHeader *model);

#endif
