// The behaviour kit on the generated maps: the first map of every map set
// loads, frames run the field loop (the party, the enemies, the pools, the
// camera, the drawing), and a pool behaviour traced on a map runs as it does
// without one.
#include "kit_maps_fixture.h"
#include "behaviour_kit.h"
#include "flash_trace.h"
#include "game_cd.h"
#include "base/archive.h"
#include "field/camera.h"
#include "base/frame.h"
#include "field/collision.h"
#include "party/combat.h"
#include "base/combat_record.h"
#include "base/globals.h"
#include "scripts/event_scripts.h"
#include "party/member_steps.h"
#include "drawing/message.h"
#include "party/status.h"
#include "field/field.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "base/pads.h"
#include "base/object_trace.h"
#include "base/pools.h"
#include "objects/shared_helpers.h"
#include "gtest/gtest.h"
#include "base/behaviour_tables.h"
#include "field/field_services.h"
#include "field/encounters.h"
#include <algorithm>
#include <stdio.h>
#include <string>
#include <vector>

namespace {

class KitOnMaps : public WithKitMaps {};

}  // namespace

TEST_F(KitOnMaps, EachMapSetLoadsItsFirstMap)
{
    // The map set table read in area, map order: a set's first map is its
    // lowest (area, map), not the first of its table row (set 3 is 1.3,
    // 1.4, 1.9; set 7 is 3.5, 3.9).
    struct Case {
        int set, area, map;
        int entry[3];   // where the leader stands (units)
    } cases[] = {
        {0, 0, 0, {0, 16, 0}},   {1, 1, 0, {0, 16, 0}},  {2, 1, 5, {0, 16, 0}},
        {3, 1, 3, {0, 16, 0}},   {4, 2, 0, {256, 16, -384}},   // the field map
        {7, 3, 5, {0, 16, 0}},   {10, 4, 3, {0, 16, 0}}, {16, 6, 5, {0, 16, 0}},
        {25, 10, 1, {0, 16, 0}}, {27, 10, 13, {0, 16, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.set);
        KitReset();
        int area = -1, map = -1;
        ASSERT_TRUE(KitMapOf(c.set, &area, &map));
        EXPECT_EQ(area, c.area);
        EXPECT_EQ(map, c.map);
        ASSERT_TRUE(KitLoadMap(c.set));
        EXPECT_EQ(CurrentArea, c.area);
        EXPECT_EQ(LoadedMap, c.map);
        EXPECT_EQ(MapSetOf(CurrentArea, LoadedMap), c.set);
        ASSERT_TRUE(CollisionMesh);
        const ObjectRecord &leader = PartyRecords[0];
        EXPECT_EQ(leader.x, c.entry[0] << 12);
        EXPECT_EQ(leader.y, c.entry[1] << 12);
        EXPECT_EQ(leader.z, c.entry[2] << 12);
        EXPECT_EQ(leader.floorHeight, c.entry[1] << 12) << "on the floor";
        KitRunFrames(3);
        EXPECT_EQ(FieldFrameCounter, 3u) << "the field loop's world update ran";
        EXPECT_EQ(FrameCounter, 3u);
        EXPECT_EQ(leader.y, c.entry[1] << 12) << "still standing";
    }
    int area, map;
    EXPECT_FALSE(KitMapOf(28, &area, &map));
    EXPECT_FALSE(KitLoadMap(28));
}

// The world update's party-AI place is the random encounter test.  With
// the countdown at 1 and the map's descriptor naming encounter row 0 (group
// 0 at every draw: the small map's one enemy), a frame counts the
// countdown out, the next places the group around the leader (appearing,
// traced) and in the one after that, an enemy being about, the enemy
// update loads the countdown again (200 to 300 frames) before the test
// counts it.  While the world is
// frozen nothing counts down and nothing comes.
uint8_t EncounterRowZero[8];

TEST_F(KitOnMaps, TheWorldUpdateRunsTheRandomEncounterTest)
{
    ASSERT_TRUE(KitLoadMap(1));
    const_cast<MapDescriptor *>(CurrentDescriptor)->encounterRow = 0;
    MapBlock()->slots[(SLOT_ENCOUNTERS - 0x10) / 4] = (uint32_t)(uintptr_t)EncounterRowZero;
    EncounterCountdown = 1;
    FieldFlags |= FIELD_WORLD_FROZEN;
    KitRunFrames(5);
    EXPECT_EQ(EncounterCountdown, 1) << "frozen: no count";
    EXPECT_EQ(EnemyFreeSlots[0], 0);
    FieldFlags &= ~FIELD_WORLD_FROZEN;
    KitRunFrames(1);
    EXPECT_EQ(EncounterCountdown, 0);
    EXPECT_EQ(EnemyFreeSlots[0], 0) << "counted out, nothing yet";
    KitRunFrames(1);
    ASSERT_EQ(EnemyFreeSlots[0], 1) << "the group came";
    const ObjectRecord &enemy = EnemyRecords[0];
    EXPECT_EQ(enemy.flags & (OBJ_ACTIVE | 0x10000000u), OBJ_ACTIVE | 0x10000000u) << "appearing";
    EXPECT_EQ(enemy.kind & 0xFF, 0u);
    EXPECT_EQ(KitTrace({"encounter"}), std::vector<std::string>{"6 encounter group 0 around m0 spawned 1"});
    KitRunFrames(1);   // loaded by the enemy update, one counted by the test
    EXPECT_GE(EncounterCountdown, 199);
    EXPECT_LE(EncounterCountdown, 299);
    EXPECT_EQ((EncounterCountdown + 1) % 20, 0);
}

// Pad 0 steers the leader through the field loop: Up (0x10) walks it
// along +z at its class's 19 units a frame (the view's angle 0).
uint16_t HoldUp(int frame) { return frame < 5 ? 0x10 : 0; }

TEST_F(KitOnMaps, PadsFromAScriptWalkTheLeader)
{
    ASSERT_TRUE(KitLoadMap(1));
    KitWatch("z", &PartyRecords[0].z, 4);
    KitPads(HoldUp);
    KitRunFrames(8);
    std::vector<std::string> walk = KitTrace({"watch"});
    ASSERT_FALSE(walk.empty());
    EXPECT_EQ(walk.front().rfind("0 watch z ", 0), 0u) << "it moves in the first frame";
    EXPECT_GT(PartyRecords[0].z, 0);
    int32_t stopped = PartyRecords[0].z;
    KitRunFrames(3);
    EXPECT_EQ(PartyRecords[0].z, stopped) << "let go, it stands";
}

// The flash's demonstration on map set 1's map: four members, three
// enemies, the flash as a map type of pool 1 on the live table, 100 frames
// of the field loop.  Its trace is the one worked out by hand for the
// flash (flash_trace.h), with the field loop's party, enemies and camera
// running around it.
void FlashHost(ObjectRecord *r) { FlashAndEffectSequence(r); }

TEST_F(KitOnMaps, TheFlashRunsOnAMapAsItsTraceSays)
{
    ASSERT_TRUE(KitLoadMap(1));
    for (int i = 0; i < 4; i++) KitPlaceMember(i, i, 50, 10, i * 40, 16, 0, 0);
    // Type 4: set 1 leaves it empty (its type 0 walks and strikes).
    for (int i = 0; i < 3; i++) KitPlaceEnemy(i, 0, 30, 300, 16, i * 40)->type = 4;
    KitSetLiveRoutine(1, 200, FlashHost);
    KitSetLiveRoutine(3, 208, NullObjectHandler);   // the effects stay
    ObjectRecord host = PartyRecords[0];
    host.work92 = 16;   // spawns type 208
    ObjectRecord *flash = KitSpawn(1, &host, 200);
    ASSERT_TRUE(flash);
    KitRunFrames(100);
    ExpectTheFlashTrace();
    EXPECT_FALSE(FieldFlags & FIELD_WORLD_FROZEN);
    EXPECT_EQ(FieldFrameCounter, 100u);
}

// The trace points outside the pools, each once with the kit's sink and
// once without one (the same effect, no line): damage (record, amount, HP
// after), healing, status results, event scripts and texts started.
TEST_F(KitOnMaps, TracePointsWithAndWithoutASink)
{
    static const uint8_t text[] = {12, 0};
    struct Case {
        const char *what;
        void (*event)();
        const char *line;   // for the first run; null: worked out in the case
    } cases[] = {
        {"a blow that does not kill",
         [] { ApplyDamage(&PartyRecords[0], &EnemyRecords[0], MemberCombatRecord(0), &EnemyCombatRecords[0], 12, 0); },
         "0 damage e0 amount 12 hp 18"},
        {"a blow that kills",
         [] { ApplyDamage(&PartyRecords[0], &EnemyRecords[1], MemberCombatRecord(0), &EnemyCombatRecords[1], 40, 0); },
         "0 damage e1 amount 40 hp 0"},
        {"ten percent of a member's 50 HP", [] { DamageMemberByPercent(&PartyRecords[1], 10, 0); },
         "0 damage m1 amount 5 hp 45"},
        {"an event script", [] { RunEventScript(MapBlock(), &PartyRecords[0], 7); }, "0 script 7 by m0"},
        {"a text", [] { StartMessage(text, &PartyRecords[1], MessageWindowAt(2), nullptr); },
         "0 text window 2 by m1"},
    };
    for (bool sink : {true, false}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.what);
            KitReset();
            ASSERT_TRUE(KitLoadMap(4));   // the field map: scripts 0-19 there, empty
            KitPlaceMember(0, 1, 50, 10, 256, 16, -384, 0);
            KitPlaceMember(1, 1, 50, 10, 296, 16, -384, 0);
            KitPlaceEnemy(0, 0, 30, 256, 16, -300);
            KitPlaceEnemy(1, 0, 30, 300, 16, -300);
            if (!sink) ObjectTraceSink = nullptr;
            int runs = EventScriptRuns;
            c.event();
            std::vector<std::string> wanted;
            if (sink) wanted.push_back(c.line);
            std::vector<std::string> kinds = {"damage", "script", "text"};
            EXPECT_EQ(KitFirstDifference(wanted, KitTrace(kinds)), "");
            if (c.event == cases[0].event) EXPECT_EQ(EnemyCombatRecords[0].hp, 18);
            if (c.event == cases[1].event) EXPECT_TRUE(EnemyRecords[1].flags & OBJ_KNOCKED_OUT);
            if (c.event == cases[2].event) EXPECT_EQ(MemberCombatRecord(1)->hp, 45);
            if (c.event == cases[3].event) EXPECT_EQ(EventScriptRuns, runs + 1);
            if (c.event == cases[4].event) EXPECT_EQ(MessageWindowAt(2)->text, text);
        }
    }
}

