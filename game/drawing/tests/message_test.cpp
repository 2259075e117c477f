// Message texts: the glyph strip against an independent layout of the same
// text from the font file (whole-word wraps, half-byte shifts, centring,
// tabs, captures and conditionals, numbers, nested texts and jumps,
// speakers, two-byte characters), the waits and choices answered through
// pad event records, control codes, strip uploads and the window drawing.
#include "drawing_fixture.h"
#include "base/data_block.h"
#include "drawing/message.h"
#include "base/object_helpers.h"
#include "base/objects.h"
#include "base/pads.h"
#include "base/party_records.h"
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Runs coded texts through message window 0 and compares the glyph strip, drawing packets, window
// fields and global flags with worked-out values. RunText resets the window, starts a text and
// runs it to its end or first wait. Runs and LinePixels then read back what was laid out. A wait
// is answered by writing a PadEvents record and calling UpdateMessageWindow, after which
// RunMessageText carries the text on. The tests share TempBlock, the system block's text list and
// the held string, so values are set up before the call that reads them.
enum { PAGE_ENTRY = 4, STRIP_PAGE = 5, STRIP_LINE_BYTES = 128, VISIBLE_LINES = 15 };

// The length is passed along because code operands may be zero bytes, at which a string built from
// a plain pointer would stop. Text drops only the literal's own terminator: "\x08\x00" "Gel" gives
// 5 bytes. It needs a literal or array, as sizeof on a pointer would give the pointer's size.
// Literals are split after some codes because a hex escape swallows following hex digits: "\x00B"
// would be one character.
std::string Bytes(const char *text, size_t n) { return std::string(text, n); }
#define Text(literal) Bytes(literal, sizeof literal - 1)

class Messages : public WithGameDrawing {
protected:
    void SetUp() override
    {
        WithGameDrawing::SetUp();
        // The glyph data starts 62 bytes into the font file, so only the 3400 bytes after that go
        // into game memory. A file of another size fails the assertion and ends SetUp, and the
        // test body is then not run.
        std::vector<uint8_t> font = ReadWholeFile(UnixToWinePath(GAME_CD_DIR "/plain/FRENCH/DATA/Font.bmp"));
        ASSERT_EQ(font.size(), 62u + 3400u);
        memcpy(GameMemory(MEM_FONT_IMAGE), font.data() + 62, 3400);
        window = MessageWindowAt(0);
        InitMessageWindow(window, PAGE_ENTRY, 0);
        // The system block: a text list the codes can name.
        system = (DataBlock *)GameMemory(MEM_BLOCK_CHAIN);
        BlockChain[LEVEL_SYSTEM] = (uint8_t *)system;
        // The list of text addresses lies directly behind the block header and has room for 32
        // entries; the text bytes start after it. Text numbers given to BlockTextAt must therefore
        // stay below 32.
        textList = (uint32_t *)(system + 1);
        // SLOT_TEXTS is a byte offset into the block, and the slots array is taken to begin at
        // offset 0x10, hence the subtraction and the division by the 4-byte slot size. Addresses
        // are stored as 32-bit words.
        system->slots[(SLOT_TEXTS - 0x10) / 4] = (uint32_t)(uintptr_t)textList;
        textSpace = (uint8_t *)(textList + 32);
    }
    // Puts text n into the system block's list.
    void BlockTextAt(int n, const std::string &text)
    {
        // Copies by size, so zero operands inside the text survive, and takes the terminator as
        // well. Texts are packed end to end, and textSpace moves on so that the next one does not
        // overwrite this one.
        memcpy(textSpace, text.c_str(), text.size() + 1);
        textList[n] = (uint32_t)(uintptr_t)textSpace;
        textSpace += text.size() + 1;
    }
    // Runs a text to its end or first wait in a fresh window.
    void RunText(const std::string &text, int units = 28, bool pad = false, ObjectRecord *speaker = nullptr)
    {
        InitMessageWindow(window, PAGE_ENTRY, 0);
        // Set after the window's reset and before the text starts, so that the layout uses the
        // test's width from the first glyph.
        window->lineWidth = (uint8_t)units;
        MessageOptions = pad;
        // The member keeps the bytes alive after the caller's temporary string is gone. Tests that
        // stop at a wait go on running the same text with later RunMessageText calls.
        held = text;
        StartMessage((const uint8_t *)held.c_str(), speaker, window, nullptr);
        RunMessageText(packet, window);
    }
    static int StripPixel(int row, int x, int y)
    {
        // Two pixels share a byte, the even one in the low four bits. Pixel x = 5, y = 2 is in
        // byte 2 * 128 + 2 = 258, in the high half.
        return GlyphStripRow(row)[y * STRIP_LINE_BYTES + x / 2] >> (x & 1 ? 4 : 0) & 15;
    }
    // The glyph runs of a line: (u, width) of each, in the order drawn.
    std::vector<std::pair<int, int>> Runs(int line) const
    {
        std::vector<std::pair<int, int>> runs;
        // A line's packets are linked newest first by 24-bit addresses, so inserting each run at
        // the front restores drawing order. Draw mode packets in the chain are passed over.
        for (uint32_t link = window->area.lines[line] & 0xFFFFFF; link != PACKET_END;) {
            const uint32_t *p = (const uint32_t *)(uintptr_t)link;
            // The lowest two bits of the packet code are masked out, so sprite variants that
            // differ only there are counted too.
            if ((p[1] >> 24 & ~3u) == CODE_SPRT) {
                runs.insert(runs.begin(), {(int)(p[3] & 0xFF), (int)(p[4] & 0xFFFF)});
            }
            link = p[0] & 0xFFFFFF;
        }
        return runs;
    }
    // The visible pixels of a line as the rasteriser prints them.
    std::string LinePixels(int line, int width) const
    {
        std::string hex;
        for (int y = 0; y < VISIBLE_LINES; y++) {
            for (int x = 0; x < width; x++) {
                hex += "0123456789abcdef"[StripPixel(line, x, y)];
            }
        }
        return hex;
    }

