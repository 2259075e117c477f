// The flash with effects as worked out by hand, checked on the kit's trace
// of 100 frames from its spawn in frame 0 (the flash is pool-1 slot 0, its
// effects pool-3 type 208 that stay): 99 calls with sounds at calls 1, 2,
// 49 and 99; 15 spawns while the tint rises by 8 to 240, 82 while it falls
// by 6 to black; its slot freed in its 99th call.
#ifndef GAME_OBJECTS_TESTS_FLASH_TRACE_H
#define GAME_OBJECTS_TESTS_FLASH_TRACE_H

#include "behaviour_kit.h"
#include "gtest/gtest.h"
#include <string>
#include <vector>

inline void ExpectTheFlashTrace()
{
    std::vector<std::string> sounds = {
        "0 sound 48 pitch 405 volume 4096 4096",
        "1 sound 48 pitch 682 volume 4096 4096",
        "48 sound 15 pitch 405 volume 6144 6144",
        "98 sound 17 pitch 800 volume 6144 6144",
    };
    EXPECT_EQ(KitFirstDifference(sounds, KitTrace({"sound"})), "");
    std::vector<std::string> spawns = KitTrace({"spawn"});
    ASSERT_EQ(spawns.size(), 1u + 15 + 82);
    EXPECT_EQ(spawns[1], "0 spawn p3:0 type 208 parent p1:0 row 0 column -1");
    EXPECT_EQ(spawns[15], "14 spawn p3:14 type 208 parent p1:0 row 0 column -1");
    EXPECT_EQ(spawns[16], "29 spawn p3:15 type 208 parent p1:0 row 0 column -1");
    EXPECT_EQ(spawns[97], "69 spawn p3:96 type 208 parent p1:0 row 0 column -1");
    std::vector<std::string> tints = KitTrace({"tint"});
    EXPECT_EQ(tints.front(), "0 tint 8 8 8 on");
    std::vector<std::string> turn = {"29 tint 240 240 240 on", "29 tint 234 234 234 on"};
    ASSERT_GE(tints.size(), 31u);
    EXPECT_EQ(std::vector<std::string>(tints.begin() + 29, tints.begin() + 31), turn);
    EXPECT_EQ(tints.back(), "69 tint 0 0 0 on");
    EXPECT_EQ(tints.size(), 30u + 41 + 1);
    EXPECT_EQ(KitTrace({"free"}), std::vector<std::string>{"98 free p1:0"});
}

#endif