// A status routine's result is the one its line gives, and a heal it
// applies leaves its own line before it; a target with both 0x200000 and
// 0x400000 refuses it.
TEST_F(KitOnMaps, StatusResultsAndHealsAreTraced)
{
    struct Case {
        uint32_t targetFlags;
        std::vector<std::string> lines;
        int hp;
    } cases[] = {
        {0, {"0 heal m1 amount 30 hp 50", "0 status 45 m1 by m0 result 0"}, 50},
        {0x600000, {"0 status 45 m1 by m0 result 1"}, 20},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.targetFlags);
        KitReset();
        ASSERT_TRUE(KitLoadMap(4));
        KitPlaceMember(0, 1, 50, 10, 256, 16, -384, 0);
        KitPlaceMember(1, 1, 50, 10, 296, 16, -384, 0, c.targetFlags);
        MemberCombatRecord(1)->hp = 20;
        StatusEffectTable[45](&PartyRecords[0], &PartyRecords[1], 0);   // to full HP
        EXPECT_EQ(KitFirstDifference(c.lines, KitTrace({"heal", "status"})), "");
        EXPECT_EQ(MemberCombatRecord(1)->hp, c.hp);
        ObjectTraceSink = nullptr;
        MemberCombatRecord(1)->hp = 20;
        StatusEffectTable[45](&PartyRecords[0], &PartyRecords[1], 0);
        EXPECT_EQ(MemberCombatRecord(1)->hp, c.hp) << "the same without a sink";
    }
}

