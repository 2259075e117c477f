// A map block built in the test's MainMem the way the map load leaves it
// (relocated: slots and table entries are addresses), with byte scripts
// written in by the test, and the script state reset.
#ifndef GAME_TESTING_SCRIPT_FIXTURE_H
#define GAME_TESTING_SCRIPT_FIXTURE_H

#include "drawing_fixture.h"
#include "base/data_block.h"
#include "base/memory_map.h"
#include "base/object_record.h"
#include <initializer_list>
#include <vector>

typedef std::vector<uint8_t> Bytes;

class WithScripts : public WithGameDrawing {
protected:
    void SetUp() override;
    // An empty map block and the script state as at the start.
    void ResetScripts();

    // Bytes put into the block's data; their address.
    uint8_t *Put(const Bytes &bytes);
    // A table of addresses at the slot, ended by a zero entry, of the
    // entries put in this order.
    void Table(uint32_t slot, const std::vector<Bytes> &entries);
    void Slot(uint32_t slot, const Bytes &bytes) { map->slots[(slot - 0x10) / 4] = (uint32_t)(uintptr_t)Put(bytes); }
    // Ends the block where the data ends (call after the last Put).
    void Close() { BlockChain[LEVEL_MAP + 1] = base + used; }
    // Builds a map whose event scripts are these, and runs script n for the object.
    void Scripts(const std::vector<Bytes> &scripts);
    void Run(int n, ObjectRecord *object = nullptr);

    DataBlock *map = nullptr;
    uint8_t *base = nullptr;
    uint32_t used = 0;
};

#endif
