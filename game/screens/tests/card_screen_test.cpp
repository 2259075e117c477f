// The memory card screen (game state 5) on the real device from the
// generated CD, with a scratch save folder of generated saves and keys
// played in as the screen gets ready for them.
#include "game_start_fixture.h"
#include "platform/card.h"
#include "screens/card_screen.h"
#include "loop/game_states.h"
#include "base/globals.h"
#include <algorithm>
#include <set>

namespace {

enum { SCAN_ESCAPE = 1 };

// The ring's easing and the icon frames, worked by hand.
TEST(CardRing, EasesTheShortWayRound)
{
    struct Case {
        int16_t rotation;
        int cursor, files;
        int16_t next;
    } cases[] = {
        {0, 1, 4, 256},        // goal 1024: d = 3072, up by a quarter of 1024
        {0, 3, 4, -256},       // goal 3072: d = 1024, down the short way
        {1024, 1, 4, 1024},    // there
        {2000, 0, 4, 2524},    // d = 2000 is not under 2000: up by 2096 / 4
        {1999, 0, 4, 1500},    // d = 1999: down by 499
        {-1024, 3, 4, -1024},  // 3072 and -1024 are the same place
        {100, 0, 1, 75},       // one file: always angle 0
        {0, 2, 3, -341},       // goal 2730: d = 1366, down by 341
    };
    for (const Case &c : cases) {
        EXPECT_EQ(EaseRingRotation(c.rotation, c.cursor, c.files), c.next)
            << c.rotation << " toward " << c.cursor << " of " << c.files;
    }
}

TEST(CardRing, IconFramesByFrameCount)
{
    const int three[12] = {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2};
    for (uint32_t counter = 0; counter < 24; counter++) {
        EXPECT_EQ(CardIconFrame(counter, 3), three[counter % 12]) << counter;
        EXPECT_EQ(CardIconFrame(counter, 1), 0);
        EXPECT_EQ(CardIconFrame(counter, 0), 0) << "a header without frames draws frame 0";
    }
}

TEST(CardRing, CardListsByTapConfiguration)
{
    EXPECT_EQ(CardLists[0].count, 2);
    EXPECT_EQ(CardLists[3].count, 8);
    EXPECT_EQ(CardLists[2].ports[1], 0x04);
    EXPECT_EQ(CardLists[1].ports[4], 0x04);
    // Channel: slot bits stay, the port bit moves to bit 4.
    EXPECT_EQ(CardChannel(0x00), 0x00);
    EXPECT_EQ(CardChannel(0x03), 0x03);
    EXPECT_EQ(CardChannel(0x04), 0x10);
    EXPECT_EQ(CardChannel(0x07), 0x13);
}

// Keys pressed when the screen is ready for them: each step waits until
// its condition holds, then holds its keys for one poll; two empty polls
// follow so that the next press is a new one; nothing is pressed in the
// screen's start frame.  After the last step the
// keyboard stays idle; past `limit` polls the run ends by the quit path.
class ReactiveKeyboard : public ScriptedKeyboard {
public:
    enum { START_POLLS = 2 };  // the screen's start frame reads the pads before it resets them
    struct Step {
        std::function<bool()> ready;
        std::vector<int> keys;
    };
    std::vector<Step> steps;
    size_t next = 0;
    int idle = 0, limit = 1500;
    std::vector<int> texts;               // the card window's texts in the order shown
    std::function<void()> everyPoll;

