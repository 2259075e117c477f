// The frame routines, the state loop, the dispatcher, the area selection and
// game over on the real device, from the generated CD, with keys played in
// through a scripted keyboard in place of DirectInput's.
#include "tessel_test.h"
#include "game_cd.h"
#include "game_start_fixture.h"
#include "base/archive.h"
#include "base/combat_record.h"
#include "loop/console_main.h"
#include "base/data_block.h"
#include "drawing/drawing.h"
#include "field/field.h"
#include "drawing/font.h"
#include "loop/game_states.h"
#include "base/objects.h"
#include "base/pads.h"
#include "base/party_records.h"
#include "base/random.h"
#include "drawing/renderers.h"
#include "base/rotation.h"
#include "scripts/event_scripts.h"
#include "base/frame.h"
#include "drawing/textures.h"
#include "console/geometry.h"
#include "platform/input.h"
#include "drawing/message.h"
#include "quit.h"
#include "screens/characters/new_game.h"
#include "screens/screens.h"
#include "tessel3d/setup.h"
#include "loop/field_loop.h"
#include "drawing/frames.h"
#include "base/globals.h"
#include <array>
#include <functional>
#include <map>
#include <string.h>

TESSEL_OWN_DESKTOP("GameStart");

namespace {

class GameStart : public GameStartFixture {
protected:
    static uint32_t ManifestSector(const std::string &item)
    {
        for (const auto &line : ManifestLines("plain", "item")) {
            if (line[1] == item) return (uint32_t)std::stoul(line[2]);
        }
        return 0;
    }
};

}  // namespace

TEST_F(GameStart, FramesAlternateAndDrawOneRandomNumber)
{
    uint32_t *table, *last;
    uint8_t *packet;
    BeginFrame(&table, &last, &packet);
    EXPECT_EQ(table, (uint32_t *)GameMemory(MEM_ORDERING_TABLE_A));
    EXPECT_EQ(last, table + 1023);
    EXPECT_EQ(packet, GameMemory(MEM_PACKETS_A));
    EXPECT_EQ(PacketBudget, FRAME_PACKET_BUDGET);
    EXPECT_EQ(table[1023] & 0xFFFFFF, (uint32_t)(uintptr_t)&table[1022] & 0xFFFFFF);  // linked reversed

    SeedGameRandom(1);
    GameRandom();
    int32_t second = GameRandom();
    SeedGameRandom(1);
    FrameCounter = 0;
    PacketBudget = 3;
    EndFrame(&table, &last, &packet, 1, 0);
    EXPECT_EQ(GameRandom(), second);
    EXPECT_EQ(FrameCounter, 1u);
    // b = ((rsin(512) >> 6) + 128) AND 255 = (2896 >> 6) + 128.
    EXPECT_EQ(PulseColour, 173u * 0x010101u);
    EXPECT_EQ(CurrentPair, &FramePairs[1]);
    EXPECT_EQ(table, (uint32_t *)GameMemory(MEM_ORDERING_TABLE_B));
    EXPECT_EQ(packet, GameMemory(MEM_PACKETS_B));
    EXPECT_EQ(PacketBudget, FRAME_PACKET_BUDGET);
    EndFrame(&table, &last, &packet, 1, 1);
    EXPECT_EQ(table, (uint32_t *)GameMemory(MEM_ORDERING_TABLE_A));
    EXPECT_EQ(keyboard.polls, 1);  // pads read only when asked
}

