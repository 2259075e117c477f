/* Models, meshes and the object library as tessel3d offers them: the TMD
 * model format and its readers, the records a program hands to the object
 * library (ordering-table headers, display objects, frames, the view,
 * meshes, lines, boxes, image information) and the deferred 3D packets the
 * library links into ordering tables in place of transformed primitives.
 *
 * Every record here is read and written by byte offset, by the program and
 * by the runtime alike; the layouts are fixed.  Table fields that hold
 * addresses are 32-bit words: the process is 32-bit and tables below 16 MB
 * are named by the low 24 bits of a packet tag. */
#ifndef CONSOLE_MODELS_H
#define CONSOLE_MODELS_H

#include <stddef.h>
#include <stdint.h>
#include "graphics.h"  /* first: it chooses how tessel3d's entries are imported */
#include "geometry_records.h"
#include "packets.h"

#pragma pack(push, 4)

/* --- TMD files ----------------------------------------------------------------- */
#define TMD_ID 0x41u
#define TMD_MAPPED 1u           /* flags: the table fields hold addresses */

typedef struct TmdObjectHeader {
    uint32_t vertexTable;       /* ShortVector entries; offset or address */
    uint32_t vertexCount;
    uint32_t normalTable;       /* ShortVector entries, 4.12 */
    uint32_t normalCount;
    uint32_t primitiveList;
    uint32_t primitiveCount;
    uint32_t scale;             /* carried, not used */
} TmdObjectHeader;

typedef struct TmdFile {
    uint32_t id;                /* TMD_ID */
    uint32_t flags;             /* TMD_MAPPED, or offsets from the object table */
    uint32_t objectCount;
    TmdObjectHeader objects[1]; /* objectCount entries */
} TmdFile;

/* A primitive starts with output length, input length, flag and mode; its
   kind is the mode without bit 1 (semi-transparency, ignored here). */
#define TMD_KIND(mode) ((mode) & 0xFDu)

typedef struct TmdRgb { uint8_t r, g, b, pad; } TmdRgb;

/* One primitive as ReadTMD decodes it. */
typedef struct TmdPrimitive {
    uint32_t id;                /* the primitive's mode byte */
    TmdRgb colour[4];
    uint16_t page;
    uint16_t clut;
    ConsoleUV uv[4];
    ShortVector position[4];
    ShortVector normal[4];
    uint32_t vertexTable;       /* the object's tables */
    uint32_t normalTable;
    uint16_t vertexIndex[4];
    uint16_t normalIndex[4];    /* the free-size sprite: width, height */
} TmdPrimitive;

/* --- Ordering tables and objects ------------------------------------------------- */
typedef struct OrderingTableHeader {
    uint32_t length;            /* 2^(length & 31) entries */
    uint32_t origin;            /* address of entry 0 */
    uint32_t offset;            /* 16-bit values */
    uint32_t point;
    uint32_t tag;               /* the entry sorting starts from */
} OrderingTableHeader;

typedef struct LocalFrame {
    uint32_t flag;              /* 0 changed, 1 used by GsGetLs, 5 work matrix valid */
    GeomMatrix local;
    GeomMatrix work;            /* the local-to-world matrix of GsGetLw */
    uint32_t parameter;
    struct LocalFrame *parent;  /* null at the root */
} LocalFrame;

typedef struct DisplayObject {
    uint32_t attribute;
    LocalFrame *frame;
    uint32_t header;            /* TmdObjectHeader address */
    uint32_t id;
    uint32_t fifth;             /* copied by GsSortObject5 and 5J */
} DisplayObject;

typedef struct GroupDisplayObject {
    uint32_t attribute;
    LocalFrame *frame;
    uint32_t groupTable;        /* a count, then that many group offsets */
    uint32_t base;              /* what the group offsets count from */
    uint32_t vertices;          /* the shared vertex table */
    uint32_t last;
} GroupDisplayObject;

typedef struct ViewRecord {
    int32_t viewX, viewY, viewZ;        /* the viewpoint */
    int32_t referenceX, referenceY, referenceZ;
    int32_t roll;                       /* 4096 units per turn */
    LocalFrame *parent;                 /* not used */
} ViewRecord;

/* A primitive group: a header word (bits 0-15 count, signed; bits 16-19
   type 0-15) and its primitives.  Compiled, the header holds the batch
   address with bit 31 set. */
