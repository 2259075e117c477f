/*
 * Puts the game's drawing, message, party and pad globals into a known state before a test, so
 * that nothing an earlier test left can change its result. SetUp clears main memory, then builds
 * an empty ordering table and a packet area inside it. Drawing code links packets into that table;
 * Chain and AllPackets read them back, and DrawTable sends them to the device. The end of the file
 * defines the settings, sounds and library entries that the linked game code needs.
 */
#include "drawing_fixture.h"
#include "core/data_block.h"
#include "core/draw_2d.h"
#include "core/message.h"
#include "core/objects.h"
#include "core/pads.h"
#include "core/party_records.h"
#include "core/renderers.h"
#include "core/rotation.h"
#include <string.h>

// The runtime's kanji table (its load locks the "KANJI" resource).
extern const uint8_t *GlyphTable;

enum { TEST_PACKETS = MEM_PACKETS_A };

void WithGameDrawing::SetUp()
{
    WithFrame::SetUp();
    if (!GlyphTable) {
        HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(112), "KANJI");
        GlyphTable = (const uint8_t *)LockResource(LoadResource(nullptr, found));
    }
    static bool tablesFilled = false;
    // The sine table is the same for all tests, so it is filled once per process.
    if (!tablesFilled) {
        FillSinCosTable();  // as the game's start does
        tablesFilled = true;
    }
    memset(MainMem, 0, MAIN_MEMORY_SIZE);
    table = (uint32_t *)GameMemory(MEM_ORDERING_TABLE_A);
    // This writes the links between the entries, so it must come after the memset that wipes main
    // memory.
    ClearOTagR(table, ORDERING_ENTRIES);
    packets = packet = GameMemory(TEST_PACKETS);
    PacketAreaEnd = GameMemory(TEST_PACKETS + PACKET_AREA_SIZE);
    PacketBudget = FRAME_PACKET_BUDGET;
    FrameCounter = 0;
    DebugMode = 1;
    HiddenWordMatched = 0;
    NoBlending = 0;
    OpaqueFallback = 1;
    ScaledLayerSwitch = 0;
    memset(LevelTextureWords, 0, sizeof LevelTextureWords);
    memset(BlockChain, 0, sizeof BlockChain);
    ViewMatrix = {};
    memset(ViewTranslation, 0, sizeof ViewTranslation);
    memset(ViewAngles, 0, sizeof ViewAngles);
    memset(LightAngles, 0, sizeof LightAngles);
    MessageWindowSheet = nullptr;
    MessageScriptRunner = nullptr;
    memset(TempBlock, 0, sizeof TempBlock);
    MessageOptions = 0;
    ClearMessageUploads();
    PartyTakingPart = 1;
    ControlledMember = 0;
    PartySize = 1;
    CursorSounds = ConfirmSounds = 0;
    memset(PadEvents, 0, sizeof PadEvents);
    for (int member = 0; member < 4; member++) {
        MemberControls[member].padNumber = PAD_NONE;
    }
}

std::vector<uint32_t *> WithGameDrawing::Chain(const uint32_t *entry) const
{
    std::vector<uint32_t *> chain;
    // A link keeps its address in the low 24 bits, so main memory must lie below 16 MB for the
    // cast back to a pointer to hold.
    for (uint32_t link = *entry & 0xFFFFFF; link != PACKET_END; link = *(uint32_t *)(uintptr_t)link & 0xFFFFFF) {
        uint32_t *p = (uint32_t *)(uintptr_t)link;
        // A link back into the table leads to the next entry, so this entry's packets end here; an
        // empty entry gives an empty list.
        if (p >= table && p < table + ORDERING_ENTRIES) {
            break;
        }
        chain.push_back(p);
    }
    return chain;
}

std::vector<uint32_t *> WithGameDrawing::AllPackets() const
{
    std::vector<uint32_t *> all;
    // Goes from the last entry down, the order in which DrawOTag walks the table.
    for (int i = ORDERING_ENTRIES - 1; i >= 0; i--) {
        for (uint32_t *p : Chain(&table[i])) {
            all.push_back(p);
        }
    }
    return all;
}

void WithGameDrawing::DrawTable()
{
    // Leaves the device with the calls of this draw alone.
    device.ClearCalls();
    DrawOTag(table + ORDERING_ENTRIES - 1);
}

// The Windows layer's picture options and menu sounds, which the linked
// game code reaches: settings of the test's own and counted sounds.
int32_t SmallScreenSetting;
int32_t PictureSizeSetting = 11;
int CursorSounds, ConfirmSounds;
void PlayCursorSound() { CursorSounds++; }
void PlayConfirmSound() { ConfirmSounds++; }

// Entries tessel3d.dll exports as aliases of its shared empty bodies; the
// linked objects carry only the bodies.
extern "C" void TESSEL_API UnnamedEntry762(void *) {}
extern "C" int32_t TESSEL_API CdControlB(uint32_t, uint8_t *, uint8_t *) { return 0; }
