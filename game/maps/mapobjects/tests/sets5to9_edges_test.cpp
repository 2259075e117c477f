// The edge cases of map sets 5 to 9, one row each: a set-up, frames, and
// what must hold, worked out by hand.
#include "map_object_fixture.h"
#include "base/globals.h"
#include "scripts/event_scripts.h"

// All rows share one fixture object, and SetUp runs once for the whole test, so the loop at the
// end puts the shared state back before each row. A row that needs a second set-up of its own
// calls KitReset again itself.
TEST_F(Edges, OfMapSets5To9)
{
    const EdgeCase cases[] = {
        {"the party lift comes down for a member over 40 units below",
         [](Edges &t) {
             t.UseMapSet(5);
             ObjectRecord *lift = t.Place(0, 18, 0, 600, 0);
             // 559 is 41 units below the lift's 600, just enough to call it. The member is 300
             // units to the side and never put on the lift, so the height alone must bring it
             // down, 14 units in three frames.
             KitPlaceMember(0, 1, 100, 10, 300, 559, 0, 0);
             KitRunFrames(3);
             EXPECT_EQ(lift->state, 101);
             EXPECT_EQ(lift->y >> 12, 600 - 14);
             // The first member has to be gone before the second half, or it would go on calling
             // the new lift. At 561 the new member is only 39 below.
             KitReset();
             t.UseMapSet(5);
             lift = t.Place(0, 18, 0, 600, 0);
             KitPlaceMember(0, 1, 100, 10, 300, 561, 0, 0);
             KitRunFrames(3);
             EXPECT_EQ(lift->y >> 12, 600) << "40 below stays";
         }},
        {"set 6's lift counts those standing on it, set 5's those over it",
         [](Edges &t) {
             for (int set : {5, 6}) {
                 // The two flag patterns tell the sets apart: set 5's lift goes up with either,
                 // set 6's only when OBJ_GUARDING is there too.
                 for (uint32_t bits : {(uint32_t)OBJ_MEMBER_OVER, (uint32_t)(OBJ_GUARDING | OBJ_MEMBER_OVER)}) {
                     KitReset();
                     t.UseMapSet(set);
                     ViewCentre[1] = 0;
                     ObjectRecord *lift = t.Place(0, 18, 0, 20, 0);
                     ObjectRecord *m = KitPlaceMember(0, 1, 100, 10, 0, 20, 0, 0);
                     // The link and the flags are written by hand instead of through StandOn, so
                     // that the member carries just the bits this pass is testing.
                     m->stoodOn = lift;
                     m->flags |= bits;
                     KitRunFrames(3);
                     bool rises = set == 5 || (bits & OBJ_GUARDING);
                     // Three frames lift it 14 units, 20 + 14 = 34; a lift that doesn't count the
                     // member stays at 20.
                     EXPECT_EQ(lift->y >> 12, rises ? 34 : 20) << set << " " << bits;
                 }
             }
         }},
        {"a dipping float sinks 9 + 8 ... + 0, rises 5 a call, pinned while stood on",
         [](Edges &t) {
             t.UseMapSet(5);
             ObjectRecord *f = t.Place(0, 19, 0, 100, 0);
             KitRunFrames(1);
             // The idle frame may have moved the float, so its height is put back to 100, the base
             // for the offsets collected below.
             f->y = 100 << 12;
             // Cleared here so that finding the bit set after the dip shows that the routine
             // itself set it again.
             f->flags &= ~OBJ_KNOCKED_OUT;
             t.StandOn(f);
             f->flags |= OBJ_GUARDING;
             KitRunFrames(1);
             EXPECT_EQ(f->state, 2);
             EXPECT_TRUE(f->flags & OBJ_PINNED);
             std::vector<int> ys;
             for (int i = 0; i < 19; i++) {
                 KitRunFrames(1);
                 ys.push_back((f->y >> 12) - 100);
             }
             // Ten calls down, by 9, 8, ... 1, 0, reach -(9 + 8 + ... + 1) = -45, with the last
             // step of 0 repeating it; nine calls up at 5 each give the 45 back, 19 calls in all.
             EXPECT_EQ(ys, (std::vector<int>{-9, -17, -24, -30, -35, -39, -42, -44, -45, -45, -40, -35, -30, -25,
                                              -20, -15, -10, -5, 0}));
             EXPECT_TRUE(f->flags & OBJ_KNOCKED_OUT) << "idle again";
             f->flags |= OBJ_GUARDING;
             KitRunFrames(1);
             EXPECT_TRUE(f->flags & OBJ_PINNED) << "stood on";
             // Only the flag is dropped, with no StepOff, so the pin is seen to follow
             // OBJ_GUARDING from frame to frame.
             f->flags &= ~OBJ_GUARDING;
             KitRunFrames(1);
             EXPECT_FALSE(f->flags & OBJ_PINNED);
         }},
        {"a thrown piece lives 21 to 30 calls after map bit 216, its 16 effects first",
         [](Edges &t) {
             t.UseMapSet(5);
             ObjectRecord *piece = t.Place(0, 16, 0, 0, 0);
             KitRunFrames(2);
             EXPECT_EQ(piece->state, 0) << "waits for its bit";
             // Map bit 216 is byte 27, bit 0, since 216 = 27 * 8.
             FlagBlock[27] |= 0x1;
             const int first = KitFrame();
             int calls = 0;
             // The limit of 40 ends the loop even if the piece never goes; it lies above the 30
             // calls allowed, so a piece that lives too long still fails the checks below.
             while ((piece->flags & OBJ_ACTIVE) && calls < 40) {
                 KitRunFrames(1);
                 calls++;
             }
             // work22 is read after the piece has gone inactive, so the record must keep its
             // lifetime; 20 to 29 there means 21 to 30 calls.
             EXPECT_EQ(calls, piece->work22 + 1);
             EXPECT_GE(calls, 21);
             EXPECT_LE(calls, 30);
             EXPECT_EQ(t.Count("spawn", first), 16);
             EXPECT_EQ(t.Count("spawn", first + 1), 0);
         }},
        {"the ride is refused while a member's z is 20 or more; it ends at step 200 with script 1 each",
         [](Edges &t) {
             t.UseMapSet(5);
             // 0x0C sets bits 2 and 3 of byte 31, which are map bits 250 and 251.
             FlagBlock[31] = 0x0C;
             ObjectRecord *ride = t.Place(0, 30, 0, 0, 0);
             ObjectRecord *a = KitPlaceMember(0, 1, 100, 10, 0, 0, 19, 0);
             // One member at 19 and one at 20 sit on either side of the limit, so the second alone
             // must hold the ride back although both stand on it.
             ObjectRecord *b = KitPlaceMember(1, 1, 100, 10, 0, 0, 20, 0);
             t.StandOn(ride, 0);
             t.StandOn(ride, 1);
             KitRunFrames(3);
             EXPECT_EQ(ride->state, 0);
             b->z = 19 << 12;
             KitRunFrames(1);
             EXPECT_EQ(ride->state, 2);
             EXPECT_EQ(TempBlock[0], 99);
             TempBlock[0] = 0;
             KitRunFrames(1);
             // Taken after the ride's first frame past its start, so the 200 steps run from frame
             // going to going + 199, the frame in which both scripts must appear.
             const int going = KitFrame();
             KitRunFrames(199);
             EXPECT_EQ(ride->state, 1);
             KitRunFrames(1);
             EXPECT_EQ(ride->state, 99);
             EXPECT_EQ(ride->gravity, 200);
             std::vector<std::string> scripts = t.Lines({"script"}, "script 1");
             EXPECT_EQ(scripts, (std::vector<std::string>{At(going + 199, "script 1 by m0"),
                                                          At(going + 199, "script 1 by m1")}));
             (void)a;
         }},
        {"a statue whose bits read 3 faces 3584 at once",
         [](Edges &t) {
             t.UseMapSet(6);
             // Puts the value 3 in bits 4 and 5 of byte 29, the pair that the statue placed with A
             // = 2 reads.
             FlagBlock[29] = 3 << 4;
             ObjectRecord *statue = t.Place(0, 13, 0, 0, 0, 2);
             KitRunFrames(1);
             // One frame is enough to reach 3584, seven eighths of a 4096 turn, so the heading is
             // set outright and not eased.
             EXPECT_EQ(statue->rotY, 3584);
         }},
        {"a falling rock with B of 8 or less waits one call",
         [](Edges &t) {
             t.UseMapSet(6);
             // The rock's A is 40, the number of this map bit, so it is free to start from its
             // first call.
             SetMapBit(40, 1);
             ObjectRecord *rock = t.Place(0, 12, 0, 0, 0, 40, 8);
             KitRunFrames(2);
             EXPECT_EQ(rock->state, 2) << "the delay 1";
             KitRunFrames(1);
             EXPECT_EQ(rock->state, 3);
         }},
        {"a column entered with byte 20 bit 0x80: no camera, no sound, types 25 and 27 start",
         [](Edges &t) {
             t.UseMapSet(8);
             ResetMapSet8Objects();
             FlagBlock[20] = 0x80;
             ResetViewPointers();
             // Kept after the reset so that the later comparison can show the column never pointed
             // the view at an eye position of its own.
             int32_t *eye = EyePositionPointer;
             ObjectRecord *column = t.Place(0, 26, 0, 100, 0);
             t.Place(1, 0, 0, 0, 0);
             ObjectRecord *shuttle = t.Place(2, 25, 300, 0, 0);
             ObjectRecord *popUp = t.Place(3, 27, 600, 0, 0);
             KitRunFrames(20);
             EXPECT_EQ(column->state, 2);
             EXPECT_EQ(column->y, 0);
             // The records of set 8 share this word; the column sets bit 0x20 in it.
             EXPECT_EQ(Set8Module.word & 0x20, 0x20u);
             EXPECT_EQ(EyePositionPointer, eye) << "no camera";
             EXPECT_EQ(t.Lines({"map"}, "o0 33").size(), 0u) << "no landing sound";
             EXPECT_GT(shuttle->y, 0);
             EXPECT_NE(popUp->state, 100);
         }},
        {"four floor switches on: the beacon goes dark and the record A away is not solid",
         [](Edges &t) {
             t.UseMapSet(8);
             // A = 5 counts from the beacon's own slot 0, so the linked record must sit in slot 5,
             // past the four switches in slots 1 to 4.
             ObjectRecord *beacon = t.Place(0, 59, 0, 0, 0, 5);
             beacon->red = beacon->green = beacon->blue = 255;
             ObjectRecord *linked = t.Place(5, 0, 0, 0, 0);
             // Made solid first, so that OBJ_PROTECTED at the end can only come from the frames
             // run here.
             linked->flags &= ~OBJ_PROTECTED;
             for (int i = 0; i < 4; i++) {
                 ObjectRecord *s = t.Place(1 + i, 58, 100 * i, 0, 300, 4 + i);
                 KitPlaceMember(i, 1, 100, 10, 100 * i, 0, 300, 0);
                 t.StandOn(s, i);
             }
             // The 60 frames outlast a switch's 40-call hold, so the bits also have to stay on
             // while members stand there.
             KitRunFrames(60);
             // The switches have A = 4 to 7, each its bit in byte 33: 0x10 + 0x20 + 0x40 + 0x80 =
             // 0xF0.
             EXPECT_EQ(FlagBlock[33], 0xF0);
             EXPECT_TRUE(linked->flags & OBJ_PROTECTED);
             EXPECT_LT(beacon->red, 8);
             for (int i = 0; i < 4; i++) EXPECT_EQ(MapObjectRecords[1 + i].state, 3);
         }},
        {"the hammer strikes a member within 50 units once in 60 calls",
         [](Edges &t) {
             t.UseMapSet(9);
             ObjectRecord *hammer = t.Place(0, 41, 0, 0, 0);
             hammer->rotY = 1024;   // the strike point 150 units along 0: +z
             ObjectRecord *struckMember = KitPlaceMember(0, 1, 1000, 10, 0, 0, 150, 0);
             // At z 260 it is 110 units past the strike point at z 150, well outside the 50 units.
             ObjectRecord *outOfReach = KitPlaceMember(1, 1, 1000, 10, 0, 0, 260, 0);
             std::vector<int> struck;
             for (int i = 0; i < 400; i++) {
                 // The frames run here don't count hitTimer down, so the test does. Counting
                 // before the frame also means a timer of 60 afterwards marks a new strike, as an
                 // old one would read 59 or less.
                 if (struckMember->hitTimer > 0) struckMember->hitTimer--;   // as the party update counts it
                 KitRunFrames(1);
                 if (struckMember->hitTimer == 60) struck.push_back(i);
                 EXPECT_EQ(outOfReach->hitTimer, 0);
             }
             // With fewer than two strikes the loop below would compare nothing and pass.
             ASSERT_GE(struck.size(), 2u);
             for (size_t i = 1; i < struck.size(); i++) EXPECT_GE(struck[i] - struck[i - 1], 60);
         }},
        {"a sound source of type 43 with B not 0 never moves; with B 0 it runs 64 calls once A is set",
         [](Edges &t) {
             t.UseMapSet(9);
             // A is already 1 here, so it is B = 5 alone that keeps this source still.
             ObjectRecord *still = t.Place(0, 43, 100, 0, 0, 1, 5);
             ObjectRecord *arc = t.Place(1, 43, 100, 0, 0, 0, 0);
             KitRunFrames(3);
             EXPECT_EQ(arc->state, 0) << "waits for A";
             arc->work20 = 1;
             KitRunFrames(64);
             EXPECT_EQ(still->x >> 12, 100);
             EXPECT_EQ(still->state, 0);
             EXPECT_EQ(arc->work22, 64);
             EXPECT_EQ(arc->flags & 0x50000000u, 0x50000000u);
             int32_t x = arc->x;
             KitRunFrames(5);
             EXPECT_EQ(arc->x, x) << "after its run it stays";
         }},
        {"a drifter placed beyond x -4030 starts falling in its first visible call",
         [](Edges &t) {
             t.UseMapSet(5);
             ObjectRecord *drifter = t.Place(0, 24, -4000, 500, 0);
             int calls = 0;
             // The number of calls before it starts falling isn't fixed by the test, so it waits
             // for state 1 and gives up after 120.
             while (drifter->state != 1 && calls < 120) {
                 KitRunFrames(1);
                 calls++;
             }
             ASSERT_EQ(drifter->state, 1);
             EXPECT_FALSE(drifter->flags & OBJ_HIDDEN);
             KitRunFrames(1);
             EXPECT_EQ(drifter->state, 2);
             EXPECT_EQ(drifter->work22, 5);
         }},
        {"a floor switch stepped on again while on restarts its 40-call hold",
         [](Edges &t) {
             t.UseMapSet(8);
             ObjectRecord *s = t.Place(0, 58, 0, 0, 0, 4);
             KitPlaceMember(0, 1, 100, 10, 0, 0, 0, 0);
             t.StandOn(s);
             KitRunFrames(1);
             EXPECT_EQ(FlagBlock[33], 0x10);
             EXPECT_EQ(s->busy, 40);
             t.StepOff();
             KitRunFrames(20);
             EXPECT_EQ(s->busy, 20);
             t.StandOn(s);
             KitRunFrames(1);
             EXPECT_EQ(s->busy, 40) << "the hold again";
             t.StepOff();
             // 40 calls run the hold down to 0 and one more switches the bit off.
             KitRunFrames(41);
             EXPECT_EQ(FlagBlock[33], 0) << "off once the hold ran out";
             EXPECT_EQ(s->spawnParam1, 1);
         }},
        {"a flip panel with A 256 or -1 does nothing",
         [](Edges &t) {
             t.UseMapSet(8);
             // The two values lie just past either end of 0 to 255.
             for (int a : {256, -1}) {
                 ObjectRecord *panel = t.Place(0, 10, 0, 0, 0, a);
                 panel->rotX = 77;
                 // Started by hand in state 1, so the panel has something to carry on with if its
                 // A were accepted.
                 panel->state = 1;
                 uint8_t before[VARIABLE_BLOCK_BYTES];
                 memcpy(before, FlagBlock, sizeof before);
                 KitRunFrames(3);
                 EXPECT_EQ(panel->state, 1);
                 EXPECT_EQ(panel->rotZ, 0);
                 EXPECT_EQ(memcmp(before, FlagBlock, sizeof before), 0);
             }
         }},
    };
    for (const EdgeCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A failed ASSERT returns only from its row's lambda, so the loop goes on to the next row;
        // this reset keeps what that row left behind out of it.
        KitReset();
        PlaceMapObjectRoutines();
        memset(FlagBlock, 0, sizeof FlagBlock);
        memset(ViewCentre, 0, sizeof ViewCentre);
        ClearMapObjectFaults();
        c.run(*this);
    }
}

