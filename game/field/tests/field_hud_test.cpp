// What the field draws over and around the world: the members' panels, the
// standing dialogue window, the marks, the compass, the floating numbers,
// the shadows, the objects of the grid and the debug aids.
#include "drawing_fixture.h"
#include "state_block_fixture.h"
#include "field/camera.h"
#include "base/data_block.h"
#include "drawing/draw_2d.h"
#include "scripts/event_scripts.h"
#include "field/field.h"
#include "field/field_hud.h"
#include "base/frame.h"
#include "drawing/message.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "base/random.h"
#include "drawing/renderers.h"
#include "base/rotation.h"
#include "platform/config.h"
#include "gtest/gtest.h"
#include "loop/field_loop.h"
#include "base/globals.h"
#include <string.h>
#include <vector>

namespace {

// Calls the field's drawing and debug functions one frame at a time and reads their results back
// from the primitives they link or the globals they change. The fixture first puts the shared
// globals in a known state and installs sprite sheets whose u coordinate names the entry. A draw
// function takes the ordering table and the next free packet and returns the new free packet,
// which has to be kept for the next call. The linked packets are then decoded to plain quads and
// compared by u and position. Repeated draws need the table cleared in between, or the previous
// frame's packets are still found.
constexpr int32_t Units(int v) { return v << 12; }

// Every sheet entry is an 8 x 8 cell whose u tells which it is: entry n
// of the marks and window sheets at u = 8 n.
enum { CELL = TEST_GLYPH_CELL, SHEETS = TEST_SHEETS_END };

// One shape for both textured primitives: (x0, y0) is the first corner and (x1, y1) the opposite
// one, so for a rectangle x1 is x0 plus the width. u comes from the first corner and identifies
// the sheet entry.
struct Quad {
    int x0, y0, x1, y1, u;
};

// The drawn state lives in globals that outlast a test, so SetUp rebuilds it each time. The
// helpers set a simple view and turn packet chains into quads.
class FieldHud : public WithGameDrawing {
protected:
    void SetUp() override
    {
        WithGameDrawing::SetUp();
        for (int n = 0; n < MARK_ENTRIES; n++) {
            // Entry n differs from its neighbours in u alone: entry 5 gets 5 x 8 = 40. The cast
            // keeps u in a byte, so with cells of 8 the values stay distinct for entries 0 to 31.
            marks[n] = {(uint8_t)(CELL * n), 0, CELL, CELL, 0, 0, 0, 0};
        }
        for (int n = 0; n < SHEETS; n++) {
            // All the sheets share one descriptor table, so a matching u proves which entry was
            // drawn but not which sheet it came from. The address is stored in 32 bits and must
            // fit there.
            sheetList[n] = (uint32_t)(uintptr_t)marks;
        }
        stateBlock.Install(sheetList, nullptr, 64);
        memset(PartyRecords, 0, sizeof PartyRecords);
        // Clears the blocks of four members in one go, which relies on them lying one after
        // another at a distance of 0x2000 bytes.
        memset(MemberBlock(0), 0, 4 * 0x2000);
        memset(FloatingNumbers, 0, sizeof FloatingNumbers);
        ClearObjectGrids();
        HpPopupCountdown = 0;
        CameraMode = CAMERA_DEFAULT;
        ManualIndicator = 0;
        CharacterModels = SharedModels = MapSharedModels = nullptr;
        SharedModelCount = MapSharedModelCount = 0;
        DebugCamera = 0;
        // No standing window exists until a test calls StartStandingMessage, so the others draw
        // without one.
        FieldMessageWindow = nullptr;
        SeedGameRandom(1);
        // Some tests point ViewAnglePointer at a local array; this puts the view pointers back
        // before anything reads them.
        ResetViewPointers();
        // With a screen distance of 400 and the centre at (160, 120), a point at depth 800 lands
        // 400 / 800, or half, of its offset from the centre. The expected positions below follow
        // from this.
        SetGeomScreen(400);
        SetGeomOffset(160, 120);
    }

    // Looking along +z from the origin.
    void LookAhead()
    {
        // Zero angles give an identity rotation and the translation is zero too, so world
        // coordinates are view coordinates. The separate angles and translation are cleared as
        // well, to agree with the matrix.
        MakeRotMatrix(0, 0, 0, &ViewMatrix);
        ViewMatrix.t[0] = ViewMatrix.t[1] = ViewMatrix.t[2] = 0;
        memset(ViewTranslation, 0, sizeof ViewTranslation);
        memset(ViewAngles, 0, sizeof ViewAngles);
    }

