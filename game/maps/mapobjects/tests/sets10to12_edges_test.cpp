// The edge cases of map sets 10 to 12, one row each: a set-up, frames, and
// what must hold, worked out by hand.
#include "map_object_fixture.h"
#include "base/globals.h"
#include "base/pads.h"
#include <algorithm>

// Runs a table of cases inside one test: the loop at the end gives each row a fresh kit and hands
// it the fixture as t, since the lambdas capture nothing. A row selects a map set, places records
// by slot, type, position and parameters A and B, then runs frames and reads back record fields,
// map bits, FlagBlock bytes or lines of the trace. Rows play the collision's or a script's part by
// writing flags and states themselves between frames. Some rows walk several variants and reset
// the kit again for each, so what one leaves in the records does not reach the next.
TEST_F(Edges, OfMapSets10To12)
{
    const EdgeCase cases[] = {
        {"a set-10 lever sets set 10's word, not set 9's; set 10's reset clears it",
         [](Edges &t) {
             t.UseMapSet(10);
             ResetMapSet10Objects();
             ResetMapSet9Objects();
             ObjectRecord *lever = t.Place(0, 48, 0, 0, 0, 2);
             // Clearing this marker is what the collision does when a member touches or stands on
             // a record, so the lever takes its next call as a pull.
             lever->flags &= ~OBJ_KNOCKED_OUT;
             KitRunFrames(1);
             EXPECT_EQ(Set10SwitchWord, 0x02u);
             EXPECT_EQ(Set9SwitchWord, 0u);
             ResetMapSet10Objects();
             EXPECT_EQ(Set10SwitchWord, 0u);
         }},
        {"saved block 61 starts where bytes 38-43 left it once byte 37 bit 0x02 is set",
         [](Edges &t) {
             t.UseMapSet(10);
             // Three signed 16-bit values, high byte first: 0xFF38 is 65336 - 65536 = -200, 0x012C
             // is 300 and 0x0258 is 600.
             const uint8_t saved[6] = {0xFF, 0x38, 0x01, 0x2C, 0x02, 0x58};   // -200, 300, 600
             // With the bit clear the saved bytes must be ignored and overwritten by the placed
             // position; with it set they must win over the placed 10, 20, 30.
             for (int bit : {0, 0x02}) {
                 KitReset();
                 t.UseMapSet(10);
                 memcpy(&FlagBlock[38], saved, 6);
                 FlagBlock[37] = (uint8_t)bit;
                 ObjectRecord *b = t.Place(0, 61, 10, 20, 30);
                 KitRunFrames(1);
                 if (bit) {
                     // Positions are fixed point with 12 fraction bits, so the shift gives whole
                     // units.
                     EXPECT_EQ(b->x >> 12, -200);
                     EXPECT_EQ(b->z >> 12, 600);
                 } else {
                     EXPECT_EQ(b->x >> 12, 10) << "stores its placed position first";
                     EXPECT_EQ(FlagBlock[38] << 8 | FlagBlock[39], 10);
                 }
                 // Holds on both passes: a block that found the bit clear has set it itself after
                 // storing its position, so a later set-up takes the saved branch.
                 EXPECT_TRUE(FlagBlock[37] & 0x02);
             }
         }},
        {"a mechanism whose bit is set stays in state 1",
         [](Edges &t) {
             t.UseMapSet(11);
             // The second pass places a new record in the same slot without a kit reset, so the
             // bit is written both ways explicitly: the first pass leaves it at 1.
             for (int set : {0, 1}) {
                 ObjectRecord *m = t.Place(0, 22, 0, 0, 0, 100);
                 SetMapBit(100, set);
                 KitRunFrames(2);
                 EXPECT_EQ(m->state, 0) << "waits for a script";
                 m->state = 1;
                 KitRunFrames(3);
                 // With the bit clear the mechanism turns to 64, moves on to state 2 and sets the
                 // bit itself; with the bit already set it neither turns nor leaves state 1.
                 EXPECT_EQ(m->state, set ? 1 : 2);
                 EXPECT_EQ(m->rotY, set ? 0 : 64);
                 EXPECT_EQ(MapBit(100), 1);
             }
         }},
        {"a crumbling platform re-rolls both rates every call until stood on",
         [](Edges &t) {
             t.UseMapSet(11);
             ObjectRecord *p = t.Place(0, 39, 0, 0, 0);
             KitRunFrames(5);
             std::vector<KitDraw> draws = KitDrawsBy("o0");
             // Two draws a call over 5 calls. The check is an ASSERT because the lines below index
             // the vector; a failure ends this row alone, as it returns from the lambda.
             ASSERT_EQ(draws.size(), 10u);
             // The last pair, draws 8 and 9, is the one kept. The formula maps a draw to -15 to
             // 14: 37 gives 37 % 30 - 15 = -8.
             EXPECT_EQ(p->work20, draws[8].value % 30 - 15);
             EXPECT_EQ(p->work22, draws[9].value % 30 - 15);
             p->flags |= OBJ_GUARDING;
             KitRunFrames(2);
             EXPECT_EQ(p->state, 1);
             draws = KitDrawsBy("o0");
             // Of the two calls after the stand, the first still rolls, 10 + 2 = 12, and the
             // second draws nothing, so the rates stay fixed from there.
             ASSERT_EQ(draws.size(), 12u) << "rolled in the call it starts, not after";
             EXPECT_EQ(p->work20, draws[10].value % 30 - 15);
             EXPECT_EQ(p->work22, draws[11].value % 30 - 15);
         }},
        {"lever 15 in maps 1 and 3 shakes without sound; in map 0 map sound 20 every third count",
         [](Edges &t) {
             for (int map : {0, 1, 3}) {
                 KitReset();
                 t.UseMapSet(11);
                 CurrentMap = map;
                 ObjectRecord *l = t.Place(0, 15, 0, 0, 0, 40, 1);
                 KitRunFrames(1);
                 l->state = 1;
                 KitRunFrames(13);
                 EXPECT_EQ(l->state, 3) << map;
                 EXPECT_EQ(MapBit(40), 1);
                 // KitFrame gives the number of the frame about to run, so f + n in the trace is
                 // call n + 1 from here.
                 const int f = KitFrame();
                 KitRunFrames(50);
                 EXPECT_EQ(l->state, 4);
                 EXPECT_EQ(t.Lines({"shake"}, "shake").size(), 51u) << "50 calls and the rest";
                 std::vector<std::string> plain = t.Lines({"map"}, "plain");
                 if (map == 0) {
                     // Calls 3, 6, ... 48 of the 50 sound, at f + 2 to f + 47, which makes 16.
                     ASSERT_EQ(plain.size(), 16u);
                     EXPECT_EQ(plain[0], At(f + 2, "map sound plain 20 pitch 1024 volume 2048"));
                 } else {
                     EXPECT_TRUE(plain.empty());
                 }
             }
             // Puts the global back to map 0, as the loop leaves it at 3.
             CurrentMap = 0;
         }},
        {"sinking switch: scripts 4A to 4A + 3 every third call, then sound 26 and 16 effects 50",
         [](Edges &t) {
             t.UseMapSet(11);
             // A is 5, so the scripts are 4 * 5 = 20 to 23; B is 120, the map bit set when it is
             // stood on.
             ObjectRecord *s = t.Place(0, 38, 0, 0, 0, 5, 120);
             KitRunFrames(1);
             s->flags |= OBJ_GUARDING;
             KitRunFrames(1);
             EXPECT_EQ(MapBit(120), 1);
             const int f = KitFrame();
             KitRunFrames(12);
             // The scripts fall on calls 3, 6, 9 and 12, so the last one shares its frame, f + 11,
             // with the sound and the effects checked below.
             EXPECT_EQ(t.Lines({"script"}, "by o0"),
                       (std::vector<std::string>{At(f + 2, "script 20 by o0"), At(f + 5, "script 21 by o0"),
                                                 At(f + 8, "script 22 by o0"), At(f + 11, "script 23 by o0")}));
             EXPECT_EQ(t.CountAt("map", "o0 26 pitch 1024", f + 11), 1);
             EXPECT_EQ(t.CountAt("spawn", "type 242", f + 11), 16);
             // The sink grows by one unit a call, from 4 in the first to 15 in the twelfth: 12 *
             // (4 + 15) / 2 = 114 units down.
             EXPECT_EQ(s->y >> 12, -(4 + 5 + 6 + 7 + 8 + 9 + 10 + 11 + 12 + 13 + 14 + 15));
         }},
        {"the held lever holds while its member's pad holds a button of 0xA000",
         [](Edges &t) {
             t.UseMapSet(11);
             KitPlaceMember(0, 1, 100, 10, 500, 0, 0, 0);
             KitPlaceMember(1, 1, 100, 10, 600, 0, 0, 0);
             // Member 1 reads pad 3, so a lever that used the member's number as the pad's would
             // find nothing held.
             MemberControls[1].padNumber = 3;
             ObjectRecord *l = t.Place(0, 32, 0, 0, 0, 1);
             KitRunFrames(1);
             EXPECT_EQ(l->state, 99);
             l->state = 1;
             // 0xA000 is 0x8000 | 0x2000, and either bit alone must hold the lever; the two are
             // tried one after the other.
             PadEvents[3].held = 0x2000;
             KitRunFrames(10);
             EXPECT_EQ(l->state, 2);
             EXPECT_EQ(l->rotZ, 1000);
             PadEvents[3].held = 0x8000;
             KitRunFrames(5);
             EXPECT_EQ(l->state, 2);
             // 0x5FFF is the 16-bit complement of 0xA000: every other button held still counts as
             // letting go.
             PadEvents[3].held = 0x5FFF;
             KitRunFrames(11);
             EXPECT_EQ(l->state, 99);
             EXPECT_EQ(l->rotZ, 0);
             l->state = 1, l->work20 = 7;   // pulled again, by no such member: it lets go
             // Pad 3 holds both buttons here, so the release can come only from work20 naming no
             // member. Ten calls brought the first pull to state 2; this one runs one more and
             // finds state 3.
             PadEvents[3].held = 0xA000;
             KitRunFrames(11);
             EXPECT_EQ(l->state, 3);
             EXPECT_EQ(t.Lines({"map"}, "o0 16 pitch 2048").size(), 2u) << "the sound at each pull";
         }},
        {"tracked block 30 goes home unless inside its box; A outside 0-7 leaves the tables alone",
         [](Edges &t) {
             // The box spans x 200 to 400 and z -1400 to -1200 with its edges outside: 200 and 400
             // send the block home, while (201, -1399) lies just inside and stays. Home is (100,
             // -1300).
             struct Row {
                 int x, z;
                 bool stays;
             } rows[] = {{300, -1300, true}, {200, -1300, false}, {400, -1300, false}, {300, -1200, false},
                         {300, -1400, false}, {201, -1399, true}};
             for (const Row &row : rows) {
                 KitReset();
                 t.UseMapSet(12);
                 ResetMapSet12Objects();
                 // Must follow the reset, which fills the tables with the home positions and would
                 // overwrite this one. Entry 3 matches the A given to the block.
                 Set12Module.blockX[3] = row.x, Set12Module.blockY[3] = 0, Set12Module.blockZ[3] = row.z;
                 ObjectRecord *b = t.Place(0, 30, 0, 0, 0, 3);
                 KitRunFrames(1);
                 EXPECT_EQ(b->x >> 12, row.stays ? row.x : 100) << row.x << " " << row.z;
                 EXPECT_EQ(Set12Module.blockZ[3], row.stays ? row.z : -1300);
             }
             // The nearest values outside the eight entries on either side. The block must keep
             // its placed x of 7 and the entries their reset value of 100.
             for (int a : {-1, 8}) {
                 KitReset();
                 t.UseMapSet(12);
                 ResetMapSet12Objects();
                 ObjectRecord *b = t.Place(0, 30, 7, 8, 9, a);
                 KitRunFrames(2);
                 EXPECT_EQ(b->x >> 12, 7) << a;
                 for (int i = 0; i < 8; i++) EXPECT_EQ(Set12Module.blockX[i], 100);
             }
         }},
        {"the group sink never sinks for a party of one; it does for two",
         [](Edges &t) {
             for (int members : {1, 2}) {
                 KitReset();
                 t.UseMapSet(12);
                 ObjectRecord *p = t.Place(0, 35, 0, 100, 0);
                 for (int m = 0; m < members; m++) {
                     KitPlaceMember(m, 1, 100, 10, 0, 100, 0, 0);
                     t.StandOn(p, m);
                 }
                 KitRunFrames(3);
                 EXPECT_EQ(p->y >> 12, members == 1 ? 100 : 85) << "sinks from the call it starts";
             }
         }},
        {"the shuttle block's velocity words are (dx, 0, dz), then (-dx, 0, -dz)",
         [](Edges &t) {
             t.UseMapSet(12);
             // With A 10 and B 25 the block goes to 10, 20 and 30 before it turns, then back
             // through 20 and 10 to 0, hence three calls each way.
             ObjectRecord *s = t.Place(0, 13, 0, 0, 0, 10, 25);
             s->rotY = 0;   // rcos 4096: along x
             KitRunFrames(1);
             std::vector<int> vx;
             for (int i = 0; i < 6; i++) {
                 KitRunFrames(1);
                 EXPECT_EQ(s->vy, 0);
                 EXPECT_EQ(s->vz, 0);
                 vx.push_back(s->vx >> 12);
             }
             EXPECT_EQ(vx, (std::vector<int>{10, 10, 10, -10, -10, -10}));
             EXPECT_EQ(s->x >> 12, 0);
         }},
        {"the bounce pad: standers lose 5 percent, airborne with vy 25",
         [](Edges &t) {
             t.UseMapSet(12);
             ObjectRecord *p = t.Place(0, 41, 0, 0, 0, 5);
             ObjectRecord *m = KitPlaceMember(0, 1, 100, 10, 0, 0, 0, 0);
             ObjectRecord *other = KitPlaceMember(1, 1, 100, 10, 0, 0, 0, 0);
             // Both members are placed on the same spot but only member 0 has its contact bit set,
             // so the pad must go by the bits and not by position.
             p->contactBits = 0x10;   // member 0 stands on it
             KitRunFrames(1);
             EXPECT_TRUE(m->flags & OBJ_AIRBORNE);
             EXPECT_EQ(m->vy, 25 << 12);
             EXPECT_EQ(m->hitTimer, 60);
             EXPECT_FALSE(other->flags & OBJ_AIRBORNE);
             EXPECT_EQ(other->hitTimer, 0);
         }},
        {"the crusher: solid from A - 160, stops at A - 260 with sample 11 and damage 15",
         [](Edges &t) {
             t.UseMapSet(12);
             ObjectRecord *c = t.Place(0, 9, 0, 500, 0);
             // Set by hand so that the crusher is not solid to begin with and the call that clears
             // the flag can be seen.
             c->flags |= OBJ_PROTECTED;
             KitPlaceMember(0, 1, 100, 10, 0, 0, 0, 0);
             KitRunFrames(1);
             std::vector<int> ys;
             bool solid = false;
             // The bound of 30 ends the loop even if the crusher never leaves state 1.
             while (c->state == 1 && ys.size() < 30) {
                 t.Touch(c, 0);
                 KitRunFrames(1);
                 ys.push_back(c->y >> 12);
                 if (!(c->flags & OBJ_PROTECTED) && !solid) {
                     solid = true;
                     // 340 is the placed 500 less 160. The flag must clear in the call that
                     // crosses it: 348 is still above, 320 is the first below.
                     EXPECT_LE(ys.back(), 340);
                     EXPECT_GT(ys[ys.size() - 2], 340);
                 }
             }
             // The steps grow by 2 a call, from 12 to 32; the next would be 34, to 224, but the
             // fall is cut to 18 at 500 - 260 = 240.
             EXPECT_EQ(ys, (std::vector<int>{488, 474, 458, 440, 420, 398, 374, 348, 320, 290, 258, 240}));
             EXPECT_EQ(c->state, 2);
             EXPECT_EQ(t.Lines({"sound"}, "sample 11 pitch 1619").size(), 1u);
             EXPECT_EQ(PartyRecords[0].hitTimer, 60);
         }},
        {"the linked flip tile touches its records A and B away",
         [](Edges &t) {
             t.UseMapSet(12);
             ObjectRecord *a = t.Place(1, 55, 0, 0, 0);
             ObjectRecord *b = t.Place(2, 55, 0, 0, 0);
             ObjectRecord *other = t.Place(4, 55, 0, 0, 0);
             // A and B are offsets from the tile's own slot: 3 - 2 = 1 and 3 - 1 = 2. Record 4,
             // next to the tile on the other side, must stay untouched.
             ObjectRecord *tile = t.Place(3, 54, 0, 0, 0, -2, -1);
             KitRunFrames(1);
             EXPECT_FALSE(a->flags & OBJ_HIT);
             tile->flags |= OBJ_GUARDING;
             KitRunFrames(1);
             EXPECT_EQ(tile->state, 1);
             EXPECT_TRUE(a->flags & OBJ_HIT);
             EXPECT_TRUE(b->flags & OBJ_HIT);
             EXPECT_FALSE(other->flags & OBJ_HIT);
         }},
        {"the pulsing light's red stays within 210-250 until its bit",
         [](Edges &t) {
             t.UseMapSet(11);
             ObjectRecord *l = t.Place(0, 46, 0, 0, 0, 60);
             int lo = 255, hi = 0;
             for (int i = 0; i < 50; i++) {
                 KitRunFrames(1);
                 // The set-up call is left out of the range.
                 if (i == 0) continue;
                 lo = std::min(lo, (int)l->red), hi = std::max(hi, (int)l->red);
             }
             EXPECT_EQ(lo, 210);
             EXPECT_LE(hi, 250);
             // The low end must be met exactly, while the peak may fall up to 2 short of 250.
             EXPECT_GE(hi, 248);
             SetMapBit(60, 1);
             KitRunFrames(2);
             EXPECT_EQ(l->state, 2);
         }},
        {"sinking floor 12: s, v in the state, c, n in B; 0, 1, ... 24 units in its 25 calls",
         [](Edges &t) {
             t.UseMapSet(12);
             ObjectRecord *f = t.Place(0, 12, 0, 0, 0);
             KitRunFrames(1);
             EXPECT_EQ(f->state, 0) << "waits for a touch";
             f->flags &= ~OBJ_KNOCKED_OUT;
             KitRunFrames(1);
             EXPECT_EQ(f->state, 1);
             std::vector<int> sinks;
             for (int i = 0; i < 25; i++) {
                 int32_t y = f->y;
                 KitRunFrames(1);
                 sinks.push_back((y - f->y) >> 12);
                 if (i == 9) {
                     // State packs two bytes: the low one is the step, 1, and the high one the
                     // speed, 10 after ten calls. The high byte of work22 has counted the same ten
                     // calls.
                     EXPECT_EQ(f->state, 10 << 8 | 1);
                 }
                 if (i == 9) {
                     EXPECT_EQ(f->work22, 10 << 8);
                 }
             }
             // The first call sinks nothing as the speed starts at 0; the 25 calls add up to 24 *
             // 25 / 2 = 300 units.
             for (int i = 0; i < 25; i++) EXPECT_EQ(sinks[i], i);
             // Masked because the high byte may still hold the speed.
             EXPECT_EQ(f->state & 0xFF, 2);
         }},
        {"the slide runs event script A once past 45 and stops past 70",
         [](Edges &t) {
             t.UseMapSet(12);
             ObjectRecord *s = t.Place(0, 40, 0, 0, 0, 9);
             KitPlaceMember(0, 1, 100, 10, 150, 0, 0, 0);
             const int f = KitFrame();
             KitRunFrames(24);
             EXPECT_EQ(s->state, 2);
             KitRunFrames(1);
             EXPECT_EQ(s->state, 3);
             // 69 is 23 moves of 3 units, so two of the 25 calls do not move it, the script's call
             // being one of them.
             EXPECT_EQ(s->x >> 12, 69) << "3 units a call along its heading, none in the script's call";
             EXPECT_EQ(t.Lines({"script"}, "by o0"), (std::vector<std::string>{At(f + 16, "script 9 by o0")}));
         }},
        {"the charging block speeds up while A counts, slows to a stop and throws those before it",
         [](Edges &t) {
             t.UseMapSet(12);
             ObjectRecord *c = t.Place(0, 42, 0, 0, 0, 3);   // heading 0: along z
             ObjectRecord *a = KitPlaceMember(0, 1, 100, 10, 0, 0, 100, 0);
             ObjectRecord *b = KitPlaceMember(1, 1, 100, 10, 250, 0, 100, 0);
             KitRunFrames(1);
             EXPECT_EQ(c->z, 0) << "waits for a script";
             c->state = 1;
             KitRunFrames(1);
             EXPECT_EQ(a->vz, 100 << 12);
             EXPECT_EQ(a->vy, 10 << 12);
             EXPECT_TRUE(a->flags & OBJ_AIRBORNE);
             EXPECT_EQ(a->hitTimer, 60);
             EXPECT_EQ(b->x >> 12, 240) << "drawn 10 units toward its line";
             // Starts with the call already run above, so the list holds seven positions.
             std::vector<int> zs = {c->z >> 12};
             for (int i = 0; i < 6; i++) {
                 KitRunFrames(1);
                 zs.push_back(c->z >> 12);
             }
             // The steps are 1, 2, 3 while A counts its 3 calls, then 2, 1, 0 and -1: the last
             // call takes it back a unit as it reaches state 2.
             EXPECT_EQ(zs, (std::vector<int>{1, 3, 6, 8, 9, 9, 8}));
             EXPECT_EQ(c->state, 2);
         }},
        {"the rising float lies at -170 until byte 31 bit 0x04, then bobs between -77 and -63",
         [](Edges &t) {
             t.UseMapSet(11);
             ObjectRecord *f = t.Place(0, 21, 0, 0, 0);
             KitRunFrames(2);
             EXPECT_EQ(f->y >> 12, -170);
             FlagBlock[31] |= 0x04;
             KitRunFrames(1);
             EXPECT_EQ(f->y, -70 << 12);
             // Both start outside the bobbing range, so the first call replaces them.
             int lo = 0, hi = -1000;
             for (int i = 0; i < 60; i++) {
                 KitRunFrames(1);
                 lo = std::min(lo, (int)(f->y >> 12)), hi = std::max(hi, (int)(f->y >> 12));
             }
             EXPECT_EQ(lo, -77);
             // The shift rounds down, so a top between -64 and -63 reads as -64.
             EXPECT_EQ(hi, -64);
         }},
        {"proximity vanish in map 1 waits for byte 29 bit 0x04",
         [](Edges &t) {
             t.UseMapSet(11);
             CurrentMap = 1;
             ObjectRecord *v = t.Place(0, 24, 0, 0, 0, 7);
             // Within reach from the first frame, so the flag bit is all that holds the record in
             // state 0.
             KitPlaceMember(0, 1, 100, 10, 150, 0, 0, 0);
             KitRunFrames(3);
             EXPECT_EQ(v->state, 0);
             FlagBlock[29] |= 0x04;
             KitRunFrames(1);
             EXPECT_EQ(v->state, 1);
             KitRunFrames(14);
             EXPECT_EQ(v->state, 3);
             EXPECT_EQ(t.Lines({"script"}, "script 7 by o0").size(), 1u);
             CurrentMap = 0;
         }},
    };
    for (const EdgeCase &c : cases) {
        SCOPED_TRACE(c.name);
        KitReset();
        // The framework calls SetUp once for the whole test, so it is repeated here after the
        // reset to give every row the same start.
        SetUp();
        c.run(*this);
    }
}