    HRESULT WINAPI GetDeviceState(DWORD size, LPVOID state) override
    {
        if (polls > limit) RaiseQuitException();
        if (texts.empty() || texts.back() != CardScreen.shownText) {
            if (CardScreen.shownText >= 0) texts.push_back(CardScreen.shownText);
        }
        if (everyPoll) everyPoll();
        held.erase(polls);
        if (idle > 0) {
            idle--;
        } else if (polls >= START_POLLS && next < steps.size() && steps[next].ready()) {
            held[polls] = steps[next++].keys;
            idle = 2;
        }
        return ScriptedKeyboard::GetDeviceState(size, state);
    }
    void Then(std::function<bool()> ready, std::vector<int> keys) { steps.push_back({ready, keys}); }
    bool Shows(int text) const { return std::find(texts.begin(), texts.end(), text) != texts.end(); }
};

bool Waiting() { return (MessageWindowAt(CARD_WINDOW)->flags & (MESSAGE_BUTTON_WAIT | MESSAGE_PAGE_WAIT)) != 0; }
// The card window shows the text whole: run to its end or to its wait.
bool Showing(int text)
{
    return CardScreen.shownText == text && (!(MessageWindowAt(CARD_WINDOW)->flags & MESSAGE_RUNNING) || Waiting());
}
bool AtStep(int step) { return CardScreen.selectedCard >= 0 && CardScreen.step == step; }
bool AskingAt(int step) { return AtStep(step) && (MessageWindowAt(CARD_WINDOW)->flags & MESSAGE_BUTTON_WAIT); }
bool ChoosingCard() { return CardScreen.mode == CARD_MENU_CARDS && CardScreen.selectedCard == CARD_NONE; }

class CardScreenTest : public GameStartFixture {
protected:
    void SetUp() override
    {
        GameStartFixture::SetUp();
        // The card events as the game opens them (the screen waits on them);
        // the keys stay the script's.
        static bool cardStarted = false;
        if (!cardStarted) {
            InitCardAndInput();
            cardStarted = true;
        }
        GameInput = &input;
        ResetPads(1);
        CardScreen = {CARD_MENU_TOP, CARD_TOP_UTILITY, CARD_NONE, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1};
        input.keyboard = &keys;
    }
    // Runs the screen until it leaves (or the keys run out).
    void RunScreen()
    {
        Enter(STATE_CARD);
        ASSERT_NO_THROW(DispatchGameState()) << Where();
        EXPECT_EQ(GameState, STATE_TITLE);
    }
    // Where the screen stood when the keys ran out.
    static std::string Where()
    {
        const MessageWindow *w = MessageWindowAt(CARD_WINDOW);
        return "mode " + std::to_string(CardScreen.mode) + ", card " + std::to_string(CardScreen.selectedCard) +
               ", step " + std::to_string(CardScreen.step) + ", entered " + std::to_string(CardScreen.entered) +
               ", text " + std::to_string(CardScreen.shownText) + ", files " + std::to_string(CardDir.fileCount) +
               ", radius " + std::to_string(CardScreen.ringRadius) + ", window flags " + std::to_string(w->flags) +
               (w->text ? ", a text runs" : "");
    }
    static std::vector<std::string> CardSaves()
    {
        std::vector<std::string> names = {FieldSaveName()};
        for (const auto &line : ManifestLines("plain", "card-save")) names.push_back(line[1]);
        return names;
    }
    static std::set<std::string> FolderNow()
    {
        std::set<std::string> names;
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA("save\\Orvel-Saving*", &found);
        if (search != INVALID_HANDLE_VALUE) {
            do names.insert(found.cFileName);
            while (FindNextFileA(search, &found));
            FindClose(search);
        }
        return names;
    }
    ReactiveKeyboard keys;
};

}  // namespace

