// The texture cache: device textures converted from the emulated video
// memory, one per page and colour-table key, sized to the texels a frame
// uses, kept across frames and evicted oldest first when the device runs out
// of texture memory.
#include "render.h"
#include "tesskern/memory.h"
#include <stdlib.h>
#include <string.h>

// Keeps a grid of textures by page and slot, where a slot number stands for the same colour-table
// key on every page. A frame runs in order: BeginTextureFrame empties the use list,
// PrepareTextures walks packets and RegisterTexture notes the texel area needed of each page and
// key, UploadTextures converts what the cache lacks, and SelectTexture looks entries up while
// drawing. keySlot and slotKey map keys to slots and back and have to change together; slot 0
// means no slot. Unused cells point to the shared EmptyEntry, which is recognised by its address
// and not freed with the others.
TextureCache *Textures;
TextureEntry *EmptyEntry;
uint32_t FrameNumber;
uint8_t EffectiveModes[4] = {0xFE, 0, 0, 0};

// --- Per-frame use list -----------------------------------------------------------
enum { VARIANT_PLAIN = 0, VARIANT_ALPHA = 1, VARIANT_SUBTRACTIVE = 2, USE_DONE = 0xFF };

// The callers in this file register right and bottom as the last texel used; AlignArea turns them
// into exclusive edges for the upload.
struct UseRecord {
    int left, top, right, bottom;
    uint8_t variant;           // bit 0 alpha, bit 1 subtractive; USE_DONE when uploaded
    uint8_t page;              // page index
    uint16_t key;
    uint16_t flags;            // page id AND 0x1180: reduced flag and colour mode
    uint16_t slot;
};

struct Candidate {
    uint16_t slot, page;
    uint32_t lastUse;
};

static UseRecord UseList[USE_LIST_SIZE];
static int UseListCount;
// Finds the record of a page and slot without searching UseList; a cell other than SLOT_FREE also
// marks the slot as busy for RecycleSlot.
static uint16_t UseIndex[CACHE_PAGES][CACHE_SLOTS];  // SLOT_FREE: no record
static uint32_t PreparationPage;
static TextureWindow PreparationWindow;
static Candidate Candidates[CANDIDATE_LIST_SIZE];

int UseCount()
{
    return UseListCount;
}

static void InitEntry(TextureEntry *entry)
{
    entry->texture = nullptr;
    entry->key = -1;
    entry->left = entry->top = entry->right = entry->bottom = 0;
    entry->rows.edgeU = entry->rows.edgeV = TexelTableA[0];
    entry->rows.centreU = entry->rows.centreV = TexelTableB[0];
    entry->lastUse = 0x7FFFFFFF;
}

// --- Slots -------------------------------------------------------------------------
static void ReleaseEntry(int page, int slot);

// With every slot taken, the slot whose textures were used longest ago
// passes to the new key; slots registered this frame are kept.  0 when
// every slot is in use this frame.
static int RecycleSlot()
{
    int best = 0;
    uint32_t bestUse = 0;
    // A slot is as recent as its newest texture: stamps 90 and 40 on two pages make 90, so a slot
    // whose newest is 60 goes first. Slots without textures count as 0; of equals the lowest slot
    // wins, as the comparison is strict.
    for (int slot = 1; slot < CACHE_SLOTS; slot++) {
        uint32_t newest = 0;
        bool busy = false;
        for (int page = 0; page < CACHE_PAGES && !busy; page++) {
            busy = UseIndex[page][slot] != SLOT_FREE;
            PageTable *table = Textures->pages[page];
            if (table && table->slots[slot] != EmptyEntry && table->slots[slot]->lastUse > newest) {
                newest = table->slots[slot]->lastUse;
            }
        }
        if (!busy && (!best || newest < bestUse)) {
            best = slot;
            bestUse = newest;
        }
    }
    if (best) {
        for (int page = 0; page < CACHE_PAGES; page++) {
            ReleaseEntry(page, best);
        }
        // slotKey still names the old key here; cleared first, it would lead to the wrong keySlot
        // cell and leave the old key pointing at a slot it no longer owns.
        Textures->keySlot[Textures->slotKey[best]] = 0;
        Textures->slotKey[best] = SLOT_FREE;
    }
    return best;
}

