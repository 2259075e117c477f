// The map sets' own call-outs, grouped by what they read: the members'
// combat records (status changes), their positions (line-up, pushes, the
// exits that wait for everyone, floor plates), contacts and class bits,
// the one-time offer, the enemies' kinds (gates, guards), the story bits
// that pick the lighting; and the slots they take.
#include "script_fixture.h"
#include "collision_mesh.h"
#include "maps/call_outs.h"
#include "field/camera.h"
#include "scripts/event_scripts.h"
#include "field/field.h"
#include "field/field_services.h"
#include "scripts/item_offer.h"
#include "party/item_scripts.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "drawing/textures.h"
#include "field/field_hud.h"
#include "base/data_block.h"
#include "base/globals.h"
#include <string.h>

namespace {

// Positions carry 12 fraction bits, so one whole unit is 4096. The tables below hold whole units
// and pass through here before they reach a record or the camera.
int32_t Units(int v) { return v << 12; }

// Adds to the script fixture a party of three led by member 0 and a known state for the globals
// these call-outs read: status routines, floating numbers, collision mesh, frame counter and
// camera centre. Place and Shown let the tests set positions and read numbers without repeating
// the record layout.
class MapCallOuts : public WithScripts {
protected:
    void SetUp() override
    {
        WithScripts::SetUp();
        PartySize = 3;
        ControlledMember = 0;
        // Null entries stand for status routines that are not there, so a test sees a routine run
        // only if it put one in itself.
        memset(StatusEffectTable, 0, sizeof StatusEffectTable);
        memset(FloatingNumbers, 0, sizeof FloatingNumbers);
        // The free list has to be rebuilt along with the array; otherwise slots taken by the
        // erased numbers would still count as in use.
        InitFreeSlots(NumberFreeSlots, FLOATING_NUMBER_CAPACITY);
        CollisionMesh = nullptr;
        FieldFrameCounter = 0;
        memset(ViewCentre, 0, sizeof ViewCentre);
    }
    void TearDown() override
    {
        // The push test's mesh comes from a builder local to that test, so the pointer must not
        // outlast it.
        CollisionMesh = nullptr;
        memset(StatusEffectTable, 0, sizeof StatusEffectTable);
        WithScripts::TearDown();
    }
    void Place(int member, int x, int y, int z)
    {
        PartyRecords[member].x = Units(x);
        PartyRecords[member].y = Units(y);
        PartyRecords[member].z = Units(z);
    }
    // The live floating number, or null.
    static const FloatingNumber *Shown()
    {
        // A slot is live while its countdown is not 0; the first live one in array order is
        // returned, which is enough because the tests clear the array before expecting a number.
        for (const FloatingNumber &n : FloatingNumbers) {
            if (n.countdown) return &n;
        }
        return nullptr;
    }
};

// --- Combat records ------------------------------------------------------------------------

int StatusCalls;
ObjectRecord *StatusCaster, *StatusTarget;
uint32_t PutOnSlowness(ObjectRecord *caster, ObjectRecord *target, int)
{
    StatusCalls++;
    StatusCaster = caster;
    StatusTarget = target;
    // The low two bits of the slot give the member index, 0 to 3.
    CombatRecord *c = MemberCombatRecord(target->slot & 3);
    c->status |= 0x4;
    c->statusTimers[7] = 3;
    return 0;
}

// Fills one entry of StatusEffectTable at a time and checks that the argument reaches exactly that
// entry. If the call-out looked up another index it would find null, skip it, and the call count
// would stay 0.
TEST_F(MapCallOuts, StatusArgumentsCallTheirStatusRoutineOnTheNamedMember)
{
    const struct {
        int argument, routine;
    } cases[] = {{0, 7}, {1, 8}, {2, 10}, {3, 17}, {4, 30}, {9, 15}, {10, 34}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.argument);
        memset(StatusEffectTable, 0, sizeof StatusEffectTable);
        StatusEffectTable[c.routine] = PutOnSlowness;
        StatusCalls = 0;
        // The member comes from TempBlock[1], not from the record passed in: the call gets member
        // 0, yet caster and target must both be member 2.
        TempBlock[1] = 2;
        EXPECT_EQ(AdjustMemberStatusQuietly(&PartyRecords[0], c.argument), 0);
        EXPECT_EQ(StatusCalls, 1);
        EXPECT_EQ(StatusCaster, &PartyRecords[2]);
        EXPECT_EQ(StatusTarget, &PartyRecords[2]);
        EXPECT_EQ(MemberCombatRecord(2)->statusTimers[7], c.argument == 0 ? 10 : 3)
            << "only the first keeps the timer at 10 or more";
    }
    memset(StatusEffectTable, 0, sizeof StatusEffectTable);
    EXPECT_EQ(AdjustMemberStatus(nullptr, 1), 0) << "a routine not there yet is skipped";
    // The arguments run from 0 to 10, so 11 and -1 fall just outside; they must answer 0 and leave
    // no number on screen.
    EXPECT_EQ(AdjustMemberStatus(nullptr, 11), 0);
    EXPECT_EQ(AdjustMemberStatus(nullptr, -1), 0);
    EXPECT_EQ(Shown(), nullptr);
}