TEST_F(GameStart, TransitionPictureFollowsSomeStatesOnly)
{
    const bool follows[GAME_STATES] = {false, true, false, false, true, true, true, false, true, false, true};
    for (int state = 0; state < GAME_STATES; state++) {
        EXPECT_EQ(TransitionFollows(state), follows[state]) << state;
    }

    // 0 -> 1 shows picture 11, 1 -> 9 nothing, 9 ends the loop.
    static std::vector<std::pair<int, uint32_t>> entered;
    entered.clear();
    StateRoutine saved[GAME_STATES];
    memcpy(saved, GameStateRoutines, sizeof saved);
    GameStateRoutines[0] = [] { entered.push_back({0, FrameCounter}); GameState = 1; };
    GameStateRoutines[1] = [] { entered.push_back({1, FrameCounter}); GameState = 9; };
    GameStateRoutines[9] = [] {
        entered.push_back({9, FrameCounter});
        EXPECT_EQ(StateDataEntry->sector, ManifestSector("game-over"));
        RaiseQuitException();
    };
    FrameCounter = 0;
    EXPECT_THROW(RunStateLoop(0), QuitException);
    memcpy(GameStateRoutines, saved, sizeof saved);
    ASSERT_EQ(entered.size(), 3u);
    EXPECT_GE(entered[1].second - entered[0].second, (uint32_t)TRANSITION_FRAMES);
    EXPECT_EQ(entered[2].second, entered[1].second);
    // The picture read was transition picture 11.
    const ArchiveEntry *picture = (const ArchiveEntry *)ListAddress(SystemBlock(), SLOT_TRANSITION_PICTURES, 11, 8);
    EXPECT_EQ(picture->sector, ManifestSector("transition-11"));
    std::vector<uint8_t> archive = ReadWholeFile("R:\\FRENCH\\ORVEL.ALL");
    ASSERT_GE(archive.size(), picture->sector * 2048 + picture->size);
    EXPECT_EQ(memcmp(GameMemory(MEM_TEXTURE_STAGING), &archive[picture->sector * 2048], picture->size), 0);
    EXPECT_EQ(TextureWordAt(63).page, 0x0080);
    EXPECT_EQ(TextureWordAt(63).clut, 0);
}

TEST_F(GameStart, TransitionPictureTimeAndButtons)
{
    GameState = STATE_NEW_GAME;
    LeaveFramesUndrawn();
    struct Case {
        const char *what;
        std::vector<std::pair<int, int>> held;  // Enter over polls [first, second)
        int polls;
    } cases[] = {
        {"no button: 150 frames", {}, TRANSITION_FRAMES},
        {"pressed and released early: ends at the release", {{5, 10}}, 11},
        {"held from before: on screen until released", {{0, 200}}, 201},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        keyboard.held.clear();
        keyboard.polls = 0;
        for (auto range : c.held) {
            keyboard.Hold(range.first, range.second, {SCAN_RETURN});
        }
        ShowTransitionPicture();
        EXPECT_EQ(keyboard.polls, c.polls);
    }
}

