// Pads to members, and an enemy's view of its quarry.
#include "tessel_test.h"
#include "base/combat_record.h"
#include "base/object_helpers.h"
#include "base/objects.h"
#include "base/pads.h"
#include "base/random.h"
#include "console/geometry.h"
#include <string.h>

namespace {

// Drives two separate routines through the global records they work on. The assignment test walks
// a table: for each row it writes port types, pad event flags, member controls and party flags,
// calls AssignPadsToMembers once, then reads the pad numbers and event flags back. The Quarry
// tests set up one enemy and one member, change the fields under test, and call Look, which
// refills the output fields through GetTargetVector. Because the state outlives a single case,
// each loop writes its inputs again before the call.
enum { ADAPTER = 0x80, SINGLE = 0x41, N = PAD_NONE };

// One row holds the state before and after a single call. In the masks 0x071 means records 0, 4, 5
// and 6, the pads reachable with a single pad on port 0 and an adapter on port 1.
struct AssignCase {
    const char *what;
    uint8_t port0, port1;        // port types
    uint16_t present, assigned;  // bit r: pad event record r
    uint8_t pads[4];             // members' pad numbers before
    // The member number, not the array index, names the place whose pad is wanted: with {0, 0, 2,
    // 3} members 0 and 1 both want pad 0, and only member 0 gets it.
    uint8_t numbers[4];          // members' member numbers
    uint8_t outOfParty;          // bit m: member m's record has 0x10000
    uint8_t expectPads[4];
    uint16_t expectPresent, expectAssigned;
};

// Expected masks show side effects as well as the pads handed out. Giving up foreign pad 3 turns
// present 0x00C into 0x004, so that record loses its present flag along with its assigned flag,
// while pad 2 stays present but unassigned because its member is out of the party.
const AssignCase AssignCases[] = {
    {"nothing connected", ADAPTER, SINGLE, 0, 0, {N, N, N, N}, {0, 1, 2, 3}, 0, {N, N, N, N}, 0, 0},
    {"adapter on port 0: pads 0-3", ADAPTER, SINGLE, 0x00F, 0, {N, N, N, N}, {0, 1, 2, 3}, 0, {0, 1, 2, 3}, 0x00F, 0x00F},
    {"two pads, two members without", ADAPTER, SINGLE, 0x003, 0, {N, N, N, N}, {0, 1, 2, 3}, 0, {0, 1, N, N}, 0x003, 0x003},
    {"no adapter: 0, 4, none, none", SINGLE, SINGLE, 0x01F, 0, {N, N, N, N}, {0, 1, 2, 3}, 0, {0, 4, N, N}, 0x01F, 0x011},
    {"adapter on port 1: 0, 4, 5, 6", SINGLE, ADAPTER, 0x071, 0, {N, N, N, N}, {0, 1, 2, 3}, 0, {0, 4, 5, 6}, 0x071, 0x071},
    {"adapters on both: 0-3", ADAPTER, ADAPTER, 0x0FF, 0, {N, N, N, N}, {0, 1, 2, 3}, 0, {0, 1, 2, 3}, 0x0FF, 0x00F},
    {"a claimed pad is not taken twice", ADAPTER, SINGLE, 0x001, 0, {N, N, N, N}, {0, 0, 2, 3}, 0, {0, N, N, N}, 0x001, 0x001},
    {"a pad assigned already stays with its member", ADAPTER, SINGLE, 0x003, 0x002, {N, 1, N, N}, {0, 1, 2, 3}, 0,
     {0, 1, N, N}, 0x003, 0x003},
    {"a pad gone: both lose the mark", ADAPTER, SINGLE, 0x000, 0x004, {N, N, 2, N}, {0, 1, 2, 3}, 0, {N, N, N, N}, 0, 0},
    // Member 2, finding its place's pad 2 absent, clears pad 2's mark first.
    {"a pad gone, its place's pad free: taken", ADAPTER, SINGLE, 0x008, 0x004, {N, N, N, 2}, {0, 1, 2, 3}, 0,
     {N, N, N, 3}, 0x008, 0x008},
    {"out of the party on a foreign pad: given up", ADAPTER, SINGLE, 0x00C, 0x008, {N, N, 3, N}, {0, 1, 2, 3}, 0x4,
     {N, N, N, N}, 0x004, 0x000},
    {"out of the party on its own pad: kept", ADAPTER, SINGLE, 0x004, 0x004, {N, N, 2, N}, {0, 1, 2, 3}, 0x4,
     {N, N, 2, N}, 0x004, 0x004},
};

}  // namespace