// A blow in a field-loop frame: a pool-1 record strikes the leader's
// attack (class 1's shape) in its first call; the enemy in front takes the
// damage and carries a damage mark (pool-1 type 80), which sparks in its
// first update, in the same frame (a higher slot), and in each call of its
// countdown (damage / 30 + 2, at most 15), then waits 30 calls: it is
// freed countdown + 30 frames on.
void StrikeOnce(ObjectRecord *r)
{
    if (r->state++ == 0) StrikeAttackFrame(&PartyRecords[0], 1, 0);
}

TEST_F(KitOnMaps, ABlowThatDoesNotKillSpawnsADamageMark)
{
    for (int hp : {200, 1}) {
        SCOPED_TRACE(hp);
        KitReset();
        ASSERT_TRUE(KitLoadMap(1));
        KitPlaceMember(0, 1, 50, 10, 0, 16, 0, 0);
        // In front (heading 0: +z), no death effect in its kind bits; a type
        // set 1 leaves empty.
        KitPlaceEnemy(0, 0, hp, 0, 16, 60)->type = 4;
        KitSetLiveRoutine(1, 200, StrikeOnce);
        ObjectRecord host = PartyRecords[0];
        KitSpawn(1, &host, 200);
        KitRunFrames(2);
        int after = EnemyCombatRecords[0].hp;
        ASSERT_LT(after, hp) << "the blow landed";
        std::vector<std::string> wanted = {"0 damage e0 amount " + std::to_string(hp - after) + " hp " +
                                           std::to_string(after)};
        if (after > 0) {
            wanted.push_back("0 spawn p1:1 type 80 parent e0 row 0 column -1");
            wanted.push_back("0 spawn p3:0 type 50 parent p1:1 row 0 column -1");
            wanted.push_back("1 spawn p3:1 type 50 parent p1:1 row 0 column -1");
        } else {
            EXPECT_TRUE(EnemyRecords[0].flags & OBJ_KNOCKED_OUT);
        }
        std::vector<std::string> lines = KitTrace({"damage", "spawn", "later", "free"});
        lines.erase(lines.begin());   // the striker's own spawn
        EXPECT_EQ(KitFirstDifference(wanted, lines), "");
        if (after > 0) {
            int countdown = std::min((hp - after) / 30 + 2, 15);
            KitRunFrames(countdown + 30);
            std::vector<std::string> frees;
            for (const std::string &l : KitTrace({"free"})) {
                if (l.find(" free p1:") != std::string::npos) frees.push_back(l);
            }
            ASSERT_FALSE(frees.empty());
            EXPECT_EQ(frees[0], std::to_string(countdown + 30) + " free p1:1");
        }
    }
}