// The slot of a key; a new key takes the lowest free slot, or the least
// used one when none is free.
static int SlotOfKey(uint32_t key)
{
    key &= 0xFFFF;
    int slot = Textures->keySlot[key];
    if (slot) {
        return slot;
    }
    for (slot = 1; slot < CACHE_SLOTS; slot++) {
        if (Textures->slotKey[slot] == SLOT_FREE) {
            break;
        }
    }
    // The loop ends with slot equal to CACHE_SLOTS only when no slot is free. RecycleSlot can fail
    // too, and the resulting 0 makes RegisterTexture leave the texture out.
    if (slot == CACHE_SLOTS && !(slot = RecycleSlot())) {
        return 0;
    }
    Textures->keySlot[key] = (uint16_t)slot;
    Textures->slotKey[slot] = (uint16_t)key;
    return slot;
}

// Does nothing for a missing page table or an empty cell, so callers can sweep whole pages. The
// key keeps its slot: on a live cache only RecycleSlot and ReInitializeAllTextures clear the maps.
static void ReleaseEntry(int page, int slot)
{
    PageTable *table = Textures->pages[page];
    if (!table || table->slots[slot] == EmptyEntry) {
        return;
    }
    TextureEntry *entry = table->slots[slot];
    if (entry->texture) {
        entry->texture->Destroy(1);
    }
    Free(entry);
    table->slots[slot] = EmptyEntry;
    table->count--;
}

// Every release first takes the selected texture off the device.
static void ResetSelection()
{
    EndDrawRun();
    if (GraphicsDevice) {
        GraphicsDevice->SetTexture(nullptr);
    }
    // With -1 in both, SelectRecordTexture cannot mistake a released texture for the one still
    // selected and skip SelectTexture.
    Selection.page = -1;
    Selection.key = -1;
}

static void ReleaseAllSlots()
{
    for (int page = 0; page < CACHE_PAGES; page++) {
        for (int slot = 0; slot < CACHE_SLOTS; slot++) {
            ReleaseEntry(page, slot);
        }
    }
}

// --- Creation and destruction --------------------------------------------------------
TextureCache *CreateTextureCache()
{
    if (!EmptyEntry) {
        EmptyEntry = (TextureEntry *)Malloc(sizeof(TextureEntry));
        InitEntry(EmptyEntry);
    }
    TextureCache *cache = (TextureCache *)Malloc(sizeof(TextureCache));
    // A 0 in keySlot and 0xFF bytes, that is SLOT_FREE, in slotKey and UseIndex all mean
    // unassigned. The caller has to store the returned cache in Textures before the other
    // functions can use it.
    memset(cache->keySlot, 0, sizeof cache->keySlot);
    memset(cache->slotKey, 0xFF, sizeof cache->slotKey);
    for (PageTable *&table : cache->pages) {
        table = (PageTable *)Malloc(sizeof(PageTable));
        // A page whose table could not be allocated stays null; the other functions test for that
        // and go without textures on that page.
        if (table) {
            table->count = 0;
            for (TextureEntry *&entry : table->slots) {
                entry = EmptyEntry;
            }
        }
    }
    memset(UseIndex, 0xFF, sizeof UseIndex);
    UseListCount = 0;
    return cache;
}

// Releases every texture and frees the page tables and the cache itself.
void DestroyTextureCache(TextureCache *cache)
{
    if (!cache) {
        return;
    }
    // ReleaseAllSlots reaches entries only through Textures, so the cache to be destroyed takes
    // its place meanwhile. A different current cache is put back afterwards; if it was this one,
    // Textures becomes null.
    TextureCache *current = Textures;
    Textures = cache;
    ResetSelection();
    ReleaseAllSlots();
    for (PageTable *&table : cache->pages) {
        Free(table);
        table = nullptr;
    }
    Free(cache);
    Textures = current == cache ? nullptr : current;
}

// --- Preparation -----------------------------------------------------------------------
void BeginTextureFrame()
{
    if (EffectiveModes[0] == 0xFE) {
        for (int mode = 0; mode < 4; mode++) {
            EffectiveModes[mode] = (uint8_t)ChooseBlendMode(mode);
        }
    }
    // Clears just the cells that the last frame set, which needs the old list, so the count is
    // reset afterwards.
    for (int i = 0; i < UseListCount; i++) {
        UseIndex[UseList[i].page][UseList[i].slot] = SLOT_FREE;
    }
    UseListCount = 0;
    // Plain sprite primitives carry no page of their own, so the walk starts from the page now in
    // force until a draw mode command changes it.
    PreparationPage = CurrentTexturePage & 0xFFFF;
}