// The four saves in the ring; Left from the first file turns the ring the
// short way (down through 0, not up to 3072); a delete answered "yes"
// removes the file under the cursor and the folder is read again.
TEST_F(CardScreenTest, RingTurnsTheShortWayAndADeleteRereadsTheFolder)
{
    SaveFolder saves(CardSaves());
    std::vector<int16_t> rotations;
    std::string deleted;
    keys.Then([] { return Showing(CARD_TEXT_TOP_MENU); }, {SCAN_RETURN});   // UTILITY
    keys.Then([] { return ChoosingCard() && Showing(CARD_TEXT_CHOOSE_CARD); }, {SCAN_RETURN});
    keys.Then([] { return AtStep(CARD_STEP_RING) && CardScreen.ringRadius > 6000; }, {SCAN_LEFT});
    keys.Then([&] {
        rotations.push_back(CardScreen.ringRotation);
        return rotations.size() > 40;
    }, {SCAN_RETURN});
    keys.Then([] { return AskingAt(CARD_STEP_ACTION); }, {SCAN_DOWN});
    keys.Then([&] {
        deleted = CardEntries[CardScreen.fileCursor].name;
        return AskingAt(CARD_STEP_ACTION) && MessageWindowAt(CARD_WINDOW)->choice == 1;
    }, {SCAN_RETURN});                                                       // Effacer
    keys.Then([] { return AskingAt(CARD_STEP_CONFIRM_DELETE); }, {SCAN_RETURN});  // Oui
    keys.Then([] { return AtStep(CARD_STEP_RING) && CardDir.fileCount == 3; }, {SCAN_ESCAPE});
    keys.Then([] { return ChoosingCard(); }, {SCAN_ESCAPE});
    keys.Then([] { return CardScreen.mode == CARD_MENU_TOP; }, {SCAN_DOWN});
    keys.Then([] { return CardScreen.topCursor == CARD_TOP_EXIT; }, {SCAN_RETURN});
    RunScreen();
    ASSERT_EQ(keys.next, keys.steps.size()) << "stopped before key " << keys.next;

    // Cursor 3 of 4 lies at 3072, the same place as -1024: the ring eases
    // down to it and never turns up through the other files.
    EXPECT_NEAR(rotations.back(), -1024, 3) << "integer quarters stop within 3";
    for (size_t i = 1; i < rotations.size(); i++) {
        EXPECT_LE(rotations[i], rotations[i - 1]) << i;
        EXPECT_GE(rotations[i], -1024) << i;
    }
    std::set<std::string> left = FolderNow();
    EXPECT_EQ(left.size(), 3u);
    EXPECT_EQ(left.count(deleted), 0u) << deleted;
    // The texts: the action question, the delete question, deleting, reading.
    std::vector<int> wanted = {CARD_TEXT_ACTION, CARD_TEXT_BEFORE_DELETE, CARD_TEXT_DELETE_QUESTION,
                               CARD_TEXT_DELETING, CARD_TEXT_READING};
    auto at = std::search(keys.texts.begin(), keys.texts.end(), wanted.begin(), wanted.end());
    EXPECT_NE(at, keys.texts.end()) << ::testing::PrintToString(keys.texts);
    EXPECT_FALSE(keys.Shows(CARD_TEXT_NOT_DELETED));
    // EXIT leaves with the top cursor on it; the next visit starts there:
    // one Enter leaves again.
    EXPECT_EQ(CardScreen.mode, CARD_MENU_TOP);
    EXPECT_EQ(CardScreen.topCursor, CARD_TOP_EXIT);
    ReactiveKeyboard again;
    input.keyboard = &again;
    again.Then([] { return Showing(CARD_TEXT_TOP_MENU); }, {SCAN_RETURN});
    again.limit = 200;
    RunScreen();
    EXPECT_EQ(again.next, 1u);
    EXPECT_EQ(FolderNow().size(), 3u);
}