    MessageWindow *window = nullptr;
    DataBlock *system = nullptr;
    uint32_t *textList = nullptr;
    uint8_t *textSpace = nullptr;
    std::string held;
};

// For texts with codes, plain is the outcome worked out by hand, since the independent layout
// knows nothing of the codes. The units and pad values go both to the window and to the layout
// script.
struct LayoutCase {
    const char *name;
    std::string text;   // as the window runs it
    std::string plain;  // what the layout sees
    int units;
    bool pad;
};

// Hex keeps a text with spaces or carriage returns as one word on its line of the case list. The
// unsigned loop variable matters: a negative char would be widened and print as "ff...".
std::string Hex(const std::string &text)
{
    std::string hex;
    for (unsigned char c : text) {
        char pair[3];
        snprintf(pair, sizeof pair, "%02x", c);
        hex += pair;
    }
    return hex;
}

}  // namespace

TEST_F(Messages, StripMatchesAnIndependentLayoutFromTheFontFile)
{
    BlockTextAt(0, Text("A\x0B\x00\x01\x00" "B"));
    BlockTextAt(1, Text("C\x0B\x00\x02\x00" "D"));
    BlockTextAt(2, Text("E\x0B\x00\x03\x00" "F"));
    BlockTextAt(3, Text("G\x0B\x00\x04\x00" "H"));
    BlockTextAt(4, Text("I\x0B\x00\x05\x00" "J"));
    BlockTextAt(5, "K");
    // Numbers are stored low byte first: B0 04 is 0x04B0 = 1200. The four-byte value is
    // 0xEE6B2800, above the signed 32-bit range, so it comes out right only if it is printed as
    // unsigned.
    TempBlock[5] = 0, TempBlock[6] = 0xB0, TempBlock[7] = 0x04;  // 1200 at 6
    TempBlock[8] = 0x00, TempBlock[9] = 0x28, TempBlock[10] = 0x6B, TempBlock[11] = 0xEE;  // 4000000000
    // Used by the jump case: variable 12 holds 3, the code's last operand adds 2, and text 5, "K",
    // is run.
    TempBlock[12] = 3;
    ObjectRecord *speaker = &PartyRecords[1];
    speaker->flags = OBJ_ACTIVE | OBJ_PARTY_SIDE;
    speaker->slot = 1;
    strcpy(MemberCombatRecord(1)->name, "Tamry");
    MemberBlock(1)[0x153] = 1;

    // A "$" code draws nothing and records a letter; "&" with a letter shows its bracket if that
    // letter was captured. "&x" shows for m and s but not for f. A digit picks which capture to
    // compare: after $a$b, "&2b" matches the second. In "&f[Elle] vient$f." the bracket shows
    // although the capture comes later, so captures must be known before the text is laid out.
    const LayoutCase cases[] = {
        {"one line", "Bonjour le monde !", "Bonjour le monde !", 28, false},
        {"whole words wrap", "Voici une phrase qui doit passer a la ligne, mot par mot.",
         "Voici une phrase qui doit passer a la ligne, mot par mot.", 10, false},
        {"a word longer than the line", "Anticonstitutionnellement oui", "Anticonstitutionnellement oui", 8, false},
        {"even runs", "Voici une phrase qui doit passer a la ligne.", "Voici une phrase qui doit passer a la ligne.", 10,
         true},
        {"centred", " Titre", " Titre", 20, false},
        {"centred on every continuation", "   Un titre qui continue plus loin", "   Un titre qui continue plus loin", 12,
         false},
        {"new line ends centring", " Haut\rBas", " Haut\rBas", 20, false},
        {"tabs", "A^B^^C", "A^B^^C", 28, false},
        {"captured f", "$fLe &m[fils]&f[fille]&x[X].", "Le fille.", 28, false},
        {"captured m", "$mLe &m[fils]&f[fille]&x[X].", "Le filsX.", 28, false},
        {"captured s", "$sTu &x[es]&f[elle]", "Tu es", 28, false},
        {"numbered captures", "$a$b&2b[deux]&1a[un]&c[non]!", "deuxun!", 28, false},
        {"captured after its use", "&f[Elle] vient$f.", "Elle vient.", 28, false},
        {"an & without [", "Un &mot", "Un mot", 28, false},
        {"numbers", Text("\x06\x05\x01 \x06\x06\x02 \x06\x08\x04 \x06\x0C\x03"), "0 1200 4000000000 3", 28, false},
        {"nested four deep", Text("\x0B\x00\x00\x00" "."), "ACEGHFDB.", 28, false},
        {"jump by variable", Text("Z\x07\x00\x0C\x02"), "ZK", 28, false},
        {"speaker's name and text", Text("Bonjour \x1D !\x1C\x00\x04\x00"), "Bonjour Tamry !K", 28, false},
    };
    ScratchFolder scratch;
    {
        std::ofstream list(scratch.File("cases.txt").c_str());
        for (const LayoutCase &c : cases) {
            list << c.units << ' ' << (c.pad ? 1 : 0) << ' ' << Hex(c.plain) << '\n';
        }
    }
    // The script lays out the plain texts from the same font file without using the game's message
    // code. It runs on the host, so the scratch file names are turned into Unix paths.
    std::string command = "python3 '" GAME_TESTS_DIR "/rasterise_text.py' '" GAME_CD_DIR "/plain/FRENCH/DATA/Font.bmp' '" +
                          WineToUnixPath(scratch.File("cases.txt")) + "' '" + WineToUnixPath(scratch.File("out.txt")) +
                          "'";
    ASSERT_EQ(RunHostCommand(command), 0) << command;
    std::vector<uint8_t> out = ReadWholeFile(scratch.File("out.txt"));
    std::istringstream expected(std::string(out.begin(), out.end()));

    for (const LayoutCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::string word;
        int n, lines;
        // The results come in the order of the cases, and each case has to read exactly its own
        // words, or the following ones would be compared with the wrong text.
        expected >> word >> n >> lines;
        ASSERT_EQ(word, "case");
        RunText(c.text, c.units, c.pad, speaker);
        EXPECT_EQ(window->text, nullptr);
        // The window holds the index of its last line, so the count is one more.
        EXPECT_EQ(window->line + 1, lines);
        for (int line = 0; line < lines; line++) {
            int width;
            std::string pixels;
            expected >> width;
            // An empty line has width 0 and no pixel word; reading one anyway would take a word
            // that belongs to the next line or case. Such a line must have no glyph run either.
            if (width) {
                expected >> pixels;
            }
            std::vector<std::pair<int, int>> runs = Runs(line);
            ASSERT_EQ(runs.size(), width ? 1u : 0u) << "line " << line;
            if (width) {
                EXPECT_EQ(runs[0], std::make_pair(0, width)) << "line " << line;
                EXPECT_EQ(LinePixels(line, width), pixels) << "line " << line;
            }
        }
    }
}