// Every type of map sets 5 to 12 placed with odd words (negative, large,
// out of every table) runs 120 calls beside its neighbours: no write
// outside the variable blocks' bytes the routines own.
TEST_F(Edges, EveryRoutineOfSets5To12TakesOddWords)
{
    // The pairs are A and B: both negative, both zero, around the top of a byte, the two ends of
    // int16_t, and an ordinary small pair.
    const int16_t words[][2] = {{-1, -1}, {0, 0}, {255, 300}, {32767, -32768}, {7, 3}};
    for (int set = 5; set <= 12; set++) {
        for (const auto &w : words) {
            SCOPED_TRACE(testing::Message() << set << " " << w[0] << " " << w[1]);
            KitReset();
            UseMapSet(set);
            ResetMapSet8Objects();
            memset(FlagBlock, 0, sizeof FlagBlock);
            KitPlaceMember(0, 1, 100, 10, 0, 0, 0, 0);
            // Each type takes the slot of its own number, on a grid 100 units apart, eight to a
            // row: type 8 at (0, 100), type 63 at (700, 700). Close neighbours let the routines
            // act on one another.
            for (int type = 8; type < 64; type++) {
                Place(type, type, (type % 8) * 100, 0, (type / 8) * 100, w[0], w[1]);
            }
            KitRunFrames(120);
            uint8_t saved[VARIABLE_BLOCK_BYTES];
            memcpy(saved, ItemBlock, sizeof saved);
            KitRunFrames(1);
            EXPECT_EQ(memcmp(saved, ItemBlock, sizeof saved), 0) << "the key items untouched";
        }
    }
}