// A killing blow on an enemy whose kind bits name death effect 82: the
// effect (a higher slot, the same frame) holds the enemy for its countdown
// (15 + its one draw mod 5) and one call more; the hit timer the blow set
// stands still meanwhile, then counts its 16 frames, and the enemy dies.
TEST_F(KitOnMaps, AKillingBlowHoldsTheEnemyUntilItsDeathEffectEnds)
{
    ASSERT_TRUE(KitLoadMap(1));
    KitPlaceMember(0, 1, 50, 10, 0, 16, 0, 0);
    ObjectRecord *enemy = KitPlaceEnemy(0, 0x200000, 1, 0, 16, 60);
    enemy->type = 4;   // set 1 leaves it empty
    KitSetLiveRoutine(1, 200, StrikeOnce);
    ObjectRecord host = PartyRecords[0];
    KitSpawn(1, &host, 200);
    KitRunFrames(1);
    ASSERT_TRUE(enemy->flags & OBJ_KNOCKED_OUT);
    std::vector<std::string> draws = KitTrace({"draw"});
    int drawn = -1;
    for (const std::string &line : draws) {
        if (line.size() > 8 && line.compare(line.size() - 8, 8, " by p1:1") == 0) sscanf(line.c_str(), "0 draw %d", &drawn);
    }
    ASSERT_GE(drawn, 0) << "the effect's countdown draw";
    const int countdown = 15 + drawn % 5;
    KitRunFrames(countdown - 1);   // to the frame before the effect's last call
    EXPECT_EQ(enemy->flags & (OBJ_ACTIVE | OBJ_SKIP), OBJ_ACTIVE | OBJ_SKIP) << "held";
    EXPECT_EQ(enemy->hitTimer, 16);
    KitRunFrames(41);
    const std::string freed = std::to_string(countdown) + " free p1:1";
    const std::string dies = std::to_string(countdown + 16) + " enemy e0 dies sound 4";
    std::vector<std::string> lines = KitTrace({"free", "enemy"});
    EXPECT_NE(std::find(lines.begin(), lines.end(), freed), lines.end()) << KitFirstDifference({freed}, lines);
    EXPECT_NE(std::find(lines.begin(), lines.end(), dies), lines.end()) << KitFirstDifference({dies}, lines);
    EXPECT_FALSE(enemy->flags & OBJ_ACTIVE);
}