    // The textured rectangles and quads of a chain, in drawing order.
    static std::vector<Quad> Sprites(const std::vector<uint32_t *> &chain)
    {
        std::vector<Quad> quads;
        for (uint32_t *p : chain) {
            // The low two bits of a primitive code are the semi-transparency and raw texture
            // flags; masking them lets the blended variants match too.
            uint8_t code = PacketCode(p) & ~3;
            if (code == CODE_SPRT) {
                const Sprt *s = (const Sprt *)p;
                quads.push_back({s->p0.x, s->p0.y, s->p0.x + s->w, s->p0.y + s->h, s->t0.u});
            } else if (code == CODE_POLY_FT4) {
                const PolyFT4 *q = (const PolyFT4 *)p;
                // Corners 0 and 3 of a four-point polygon are diagonal, so these two give the box
                // as long as the quad is not rotated.
                quads.push_back({q->p0.x, q->p0.y, q->p3.x, q->p3.y, q->t0.u});
            }
        }
        return quads;
    }
    // After ClearOTagR entry 0 ends the list and is drawn last, so a chain started there holds
    // just what was linked in front of the scene.
    std::vector<Quad> FrontSprites() const { return Sprites(Chain(&table[0])); }
    // Compares the first corner and u exactly; size and colour are not looked at.
    static bool HasSpriteAt(const std::vector<Quad> &quads, int u, int x, int y)
    {
        for (const Quad &q : quads) {
            if (q.u == u && q.x0 == x && q.y0 == y) return true;
        }
        return false;
    }

    // The sheet list keeps the address of this array, so it has to live as long as the fixture's
    // drawing.
    SpriteDescriptor marks[MARK_ENTRIES];
    TestStateBlock stateBlock;
    uint32_t sheetList[SHEETS + 1];
};

// --- Panels ---------------------------------------------------------------------------------------

TEST_F(FieldHud, PanelsArePlacedByMemberPartySizeAndPictureSize)
{
    // At the default size the columns are 209 apart (5 and 214) and the rows 28 (166 and 194).
    // Size 12 moves member 2 from 194 to 194 + 12 = 206; size 9 moves member 1 to x 214 - 25 = 189
    // and y 166 - 24 = 142.
    struct Case {
        int small, size, member, party, x, y;
    } cases[] = {
        {0, 11, 0, 4, 5, 166},            // the default picture: no layer offset
        {0, 11, 3, 4, 214, 194},          // second row
        {0, 11, 1, 2, 214, 180},          // two members or fewer: 14 lower
        {0, 12, 2, 4, 5, 206},            // larger sizes: y (size - 11) x 12
        {0, 8, 0, 4, 30, 130},            // sizes 8 and 9: x 25 inwards
        {0, 9, 1, 4, 189, 142},
        {1, 11, 2, 4, 375, 420},          // small screen: the table, (size + 9) x 12 - 14
        {0, 6, 1, 3, 194, 360},           // sizes 5-8: + 14 for the first row
        {0, 3, 0, 1, 165, 324},           // sizes 1-4: no row term
        {0, 0, 3, 4, 354, 302},
    };
    for (const Case &c : cases) {
        // HudPanelPlace reads both settings from globals, so they must be set before the call.
        SmallScreenSetting = c.small;
        PictureSizeSetting = c.size;
        int32_t x, y;
        HudPanelPlace(c.member, c.party, &x, &y);
        EXPECT_EQ(x, c.x) << "size " << c.size << " member " << c.member;
        EXPECT_EQ(y, c.y) << "size " << c.size << " member " << c.member;
    }
}

TEST_F(FieldHud, APanelShowsBarsNumbersAndTheSetStatusIcons)
{
    ResetFieldWindows();
    CombatRecord &c = MemberBlockRecord(0)->combat;
    c.hp = 50, c.maxHp = 100;
    c.mp = 7, c.maxMp = 0;  // an empty bar, not a fault
    c.status = 0x4 | 0x200 | 0x80;  // 0x80 has no icon
    // A party of one falls under the rule for two members or fewer, which is why the window is
    // expected at 166 + 14 = 180.
    PartySize = 1;
    packet = DrawHudPanel(table, packet, 0);
    MessageWindow *w = MessageWindowAt(0);
    EXPECT_EQ(w->x, 5);
    EXPECT_EQ(w->y, 180);

    std::vector<uint32_t *> front = Chain(&table[0]);
    std::vector<const Tile *> bars;
    for (uint32_t *p : front) {
        // Compared without masking the flag bits, so just the opaque variant of the tile counts as
        // a bar.
        if (PacketCode(p) == CODE_TILE) bars.push_back((const Tile *)p);
    }
    // The HP bar alone: a maximum of 0 MP must give no tile, and no division by zero.
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0]->p0.x, 11);
    EXPECT_EQ(bars[0]->p0.y, 193);
    // The filled part is counted in 255ths: 50 x 255 / 100 = 127, and 30 x 127 / 255 = 14 pixels
    // after rounding down.
    EXPECT_EQ(bars[0]->w, 30 * 127 / 255);
    // Red 255, green 254, blue 0: yellow at half HP. The mask drops the top byte, which holds the
    // primitive code.
    EXPECT_EQ(*(const uint32_t *)&bars[0]->c0 & 0xFFFFFF, 0xFFu | 254u << 8);

    std::vector<Quad> sprites = Sprites(front);
    EXPECT_TRUE(HasSpriteAt(sprites, CELL * (MARK_STATUS + 2), 63, 183));  // 0x4, the third mask
    // Bit 9 would be the tenth icon if each lower bit had one; 0x80 has none, so it is the ninth.
    // The icons are packed without gaps, the second one 8 pixels after the first.
    EXPECT_TRUE(HasSpriteAt(sprites, CELL * (MARK_STATUS + 8), 71, 183));  // 0x200, the ninth
    int icons = 0;
    // Counts whatever lies on the icon row, so a stray icon for 0x80 would show up as a third.
    for (const Quad &q : sprites) icons += q.y0 == 183;
    EXPECT_EQ(icons, 2);
    // HP 50 right-aligned in three places: digits 5 and 0 from the second.
    EXPECT_TRUE(HasSpriteAt(sprites, 5 * CELL, 5 + 40 + CELL, 190));
    EXPECT_TRUE(HasSpriteAt(sprites, 0, 5 + 40 + 2 * CELL, 190));
}