// UnionRect with right and bottom exclusive: an empty rectangle adds nothing.
static void UniteArea(UseRecord *record, int left, int top, int right, int bottom)
{
    bool firstEmpty = record->left >= record->right || record->top >= record->bottom;
    bool secondEmpty = left >= right || top >= bottom;
    if (secondEmpty) {
        if (firstEmpty) {
            record->left = record->top = record->right = record->bottom = 0;
        }
        return;
    }
    if (firstEmpty) {
        record->left = left, record->top = top, record->right = right, record->bottom = bottom;
        return;
    }
    record->left = record->left < left ? record->left : left;
    record->top = record->top < top ? record->top : top;
    record->right = record->right > right ? record->right : right;
    record->bottom = record->bottom > bottom ? record->bottom : bottom;
}

void RegisterTexture(uint32_t page, uint32_t key, int left, int top, int right, int bottom, int semi)
{
    if (!Textures) {
        return;
    }
    key &= 0xFFFF;
    int variant = VARIANT_PLAIN;
    if (semi) {
        switch (EffectiveModes[PAGE_SEMI_MODE(page)]) {
        case 0:
        case 3:
            variant = VARIANT_ALPHA;
            break;
        case 1:
            break;
        case 2:
            variant = VARIANT_SUBTRACTIVE;
            // The bit gives the subtractive conversion a slot of its own beside the plain one.
            // SelectTexture does not add it, so its caller must pass the key with the bit set.
            key |= KEY_SUBTRACTIVE;
            break;
        default:
            return;  // the device cannot draw this mode
        }
    }
    int index = PAGE_INDEX(page);
    int slot = SlotOfKey(key);
    if (!slot) {
        return;  // every slot is in use this frame
    }
    uint16_t number = UseIndex[index][slot];
    if (number == SLOT_FREE) {
        // A frame that uses more pairs than the list holds leaves the rest
        // without textures rather than writing past the list.
        if (UseListCount >= USE_LIST_SIZE) {
            return;
        }
        number = (uint16_t)UseListCount++;
        UseIndex[index][slot] = number;
        UseRecord &record = UseList[number];
        record.left = left, record.top = top, record.right = right, record.bottom = bottom;
        record.variant = (uint8_t)variant;
        record.page = (uint8_t)index;
        record.key = (uint16_t)key;
        record.flags = (uint16_t)(page & 0x1180);
        record.slot = (uint16_t)slot;
        return;
    }
    UseRecord &record = UseList[number];
    UniteArea(&record, left, top, right, bottom);
    // One texture serves all uses of this page and slot in the frame, so a single use that needs
    // alpha turns a plain record into an alpha one: 0 | 1 = 1.
    record.variant |= (uint8_t)variant;
    // The reduced flag lasts only while each use carries it. One full use masks 0x1180 down to
    // 0x180, and CreateEntry then no longer takes the reduced path.
    if (!(page & PAGE_REDUCED)) {
        record.flags &= 0x180;
    }
}

// A textured polygon: the bounding box of its texel points.
static void RegisterPolygon(const uint8_t *command, PrimitiveCode code)
{
    // Texel bytes start at 12 and repeat each stride: a Gouraud quad has u at 12, 24, 36 and 48.
    // The colour table follows the first pair at 14, and the page follows the second, here at 26.
    int stride = code & CODE_GOURAUD ? 12 : 8, points = code & CODE_QUAD ? 4 : 3;
    int left = 255, top = 255, right = 0, bottom = 0;
    for (int i = 0; i < points; i++) {
        int u = command[12 + stride * i], v = command[13 + stride * i];
        left = u < left ? u : left;
        right = u > right ? u : right;
        top = v < top ? v : top;
        bottom = v > bottom ? v : bottom;
    }
    uint16_t page = *(const uint16_t *)(command + 14 + stride), clut = *(const uint16_t *)(command + 14);
    RegisterTexture(page, clut, left, top, right, bottom, (code & CODE_SEMI) != 0);
}

