// The town map set's odds and ends: the sound-cue ring, the appraiser's
// item offer, the party restore, the party menu's opening and the routines
// the town's tables hold.
#include "script_fixture.h"
#include "maps/call_outs.h"
#include "field/collision.h"
#include "base/globals.h"
#include "screens/menus/debug_menu.h"
#include "drawing/draw_2d.h"
#include "field/field_hud.h"
#include "platform/config.h"
#include "scripts/event_scripts.h"
#include "field/field.h"
#include "screens/menus/field_menu_entries.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "field/sound_cues.h"
#include "scripts/trigger_zones.h"
#include "drawing/positional_sound.h"
#include "base/behaviour_tables.h"
#include <string.h>
#include <vector>

namespace {

// One call of the cue player, with the position copied out of the pointer so that it can be
// checked after the call.
struct PlayedCue {
    int sample, pitch, volume;
    int32_t x, y, z;
};
std::vector<PlayedCue> Played;

void RecordCue(int sample, int pitch, int volume, const int32_t *position)
{
    Played.push_back({sample, pitch, volume, position[0], position[1], position[2]});
}

// Replaces the player behind SoundCuePlayer with RecordCue, so the ring runs without sound. Played
// and the ring are globals and must be emptied for each test; TearDown puts the real player back
// for the tests that follow.
class SoundCues : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearSoundCueRing();
        Played.clear();
        SoundCuePlayer = RecordCue;
    }
    void TearDown() override { SoundCuePlayer = PlaySoundAtPosition; }
    void Frames(int n)
    {
        for (int i = 0; i < n; i++) UpdateSoundCueRing();
    }
};

TEST_F(SoundCues, GroupsPlayWhenTheirCountdownEnds)
{
    // Group 1: two cues, next group 3 frames later; group 2: one cue, last.
    static const SoundCue list[] = {
        {7, 3, 2, 0, 1024, 4096}, {8, 0, 0, 0, (uint16_t)-512, 2048}, {9, 0, 1, 0, 2048, 100}};
    const int32_t at[3] = {0x10000, -0x2000, 0x30000};
    // The delay of 3 and the count of 2 stand in the group's first cue. The second cue's zeros are
    // not taken as a delay, or the entry would be freed before group 2.
    SoundCueEntry *entry = QueueSoundCue(list, at);
    EXPECT_EQ(entry, &SoundCueRing[0]);
    EXPECT_EQ(SoundCueWriteIndex, 1);
    EXPECT_TRUE(Played.empty()) << "nothing plays while queuing";
    Frames(1);
    ASSERT_EQ(Played.size(), 2u) << "the first group plays on the next frame";
    EXPECT_EQ(Played[0].sample, 7);
    EXPECT_EQ(Played[1].sample, 8);
    EXPECT_EQ(Played[1].pitch, -512) << "pitch is signed";
    EXPECT_EQ(Played[1].volume, 2048);
    EXPECT_EQ(Played[0].x, 0x10000);
    EXPECT_EQ(Played[0].y, -0x2000);
    EXPECT_EQ(Played[0].z, 0x30000);
    Frames(2);
    EXPECT_EQ(Played.size(), 2u);
    // Group 1 played on frame 1, frames 2 and 3 were silent, and frame 4, three after the first,
    // plays group 2.
    Frames(1);
    ASSERT_EQ(Played.size(), 3u) << "the second group after the first group's delay";
    EXPECT_EQ(Played[2].sample, 9);
    EXPECT_EQ(entry->list, nullptr) << "a delay of 0 frees the entry";
    Frames(300);
    EXPECT_EQ(Played.size(), 3u);
}

