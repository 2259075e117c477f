// The helpers map objects share, as one table of worked cases: hearing and
// effect ranges, the distance-scaled volume, contact damage by selector and
// the push of a pushable object.
#include "map_object_fixture.h"
#include "base/combat_record.h"
#include "base/object_trace.h"
#include "base/pools.h"
#include "field/field_services.h"

namespace {

class Helpers : public WithMapObjects {};

// A record d units from the listener along x, y or z.
ObjectRecord At(int axis, int d)
{
    ObjectRecord r = {};
    (&r.x)[axis] = (d << 12) + 0x800;   // the fraction does not count
    r.slot = 5;
    return r;
}

}  // namespace

TEST_F(Helpers, NearListenerRangesAndTheScaledVolume)
{
    struct Case {
        const char *what;
        int axis, d, answer;
        const char *line;   // "" when nothing is played
    } cases[] = {
        {"sound at 1999", 0, 1999, 1, "0 sound @ sample 12 pitch 1024 volume 8192"},
        {"sound at 2000", 2, -2000, 0, ""},
        {"effect at 1799", 1, 1799, 1, ""},
        {"effect at 1800", 0, -1800, 0, ""},
        {"scaled at 250", 0, 250, 1, "0 sound effect 12 pitch 1024 left 3072 right 3072"},
        {"scaled at 999", 2, 999, 1, "0 sound effect 12 pitch 1024 left 4 right 4"},
        {"scaled at 1000", 1, 1000, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        KitReset();
        ObjectRecord r = At(c.axis, c.d);
        int answer;
        std::string what = c.what;
        if (what.rfind("sound", 0) == 0) {
            answer = PlaySoundNearListener(&r, 12, 1024, 4096);
        } else if (what.rfind("effect", 0) == 0) {
            answer = SpawnEffectNearListener(&r, 44, 0, -1);
            EXPECT_EQ((int)KitTrace({"spawn"}).size(), answer) << "pool-3 type 236";
        } else {
            answer = PlayDistanceScaledSound(&r, 12, 1024, 4096, 1000);
        }
        EXPECT_EQ(answer, c.answer);
        std::vector<std::string> sounds = KitTrace({"sound"});
        std::string line = c.line;
        if (line.find('@') != std::string::npos) line.replace(line.find('@'), 1, NameOf(&r).text);
        EXPECT_EQ(sounds, *c.line ? std::vector<std::string>{line} : std::vector<std::string>{});
    }
}

TEST_F(Helpers, AFullPoolIsNotReportedAsASpawn)
{
    ObjectRecord r = At(0, 10);
    int taken = 0;
    while (SpawnEffectNearListener(&r, 1, 0, -1)) taken++;
    EXPECT_GT(taken, 0);
    EXPECT_EQ(SpawnPool1EffectNearListener(&r, 1, 0, -1), 1);
    while (SpawnPool1EffectNearListener(&r, 1, 0, -1)) {}
    EXPECT_EQ(SpawnPool1EffectNearListener(&r, 1, 0, -1), 0);
}

TEST_F(Helpers, ContactDamageBySelector)
{
    struct Case {
        const char *what;
        int selector;
        uint8_t contact;
        int timer1;          // member 1's running hit timer
        uint32_t hit;
        int newTimer;        // given to the members hit
    } cases[] = {
        {"side contact", 0, 0x25, 0, 0x5, 60},    // members 0 and 2 touch a side; 1 stands on it (bit 5)
        {"standing", 1, 0x25, 0, 0x2, 60},
        {"selector 6", 6, 0x00, 0, 0x6, 9},
        {"a running timer", 6, 0x0F, 4, 0x4, 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        KitReset();
        for (int m = 0; m < 4; m++) KitPlaceMember(m, 0, 100, 0, m * 10, 0, 0, 0);
        PartyRecords[3].flags |= OBJ_KNOCKED_OUT;   // not living: never hit
        PartyRecords[1].hitTimer = (int16_t)c.timer1;
        ObjectRecord r = {};
        r.contactBits = c.contact;
        EXPECT_EQ(DamagePartyOnContact(&r, 10, c.selector, 2, c.newTimer == 60 ? 0 : c.newTimer), c.hit);
        EXPECT_EQ(r.contactBits, 0) << "always cleared";
        for (int m = 0; m < 4; m++) {
            bool hit = c.hit & 1u << m;
            EXPECT_EQ(MemberCombatRecord(m)->hp, hit ? 90 : 100) << m;
            EXPECT_EQ((PartyRecords[m].flags & OBJ_HIT) != 0, hit) << m;
            if (hit) EXPECT_EQ(PartyRecords[m].hitTimer, c.newTimer) << m;
        }
        if (c.timer1) EXPECT_EQ(PartyRecords[1].hitTimer, c.timer1) << "kept";
    }
}

TEST_F(Helpers, PushesAreHalvedSharedAndLimited)
{
    struct Case {
        const char *what;
        int32_t velocity;     // x velocity the pushers added (units)
        uint8_t pushers;
        uint32_t wall, stopMask;
        int moved;            // x after the step (units)
        int32_t motion;       // motion x after the step (20.12)
    } cases[] = {
        // 80 halved is 40, limited to 30; friction 30 - 7.5 = 22.5, less 1/256.
        {"40 after halving", 80 << 12, 0x1, 0, 0, 30, 0x16800 - (0x16800 >> 8)},
        {"one member", 20 << 12, 0x1, 0, 0, 10, 0x7800 - (0x7800 >> 8)},
        {"two as one", 40 << 12, 0x3, 0, 0, 10, 0x7800 - (0x7800 >> 8)},
        {"a wall in the stop mask", 20 << 12, 0x1, 0x800, 0x800, 0, -(0x7800 - (0x7800 >> 8))},
        {"a wall not in it", 20 << 12, 0x1, 0x800, 0x80, 10, 0x7800 - (0x7800 >> 8)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ObjectRecord r = {};
        r.state = 1;
        r.contactBits = c.pushers;
        r.vx = c.velocity;
        r.collision = c.wall;
        EXPECT_EQ(UpdatePushableObject(&r, c.stopMask), 0);
        EXPECT_EQ(r.x, c.moved << 12);
        EXPECT_EQ(r.work68, c.motion);
        EXPECT_EQ(r.y, 0) << "on its floor";
    }
}