void PrepareTextures(const uint8_t *packet)
{
    int count = TagWords(*(const PacketTag *)packet);
    const uint8_t *p = packet;
    while (count > 0) {
        // p stays four bytes, the size of a tag, before the command, so each command can be read
        // through the same layout as a packet of its own; adding 4 * words keeps that distance.
        PrimitiveCode code = CommandCode(p);
        int words = 1;
        if (code >= 0x20 && code < 0x80) {
            words = PrimitiveWords(code);
            int semi = (code & CODE_SEMI) != 0;
            switch (code & 0xFC) {
            case CODE_POLY_FT3:
            case CODE_POLY_FT4:
            case CODE_POLY_GT3:
            case CODE_POLY_GT4:
                RegisterPolygon(p, code);
                break;
            case CODE_SPRT:
            case CODE_SPRT8:
            case CODE_SPRT16: {
                const Sprt *sprite = (const Sprt *)p;
                int w = (code & 0xFC) == CODE_SPRT8 ? 8 : (code & 0xFC) == CODE_SPRT16 ? 16 : sprite->w;
                int h = (code & 0xFC) == CODE_SPRT8 ? 8 : (code & 0xFC) == CODE_SPRT16 ? 16 : sprite->h;
                // Under a window a sprite is drawn as tiles of one window each;
                // a window too small for a tile leaves the sprite whole.
                if ((code & 0xFC) == CODE_SPRT && PreparationWindow.word &&
                    PreparationWindow.maskX / 2 > 0 && PreparationWindow.maskY / 2 > 0) {
                    w = PreparationWindow.maskX / 2;
                    h = PreparationWindow.maskY / 2;
                }
                RegisterTexture(PreparationPage, sprite->clut, sprite->t0.u, sprite->t0.v,
                                sprite->t0.u + w - 1, sprite->t0.v + h - 1, semi);
                break;
            }
            default:
                break;  // untextured
            }
        } else if (code == CODE_DRAW_MODE) {
            PreparationPage = *(const uint32_t *)(p + 4) & 0xFFFFFF;
        } else if (code == CODE_TEXTURE_WINDOW) {
            ReadTextureWindow(&PreparationWindow, *(const uint32_t *)(p + 4));
        } else if (code == CODE_MODEL || code == CODE_MODEL2 || code == CODE_GROUP || code == CODE_BATCH ||
                   code == CODE_GROUP_OBJECT) {
            if (DeferredDraw.prepare) {
                DeferredDraw.prepare((uint8_t *)p);
            }
            return;
        } else if (code == CODE_SPRITE) {
            const SpriteRecord *record = (const SpriteRecord *)(p + 8);
            if (record->w && record->h && !(record->attribute & SPRITE_HIDDEN)) {
                // The key has to be formed as in RenderSpriteRecord, or the sprite finds no
                // texture: clutX 32 and clutY 480 give 2 + 30720 = 30722.
                RegisterTexture(record->page, record->clutX / 16 + record->clutY * 64,
                                record->u, record->v, record->u + record->w - 1,
                                record->v + record->h - 1, 0);
            }
            return;
        } else {
            return;  // the rest of the packet registers nothing
        }
        p += 4 * words;
        count -= words;
    }
}

// --- Upload ------------------------------------------------------------------------------
static int AlignedSize(int size)
{
    // The input is last texel minus first, one less than the extent: 31 gives 32, 32 gives 64, 64
    // to 127 give 128 and anything higher gives 256.
    size = size < 0 ? 0 : size > 255 ? 255 : size;
    switch (size / 32) {
    case 0:
        return 32;
    case 1:
        return 64;
    case 2:
    case 3:
        return 128;
    default:
        return 256;
    }
}

static void AlignArea(UseRecord *record)
{
    // Rounding the origin down comes first, since it can widen the area. Texels 100 to 230 start
    // at 96; 230 - 96 = 134 needs 256, and since 96 + 256 passes the page edge, left moves back to
    // 0.
    record->left &= ~31;
    record->top &= ~31;
    int width = AlignedSize(record->right - record->left);
    int height = AlignedSize(record->bottom - record->top);
    if (SquareTexturesOnly) {
        width = height = width > height ? width : height;
    }
    if (record->top + height > 256) {
        record->top = 256 - height;
    }
    if (record->left + width > 256) {
        record->left = 256 - width;
    }
    record->right = record->left + width;
    record->bottom = record->top + height;
}

// The texel-table row for a texture of this size starting at this texel.
static int TexelRow(int size, int origin)
{
    // Rows are grouped by size, one per 32-texel origin: a 64-texel side starting at 96 uses 9 +
    // 96 / 32 = 12. This relies on the sizes and origins that AlignArea produces.
    switch (size) {
    case 32:
        return 17 + origin / 32;
    case 64:
        return 9 + origin / 32;
    case 128:
        return 1 + origin / 32;
    default:
        return 0;
    }
}