TEST_F(FieldHud, APanelShakesWhileTheHitTimerRuns)
{
    // Three members keep the first row at y 166, without the shift for small parties.
    PartySize = 3;
    PartyRecords[1].hitTimer = 4;
    SeedGameRandom(7);
    // Predicts the shake by taking the same two numbers, x first and then y, each from -2 to 1.
    // The seed is set again afterwards so that DrawHudPanel meets the same sequence; swapping its
    // two draws would break the match.
    int32_t dx = (GameRandom() & 3) - 2, dy = (GameRandom() & 3) - 2;
    SeedGameRandom(7);
    packet = DrawHudPanel(table, packet, 1);
    EXPECT_EQ(MessageWindowAt(1)->x, 214 + dx);
    EXPECT_EQ(MessageWindowAt(1)->y, 166 + dy);
    PartyRecords[1].hitTimer = 0;
    // The generator is shared, so a panel at rest must leave its state alone and not shift the
    // numbers others get.
    uint32_t before = GameRandomState;
    packet = DrawHudPanel(table, packet, 1);
    EXPECT_EQ(MessageWindowAt(1)->x, 214);
    EXPECT_EQ(GameRandomState, before);  // no draws without a hit
}

// --- The standing window ----------------------------------------------------------------------------

TEST_F(FieldHud, TheStandingWindowEasesInForAQuestionAndOutAfterTheAnswer)
{
    // StartStandingMessage has to come first: it sets FieldMessageWindow, and ResetFieldWindows
    // then places that window at its hidden position.
    StartStandingMessage();
    ResetFieldWindows();
    MessageWindow *w = FieldMessageWindow;
    ASSERT_EQ(w, MessageWindowAt(DIALOGUE_WINDOW));
    EXPECT_EQ(w->y, STANDING_HIDDEN_Y);
    packet = RunStandingWindow(table, packet);
    EXPECT_TRUE(Chain(&table[0]).empty());  // hidden and still: not drawn

    static const uint8_t question[] = {12, 'O', 'u', 'i', 13, 'N', 'o', 'n', 2, 0, 2, 14, 0x0F, 0};
    // A value that neither choice can produce, so the 1 found later must have been written by the
    // answer.
    TempBlock[15] = 0xFF;
    StartMessage(question, nullptr, w, nullptr);
    std::vector<int> ys;
    for (int frame = 0; frame < 20; frame++) {
        // Without this the packets of the previous frame would stay linked and the check for a
        // drawn window would pass on them.
        ClearOTagR(table, ORDERING_ENTRIES);
        packet = RunStandingWindow(table, packet);
        EXPECT_FALSE(Chain(&table[0]).empty()) << "frame " << frame;
        ys.push_back(w->y);
    }
    // The steps shrink as the window nears its goal: 21 pixels from -52 to -31, then 15 to -16.
    EXPECT_EQ(ys[0], -52);
    EXPECT_EQ(ys[1], -31);
    EXPECT_EQ(ys[2], -16);
    EXPECT_EQ(ys.back(), STANDING_SHOWN_Y);  // the last steps of 0 take the goal
    EXPECT_TRUE(w->flags & MESSAGE_BUTTON_WAIT);

    // "Non": down, then confirm on the pad of the controlled member.
    PadEvents[PAD_NONE].repeat = 0x40;
    packet = RunStandingWindow(table, packet);
    // Each input is given for one frame and then cleared, so the selection moves once and the
    // confirm is not seen again. Moving reads the repeat field, confirming the pressed field.
    PadEvents[PAD_NONE].repeat = 0;
    PadEvents[PAD_NONE].pressed = 0x8000;
    packet = RunStandingWindow(table, packet);
    PadEvents[PAD_NONE].pressed = 0;
    // Choices are numbered from 0, so the second one stores 1.
    EXPECT_EQ(TempBlock[15], 1);
    int frames = 0;
    // The limit of 40 frames turns a window that never reaches its goal into a failed check
    // instead of an endless loop.
    while (w->y != STANDING_HIDDEN_Y && frames < 40) {
        packet = RunStandingWindow(table, packet);
        frames++;
    }
    EXPECT_FALSE(w->flags & MESSAGE_RUNNING);
    EXPECT_LT(frames, 40);
    // The frames of the closing window are still linked; they must go before an empty chain can
    // mean that nothing was drawn.
    ClearOTagR(table, ORDERING_ENTRIES);
    packet = RunStandingWindow(table, packet);
    EXPECT_TRUE(Chain(&table[0]).empty());

    // A map load hides a window that is still asking.
    StartMessage(question, nullptr, w, nullptr);
    // Puts the window straight at its goal rather than running the frames that ease it in.
    w->y = STANDING_SHOWN_Y;
    ResetFieldWindows();
    EXPECT_EQ(w->y, STANDING_HIDDEN_Y);
    EXPECT_EQ(w->flags, 0);
}