TEST(PadAssignment, Cases)
{
    for (const AssignCase &c : AssignCases) {
        SCOPED_TRACE(c.what);
        memset(&RawPadBuffer, 0, sizeof RawPadBuffer);
        RawPadBuffer.ports[0].type = c.port0;
        RawPadBuffer.ports[1].type = c.port1;
        memset(PadEvents, 0, sizeof PadEvents);
        for (int r = 0; r < PAD_EVENT_RECORDS; r++) {
            // Shift binds tighter than &, and & tighter than ?:, so each test reads bit r of the
            // mask. The assignment replaces the whole flags word.
            PadEvents[r].flags = (c.present >> r & 1 ? PAD_PRESENT : 0) | (c.assigned >> r & 1 ? PAD_ASSIGNED : 0);
        }
        for (int m = 0; m < 4; m++) {
            MemberControls[m].padNumber = c.pads[m];
            MemberControls[m].memberNumber = c.numbers[m];
            // Every member stays active; a set bit m only adds the flag that takes the member out
            // of the party.
            PartyRecords[m].flags = c.outOfParty >> m & 1 ? OBJ_ACTIVE | OBJ_NOT_CONTROLLED : OBJ_ACTIVE;
        }
        AssignPadsToMembers();
        // The flags are packed back into masks so that one comparison per mask also catches a
        // record that should not have changed.
        uint16_t present = 0, assigned = 0;
        for (int r = 0; r < PAD_EVENT_RECORDS; r++) {
            present |= (PadEvents[r].flags & PAD_PRESENT ? 1 : 0) << r;
            assigned |= (PadEvents[r].flags & PAD_ASSIGNED ? 1 : 0) << r;
        }
        for (int m = 0; m < 4; m++) {
            EXPECT_EQ(MemberControls[m].padNumber, c.expectPads[m]) << "member " << m;
        }
        EXPECT_EQ(present, c.expectPresent);
        EXPECT_EQ(assigned, c.expectAssigned);
        EXPECT_EQ(PadEvents[8].flags & PAD_PRESENT, 0);  // record 8 is never connected
    }
}

namespace {

// An enemy in slot 3 facing +z (heading 0) and its quarry, member 1.
class Quarry : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitGeom();
        memset(&enemy_, 0, sizeof enemy_);
        memset(&member_, 0, sizeof member_);
        enemy_.slot = 3;
        // GetTargetVector receives only the enemy, so the quarry is reached through this pointer.
        enemy_.parent = &member_;
        member_.slot = 1;
        self_ = &EnemyCombatRecords[3];
        memset(self_, 0, sizeof *self_);
        self_->level = 5;
        self_->maxHp = 100;
        self_->hp = 100;
        // With this bit set an owner does not stop the enemy, which SpeedMultiplier relies on as
        // its normal case.
        self_->resistance = RESIST_PARTY_SCALED;
        memset(MemberCombatRecord(1), 0, sizeof(CombatRecord));
        // The enemy's side of the comparison is read from level, the member's from
        // experienceLevel: 20 against 5 gives the basic pressure of 15.
        MemberCombatRecord(1)->experienceLevel = 20;
    }
    void Look()
    {
        GetTargetVector(&enemy_, &pressure_, &distance_, &angle_, &speed_, &status_);
    }
    ObjectRecord enemy_, member_;
    CombatRecord *self_;
    // No expected result is -1, so an output the call failed to write would show up.
    int32_t pressure_ = -1, distance_ = -1, angle_ = -1, speed_ = -1;
    uint32_t status_ = 0;
};

}  // namespace