#define GROUP_COUNT(header) ((int16_t)((header) & 0xFFFFu))
#define GROUP_TYPE(header) (((header) >> 16) & 15u)
#define COMPILED_BIT 0x80000000u

typedef struct MeshRecord {
    uint32_t vertices;          /* ShortVector array; compiled: batch | COMPILED_BIT */
    uint32_t normals;           /* ShortVector array, 4.12 */
    uint32_t unused;
    uint32_t colours;           /* 4 bytes each: red, green, blue, unread */
    uint32_t count;             /* vertices; count - 2 triangles */
} MeshRecord;

typedef struct LineRecord {
    uint32_t attribute;         /* bit 30 semi-transparent */
    int16_t x0, y0, x1, y1;
    uint8_t r0, g0, b0;
    uint8_t r1, g1, b1;         /* the gradated line's second colour */
} LineRecord;

typedef struct BoxRecord {
    uint32_t attribute;         /* bit 30 semi-transparent */
    int16_t x, y, w, h;
    uint8_t r, g, b;
} BoxRecord;

#define OBJECT_SEMI 0x40000000u

typedef struct TimInfo {
    uint32_t mode;              /* the flag word when a colour table is present, else 0 */
    int16_t x, y, w, h;
    uint32_t pixels;
    int16_t clutX, clutY, clutW, clutH;
    uint32_t clut;
} TimInfo;

/* --- Deferred 3D packets ------------------------------------------------------- */
/* 0xE3 (GsSortObject4, 4J) and 0xE4 (GsSortObject5, 5J). */
typedef struct ModelDrawPacket {
    PacketTag tag;
    uint8_t pad[3]; PrimitiveCode code;
    uint32_t object[5];         /* the display object's first four or five words */
    uint32_t unused;
    GeomMatrix matrix;          /* GeomRotTrans at the call */
    uint32_t stamp;             /* GeomMatrixStamp at the call */
} ModelDrawPacket;

/* 0xE6 (the group draw entries) and 0xE7 (the mesh entries). */
typedef struct GroupDrawPacket {
    PacketTag tag;
    uint8_t pad[3]; PrimitiveCode code;
    uint32_t item;              /* the primitive group or the mesh record */
    uint32_t vertices;          /* the shared vertex table, or the mesh's texture packets */
    uint16_t type;              /* group type 0-15 */
    uint16_t unused;
    GeomMatrix matrix;
    uint32_t stamp;
} GroupDrawPacket;
typedef GroupDrawPacket BatchDrawPacket;

/* 0xF9 (GsSortObject3). */
typedef struct GroupObjectPacket {
    PacketTag tag;
    uint8_t pad[3]; PrimitiveCode code;
    uint32_t object[6];         /* the group display object */
    GeomMatrix matrix;
    uint32_t stamp;
} GroupObjectPacket;

#define STAMP_KEEP_TRANSFORM 0xFFFFFFFFu

#pragma pack(pop)