TEST_F(FieldHud, TheFieldFrameDrawsTheStandingWindow)
{
    StartStandingMessage();
    ResetFieldWindows();
    static const uint8_t text[] = {12, 'A', 9, 63, 0};
    StartMessage(text, nullptr, FieldMessageWindow, nullptr);
    // With no members there are no panels whose sprites could be mistaken for the window's.
    PartySize = 0;
    int16_t level[3] = {0, 0, 0};
    ViewAnglePointer = level;
    // RenderField advances the packet through the pointer instead of returning it.
    RenderField(table, &packet);
    // The pointer must leave the local array before that goes out of scope.
    ResetViewPointers();
    // The window has made one easing step, the same first position as when RunStandingWindow is
    // called directly.
    EXPECT_EQ(FieldMessageWindow->y, -52);
    // The frame's corners from the window sheet (the marks table here).
    std::vector<Quad> front = FrontSprites();
    EXPECT_TRUE(HasSpriteAt(front, 0, STANDING_X, -52));
}

// --- Marks over the scene ------------------------------------------------------------------------------

TEST_F(FieldHud, TheCameraMarkShowsForScriptsAndTheManualCamera)
{
    // A script camera shows the mark whatever the indicator says; the player camera needs
    // indicator 2; the other two modes hide it.
    struct Case {
        int mode, indicator;
        bool shown;
    } cases[] = {{CAMERA_SCRIPT, 0, true}, {CAMERA_PLAYER, 2, true}, {CAMERA_PLAYER, 1, false},
                 {CAMERA_DEFAULT, 2, false}, {CAMERA_SCRIPT_ENDING, 0, false}};
    // A recognisable grey: the sprite has to carry this colour, which shows that the mark follows
    // the pulse.
    PulseColour = 0x404040;
    for (const Case &c : cases) {
        ClearOTagR(table, ORDERING_ENTRIES);
        CameraMode = c.mode;
        ManualIndicator = (uint8_t)c.indicator;
        packet = DrawCameraMark(table, packet);
        std::vector<uint32_t *> front = Chain(&table[0]);
        bool found = false;
        for (uint32_t *p : front) {
            if ((PacketCode(p) & ~3) == CODE_SPRT) {
                const Sprt *sprite = (const Sprt *)p;
                found = sprite->p0.x == 304 && sprite->p0.y == 16 && sprite->t0.u == CELL * MARK_CAMERA &&
                        (*(const uint32_t *)&sprite->c0 & 0xFFFFFF) == 0x404040;
            }
        }
        EXPECT_EQ(found, c.shown) << "mode " << c.mode << " indicator " << c.indicator;
    }
}

TEST_F(FieldHud, TheHpPopUpLastsItsCountdown)
{
    // Nothing here lowers the countdown, so DrawHpPopup must do it itself: a 2 is drawn on the
    // first two calls and gone on the third.
    HpPopupCountdown = 2;
    HpPopupValue = -35;
    for (int frame = 0; frame < 3; frame++) {
        ClearOTagR(table, ORDERING_ENTRIES);
        packet = DrawHpPopup(table, packet);
        std::vector<Quad> front = FrontSprites();
        // "H" of the glyph sheet (column 8, row 4) and the digits 3 and 5.
        bool label = HasSpriteAt(front, 8 * CELL, 136, 100);
        bool value = HasSpriteAt(front, 3 * CELL, 156, 100) && HasSpriteAt(front, 5 * CELL, 156 + CELL, 100);
        EXPECT_EQ(label, frame < 2) << "frame " << frame;
        EXPECT_EQ(value, frame < 2) << "frame " << frame;
    }
}