// Pressure is the level difference plus 32 minus 32 * hp / maxHp, held to 0..64. At 33 of 99 the
// health term is 1056 / 99 = 10 after truncation, giving 1 + 32 - 10 = 23. Status 0x200 puts 64 in
// place of the level difference.
TEST_F(Quarry, PressureFromLevelsAndHealth)
{
    struct {
        int level, hp, maxHp;
        uint32_t status;
        int expected;
    } cases[] = {
        {5, 100, 100, 0, 15},     // 20 - 5, unhurt
        {5, 50, 100, 0, 31},      // + 32 - 16
        {5, 0, 100, 0, 47},
        {40, 100, 100, 0, 0},     // clamped
        {0, 1, 100, 0x200, 64},   // 64 + 32 - 0, clamped
        {19, 33, 99, 0, 1 + 32 - 10},
        {5, 10, 0, 0, 15},        // no maximum: counts as unhurt
    };
    for (auto c : cases) {
        self_->level = (uint16_t)c.level;
        self_->hp = (int16_t)c.hp;
        self_->maxHp = (int16_t)c.maxHp;
        self_->status = c.status;
        Look();
        EXPECT_EQ(pressure_, c.expected) << c.level << " " << c.hp << "/" << c.maxHp;
        EXPECT_EQ(status_, c.status);
    }
}

TEST_F(Quarry, DistanceAndAngle)
{
    // Positions carry 12 fraction bits, so 4096 is one unit; the odd 4095 and 12 are fractions
    // that must not count.
    enemy_.x = 100 * 4096, enemy_.y = 0, enemy_.z = -50 * 4096;
    member_.x = 130 * 4096 + 4095, member_.y = 40 * 4096, member_.z = -50 * 4096 + 12;
    Look();
    EXPECT_EQ(distance_, SquareRoot0(30 * 30 + 40 * 40));  // whole units: 30, 40, 0
    EXPECT_EQ(angle_, 1024);                            // along +x
    // The angle is relative to the enemy's heading and wraps at 4096: 1024 - 5120 = -4096, which
    // becomes 0.
    enemy_.rotY = 1024 + 4096;
    Look();
    EXPECT_EQ(angle_, 0);
    // The quarry is now straight behind, half a turn from the heading.
    member_.x = enemy_.x, member_.z = enemy_.z - 10 * 4096;
    enemy_.rotY = 0;
    Look();
    EXPECT_EQ(angle_, 2048);

    self_->status = 0x08;  // a random 12-bit angle, one draw
    SeedGameRandom(1);
    Look();
    EXPECT_EQ(angle_, 41);
    // Seed 1 yields 41 and then 18467, so getting the second value here proves that Look consumed
    // exactly one number.
    EXPECT_EQ(GameRandom(), 18467);
}

// 4096 is full speed; 4915 and 3276 are 1.2 and 0.8 of it, truncated. Status 0x4 halves the speed
// whatever 0x4000 and 0x8000 say, and 0x40, 0x100 or OBJ_HELD stop the enemy. An owner stops it
// only when RESIST_PARTY_SCALED is absent.
TEST_F(Quarry, SpeedMultiplier)
{
    struct {
        uint32_t status, flags, resistance;
        bool owner;
        int32_t expected;
    } cases[] = {
        {0, 0, RESIST_PARTY_SCALED, false, 4096},
        {0x4000, 0, RESIST_PARTY_SCALED, false, 4915},
        {0x8000, 0, RESIST_PARTY_SCALED, false, 3276},
        {0xC000, 0, RESIST_PARTY_SCALED, false, 3276},    // the later test wins
        {0xC004, 0, RESIST_PARTY_SCALED, false, 2048},
        {0x4040, 0, RESIST_PARTY_SCALED, false, 0},
        {0x100, 0, RESIST_PARTY_SCALED, false, 0},
        {0, OBJ_HELD, RESIST_PARTY_SCALED, false, 0},
        {0, 0, 0, true, 0},                               // held by a hit test
        {0, 0, RESIST_PARTY_SCALED, true, 4096},
        {0, 0, 0, false, 4096},
    };
    ObjectRecord owner = {};
    for (auto c : cases) {
        self_->status = c.status;
        self_->resistance = c.resistance;
        enemy_.flags = c.flags;
        enemy_.owner = c.owner ? &owner : nullptr;
        Look();
        EXPECT_EQ(speed_, c.expected) << std::hex << c.status << " " << c.flags << " " << c.resistance;
    }
}
