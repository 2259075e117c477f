// The object library's ordering-table headers, object links, 2D sorting,
// display buffers, counters and image information.  2D items become
// console or runtime packets in the runtime's packet area.
#include "batch.h"
#include "frame.h"
#include "links.h"
#include <string.h>

// Builds and joins ordering tables and turns 2D records into packets hung on their entries. A
// header's tag gives the address of its first entry and its length the table size as a power of
// two; GsClearOt sets the tag, which sorting, cutting and drawing then rely on. Each sort call
// takes a packet from the runtime's area, copies the caller's record into it and links it at the
// entry for its priority, or quietly drops the item when no packet is to be had. The rest fills in
// object addresses, display settings, counters and image details.
static uint32_t *Entry(uint32_t address) { return (uint32_t *)(uintptr_t)address; }
// Length 10 gives 1024 entries and length 0 gives one. The mask keeps the shift below 32, where it
// would be undefined.
static uint32_t TableEntries(const OrderingTableHeader *header) { return 1u << (header->length & 31); }

// --- Ordering tables ---------------------------------------------------------------------------
extern "C" void TESSEL_API GsClearOt(int32_t offset, int32_t point, OrderingTableHeader *header)
{
    header->offset = (uint32_t)offset & 0xFFFF;
    header->point = (uint32_t)point & 0xFFFF;
    // The tag returns to the table's own storage, undoing a GsCutOt that set it to zero. The
    // length must be set before this call, as it decides how many entries are cleared.
    header->tag = header->origin;
    ClearOTag(Entry(header->origin), (int32_t)TableEntries(header));
}

extern "C" void TESSEL_API GsSortOt(OrderingTableHeader *source, OrderingTableHeader *destination)
{
    uint32_t *last = Entry(source->tag) + TableEntries(source) - 1;
    uint32_t *target = Entry(destination->tag);
    // The source's last entry first takes over what the target linked to; only then may the target
    // be pointed at the source, since that overwrites the old link. If the first step fails,
    // neither table has changed.
    if (CopyLink(last, target)) {
        SetLink(target, Entry(source->tag));
    }
}

extern "C" OrderingTableHeader *TESSEL_API GsCutOt(OrderingTableHeader *source, OrderingTableHeader *destination)
{
    // The origin is not handed over, so each header keeps its own storage address. The source is
    // left with tag 0 and length 0, and needs its length set and a GsClearOt before it is used
    // again.
    destination->length = source->length;
    destination->offset = source->offset;
    destination->point = source->point;
    destination->tag = source->tag;
    source->length = 0;
    source->tag = 0;
    return destination;
}

extern "C" void TESSEL_API GsDrawOt(OrderingTableHeader *header)
{
    DrawOTag(Entry(header->tag));
}

extern "C" int32_t TESSEL_API GsDrawOtIO(OrderingTableHeader *header)
{
    GsDrawOt(header);
    return 0;
}

extern "C" void TESSEL_API GsSortClear(int32_t r, int32_t g, int32_t b, OrderingTableHeader *header)
{
    ClearPacket *packet = (ClearPacket *)AllocPacket(CODE_CLEAR, 1);
    if (packet) {
        packet->r = (uint8_t)r, packet->g = (uint8_t)g, packet->b = (uint8_t)b;
        // Linked at the first entry, the clear is drawn before whatever hangs on later entries.
        AddPrim(Entry(header->tag), packet);
    }
}

// The entry of a priority: counted from the tag, held inside the table.
static uint32_t *PriorityEntry(const OrderingTableHeader *header, int32_t priority)
{
    // With length 4 the last entry is 15, so priority 20 lands on 15 and -3 on 0.
    int32_t last = (int32_t)TableEntries(header) - 1;
    priority = priority < 0 ? 0 : priority > last ? last : priority;
    return Entry(header->tag) + priority;
}

// --- 3D objects ---------------------------------------------------------------------------------
extern "C" int32_t TESSEL_API GsLinkObject3(uint32_t *file, GroupDisplayObject *objects)
{
    uint32_t count = file[3];
    // Word 3 holds the object count and the group tables start at word 4. The caller's array must
    // have room for that many objects.
    uint32_t k = 4;
    for (uint32_t i = 0; i < count; i++) {
        objects[i].groupTable = AddressOf(file + k);
        objects[i].base = AddressOf(file);
        // Word 2 is a byte offset from the start of the file, and all objects share the vertices
        // it leads to.
        objects[i].vertices = AddressOf(file) + file[2];
        // Each table starts with its own word count: a 3 at word 4 puts the next table at 4 + 3 +
        // 1 = 8.
        k += file[k] + 1;
    }
    return (int32_t)count;
}

extern "C" void TESSEL_API GsLinkObject4(uint32_t table, DisplayObject *object, int32_t n)
{
    // n counts from 0. The header must be in place first, because BuildTMDObj4 is given nothing
    // but the object.
    object->header = table + sizeof(TmdObjectHeader) * n;
    BuildTMDObj4(object);
}