TEST_F(SoundCues, TheRingWrapsOverTheOldestEntry)
{
    static const SoundCue once[] = {{1, 0, 1, 0, 1024, 4096}};
    static const SoundCue last[] = {{2, 0, 1, 0, 1024, 4096}};
    const int32_t at[3] = {0, 0, 0};
    // The entry keeps a pointer to its list, which therefore has to outlive the countdown; the
    // lists here are static.
    for (int i = 0; i < SOUND_CUE_ENTRIES; i++) QueueSoundCue(once, at);
    EXPECT_EQ(SoundCueWriteIndex, 0);
    EXPECT_EQ(QueueSoundCue(last, at), &SoundCueRing[0]) << "the 33rd list takes entry 0";
    Frames(1);
    // 33 lists were queued but 32 play: the one overwritten in entry 0 is lost. Entries play in
    // ring order, so the newest list, in entry 0, is heard first.
    ASSERT_EQ(Played.size(), (size_t)SOUND_CUE_ENTRIES);
    EXPECT_EQ(Played[0].sample, 2);
    EXPECT_EQ(Played[1].sample, 1);
}

// The town routines leave their results in globals such as TempBlock, FieldFlags and the member
// blocks, so these are cleared before each test and no result can be left from the one before.
class TownRoutines : public WithScripts {
protected:
    void SetUp() override
    {
        WithScripts::SetUp();
        PartySize = 2;
        for (int m = 0; m < PARTY_CAPACITY; m++) memset(MemberBlockRecord(m), 0, sizeof(PartyMemberBlock));
        FieldFlags = 0;
        memset(TempBlock, 0, VARIABLE_BLOCK_BYTES);
    }
    // Rebuilds the whole record, which also clears the 0x8000 flag an offer sets; calling it again
    // on the same slot makes the item available for another offer.
    ItemRecord *Item(int member, int slot, const char *name, int16_t price = 0, uint32_t mask = 0)
    {
        ItemRecord *item = &MemberBlockRecord(member)->items[slot];
        memset(item, 0, sizeof *item);
        strncpy((char *)item, name, 16);
        item->price = price;
        item->effectiveMask = mask;
        return item;
    }
};

TEST_F(TownRoutines, OfferNextItemWalksTheItemsByName)
{
    struct Case {
        int16_t price;
        uint32_t mask;
        int priceClass, locked;
    };
    // Prices up to 350 are class 0, 351 is already class 1, 1001 class 2 and 5001 class 3; a
    // negative price falls in class 0. Mask bit 0x400 locks the item unless 0x4000000 is set as
    // well, so 0x4000400 gives 0.
    const Case cases[] = {
        {350, 0, 0, 0}, {351, 0x400, 1, 1}, {1001, 0x4000400, 2, 0}, {5001, 0x401, 3, 1}, {-5, 0, 0, 0},
    };
    for (const Case &c : cases) {
        Item(1, 3, "Sword", c.price, c.mask);
        EXPECT_EQ(OfferNextItem(&PartyRecords[1], 0), 0);
        EXPECT_EQ(TempBlock[59], c.priceClass) << c.price;
        EXPECT_EQ(TempBlock[58], c.locked) << std::hex << c.mask;
    }
    // Offers go by slot, not by the order of these calls: Rope from 0, Shield from 2, Sword from
    // 3, Lamp from 7. The rope in slot 5 gets no offer of its own.
    Item(1, 0, "Rope");
    Item(1, 2, "Shield");
    Item(1, 5, "Rope");
    Item(1, 7, "Lamp");
    Item(1, 3, "Sword");
    EXPECT_EQ(OfferNextItem(&PartyRecords[1], 0), 0);
    EXPECT_STREQ((const char *)OfferedItemName, "Rope");
    // The picture's x is 24 times the slot: 0 for slot 0, and 48 for the shield in slot 2.
    EXPECT_EQ(MenuPictureX, 0);
    EXPECT_EQ(MenuPictureY, 24);
    EXPECT_EQ(TempBlock[60], 3);
    EXPECT_EQ(TempBlock[61], 1);
    EXPECT_EQ(TempBlock[62], 0);
    EXPECT_EQ(TempBlock[63], 1);
    EXPECT_TRUE(MemberBlockRecord(1)->items[5].itemFlags & 0x8000) << "the second rope goes with the first";
    EXPECT_EQ(OfferNextItem(&PartyRecords[1], 0), 0);
    EXPECT_STREQ((const char *)OfferedItemName, "Shield");
    EXPECT_EQ(MenuPictureItem, 2);
    EXPECT_EQ(MenuPictureX, 48);
    EXPECT_EQ(OfferNextItem(&PartyRecords[1], 0), 0);
    EXPECT_STREQ((const char *)OfferedItemName, "Sword");
    EXPECT_EQ(OfferNextItem(&PartyRecords[1], 0), 0);
    EXPECT_STREQ((const char *)OfferedItemName, "Lamp");
    // The return value is 0 while an item is offered and 1 at the end, when TempBlock[63] also
    // drops from 1 to 0.
    EXPECT_EQ(OfferNextItem(&PartyRecords[1], 0), 1) << "nothing is left";
    EXPECT_EQ(TempBlock[63], 0);
    EXPECT_EQ(OfferNextItem(&PartyRecords[0], 0), 1) << "member 0 carries nothing";
}