// A read-only save is not deleted (text 23) and stays; a copy to the
// source card itself is refused with text 25, to the other card with text
// 26, and the folder stays as it was, byte for byte.
TEST_F(CardScreenTest, ALockedSaveStaysAndCopiesAreRefused)
{
    std::vector<std::string> names = CardSaves();
    SaveFolder saves(names);
    for (const std::string &name : names) {
        ASSERT_TRUE(SetFileAttributesA(("save\\" + name).c_str(), FILE_ATTRIBUTE_READONLY));
    }
    std::map<std::string, std::vector<uint8_t>> before;
    for (const std::string &name : names) before[name] = ReadWholeFile("save\\" + name);

    keys.Then([] { return Showing(CARD_TEXT_TOP_MENU); }, {SCAN_RETURN});
    keys.Then([] { return ChoosingCard() && Showing(CARD_TEXT_CHOOSE_CARD); }, {SCAN_RETURN});
    // Delete: refused.
    keys.Then([] { return AtStep(CARD_STEP_RING); }, {SCAN_RETURN});
    keys.Then([] { return AskingAt(CARD_STEP_ACTION); }, {SCAN_DOWN});
    keys.Then([] { return AskingAt(CARD_STEP_ACTION) && MessageWindowAt(CARD_WINDOW)->choice == 1; }, {SCAN_RETURN});
    keys.Then([] { return AskingAt(CARD_STEP_CONFIRM_DELETE); }, {SCAN_RETURN});
    keys.Then([] { return AtStep(CARD_STEP_NOT_DELETED) && Showing(CARD_TEXT_NOT_DELETED) && Waiting(); }, {SCAN_RETURN});
    // Back at the card choice: the card again, then a copy to itself.
    keys.Then([] { return ChoosingCard() && Showing(CARD_TEXT_CHOOSE_CARD); }, {SCAN_RETURN});
    keys.Then([] { return AtStep(CARD_STEP_RING) && CardDir.fileCount == 4; }, {SCAN_RETURN});
    keys.Then([] { return AskingAt(CARD_STEP_ACTION); }, {SCAN_RETURN});  // Copier
    keys.Then([] { return AtStep(CARD_STEP_TARGET) && Showing(CARD_TEXT_CHOOSE_TARGET); }, {SCAN_RETURN});
    keys.Then([] { return AtStep(CARD_STEP_RESULT) && Showing(CARD_TEXT_SAME_CARD) && Waiting(); }, {SCAN_RETURN});
    // The other card.
    keys.Then([] { return AtStep(CARD_STEP_TARGET) && Showing(CARD_TEXT_CHOOSE_TARGET); }, {SCAN_RIGHT});
    keys.Then([] { return AtStep(CARD_STEP_TARGET) && CardScreen.cardCursor == 1; }, {SCAN_RETURN});
    keys.Then([] { return AtStep(CARD_STEP_RESULT) && Showing(CARD_TEXT_FILE_EXISTS) && Waiting(); }, {SCAN_RETURN});
    keys.Then([] { return AtStep(CARD_STEP_TARGET); }, {SCAN_ESCAPE});
    keys.Then([] { return AtStep(CARD_STEP_RING); }, {SCAN_ESCAPE});
    keys.Then([] { return ChoosingCard(); }, {SCAN_ESCAPE});
    keys.Then([] { return CardScreen.mode == CARD_MENU_TOP; }, {SCAN_DOWN});
    keys.Then([] { return CardScreen.topCursor == CARD_TOP_EXIT; }, {SCAN_RETURN});
    RunScreen();
    EXPECT_EQ(keys.next, keys.steps.size()) << "stopped before key " << keys.next << ": "
                                            << ::testing::PrintToString(keys.texts);
    EXPECT_TRUE(keys.Shows(CARD_TEXT_NOT_DELETED));
    EXPECT_TRUE(keys.Shows(CARD_TEXT_SAME_CARD));
    EXPECT_TRUE(keys.Shows(CARD_TEXT_FILE_EXISTS));
    EXPECT_FALSE(keys.Shows(CARD_TEXT_COPYING));
    std::set<std::string> now = FolderNow();
    EXPECT_EQ(now.size(), names.size());
    for (const std::string &name : names) {
        EXPECT_EQ(ReadWholeFile("save\\" + name), before[name]) << name;
        SetFileAttributesA(("save\\" + name).c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

// Select and Start together leave only while no card is selected; the
// next visit then starts in the card choice.  A card without saves shows
// text 5 and goes back to the card choice.
TEST_F(CardScreenTest, SelectAndStartLeaveOnlyWithoutACard)
{
    SaveFolder saves(CardSaves());
    int polledInRing = 0;
    CardScreen.mode = CARD_MENU_CARDS;
    keys.Then([] { return ChoosingCard() && Showing(CARD_TEXT_CHOOSE_CARD); }, {SCAN_RETURN});
    keys.Then([] { return AtStep(CARD_STEP_RING); }, {SCAN_F1, SCAN_F2});
    keys.Then([&] { return AtStep(CARD_STEP_RING) && ++polledInRing > 10; }, {SCAN_ESCAPE});
    keys.Then([] { return ChoosingCard(); }, {SCAN_F1, SCAN_F2});
    RunScreen();
    EXPECT_EQ(keys.next, keys.steps.size());
    EXPECT_GT(polledInRing, 10) << "Select and Start in the ring did not leave";
    EXPECT_EQ(CardScreen.mode, CARD_MENU_CARDS);

    for (const std::string &name : CardSaves()) DeleteFileA(("save\\" + name).c_str());
    ReactiveKeyboard empty;
    input.keyboard = &empty;
    empty.Then([] { return ChoosingCard() && Showing(CARD_TEXT_CHOOSE_CARD); }, {SCAN_RETURN});
    empty.Then([] { return Showing(CARD_TEXT_NO_FILES) && Waiting(); }, {SCAN_RETURN});
    empty.Then([] { return ChoosingCard() && Showing(CARD_TEXT_CHOOSE_CARD); }, {SCAN_F1, SCAN_F2});
    RunScreen();
    EXPECT_EQ(empty.next, empty.steps.size()) << ::testing::PrintToString(empty.texts);
    EXPECT_EQ(empty.texts.front(), CARD_TEXT_CHOOSE_CARD) << "the visit starts in the card choice";
}