extern "C" int32_t TESSEL_API GsPresetObject(int32_t, int32_t second)
{
    // No preset work is done; the second argument simply comes back.
    return second;
}

// --- 2D items -------------------------------------------------------------------------------------
static void SortSpritePacket(const SpriteRecord *sprite, OrderingTableHeader *header, int32_t priority,
                             uint32_t clearBits, bool dropAnchor)
{
    SpritePacket *packet = (SpritePacket *)AllocPacket(CODE_SPRITE, 10);
    if (!packet) {
        return;
    }
    // The packet holds a copy, so the changes below leave the caller's sprite alone and the caller
    // may reuse it at once.
    packet->record = *sprite;
    packet->record.attribute &= ~clearBits;
    if (dropAnchor) {
        packet->record.anchorX = packet->record.anchorY = 0;
    }
    AddPrim(PriorityEntry(header, priority), packet);
}

extern "C" void TESSEL_API GsSortSprite(SpriteRecord *sprite, OrderingTableHeader *header, int32_t priority)
{
    SortSpritePacket(sprite, header, priority, 0, false);
}

extern "C" void TESSEL_API GsSortFastSprite(SpriteRecord *sprite, OrderingTableHeader *header, int32_t priority)
{
    // Flips, rotation and anchor are all dropped, whereas GsSortFlipSprite keeps the flips.
    SortSpritePacket(sprite, header, priority, SPRITE_FLIP_X | SPRITE_FLIP_Y | SPRITE_ROTATE, true);
}

extern "C" void TESSEL_API GsSortFlipSprite(SpriteRecord *sprite, OrderingTableHeader *header, int32_t priority)
{
    SortSpritePacket(sprite, header, priority, SPRITE_ROTATE, true);
}

// A background packet carries copies of the record, its map, the map's
// cell numbers and the cells they use, pointed at each other.
extern "C" void TESSEL_API GsSortBg(BackgroundRecord *bg, OrderingTableHeader *header, int32_t priority)
{
    const CellMapRecord *map = bg->map;
    // Every position the renderer reads: map width x map height.
    int n = map->mapWidth * map->mapHeight;
    // One more than the highest cell number used: cells 3, 7 and 0 need 8 records. Numbers are
    // read as signed, so 0xFFFF is -1 and asks for no cell.
    int m = 0;
    for (int i = 0; i < n; i++) {
        int cell = (int16_t)map->index[i];
        m = cell + 1 > m ? cell + 1 : m;
    }
    int bytes = 2 * n + (int)sizeof(CellRecord) * m;
    // The tag word is not counted, and the rest is rounded up to whole words: 41 bytes make (41 +
    // 3) / 4 = 11.
    int words = (int)(sizeof(BackgroundPacket) - 4 + bytes + 3) / 4;
    BackgroundPacket *packet = (BackgroundPacket *)AllocPacket(CODE_BACKGROUND, words);
    if (!packet) {
        return;
    }
    // The length byte only tells the table walk that the packet has words.
    ((uint8_t *)packet)[3] = (uint8_t)(words > 255 ? 255 : words);
    packet->record = *bg;
    packet->map = *map;
    // The cell numbers follow the packet directly, and the cells follow the n numbers.
    uint16_t *index = (uint16_t *)(packet + 1);
    CellRecord *cells = (CellRecord *)(index + n);
    memcpy(index, map->index, 2 * n);
    memcpy(cells, map->cells, sizeof(CellRecord) * m);
    // The copied records still point at the caller's data; from here on the packet refers only to
    // itself.
    packet->record.map = &packet->map;
    packet->map.index = index;
    packet->map.cells = cells;
    AddPrim(PriorityEntry(header, priority), packet);
}

extern "C" void TESSEL_API GsSortFastBg(BackgroundRecord *bg, OrderingTableHeader *header, int32_t priority)
{
    uint32_t attribute = bg->attribute;
    int16_t anchorX = bg->anchorX, anchorY = bg->anchorY;
    // The caller's record is changed only for the length of the call. GsSortBg copies it, so
    // restoring it afterwards does not reach the packet. Unlike GsSortFastSprite, this leaves the
    // flip bits alone.
    bg->attribute &= ~SPRITE_ROTATE;
    bg->anchorX = bg->anchorY = 0;
    GsSortBg(bg, header, priority);
    bg->attribute = attribute;
    bg->anchorX = anchorX, bg->anchorY = anchorY;
}

extern "C" void TESSEL_API GsSortFixBg16(BackgroundRecord *bg, OrderingTableHeader *header, int32_t priority)
{
    CellMapRecord *map = bg->map;
    uint8_t width = map->cellWidth, height = map->cellHeight;
    // GsSortBg copies the map as well, so the packet keeps 16 x 16 cells after the caller's sizes
    // are put back.
    map->cellWidth = map->cellHeight = 16;
    GsSortFastBg(bg, header, priority);
    map->cellWidth = width, map->cellHeight = height;
}

static uint8_t ItemCode(uint8_t code, uint32_t attribute)
{
    return attribute & OBJECT_SEMI ? code | CODE_SEMI : code;
}