// The step is a twentieth of the maximum, not of the current value: 200 / 20 is 10 HP and 40 / 20
// is 2 MP. Arguments 5 and 6 add and take HP, 7 and 8 add and take MP. The number shown is the
// change that really happened, so 195 HP raised by 10 stops at 200 and shows 5. Colour 1 marks a
// gain and 0 a loss.
TEST_F(MapCallOuts, HpAndMpStepsByATwentiethStayInsideTheirRange)
{
    const struct {
        int argument;
        int16_t hp, mp, hpAfter, mpAfter;
        bool knockedOut;
        int16_t shown;
        uint8_t colour;
    } cases[] = {
        {5, 100, 20, 110, 20, false, 10, 1},
        {5, 195, 20, 200, 20, false, 5, 1},    // capped at the maximum
        {6, 100, 20, 90, 20, false, 10, 0},
        {6, 8, 20, 0, 20, true, 8, 0},         // knocked out at 0
        {7, 100, 10, 100, 12, false, 2, 1},
        {7, 100, 39, 100, 40, false, 1, 1},
        {8, 100, 10, 100, 8, false, 2, 0},
        {8, 100, 1, 100, 0, false, 1, 0},      // not below 0, and no knock-out
    };
    // Both variants must change the record in the same way; the quiet one differs only in showing
    // no number.
    for (bool quiet : {false, true}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << c.argument << " from " << c.hp << "/" << c.mp << (quiet ? " quietly" : ""));
            CombatRecord *r = MemberCombatRecord(1);
            r->maxHp = 200;
            r->maxMp = 40;
            r->hp = c.hp;
            r->mp = c.mp;
            // An earlier row may have knocked the member out, so status and flags are put back
            // before each one.
            r->status = 0;
            PartyRecords[1].flags = OBJ_ACTIVE | OBJ_PARTY_SIDE;
            // Wiped for each row, so that Shown can only find the number this row produced.
            memset(FloatingNumbers, 0, sizeof FloatingNumbers);
            InitFreeSlots(NumberFreeSlots, FLOATING_NUMBER_CAPACITY);
            TempBlock[1] = 5;   // member 1: two bits name it
            quiet ? AdjustMemberStatusQuietly(nullptr, c.argument) : AdjustMemberStatus(nullptr, c.argument);
            EXPECT_EQ(r->hp, c.hpAfter);
            EXPECT_EQ(r->mp, c.mpAfter);
            EXPECT_EQ((r->status & STATUS_DEAD) != 0, c.knockedOut);
            EXPECT_EQ((PartyRecords[1].flags & OBJ_KNOCKED_OUT) != 0, c.knockedOut);
            const FloatingNumber *n = Shown();
            if (quiet) {
                EXPECT_EQ(n, nullptr);
            } else {
                // An assertion that stops the test, because the next lines read through the
                // pointer.
                ASSERT_NE(n, nullptr);
                EXPECT_EQ(n->value, c.shown);
                EXPECT_EQ(n->colour, c.colour);
            }
        }
    }
}

// --- Positions ------------------------------------------------------------------------------

TEST_F(MapCallOuts, LineUpMovesTheLivingMembersBehindTheFirstAndFreezesThem)
{
    // Everyone starts on the same spot with heading 900, so any difference afterwards comes from
    // the line-up itself.
    PartySize = 4;
    for (int i = 0; i < 4; i++) {
        Place(i, 100, 0, 100);
        PartyRecords[i].rotY = 900;
    }
    PartyRecords[3].flags |= OBJ_KNOCKED_OUT;
    EXPECT_EQ(LineUpParty(nullptr, 0), 0);
    // From (100, 100) the first member stays, member 1 goes back 400 in z, member 2 goes back 50
    // in both x and z, and the knocked-out member 3 is left where it was, with its old heading and
    // unfrozen.
    const int expected[4][2] = {{100, 100}, {100, -300}, {50, 50}, {100, 100}};
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(PartyRecords[i].x, Units(expected[i][0]));
        EXPECT_EQ(PartyRecords[i].z, Units(expected[i][1]));
        EXPECT_EQ(PartyRecords[i].rotY, i == 3 ? 900 : 0);
        EXPECT_EQ((PartyRecords[i].flags & OBJ_FROZEN) != 0, i != 3);
    }
}

// A push moves the member by a fixed step, 24 for PushMember and 8 for PushMemberSlowly, and then
// asks whether there is still floor. If there is none, the position, face slots and collision bits
// go back to what they were and the velocity is reversed.
TEST_F(MapCallOuts, APushOffTheFloorPutsTheMemberBackAndTurnsItsMotion)
{
    CollisionMeshBuilder mesh;
    // The floor ends at 200 in both directions, so a push from x 190 would reach 214 and a slow
    // one from z 195 would reach 203; both must be refused.
    mesh.Floor(-200, -200, 200, 200, 0);
    CollisionMesh = mesh.Build();
    const struct {
        CallOut push;
        // Directions 0 to 3 are +x, +z, -x and -z. Direction 4 must neither move the member nor
        // turn it.
        int direction, x, z, xAfter, zAfter;
        bool turned;
    } cases[] = {
        {PushMember, 0, 0, 0, 24, 0, false},
        {PushMember, 1, 0, 0, 0, 24, false},
        {PushMember, 2, 0, 0, -24, 0, false},
        {PushMember, 3, 0, 0, 0, -24, false},
        {PushMemberSlowly, 0, 0, 0, 8, 0, false},
        {PushMemberSlowly, 3, 0, 0, 0, -8, false},
        {PushMember, 0, 190, 0, 190, 0, true},     // off the edge
        {PushMemberSlowly, 1, 0, 195, 0, 195, true},
        {PushMember, 4, 0, 0, 0, 0, false},        // no such direction
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.direction << " from " << c.x << "," << c.z);
        ObjectRecord &m = PartyRecords[0];
        Place(0, c.x, 0, c.z);
        // Emptied first, so that faces found at the previous row's place are not carried over to
        // this one.
        for (uint32_t &slot : m.faceSlots) slot = FACE_SLOT_EMPTY;
        FindModelFacesUnder(CollisionMesh, &m, 0);
        ResolveGroundCollision(&m);
        // If the member did not begin on the floor, a refused push could not be told from a bad
        // start, so the row stops here.
        ASSERT_FALSE(m.collision & 0x8800) << "starts on the floor";
        // Kept from before the push, to compare with what a refused push puts back.
        uint32_t slots[4];
        memcpy(slots, m.faceSlots, sizeof slots);
        uint32_t collision = m.collision;
        // Both parts are nonzero and of opposite sign, so a turn shows on each axis: (100, -50)
        // must become (-100, 50), even though the push itself is along one axis.
        m.vx = 100;
        m.vz = -50;
        EXPECT_EQ(c.push(&m, c.direction), 0);
        EXPECT_EQ(m.x, Units(c.xAfter));
        EXPECT_EQ(m.z, Units(c.zAfter));
        EXPECT_EQ(m.vx, c.turned ? -100 : 100);
        EXPECT_EQ(m.vz, c.turned ? 50 : -50);
        // Only a refused push has to keep the old faces; after a real move they may rightly
        // differ.
        if (c.turned) {
            EXPECT_EQ(memcmp(slots, m.faceSlots, sizeof slots), 0);
            EXPECT_EQ(m.collision, collision);
        }
    }
}

