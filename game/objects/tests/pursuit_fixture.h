// The pursuing effects' stage: the kit with its map block (the enemies'
// kind records), caster m0 (class 0, 130 high) at the origin facing +z,
// holding its action button on pad 0 when a test says so.
#ifndef GAME_OBJECTS_TESTS_PURSUIT_FIXTURE_H
#define GAME_OBJECTS_TESTS_PURSUIT_FIXTURE_H

#include "map_block_fixture.h"
#include "base/pads.h"
#include "base/party_records.h"
#include "base/pools.h"
#include "party/combat.h"
#include <string>
#include <vector>

class PursuitStage : public WithMapBlock {
protected:
    enum { ACTION_BUTTON = 0x2000, UNIT = 4096 };
    void SetUp() override
    {
        WithMapBlock::SetUp();
        caster = KitPlaceMember(0, 0, 100, 100, 0, 0, 0, 0);
        MemberControls[0].padNumber = 0;
        MemberBlockRecord(0)->actionButtons = ACTION_BUTTON;
    }
    // The spell of pool-1 type given, from the record given (m0 by default).
    void Cast(int type, int row = 3, int entry = 9, ObjectRecord *from = nullptr)
    {
        ASSERT_EQ(StartSpellRecord(from ? from : caster, type, row, entry, 0, -1), 1);
    }
    static uint16_t Holding(int) { return ACTION_BUTTON; }
    static uint16_t LettingGo(int) { return 0; }
    // Trace lines of the kinds given whose text has the piece given.
    static std::vector<std::string> Lines(const std::vector<std::string> &kinds, const std::string &piece)
    {
        std::vector<std::string> out;
        for (const std::string &line : KitTrace(kinds)) {
            if (line.find(piece) != std::string::npos) out.push_back(line);
        }
        return out;
    }
    // The frame of the record's first free, or -1.
    static int FreedIn(const std::string &record)
    {
        for (const std::string &line : KitTrace({"free"})) {
            if (line.substr(line.find(' ')) == " free " + record) return std::stoi(line);
        }
        return -1;
    }
    ObjectRecord *caster;
};

#endif