TEST_F(GameStart, AStateOutsideTheTableEndsTheGame)
{
    // A quit message left by an earlier case would end the box at once.
    MSG left;
    while (PeekMessageA(&left, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    BoxAnswerer boxes({IDOK});
    GameState = 11;
    EXPECT_THROW(DispatchGameState(), QuitException);
    auto seen = boxes.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, "Invalid game state 11");
}

TEST_F(GameStart, AreaSelectionOpensAndSteps)
{
    bool open[AREA_INDEXES];
    FindOpenIndexes(open);
    for (int index = 0; index < AREA_INDEXES; index++) {
        EXPECT_EQ(open[index], index == 0 || index == 3) << index;
    }
    EXPECT_EQ(StepAreaIndex(open, 0, -1), 3);  // through 11 and 10, never offered
    EXPECT_EQ(StepAreaIndex(open, 3, +1), 0);
    EXPECT_EQ(StepAreaIndex(open, 3, -1), 0);

    // Member 0's flag byte 30 bit 1 opens area 2 (index 4).
    PartySize = 1;
    MemberBlockRecord(0)->flags[30] = 0x02;
    FindOpenIndexes(open);
    EXPECT_TRUE(open[4]);
    EXPECT_EQ(StepAreaIndex(open, 3, +1), 4);
    MemberBlockRecord(0)->flags[30] = 0;
}

TEST_F(GameStart, AreaSelectionByKeys)
{
    PartySize = 1;
    CombatRecord &member = MemberBlockRecord(0)->combat;
    member.maxHp = 50, member.hp = 0, member.maxMp = 9, member.mp = 1, member.status = STATUS_DEAD;
    member.statusTimers[3] = 77;

    // Left from area 0 reaches area 3; Enter chooses it.  The party stays as it was.
    CurrentArea = 0;
    keyboard.Hold(4, 6, {SCAN_LEFT});
    keyboard.Hold(9, 11, {SCAN_RETURN});
    Enter(STATE_AREA_SELECT);
    DispatchGameState();
    EXPECT_EQ(GameState, STATE_FIELD);
    EXPECT_EQ(CurrentArea, 3);
    EXPECT_EQ(CurrentMap, 3);
    EXPECT_EQ(CurrentEntryPoint, 0);
    EXPECT_EQ(LoadedArea, -1);
    EXPECT_EQ(OpaqueFallback, 1);
    EXPECT_EQ(member.hp, 0);
    for (int i = 0; i < PENDING_SCRIPT_PAIRS; i++) {
        EXPECT_EQ(PendingScriptPairs[i][0], 0);
        EXPECT_EQ(PendingScriptPairs[i][1], -1);
    }

    // Right from area 3 wraps to area 0, which restores the party.
    keyboard.held.clear();
    keyboard.polls = 0;
    keyboard.Hold(4, 6, {SCAN_RIGHT});
    keyboard.Hold(9, 11, {SCAN_RETURN});
    FlagBlock[5] = 1;
    Enter(STATE_AREA_SELECT);
    DispatchGameState();
    EXPECT_EQ(CurrentArea, 0);
    EXPECT_EQ(member.hp, 50);
    EXPECT_EQ(member.mp, 9);
    EXPECT_EQ(member.status & STATUS_DEAD, 0u);
    EXPECT_EQ(member.statusTimers[3], 0);
    EXPECT_EQ(FlagBlock[5], 0);
}

// "Quitter", the title menu's fifth line, chosen by keys through the pads:
// the game leaves with 0.  (The same as ORVEL.EXE typed into: this Wine
// gives a program on a desktop of its own no DirectInput keys.)
TEST_F(GameStart, TitleMenuQuitterByKeys)
{
    static int quitCode;
    quitCode = -1;
    void (*saved)(int) = QuitFromTitle;
    QuitFromTitle = [](int code) {
        quitCode = code;
        RaiseQuitException();
    };
    // The fade and the text take their frames; each Down a press of its
    // own, then Enter.
    for (int step = 0; step < 4; step++) {
        keyboard.Hold(60 + 6 * step, 62 + 6 * step, {SCAN_DOWN});
    }
    keyboard.Hold(90, 92, {SCAN_RETURN});
    Enter(STATE_TITLE);
    FrameCounter = 0;
    EXPECT_THROW(RunTitleScreen(), QuitException);
    QuitFromTitle = saved;
    EXPECT_EQ(quitCode, 0);
    EXPECT_EQ(TempBlock[TITLE_CHOICE_VARIABLE], CHOICE_QUIT);
    EXPECT_LE(keyboard.polls, 93);
}

// Where the leading member's figure shows: the mean place of the figure's
// magenta pixels on the device, and how many there are.
PixelsFound FindFigure()
{
    return FindPixels([](int r, int g, int b) { return r > 180 && g < 80 && b > 180; });
}

TEST_F(GameStart, AreaSelectionDrawsTheLeadingMember)
{
    // At area 0 (view centre (138, 195)), then at area 3 (202, 110) once the
    // centre has eased there: the figure stands at the chosen area's place.
    PixelsFound atFirst, atThird;
    CurrentArea = 0;
    keyboard.at[20] = [&] { atFirst = FindFigure(); };
    keyboard.Hold(24, 26, {SCAN_LEFT});
    keyboard.at[60] = [&] { atThird = FindFigure(); };
    keyboard.Hold(64, 66, {SCAN_RETURN});
    Enter(STATE_AREA_SELECT);
    DispatchGameState();
    EXPECT_EQ(CurrentArea, 3);
    EXPECT_GT(atFirst.pixels, 100);
    EXPECT_GT(atThird.pixels, 100);
    // The figure moves as the centre did: right and up, 64 to 85.
    double dx = atThird.x - atFirst.x, dy = atThird.y - atFirst.y;
    EXPECT_GT(dx, 20) << atFirst.x << " -> " << atThird.x;
    EXPECT_LT(dy, -20) << atFirst.y << " -> " << atThird.y;
    EXPECT_NEAR(dx / -dy, 64.0 / 85.0, 0.15) << dx << ", " << dy;
    EXPECT_EQ(PartyRecords[ControlledMember & 3].animation, 1);
}

TEST_F(GameStart, GameOverLocksThenEndsByKeyOrByItself)
{
    // A press at poll 10 is too early; the one at poll 60 ends it.
    keyboard.Hold(10, 12, {SCAN_RETURN});
    keyboard.Hold(60, 62, {SCAN_RETURN});
    Enter(STATE_GAME_OVER);
    DispatchGameState();
    EXPECT_EQ(GameState, STATE_TITLE);
    EXPECT_EQ(keyboard.polls, 62);  // the frame of the press and one more
    EXPECT_EQ(TextureWordAt(63).page, 0x11C);
    EXPECT_EQ(TextureWordAt(63).clut, 0x7FC0);
    EXPECT_EQ(FrameCounter, (uint32_t)GAME_OVER_LOCKED_FRAMES + 2);

    keyboard.held.clear();
    keyboard.polls = 0;
    LeaveFramesUndrawn();
    Enter(STATE_GAME_OVER);
    DispatchGameState();
    EXPECT_EQ(GameState, STATE_TITLE);
    EXPECT_EQ(keyboard.polls, GAME_OVER_FRAMES + 1);
}

// --- The new game's roster -------------------------------------------------------------------


TEST_F(GameStart, AnEmptySaveFolderGoesToTheNamingScreens)
{
    SaveFolder saves({});
    Enter(STATE_NEW_GAME);
    DispatchGameState();
    EXPECT_EQ(GameState, STATE_NAMING);
}

TEST_F(GameStart, TheRosterLoadsThePickedSaveAndItsJourney)
{
    SaveFolder saves({FieldSaveName()});
    BoundedKeyboard bounded;
    input.keyboard = &bounded;
    bounded.PickTheFirstSave();
    CurrentArea = 0;
    Enter(STATE_NEW_GAME);
    ASSERT_NO_THROW(DispatchGameState());
    EXPECT_EQ(GameState, STATE_FIELD);
    EXPECT_EQ(LoadedMemberCount, 1);
    EXPECT_EQ(PartySize, 1);
    EXPECT_STREQ(RosterRows[0], "Tamry      Gue.N12");
    EXPECT_EQ(memcmp(MemberBlock(0) + 0x100, "Tamry", 6), 0);
    EXPECT_EQ(CurrentArea, 2);
    EXPECT_EQ(CurrentMap, 1);
    EXPECT_EQ(CurrentEntryPoint, 0);
    EXPECT_EQ(PartyRecords[0].flags, OBJ_ACTIVE);
    EXPECT_EQ(PartyRecords[1].flags, 0u);
    EXPECT_TRUE(PartyMotions[0] && PartyMeshes[0]);
    EXPECT_EQ(NewStartFlag, 1);
}

// The save's journey besides its place: the eight variable blocks and the
// map markers' first six bytes; the class's picture and icon sheet in video
// memory.
TEST_F(GameStart, TheRosterTakesTheJourneysBlocksMarkersAndPictures)
{
    SaveFolder saves({FieldSaveName()});
    BoundedKeyboard bounded;
    input.keyboard = &bounded;
    bounded.PickTheFirstSave();
    for (MapMarker &marker : MapMarkers) marker = {0x55, 0x55, 0x0A0B7777};
    Enter(STATE_NEW_GAME);
    ASSERT_NO_THROW(DispatchGameState());
    ASSERT_EQ(GameState, STATE_FIELD);
    const uint8_t *blocks[8] = {FlagBlock,     WorkBlock,     TempBlock,     ItemBlock,
                                FlagBlockCopy, WorkBlockCopy, TempBlockCopy, ItemBlockCopy};
    for (int n = 0; n < 8; n++) {
        for (int i = 0; i < 64; i++) ASSERT_EQ(blocks[n][i], n * 16 + i % 16) << "block " << n << " byte " << i;
    }
    for (int n = 0; n < MAP_MARKERS; n++) {
        EXPECT_EQ(MapMarkers[n].x, n + 1);
        EXPECT_EQ(MapMarkers[n].z, -(n + 1));
        EXPECT_EQ((uint32_t)MapMarkers[n].word, 0x0A0B0200u | n) << "the saved low half only";
    }
    // The picture (page 10, colour row 2) and the icon sheet (page 11, its
    // 64 colours at row 16, its pixels from line 192) of slot 0.
    EXPECT_EQ(LevelTextureWords[LEVEL_STATE][32].page, 0x20A);
    EXPECT_EQ(LevelTextureWords[LEVEL_STATE][32].clut, (448 + 2) << 6);
    EXPECT_EQ(LevelTextureWords[LEVEL_STATE][36].page, 0x20B);
    EXPECT_EQ(LevelTextureWords[LEVEL_STATE][36].clut, (448 + 16) << 6);
    std::vector<uint8_t> archive = ReadWholeFile("R:\\FRENCH\\ORVEL.ALL");
    uint32_t sheet = ManifestSector("icon-sheet") * 2048;
    ASSERT_GE(archive.size(), sheet + 8 + 12 + 128 + 12 + 1024);
    const uint8_t *clut = &archive[sheet + 8 + 12], *pixels = clut + 128 + 12;
    uint16_t colours[64], texels[16 * 32];
    Rect16 colourRect = {0, 464, 64, 1}, pixelRect = {704, 192, 16, 32};
    DrawSync(0);
    StoreImage(&colourRect, colours);
    StoreImage(&pixelRect, texels);
    DrawSync(0);
    EXPECT_EQ(memcmp(colours, clut, sizeof colours), 0);
    EXPECT_EQ(memcmp(texels, pixels, sizeof texels), 0);
}

namespace {
// The leader's place and the view's yaw after each field frame, and where
// the last frame's view showed the leader and the sprite map object; the run
// leaves after 50.
enum { FIELD_FRAMES = 50 };
std::vector<std::array<int32_t, 5>> FieldTrail;
ScriptedKeyboard *FieldKeys;
enum { WALK_FROM_FRAME = 8 };
std::vector<std::array<int32_t, 4>> ScreenTrail;
void RecordFieldFrame()
{
    const ObjectRecord &m = PartyRecords[0];
    FieldTrail.push_back({m.x >> 12, m.y >> 12, m.z >> 12, (int32_t)m.collision, ViewAngles[1]});
    int32_t leader[2], sprite[2];
    ProjectWorldPoint(&m.x, leader);
    ProjectWorldPoint(&MapObjectRecords[0].x, sprite);
    ScreenTrail.push_back({(int16_t)leader[0], leader[0] >> 16, (int16_t)sprite[0], sprite[0] >> 16});
    if (FieldTrail.size() == WALK_FROM_FRAME) {
        FieldKeys->Hold(FieldKeys->polls, FieldKeys->polls + 1000, {SCAN_UP});
    }
    if (FieldTrail.size() == FIELD_FRAMES) {
        FieldExitCode = EXIT_LEAVE;
        FieldFlags |= FIELD_LEAVE;
        GameState = STATE_TITLE;
    }
}
}  // namespace

TEST_F(GameStart, FromTheRosterIntoTheFieldAndUpThe50Step)
{
    SaveFolder saves({FieldSaveName()});
    BoundedKeyboard bounded;
    bounded.limit = 2000;
    input.keyboard = &bounded;
    bounded.PickTheFirstSave();
    // The field opens with the view still at the star field's yaw (500),
    // easing a quarter of the way to the camera's yaw (0) a frame; a walk
    // goes relative to the view's yaw, so "up" is held from field frame 8 on,
    // once the view has settled.
    FieldKeys = &bounded;
    Enter(STATE_NEW_GAME);
    ASSERT_NO_THROW(DispatchGameState());
    ASSERT_EQ(GameState, STATE_FIELD);
    FieldTrail.clear();
    ScreenTrail.clear();
    FieldFrameHook = RecordFieldFrame;
    Enter(STATE_FIELD);
    ASSERT_NO_THROW(DispatchGameState());
    FieldFrameHook = nullptr;
    ASSERT_EQ(FieldTrail.size(), (size_t)FIELD_FRAMES);
    EXPECT_EQ(FieldTrail[0][4], 500) << "the view eases in from the star field";
    EXPECT_EQ(LoadedArea, 2);
    EXPECT_EQ(LoadedMap, 1);
    // It walks north 19 units a frame, up to 66 past z 0, and stops at the
    // 51 step (z 256) without ever leaving the floor or the mesh.
    int moved = 0;
    for (size_t f = 1; f < FieldTrail.size(); f++) {
        const auto &a = FieldTrail[f - 1], &b = FieldTrail[f];
        EXPECT_EQ(b[0], 256) << f;
        if (b[2] != a[2] && !moved) {
            EXPECT_LT(a[4], 128) << "walking before the view settled, frame " << f;
        }
        EXPECT_TRUE(b[2] - a[2] == 19 || b[2] == a[2]) << f;
        moved += b[2] != a[2];
        EXPECT_EQ(b[1], b[2] > 0 ? 66 : 16) << f;
        EXPECT_EQ(b[3] & 0x8000, 0) << f;
    }
    EXPECT_GT(moved, 20);
    EXPECT_EQ(FieldTrail.back()[2], 243);
    // On screen the view follows: the leader stays near the centre while the
    // sprite object, passed by, moves down the screen against the walk.
    for (size_t f = 10; f < ScreenTrail.size(); f++) {
        EXPECT_NEAR(ScreenTrail[f][0], 160, 24) << f;
        EXPECT_NEAR(ScreenTrail[f][1], 120, 60) << f;  // the view's height lags a step up
    }
    EXPECT_NEAR(ScreenTrail.back()[1], 120, 20);  // standing at the 51 step: settling
    EXPECT_GT(ScreenTrail[30][3] - ScreenTrail[5][3], 30);
}
