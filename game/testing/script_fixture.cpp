// The scripts fixture: a map block in MainMem with scripts put in by the
// test, and the script state reset.
#include "script_fixture.h"
#include "spawn_log.h"
#include <string.h>
#include "base/behaviour_tables.h"
#include "base/data_block.h"
#include "base/globals.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "base/random.h"
#include "drawing/message.h"
#include "field/collision.h"
#include "field/field.h"
#include "scripts/event_scripts.h"
#include "scripts/trigger_zones.h"

// Builds a map data block in game memory that tests fill with scripts and then run. ResetScripts
// lays down an empty block and clears the state scripts work on; Put appends bytes behind the
// block's header, Table turns appended entries into an address list hung on a slot, and Scripts
// does that for the event scripts. Run then executes one by number. The shared state is base, map
// and used, so a reset must come before any Put.
void WithScripts::SetUp()
{
    WithGameDrawing::SetUp();
    ResetScripts();
}

void WithScripts::ResetScripts()
{
    base = GameMemory(MEM_BLOCK_CHAIN + 0x8000);
    memset(base, 0, 0x4000);
    map = (DataBlock *)base;
    // The first Put lands right behind the header, leaving the slots intact.
    used = sizeof(DataBlock);
    BlockChain[LEVEL_MAP] = base;
    Close();
    memset(FlagBlock, 0, sizeof FlagBlock);
    memset(WorkBlock, 0, sizeof WorkBlock);
    memset(ItemBlock, 0, sizeof ItemBlock);
    memset(FlagBlockCopy, 0, sizeof FlagBlockCopy);
    memset(WorkBlockCopy, 0, sizeof WorkBlockCopy);
    memset(TempBlockCopy, 0, sizeof TempBlockCopy);
    memset(ItemBlockCopy, 0, sizeof ItemBlockCopy);
    memset(PendingScriptList, 0, sizeof PendingScriptList);
    memset(FrameScriptList, 0, sizeof FrameScriptList);
    memset(PartyRecords, 0, sizeof PartyRecords);
    memset(EnemyRecords, 0, sizeof EnemyRecords);
    memset(MapObjectRecords, 0, sizeof MapObjectRecords);
    memset(EnemyCombatRecords, 0, sizeof EnemyCombatRecords);
    for (CallOut &c : MapHandlerTables.callOuts) c = EmptyCallOut;
    // Has to follow the clearing of PartyRecords above, which would wipe these flags and slot
    // numbers.
    for (int i = 0; i < PARTY_CAPACITY; i++) {
        PartyRecords[i].flags = OBJ_ACTIVE | OBJ_PARTY_SIDE;
        PartyRecords[i].slot = (uint8_t)i;
    }
    ClearSpawnLog();
    FieldExitCode = GameState = ExitMember = 0;
    ActiveZoneLists[0] = 0;
    FieldMessageWindow = nullptr;
    MapVariant = 0;
    CurrentMap = 1;
    ClearScriptFaults();
    // A fixed seed makes random draws repeat from run to run.
    SeedGameRandom(1);
}

uint8_t *WithScripts::Put(const Bytes &bytes)
{
    uint8_t *p = base + used;
    memcpy(p, bytes.data(), bytes.size());
    // Rounds up to keep the next entry 4-byte aligned: 5 bytes advance used by 8.
    used += (uint32_t)(bytes.size() + 3) & ~3u;
    return p;
}

void WithScripts::Table(uint32_t slot, const std::vector<Bytes> &entries)
{
    std::vector<uint32_t> addresses;
    for (const Bytes &e : entries) {
        addresses.push_back((uint32_t)(uintptr_t)Put(e));
    }
    // A zero address ends the list, after the last entry.
    addresses.push_back(0);
    Bytes table(addresses.size() * 4);
    memcpy(table.data(), addresses.data(), table.size());
    // slot is a byte offset into the block, whose slots start at 0x10: 0x18 gives index 2.
    map->slots[(slot - 0x10) / 4] = (uint32_t)(uintptr_t)Put(table);
}

void WithScripts::Scripts(const std::vector<Bytes> &scripts)
{
    Table(SLOT_EVENT_SCRIPTS, scripts);
    Close();
}

void WithScripts::Run(int n, ObjectRecord *object) { RunEventScript(map, object, n); }