// The field map's east zone by pads: Right walks the leader from the
// start across the kind-1 zone at x 380-420, whose script 23 brings enemy
// group 1 (its first enemy 16400 units up, its y word making the group
// hittable; the second on the blocking floor D at x 600, HP 200), and on
// to D's edge at x 512, where it stops facing the second.  A class-0
// leader, as the generated save's, with the attack button (Circle) the
// save assigns: the button starts the attack; when its animation (the map's eight-frame motion)
// ends, the blow lands: damage, and the mark of a blow that does not kill
// (pool-1 type 80), which sparks at once, in the same frame.
enum { PAD_RIGHT = 0x20, PAD_CIRCLE = 0x2000 };
uint16_t RightThenStrike(int frame) { return frame < 20 ? PAD_RIGHT : frame == 24 ? PAD_CIRCLE : 0; }

// The field map of map set 4 with a class-0 leader, weapon slot 0 and the
// attack button Circle, on `pads`, 24 frames run.
bool LeaderOnTheFieldMap(uint16_t (*pads)(int frame))
{
    if (!KitLoadMap(4)) return false;
    PartyMemberBlock *block = MemberBlockRecord(0);
    *(uint16_t *)((uint8_t *)block + 0x1FC0) = PAD_CIRCLE;
    block->equipment[EQUIP_WEAPON] = 0;
    block->combat.classByte = 0;
    KitPads(pads);
    KitRunFrames(24);
    return true;
}

TEST_F(KitOnMaps, TheFieldMapsEastZoneBringsAnEnemyTheLeaderStrikes)
{
    ASSERT_TRUE(LeaderOnTheFieldMap(RightThenStrike));
    std::vector<std::string> scripts = KitTrace({"script"});
    ASSERT_EQ(scripts.size(), 1u);
    // 256 + 19 k first reaches the zone (x > 380) at k = 7: frame 6.
    EXPECT_EQ(scripts[0], "6 script 23 by m0");
    const ObjectRecord &high = EnemyRecords[0], &target = EnemyRecords[1];
    ASSERT_TRUE(target.flags & OBJ_ACTIVE);
    EXPECT_EQ(high.y, (0x4000 | 16) << 12);
    EXPECT_EQ(target.x, 600 << 12);
    EXPECT_EQ(target.y, 16 << 12);
    EXPECT_EQ(target.z, -384 << 12);
    EXPECT_EQ(target.flags & (OBJ_HITTABLE | OBJ_PINNED), OBJ_HITTABLE) << "hittable, shown at once";
    EXPECT_EQ(EnemyCombatRecords[1].hp, 200);
    const ObjectRecord &leader = PartyRecords[0];
    EXPECT_GT(leader.x, (512 - 19) << 12) << "stopped at the blocking floor's edge";
    EXPECT_LE(leader.x, 512 << 12);
    EXPECT_EQ(leader.z, -384 << 12);
    EXPECT_TRUE(KitTrace({"damage"}).empty()) << "no blow before the button";

    KitRunFrames(16);
    // The mark's sparks (pool 3) apart from the rest.
    std::vector<std::string> blow, sparks;
    for (const std::string &l : KitTrace({"damage", "spawn", "sound", "later", "free"})) {
        (l.find(" p3:") != std::string::npos ? sparks : blow).push_back(l);
    }
    ASSERT_FALSE(blow.empty()) << "no blow landed";
    int hp = EnemyCombatRecords[1].hp;
    ASSERT_LT(hp, 200);
    ASSERT_GT(hp, 0);
    EXPECT_EQ(EnemyCombatRecords[0].hp, 200) << "the high one out of reach";
    // The attack starts in frame 24; its eight frames end seven later.
    std::vector<std::string> wanted = {"31 damage e1 amount " + std::to_string(200 - hp) + " hp " + std::to_string(hp),
                                       "31 spawn p1:0 type 80 parent e1 row 0 column -1",
                                       // the blow's sound at the member: sample 50, neither
                                       // critical nor quartered
                                       "31 sound m0 sample 50 pitch 1024 volume 4608"};
    EXPECT_EQ(KitFirstDifference(wanted, blow), "");
    // Frames 31 to 39: a spark a call while the countdown (at least 2) runs.
    int spawned = (int)std::count_if(sparks.begin(), sparks.end(), [](const std::string &l) {
        return l.find(" type 50 parent p1:0 ") != std::string::npos;
    });
    ASSERT_FALSE(sparks.empty());
    EXPECT_EQ(sparks[0], "31 spawn p3:0 type 50 parent p1:0 row 0 column -1");
    EXPECT_EQ(spawned, std::min(std::min((200 - hp) / 30 + 2, 15) + 1, 9));
}

