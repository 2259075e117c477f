// The palette table that all pages of all tasks share, and the colour-mix
// maps of its slots.
#include "script.h"
#include "kernel.h"
#include <string.h>

// Slot -1 stands in front of slot 0: a full table answers -1, and that
// slot never receives a palette.
static PaletteSlot SlotArray[PALETTE_SLOTS + 1];
// The pointer starts one element into the array, so index -1 is still inside it; count leaves that
// extra slot out.
PaletteTable Palettes = {PALETTE_SLOTS, SlotArray + 1};

// Frees what the slots hold when the process ends.
static struct PaletteTableOwner {
    ~PaletteTableOwner() { FreePaletteTable(); }
} PaletteTableOwner;

static bool ValidIndex(int32_t index) { return index >= 0 && index < Palettes.count; }

// Unlike ValidIndex this accepts -1, so the answer of a failed add can be passed on. MixMapBuild
// then stops because that slot has no colours.
PaletteSlot *PaletteSlotAt(int32_t index)
{
    return index >= -1 && index < Palettes.count ? &Palettes.slots[index] : nullptr;
}

static uint32_t LogPaletteBytes(const LOGPALETTE *colours)
{
    // The header takes 4 bytes and each entry 4 more, so 256 colours give 1028 bytes.
    return offsetof(LOGPALETTE, palPalEntry) + colours->palNumEntries * sizeof(PALETTEENTRY);
}

static int32_t FirstFreeSlot()
{
    for (int32_t i = 0; i < Palettes.count; i++) {
        if (Palettes.slots[i].useCount == 0) {
            return i;
        }
    }
    return -1;
}

// Takes over the colours when it succeeds: if the table holds a palette with equal bytes, that
// slot gets one more use and the passed copy is freed; otherwise a free slot keeps it. On -1
// nothing was freed, and the colours are still the caller's.
int32_t PaletteAddShared(LOGPALETTE *colours)
{
    if (!colours) {
        return -1;
    }
    uint32_t bytes = LogPaletteBytes(colours);
    for (int32_t i = 0; i < Palettes.count; i++) {
        PaletteSlot &slot = Palettes.slots[i];
        // The version and count words come first: palettes of other sizes
        // differ there, before the entries are compared.
        if (slot.useCount > 0 && slot.logPalette && LogPaletteBytes(slot.logPalette) == bytes &&
            memcmp(slot.logPalette, colours, bytes) == 0) {
            slot.useCount++;
            Free(colours);
            return i;
        }
    }
    int32_t index = FirstFreeSlot();
    if (index < 0) {
        return -1;
    }
    PaletteSlot &slot = Palettes.slots[index];
    slot.useCount = 1;
    slot.logPalette = colours;
    slot.palette = CreatePalette(colours);
    slot.mixMap = nullptr;
    return index;
}

// Takes over the handle without looking for an equal palette; the last release deletes it. The
// colours are read back from the handle, which lets a later PaletteAddShared match this slot.
int32_t PaletteAddHandle(HPALETTE palette)
{
    int32_t index = palette ? FirstFreeSlot() : -1;
    if (index < 0) {
        return -1;
    }
    PaletteSlot &slot = Palettes.slots[index];
    slot.useCount = 1;
    slot.logPalette = GetLogPalette(palette);
    slot.palette = palette;
    slot.mixMap = nullptr;
    return index;
}

// Answers the number of uses left, -1 for a slot that is already free and 0 for an index outside
// the table. With two uses, three calls give 1, 0 and -1; the second also frees the palette, its
// colours and its mix map.
int32_t PaletteRelease(int32_t index)
{
    if (!ValidIndex(index)) {
        return 0;
    }
    PaletteSlot &slot = Palettes.slots[index];
    if (slot.useCount == 0) {
        return -1;
    }
    if (--slot.useCount == 0) {
        if (slot.palette) {
            DeleteObject(slot.palette);
        }
        Free(slot.logPalette);
        Free(slot.mixMap);
        slot = PaletteSlot{};
    }
    return (int32_t)slot.useCount;
}

int32_t PaletteAddRef(int32_t index)
{
    if (!ValidIndex(index)) {
        return 0;
    }
    PaletteSlot &slot = Palettes.slots[index];
    // A free slot is not revived, since it has no palette to share.
    return slot.useCount ? (int32_t)++slot.useCount : -1;
}