TEST_F(Messages, CapturesBeyondSixAndAFifthNestedLevelAreLeftOut)
{
    // Eight captures are offered and the first six kept, in order. Since "$" codes draw nothing
    // and the bracket is refused, the line ends up without a glyph run.
    RunText("$a$b$c$d$e$f$g$h&f[F]");
    EXPECT_EQ(window->area.captureCount, 6);
    EXPECT_EQ(memcmp(window->area.captures, "abcdef", 6), 0);
    EXPECT_EQ(window->depth, 0);
    EXPECT_EQ(Runs(0).size(), 0u);  // "&f" asks for the first capture, "a"
}

TEST_F(Messages, ButtonWaitStopsUntilTheConfirmButton)
{
    // With no speaker, the controlled member's pad answers. Choosing pad 2 makes sure that the
    // number is looked up in the member's controls.
    MemberControls[0].padNumber = 2;
    PadEventRecord &pad = PadEvents[2];
    RunText(Text("Suite\x09\x21" "Fin"));
    EXPECT_EQ(window->flags & MESSAGE_BUTTON_WAIT, MESSAGE_BUTTON_WAIT);
    EXPECT_TRUE(window->choiceCursor & ATTRIBUTE_SHOWN);
    EXPECT_EQ(window->variable, 0x21);
    ASSERT_EQ(Runs(0).size(), 1u);
    int width = Runs(0)[0].second;

    // The next frames draw nothing while the button is not pressed.
    RunMessageText(packet, window);
    UpdateMessageWindow(&table[3], packet, window);
    EXPECT_EQ(Runs(0).size(), 1u);
    EXPECT_EQ(window->flags & MESSAGE_BUTTON_WAIT, MESSAGE_BUTTON_WAIT);

    pad.pressed = 0x8000;
    // A value other than 0 beforehand makes the write visible: a plain button wait stores 0 in the
    // variable named by its operand.
    TempBlock[0x21] = 99;
    UpdateMessageWindow(&table[3], packet, window);
    EXPECT_EQ(pad.pressed, 0);  // consumed
    EXPECT_EQ(window->flags & MESSAGE_BUTTON_WAIT, 0);
    EXPECT_FALSE(window->choiceCursor & ATTRIBUTE_SHOWN);
    EXPECT_EQ(TempBlock[0x21], 0);
    RunMessageText(packet, window);
    std::vector<std::pair<int, int>> runs = Runs(0);
    ASSERT_EQ(runs.size(), 2u);  // "Fin" goes on from where "Suite" ended
    // The second run starts where the first ended in the strip, so only the glyphs added since the
    // wait are in it.
    EXPECT_EQ(runs[1].first, width);
    EXPECT_EQ(window->text, nullptr);
}