TEST_F(FieldHud, TheCompassTurnsItsMarksWithTheYawAndRestoresTheView)
{
    // A full turn is 4096, so 1024 is a quarter. The marks circle (128, 184) at a radius of 22: at
    // yaw 0 north is at y 184 - 22 = 162, and a quarter turn takes it to x 128 - 22 = 106 while
    // east moves to the top.
    struct Case {
        int16_t yaw;
        int northX, northY, eastX, eastY;
    } cases[] = {{0, 128, 162, 150, 184}, {1024, 106, 184, 128, 162}, {2048, 128, 206, 106, 184}};
    for (const Case &c : cases) {
        ClearOTagR(table, ORDERING_ENTRIES);
        LookAhead();
        ViewAngles[1] = c.yaw;
        // An arbitrary value that is not zero, so that a translation cleared by DrawCompass and
        // not put back is noticed.
        ViewTranslation[0] = 12345;
        GeomMatrix before = ViewMatrix;
        packet = DrawCompass(table, packet);
        std::vector<Quad> front = FrontSprites();
        // The table gives centres while sprites are placed by their corner, half a cell up and to
        // the left: the ring at (128, 184) starts at (124, 180).
        int half = CELL / 2;
        EXPECT_TRUE(HasSpriteAt(front, CELL * MARK_COMPASS_RING, 128 - half, 184 - half)) << c.yaw;
        EXPECT_TRUE(HasSpriteAt(front, CELL * MARK_COMPASS_NORTH, c.northX - half, c.northY - half)) << c.yaw;
        EXPECT_TRUE(HasSpriteAt(front, CELL * (MARK_COMPASS_NORTH + 1), c.eastX - half, c.eastY - half)) << c.yaw;
        EXPECT_EQ(ViewAngles[1], c.yaw);
        EXPECT_EQ(ViewAngles[0], 0);
        EXPECT_EQ(ViewTranslation[0], 12345);
        EXPECT_EQ(memcmp(&ViewMatrix, &before, sizeof before), 0);
    }
}

TEST_F(FieldHud, FloatingNumbersAreDrawnWhereTheyProjectInTheirColour)
{
    LookAhead();
    FloatingNumber &ahead = FloatingNumbers[0];
    ahead.z = Units(1000);
    ahead.value = 123;
    ahead.colour = 2;
    ahead.countdown = 5;
    FloatingNumber &behind = FloatingNumbers[1];
    // Behind the eye but with time left, so its depth must be what keeps it off the screen.
    behind.z = Units(-1000);
    behind.value = 9;
    behind.countdown = 5;
    FloatingNumber &spent = FloatingNumbers[2];
    // In front of the eye with its countdown at 0 from SetUp, so the countdown alone must exclude
    // it.
    spent.z = Units(500);
    spent.value = 4;
    packet = DrawFloatingNumbers(table, packet);
    std::vector<uint32_t *> front = Chain(&table[0]);
    std::vector<Quad> sprites = Sprites(front);
    // The three digits of 123; a digit from either of the other two records would raise the count.
    ASSERT_EQ(sprites.size(), 3u);
    // The point straight ahead projects to (160, 120) and the text is centred on it: three glyphs
    // are 24 wide, so they start at 160 - 12 = 148, and y is 120 - 6 = 114.
    int x = 160 - 3 * CELL / 2, y = 120 - 12 / 2;
    EXPECT_TRUE(HasSpriteAt(sprites, 1 * CELL, x, y));
    EXPECT_TRUE(HasSpriteAt(sprites, 2 * CELL, x + CELL, y));
    EXPECT_TRUE(HasSpriteAt(sprites, 3 * CELL, x + 2 * CELL, y));
    for (uint32_t *p : front) {
        if ((PacketCode(p) & ~3) == CODE_SPRT) {
            // The first word holds the colour in its low 24 bits and the primitive code above
            // them.
            EXPECT_EQ(Word(p, 0) & 0xFFFFFF, FloatingNumberColours[2]);
        }
    }
}

// --- Shadows and member marks ----------------------------------------------------------------------