// Each counted member is frozen as soon as it has arrived, while the script waits until all of
// them have. It then runs once, for the leader if the leader counts, otherwise for the first
// member who does. Members out of the party or knocked out are neither waited for nor frozen.
TEST_F(MapCallOuts, TheExitRunsItsScriptOnceEveryCountedMemberHasArrived)
{
    // Script 1 marks the record it runs for.
    Scripts({{255}, {9, 3, 0, 65, VAR_ASSIGN, 7, 255}});
    // The ledge wants x above 1500 and y above -420, in variant 0: (1501, -419) has arrived, while
    // x 1500 or y -420 has not. The hall is the reverse, an area to be out of, in variant 2: x
    // 2299, x 3051 and z 621 are outside, but (2300, -220) is still inside.
    enum { LEDGE, HALL };
    const struct {
        const char *what;
        // Value and byte of the story flag that switches the exit off; with it set nobody is
        // frozen and no script runs, wherever the members stand.
        int exit, variant, flagByte, flagBit;
        int positions[3][3];
        uint32_t extraFlags[3];
        int leader;
        int runner;        // -1 none
        // Bit 0 is member 0, so 7 means all three and 5 means members 0 and 2. The airborne
        // member's row has 3: member 2 counts as arrived and the script runs, but it is not
        // frozen.
        int frozen;        // bit per member
    } cases[] = {
        {"all past the ledge", LEDGE, 0, 0, 0, {{1600, 0, 0}, {1501, -419, 0}, {2000, 50, 9}}, {}, 0, 0, 7},
        {"the leader runs it", LEDGE, 0, 0, 0, {{1600, 0, 0}, {1600, 0, 0}, {1600, 0, 0}}, {}, 2, 2, 7},
        {"one behind", LEDGE, 0, 0, 0, {{1600, 0, 0}, {1500, 0, 0}, {1600, 0, 0}}, {}, 0, -1, 5},
        {"one too low", LEDGE, 0, 0, 0, {{1600, 0, 0}, {1600, -420, 0}, {1600, 0, 0}}, {}, 0, -1, 5},
        {"switched off", LEDGE, 0, 32, 0x20, {{1600, 0, 0}, {1600, 0, 0}, {1600, 0, 0}}, {}, 0, -1, 0},
        {"other variant", LEDGE, 1, 0, 0, {{1600, 0, 0}, {1600, 0, 0}, {1600, 0, 0}}, {}, 0, -1, 0},
        {"a member out of the party waits nobody",
         LEDGE, 0, 0, 0, {{0, 0, 0}, {1600, 0, 0}, {1600, 0, 0}}, {OBJ_NOT_CONTROLLED, 0, 0}, 0, 1, 6},
        {"a knocked-out leader hands over",
         LEDGE, 0, 0, 0, {{1600, 0, 0}, {1600, 0, 0}, {1600, 0, 0}}, {0, OBJ_KNOCKED_OUT, 0}, 1, 0, 5},
        {"an airborne member arrives but stays free",
         LEDGE, 0, 0, 0, {{1600, 0, 0}, {1600, 0, 0}, {1600, 0, 0}}, {0, 0, OBJ_AIRBORNE}, 0, 0, 3},
        {"all out of the hall", HALL, 2, 0, 0, {{2299, 0, 0}, {3051, 0, 0}, {2500, 0, 621}}, {}, 0, 0, 7},
        {"one in the hall", HALL, 2, 0, 0, {{2299, 0, 0}, {2300, 0, -220}, {3051, 0, 0}}, {}, 0, -1, 5},
        {"the hall switched off", HALL, 2, 38, 0x02, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {}, 0, -1, 0},
        {"the hall in variant 0", HALL, 0, 0, 0, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {}, 0, -1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        memset(FlagBlock, 0, sizeof FlagBlock);
        FlagBlock[c.flagByte] = (uint8_t)c.flagBit;
        MapVariant = c.variant;
        ControlledMember = c.leader;
        for (int i = 0; i < 3; i++) {
            ObjectRecord &m = PartyRecords[i];
            // Built afresh for each row, because the row before may have left the frozen flag set.
            m.flags = OBJ_ACTIVE | OBJ_PARTY_SIDE | c.extraFlags[i];
            m.workByte = 0;
            // Freezing also resets the look: colours go to 255, the flat bit is dropped and the
            // hit timer goes to 0. The starting values differ from all of these, so a member that
            // was not frozen can be recognised by them.
            m.red = m.green = m.blue = 128;
            m.renderBits = RENDER_FLAT | RENDER_CULL;
            m.hitTimer = 5;
            Place(i, c.positions[i][0], c.positions[i][1], c.positions[i][2]);
        }
        // The counter keeps running from row to row, so only the difference says whether this call
        // started a script.
        int runs = EventScriptRuns;
        EXPECT_EQ((c.exit == LEDGE ? RunScriptWhenPartyInside : RunScriptWhenPartyOutside)(nullptr, 1), 0);
        EXPECT_EQ(EventScriptRuns - runs, c.runner >= 0 ? 1 : 0);
        for (int i = 0; i < 3; i++) {
            SCOPED_TRACE(i);
            const ObjectRecord &m = PartyRecords[i];
            // The script writes 7 into the record it runs for, which makes this byte show who ran
            // it; the others must still hold 0.
            EXPECT_EQ(m.workByte, i == c.runner ? 7 : 0);
            bool frozen = c.frozen >> i & 1;
            EXPECT_EQ((m.flags & OBJ_FROZEN) != 0, frozen);
            EXPECT_EQ(m.red, frozen ? 255 : 128);
            EXPECT_EQ(m.renderBits, frozen ? RENDER_CULL : RENDER_FLAT | RENDER_CULL);
            EXPECT_EQ(m.hitTimer, frozen ? 0 : 5);
        }
    }
}

// A plate is solved when each living member stands inside one of the plate's boxes, not
// necessarily the same box, and is high enough and not on a pass-under face. The rows put members
// on the very edges, so a limit moved by one unit fails a row: plate 1 takes z 599 at x -3700 but
// not 600, and plate 0 takes z 2200 there but not 2199.
TEST_F(MapCallOuts, PlatesAreSolvedOnlyWithTheWholeLivingPartyOnThem)
{
    const struct {
        const char *what;
        // Value 1 in story byte 31 switches plates 1 and 3 off, and value 2 does the same for
        // plates 0 and 2, so plate 3 is still solvable with 2.
        int plate, flags31;
        int positions[3][2];   // x, z of members 0-2
        // One height for all three members: 100 is high enough, 79 is not.
        int y;
        uint32_t collision;
        bool solved;
    } cases[] = {
        {"plate 3 by its first box", 3, 0, {{-4200, 450}, {-3220, 779}, {-3500, 600}}, 100, 0, true},
        {"plate 3 by all three boxes", 3, 0, {{-3500, 700}, {-3400, 300}, {-3220, -200}}, 100, 0, true},
        {"plate 3 misses its notch", 3, 0, {{-3500, 700}, {-3399, 300}, {-3220, -200}}, 100, 0, false},
        {"plate 1 middle box is short", 1, 0, {{-3700, 599}, {-3900, 779}, {-3300, 700}}, 100, 0, true},
        {"plate 1 past the middle box", 1, 0, {{-3700, 600}, {-3900, 779}, {-3300, 700}}, 100, 0, false},
        {"plate 0", 0, 0, {{-3900, 2020}, {-3700, 2200}, {-3220, 2999}}, 100, 0, true},
        {"plate 0 below the middle box", 0, 0, {{-3900, 2020}, {-3700, 2199}, {-3220, 2999}}, 100, 0, false},
        {"plate 2", 2, 0, {{-3300, 2700}, {-3400, 2400}, {-3300, 2100}}, 100, 0, true},
        {"plate 2 out at x", 2, 0, {{-3219, 2700}, {-3400, 2400}, {-3300, 2100}}, 100, 0, false},
        {"west of the room", 2, 0, {{-4201, 2700}, {-3400, 2400}, {-3300, 2100}}, 100, 0, false},
        {"down below", 3, 0, {{-3500, 600}, {-3500, 600}, {-3500, 600}}, 79, 0, false},
        {"on a pass-under face", 3, 0, {{-3500, 600}, {-3500, 600}, {-3500, 600}}, 100, 0x2000, false},
        {"plates 1 and 3 off", 3, 1, {{-3500, 600}, {-3500, 600}, {-3500, 600}}, 100, 0, false},
        {"plates 0 and 2 off leave 3 on", 3, 2, {{-3500, 600}, {-3500, 600}, {-3500, 600}}, 100, 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The first four map objects are the plates 0 to 3, so the plate number is also the record
        // index.
        memset(MapObjectRecords, 0, 4 * sizeof(ObjectRecord));
        FlagBlock[31] = (uint8_t)c.flags31;
        // A plate is only examined with 1 in work word 22. The 99 is a starting value that solving
        // turns into 206, so an unsolved plate is recognised by it.
        MapObjectRecords[c.plate].work22 = 1;
        MapObjectRecords[c.plate].work20 = 99;
        for (int i = 0; i < 3; i++) {
            Place(i, c.positions[i][0], c.y, c.positions[i][1]);
            PartyRecords[i].collision = c.collision;
        }
        EXPECT_EQ(PlatePuzzle(nullptr, 0), 0);
        EXPECT_EQ(MapObjectRecords[c.plate].work20, c.solved ? 206 : 99);
        EXPECT_EQ(MapObjectRecords[c.plate].savedHeading, c.solved ? 1 : 0);
    }
    FlagBlock[31] = 0;

    // A knocked-out member anywhere does not hold the plate back.
    memset(MapObjectRecords, 0, 4 * sizeof(ObjectRecord));
    MapObjectRecords[1].work22 = 1;
    MapObjectRecords[1].work20 = 99;
    // All three stand on plate 1; member 2 is then sent to the origin, far off the plate, and
    // knocked out, so the remaining two must be enough to solve it.
    for (int i = 0; i < 3; i++) Place(i, -3300, 100, 700);
    Place(2, 0, 0, 0);
    PartyRecords[2].flags |= OBJ_KNOCKED_OUT;
    PlatePuzzle(nullptr, 0);
    EXPECT_EQ(MapObjectRecords[1].work20, 206);

    // A plate left by its partner readies the partner; nobody living solves nothing.
    memset(MapObjectRecords, 0, 4 * sizeof(ObjectRecord));
    // With -1 here, plate 3 readies plate 1 and plate 0 readies plate 2. The records were just
    // zeroed, so the 99 found in the partners was written by the call-out and not by the test.
    MapObjectRecords[3].work22 = -1;
    MapObjectRecords[0].work22 = -1;
    PartySize = 0;
    PlatePuzzle(nullptr, 0);
    EXPECT_EQ(MapObjectRecords[1].work20, 99);
    EXPECT_EQ(MapObjectRecords[2].work20, 99);
    // Now plate 1 is examined with an empty party. A plain check that nobody is off the plate
    // would pass, so the count of living members has to matter too: 99 must stay and not become
    // 206.
    MapObjectRecords[1].work22 = 1;
    PlatePuzzle(nullptr, 0);
    EXPECT_EQ(MapObjectRecords[1].work20, 99);
}

TEST_F(MapCallOuts, PlacingAFixedRecordSharesItsPlace)
{
    FixedRecords[2].x = Units(10);
    FixedRecords[2].y = Units(-20);
    FixedRecords[2].z = Units(30);
    // The values all differ, so a field taken from the wrong place would show up.
    FixedRecords[2].collision = 0x1234;
    FixedRecords[2].floorHeight = Units(-20);
    for (int k = 0; k < 4; k++) FixedRecords[2].faceSlots[k] = 0x100 + k;
    memset(&SharedFixedPlacement, 0, sizeof SharedFixedPlacement);
    EXPECT_EQ(PlaceFixedRecord(nullptr, 2), 0);
    EXPECT_EQ(SharedFixedPlacement.x, Units(10));
    EXPECT_EQ(SharedFixedPlacement.y, Units(-20));
    EXPECT_EQ(SharedFixedPlacement.z, Units(30));
    EXPECT_EQ(SharedFixedPlacement.collision, 0x1234u);
    EXPECT_EQ(SharedFixedPlacement.faceSlots[3], 0x103u);
    // Cleared again, so that a copy made for index 4 or -1 would be seen.
    memset(&SharedFixedPlacement, 0, sizeof SharedFixedPlacement);
    PlaceFixedRecord(nullptr, 4);
    PlaceFixedRecord(nullptr, -1);
    EXPECT_EQ(SharedFixedPlacement.x, 0) << "only four records";
}

// --- Contacts, classes and the one-time offer --------------------------------------------

TEST_F(MapCallOuts, ContactMarksTheLivingMembersOnTheObject)
{
    // Of the contact bits, member 1 has none and member 3 is set but knocked out, which leaves
    // members 0 and 2 to be marked.
    PartySize = 4;
    MapObjectRecords[5].contactBits = 0x1D;   // members 0, 2, 3 (bit 4 is the standing bit)
    PartyRecords[3].flags |= OBJ_KNOCKED_OUT;
    for (ObjectRecord &m : PartyRecords) {
        // A small value in the low bits, to show that marking adds 0xA0000000 on top and keeps the
        // face: 7 becomes 0xA0000007.
        for (uint32_t &slot : m.faceSlots) slot = 0x00000007;
        // Marking also sets this counter back to 0, so it has to start at something else.
        m.offMeshCounter = 32;
    }
    MapObjectRecords[5].work22 = 1;
    MarkMembersByContact(nullptr, 5);
    EXPECT_EQ(PartyRecords[0].faceSlots[0], 7u) << "work word 22 not 0: nothing";
    MapObjectRecords[5].work22 = 0;
    // Neither 200 nor -1 names a map object, so these calls must leave the members alone.
    MarkMembersByContact(nullptr, 200);
    MarkMembersByContact(nullptr, -1);
    EXPECT_EQ(PartyRecords[0].faceSlots[0], 7u);
    EXPECT_EQ(MarkMembersByContact(nullptr, 5), 0);
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        bool marked = i == 0 || i == 2;
        for (uint32_t slot : PartyRecords[i].faceSlots) EXPECT_EQ(slot, marked ? 0xA0000007u : 7u);
        EXPECT_EQ(PartyRecords[i].offMeshCounter, marked ? 0 : 32);
    }
}

TEST_F(MapCallOuts, TextsAreSpokenByTheFirstLivingMemberOfTheClass)
{
    std::vector<Bytes> texts;
    // Twelve texts of one letter each, because the highest one asked for below is number 11.
    for (int i = 0; i < 12; i++) texts.push_back({(uint8_t)('a' + i), 0});
    Table(SLOT_TEXTS, texts);
    Close();
    const struct {
        CallOut routine;
        // TextByClass and TextByClassEleven have fixed texts, 4 and 11. For TextByClassBit the
        // text follows the argument, 5 plus it: argument 3 gives text 8 and argument 0 gives text
        // 5.
        int argument, text, speaker;   // speaker -1: nobody speaks
        uint8_t classes[3];
        uint32_t flags0;
    } cases[] = {
        {TextByClass, 0, 4, 0, {0, 8, 8}, 0},
        {TextByClass, 0, 4, 2, {8, 8, 1}, 0},
        {TextByClass, 0, 4, 2, {1, 8, 1}, OBJ_PINNED},
        {TextByClassEleven, 0, 11, 1, {9, 2, 8}, 0},
        {TextByClassBit, 3, 8, 1, {0, 8, 8}, 0},
        {TextByClassBit, 0, 5, -1, {0, 1, 7}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " by " << c.speaker);
        // The window is wiped for each row, since the row without a speaker expects to find no
        // text in it.
        MessageWindow *window = MessageWindowAt(0);
        memset(window, 0, sizeof *window);
        FieldMessageWindow = window;
        for (int i = 0; i < 3; i++) {
            MemberCombatRecord(i)->classByte = c.classes[i];
            PartyRecords[i].flags = OBJ_ACTIVE | OBJ_PARTY_SIDE;
        }
        // Only the first member gets the extra flag. In the pinned row members 0 and 2 share a
        // class, so the speaker moves from 0 to 2 purely because of the pin.
        PartyRecords[0].flags |= c.flags0;
        EXPECT_EQ(c.routine(nullptr, c.argument), 0);
        if (c.speaker < 0) {
            EXPECT_EQ(window->text, nullptr);
            continue;
        }
        EXPECT_EQ(window->speaker, &PartyRecords[c.speaker]);
        ASSERT_NE(window->text, nullptr);
        // Compares addresses, not letters: the window must point at the entry in the map block
        // itself.
        EXPECT_EQ(window->text, BlockTableEntry(map, SLOT_TEXTS, c.text)) << "the text runs from its start";
    }
}

// Sets up three items, two ropes and a lamp, an empty item list for member 0 and a free message
// window. Two globals carry the offer between calls: bit 0x40 of FlagBlock[36] says it is over,
// and ItemBlock[44] remembers an item still to be offered, stored as its number plus 1 so that 0
// can mean none.
class OnceOffer : public MapCallOuts {
protected:
    void SetUp() override
    {
        MapCallOuts::SetUp();
        Slot(SLOT_ITEM_TABLE, {1, 1, 1, 1, 1, 1, 1, 1});
        Close();
        MapItemTable = GameMemory(MEM_BLOCK_CHAIN + 0xC000);
        // The end is one past the last record, so items 0, 1 and 2 are valid.
        MapItemTableEnd = MapItemTable + 3 * ITEM_DATA_SIZE;
        memset(MapItemTable, 0, 3 * ITEM_DATA_SIZE);
        for (int n = 0; n < 3; n++) {
            // The name sits at the very start of an item record, which is why a taken item can
            // later be compared as a string.
            strcpy((char *)MapItemTable + n * ITEM_DATA_SIZE, n == 2 ? "Lamp" : "Rope");
            ((ItemRecord *)(MapItemTable + n * ITEM_DATA_SIZE))->itemFlags = ITEM_IDENTIFIED;
        }
        memset(MemberBlockRecord(0)->items, 0, sizeof MemberBlockRecord(0)->items);
        FieldMessageWindow = MessageWindowAt(0);
        memset(FieldMessageWindow, 0, sizeof *FieldMessageWindow);
    }
    // The question's end with the answer (0 yes).
    void Answer(int answer)
    {
        // The answer must be stored before the callback runs, because the callback acts on it. An
        // offer must already have been started, as it is what sets the callback.
        TempBlock[ANSWER_VARIABLE] = (uint8_t)answer;
        FieldMessageWindow->endCallback(&PartyRecords[0]);
        // Leaves the window as new, so that a later check for no text cannot see the previous
        // question.
        memset(FieldMessageWindow, 0, sizeof *FieldMessageWindow);
    }
};

// This variant counts the offer as made the moment the question appears: the bit is set before any
// answer is given, and a second call returns 1 without asking.
TEST_F(OnceOffer, GivenWhenTheQuestionStartsTheItemIsNotOfferedAgain)
{
    EXPECT_EQ(OfferItemOnce(&PartyRecords[0], 0), 0);
    EXPECT_EQ(OfferedItem, 1) << "the row's pick";
    EXPECT_TRUE(FlagBlock[36] & 0x40);
    EXPECT_EQ(ItemBlock[44], 0);
    Answer(0);
    EXPECT_TRUE(MemberBlockRecord(0)->items[9].present);
    EXPECT_EQ(OfferItemOnce(&PartyRecords[0], 0), 1);
    EXPECT_EQ(FieldMessageWindow->text, nullptr) << "nothing offered";
}

TEST_F(OnceOffer, AnOfferThatCannotStartIsRememberedAndOfferedNextTime)
{
    // Without a window the question cannot be asked, so the offer is not used up: the bit stays
    // clear and the picked item is kept for the next call.
    FieldMessageWindow = nullptr;
    EXPECT_EQ(OfferItemOnce(&PartyRecords[0], 0), 0);
    EXPECT_EQ(ItemBlock[44], 2) << "item 1 + 1";
    EXPECT_FALSE(FlagBlock[36] & 0x40);
    // 3 stands for item 2, the lamp, which must now be offered in place of the row's pick, item 1.
    ItemBlock[44] = 3;   // a refused lamp
    FieldMessageWindow = MessageWindowAt(0);
    EXPECT_EQ(OfferItemOnce(&PartyRecords[0], 0), 0);
    EXPECT_EQ(OfferedItem, 2) << "the refused item comes back";
    EXPECT_EQ(ItemBlock[44], 0);
}

// Here the offer ends only when the item is accepted. A refusal leaves the bit clear and the 3 in
// place, so the next call offers the same lamp; a yes sets the bit, clears the byte and hands the
// item over.
TEST_F(OnceOffer, GivenWhenTakenARefusalKeepsTheItemForNextTime)
{
    ItemBlock[44] = 3;
    EXPECT_EQ(OfferItemOnceWhenTaken(&PartyRecords[0], 0), 0);
    EXPECT_EQ(OfferedItem, 2);
    Answer(1);
    EXPECT_FALSE(FlagBlock[36] & 0x40);
    EXPECT_EQ(ItemBlock[44], 3);
    EXPECT_FALSE(MemberBlockRecord(0)->items[9].present);

    EXPECT_EQ(OfferItemOnceWhenTaken(&PartyRecords[0], 0), 0);
    EXPECT_EQ(OfferedItem, 2);
    Answer(0);
    EXPECT_TRUE(FlagBlock[36] & 0x40);
    EXPECT_EQ(ItemBlock[44], 0);
    EXPECT_STREQ((const char *)&MemberBlockRecord(0)->items[9], "Lamp");
    EXPECT_EQ(OfferItemOnceWhenTaken(&PartyRecords[0], 0), 1);
}

// --- Enemy kinds and the map's machinery ----------------------------------------------------

class Gates : public MapCallOuts {
protected:
    void SetUp() override
    {
        MapCallOuts::SetUp();
        memset(motion, 0, sizeof motion);
        motion[0x16 / 2] = 6;   // six frames: a gate opens up to frame 4
        motions[0] = (uint32_t)(uintptr_t)motion;
        // The motion data belongs to the fixture and goes away with it, so the real table is kept
        // here and put back in TearDown.
        savedTable = AnimationSetTable;
        AnimationSetTable = motions;
        for (int i = 0; i < 3; i++) {
            EnemyRecords[i].flags = OBJ_ACTIVE;
            // The upper byte differs between the records to show that it is ignored: 0x203 is kind
            // 3 and 0x104 is kind 4.
            EnemyRecords[i].kind = i == 2 ? 0x104 : 0x203;   // the kind byte is the low byte
            // An animation other than 0, so that the gates' reset to 0 can be seen and the kind 4
            // record can be shown untouched.
            EnemyRecords[i].animation = 5;
        }
    }
    void TearDown() override
    {
        AnimationSetTable = savedTable;
        MapCallOuts::TearDown();
    }
    // Steps until the first gate's frame changes; the frames it took.
    int StepsToMove(CallOut gate, ObjectRecord *object)
    {
        int16_t frame = EnemyRecords[0].frame;
        // The limit ends the search with 0 if the gate never moves; the longest wait expected
        // below is 11 steps.
        for (int n = 1; n <= 40; n++) {
            gate(object, 0);
            if (EnemyRecords[0].frame != frame) return n;
        }
        return 0;
    }
    uint16_t motion[16];
    uint32_t motions[1];
    uint32_t *savedTable;
};

// Follows a gate through a full cycle: set up on the first call, shut while there is no signal, a
// delay, opening by one frame every second step, held open, then closing by one frame every step
// once the signal goes.
TEST_F(Gates, AGateOpensOnItsSignalAndClosesWhenItGoes)
{
    OpenCloseEnemyKind3ByFlag(nullptr, 0);
    EXPECT_EQ(EnemyRecords[0].flags, OBJ_ACTIVE | 0x8001000u);
    EXPECT_EQ(EnemyRecords[1].animation, 0);
    EXPECT_EQ(EnemyRecords[2].flags, OBJ_ACTIVE) << "kind 4 is no gate";
    EXPECT_EQ(EnemyRecords[2].animation, 5);
    for (int i = 0; i < 20; i++) OpenCloseEnemyKind3ByFlag(nullptr, 0);
    EXPECT_EQ(EnemyRecords[0].frame, 0) << "no signal, no opening";
    FlagBlock[26] = 1;
    // One step to notice the signal, 8 of delay and 2 for the first frame make 11; each further
    // frame takes 2.
    EXPECT_EQ(StepsToMove(OpenCloseEnemyKind3ByFlag, nullptr), 11) << "the signal, 8 steps, then every second";
    EXPECT_EQ(StepsToMove(OpenCloseEnemyKind3ByFlag, nullptr), 2);
    // Frame 2 needs only four more steps to reach 4, so the rest of the 20 show that the gate
    // stops there: 6 - 2 is 4.
    for (int i = 0; i < 20; i++) OpenCloseEnemyKind3ByFlag(nullptr, 0);
    EXPECT_EQ(EnemyRecords[0].frame, 4) << "open at the frame count - 2";
    EXPECT_EQ(EnemyRecords[1].frame, 4);
    EXPECT_EQ(EnemyRecords[2].frame, 0);
    FlagBlock[26] = 0;
    // The first step notices that the signal is gone, the second goes from frame 4 to 3; the three
    // steps after that reach 0.
    EXPECT_EQ(StepsToMove(OpenCloseEnemyKind3ByFlag, nullptr), 2) << "the signal goes, then one frame a step";
    for (int i = 0; i < 3; i++) OpenCloseEnemyKind3ByFlag(nullptr, 0);
    EXPECT_EQ(EnemyRecords[0].frame, 0);
    // One more step at frame 0 brings the gate back to waiting, so that the count of 11 starts
    // from the same phase as before.
    OpenCloseEnemyKind3ByFlag(nullptr, 0);
    FlagBlock[26] = 1;
    EXPECT_EQ(StepsToMove(OpenCloseEnemyKind3ByFlag, nullptr), 11) << "and round again";
}

// The same cycle as above with another signal: an odd frame counter opens the gate and an even one
// closes it. The counter changes only where the test sets it, so the signal holds steady between
// those lines.
TEST_F(Gates, TheFrameCounterGateKeepsItsPhaseInTheObject)
{
    ObjectRecord object = {};
    object.state = 77;   // a stray state starts over
    FieldFrameCounter = 2;
    OpenCloseEnemyKind3(&object, 0);
    EXPECT_EQ(EnemyRecords[0].flags, OBJ_ACTIVE | 0x8001000u);
    for (int i = 0; i < 5; i++) OpenCloseEnemyKind3(&object, 0);
    EXPECT_EQ(EnemyRecords[0].frame, 0) << "even frames keep it shut";
    FieldFrameCounter = 3;
    EXPECT_EQ(StepsToMove(OpenCloseEnemyKind3, &object), 11);
    for (int i = 0; i < 20; i++) OpenCloseEnemyKind3(&object, 0);
    EXPECT_EQ(EnemyRecords[0].frame, 4);
    FieldFrameCounter = 4;
    EXPECT_EQ(StepsToMove(OpenCloseEnemyKind3, &object), 2);
}

TEST_F(Gates, GuardsOfKind4AndTheCollisionBit)
{
    SetKind4Guard(nullptr, 0);
    EXPECT_EQ(EnemyRecords[2].animation, 3);
    EXPECT_EQ(EnemyRecords[2].frame, 1);
    EXPECT_EQ(EnemyRecords[2].flags, OBJ_ACTIVE | 0x2008u);
    EXPECT_EQ(EnemyRecords[0].flags, OBJ_ACTIVE) << "kind 3 is no guard";
    // Argument 1 takes away the two flag bits that argument 0 set, but leaves animation 3 as it
    // is.
    SetKind4Guard(nullptr, 1);
    EXPECT_EQ(EnemyRecords[2].flags, OBJ_ACTIVE);
    EXPECT_EQ(EnemyRecords[2].animation, 3);
    ObjectRecord member = {};
    // 0x200 is bit 9 alone, and 0xFDFF is the low sixteen bits without it, so no other bit can
    // give the answer.
    member.collision = 0x200;
    EXPECT_EQ(IsCollisionBit9(&member, 0), 1);
    member.collision = 0xFDFF;
    EXPECT_EQ(IsCollisionBit9(&member, 0), 0);
}

class Lighting : public MapCallOuts {
protected:
    void SetUp() override
    {
        MapCallOuts::SetUp();
        CurrentMusic = 0;   // the descriptors' track: no music starts
        // Four descriptors, all of which the call-out is expected to change together.
        std::vector<Bytes> descriptors(4, Bytes(18, 0));
        for (Bytes &d : descriptors) d[2] = 255;   // no light animation
        Table(SLOT_MAP_DESCRIPTORS, descriptors);
        Close();
    }
    // The light is byte 1 of a descriptor, read from the map block because the call-out writes its
    // choice there.
    int Light(int d) { return BlockTableEntry(map, SLOT_MAP_DESCRIPTORS, d)[1]; }
};

// Bits 0x10 and 0x20 of the story byte pick the base light: 3, 4, 5 for both, or 0 for neither. In
// variant 0 the camera can change that, except with both bits, but only with z above 0 and x
// beyond 2000 on either side. With 0x10, x 2001 gives 7 while 2000 stays at 3; with 0x20, x -2001
// gives 6.
TEST_F(Lighting, TwoStoryBitsAndTheCameraPickTheLight)
{
    const struct {
        uint8_t bits;
        int variant, x, z, light;
    } cases[] = {
        {0x30, 0, 3000, 10, 5},
        {0x10, 0, 0, 0, 3},     {0x10, 0, 2001, 1, 7},  {0x10, 0, 2000, 1, 3},  {0x10, 0, 2001, 0, 3},
        {0x10, 1, 2001, 1, 3},  {0x20, 0, 0, 0, 4},     {0x20, 0, -2001, 1, 6}, {0x20, 0, -2000, 1, 4},
        {0x00, 0, 0, 0, 0},     {0x00, 0, 2001, 1, 2},  {0x00, 0, -2001, 1, 1}, {0x00, 2, -2001, 1, 0},
        {0x0F, 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "bits " << (int)c.bits << " at " << c.x << "," << c.z);
        FlagBlock[34] = c.bits;
        MapVariant = c.variant;
        // The camera centre uses the same 12 fraction bits as the positions; entry 0 is x and
        // entry 2 is z.
        ViewCentre[0] = Units(c.x);
        ViewCentre[2] = Units(c.z);
        EXPECT_EQ(MapVariantLight(nullptr, 0), 0);
        for (int d = 0; d < 4; d++) EXPECT_EQ(Light(d), c.light);
    }
}

TEST_F(Lighting, OneBitAloneEndsAfterSixRisesOf200Frames)
{
    // 0x20 is the one bit on its own; 0x01 is an unrelated flag that must come through the ending
    // unchanged.
    FlagBlock[34] = 0x21;
    // Counts only the calls that answered 0. The call that ends it is not among them, hence the +
    // 1 below: 1199 and 1 make 6 times 200. The limit of 2000 keeps a call-out that never ends
    // from hanging the test.
    int frames = 0;
    while (MapVariantLight(nullptr, 0) == 0 && frames < 2000) frames++;
    EXPECT_EQ(frames + 1, 1200);
    EXPECT_EQ(FlagBlock[34], 0x01) << "both bits cleared, the rest kept";
    for (int d = 0; d < 4; d++) EXPECT_EQ(Light(d), 0);
    // Set to 0 here, so that the last check can show byte 35 does not advance while both bits are
    // on.
    FlagBlock[35] = FlagBlock[36] = 0;
    FlagBlock[34] = 0x30;
    // 1300 calls go past the 1200 after which one bit alone would have ended.
    for (int i = 0; i < 1300; i++) ASSERT_EQ(MapVariantLight(nullptr, 0), 0) << "both bits never end";
    EXPECT_EQ(FlagBlock[35], 0);
}

// --- Slots --------------------------------------------------------------------------------

TEST_F(MapCallOuts, EachMapSetKeepsItsOwnCallOutsInTheirSlots)
{
    // The slots are fixed positions, so a routine that moves or turns up in a second set is an
    // error even if its own slot is right. Each row is therefore checked against all slots of all
    // sets.
    const struct {
        int set, slot;
        CallOut routine;
    } cases[] = {
        {14, 10, AdjustMemberStatus}, {15, 10, AdjustMemberStatusQuietly},
        {13, 12, RunScriptWhenPartyInside}, {16, 12, RunScriptWhenPartyOutside},
        {5, 13, PlatePuzzle}, {8, 11, MapVariantLight}, {10, 12, LineUpParty},
        {11, 13, MarkMembersByContact}, {14, 14, OfferItemOnce}, {15, 14, OfferItemOnceWhenTaken},
        {19, 5, TextByClass}, {19, 6, TextByClassBit}, {19, 10, TextByClassEleven},
        {21, 4, PlaceFixedRecord}, {6, 10, OpenCloseEnemyKind3}, {7, 10, OpenCloseEnemyKind3ByFlag},
        {22, 10, PushMember}, {22, 11, PushMemberSlowly}, {22, 12, IsCollisionBit9},
    };
    // Cleared to null first, so slots a set does not fill compare as different from any routine.
    CallOut tables[MAP_SETS][SET0_CALL_OUTS] = {};
    for (int set = 0; set < MAP_SETS; set++) PlaceCallOutsInto(set, tables[set]);
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "set " << c.set << " slot " << c.slot);
        for (int set = 0; set < MAP_SETS; set++) {
            for (int slot = 0; slot < SET0_CALL_OUTS; slot++) {
                bool here = set == c.set && slot == c.slot;
                if (here) {
                    EXPECT_EQ(tables[set][slot], c.routine);
                } else {
                    EXPECT_NE(tables[set][slot], c.routine) << set << " " << slot;
                }
            }
        }
    }
    // One routine in two sets: the guards of sets 14 and 15.
    for (int set = 0; set < MAP_SETS; set++) {
        for (int slot = 0; slot < SET0_CALL_OUTS; slot++) {
            bool here = (set == 14 || set == 15) && slot == 11;
            // Compares two truth values, so it fails both when the routine is missing from slot 11
            // of sets 14 or 15 and when it appears elsewhere.
            EXPECT_EQ(tables[set][slot] == SetKind4Guard, here) << set << " " << slot;
        }
    }
}

}  // namespace
