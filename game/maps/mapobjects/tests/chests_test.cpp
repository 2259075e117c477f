// Chests on hand-worked traces without a map: the key chest from the touch
// to closed, emptied and touched again, sealed chests, touches that do not
// count, the reveal effect (and a full pool 1), the town's chest with its
// bit in the party's flag blocks, the refill chest, the pools released at
// the end of each call and the offer's end with a chest index out of range.
#include "map_object_fixture.h"
#include "base/object_helpers.h"
#include "base/party_records.h"
#include "base/pools.h"
#include "drawing/message.h"
#include "scripts/event_scripts.h"
#include "scripts/item_offer.h"

namespace {

int RevealSaw;

// A reveal effect that is done at once: the chest (record 0) takes the
// state the effect found in its +152.
void RevealEnds(ObjectRecord *r)
{
    RevealSaw = r->savedHeading;
    MapObjectRecords[0].state = r->savedHeading;
    EndPoolObject(r);
}

class Chests : public WithMapObjects {
protected:
    void SetUp() override
    {
        WithMapObjects::SetUp();
        UseMapSet(1);
        member = KitPlaceMember(0, 1, 100, 10, 0, 0, -60, 0);
        memset(FlagBlock, 0, sizeof FlagBlock);
        memset(ItemBlock, 0, sizeof ItemBlock);
        memset(MemberBlockRecord(0)->items, 0, sizeof MemberBlockRecord(0)->items);
        FieldMessageWindow = nullptr;   // no field window: an offer is refused at once
        DoorViewRecords.eye[2] = 0;
    }
    // A chest of the type (map set 1's 22 by default) in record `slot`: its
    // number in the set-up word +48, key bit or -1 in A, map text or item
    // row in B, item slot and reveal effect in the set-up word +52.
    ObjectRecord *Chest(int number, int wordA, int wordB, int setUp52 = 0, int type = 22, int slot = 0)
    {
        ObjectRecord *r = Place(slot, type, 0, 0, 0, wordA, wordB);
        r->rotX = (int16_t)number;
        r->rotZ = (int16_t)setUp52;
        return r;
    }
    // The lid after each of n frames.
    std::vector<int> Lid(ObjectRecord *chest, int n)
    {
        std::vector<int> lid;
        for (int i = 0; i < n; i++) {
            KitRunFrames(1);
            lid.push_back(chest->rotZ);
        }
        return lid;
    }
    std::string At(int frame, const char *line) { return std::to_string(frame) + " " + line; }
    ObjectRecord *member;
};

std::vector<int> Steps(int from, int step, int n)
{
    std::vector<int> v;
    for (int i = 1; i <= n; i++) v.push_back(from + step * i);
    return v;
}

}  // namespace