// Blows on until the enemy dies (its HP lowered to 3); the blow that
// leaves 0 HP sets the dead bit in its frame and spawns the death effect
// of the map's kind (bit 0x200000: type 82) on the enemy, which runs in
// that frame (a higher slot): sound 31 near the listener (traced at twice
// its volume) and a drifting spark (pool-3 type 52) in each of its
// countdown + 1 calls (countdown 15 + a draw below 5), holding the enemy.
// Its hit timer of 16 stands still meanwhile and then counts down in the
// enemies' update of each later frame, so countdown + 16 frames on the
// enemy dies with sound 4, drops one to four records (the orb or chest, up
// to three coins) and its slot is freed, all in that frame.
uint16_t RightThenStrikes(int frame) { return frame < 20 ? PAD_RIGHT : frame >= 24 && frame % 4 == 0 ? PAD_CIRCLE : 0; }

TEST_F(KitOnMaps, BlowsOnTheFieldMapsEnemyUntilItDies)
{
    ASSERT_TRUE(LeaderOnTheFieldMap(RightThenStrikes));
    ASSERT_TRUE(EnemyRecords[1].flags & OBJ_ACTIVE);
    EnemyCombatRecords[1].hp = 3;   // the kit's member deals the least, 1 a blow
    auto freed = [] {
        for (const std::string &line : KitTrace({"free"})) {
            if (line.find(" free e1") != std::string::npos) return true;
        }
        return false;
    };
    for (int k = 0; k < 600 && !freed(); k++) KitRunFrames(1);
    std::vector<std::string> lines = KitTrace({"damage", "dead", "enemy", "drop", "free", "spawn", "sound"});
    std::string all;
    for (const std::string &line : lines) all += "\n" + line;
    std::vector<int> frames;
    std::vector<int> amounts;
    int killFrame = -1;
    for (const std::string &line : lines) {
        int frame, amount, hp;
        if (sscanf(line.c_str(), "%d damage e1 amount %d hp %d", &frame, &amount, &hp) == 3) {
            amounts.push_back(amount);
            if (hp == 0) killFrame = frame;
        }
    }
    // The first blow in frame 31; the enemy's hit timer refuses the next
    // blows for 16 frames: 3 blows, the third in frame 63.
    EXPECT_EQ(amounts, (std::vector<int>{1, 1, 1})) << all;
    ASSERT_EQ(killFrame, 63) << all;
    auto at = [&](const std::string &line) { return std::find(lines.begin(), lines.end(), line) - lines.begin(); };
    unsigned flags = 0;
    int deadFrame = -1;
    for (const std::string &line : lines) {
        int frame;
        unsigned f;
        if (sscanf(line.c_str(), "%d dead e1 flags %x", &frame, &f) == 2) deadFrame = frame, flags = f;
    }
    EXPECT_EQ(deadFrame, killFrame) << "the dead bit in the killing blow's frame" << all;
    EXPECT_EQ(flags & (OBJ_ACTIVE | OBJ_KNOCKED_OUT), OBJ_ACTIVE | OBJ_KNOCKED_OUT);
    int effect = -1;
    for (const std::string &line : lines) {
        int frame, slot;
        if (line.find(" type 82 parent e1 row 0 column -1") != std::string::npos &&
            sscanf(line.c_str(), "%d spawn p1:%d", &frame, &slot) == 2) {
            EXPECT_EQ(frame, killFrame) << all;
            effect = slot;
        }
    }
    ASSERT_GE(effect, 0) << "no death effect" << all;
    const std::string p1 = "p1:" + std::to_string(effect);
    std::vector<int> sparks;
    for (const std::string &line : lines) {
        int frame;
        if (line.find(" type 52 parent " + p1 + " ") != std::string::npos && sscanf(line.c_str(), "%d", &frame) == 1) {
            sparks.push_back(frame);
        }
    }
    ASSERT_GE(sparks.size(), 16u) << all;
    ASSERT_LE(sparks.size(), 20u) << all;
    for (size_t i = 0; i < sparks.size(); i++) EXPECT_EQ(sparks[i], killFrame + (int)i);
    const int countdown = (int)sparks.size() - 1;
    EXPECT_LT((size_t)at(std::to_string(killFrame) + " sound " + p1 + " sample 31 pitch 1024 volume 5120"), lines.size())
        << all;
    EXPECT_LT((size_t)at(std::to_string(killFrame + countdown) + " free " + p1), lines.size()) << all;
    const std::string end = std::to_string(killFrame + countdown + 16);
    size_t dies = at(end + " enemy e1 dies sound 4"), slotFreed = at(end + " free e1");
    ASSERT_LT(dies, lines.size()) << all;
    ASSERT_LT(slotFreed, lines.size()) << all;
    int drops = 0;
    for (size_t i = dies + 1; i < slotFreed; i++) {
        int frame, slot;
        if (lines[i].find(" drop ") == std::string::npos) continue;   // the drops' own spawns and sounds
        ASSERT_EQ(sscanf(lines[i].c_str(), "%d drop d%d from e1", &frame, &slot), 2) << lines[i];
        EXPECT_EQ(frame, killFrame + countdown + 16);
        drops++;
    }
    EXPECT_GE(drops, 1);
    EXPECT_LE(drops, 4);
    EXPECT_FALSE(EnemyRecords[1].flags & OBJ_ACTIVE);
    EXPECT_TRUE(EnemyRecords[1].flags & OBJ_KNOCKED_OUT);
}