TEST_F(TownRoutines, RestoreHealsEveryMemberAndMakesASavePlace)
{
    // Runs to PARTY_CAPACITY although PartySize is 2, because the restore does not stop at the
    // party's size. The maxima differ by member, so values taken from the wrong record would show.
    for (int m = 0; m < PARTY_CAPACITY; m++) {
        CombatRecord *r = MemberCombatRecord(m);
        r->maxHp = (int16_t)(100 + m);
        r->maxMp = (int16_t)(50 + m);
        r->hp = 1;
        r->mp = 0;
        r->status = 0x4 | STATUS_DEAD;
        r->statusTimers[2] = 90;
        r->hpPerTick = 5;
        r->mpPerTick = 6;
        r->lastAmount = 77;
        r->statusKind = 3;
    }
    CurrentSavePlace = 9;
    // The routine has the signature of a map hook, but it needs none of the four arguments.
    RestoreWholeParty(nullptr, nullptr, nullptr, nullptr);
    for (int m = 0; m < PARTY_CAPACITY; m++) {
        CombatRecord *r = MemberCombatRecord(m);
        EXPECT_EQ(r->hp, 100 + m);
        EXPECT_EQ(r->mp, 50 + m);
        EXPECT_EQ(r->status, 0u);
        EXPECT_EQ(r->statusTimers[2], 0);
        EXPECT_EQ(r->hpPerTick, 0);
        EXPECT_EQ(r->mpPerTick, 0) << "cleared up to +0xFF";
        EXPECT_EQ(r->lastAmount, 77) << "+0x100 on is kept";
        EXPECT_EQ(r->statusKind, 3);
    }
    EXPECT_TRUE(FieldFlags & FIELD_SAVE_ALLOWED);
    EXPECT_EQ(CurrentSavePlace, 0);
}

TEST_F(TownRoutines, MenusOpenForTheCallingMember)
{
    ((uint8_t *)MemberBlockRecord(1))[MEMBER_MENU_CURSOR] = 3;
    // The menu finds the coins by identity and stores their slot, here 4. Member 0 has none, so
    // the short menu below gets -1.
    Item(1, 4, "Coins")->identity = ITEM_CURRENCY;
    OpenFieldMenu(&PartyRecords[1], 0);
    EXPECT_EQ(FieldMenu.member, 1);
    EXPECT_EQ(MenuOwner, 1);
    EXPECT_EQ(ControlledMember, 1);
    EXPECT_EQ(FieldMenu.mode, FIELD_MENU_FULL);
    EXPECT_EQ(FieldMenu.cursor, 3) << "the full menu starts at the remembered cursor";
    EXPECT_EQ(FieldMenu.currencySlot, 4);
    EXPECT_TRUE(FieldFlags & FIELD_PAUSED);
    // Cleared so that the second check of FIELD_PAUSED can only pass if the short menu sets the
    // flag itself.
    FieldFlags = 0;
    OpenShortFieldMenu(&PartyRecords[0], 0);
    EXPECT_EQ(FieldMenu.member, 0);
    EXPECT_EQ(FieldMenu.mode, FIELD_MENU_SHORT);
    EXPECT_EQ(FieldMenu.cursor, 0);
    EXPECT_EQ(FieldMenu.currencySlot, -1);
    EXPECT_TRUE(FieldFlags & FIELD_PAUSED);
}