TEST_F(FieldHud, ShadowsLieOnTheGroundUnlessExcluded)
{
    // The object flag and the collision bits 0x8000 and 0x1000 each suffice to drop the shadow;
    // 0x0800 is there to show that other collision bits do not.
    struct Case {
        uint32_t flags, collision;
        bool shadow;
    } cases[] = {{0, 0, true}, {OBJ_NO_SHADOW, 0, false}, {0, 0x8000, false}, {0, 0x1000, false},
                 {0, 0x0800, true}};
    for (const Case &c : cases) {
        ObjectRecord r = {};
        r.flags = c.flags;
        r.collision = c.collision;
        EXPECT_EQ(CastsShadow(&r), c.shadow) << std::hex << c.flags << " " << c.collision;
    }

    // The lower floor when there is one, else the floor stood on.
    LookAhead();
    ObjectRecord a = {}, b = {};
    a.z = b.z = Units(800);
    a.y = b.y = Units(50);
    a.scaleX = b.scaleX = 4096;
    // Heights grow upwards, so -100 is the lower floor of a. A shadow on the floor at 40 would
    // appear above the centre line and fail the last check.
    a.floorHeight = Units(40), a.floor2Height = Units(-100);
    b.floorHeight = Units(-100), b.floor2Height = (int32_t)FLOOR_NONE;
    packet = DrawShadow(table, packet, &a);
    packet = DrawShadow(table, packet, &b);
    // Searches the whole table, since a shadow belongs to the scene and need not be in the front
    // entry.
    std::vector<Quad> all = Sprites(AllPackets());
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].u, CELL * MARK_SHADOW);
    EXPECT_EQ(all[0].y0, all[1].y0);
    EXPECT_GT(all[0].y0, 120);  // below the eye
}

TEST_F(FieldHud, AMemberAsksForItsPadsMarkOrTheAiMark)
{
    LookAhead();
    // The pad's mark needs three things: the member asked, a pad is assigned, and the member is
    // under control. If either of the last two is lacking the AI mark takes its place; without the
    // request nothing is drawn, even with a pad.
    struct Case {
        uint8_t asked;
        int pad;
        uint32_t flags;
        int mark;  // -1 none
    } cases[] = {{0, 2, 0, -1}, {MEMBER_MARK_PAD, 2, 0, MARK_PAD + 2}, {MEMBER_MARK_PAD, PAD_NONE, 0, MARK_AI},
                 {MEMBER_MARK_PAD, 1, OBJ_NOT_CONTROLLED, MARK_AI}};
    for (const Case &c : cases) {
        ClearOTagR(table, ORDERING_ENTRIES);
        ObjectRecord &m = PartyRecords[0];
        m = {};
        // The shadow is switched off so that the mark is the one sprite that can be found.
        m.flags = OBJ_ACTIVE | OBJ_PARTY_SIDE | OBJ_NO_SHADOW | c.flags;
        m.z = Units(800);
        m.scaleX = 4096;
        ((uint8_t *)MemberBlockRecord(0))[MEMBER_MARK_BYTE] = c.asked;
        MemberControls[0].padNumber = (uint8_t)c.pad;
        packet = DrawMemberMarks(table, packet, 0);
        std::vector<Quad> all = Sprites(AllPackets());
        if (c.mark < 0) {
            EXPECT_TRUE(all.empty());
        } else {
            ASSERT_EQ(all.size(), 1u);
            EXPECT_EQ(all[0].u, CELL * c.mark);
            EXPECT_LT(all[0].y1, 120);  // above the member's origin
        }
    }
}

// The effect sprite at head height: only while work word 92 is set, and
// only from the record's own sprite list (a walking member's word 92 holds
// its speed, which is no sprite).
TEST_F(FieldHud, TheEffectSpriteShowsAtHeadHeightFromTheMembersOwnSpriteList)
{
    LookAhead();
    // The test is for a value other than zero, not a positive one, so -15 draws as well. A set
    // word with no sprite list must draw nothing.
    struct Case {
        int32_t work92;
        bool sprite;
        bool drawn;
    } cases[] = {{0, true, false}, {Units(19), false, false}, {Units(19), true, true}, {-Units(15), true, true}};
    for (const Case &c : cases) {
        ClearOTagR(table, ORDERING_ENTRIES);
        ObjectRecord &m = PartyRecords[0];
        m = {};
        m.flags = OBJ_ACTIVE | OBJ_PARTY_SIDE | OBJ_NO_SHADOW;
        m.z = Units(800);
        m.scaleX = 4096;
        m.work92 = c.work92;
        m.sprite = c.sprite ? marks : nullptr;
        // Frame 5 of the record's list has u 5 x 8 = 40. The member has not asked for a mark, so
        // no other sprite is drawn.
        m.spriteFrame = 5;
        packet = DrawMemberMarks(table, packet, 0);
        std::vector<Quad> all = Sprites(AllPackets());
        if (!c.drawn) {
            EXPECT_TRUE(all.empty()) << c.work92 << " " << c.sprite;
            continue;
        }
        ASSERT_EQ(all.size(), 1u) << c.work92;
        EXPECT_EQ(all[0].u, CELL * 5) << "the record's sprite frame";
        // Its centre at the head's height above the origin: projected
        // 400 / 800 of the height above the screen's centre line.
        int centre = (all[0].y0 + all[0].y1) / 2;
        // One pixel of tolerance covers the rounding of the projection and of the two halvings.
        EXPECT_NEAR(centre, 120 - GetActorHeight(&m) / 2, 1) << c.work92;
    }
}