// Map objects from placement entries, placed as the map load places a map's
// group: the field map's own two after its load; on a small map without
// any, a sprite and a model of the test's own, behind those placed, on the
// floor, their routine run by the field loop; a full list takes what fits.
void NoteMapObject(ObjectRecord *r) { KitNote("object %s type %d", NameOf(r).text, r->type); }

TEST_F(KitOnMaps, MapObjectsArePlacedAsTheMapLoadPlacesThem)
{
    ASSERT_TRUE(KitLoadMap(4));
    ASSERT_EQ(MapObjectCount, 2) << "the field map's group";
    EXPECT_TRUE(MapObjectRecords[0].sprite);
    EXPECT_EQ(MapObjectRecords[1].x, 256 << 12);
    EXPECT_EQ(MapObjectRecords[1].floorHeight, 16 << 12);

    KitReset();
    ASSERT_TRUE(KitLoadMap(1));
    ASSERT_EQ(MapObjectCount, 0) << "the small map has none";
    MapObjectEntry entries[3] = {};
    entries[0].kind = 0;   // a sprite, scaled 2048 x 4096
    entries[0].x = 100, entries[0].y = 16, entries[0].z = 100;
    entries[0].rotation[0] = 2048, entries[0].rotation[1] = 4096;
    entries[0].type = 6;
    entries[1].kind = 2;   // a model, turned a quarter
    entries[1].x = -200, entries[1].y = 16, entries[1].z = 50;
    entries[1].rotation[1] = 1024;
    entries[1].work = 0x00070003;
    entries[1].type = 5;
    entries[1].spawnParam1 = 9;
    entries[2].kind = 0xFFFFFFFFu;
    ObjectRecord *placed = KitPlaceMapObjects(entries);
    ASSERT_EQ(placed, &MapObjectRecords[0]);
    ASSERT_EQ(MapObjectCount, 2);
    const ObjectRecord &sprite = MapObjectRecords[0], &model = MapObjectRecords[1];
    EXPECT_EQ(sprite.flags, 0xC0200000u | OBJ_PROTECTED);
    EXPECT_EQ(sprite.renderBits, 1);
    EXPECT_EQ(sprite.sprite, nullptr) << "no sprite list on the small map";
    EXPECT_EQ(sprite.scaleX, 2048);
    EXPECT_EQ(sprite.scaleY, 4096);
    EXPECT_EQ(model.slot, 1);
    EXPECT_EQ(model.flags, 0xC0200000u | OBJ_PROTECTED) << "no solid face list: passable";
    EXPECT_EQ(model.renderBits, 0);
    EXPECT_EQ(model.scaleX, 4096);
    EXPECT_EQ(model.rotY, 1024);
    EXPECT_EQ(model.work20, 3);
    EXPECT_EQ(model.work22, 7);
    EXPECT_EQ(model.spawnParam1, 9);
    EXPECT_EQ(model.x, -200 << 12);
    EXPECT_EQ(model.floorHeight, 16 << 12) << "on the floor";
    EXPECT_EQ(sprite.floorHeight, 16 << 12);

    MapHandlerTables.mapObjects[5] = NoteMapObject;
    MapHandlerTables.mapObjects[6] = NoteMapObject;
    KitRunFrames(2);
    std::vector<std::string> wanted = {"0 object o0 type 6", "0 object o1 type 5", "1 object o0 type 6",
                                       "1 object o1 type 5"};
    EXPECT_EQ(KitFirstDifference(wanted, KitTrace({"object"})), "");

    // One free record left: the first entry takes it, the rest wait.
    MapObjectCount = MAP_OBJECT_CAPACITY - 1;
    EXPECT_EQ(KitPlaceMapObjects(entries), &MapObjectRecords[MAP_OBJECT_CAPACITY - 1]);
    EXPECT_EQ(MapObjectCount, MAP_OBJECT_CAPACITY);
    EXPECT_EQ(MapObjectRecords[MAP_OBJECT_CAPACITY - 1].x, 100 << 12);
    EXPECT_EQ(KitPlaceMapObjects(entries), nullptr);
}

