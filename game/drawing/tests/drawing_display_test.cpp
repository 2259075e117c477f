// The game's drawing end to end on the real device: the generated CD's
// blocks loaded through the archive reader, graphics at 640 x 480, a
// status panel of the CD's member block, a message window running its
// text up to a two-column choice, the walking character model and the
// box; what was drawn read back through the device's DC and compared with
// regions worked out from the generated data alone; then the choice
// answered through a pad event record.
#include "tessel_test.h"
#include "game_cd.h"
#include "on_device.h"
#include "base/archive.h"
#include "base/data_block.h"
#include "drawing/draw_2d.h"
#include "drawing/font.h"
#include "drawing/message.h"
#include "base/models.h"
#include "base/objects.h"
#include "base/pads.h"
#include "base/party_records.h"
#include "drawing/renderers.h"
#include "base/rotation.h"
#include "console/graphics.h"
#include "console/geometry.h"
#include "tessel3d/setup.h"
#include "drawing/textures.h"
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

TESSEL_OWN_DESKTOP("GameDrawing");

namespace {

// The drawing data's places in the state block (as the CD generator puts them).
enum : uint32_t { SLOT_MEMBER_BLOCK = 0x90 };
enum { SHEET_GLYPHS, SHEET_DIGITS, SHEET_WINDOW };
enum { TEXT_DIALOGUE = 2, CHOICE_VARIABLE = 2, STRIP_PAGE_ENTRY = 12, LINE_UNITS = 24 };

struct Rgb {
    int r, g, b;
};

// The back buffer of the frame just drawn, read console pixel by console
// pixel (two device pixels each).
class FrameReader {
public:
    FrameReader() : dc_((HDC)GetD3DDC()) {}
    ~FrameReader()
    {
        if (dc_) {
            Release3DDC(dc_);
        }
    }
    bool Ready() const { return dc_ != nullptr; }
    Rgb At(int x, int y) const
    {
        COLORREF c = GetPixel(dc_, 2 * x + 1, 2 * y + 1);
        return {GetRValue(c), GetGValue(c), GetBValue(c)};
    }

private:
    HDC dc_;
};

bool Green(Rgb c) { return c.g > 180 && c.r < 110 && c.b < 110; }
bool Yellow(Rgb c) { return c.r > 180 && c.g > 180 && c.b < 110; }
bool Red(Rgb c) { return c.r > 180 && c.g < 110 && c.b < 110; }
bool White(Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; }
bool WindowBlue(Rgb c) { return c.r < 40 && c.g > 10 && c.g < 70 && c.b > 50 && c.b < 120; }

struct Point {
    double x, y;
};

// Convex hull of points (monotone chain), counter-clockwise in y-down terms.
std::vector<Point> Hull(std::vector<Point> p)
{
    std::sort(p.begin(), p.end(), [](Point a, Point b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    auto turn = [](Point o, Point a, Point b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
    std::vector<Point> h(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); i++) {
        while (k >= 2 && turn(h[k - 2], h[k - 1], p[i]) <= 0) k--;
        h[k++] = p[i];
    }
    for (size_t i = p.size() - 1, t = k + 1; i > 0; i--) {
        while (k >= t && turn(h[k - 2], h[k - 1], p[i - 1]) <= 0) k--;
        h[k++] = p[i - 1];
    }
    h.resize(k - 1);
    return h;
}

// Distance of q inside the hull's edges (negative outside).
double Inside(const std::vector<Point> &hull, Point q)
{
    double least = 1e9;
    for (size_t i = 0; i < hull.size(); i++) {
        Point a = hull[i], b = hull[(i + 1) % hull.size()];
        double length = std::hypot(b.x - a.x, b.y - a.y);
        double d = ((b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x)) / length;
        least = std::min(least, d);
    }
    return least;
}

class GameDrawingDisplay : public ::testing::Test {
protected:
    // One half of the frame pair, as the game's frames use them.
    struct Half {
        uint32_t tableOffset, packetOffset;
        DispEnv disp;
        DrawEnv draw;
    };

    void SetUp() override
    {
        ASSERT_TRUE(cd.Ready());
        StartConsoleOnDevice();
        SetTextureFilterMode(0);  // texels as they are, for the pixel checks
        ReadDeviceBlendCapability();
        SetGeomOffset(160, 120);
        SetGeomScreen(250);
        for (int i = 0; i < 2; i++) {
            SetDefDispEnv(&halves[i].disp, 0, i ? 0 : 240, 320, 240);
            SetDefDrawEnv(&halves[i].draw, 0, i ? 240 : 0, 320, 240);
            halves[i].draw.clearBackground = 1;
        }
        halves[0].tableOffset = MEM_ORDERING_TABLE_A, halves[0].packetOffset = MEM_PACKETS_A;
        halves[1].tableOffset = MEM_ORDERING_TABLE_B, halves[1].packetOffset = MEM_PACKETS_B;
    }
    void TearDown() override
    {
        ResetGraph(-2);
        BaseBankBuffer = nullptr;
    }
    void LoadGame()
    {
        LoadBaseData();
        LoadFontImage();
        state = LoadDataBlock(LEVEL_STATE, (const ArchiveEntry *)ListAddress(SystemBlock(), SLOT_ENTRIES, 7, 4));  // the plain state block
        ReadArchiveEntry((const ArchiveEntry *)BlockSlot(state, SLOT_MEMBER_BLOCK), MemberBlock(0));
        PartySize = 1;
        PartyTakingPart = 1;
        ObjectRecord &member = PartyRecords[0];
        member.flags = OBJ_ACTIVE | OBJ_PARTY_SIDE;
        member.slot = 0;
        record = RecomputeMemberRecord(&member, 0, 0);
        MemberControls[0].padNumber = 0;
        ControlledMember = 0;

        // Model-set lists: {model set, descriptor word} entries.
        RelocateModelSet((uint32_t *)ListAddress(state, SLOT_MODEL_SET, 0, 8),
                         (const uint32_t *)BlockSlot(state, SLOT_MODEL_SET), &characterMeshes);
        RelocateModelSet((uint32_t *)ListAddress(state, SLOT_SHARED_MODEL_SET, 0, 8),
                         (const uint32_t *)BlockSlot(state, SLOT_SHARED_MODEL_SET), &boxMeshes);
        uint32_t *motions;
        RelocateMotionSet((uint32_t *)ListAddress(state, SLOT_MOTION_SETS, 0, 4), &motions);
        motion = (const uint8_t *)(uintptr_t)motions[0];

        glyphs = {(SpriteDescriptor *)ListAddress(state, SLOT_SPRITE_SHEETS, SHEET_GLYPHS, 4), 0x808080, 8, 8, 4096, 4096, 0};
        digits = {(SpriteDescriptor *)ListAddress(state, SLOT_SPRITE_SHEETS, SHEET_DIGITS, 4), 0x808080, 0, 0, 4096, 4096, 0};
        MessageWindowSheet = (SpriteDescriptor *)ListAddress(state, SLOT_SPRITE_SHEETS, SHEET_WINDOW, 4);
        window = MessageWindowAt(0);
        InitMessageWindow(window, STRIP_PAGE_ENTRY, 0);
        window->x = 16, window->y = 136, window->width = 288, window->height = 100;
        TempBlock[5] = 0x39, TempBlock[6] = 0x05;  // 1337 coins
        StartMessage(BlockText(LEVEL_STATE, TEXT_DIALOGUE), &PartyRecords[0], window, nullptr);

        box = {};
        box.x = -120 << 12, box.y = 20 << 12;
        box.scaleX = box.scaleY = box.scaleZ = 4096;
        box.rotY = 300;
        box.renderBits = RENDER_FLAT;
        box.red = 0x80, box.green = 0x20, box.blue = 0x20;
        walker = box;
        walker.x = 100 << 12;
        walker.rotY = 0;
        walker.red = 0x20, walker.green = 0x80, walker.blue = 0x20;
        ViewMatrix = {};
        for (int i = 0; i < 3; i++) {
            ViewMatrix.m[i][i] = 4096;
        }
        ViewMatrix.t[2] = 500;
    }
    // One frame: the panel, the window, the models; drawn unless late.
    bool Frame(int n)
    {
        Half &half = halves[n & 1];
        uint32_t *table = (uint32_t *)GameMemory(half.tableOffset);
        uint8_t *packet = GameMemory(half.packetOffset);
        PacketAreaEnd = packet + PACKET_AREA_SIZE;
        ClearOTagR(table, ORDERING_ENTRIES);
        PacketBudget = FRAME_PACKET_BUDGET;

        uint32_t *front = &table[2];
        packet = DrawText(front, packet, &glyphs, (const uint8_t *)record->name, 0, 0x808080, 16);
        const struct {
            int value, x, y;
        } numbers[] = {{record->hp, 8, 20}, {record->maxHp, 40, 20}, {record->mp, 8, 34}, {record->maxMp, 40, 34}};
        for (const auto &number : numbers) {
            digits.x = number.x, digits.y = number.y;
            packet = DrawNumber(front, packet, &digits, (uint32_t)number.value, 3 | NUMBER_KEEP_PLACES);
        }
        packet = RunMessageText(packet, window);
        packet = UpdateMessageWindow(&table[4], packet, window);
        int frame = n % *(const uint16_t *)(motion + 0x16);
        packet = DrawCharacterModel(table, packet, motion, characterMeshes, &walker, frame, 0);
        packet = DrawModel(table, packet, (ModelHeader *)(uintptr_t)boxMeshes[0], &box, 0);

        DrawSync(0);
        VSync(0);
        PutDispEnv(&half.disp);
        PutDrawEnv(&half.draw);
        FlushMessageUploads();
        bool drawn = !VSyncDelayed;
        DrawOTag(table + ORDERING_ENTRIES - 1);
        AdvanceFrameCounter();
        return drawn;
    }
    // A screen point of the box model under the view (the Part's projection).
    Point Project(const GeomMatrix &m, int x, int y, int z)
    {
        int32_t w[3];
        for (int i = 0; i < 3; i++) {
            w[i] = ((m.m[i][0] * x + m.m[i][1] * y + m.m[i][2] * z) >> 12) + m.t[i];
        }
        int32_t q = GeomDivTable[w[2] & 0xFFFF];
        return {(double)(((w[0] * q) >> 12) + 160), (double)(((w[1] * q) >> 12) + 120)};
    }
    GeomMatrix ObjectMatrix(const Placement &p)
    {
        GeomMatrix m = {};
        MakeRotMatrix(p.rotX, p.rotY, p.rotZ, &m);
        ShortVector scale = {p.scaleX, p.scaleY, p.scaleZ, 0};
        ScaleMatrixSV(&m, &scale);
        const int32_t relative[3] = {p.x >> 12, -p.y >> 12, p.z >> 12};
        for (int i = 0; i < 3; i++) {
            m.t[i] = relative[i] + ViewMatrix.t[i];
        }
        return m;
    }
    std::vector<std::string> ManifestWords(const char *kind, const char *name)
    {
        for (const auto &line : ManifestLines("plain", kind)) {
            if (line.size() > 1 && line[1] == name) {
                return line;
            }
        }
        return {};
    }

    GameCdOnDrive cd{"plain"};
    Half halves[2];
    DataBlock *state = nullptr;
    CombatRecord *record = nullptr;
    uint32_t *characterMeshes = nullptr, *boxMeshes = nullptr;
    const uint8_t *motion = nullptr;
    SpriteDrawRecord glyphs, digits;
    MessageWindow *window = nullptr;
    Placement box, walker;
};

}  // namespace

TEST_F(GameDrawingDisplay, PanelWindowAndModelsFromTheGeneratedCd)
{
    LoadGame();
    ASSERT_STREQ(record->name, ManifestWords("member", "name").at(2).c_str());

    // The window's first line as the font file lays it out.
    ScratchFolder scratch;
    std::string hex;
    for (char c : std::string(" Bienvenue !")) {
        hex += "0123456789abcdef"[(uint8_t)c >> 4];
        hex += "0123456789abcdef"[c & 15];
    }
    scratch.Write("cases.txt", std::to_string(LINE_UNITS) + " 0 " + hex + "\n");
    std::string command = "python3 '" GAME_TESTS_DIR "/rasterise_text.py' '" GAME_CD_DIR "/plain/FRENCH/DATA/Font.bmp' '" +
                          WineToUnixPath(scratch.File("cases.txt")) + "' '" + WineToUnixPath(scratch.File("out.txt")) + "'";
    ASSERT_EQ(RunHostCommand(command), 0) << command;
    std::vector<uint8_t> out = ReadWholeFile(scratch.File("out.txt"));
    std::istringstream layout(std::string(out.begin(), out.end()));
    std::string word, pixels;
    int n, lines, width;
    layout >> word >> n >> lines >> width >> pixels;
    ASSERT_EQ(pixels.size(), (size_t)(15 * width));

    // The box: its corners under the view, from the manifest.
    std::vector<std::string> b = ManifestWords("model", "box");
    ASSERT_EQ(b.size(), 8u);
    std::vector<Point> corners;
    GeomMatrix boxMatrix = ObjectMatrix(box);
    for (int i = 0; i < 8; i++) {
        corners.push_back(Project(boxMatrix, std::stoi(b[2 + 3 * (i & 1)]), std::stoi(b[3 + 3 * (i >> 1 & 1)]),
                                  std::stoi(b[4 + 3 * (i >> 2)])));
    }
    std::vector<Point> hull = Hull(corners);

    int checked = 0;
    for (int frame = 0; frame < 400 && checked < 2; frame++) {
        if (!Frame(frame) || frame < 2) {
            // The cursor beside the first line of choices (the text's last two lines).
            window->choiceCursorPosition = (uint32_t)(6 + 12 * (window->line - 1)) << 16;
            continue;
        }
        FrameReader screen;
        ASSERT_TRUE(screen.Ready());
        SCOPED_TRACE("frame " + std::to_string(frame));
        // The name: each character's bar from the glyph sheet, green.
        for (int i = 0; record->name[i]; i++) {
            int x = 8 + 8 * i, c = (uint8_t)record->name[i];
            EXPECT_TRUE(Green(screen.At(x + 1, 8 + 3))) << "character " << i;
            EXPECT_FALSE(Green(screen.At(x + 1 + c % 6 + 1, 8 + 3))) << "character " << i;
        }
        // The numbers: digit d is a bar d + 1 rows high; read them back.
        const struct {
            int value, x, y;
        } numbers[] = {{record->hp, 8, 20}, {record->maxHp, 40, 20}, {record->mp, 8, 34}, {record->maxMp, 40, 34}};
        for (const auto &number : numbers) {
            int value = 0;
            bool started = false;
            for (int position = 0; position < 3; position++) {
                int rows = 0;
                for (int y = 1; y < 12; y++) {
                    rows += Yellow(screen.At(number.x + 8 * position + 3, number.y + y));
                }
                started = started || rows > 0;
                value = value * 10 + (rows ? rows - 1 : 0);
            }
            EXPECT_TRUE(started);
            EXPECT_EQ(value, number.value);
        }
        // The window's first line: ink white, the background the window's
        // (line 0 of a glyph shows no ink; from line 12 on the next line overlaps).
        int mismatches = 0;
        for (int y = 1; y < 12; y++) {
            for (int x = 0; x < width; x++) {
                int value = std::stoi(pixels.substr(y * width + x, 1), nullptr, 16);
                Rgb seen = screen.At(window->x + 8 + x, window->y + 6 + y);
                mismatches += value == 15 ? !WindowBlue(seen) : !White(seen);
            }
        }
        EXPECT_EQ(mismatches, 0);
        // The box: inside its outline its flat colour, outside not.
        int inside = 0, outside = 0, wrong = 0;
        for (int y = 60; y < 136; y += 2) {
            for (int x = 40; x < 160; x += 2) {
                double d = Inside(hull, {x + 0.5, y + 0.5});
                if (d > 2.5) {
                    inside++;
                    wrong += !Red(screen.At(x, y));
                } else if (d < -2.5) {
                    outside++;
                    wrong += Red(screen.At(x, y));
                }
            }
        }
        EXPECT_GT(inside, 100);
        EXPECT_GT(outside, 100);
        EXPECT_EQ(wrong, 0);
        // The walker's body about its centre, 30 units up from its feet.
        Point body = Project(ObjectMatrix(walker), 0, -30, 0);
        EXPECT_TRUE(Green(screen.At((int)body.x, (int)body.y)));
        checked++;
    }
    ASSERT_EQ(checked, 2);

    // The choice: down one line (two columns: index 2), then confirm.
    EXPECT_TRUE(window->flags & MESSAGE_BUTTON_WAIT);
    TempBlock[CHOICE_VARIABLE] = 0xEE;
    PadEvents[0].repeat = 0x40;
    Frame(1000);
    PadEvents[0].repeat = 0;
    PadEvents[0].pressed = 0x8000;
    Frame(1001);
    EXPECT_EQ(TempBlock[CHOICE_VARIABLE], 1);
    Frame(1002);
    EXPECT_EQ(window->text, nullptr);
}