// --- The grid ----------------------------------------------------------------------------------------

TEST_F(FieldHud, PoolModelsNumberTheSharedSetThenTheMapsOwn)
{
    // The values stand for model addresses and are merely compared. Number 2 is past the two
    // shared models and becomes entry 2 - 2 = 0 of the map's own; 3 and -1 lie outside both sets
    // and give null.
    uint32_t shared[2] = {0x1000, 0x2000}, map[1] = {0x3000};
    SharedModels = shared;
    SharedModelCount = 2;
    MapSharedModels = map;
    MapSharedModelCount = 1;
    struct Case {
        int n;
        uintptr_t model;
    } cases[] = {{0, 0x1000}, {1, 0x2000}, {2, 0x3000}, {3, 0}, {-1, 0}};
    for (const Case &c : cases) {
        EXPECT_EQ((uintptr_t)PoolModel(c.n), c.model) << c.n;
    }
    // Both arrays are local, so the globals must not keep pointing at them after the test.
    SharedModels = MapSharedModels = nullptr;
}

TEST_F(FieldHud, GridSpritesTakeTheirPaletteAndOnlyTheHiddenFlagHidesMapObjects)
{
    // Camera cell (16, 16), heading 0: cell (18, 16) is drawn.
    static SpriteDescriptor sprite[1] = {{0, 0, 16, 16, 0, 0, 0, 0}};
    // The palette id expected below starts from this value. A palette id has its column in the low
    // six bits and the row above, so column 3, row 5 gives 0x40 + 3 + 5 x 64 = 387.
    LevelTextureWords[0][0].clut = 0x40;
    struct Case {
        bool pool;
        uint32_t flags;
        bool drawn;
        uint16_t clut;
    } cases[] = {
        {true, OBJ_ACTIVE | OBJ_POOL, true, 0x40 + 3 + 5 * 64},  // column 3, row 5
        {true, OBJ_ACTIVE | OBJ_POOL | OBJ_HIDDEN, false, 0},
        {false, OBJ_ACTIVE | OBJ_MAP_OBJECT | OBJ_KNOCKED_OUT, true, 0x40 + 3 + 5 * 64},
        {false, OBJ_ACTIVE | OBJ_MAP_OBJECT | OBJ_HIDDEN, false, 0},
    };
    PartySize = 0;
    int16_t level[3] = {0, 0, 0};
    for (const Case &c : cases) {
        ClearOTagR(table, ORDERING_ENTRIES);
        // The cases reuse the same records, so the link from the previous one has to go before the
        // record is linked again.
        ClearObjectGrids();
        ObjectRecord &r = c.pool ? EnemyRecords[0] : MapObjectRecords[0];
        r = {};
        r.flags = c.flags | OBJ_NO_SHADOW;
        // Cells are 512 units wide with the origin in cell 16: 1200 / 512 is 2 and 100 / 512 is 0,
        // hence cell (18, 16).
        r.x = Units(1200), r.z = Units(100);
        r.scaleX = r.scaleY = 4096;
        r.sprite = sprite;
        // 128 is the neutral brightness for textured primitives.
        r.red = r.green = r.blue = 128;
        r.spawnParam1 = 3, r.spawnParam2 = 5;
        // Linked after x and z are set, because the grid cell has to come from the record's
        // position.
        LinkIntoGrid(c.pool ? EnemyGrid() : MapObjectGrid(), &r);
        memset(ViewTranslation, 0, sizeof ViewTranslation);
        memset(ViewAngles, 0, sizeof ViewAngles);
        ViewAnglePointer = level;
        RenderField(table, &packet);
        ResetViewPointers();
        std::vector<uint32_t *> quads;
        for (uint32_t *p : AllPackets()) {
            if ((PacketCode(p) & ~3) == CODE_POLY_FT4) quads.push_back(p);
        }
        ASSERT_EQ(quads.size(), c.drawn ? 1u : 0u) << std::hex << c.flags;
        if (c.drawn) {
            EXPECT_EQ(((const PolyFT4 *)quads[0])->clut, c.clut) << std::hex << c.flags;
        }
        r = {};
    }
}

// --- Debug aids ------------------------------------------------------------------------------------