TEST_F(Messages, ChoicesMoveByColumnsAndLandInTheirVariable)
{
    const struct {
        uint8_t operand;
        std::vector<uint16_t> repeats;
        uint8_t variable, value;
        // In the operand, the low four bits name the variable and the high four the layout: 0 is
        // one column, 1 two, 2 three. The stored value is the index divided by the columns.
        // Operand 0x25 starts at index 0, moves down to 3, refuses 6, and stores 3 / 3 = 1 in
        // variable 5.
        int moves;
    } cases[] = {
        // Six choices.
        {0x13, {0x40, 0x40, 0x10, 0x40}, 3, 2, 4},       // two columns: index 0, 2, 4, 2, 4 is line 2
        {0x25, {0x40, 0x40}, 5, 1, 1},                   // three columns: index 3 stays below 6 - 3
        {0x07, {0x40, 0x40, 0x40, 0x40, 0x10}, 7, 3, 5},
        {0x08, {0x10}, 8, 0, 0},                         // cannot go above the first
    };
    MemberControls[0].padNumber = 0;
    for (const auto &c : cases) {
        std::string text = Text("Oui Non\x02\x00\x06\x0E") + std::string(1, (char)c.operand) + "!";
        RunText(text);
        ClearSounds();
        EXPECT_TRUE(window->flags & MESSAGE_BUTTON_WAIT);
        for (uint16_t repeat : c.repeats) {
            // 0x40 moves down and 0x10 up, one step per update. A refused move makes no cursor
            // sound, which is why the sounds can be compared with the moves.
            PadEvents[0].repeat = repeat;
            UpdateMessageWindow(&table[3], packet, window);
        }
        // Cleared before the confirm press, so that the update that answers the choice does not
        // also move the cursor. The variable is preset to 0xEE so that an answer of 0 is seen to
        // be written.
        PadEvents[0].repeat = 0;
        PadEvents[0].pressed = 0x8000;
        TempBlock[c.variable] = 0xEE;
        UpdateMessageWindow(&table[3], packet, window);
        EXPECT_EQ(TempBlock[c.variable], c.value) << std::hex << (int)c.operand;
        EXPECT_EQ(CursorSounds(), c.moves) << std::hex << (int)c.operand;
        EXPECT_EQ(ConfirmSounds(), 1);
        EXPECT_EQ(window->flags & (MESSAGE_BUTTON_WAIT | MESSAGE_TWO_COLUMNS | MESSAGE_THREE_COLUMNS), 0);
    }
    // Input switched off: the cursor does not move and nothing is answered.
    RunText(Text("?\x02\x00\x03\x0E\x01"));
    // Both a move and a confirm are pending here, so the unchanged choice and the remaining wait
    // flag show that neither was acted on.
    window->flags |= MESSAGE_INPUT_OFF;
    PadEvents[0].repeat = 0x40;
    PadEvents[0].pressed = 0x8000;
    UpdateMessageWindow(&table[3], packet, window);
    EXPECT_EQ(window->choice, 0);
    EXPECT_TRUE(window->flags & MESSAGE_BUTTON_WAIT);
}