#ifdef __cplusplus
#define MODEL_FIELD(type, field, at) static_assert(offsetof(type, field) == (at), #type "." #field)
static_assert(sizeof(TmdObjectHeader) == 28, "TmdObjectHeader");
MODEL_FIELD(TmdObjectHeader, normalTable, 8); MODEL_FIELD(TmdObjectHeader, primitiveList, 16);
MODEL_FIELD(TmdObjectHeader, scale, 24);
MODEL_FIELD(TmdFile, objects, 12);
static_assert(sizeof(TmdPrimitive) == 120, "TmdPrimitive");
MODEL_FIELD(TmdPrimitive, colour, 4); MODEL_FIELD(TmdPrimitive, page, 20); MODEL_FIELD(TmdPrimitive, clut, 22);
MODEL_FIELD(TmdPrimitive, uv, 24); MODEL_FIELD(TmdPrimitive, position, 32); MODEL_FIELD(TmdPrimitive, normal, 64);
MODEL_FIELD(TmdPrimitive, vertexTable, 96); MODEL_FIELD(TmdPrimitive, normalTable, 100);
MODEL_FIELD(TmdPrimitive, vertexIndex, 104); MODEL_FIELD(TmdPrimitive, normalIndex, 112);
static_assert(sizeof(OrderingTableHeader) == 20, "OrderingTableHeader");
MODEL_FIELD(OrderingTableHeader, origin, 4); MODEL_FIELD(OrderingTableHeader, point, 12);
MODEL_FIELD(OrderingTableHeader, tag, 16);
static_assert(sizeof(LocalFrame) == 76, "LocalFrame");
MODEL_FIELD(LocalFrame, local, 4); MODEL_FIELD(LocalFrame, work, 36); MODEL_FIELD(LocalFrame, parameter, 68);
MODEL_FIELD(LocalFrame, parent, 72);
static_assert(sizeof(DisplayObject) == 20, "DisplayObject");
MODEL_FIELD(DisplayObject, frame, 4); MODEL_FIELD(DisplayObject, header, 8); MODEL_FIELD(DisplayObject, fifth, 16);
static_assert(sizeof(GroupDisplayObject) == 24, "GroupDisplayObject");
MODEL_FIELD(GroupDisplayObject, groupTable, 8); MODEL_FIELD(GroupDisplayObject, base, 12);
MODEL_FIELD(GroupDisplayObject, vertices, 16); MODEL_FIELD(GroupDisplayObject, last, 20);
static_assert(sizeof(ViewRecord) == 32, "ViewRecord");
MODEL_FIELD(ViewRecord, referenceX, 12); MODEL_FIELD(ViewRecord, roll, 24); MODEL_FIELD(ViewRecord, parent, 28);
static_assert(sizeof(MeshRecord) == 20, "MeshRecord");
MODEL_FIELD(MeshRecord, normals, 4); MODEL_FIELD(MeshRecord, colours, 12); MODEL_FIELD(MeshRecord, count, 16);
MODEL_FIELD(LineRecord, x0, 4); MODEL_FIELD(LineRecord, y1, 10); MODEL_FIELD(LineRecord, r0, 12);
MODEL_FIELD(LineRecord, r1, 15); MODEL_FIELD(LineRecord, b1, 17);
MODEL_FIELD(BoxRecord, x, 4); MODEL_FIELD(BoxRecord, h, 10); MODEL_FIELD(BoxRecord, r, 12);
static_assert(sizeof(TimInfo) == 28, "TimInfo");
MODEL_FIELD(TimInfo, x, 4); MODEL_FIELD(TimInfo, h, 10); MODEL_FIELD(TimInfo, pixels, 12);
MODEL_FIELD(TimInfo, clutX, 16); MODEL_FIELD(TimInfo, clutH, 22); MODEL_FIELD(TimInfo, clut, 24);
static_assert(sizeof(ModelDrawPacket) == 68, "ModelDrawPacket");
MODEL_FIELD(ModelDrawPacket, code, 7); MODEL_FIELD(ModelDrawPacket, object, 8);
MODEL_FIELD(ModelDrawPacket, matrix, 32); MODEL_FIELD(ModelDrawPacket, stamp, 64);
static_assert(sizeof(GroupDrawPacket) == 56, "GroupDrawPacket");
MODEL_FIELD(GroupDrawPacket, item, 8); MODEL_FIELD(GroupDrawPacket, vertices, 12);
MODEL_FIELD(GroupDrawPacket, type, 16); MODEL_FIELD(GroupDrawPacket, matrix, 20);
MODEL_FIELD(GroupDrawPacket, stamp, 52);
static_assert(sizeof(GroupObjectPacket) == 68, "GroupObjectPacket");
MODEL_FIELD(GroupObjectPacket, object, 8); MODEL_FIELD(GroupObjectPacket, matrix, 32);
MODEL_FIELD(GroupObjectPacket, stamp, 64);
#undef MODEL_FIELD
#endif

/* --- Model files ------------------------------------------------------------------ */
TESSEL3D_EXTERN int32_t TESSEL_API OpenTMD(void *tmd, int32_t object);
TESSEL3D_EXTERN TmdPrimitive *TESSEL_API ReadTMD(TmdPrimitive *primitive);
TESSEL3D_EXTERN void TESSEL_API GsMapModelingData(uint32_t *flags);

/* --- Model batches ------------------------------------------------------------------ */
TESSEL3D_EXTERN void TESSEL_API BuildTMDObj4(DisplayObject *object);
TESSEL3D_EXTERN void TESSEL_API ReleaseTMDObj4(DisplayObject *object);
TESSEL3D_EXTERN void TESSEL_API BuildPrimitiveGp(uint32_t *group, uint32_t vertices, int32_t type);
TESSEL3D_EXTERN int32_t TESSEL_API ReleasePrimitiveGp(uint32_t *group);