// The touch call draws the eye's target (500 + d mod 300), plays map sound
// 8 (pitch 326, volume 12288), freezes the world and opens the lid by 35;
// 31 calls open it 1085.  Then the key bit and map text B, the opened bit
// (map bit 12), the close by 70 a call (16 calls), and rest once nobody
// touches it.  Touched again it shows state text 291 and closes.
TEST_F(Chests, AKeyChestGivesItsKeyOnceThenShowsItIsEmpty)
{
    ObjectRecord *chest = Chest(12, 5, 7);
    Touch(chest);
    KitRunFrames(1);
    std::vector<KitDraw> draws = KitDrawsBy("o0");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].frame, 0);
    EXPECT_EQ(chest->work92, 500 + draws[0].value % 300) << "the eye's target";
    EXPECT_EQ(DoorViewRecords.eye[2], chest->work92 >> 2) << "a quarter of the way";
    EXPECT_EQ(chest->rotZ, -35);
    EXPECT_EQ(chest->state, 2);
    EXPECT_TRUE(FieldFlags & FIELD_WORLD_FROZEN);
    EXPECT_TRUE(member->flags & OBJ_FROZEN);
    EXPECT_FALSE(chest->flags & OBJ_FROZEN) << "the chest keeps working";
    EXPECT_TRUE(chest->flags & OBJ_PROTECTED) << "not solid while open";

    EXPECT_EQ(Lid(chest, 30), Steps(-35, -35, 30));
    EXPECT_EQ(chest->state, 20);
    KitRunFrames(1);
    EXPECT_EQ(ItemBlock[0], 0x20) << "key bit 5";
    EXPECT_EQ(FlagBlock[1], 0) << "not marked yet";
    KitRunFrames(1);
    EXPECT_EQ(FlagBlock[1], 0x10) << "map bit 12";
    KitRunFrames(1);
    EXPECT_EQ(chest->state, 201);
    EXPECT_TRUE(member->flags & OBJ_FROZEN);
    std::vector<int> closing = Steps(-1085, 70, 15);
    closing.push_back(0);
    EXPECT_EQ(Lid(chest, 16), closing);
    EXPECT_EQ(chest->state, 202);
    EXPECT_FALSE(FieldFlags & FIELD_WORLD_FROZEN);
    EXPECT_FALSE(member->flags & OBJ_FROZEN);
    EXPECT_FALSE(chest->flags & OBJ_PROTECTED) << "solid again";
    KitRunFrames(3);
    EXPECT_EQ(chest->state, 202) << "the member still touches it";
    chest->contactBits = 0;
    KitRunFrames(1);
    EXPECT_EQ(chest->state, -1);
    EXPECT_EQ(KitTrace({"map", "object"}),
              (std::vector<std::string>{"0 map sound o0 8 pitch 326 volume 12288", "31 object text map 7 speaker m0"}));

    int again = KitFrame();
    Touch(chest);
    KitRunFrames(31);
    EXPECT_EQ(chest->state, 300);
    KitRunFrames(1);
    EXPECT_EQ(chest->state, 200);
    std::vector<std::string> texts = KitTrace({"object"});
    EXPECT_EQ(texts.back(), At(again + 31, "object text state 291 speaker m0"));
    EXPECT_EQ(ItemBlock[0], 0x20);
    KitRunFrames(17);
    EXPECT_EQ(chest->state, 202);
    EXPECT_EQ(chest->rotZ, 0);
}

// A negative number seals the chest: touches do nothing until a script
// writes -255, which opens it in the next call; once closed it is sealed
// again.
TEST_F(Chests, ASealedChestOpensOnlyOnRequest)
{
    ObjectRecord *chest = Chest(-12, 5, 7);
    for (int i = 0; i < 5; i++) {
        Touch(chest);
        KitRunFrames(1);
    }
    EXPECT_EQ(chest->state, -2);
    EXPECT_EQ(chest->rotZ, 0);
    EXPECT_TRUE(KitDrawsBy("o0").empty());
    EXPECT_FALSE(FieldFlags & FIELD_WORLD_FROZEN);

    chest->state = -255;
    int opened = KitFrame();
    KitRunFrames(1);
    EXPECT_EQ(chest->state, 2);
    EXPECT_EQ(chest->rotZ, -35);
    ASSERT_EQ(KitDrawsBy("o0").size(), 1u);
    EXPECT_EQ(KitDrawsBy("o0")[0].frame, opened);
    KitRunFrames(49);
    EXPECT_EQ(chest->state, 202);
    EXPECT_EQ(FlagBlock[1], 0x10) << "its number without the sign";
    chest->contactBits = 0;
    KitRunFrames(1);
    EXPECT_EQ(chest->state, -2) << "sealed again";
    Touch(chest);
    KitRunFrames(3);
    EXPECT_EQ(chest->state, -2);
}