TEST_F(Messages, AnsweringPadFollowsTheSpeaker)
{
    MemberControls[0].padNumber = 0;
    MemberControls[2].padNumber = 5;
    ControlledMember = 0;
    PartyRecords[2].flags = OBJ_ACTIVE | OBJ_PARTY_SIDE;
    PartyRecords[2].slot = 2;
    ObjectRecord pool = {};
    pool.flags = OBJ_ACTIVE | OBJ_POOL;
    pool.parent = &PartyRecords[2];
    EnemyRecords[3].contactBits = 2;
    // A member answers with its own pad, a pool object with its parent's, and an enemy whose
    // contactBits is 2 with member 2's. Without a speaker, or when the speaking member is a
    // follower, the controlled member's pad 0 is used.
    const struct {
        ObjectRecord *speaker;
        bool follower;
        int pad;
    } cases[] = {
        {&PartyRecords[2], false, 5}, {&pool, false, 5}, {&EnemyRecords[3], false, 5},
        {nullptr, false, 0},          {&PartyRecords[2], true, 0},
    };
    for (const auto &c : cases) {
        MemberBlockRecord(2)->follower = c.follower;
        RunText(Text("?\x09\x30"), 28, false, c.speaker);
        // Wiping all the records first leaves a single press on the expected pad. If the window
        // listened to another pad, the wait flag would stay set.
        memset(PadEvents, 0, sizeof PadEvents);
        PadEvents[c.pad].pressed = 0x8000;
        UpdateMessageWindow(&table[3], packet, window);
        EXPECT_EQ(window->flags & MESSAGE_BUTTON_WAIT, 0) << c.pad;
    }
}