TEST_F(TownRoutines, MenuLayerShiftsBySizeAndCancelCloses)
{
    // The layer moves when the small-screen setting is on or the size is below 8. It then goes to
    // x 160 and y 132 - 12 * size: size 7 gives 48, size 5 gives 72, and size 11 gives 0.
    const struct {
        int size, small, x, y;
    } cases[] = {{11, 0, 0, 0}, {8, 0, 0, 0}, {11, 1, 160, 0}, {7, 0, 160, 48}, {5, 1, 160, 72}};
    OpenShortFieldMenu(&PartyRecords[0], 0);
    // With no button set the menu stays open through the whole loop, which the pause check in it
    // relies on.
    PadEventRecord pad = {};
    for (const auto &c : cases) {
        PictureSizeSetting = c.size;
        SmallScreenSetting = c.small;
        packet = DrawFieldMenuLayer(table, packet, &PartyRecords[0], &pad);
        EXPECT_EQ(ScaledLayerOffsetX, c.x) << c.size << "/" << c.small;
        EXPECT_EQ(ScaledLayerOffsetY, c.small || c.size < 8 ? 132 - 12 * c.size : 0) << c.size << "/" << c.small;
        EXPECT_TRUE(FieldFlags & FIELD_PAUSED);
    }
    pad.pressed = pad.held = 0x4000;
    packet = DrawFieldMenuLayer(table, packet, &PartyRecords[0], &pad);
    EXPECT_FALSE(FieldFlags & FIELD_PAUSED) << "cancel closes the exchange";
    // SetUp does not reset these two settings, so they are put back by hand for later tests.
    PictureSizeSetting = 11;
    SmallScreenSetting = 0;
}

TEST_F(TownRoutines, TheTownSetHoldsTheMenuRoutines)
{
    PlaceCallOuts();
    // The same three routines stand twice in set 0's table, at 56-58 and again 8 slots higher at
    // 64-66. Set 1 must hold something else in those slots.
    const struct {
        int slot;
        CallOut routine;
    } calls[] = {{56, OfferNextItem}, {57, OpenFieldMenu}, {58, OpenShortFieldMenu},
                 {64, OfferNextItem}, {65, OpenFieldMenu}, {66, OpenShortFieldMenu}};
    for (const auto &c : calls) {
        EXPECT_EQ(MapSets[0].callOuts[c.slot], c.routine) << c.slot;
        EXPECT_NE(MapSets[1].callOuts[c.slot], c.routine) << c.slot;
    }
    EXPECT_EQ(MapSets[0].hooks[HOOK_WORLD_UPDATE], RestoreWholeParty);
    EXPECT_EQ(MapSets[0].hooks[HOOK_PAUSED], DrawFieldMenuLayer);
    EXPECT_NE(MapSets[1].hooks[HOOK_PAUSED], DrawFieldMenuLayer);
}

}  // namespace

// --- The debug menu ------------------------------------------------------------------------------