// Only a touch (flag 0x40) by a toucher without flag 0x10000 opens it.
TEST_F(Chests, TouchesThatDoNotOpenIt)
{
    struct Case {
        const char *what;
        uint32_t toucherFlags;
        bool touchFlag;
    } cases[] = {
        {"a toucher out of the party's control", OBJ_NOT_CONTROLLED, true},
        {"standing on it only", 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        KitReset();
        member = KitPlaceMember(0, 1, 100, 10, 0, 0, -60, 0, c.toucherFlags);
        ObjectRecord *chest = Chest(12, 5, 7);
        for (int i = 0; i < 3; i++) {
            chest->contactBits = 0x11;
            chest->parent = member;
            if (c.touchFlag) chest->flags |= OBJ_HIT;
            KitRunFrames(1);
        }
        EXPECT_EQ(chest->state, -1);
        EXPECT_EQ(chest->rotZ, 0);
        EXPECT_TRUE(KitDrawsBy("o0").empty());
        EXPECT_FALSE(FieldFlags & FIELD_WORLD_FROZEN);
    }
}

// Reveal effect 5 (set-up word +52 high byte): pool-1 type 197, a copy of
// the chest spawned in call 31 with the next state (20) in its +152; the
// chest waits (999) and the effect, run in the same frame's pool update,
// hands it on.  With pool 1 full the chest goes on to 20 by itself.
TEST_F(Chests, TheRevealEffectHandsTheChestItsNextState)
{
    for (bool full : {false, true}) {
        SCOPED_TRACE(full ? "pool 1 full" : "pool 1 with room");
        KitReset();
        member = KitPlaceMember(0, 1, 100, 10, 0, 0, -60, 0);
        memset(ItemBlock, 0, sizeof ItemBlock);
        KitSetLiveRoutine(1, 197, RevealEnds);
        int filled = 0;
        while (full && KitSpawn(1, member, 200)) filled++;
        ObjectRecord *chest = Chest(12, 5, 7, 5 << 8);
        RevealSaw = 0;
        Touch(chest);
        KitRunFrames(30);
        EXPECT_EQ(chest->state, 2);
        KitRunFrames(1);
        std::vector<std::string> spawns = KitTrace({"spawn"});
        ASSERT_EQ(spawns.size(), (size_t)filled + (full ? 2 : 1)) << "the filling's own refusal, then the chest's";
        if (full) {
            EXPECT_EQ(spawns.back(), "30 spawn p1 full type 197 parent o0");
            EXPECT_EQ(RevealSaw, 0);
        } else {
            EXPECT_EQ(spawns.back().substr(0, 12), "30 spawn p1:");
            EXPECT_NE(spawns.back().find(" type 197 parent o0 row 0 column -1"), std::string::npos) << spawns.back();
            EXPECT_EQ(RevealSaw, 20) << "the key chest's next state";
        }
        EXPECT_EQ(chest->savedHeading, 0) << "the sealed flag back";
        EXPECT_EQ(chest->state, 20) << "never left waiting";
        KitRunFrames(1);
        EXPECT_EQ(ItemBlock[0], 0x20);
        EXPECT_EQ(chest->state, 100);
    }
}

// Map set 0's chest (type 17) marks itself in every member's flag block
// (merged) and leaves the map's variable block and the shared eye alone;
// one whose bit a member's block already holds shows state text 291.
TEST_F(Chests, TheTownChestKeepsItsBitInThePartysFlagBlocks)
{
    struct Case {
        int number;
        int presetMember;   // whose block holds the bit already, -1 none
        int stateAfterLid;
    } cases[] = {{10, -1, 20}, {11, 1, 300}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        KitReset();
        UseMapSet(0);
        member = KitPlaceMember(0, 1, 100, 10, 0, 0, -60, 0);
        KitPlaceMember(1, 1, 100, 10, 50, 0, -60, 0);
        memset(FlagBlock, 0, sizeof FlagBlock);
        for (int m = 0; m < 2; m++) memset(MemberBlockRecord(m)->flags, 0, sizeof MemberBlockRecord(m)->flags);
        uint8_t bit = (uint8_t)(1 << (c.number & 7));
        if (c.presetMember >= 0) MemberBlockRecord(c.presetMember)->flags[c.number >> 3] |= bit;
        MergePartyFlags();
        DoorViewRecords.eye[2] = 777;
        ObjectRecord *chest = Chest(c.number, 5, 7, 0, 17);
        Touch(chest);
        KitRunFrames(31);
        EXPECT_EQ(chest->state, c.stateAfterLid);
        KitRunFrames(2);
        for (int m = 0; m < 2; m++) {
            bool expected = c.presetMember < 0 || c.presetMember == m;
            EXPECT_EQ((MemberBlockRecord(m)->flags[1] & bit) != 0, expected) << m;
        }
        EXPECT_EQ(SystemFlagBlock[1], bit);
        for (uint8_t b : FlagBlock) EXPECT_EQ(b, 0);
        EXPECT_EQ(DoorViewRecords.eye[2], 777) << "its eased word is its own";
        std::vector<std::string> texts = KitTrace({"object"});
        EXPECT_EQ(texts, c.presetMember < 0 ? std::vector<std::string>{"31 object text map 7 speaker m0"}
                                            : std::vector<std::string>{"31 object text state 291 speaker m0"});
    }
}

// The refill chest (map set 0, type 18): a member carrying two or more of
// item 12063 is shown area text 70 instead of an offer; it holds the pools
// frozen with the world; it waits only for the touch flag to clear.
TEST_F(Chests, TheRefillChestRefusesAMemberWhoStillCarriesTwo)
{
    struct Case {
        int count;
        int stateAfterContent;
        uint8_t owed;
    } cases[] = {{2, 300, 0}, {1, 200, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.count);
        KitReset();
        UseMapSet(0);
        member = KitPlaceMember(0, 1, 100, 10, 0, 0, -60, 0);
        memset(ItemBlock, 0, sizeof ItemBlock);
        memset(MemberBlockRecord(0)->items, 0, sizeof MemberBlockRecord(0)->items);
        ItemRecord &item = MemberBlockRecord(0)->items[3];
        item.present = 1;
        item.identity = 12063;
        item.count = (uint16_t)c.count;
        ObjectRecord *effect = KitSpawn(1, member, 200);
        ASSERT_TRUE(effect);
        ObjectRecord *chest = Chest(12, -1, 0, 0, 18);
        Touch(chest);
        KitRunFrames(5);
        EXPECT_TRUE(effect->flags & OBJ_FROZEN) << "the pools stay frozen";
        KitRunFrames(27);
        EXPECT_EQ(chest->state, c.stateAfterContent);
        EXPECT_EQ(ItemBlock[32], c.owed) << "an offer refused: item 0 owed";
        KitRunFrames(1);
        std::vector<std::string> texts = KitTrace({"object"});
        EXPECT_EQ(texts, c.count >= 2 ? std::vector<std::string>{"32 object text area 70 speaker m0"}
                                      : std::vector<std::string>{});
        for (int n = 0; n < 20 && chest->state != 202; n++) KitRunFrames(1);
        ASSERT_EQ(chest->state, 202);
        chest->contactBits = 0x01;   // a contact, but no touch flag
        KitRunFrames(1);
        EXPECT_EQ(chest->state, -1);
    }
}

// Every call that does not end early releases the pools, also while the
// chest stands closed: pinned records stay frozen, the party too.
TEST_F(Chests, AClosedChestReleasesThePoolsEveryCall)
{
    ObjectRecord *chest = Chest(12, 5, 7);
    KitRunFrames(1);
    ASSERT_EQ(chest->state, -1);
    ObjectRecord *records[] = {KitSpawn(1, member, 200), KitSpawn(2, member, 200), KitSpawn(3, member, 200),
                               KitSpawn(3, member, 201)};
    for (ObjectRecord *r : records) {
        ASSERT_TRUE(r);
        r->flags |= OBJ_FROZEN;
    }
    records[3]->flags |= OBJ_PINNED;
    member->flags |= OBJ_FROZEN;
    KitRunFrames(1);
    for (int i = 0; i < 3; i++) EXPECT_FALSE(records[i]->flags & OBJ_FROZEN) << i;
    EXPECT_TRUE(records[3]->flags & OBJ_FROZEN) << "pinned";
    EXPECT_TRUE(member->flags & OBJ_FROZEN) << "only the pools";
}

// The offer's end finds the chest by the member's byte +65: an index past
// the map-object array changes no chest and is reported.
TEST_F(Chests, TheOffersEndWithAChestIndexOutOfRange)
{
    ObjectRecord *chest = Chest(12, -1, 0, 3);
    KitRunFrames(1);
    member->workByte = 0;
    member->parent = chest;
    TempBlock[ANSWER_VARIABLE] = 1;   // refused
    OfferedItem = 6;
    EXPECT_EQ(ChestItemTaken(member), 7);
    EXPECT_EQ(chest->state, 200);
    EXPECT_EQ(ItemBlock[35], 7) << "item slot 3 owes item 6";
    EXPECT_EQ(member->parent, &NullObjectRecord);
    EXPECT_TRUE(chest->flags & OBJ_ACTIVE) << "not ended by the offer";

    chest->state = -1;
    member->workByte = 200;
    EXPECT_EQ(ChestItemTaken(member), 7);
    EXPECT_EQ(chest->state, -1);
    EXPECT_EQ(MapObjectFaultCount("map object index"), 1);
}