TEST_F(Messages, FreezeOptionsAndPageWait)
{
    PartySize = 1;
    RunText(Text("\x08\x00" "Gel"));
    EXPECT_TRUE(FieldFlags & FIELD_WORLD_FROZEN);
    EXPECT_TRUE(PartyRecords[0].flags & OBJ_FROZEN);
    RunText(Text("\x08\x01" "Fin"));
    EXPECT_FALSE(FieldFlags & FIELD_WORLD_FROZEN);
    // RunText has just cleared MessageOptions, so the set bit can only come from the code.
    RunText(Text("\x08\x03"));
    EXPECT_EQ(MessageOptions & 1, 1u);
    held = Text("\x08\x02");
    // Started by hand because RunText would clear the option itself, and the check would then pass
    // even if the code did nothing.
    StartMessage((const uint8_t *)held.c_str(), nullptr, window, nullptr);
    RunMessageText(packet, window);
    EXPECT_EQ(MessageOptions & 1, 0u);

    // Freezing on the very call that starts the text.
    InitMessageWindow(window, PAGE_ENTRY, 0);
    // The literal's terminator serves as the operand, so this is code 8 with operand 0, the
    // freeze. RunMessageText is not called: StartMessage alone must already have frozen the world.
    StartMessage((const uint8_t *)"\x08", nullptr, window, nullptr);
    EXPECT_TRUE(FieldFlags & FIELD_WORLD_FROZEN);
    UnfreezeAllObjects();

    // Page wait: the window grows to its lines, the marker waits for the button.
    MemberControls[0].padNumber = 1;
    RunText(Text("Un\rDeux\x0F" "Trois"));
    EXPECT_TRUE(window->flags & MESSAGE_PAGE_WAIT);
    EXPECT_TRUE(window->pageMark & ATTRIBUTE_SHOWN);
    // Two lines of 12 pixels plus 6 give 30; "Trois" belongs to the next page and is not counted.
    EXPECT_EQ(window->height, 12 * 2 + 6);
    PadEvents[1].pressed = 0x8000;
    ClearSounds();
    UpdateMessageWindow(&table[3], packet, window);
    EXPECT_FALSE(window->flags & MESSAGE_PAGE_WAIT);
    EXPECT_EQ(ConfirmSounds(), 1);
    EXPECT_EQ(CursorSounds(), 0);
    RunMessageText(packet, window);
    EXPECT_EQ(window->text, nullptr);
}

TEST_F(Messages, EndCallbackScriptsAndStyleCodes)
{
    // Static because the lambdas passed as callbacks capture nothing and can reach only variables
    // of static storage. They keep their values between repeated runs of the test, hence the
    // reset.
    static ObjectRecord *endedWith;
    static std::vector<uint32_t> scripts;
    endedWith = nullptr;
    scripts.clear();
    BlockTextAt(0, "Autre");
    MessageScriptRunner = [](ObjectRecord *speaker, uint32_t script) {
        scripts.push_back(script);
        if (script == 0x0203) {  // this script starts another text in the window
            StartMessage(BlockText(LEVEL_SYSTEM, 0), speaker, MessageWindowAt(0), nullptr);
        }
    };
    InitMessageWindow(window, PAGE_ENTRY, 0);
    // Operands of two or more bytes are low byte first: script 01 00 is 1, and colour 11 22 33 44
    // becomes 0x44332211. 1E sets the position (10, 20) and 1F the size (100, 40).
    held = Text("a\x0A\x01\x00" "b\x1E\x0A\x14\x1F\x64\x28\x18\x11\x22\x33\x44\x13\x01\x17\x02\x14\x25\x03\x07\x00");
    StartMessage((const uint8_t *)held.c_str(), &PartyRecords[0], window,
                 [](ObjectRecord *speaker) { endedWith = speaker; });
    RunMessageText(packet, window);
    EXPECT_EQ(scripts, (std::vector<uint32_t>{1}));
    EXPECT_EQ(endedWith, &PartyRecords[0]);
    EXPECT_EQ(window->flags & MESSAGE_RUNNING, 0);
    EXPECT_EQ(window->x, 10);
    EXPECT_EQ(window->y, 20);
    EXPECT_EQ(window->width, 100);
    EXPECT_EQ(window->height, 40);
    EXPECT_EQ(window->textColour, 0x44332211u);
    EXPECT_EQ(window->backgroundAttribute >> 16, 0x0102u);
    EXPECT_EQ(window->textLayer >> 16 & 0xFF, 0x25u);
    EXPECT_EQ(window->lineWidth, 7);

    // A script that starts another text: that text goes on.
    held = Text("x\x0A\x03\x02" "y");
    InitMessageWindow(window, PAGE_ENTRY, 0);
    StartMessage((const uint8_t *)held.c_str(), nullptr, window, nullptr);
    RunMessageText(packet, window);
    // The script replaces the window's text while RunMessageText is still at work on the old one.
    // The run must take up the new text after the script returns; continuing in the old one would
    // draw "y" and count a wrong number of glyphs.
    EXPECT_EQ(scripts.back(), 0x0203u);
    EXPECT_EQ(window->text, nullptr);
    EXPECT_EQ(window->glyphCount, 1 + 5);  // "x", then "Autre" (not "y")
}

