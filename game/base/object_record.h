// The ObjectRecord that party members, enemies, map objects, drops and pool
// objects share, and the SpriteDescriptor a sprite object draws with.
// Spawners and placement copy records as 39 words, and a thousand behaviour
// routines read the fields by these offsets: the layout is fixed.
#ifndef GAME_BASE_OBJECT_RECORD_H
#define GAME_BASE_OBJECT_RECORD_H

#include <stddef.h>
#include <stdint.h>

// 8 bytes, in the archive's data and in static tables.
struct SpriteDescriptor {
    uint8_t u, v, width, height;  // texture rectangle; width 0 means 256
    uint8_t blend;                // semi-transparency rate: page-word bits 5-6
    uint8_t primitiveBits;        // ORed into the primitive code: SPRITE_RAW, SPRITE_SEMI
    uint8_t textureWord;          // index into the level's texture-word table
    uint8_t paletteOffset;        // added to the colour-table word in 16-colour steps
};

enum : uint8_t {
    SPRITE_RAW = 0x01,   // texture drawn unmodulated
    SPRITE_SEMI = 0x02,  // semi-transparent
};

struct ObjectRecord {
    uint32_t flags;            // +0   OBJ_ bits below
    uint8_t animationSet;      // +4   index into the AnimationSetTable
    uint8_t type;              // +5   index into the behaviour table of the record's list
    uint8_t itemEntry;         // +6   item or spell entry
    uint8_t itemTable;         // +7   item or spell table; map objects: kind byte (low two bits: 0 sprite, 1-3 models)
    uint8_t slot;              // +8   slot number in its list
    uint8_t contactBits;       // +9   one per party member (bit n + 4: member n stands on it)
    uint8_t spawnParam1;       // +10  palette column when drawn
    uint8_t spawnParam2;       // +11  palette row
    uint32_t kind;             // +12  map objects and enemies: the spawn data's kind
    int16_t state;             // +16  0 on the first call of the behaviour routine
    int16_t busy;              // +18  hit pre-checks refuse a target with it non-zero; map objects: timer
    int16_t work20;            // +20  map objects: placement word A
    int16_t work22;            // +22  map objects: placement word B
    int16_t animation;         // +24
    int16_t frame;             // +26
    int32_t x, y, z;           // +28  20.12 fixed point; y grows upward
    int16_t scaleX, scaleY, scaleZ;  // +40  4096 = 1.0
    int16_t otBias;            // +46  added to the ordering-table entry; sprite map objects: sprite number
    int16_t rotX, rotY, rotZ;  // +48  rotY is the heading; 4096 per turn
    uint16_t renderBits;       // +54  RENDER_ bits below
    uint8_t red, green, blue;  // +56
    uint8_t colourFlags;       // +59  low two bits: primitive bits of a sprite
    SpriteDescriptor *sprite;  // +60  descriptor list of a sprite object
    uint8_t spriteFrame;       // +64
    uint8_t workByte;          // +65
    uint8_t aiState;           // +66
    uint8_t aiTimer;           // +67
    int32_t work68;            // +68  attack kind of shock waves; also the x push speed
    int32_t work72;            // +72
    int32_t work76;            // +76  also the z push speed
    int32_t vx, vy, vz;        // +80  velocity, 20.12 per frame
    int32_t work92;            // +92  enemies: speed, 20480 at spawn
    int32_t floorHeight;       // +96  the face stood on
    int32_t floor2Height;      // +100 the second floor: the ground under it; FLOOR_NONE over none
    ObjectRecord *gridNext;    // +104 next record in the same grid cell
    ObjectRecord *parent;      // +108 NullObjectRecord when none; an enemy's quarry
    ObjectRecord *link;        // +112 the last record in contact
    ObjectRecord *owner;       // +116 owner of a hit test
    ObjectRecord *stoodOn;     // +120 the object stood on
    void *face;                // +124 current collision face
    uint32_t faceSlots[4];     // +128 face number low 16 bits, face flags high; FACE_SLOT_EMPTY
    uint32_t collision;        // +144 written by the ground collision
    uint8_t offMeshCounter;    // +148 reloaded with 32 while on the mesh
    uint8_t lastLayer;         // +149
    int16_t hitTimer;          // +150 16 after a hit, counts down; map objects: stood-on count
    int16_t savedHeading;      // +152
    int16_t gravity;           // +154 enemies: 0x3000 at spawn
};

enum : uint32_t {
    OBJ_ACTIVE = 0x80000000u,
    OBJ_KNOCKED_OUT = 0x40000000u,   // party and enemies; on map objects an idle marker that hides nothing
    OBJ_FALLEN = 0x20000000u,        // fell out of the map
    OBJ_PINNED = 0x10000000u,
    OBJ_MENU_OR_HELD = 0x08000000u,  // party: ring menu open; others: held
    OBJ_FROZEN = 0x04000000u,
    OBJ_ANIMATION_DONE = 0x02000000u,
    OBJ_ANIMATION_LOOPS = 0x01000000u,
    OBJ_PARTY_SIDE = 0x00800000u,
    OBJ_HITTABLE = 0x00400000u,      // found through the grid
    OBJ_MAP_OBJECT = 0x00200000u,
    OBJ_POOL = 0x00100000u,
    OBJ_STATIC_MODEL = 0x00080000u,  // drawn as the shared static model or sprite
    OBJ_CHARACTER_MODEL = 0x00040000u,
    OBJ_NOT_CONTROLLED = 0x00010000u,  // party: out of the party
    OBJ_MODEL = 0x00008000u,
    OBJ_HIDDEN = 0x00004000u,        // not drawn
    OBJ_PROTECTED = 0x00002000u,
    OBJ_NO_SHADOW = 0x00001000u,
    OBJ_HELD = 0x00000080u,          // members: held; enemies: speed 0
    OBJ_HIT = 0x00000040u,           // hit this frame
    OBJ_MEMBER_OVER = 0x00000020u,   // map objects: a member was over it
    OBJ_GUARDING = 0x00000010u,      // map objects: a member stands on it
    OBJ_SKIP = 0x00000008u,          // skip update
    OBJ_GUARD = 0x00000004u,
    OBJ_ACTING = 0x00000002u,
    OBJ_AIRBORNE = 0x00000001u,
};