TEST_F(FieldHud, TheDebugCameraMovesTheViewAndTurnsTheLight)
{
    DefaultViewEye[0] = DefaultViewEye[1] = 0;
    DefaultViewEye[2] = 900;
    memset(&LightAngleSet, 0, sizeof LightAngleSet);
    PadEventRecord pad = {};
    pad.held = 0x20;
    RunDebugCamera(&pad);  // off: nothing moves
    EXPECT_EQ(DefaultViewEye[0], 0);

    pad.held = 0x0F00;
    // Switching needs all four 0x0F00 buttons held, and the newly pressed one decides: 0x0100
    // turns the camera on, 0x0800 turns it off at the end.
    pad.pressed = 0x0100;
    RunDebugCamera(&pad);
    EXPECT_EQ(DebugCamera, 1);
    // The four direction bits move the eye by 10. With bit 0x01 held too the eye stays and the
    // light turns by 32 instead; angles wrap at 4096, so a turn of -32 reads 4096 - 32 = 4064.
    struct Case {
        uint16_t held;
        int32_t x, y;
        int16_t first, second;
    } cases[] = {
        {0x20, 10, 0, 0, 0}, {0x80, -10, 0, 0, 0}, {0x10, 0, -10, 0, 0}, {0x40, 0, 10, 0, 0},
        {0x21, 0, 0, 0, 32}, {0x81, 0, 0, 0, 4064}, {0x11, 0, 0, 4064, 0}, {0x41, 0, 0, 32, 0},
    };
    for (const Case &c : cases) {
        // Returns eye and light to zero so that a case shows its own step and not the sum so far.
        // DebugCamera is left on.
        DefaultViewEye[0] = DefaultViewEye[1] = 0;
        memset(&LightAngleSet, 0, sizeof LightAngleSet);
        memset(LightAngles, 0, sizeof LightAngles);
        pad = {};
        pad.held = c.held;
        RunDebugCamera(&pad);
        EXPECT_EQ(DefaultViewEye[0], c.x) << std::hex << c.held;
        EXPECT_EQ(DefaultViewEye[1], c.y) << std::hex << c.held;
        EXPECT_EQ(LightAngleSet.target[0], c.first) << std::hex << c.held;
        EXPECT_EQ(LightAngleSet.target[1], c.second) << std::hex << c.held;
        EXPECT_EQ(LightAngles[1], c.second);
    }
    // Moves the view away from its defaults, so that the reset by button 0x8000 has something to
    // undo.
    DefaultViewEye[0] = 70, DefaultViewEye[2] = 400;
    DefaultViewAngles[0] = 100, DefaultViewAngles[1] = 7;
    pad = {};
    pad.pressed = 0x8000;
    RunDebugCamera(&pad);
    EXPECT_EQ(DefaultViewEye[0], 0);
    EXPECT_EQ(DefaultViewEye[2], DEFAULT_VIEW_DISTANCE);
    EXPECT_EQ(DefaultViewAngles[0], DEFAULT_VIEW_PITCH);
    EXPECT_EQ(DefaultViewAngles[1], 0);

    pad.held = 0x0F00;
    pad.pressed = 0x0800;
    RunDebugCamera(&pad);
    EXPECT_EQ(DebugCamera, 0);
}

TEST_F(FieldHud, TheFlagMonitorKeepsTheLastChangedBit)
{
    memset(FlagBlock, 0, VARIABLE_BLOCK_BYTES);
    memset(ItemBlock, 0, VARIABLE_BLOCK_BYTES);
    memset(SystemFlagBlock, 0, sizeof SystemFlagBlock);
    ItemBlock[9] = 0x80;
    // Block -1 means that no change has been seen yet.
    LastFlagChange = {-1, 0, 0, 0};
    packet = DrawDebugDisplay(table, packet);  // takes the copies
    // FindFlagChange compares the live blocks with the copies taken by the draw. The 0x80 set
    // beforehand is in the copy too, so it is no change.
    FindFlagChange();
    EXPECT_EQ(LastFlagChange.block, -1);

    auto last = [] { return std::vector<int>{LastFlagChange.block, LastFlagChange.byte, LastFlagChange.bit, LastFlagChange.on}; };
    // Mask 0x04 is bit 2, so the record reads block 0, byte 3, bit 2, on.
    FlagBlock[3] |= 0x04;
    FindFlagChange();
    EXPECT_EQ(last(), (std::vector<int>{0, 3, 2, 1}));

    // Takes new copies, so the flag set above no longer differs and the next search finds just the
    // item bit.
    packet = DrawDebugDisplay(table, packet);
    ItemBlock[9] = 0;
    // This byte is already 0, so writing it is no change and must not replace the item block's
    // entry: block 1, byte 9, bit 7, off.
    SystemFlagBlock[31] = 0;
    FindFlagChange();
    EXPECT_EQ(last(), (std::vector<int>{1, 9, 7, 0}));
    // Kept while nothing changes.
    packet = DrawDebugDisplay(table, packet);
    FindFlagChange();
    EXPECT_EQ(LastFlagChange.block, 1);
}

}  // namespace