namespace {

// Drives the debug menu through its pad record alone: a test picks an entry with To(), sends
// frames and reads the globals the menu changed.
class DebugMenuPad : public WithScripts {
protected:
    void SetUp() override
    {
        WithScripts::SetUp();
        // Filled by position, so the order of the menu's fields matters here. The texture page
        // starts at 4, from which the first step right reaches 5.
        DebugMenu = {0, 0, 0, 1, {}, 0, 4, 0, 0, 1};
        PartySize = 4;
        FieldFlags = 0;
        for (int m = 0; m < PARTY_CAPACITY; m++) memset(MemberBlockRecord(m), 0, sizeof(PartyMemberBlock));
    }
    // One frame with these words (held includes the pressed bits).
    void Frame(uint16_t held, uint16_t pressed = 0, uint16_t repeat = 0)
    {
        PadEventRecord pad = {};
        pad.held = (uint16_t)(held | pressed);
        pad.pressed = pressed;
        pad.repeat = repeat;
        packet = RunDebugMenu(table, packet, nullptr, &pad);
    }
    // Sets the cursor directly, so a test does not depend on the order of the entries.
    void To(int entry) { DebugMenu.cursor = entry; }
};

enum : uint16_t { UP = 0x10, RIGHT = 0x20, DOWN = 0x40, LEFT = 0x80, CLEAR = 0x4000, CONFIRM = 0x8000 };

TEST_F(DebugMenuPad, CursorWrapsAndHoldsUnderConfirm)
{
    Frame(0, 0, UP);
    EXPECT_EQ(DebugMenu.cursor, DEBUG_FONT);
    Frame(0, 0, DOWN);
    EXPECT_EQ(DebugMenu.cursor, DEBUG_QUEST);
    Frame(CONFIRM, 0, DOWN);
    EXPECT_EQ(DebugMenu.cursor, DEBUG_QUEST) << "the cursor stays while bit 15 is held";
}

TEST_F(DebugMenuPad, TexturePagesStepOverTheFrameBuffer)
{
    To(DEBUG_TEX);
    std::vector<int> right, left;
    // Pages 0-3 and 16-19 are left out, which leaves 24. That many steps from page 4 pass through
    // all of them and end on 4 again.
    for (int i = 0; i < 24; i++) {
        Frame(0, 0, RIGHT);
        right.push_back(DebugMenu.texturePage);
    }
    const std::vector<int> wantRight = {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 20, 21, 22, 23, 24,
                                        25, 26, 27, 28, 29, 30, 31, 4};
    EXPECT_EQ(right, wantRight);
    Frame(0, 0, LEFT);
    EXPECT_EQ(DebugMenu.texturePage, 31) << "4 steps down to 31";
    // Eleven steps go from 31 down to 20, and the twelfth jumps over 16-19 to 15.
    for (int i = 0; i < 12; i++) Frame(0, 0, LEFT);
    EXPECT_EQ(DebugMenu.texturePage, 15) << "20 steps down to 15";
    DebugMenu.previewU = 8;
    // With confirm held, the directions move the preview by 4 instead of changing the page: left
    // raises U from 8 to 12, and down takes V from 0 to 252, as it is a byte.
    Frame(CONFIRM | LEFT | DOWN);
    EXPECT_EQ(DebugMenu.previewU, 12);
    EXPECT_EQ(DebugMenu.previewV, (uint8_t)-4);
    Frame(0, 0, RIGHT);
    EXPECT_EQ(DebugMenu.previewU, 0) << "a new page starts at the origin";
    // The preview: the page's draw mode, then a 224-wide sprite at the origin.
    std::vector<uint32_t *> chain = Chain(table);
    ASSERT_GE(chain.size(), 2u);
    // The low five bits of the draw-mode word are the page number, 20 after the step right from
    // 15.
    EXPECT_EQ(Word(chain[0], 0), 0xE1000000u | 0x200 | 20);
    // The mask drops the two low bits of the packet code, which vary the drawing but not the kind
    // of primitive.
    EXPECT_EQ(PacketCode(chain[1]) & 0xFC, 0x64);
    EXPECT_EQ(Word(chain[1], 1), 0u);
    EXPECT_EQ(Word(chain[1], 3) & 0xFFFF, 224u);
}

TEST_F(DebugMenuPad, BlocksAreEditedBitByBit)
{
    To(DEBUG_FLAG);
    Frame(0, 0, RIGHT);
    Frame(0, 0, RIGHT);
    EXPECT_EQ(DebugMenu.index[0], 2);
    Frame(0, 0, LEFT);
    Frame(0, 0, LEFT);
    Frame(0, 0, LEFT);
    EXPECT_EQ(DebugMenu.index[0], 63) << "the index wraps";
    // Under confirm, left moves towards the higher bits, so two steps reach bit 2, whose value is
    // 0x04.
    Frame(CONFIRM, 0, LEFT);
    Frame(CONFIRM, 0, LEFT);
    EXPECT_EQ(DebugMenu.bit, 2);
    Frame(CONFIRM, UP);
    EXPECT_EQ(FlagBlock[63], 0x04);
    // Nine more steps from bit 2 would give 11, but the bit stops at 7 where the index would wrap.
    // Up then sets bit 7 and down clears it, leaving 0x04.
    for (int i = 0; i < 9; i++) Frame(CONFIRM, 0, LEFT);
    EXPECT_EQ(DebugMenu.bit, 7) << "kept to 0-7";
    Frame(CONFIRM, UP);
    Frame(CONFIRM, DOWN);
    EXPECT_EQ(FlagBlock[63], 0x04);
    FlagBlock[5] = 9;
    // Clears the whole block, not just the byte the index is on: the index is 63, yet byte 5 goes
    // to 0 too.
    Frame(0, CLEAR);
    EXPECT_EQ(FlagBlock[5] | FlagBlock[63], 0);

    To(DEBUG_SYSTEM);
    PartySize = 2;
    DebugMenu.index[4] = 31;
    DebugMenu.bit = 1;
    // A system flag is written both to the shared block and to the block of each member in the
    // party, so the copies stay equal.
    Frame(CONFIRM, UP);
    EXPECT_EQ(SystemFlagBlock[31], 2);
    EXPECT_EQ(MemberBlockRecord(0)->flags[31], 2);
    EXPECT_EQ(MemberBlockRecord(1)->flags[31], 2);
    EXPECT_EQ(MemberBlockRecord(2)->flags[31], 0) << "only members below the party size";
    Frame(0, 0, RIGHT);
    EXPECT_EQ(DebugMenu.index[4], 0) << "SYSTEM indexes wrap at 32";

    To(DEBUG_TEMP);
    DebugMenu.index[2] = 7;
    TempBlock[7] = 255;
    // TEMP entries are changed as whole bytes, by one per step, and wrap between 255 and 0; the
    // bit number plays no part.
    Frame(CONFIRM, 0, UP);
    EXPECT_EQ(TempBlock[7], 0);
    Frame(CONFIRM, 0, DOWN);
    EXPECT_EQ(TempBlock[7], 255);
}

TEST_F(DebugMenuPad, PartySizeRebuildsTheMembersFromMemberZero)
{
    PartyRecords[0].flags = OBJ_ACTIVE;
    PartyRecords[0].x = 0x12345;
    PartyRecords[0].slot = 0;
    MemberControls[0].padNumber = 0;
    MemberControls[0].memberNumber = 0;
    // Gives members 1 and up an animation set of their own, 11 for member 1, to show that the copy
    // of member 0 does not replace it.
    for (int m = 1; m < PARTY_CAPACITY; m++) PartyRecords[m].animationSet = (uint8_t)(10 + m);
    // Points both at a member who is about to leave; the change of size must bring them back to
    // member 0.
    ControlledMember = MenuOwner = 2;
    To(DEBUG_PLAYER);
    DebugMenu.partySize = 4;
    Frame(0, 0, RIGHT);
    EXPECT_EQ(DebugMenu.partySize, 1) << "5 wraps to 1";
    EXPECT_EQ(PartySize, 1);
    for (int m = 1; m < PARTY_CAPACITY; m++) {
        EXPECT_FALSE(PartyRecords[m].flags & OBJ_ACTIVE) << m;
        EXPECT_TRUE(PartyRecords[m].flags & OBJ_NOT_CONTROLLED) << m;
        EXPECT_EQ(PartyRecords[m].animationSet, 10 + m) << "byte 4 is the member's own";
        EXPECT_EQ(PartyRecords[m].slot, m);
        EXPECT_EQ(MemberControls[m].padNumber, PAD_NONE);
        EXPECT_EQ(MemberControls[m].memberNumber, m);
    }
    EXPECT_EQ(ControlledMember, 0);
    EXPECT_EQ(MenuOwner, 0);
    EXPECT_EQ(MemberControls[0].padNumber, 0);
    // The members were made inactive by the step before, so their active flags and x here come
    // from a new copy of member 0.
    Frame(0, 0, LEFT);
    EXPECT_EQ(PartySize, 4) << "0 wraps to 4";
    for (int m = 1; m < PARTY_CAPACITY; m++) {
        EXPECT_TRUE(PartyRecords[m].flags & OBJ_ACTIVE) << m;
        EXPECT_EQ(PartyRecords[m].x, 0x12345) << "a copy of member 0";
    }
}

TEST_F(DebugMenuPad, EntriesThatLeaveTheField)
{
    CurrentArea = 3;
    CurrentMap = 5;
    AreaEntryCount = 11;
    // Six maps are numbered 0-5, so the step right from map 5 wraps to 0.
    MapEntryCount = 6;
    CopyFieldToDebugMenu();
    EXPECT_EQ(DebugMenu.area, 3);
    EXPECT_EQ(DebugMenu.map, 5);
    To(DEBUG_MAP);
    Frame(0, 0, RIGHT);
    EXPECT_EQ(DebugMenu.map, 0) << "the map wraps over the area's maps";
    Frame(0, CONFIRM);
    EXPECT_EQ(CurrentMap, 0);
    // 255 matches neither the new map nor any other used here, so the map counts as not loaded.
    // Confirming an area does the same to LoadedArea, even when the area is unchanged.
    EXPECT_EQ(LoadedMap, 255);
    EXPECT_EQ(FieldExitCode, EXIT_CHANGE_MAP);
    EXPECT_TRUE(FieldFlags & FIELD_LEAVE);
    FieldFlags = 0;
    To(DEBUG_QUEST);
    LoadedArea = 3;
    Frame(0, CONFIRM);
    EXPECT_EQ(LoadedArea, 255) << "the current area is loaded again";
    EXPECT_EQ(CurrentArea, 3);
    Frame(0, 0, LEFT);
    EXPECT_EQ(DebugMenu.area, 2);
    // A map other than 0 is set first, so that the 0 found after the area changes must come from
    // the change.
    DebugMenu.map = 4;
    Frame(0, 0, RIGHT);
    Frame(0, 0, RIGHT);
    EXPECT_EQ(DebugMenu.area, 4);
    EXPECT_EQ(DebugMenu.map, 0) << "another area starts at map 0";
    const struct {
        int entry, state;
    } leaves[] = {{DEBUG_REBOOT, STATE_END_SEQUENCE}, {DEBUG_MENU, STATE_NEW_GAME}};
    for (const auto &l : leaves) {
        // The flag and the state are set back on each pass, or the second entry could pass on what
        // the first one left.
        FieldFlags = 0;
        GameState = STATE_FIELD;
        To(l.entry);
        Frame(0, CONFIRM);
        EXPECT_EQ(GameState, l.state);
        EXPECT_EQ(FieldExitCode, EXIT_GAME_OVER);
        EXPECT_TRUE(FieldFlags & FIELD_LEAVE);
    }
    To(DEBUG_MONITOR);
    // These switches answer to `pressed`, unlike the stepping entries above, and the direction
    // sets the value: right gives 1, left gives 0.
    Frame(0, RIGHT);
    EXPECT_EQ(DebugDisplaySwitch, 1);
    Frame(0, LEFT);
    EXPECT_EQ(DebugDisplaySwitch, 0);
    To(DEBUG_FONT);
    Frame(0, LEFT);
    EXPECT_EQ(DebugMenu.font, 0);
}

}  // namespace