static bool CreateEntry(const UseRecord &record)
{
    ReleaseEntry(record.page, record.slot);
    PageTable *table = Textures->pages[record.page];
    if (!table) {
        return false;
    }
    TextureEntry *entry = (TextureEntry *)Malloc(sizeof(TextureEntry));
    InitEntry(entry);
    // The entry goes into the table before the texture exists, so that a failed conversion can be
    // undone by ReleaseEntry, which frees it and corrects the count.
    table->slots[record.slot] = entry;
    table->count++;

    int variant = record.variant;
    // The alpha conversion is used only when NoModulateAlpha is set; otherwise the plain one
    // serves semi-transparent drawing too.
    if (variant == VARIANT_ALPHA && !NoModulateAlpha) {
        variant = VARIANT_PLAIN;
    }
    uint32_t page = record.flags | record.page;
    TexelRect area = {record.left, record.top, record.right, record.bottom};
    Texture3D *texture;
    if (variant == VARIANT_SUBTRACTIVE) {
        texture = CreateTableTexture(record.key, page, &area, TranslationC);
    } else if (variant == VARIANT_ALPHA) {
        texture = TextureDepth >= 16 ? CreateTableTexture(record.key, page, &area, TranslationA)
                                     : CreateDibTexture(record.key, page, &area);
    } else {
        texture = TextureDepth >= 16 && !(page & PAGE_REDUCED)
                      ? CreateTableTexture(record.key, page, &area, TranslationB)
                      : CreateDibTexture(record.key, page, &area);
    }
    if (!texture) {
        ReleaseEntry(record.page, record.slot);
        return false;
    }
    entry->texture = texture;
    entry->key = record.key;
    entry->left = record.left, entry->top = record.top;
    entry->right = record.right, entry->bottom = record.bottom;
    // The rows translate page texels into coordinates of this texture, which may cover only part
    // of the page; SelectTexture hands them to the drawing code through CurrentTexels.
    int rowU = TexelRow(record.right - record.left, record.left);
    int rowV = TexelRow(record.bottom - record.top, record.top);
    entry->rows.edgeU = TexelTableA[rowU];
    entry->rows.edgeV = TexelTableA[rowV];
    entry->rows.centreU = TexelTableB[rowU];
    entry->rows.centreV = TexelTableB[rowV];
    entry->lastUse = 0;
    return true;
}

static bool Covers(const TextureEntry *entry, const UseRecord &record)
{
    return entry->left <= record.left && entry->top <= record.top &&
           entry->right >= record.right && entry->bottom >= record.bottom;
}

static int CompareCandidates(const void *a, const void *b)
{
    uint32_t x = ((const Candidate *)a)->lastUse, y = ((const Candidate *)b)->lastUse;
    return x < y ? -1 : x > y;
}

void UploadTextures()
{
    if (!Textures) {
        return;
    }
    // Texels still to be made room for. A failed 64 x 128 area adds 8192; releasing a 64 x 64
    // texture leaves 4096, so the next oldest goes as well.
    int balance = 0;
    for (;;) {
        bool failed = false;
        for (int i = 0; i < UseListCount; i++) {
            UseRecord &record = UseList[i];
            if (record.variant == USE_DONE) {
                continue;
            }
            AlignArea(&record);
            PageTable *table = Textures->pages[record.page];
            TextureEntry *entry = table ? table->slots[record.slot] : EmptyEntry;
            if (entry != EmptyEntry) {
                // Stamped before the test so that an entry which is kept is not older than
                // FrameNumber and cannot become a candidate below.
                entry->lastUse = FrameNumber;
                if (entry->key == record.key && Covers(entry, record)) {
                    record.variant = USE_DONE;
                    continue;
                }
            }
            if (CreateEntry(record)) {
                record.variant = USE_DONE;
            } else {
                balance += (record.right - record.left) * (record.bottom - record.top);
                failed = true;
            }
        }
        if (!failed) {
            return;
        }
        int count = 0;
        for (int page = 0; page < CACHE_PAGES && count < CANDIDATE_LIST_SIZE; page++) {
            PageTable *table = Textures->pages[page];
            for (int slot = 0; table && slot < CACHE_SLOTS && count < CANDIDATE_LIST_SIZE; slot++) {
                TextureEntry *entry = table->slots[slot];
                if (entry != EmptyEntry && entry->lastUse < FrameNumber) {
                    Candidates[count++] = {(uint16_t)slot, (uint16_t)page, entry->lastUse};
                }
            }
        }
        // Nothing older is left to release, so the loop ends with some areas missing;
        // SelectTexture returns 0 for those.
        if (count == 0) {
            return;
        }
        qsort(Candidates, count, sizeof(Candidate), CompareCandidates);
        for (int i = 0; i < count && balance > 0; i++) {
            TextureEntry *entry = Textures->pages[Candidates[i].page]->slots[Candidates[i].slot];
            if (entry->texture) {
                balance -= (entry->right - entry->left) * (entry->bottom - entry->top);
            }
            ReleaseEntry(Candidates[i].page, Candidates[i].slot);
        }
    }
}