// A flat line is its first colour and two points; a gradated one carries a
// colour with each point.
static void SortLineRecord(const LineRecord *line, OrderingTableHeader *header, int32_t priority, bool gradated)
{
    uint8_t code = ItemCode(gradated ? CODE_LINE_G2 : CODE_LINE_F2, line->attribute);
    LineG2 *packet = (LineG2 *)AllocPacket(code, gradated ? 4 : 3);
    if (!packet) {
        return;
    }
    // The colour is set by component because the fourth byte of this word holds the packet's code.
    // Both line layouts share these first two words; the third is the end point of a flat line but
    // the second colour of a gradated one.
    packet->c0.r = line->r0, packet->c0.g = line->g0, packet->c0.b = line->b0;
    packet->p0 = ConsoleXY{line->x0, line->y0};
    ConsoleXY end = {line->x1, line->y1};
    if (gradated) {
        packet->c1 = ConsoleColour{line->r1, line->g1, line->b1, 0};
        packet->p1 = end;
    } else {
        ((LineF2 *)packet)->p1 = end;
    }
    AddPrim(PriorityEntry(header, priority), packet);
}

extern "C" void TESSEL_API GsSortLine(LineRecord *line, OrderingTableHeader *header, int32_t priority)
{
    SortLineRecord(line, header, priority, false);
}

extern "C" void TESSEL_API GsSortGLine(LineRecord *line, OrderingTableHeader *header, int32_t priority)
{
    SortLineRecord(line, header, priority, true);
}

extern "C" void TESSEL_API GsSortBoxFill(BoxRecord *box, OrderingTableHeader *header, int32_t priority)
{
    // The three words are colour with code, corner and size.
    Tile *packet = (Tile *)AllocPacket(ItemCode(CODE_TILE, box->attribute), 3);
    if (packet) {
        packet->c0.r = box->r, packet->c0.g = box->g, packet->c0.b = box->b;
        packet->p0 = ConsoleXY{box->x, box->y};
        packet->w = box->w, packet->h = box->h;
        AddPrim(PriorityEntry(header, priority), packet);
    }
}

extern "C" void TESSEL_API GsSortPoly(void *source, OrderingTableHeader *header, int32_t priority)
{
    int words = (int)TagWords(*(const PacketTag *)source);
    uint8_t *packet = AllocPacket(0, words);
    if (packet) {
        // The copy includes the tag, so 9 words mean 40 bytes, and it brings the source's own code
        // and word count. AddPrim must come afterwards, or the copied link would replace the one
        // it makes.
        memcpy(packet, source, 4 + 4 * words);
        AddPrim(PriorityEntry(header, priority), packet);
    }
}

// --- Display buffers and counters -------------------------------------------------------------------
extern "C" int32_t TESSEL_API GsInitGraph(int32_t width, int32_t height, int32_t interlace, int32_t,
                                          int32_t colour24)
{
    // Only the low bit of interlace is used, and the fourth argument is ignored.
    DispEnv env = {{0, 0, (int16_t)width, (int16_t)height}, {0, 0, 256, 240},
                   (uint8_t)(interlace & 1), (uint8_t)colour24, 0, 0};
    return PutDispEnv(&env);
}

extern "C" int32_t TESSEL_API GsGetActiveBuff(void)
{
    static int32_t active;
    // Every call flips the answer, 1 first and then 0, so asking twice in one frame gives two
    // different buffers.
    active = 1 - active;
    return active;
}

extern "C" uint32_t TESSEL_API GsGetWorkBase(void)
{
    // Before any packet area is set up there is no current position, so one is made first.
    if (!PacketCurrent) {
        ResetPacketArea();
    }
    return AddressOf(PacketCurrent);
}

extern "C" int32_t TESSEL_API GsGetVcount(void)
{
    return VSyncCounter;
}

extern "C" void TESSEL_API GsInitVcount(void)
{
    // GsGetVcount reads this same counter, so its next answers count from here.
    VSyncCounter = 0;
}

// --- Images -----------------------------------------------------------------------------------------
extern "C" void TESSEL_API GsGetTimInfo(uint32_t *flags, TimInfo *info)
{
    // The argument points at the flag word, not at the start of the image file. Bit 3 of the flags
    // says that a colour table block comes before the pixels.
    const uint8_t *block = (const uint8_t *)(flags + 1);
    if (*flags & 8) {
        info->mode = *flags;
        // One copy fills x, y, width and height, four adjacent 16-bit fields.
        memcpy(&info->clutX, block + 4, 8);
        info->clut = AddressOf(block + 12);
        // A block's first word is its length in bytes, itself included: 16 colours take 12 + 32 =
        // 44, and the pixel block starts right after.
        block += *(const uint32_t *)block;
    } else {
        info->mode = 0;
        info->clutX = info->clutY = info->clutW = info->clutH = 0;
        info->clut = 0;
    }
    memcpy(&info->x, block + 4, 8);
    // Both addresses point into the caller's image, which must stay in memory while they are used.
    info->pixels = AddressOf(block + 12);
}