/* --- Meshes: (mesh, texture packets, ordering-table entry, three unused) --------- */
#define MESH_ENTRY(name) \
    TESSEL3D_EXTERN void TESSEL_API name(MeshRecord *mesh, void *packets, uint32_t *entry, int32_t, int32_t, int32_t)
MESH_ENTRY(RotMeshPrimS_F3); MESH_ENTRY(RotMeshPrimS_G3); MESH_ENTRY(RotMeshPrimS_FC3);
MESH_ENTRY(RotMeshPrimS_GC3); MESH_ENTRY(RotMeshPrimS_FT3); MESH_ENTRY(RotMeshPrimS_GT3);
MESH_ENTRY(RotMeshPrimS_FCT3); MESH_ENTRY(RotMeshPrimS_GCT3); MESH_ENTRY(RotMeshPrimS_T3);
MESH_ENTRY(RotMeshPrimR_F3); MESH_ENTRY(RotMeshPrimR_G3); MESH_ENTRY(RotMeshPrimR_FC3);
MESH_ENTRY(RotMeshPrimR_GC3); MESH_ENTRY(RotMeshPrimR_FT3); MESH_ENTRY(RotMeshPrimR_GT3);
MESH_ENTRY(RotMeshPrimR_FCT3); MESH_ENTRY(RotMeshPrimR_GCT3); MESH_ENTRY(RotMeshPrimR_T3);
#undef MESH_ENTRY

/* --- Group draw entries -------------------------------------------------------------
   RotPMD_x(group, entry, 3 unused); RotPMD_SV_x(group, vertices, entry, 3 unused);
   RotSMD_x and RotRMD_x (one routine each) take six unused arguments. */
#define GROUP_ENTRIES(kind)                                                                       \
    TESSEL3D_EXTERN void TESSEL_API RotPMD_##kind(uint32_t *group, uint32_t *entry, int32_t, int32_t, int32_t); \
    TESSEL3D_EXTERN void TESSEL_API RotPMD_SV_##kind(uint32_t *group, uint32_t vertices, uint32_t *entry,       \
                                                     int32_t, int32_t, int32_t);                             \
    TESSEL3D_EXTERN void TESSEL_API RotSMD_##kind(uint32_t *group, uint32_t *entry, int32_t, int32_t, int32_t,  \
                                                  int32_t, int32_t, int32_t);                                \
    TESSEL3D_EXTERN void TESSEL_API RotSMD_SV_##kind(uint32_t *group, uint32_t vertices, uint32_t *entry,       \
                                                     int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)
GROUP_ENTRIES(F3); GROUP_ENTRIES(G3); GROUP_ENTRIES(FT3); GROUP_ENTRIES(GT3);
GROUP_ENTRIES(F4); GROUP_ENTRIES(G4); GROUP_ENTRIES(FT4); GROUP_ENTRIES(GT4);
#undef GROUP_ENTRIES

/* --- Ordering tables ---------------------------------------------------------------------- */
TESSEL3D_EXTERN void TESSEL_API GsClearOt(int32_t offset, int32_t point, OrderingTableHeader *header);
TESSEL3D_EXTERN void TESSEL_API GsSortOt(OrderingTableHeader *source, OrderingTableHeader *destination);
TESSEL3D_EXTERN OrderingTableHeader *TESSEL_API GsCutOt(OrderingTableHeader *source,
                                                         OrderingTableHeader *destination);
TESSEL3D_EXTERN void TESSEL_API GsDrawOt(OrderingTableHeader *header);
TESSEL3D_EXTERN int32_t TESSEL_API GsDrawOtIO(OrderingTableHeader *header);
TESSEL3D_EXTERN void TESSEL_API GsSortClear(int32_t r, int32_t g, int32_t b, OrderingTableHeader *header);

