// Static, depth-sorted and jointed character models.
#include "drawing/polygons.h"
#include "base/rotation.h"

// Draws static, depth-sorted and jointed models as textured polygon packets. The three Draw
// functions first call SetUpObjectTransform, which loads the geometry registers. Each mesh is then
// transformed and coloured into shared scratch arrays, and EmitMeshGroups reads those arrays back.
// They hold one mesh at a time, so a mesh must be emitted before the next is transformed. The Draw
// functions return the packet pointer moved past what was written, or the one passed in when
// nothing is drawn.
static uint32_t ObjectColour(const Placement *p, uint8_t codeBits)
{
    return p->red | p->green << 8 | p->blue << 16 | (uint32_t)codeBits << 24;
}

// Transform, colours and code bits of a whole model; false when the
// no-blending rule leaves it out.
static bool PrepareMesh(ModelHeader *mesh, const Placement *p, bool depths, uint8_t *codeBits)
{
    if (!MeshCodeBits(mesh, codeBits)) {
        return false;
    }
    TransformMesh(mesh, depths);
    ColourMesh(mesh, !(p->renderBits & RENDER_FLAT), ObjectColour(p, *codeBits));
    return true;
}

uint8_t *DrawModel(uint32_t *entry, uint8_t *packet, ModelHeader *mesh, const Placement *p, int32_t orderingOffset)
{
    GeomMatrix object, light;
    SetUpObjectTransform(p, &object, &light);
    // With neither bit set there is no origin or depth test: entry is used as passed and
    // orderingOffset has no effect.
    if (p->renderBits & (RENDER_CULL | RENDER_ORIGIN)) {
        int32_t depthIndex;
        if (!ProjectModelOrigin(&object, p->renderBits, &depthIndex)) {
            return packet;
        }
        entry = ClampedEntry(entry, depthIndex + orderingOffset);
    }
    uint8_t codeBits;
    if (!PrepareMesh(mesh, p, false, &codeBits)) {
        return packet;
    }
    return EmitMeshGroups({entry, nullptr}, packet, mesh, GROUP_FLAT_TRIANGLES, GROUP_SMOOTH_QUADS, codeBits,
                          mesh->palette);
}

uint8_t *DrawModelSorted(uint32_t *table, uint8_t *packet, ModelHeader *mesh, const Placement *p)
{
    GeomMatrix object, light;
    SetUpObjectTransform(p, &object, &light);
    int32_t depthIndex;
    // The origin only decides whether the model is dropped; depthIndex is not used afterwards,
    // because each polygon finds its own entry from its vertex depths.
    if ((p->renderBits & (RENDER_CULL | RENDER_ORIGIN)) && !ProjectModelOrigin(&object, p->renderBits, &depthIndex)) {
        return packet;
    }
    uint8_t codeBits;
    if (!PrepareMesh(mesh, p, true, &codeBits)) {
        return packet;
    }
    return EmitMeshGroups({table, ScreenDepths()}, packet, mesh, GROUP_FLAT_TRIANGLES, GROUP_SMOOTH_QUADS, codeBits,
                          mesh->palette);
}

// --- Character models ------------------------------------------------------------------
// The motion record's fields (offsets from the record).
enum {
    MOTION_JOINTS = 0x12,
    MOTION_PARTS = 0x14,
    MOTION_JOINT_RECORDS = 0x20,
    MOTION_PART_JOINTS = 0x24,
    MOTION_FRAMES = 0x28,
};
enum : uint32_t { PALETTE_CAP = 0x7EC0 };

struct JointRecord {
    int16_t angles[3];
    int16_t pad;
    int16_t offset[3];
    int16_t scale;      // uniform, 4096 = 1
};
// Records are read in place from the motion data, so the size and offsets must not change.
static_assert(sizeof(JointRecord) == 16 && offsetof(JointRecord, offset) == 8 && offsetof(JointRecord, scale) == 14,
              "JointRecord");

template <typename T> static T Field(const uint8_t *record, int offset) { return *(const T *)(record + offset); }

