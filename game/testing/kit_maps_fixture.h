// The behaviour kit on the generated CD's maps: the plain CD on its drive,
// the banks and the kit reset for a KitLoadMap of the test's choice.
#ifndef GAME_TESTING_KIT_MAPS_FIXTURE_H
#define GAME_TESTING_KIT_MAPS_FIXTURE_H

#include "drawing_fixture.h"
#include "behaviour_kit.h"
#include "game_cd.h"
#include "base/archive.h"
#include "gtest/gtest.h"
#include <memory>

class WithKitMaps : public WithGameDrawing {
protected:
    void SetUp() override
    {
        WithGameDrawing::SetUp();
        cd.reset(new GameCdOnDrive("plain"));
        ASSERT_TRUE(cd->Ready());
        BaseBankBuffer = nullptr;
        CurrentDescriptor = nullptr;
        KitReset();
    }
    std::unique_ptr<GameCdOnDrive> cd;
};

#endif