// --- Selection ----------------------------------------------------------------------------
int SelectTexture(uint32_t page, uint32_t key, int semi, int sprite)
{
    if (!Textures) {
        return 0;
    }
    key &= 0xFFFF;
    int slot = Textures->keySlot[key];
    if (!slot) {
        return 0;
    }
    PageTable *table = Textures->pages[PAGE_INDEX(page)];
    TextureEntry *entry = table ? table->slots[slot] : EmptyEntry;
    // A texture converted for another key is no hit.
    if (!entry->texture || entry->key != (int)key) {
        return 0;
    }
    if (semi && TextureBlendVariant(page) == BLEND_OPAQUE) {
        return 0;
    }
    // The lookups that miss have all returned by now, with the device and Selection untouched. The
    // pending run has to end before the texture changes under it.
    EndDrawRun();
    SetTextureFilterMode(!(sprite || ((page & PAGE_REDUCED) && Zoom8BitTextures)));
    Selection.page = (int)page;
    Selection.key = entry->key;
    Selection.kind = sprite;
    if (semi && ChooseBlendMode(1) != 0) {
        ApplyPageBlend(page);
    } else {
        ResetBlend((page & PAGE_NO_TRANSPARENCY) != 0);
    }
    HRESULT result = GraphicsDevice->SetTexture(entry->texture);
    CurrentTexels = entry->rows;
    if (FAILED(result)) {
        GraphicsDevice->SetTexture(nullptr);
        return 0;
    }
    entry->lastUse = FrameNumber;
    return 1;
}

// --- Releases --------------------------------------------------------------------------------
void ReleaseColourTableRange(uint32_t key, int width)
{
    if (!Textures) {
        return;
    }
    ResetSelection();
    // Keys without a slot hold no textures; the keys after them still may.
    for (int i = 0; i < width / 16; i++) {
        // Neighbouring keys are 16 pixels apart in video memory, so a width of 256 covers 256 / 16
        // = 16 keys from the first one on; a width below 16 releases nothing.
        int slot = Textures->keySlot[(key + i) & 0xFFFF];
        if (!slot) {
            continue;
        }
        for (int page = 0; page < CACHE_PAGES; page++) {
            ReleaseEntry(page, slot);
        }
    }
}

extern "C" int32_t TESSEL_API ReleaseTexture(int32_t page)
{
    if (!Textures) {
        return 0;
    }
    ResetSelection();
    // Higher bits of the page id are masked off. The keys keep their slots, so a later frame can
    // register them again without a search.
    for (int slot = 0; slot < CACHE_SLOTS; slot++) {
        ReleaseEntry(page & 31, slot);
    }
    return 0;
}

extern "C" int32_t TESSEL_API ReleaseSingleTexture(int32_t page, int32_t key)
{
    if (!Textures) {
        return 1;
    }
    ResetSelection();
    int slot = Textures->keySlot[key & 0xFFFF];
    if (slot) {
        ReleaseEntry(page & 31, slot);
    }
    return 1;
}

extern "C" int32_t TESSEL_API ReInitializeAllTextures(void)
{
    if (!Textures) {
        return -1;
    }
    ResetSelection();
    ReleaseAllSlots();
    // Unlike the releases by page or key, this also gives up the slot assignments, so keys take
    // slots anew from 1.
    memset(Textures->keySlot, 0, sizeof Textures->keySlot);
    memset(Textures->slotKey, 0xFF, sizeof Textures->slotKey);
    return -1;
}