TEST_F(Messages, TwoByteCharactersThroughTheTableOrTheKanjiFont)
{
    DataBlock *state = (DataBlock *)GameMemory(MEM_BLOCK_CHAIN + 0x4000);
    BlockChain[LEVEL_STATE] = (uint8_t *)state;
    uint16_t *codes = (uint16_t *)(state + 1);
    // The table is indexed by one-byte character and holds the two-byte code drawn with that
    // character's glyph. 0x8140 stands at 'A', while 0x8260 is not entered and so goes to the
    // kanji font.
    state->slots[(0xC8 - 0x10) / 4] = (uint32_t)(uintptr_t)codes;
    codes[0] = 0x8150;
    codes['A'] = 0x8140;

    // Through the table: drawn as "A".
    RunText(Text("\x81\x40"));
    std::vector<std::pair<int, int>> runs = Runs(0);
    ASSERT_EQ(runs.size(), 1u);
    int widthA = runs[0].second;
    std::string a = LinePixels(0, widthA);
    RunText("A");
    EXPECT_EQ(LinePixels(0, widthA), a);

    // A kanji: 15 lines of 16 pixels folded to 8, shaded 15 - line.
    const uint8_t *rows = (const uint8_t *)Krom2RawAdd(0x8260);
    RunText(Text("\x82\x60"));
    ASSERT_EQ(Runs(0), (std::vector<std::pair<int, int>>{{0, 8}}));
    for (int y = 0; y < 15; y++) {
        // Each row is two bytes, leftmost pixel in the highest bit.
        uint32_t bits = rows[2 * y] << 8 | rows[2 * y + 1];
        for (int x = 0; x < 8; x++) {
            // Output pixel x covers two source bits, and either one being set makes it ink. At y =
            // 3, x = 1 the shift is 12, and the pixel is 15 - 3 = 12 if inked, otherwise 15. In
            // row 0 ink is 15 too and cannot be told from the background.
            int expected = bits >> (14 - 2 * x) & 3 ? 15 - y : 15;
            EXPECT_EQ(StripPixel(0, x, y), expected) << x << ", " << y;
        }
    }
    // Not after a one-byte glyph on the line; code table index 0 is then a blank.
    RunText(Text("A\x82\x60"));
    EXPECT_EQ(Runs(0)[0].second, widthA);
    // The table gives 0x8150 the index 0, which after a one-byte glyph adds a blank 4 pixels wide.
    RunText(Text("A\x81\x50"));
    EXPECT_EQ(Runs(0)[0].second, widthA + 4);
    RunText(Text("\x81\x50"));  // index 0 at a line's start: the kanji font
    EXPECT_EQ(Runs(0)[0].second, 8);
}

TEST_F(Messages, StripRowsAreUploadedAtTheFramesEnd)
{
    window->firstStripRow = 3;
    held = Text("Haut\rBas");
    InitMessageWindow(window, PAGE_ENTRY, 3);
    StartMessage((const uint8_t *)held.c_str(), nullptr, window, nullptr);
    RunMessageText(packet, window);
    // Cleared first, so that what is found afterwards was put there by the flush and not by the
    // text run.
    memset(EmulatedVram, 0, VIDEO_MEMORY_SIZE);
    FlushMessageUploads();
    for (int line = 0; line < 2; line++) {
        const uint16_t *strip = (const uint16_t *)GlyphStripRow(3 + line);
        int y = 32 + 16 * (3 + line);
        for (int r = 0; r < 16; r++) {
            EXPECT_EQ(0, memcmp(EmulatedVram + (y + r) * 1024 + 64 * STRIP_PAGE, strip + 64 * r, 128)) << line;
        }
    }
    // The glyph runs read their line of the strip's page.
    std::vector<std::pair<int, int>> runs = Runs(1);
    ASSERT_EQ(runs.size(), 1u);
    uint32_t *run = (uint32_t *)(uintptr_t)(window->area.lines[1] & 0xFFFFFF);
    run = (uint32_t *)(uintptr_t)(run[0] & 0xFFFFFF);  // after its draw mode
    EXPECT_EQ(run[3] >> 8 & 0xFF, 32u + 16 * 4);
    // The stored position is relative to the window: 8 in from the left, 6 down, plus 12 for the
    // second line.
    EXPECT_EQ(run[2], XY(8, 6 + 12));
    // Queue emptied.
    memset(EmulatedVram, 0, VIDEO_MEMORY_SIZE);
    FlushMessageUploads();
    EXPECT_EQ(EmulatedVram[(32 + 48) * 1024 + 64 * STRIP_PAGE], 0);
}