void MultiplyLightPlain(const GeomMatrix *light, const GeomMatrix *joint, GeomMatrix *out)
{
    // Starting from a copy of *out keeps its translation, and building the product apart lets out
    // be the same matrix as an input.
    GeomMatrix product = *out;
    for (int i = 0; i < 3; i++) {
        for (int k = 0; k < 3; k++) {
            // Unsigned sums wrap as the packed instructions do.
            uint32_t sum = 0;
            for (int j = 0; j < 3; j++) {
                sum += (uint32_t)((int32_t)light->m[i][j] * joint->m[j][k]);
            }
            // Both factors use 4096 for 1, so the shift restores that scale: 4096 * 4096 = 2^24,
            // and 2^24 >> 12 = 4096.
            product.m[i][k] = (int16_t)((int32_t)sum >> 12);
        }
    }
    *out = product;
}

uint8_t *DrawCharacterModel(uint32_t *table, uint8_t *packet, const uint8_t *motion, uint32_t *meshes,
                            const Placement *p, int32_t frame, uint32_t paletteOffset)
{
    GeomMatrix object, light;
    SetUpObjectTransform(p, &object, &light);
    int joints = Field<uint16_t>(motion, MOTION_JOINTS), parts = Field<uint16_t>(motion, MOTION_PARTS);
    const JointRecord *records = Field<const JointRecord *>(motion, MOTION_JOINT_RECORDS);
    const uint16_t *partJoints = Field<const uint16_t *>(motion, MOTION_PART_JOINTS);
    // Each frame is a row of one record index per joint: with 12 joints, frame 3 starts at entry
    // 36. Frames can share records.
    const uint16_t *frameJoints = Field<const uint16_t *>(motion, MOTION_FRAMES) + frame * joints;
    GeomMatrix *cache = JointMatrices();
    for (int j = 0; j < joints; j++) {
        const JointRecord &record = records[frameJoints[j]];
        GeomMatrix local = {};
        MakeRotMatrix(record.angles[0], record.angles[1], record.angles[2], &local);
        ShortVector scale = {record.scale, record.scale, record.scale, 0};
        ScaleMatrixSV(&local, &scale);
        for (int i = 0; i < 3; i++) {
            local.t[i] = record.offset[i];
        }
        // Each joint is composed with the object's matrix and not with another joint's, so its
        // record must hold the pose relative to the whole model.
        CompMatrix(&object, &local, &cache[j]);
    }
    void (*multiplyLight)(const GeomMatrix *, const GeomMatrix *, GeomMatrix *) =
        MMXInstalled ? MultiplyLightPacked : MultiplyLightPlain;
    for (int part = 0; part < parts; part++) {
        ModelHeader *mesh = (ModelHeader *)(uintptr_t)meshes[part];
        uint8_t codeBits;
        // A part left out by the blend rule is skipped alone; the remaining parts are still drawn.
        if (!MeshCodeBits(mesh, &codeBits)) {
            continue;
        }
        GeomMatrix *joint = &cache[partJoints[part]];
        // The registers still hold the object's or the previous part's matrices, so this part's
        // must be loaded before TransformMesh and ColourMesh run.
        SetRotMatrix(joint);
        SetTransMatrix(joint);
        GeomMatrix partLight = {};
        multiplyLight(&light, joint, &partLight);
        SetLightMatrix(&partLight);
        bool depths = !(mesh->descriptor & MESH_NO_DEPTH);
        TransformMesh(mesh, depths);
        ColourMesh(mesh, !(p->renderBits & RENDER_FLAT), ObjectColour(p, codeBits));
        uint32_t clut = SelectPalette(mesh->palette, paletteOffset);
        // Without depths every polygon of the part is linked into the table's first entry.
        PolygonTarget target = {table, depths ? ScreenDepths() : nullptr};
        // The cap is applied before narrowing to 16 bits; the other way round, a large sum could
        // wrap to a small palette word and slip under it.
        uint16_t palette = (uint16_t)(clut > PALETTE_CAP ? PALETTE_CAP : clut);
        // Only the two quad groups of a part are drawn, flat before smooth; its triangle groups
        // are passed over.
        packet = EmitMeshGroups(target, packet, mesh, GROUP_FLAT_QUADS, GROUP_FLAT_QUADS, codeBits, palette);
        packet = EmitMeshGroups(target, packet, mesh, GROUP_SMOOTH_QUADS, GROUP_SMOOTH_QUADS, codeBits, palette);
    }
    return packet;
}
