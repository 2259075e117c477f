// The item use effect and its fan worked out by hand on the kit without a
// map: user m0 at the origin facing +z, an ally m1 100 units ahead.
#include "tessel_test.h"
#include "behaviour_kit.h"
#include "caster_fixture.h"
#include "base/combat_record.h"
#include "base/pools.h"
#include "objects/item_use.h"
#include "party/item_effect_table.h"
#include "base/party_records.h"
#include <string.h>
#include <string>
#include <vector>

namespace {

enum { FAN = 78, ITEM_USE = 79 };

// The frame of each trace line (its first word).
int FrameOf(const std::string &line) { return std::stoi(line); }

std::vector<std::string> Holding(const std::vector<std::string> &lines, const std::string &text)
{
    std::vector<std::string> kept;
    for (const std::string &line : lines) {
        if (line.find(text) != std::string::npos) kept.push_back(line);
    }
    return kept;
}

class ItemUse : public CasterAndAlly {
protected:
    ObjectRecord *Use(int entry)
    {
        caster->itemEntry = (uint8_t)entry;
        ObjectRecord *effect = KitSpawn(1, caster, ITEM_USE);
        EXPECT_NE(effect, nullptr);
        return effect;
    }
};

}  // namespace

// The entry's effect runs on the ally in reach with (user, ally, 0): the
// member effects from entry 0 (0 heals HP), the status routines from entry 8 (15 is
// status 7); entry 7 and entries past the table's 56 do nothing and
// answer 1.  The effect shows its visuals in every case.
TEST_F(ItemUse, TheEntrysEffectRunsOnTheAllyAndEmptyEntriesAnswerRefused)
{
    struct Case {
        int entry;
        int32_t answer;
        const char *line;   // the effect's trace line, "" for none
    } cases[] = {
        {0, 0, ""},
        {7, 1, ""},
        {15, -1, "0 status 7 m1 by m0 "},
        {60, 1, ""},
        {255, 1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("entry " + std::to_string(c.entry));
        SetUp();
        MemberCombatRecord(1)->hp = 50;
        if (c.answer >= 0) {
            EXPECT_EQ(RunItemEffect(c.entry, caster, ally), c.answer);
            SetUp();
            MemberCombatRecord(1)->hp = 50;
        }
        Use(c.entry);
        KitRunFrames(1);
        std::vector<std::string> effects = KitTrace({"heal", "status"});
        if (*c.line) {
            ASSERT_EQ(effects.size(), 1u);
            EXPECT_EQ(effects[0].compare(0, strlen(c.line), c.line), 0) << effects[0];
        } else {
            EXPECT_TRUE(effects.empty()) << effects[0];
        }
        EXPECT_EQ(MemberCombatRecord(1)->hp > 50, c.entry == 0) << MemberCombatRecord(1)->hp;
        EXPECT_EQ(Holding(KitTrace({"spawn"}), "type 44").size(), 1u);
        EXPECT_EQ(Holding(KitTrace({"spawn"}), "type 45").size(), 6u);
    }
}

// Every place of the table holds a routine.
TEST(ItemEffectTable, NoPlaceIsEmpty)
{
    for (int i = 0; i < ITEM_EFFECTS; i++) {
        EXPECT_NE(ItemEffectTable[i], nullptr) << i;
    }
}

// With no ally in reach the effect takes the user as its target.
TEST_F(ItemUse, WithNoAllyInReachTheUserIsTheTarget)
{
    KitReset();
    caster = KitPlaceMember(0, 0, 100, 10, 0, 0, 0, 0);
    ObjectRecord *effect = Use(15);
    KitRunFrames(1);
    EXPECT_EQ(effect->stoodOn, caster);
    std::vector<std::string> status = KitTrace({"status"});
    ASSERT_EQ(status.size(), 1u);
    EXPECT_EQ(status[0].compare(0, 20, "0 status 7 m0 by m0 "), 0) << status[0];
}

// Both fans: one sprite (pool 3, type 43) a call for 24 calls, a quarter
// turn apart (the fountain has turned the item use's by 6 x 682 first), each freed 11 calls after its spawn; the sound in the first
// call; the effect freed in its 24th call.
TEST_F(ItemUse, TheFanIs24SpritesAQuarterTurnApartEachLiving11Calls)
{
    for (int type : {FAN, ITEM_USE}) {
        SCOPED_TRACE("type " + std::to_string(type));
        SetUp();
        caster->itemEntry = 7;
        caster->rotY = 100;
        KitSpawn(1, caster, type);
        std::vector<int> headings;
        for (int f = 0; f < 24; f++) {
            KitRunFrames(1);
            for (int i = 0; i < POOL3_CAPACITY; i++) {
                const ObjectRecord &r = Pool3Records[i];
                if ((r.flags & OBJ_ACTIVE) && r.type == 43 && r.state == 1) headings.push_back(r.rotY - 256);
            }
        }
        KitRunFrames(20);
        ASSERT_EQ(headings.size(), 24u);
        for (int i = 1; i < 24; i++) EXPECT_EQ((headings[i] - headings[i - 1]) & 4095, 1024) << i;
        std::vector<std::string> spawns = Holding(KitTrace({"spawn"}), "type 43");
        std::vector<std::string> frees = KitTrace({"free"});
        ASSERT_EQ(spawns.size(), 24u);
        for (size_t i = 0; i < spawns.size(); i++) {
            EXPECT_EQ(FrameOf(spawns[i]), (int)i);
            const std::string slot = spawns[i].substr(spawns[i].find("p3:"), spawns[i].find(" type") - spawns[i].find("p3:"));
            int freed = -1;
            for (const std::string &line : frees) {
                if (FrameOf(line) >= (int)i && line.substr(line.find("free ") + 5) == slot) {
                    freed = FrameOf(line);
                    break;
                }
            }
            EXPECT_EQ(freed, (int)i + 10) << spawns[i];
        }
        EXPECT_EQ(Holding(frees, "p1:0"), std::vector<std::string>{"23 free p1:0"});
        EXPECT_EQ(KitTrace({"sound"}), std::vector<std::string>{"0 sound p1:0 sample 47 pitch 1619 volume 16383"});
    }
}

// The icon over the user pops up to 1.125 by counter 8, fades from counter
// 32 and is freed at counter 40; the six fountain sparks, colour 240 less
// 16 a call, are freed in their 15th call.
TEST_F(ItemUse, TheIconPopsUpAndTheFountainSparksFade)
{
    Use(7);
    KitRunFrames(1);
    ObjectRecord *icon = nullptr;
    for (int i = 0; i < POOL3_CAPACITY; i++) {
        if ((Pool3Records[i].flags & OBJ_ACTIVE) && Pool3Records[i].type == 44) icon = &Pool3Records[i];
    }
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->owner, caster);
    EXPECT_EQ(icon->otBias, -10);
    KitRunFrames(8);   // the call with counter 8 ran last
    EXPECT_EQ(icon->scaleX, 4608);
    EXPECT_EQ(icon->y, caster->y + GetActorHeight(caster) * 4096);
    KitRunFrames(24);  // counter 32: 1279 - 1024 = 255, draw mode 2
    EXPECT_EQ(icon->red, 255);
    EXPECT_EQ(icon->colourFlags & 3, 2);
    KitRunFrames(10);
    std::vector<std::string> frees = KitTrace({"free"});
    EXPECT_EQ(Holding(frees, "40 free p3:0").size(), 1u);
    int sparks = 0;
    for (const std::string &line : Holding(KitTrace({"spawn"}), "type 45")) {
        const std::string slot = line.substr(line.find("p3:"), line.find(" type") - line.find("p3:"));
        for (const std::string &freed : frees) sparks += freed == "14 free " + slot;
    }
    EXPECT_EQ(sparks, 6);
}