TEST_F(Messages, WindowDrawsItsPiecesAndTextAtItsPosition)
{
    SpriteDescriptor sheet[16];
    for (int i = 0; i < 16; i++) {
        // Sprite i has its u at 16 * i, so the u found in a packet tells which piece was drawn.
        sheet[i] = {(uint8_t)(16 * i), 0, 16, 16, 0, 0, 3, 0};
    }
    MessageWindowSheet = sheet;
    // The window must end below the block chain, or writing its packets would overwrite the blocks
    // set up there.
    EXPECT_LT((uintptr_t)window + sizeof *window, (uintptr_t)GameMemory(MEM_BLOCK_CHAIN));
    held = Text("\x1E\x14\x1E\x1F\xC8\x3C\x12\x01\x13\x01Salut");
    InitMessageWindow(window, PAGE_ENTRY, 0);
    StartMessage((const uint8_t *)held.c_str(), nullptr, window, nullptr);
    RunMessageText(packet, window);
    // The run lives in the window's own area, linked by 24-bit addresses.
    uint32_t link = window->area.lines[0] & 0xFFFFFF;
    EXPECT_GE(link, (uint32_t)(uintptr_t)window->area.runs);
    EXPECT_LT(link, (uint32_t)(uintptr_t)window + sizeof *window);

    // The window's runs are copied into the frame's packets with the window's position added,
    // while the originals stay relative and can be used again in the next frame.
    packet = UpdateMessageWindow(&table[20], packet, window);
    std::vector<uint32_t *> chain = Chain(&table[20]);
    // Drawn first the background over the window, then the text, then the frame.
    ASSERT_EQ(chain.size(), 1u + 2u + 8u);
    EXPECT_EQ(Word(chain[0], 1), XY(20, 30));
    EXPECT_EQ(Word(chain[0], 7), XY(220, 90));
    EXPECT_EQ(PacketCode(chain[1]), CODE_DRAW_MODE);
    EXPECT_EQ(Word(chain[1], 0) & 0xFFFF, GamePageTable[STRIP_PAGE]);
    EXPECT_EQ(PacketCode(chain[2]), CODE_SPRT);
    EXPECT_EQ(Word(chain[2], 1), XY(20 + 8, 30 + 6));
    // The frame: corners, then edges stretched 16 pixels in from the corners (linked in that order).
    EXPECT_EQ(Word(chain[10], 1), XY(20, 30));
    EXPECT_EQ(Word(chain[9], 1), XY(204, 30));
    EXPECT_EQ(Word(chain[6], 1), XY(36, 30));
    EXPECT_EQ(Word(chain[6], 3), XY(204, 30));
    EXPECT_EQ(Word(chain[3], 7), XY(220, 74));
    // The window's own packets are untouched by the copy.
    EXPECT_EQ(link, window->area.lines[0] & 0xFFFFFF);

    // The page mark: two sprites, the second one of four by the frame counter.
    ClearOTagR(table, 1024);
    // Clearing the top byte of each attribute hides the frame, background and text, so that only
    // the page mark's two sprites remain in the chain.
    window->frameAttribute &= 0xFFFFFF;
    window->backgroundAttribute &= 0xFFFFFF;
    window->textLayer &= 0xFFFFFF;
    window->pageMark |= ATTRIBUTE_SHOWN;
    window->pageMarkPosition = XY(180, 40);
    for (uint32_t frame : {0u, 2u, 6u, 8u}) {
        ClearOTagR(table, 1024);
        FrameCounter = frame;
        UpdateMessageWindow(&table[20], packets, window);
        chain = Chain(&table[20]);
        ASSERT_EQ(chain.size(), 2u);
        EXPECT_EQ(Word(chain[1], 2) & 0xFF, 16u * 11);
        // The moving sprite changes every two frames and repeats after eight: counters 0, 2, 6 and
        // 8 give sprites 12, 13, 15 and 12 again.
        EXPECT_EQ(Word(chain[0], 2) & 0xFF, 16u * (12 + (frame >> 1 & 3))) << frame;
        // The mark's position is relative to the window: (180, 40) plus (20, 30).
        EXPECT_EQ(Word(chain[0], 1), XY(200, 70));
    }
}