// On the field map every generated spell names pool-1 type 0, the bolt: a
// member's cast at the start (facing +z) sends it along +z, its nose 120
// units ahead in frame 0, its shape the 100 units behind the nose and 50
// either side: an enemy placed 84 units ahead lies wholly inside it in
// that frame: the spell's damage, the bolt ended, the member unharmed.
TEST_F(KitOnMaps, AMembersSpellOnTheFieldMapSendsABoltIntoAnEnemy)
{
    ASSERT_TRUE(KitLoadMap(4));
    ObjectRecord *member = KitPlaceMember(0, 0, 100, 10, 256, 16, -384, 0);
    ObjectRecord *enemy = KitPlaceEnemy(0, 0, 100, 256, 16, -384 + 84);
    ASSERT_TRUE(CastItemEffect(member, 0, 0, -1, -1));
    std::vector<std::string> spawns = KitTrace({"spawn"});
    ASSERT_FALSE(spawns.empty());
    EXPECT_NE(spawns.back().find(" type 0 parent m0 "), std::string::npos) << spawns.back();
    KitRunFrames(12);
    std::vector<std::string> damage;
    for (const std::string &line : KitTrace({"damage"})) {
        if (line.find(" e0 ") != std::string::npos) damage.push_back(line);
    }
    ASSERT_EQ(damage.size(), 1u);
    EXPECT_EQ(damage[0].substr(0, 11), "0 damage e0");
    EXPECT_LT(EnemyCombatRecords[0].hp, 100);
    EXPECT_GT(enemy->hitTimer, 0);
    EXPECT_EQ(MemberCombatRecord(0)->hp, 100);
    std::vector<std::string> bolts;
    for (const std::string &line : KitTrace({"free"})) {
        if (line.find(" free p2:") != std::string::npos) bolts.push_back(line);
    }
    ASSERT_FALSE(bolts.empty());
    EXPECT_EQ(bolts[0], "0 free p2:0");
}