enum : uint16_t {
    RENDER_CULL = 0x01,      // culled when off screen
    RENDER_ORIGIN = 0x02,    // projected at its origin
    RENDER_FLAT = 0x04,      // flat colour instead of lighting
    RENDER_NEW = 0x80,       // not drawn yet since it was spawned
};

enum : uint32_t {
    FLOOR_NONE = 0x80000000u,       // floor2Height over no ground
    FACE_SLOT_EMPTY = 0xA0000000u,
};

static_assert(sizeof(SpriteDescriptor) == 8, "SpriteDescriptor");
static_assert(offsetof(SpriteDescriptor, blend) == 4 && offsetof(SpriteDescriptor, primitiveBits) == 5 &&
                  offsetof(SpriteDescriptor, textureWord) == 6 && offsetof(SpriteDescriptor, paletteOffset) == 7,
              "SpriteDescriptor");

static_assert(sizeof(ObjectRecord) == 156 && sizeof(ObjectRecord) == 39 * 4, "ObjectRecord");
static_assert(offsetof(ObjectRecord, animationSet) == 4 && offsetof(ObjectRecord, type) == 5 &&
                  offsetof(ObjectRecord, itemEntry) == 6 && offsetof(ObjectRecord, itemTable) == 7 &&
                  offsetof(ObjectRecord, slot) == 8 && offsetof(ObjectRecord, contactBits) == 9 &&
                  offsetof(ObjectRecord, spawnParam1) == 10 && offsetof(ObjectRecord, spawnParam2) == 11 &&
                  offsetof(ObjectRecord, kind) == 12,
              "ObjectRecord bytes");
static_assert(offsetof(ObjectRecord, state) == 16 && offsetof(ObjectRecord, busy) == 18 &&
                  offsetof(ObjectRecord, work20) == 20 && offsetof(ObjectRecord, work22) == 22 &&
                  offsetof(ObjectRecord, animation) == 24 && offsetof(ObjectRecord, frame) == 26,
              "ObjectRecord words");
static_assert(offsetof(ObjectRecord, x) == 28 && offsetof(ObjectRecord, y) == 32 && offsetof(ObjectRecord, z) == 36 &&
                  offsetof(ObjectRecord, scaleX) == 40 && offsetof(ObjectRecord, scaleY) == 42 &&
                  offsetof(ObjectRecord, scaleZ) == 44 && offsetof(ObjectRecord, otBias) == 46 &&
                  offsetof(ObjectRecord, rotX) == 48 && offsetof(ObjectRecord, rotY) == 50 &&
                  offsetof(ObjectRecord, rotZ) == 52 && offsetof(ObjectRecord, renderBits) == 54,
              "ObjectRecord placement");
static_assert(offsetof(ObjectRecord, red) == 56 && offsetof(ObjectRecord, green) == 57 &&
                  offsetof(ObjectRecord, blue) == 58 && offsetof(ObjectRecord, colourFlags) == 59 &&
                  offsetof(ObjectRecord, sprite) == 60 && offsetof(ObjectRecord, spriteFrame) == 64 &&
                  offsetof(ObjectRecord, workByte) == 65 && offsetof(ObjectRecord, aiState) == 66 &&
                  offsetof(ObjectRecord, aiTimer) == 67,
              "ObjectRecord drawing");
static_assert(offsetof(ObjectRecord, work68) == 68 && offsetof(ObjectRecord, work72) == 72 &&
                  offsetof(ObjectRecord, work76) == 76 && offsetof(ObjectRecord, vx) == 80 &&
                  offsetof(ObjectRecord, vy) == 84 && offsetof(ObjectRecord, vz) == 88 &&
                  offsetof(ObjectRecord, work92) == 92 && offsetof(ObjectRecord, floorHeight) == 96 &&
                  offsetof(ObjectRecord, floor2Height) == 100,
              "ObjectRecord motion");
static_assert(offsetof(ObjectRecord, gridNext) == 104 && offsetof(ObjectRecord, parent) == 108 &&
                  offsetof(ObjectRecord, link) == 112 && offsetof(ObjectRecord, owner) == 116 &&
                  offsetof(ObjectRecord, stoodOn) == 120 && offsetof(ObjectRecord, face) == 124,
              "ObjectRecord links");
static_assert(offsetof(ObjectRecord, faceSlots) == 128 && offsetof(ObjectRecord, collision) == 144 &&
                  offsetof(ObjectRecord, offMeshCounter) == 148 && offsetof(ObjectRecord, lastLayer) == 149 &&
                  offsetof(ObjectRecord, hitTimer) == 150 && offsetof(ObjectRecord, savedHeading) == 152 &&
                  offsetof(ObjectRecord, gravity) == 154,
              "ObjectRecord collision");

#endif