/* --- 3D objects ------------------------------------------------------------------------------ */
TESSEL3D_EXTERN int32_t TESSEL_API GsLinkObject3(uint32_t *file, GroupDisplayObject *objects);
TESSEL3D_EXTERN void TESSEL_API GsLinkObject4(uint32_t table, DisplayObject *object, int32_t n);
TESSEL3D_EXTERN void TESSEL_API GsSortObject3(GroupDisplayObject *object, OrderingTableHeader *header, int32_t);
TESSEL3D_EXTERN void TESSEL_API GsSortObject4(DisplayObject *object, OrderingTableHeader *header, int32_t, int32_t);
TESSEL3D_EXTERN void TESSEL_API GsSortObject4J(DisplayObject *object, OrderingTableHeader *header, int32_t, int32_t);
TESSEL3D_EXTERN void TESSEL_API GsSortObject5(DisplayObject *object, OrderingTableHeader *header, int32_t, int32_t);
TESSEL3D_EXTERN void TESSEL_API GsSortObject5J(DisplayObject *object, OrderingTableHeader *header, int32_t, int32_t);
TESSEL3D_EXTERN int32_t TESSEL_API GsPresetObject(int32_t first, int32_t second);

/* --- 2D items: (record, header, priority) ------------------------------------------------------ */
TESSEL3D_EXTERN void TESSEL_API GsSortSprite(SpriteRecord *sprite, OrderingTableHeader *header, int32_t priority);
TESSEL3D_EXTERN void TESSEL_API GsSortFastSprite(SpriteRecord *sprite, OrderingTableHeader *header, int32_t priority);
TESSEL3D_EXTERN void TESSEL_API GsSortFlipSprite(SpriteRecord *sprite, OrderingTableHeader *header, int32_t priority);
TESSEL3D_EXTERN void TESSEL_API GsSortBg(BackgroundRecord *bg, OrderingTableHeader *header, int32_t priority);
TESSEL3D_EXTERN void TESSEL_API GsSortFastBg(BackgroundRecord *bg, OrderingTableHeader *header, int32_t priority);
TESSEL3D_EXTERN void TESSEL_API GsSortFixBg16(BackgroundRecord *bg, OrderingTableHeader *header, int32_t priority);
TESSEL3D_EXTERN void TESSEL_API GsSortLine(LineRecord *line, OrderingTableHeader *header, int32_t priority);
TESSEL3D_EXTERN void TESSEL_API GsSortGLine(LineRecord *line, OrderingTableHeader *header, int32_t priority);
TESSEL3D_EXTERN void TESSEL_API GsSortBoxFill(BoxRecord *box, OrderingTableHeader *header, int32_t priority);
TESSEL3D_EXTERN void TESSEL_API GsSortPoly(void *packet, OrderingTableHeader *header, int32_t priority);

/* --- Display buffers, counters and images ------------------------------------------------------- */
TESSEL3D_EXTERN int32_t TESSEL_API GsInitGraph(int32_t width, int32_t height, int32_t interlace, int32_t dither,
                                               int32_t colour24);
TESSEL3D_EXTERN void TESSEL_API GsSwapDispBuff(void);
TESSEL3D_EXTERN int32_t TESSEL_API GsGetActiveBuff(void);
TESSEL3D_EXTERN uint32_t TESSEL_API GsGetWorkBase(void);
TESSEL3D_EXTERN int32_t TESSEL_API GsGetVcount(void);
TESSEL3D_EXTERN void TESSEL_API GsInitVcount(void);
TESSEL3D_EXTERN void TESSEL_API GsGetTimInfo(uint32_t *flags, TimInfo *info);

/* --- Frames, view and lights ---------------------------------------------------------- */
TESSEL3D_EXTERN void TESSEL_API GsInitCoordinate2(LocalFrame *parent, LocalFrame *frame);
TESSEL3D_EXTERN void TESSEL_API GsGetLw(LocalFrame *frame, GeomMatrix *out);
TESSEL3D_EXTERN void TESSEL_API GsGetLs(LocalFrame *frame, GeomMatrix *out);
TESSEL3D_EXTERN int32_t TESSEL_API GsSetRefView2(ViewRecord *view);
TESSEL3D_EXTERN void TESSEL_API GsSetLsMatrix(GeomMatrix *m);
TESSEL3D_EXTERN int32_t TESSEL_API GsSetFlatLight(int32_t number, void *light);
TESSEL3D_EXTERN int32_t TESSEL_API GsSetLightMode(int32_t mode);
TESSEL3D_EXTERN int32_t TESSEL_API GsSetAmbient(int32_t r, int32_t g, int32_t b);
/* GsSetProjection, GsSetNearClip and GsSetFarClip: tessel3d/setup.h. */

#endif
