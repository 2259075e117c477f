// The spell tests' stage on the kit without a map: caster m0 (class 0) at
// the origin facing +z and an ally m1 100 units ahead in its reach.
#ifndef GAME_OBJECTS_TESTS_CASTER_FIXTURE_H
#define GAME_OBJECTS_TESTS_CASTER_FIXTURE_H

#include "tessel_test.h"
#include "behaviour_kit.h"
#include "party/combat.h"

class CasterAndAlly : public ::testing::Test {
protected:
    void SetUp() override
    {
        KitReset();
        caster = KitPlaceMember(0, 0, 100, 10, 0, 0, 0, 0);
        ally = KitPlaceMember(1, 0, 100, 10, 0, 0, 100, 0);
    }
    void Cast(int type) { ASSERT_EQ(StartSpellRecord(caster, type, 3, 9, 0, -1), 1); }
    ObjectRecord *caster, *ally;
};

#endif