HPALETTE PaletteHandle(int32_t index)
{
    if (ValidIndex(index) && Palettes.slots[index].useCount && Palettes.slots[index].palette) {
        return Palettes.slots[index].palette;
    }
    // The stock palette stands in for a bad index, a free slot or a slot without a handle, so
    // callers get something they can select.
    return (HPALETTE)GetStockObject(DEFAULT_PALETTE);
}

LOGPALETTE *PaletteColours(int32_t index)
{
    // The colours still belong to the slot, so the caller must not free them.
    return ValidIndex(index) && Palettes.slots[index].useCount ? Palettes.slots[index].logPalette : nullptr;
}

void FreePaletteTable()
{
    for (int32_t i = 0; i < Palettes.count; i++) {
        PaletteSlot &slot = Palettes.slots[i];
        if (slot.useCount) {
            if (slot.palette) {
                DeleteObject(slot.palette);
            }
            Free(slot.logPalette);
            Free(slot.mixMap);
        }
        slot = PaletteSlot{};
    }
}

// --- Colour-mix maps ------------------------------------------------------------------
// Byte a * 256 + b names the palette index nearest to the average of
// entries a and b.  Pairs with an index beyond a short palette hold 0.

void MixMapBuild(int32_t index)
{
    PaletteSlot *slot = PaletteSlotAt(index);
    // A map that is already there is kept; MixMapFree has to come first if it is to be built
    // again.
    if (!slot || slot->mixMap || !slot->logPalette) {
        return;
    }
    uint8_t *map = (uint8_t *)Malloc(MIX_MAP_SIZE);
    if (!map) {
        return;
    }
    const LOGPALETTE *colours = slot->logPalette;
    int entries = colours->palNumEntries < 256 ? colours->palNumEntries : 256;
    for (int a = 0; a < entries; a++) {
        const PALETTEENTRY &p = colours->palPalEntry[a];
        // The average of a and b is that of b and a, so half the table is worked out and stored
        // twice: 32896 lookups instead of 65536 for a full palette. Halves are dropped, so 255 and
        // 0 give 127.
        for (int b = a; b < entries; b++) {
            const PALETTEENTRY &q = colours->palPalEntry[b];
            COLORREF average = RGB((p.peRed + q.peRed) / 2, (p.peGreen + q.peGreen) / 2, (p.peBlue + q.peBlue) / 2);
            uint8_t nearest = (uint8_t)GetNearestPaletteIndex(slot->palette, average);
            map[a * 256 + b] = nearest;
            map[b * 256 + a] = nearest;
        }
    }
    slot->mixMap = map;
}

void MixMapFree(int32_t index)
{
    if (PaletteSlot *slot = PaletteSlotAt(index)) {
        Free(slot->mixMap);
        slot->mixMap = nullptr;
    }
}

// A map file is exactly the 65536 bytes; any other size is refused and the
// current map stays, so that blending never reads past a short file.
int MixMapLoadFile(int32_t index, const char *fileName)
{
    PaletteSlot *slot = PaletteSlotAt(index);
    if (!slot) {
        return 0;
    }
    uint32_t size = 0;
    uint8_t *map = (uint8_t *)LoadFile(fileName, 0, &size);
    if (!map) {
        return 0;
    }
    if (size != MIX_MAP_SIZE) {
        Free(map);
        return 0;
    }
    // The old map is given up only now that the new one has passed the size test.
    Free(slot->mixMap);
    slot->mixMap = map;
    return 1;
}

int MixMapLoadResource(int32_t index, HMODULE module, const char *name)
{
    PaletteSlot *slot = PaletteSlotAt(index);
    HRSRC found = slot ? FindResourceA(module, name, "MMAP") : nullptr;
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const void *data = loaded ? LockResource(loaded) : nullptr;
    if (!data) {
        return 0;
    }
    uint32_t size = 0;
    // The resource is stored packed. Unpacking gives a separate buffer, which the slot can own and
    // later pass to Free.
    uint8_t *map = (uint8_t *)Unpack(data, SizeofResource(module, found), &size);
    if (!map || size != MIX_MAP_SIZE) {
        Free(map);
        return 0;
    }
    Free(slot->mixMap);
    slot->mixMap = map;
    return 1;
}

void MixMapSave(int32_t index, const char *fileName)
{
    PaletteSlot *slot = PaletteSlotAt(index);
    if (!slot || !slot->mixMap) {
        return;
    }
    HANDLE file = CreateFileA(fileName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    DWORD written = 0;
    // The bare map is written without a header, the form that MixMapLoadFile reads.
    WriteFile(file, slot->mixMap, MIX_MAP_SIZE, &written, nullptr);
    CloseHandle(file);
}
