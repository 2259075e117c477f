// Speed of the pause menu's items page and of the members' command menus:
// one system-menu frame on the items page (ten item icons with their use
// counts and equipped marks, the cursor's item details, the four windows,
// the backdrop) and four open command menus (update and drawing), built
// into packets; then that frame's DrawOTag into the recording device.
#include "bench_drawing.h"
#include "bench_clock.h"
#include "state_block_fixture.h"
#include "console/packets.h"
#include "field/field.h"
#include "field/field_hud.h"
#include "screens/menus/field_menus.h"
#include "screens/menus/member_pages.h"
#include "drawing/message.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "screens/menus/system_menu.h"
#include "platform/config.h"
#include "party/member_block.h"
#include "party/member_commands.h"
#include <stdio.h>
#include <string.h>

enum { SHEET_ENTRIES = 128, TEXTS = 400, MEMBERS = 4, CURSOR_ITEM = 3 };

static SpriteDescriptor Cells[FIELD_SHEET_GLYPHS][SHEET_ENTRIES];
static uint32_t Sheets[TEST_SHEETS_END + 1];
static uint32_t Texts[TEXTS];
static TestStateBlock BenchStateBlock;

// Four fighters side by side in front of the view, each carrying ten
// identified items (every other one counted, the first two equipped), its
// command menu open on command 0 with its entry list shown.
static void MakeParty()
{
    PartySize = MEMBERS;
    ControlledMember = 0;
    for (int m = 0; m < MEMBERS; m++) {
        ObjectRecord &object = PartyRecords[m];
        memset(&object, 0, sizeof object);
        object.flags = OBJ_PARTY_SIDE | OBJ_MENU_OR_HELD;
        object.slot = (uint8_t)m;
        object.x = (m * 60 - 90) << 12, object.z = 600 << 12;
        PartyMemberBlock *block = MemberBlockRecord(m);
        memset(block, 0, sizeof *block);
        snprintf((char *)&block->combat, 16, "Membre%d", m);
        block->combat.equipMask = 1;
        block->combat.maxHp = 100, block->combat.hp = 50;
        for (int i = 0; i < MEMBER_ITEM_COUNT; i++) {
            ItemRecord &item = block->items[i];
            snprintf((char *)&item, 16, "Objet %d", i);
            item.present = 1;
            item.count = (uint16_t)(i + 1);
            item.itemFlags = (uint16_t)(ITEM_IDENTIFIED | 1 | (i % 2 ? ITEM_USABLE : 0x100));
            for (int e = 0; e < 8; e++) item.elementBonus[e] = (int8_t)(e * 3);
        }
        memset(block->equipment, EQUIPMENT_EMPTY, sizeof block->equipment);
        block->equipment[0] = 0, block->equipment[3] = 1;
        BlockByte(block, BLOCK_MENU_STATE) = MENU_LIST_OPEN;
        RebuildCarriedItems(block);
        MemberControls[m].padNumber = (uint8_t)m;
        MemberControls[m].memberNumber = (uint8_t)m;
    }
}

// The textured sprites of the table cut from field sheet n (each sheet
// sits at its own v; item icons move down 24 rows a member slot), so that
// the run shows what the frame holds.
static bool IsSheetRow(int v, int sheet, int rows)
{
    for (int r = 0; r < rows; r++) {
        if (v == 64 + sheet + 24 * r) return true;
    }
    return false;
}

static int SheetSprites(const uint32_t *table, int sheet, int rows = 1)
{
    int n = 0;
    for (int i = ORDERING_ENTRIES - 1; i >= 0; i--) {
        for (uint32_t link = table[i] & 0xFFFFFF; link != PACKET_END; link = *(uint32_t *)(uintptr_t)link & 0xFFFFFF) {
            const uint32_t *p = (const uint32_t *)(uintptr_t)link;
            if (p >= table && p < table + ORDERING_ENTRIES) break;
            if (p[0] >> 24 >= 3 && ((p[1] >> 24) & 0xE4) == 0x64 && IsSheetRow(((const Sprt *)p)->t0.v, sheet, rows)) n++;
        }
    }
    return n;
}

int main()
{
    BenchDrawing scene;
    FakeDevice &device = scene.device;
    memset(GameMemory(MEM_FONT_IMAGE), 0x5A, 3400);   // every glyph inked
    for (int n = 0; n < FIELD_SHEET_GLYPHS; n++) {
        for (int k = 0; k < SHEET_ENTRIES; k++) Cells[n][k] = {(uint8_t)(k * 2), (uint8_t)(64 + n), 16, 16, 0, 0, 0, 0};
        Sheets[n] = (uint32_t)(uintptr_t)Cells[n];
    }
    Sheets[FIELD_SHEET_WINDOW] = Sheets[FIELD_SHEET_MARKS] = Sheets[0];
    for (int n = 0; n < TEXTS; n++) Texts[n] = (uint32_t)(uintptr_t)"Texte de la page";
    BenchStateBlock.Install(Sheets, Texts, 240);
    ResetFieldWindows();
    MakeParty();
    PictureSizeSetting = 11;
    SetGeomScreen(300);
    SetGeomOffset(160, 120);
    for (int i = 0; i < 3; i++) ViewMatrix.m[i][i] = 4096;

    memset(&SystemMenu, 0, sizeof SystemMenu);
    SystemMenu.tab = TAB_MEMBERS;
    SystemMenu.page = 1;
    SystemMenu.pageEntered = 0;
    SystemMenu.actionStep = SystemMenu.chosenEntry = -1;
    SystemMenu.listCursor = CURSOR_ITEM;

    uint32_t *table = (uint32_t *)GameMemory(MEM_ORDERING_TABLE_A);
    uint8_t *packets = MainMem + 0x1E4000;
    PadEventRecord idle = {};
    auto build = [&]() {
        ClearOTagR(table, ORDERING_ENTRIES);
        PacketBudget = FRAME_PACKET_BUDGET;
        PadEventRecord pad = idle;
        uint8_t *packet = RunSystemMenu(table, packets, table + ORDERING_ENTRIES - 1, &PartyRecords[0], &pad);
        for (int m = 0; m < MEMBERS; m++) {
            PadEventRecord own = idle;
            UpdateMemberMenu(&PartyRecords[m], &MemberControls[m], MemberBlockRecord(m), &own);
            packet = DrawMemberMenu(table + 1, packet, &PartyRecords[m], MemberBlockRecord(m));
        }
        FrameCounter++;
        return packet;
    };

    for (int f = 0; f < 5; f++) build();   // the panel's and the help's texts run out
    const int frames = 200;
    FrameTimes t = TimeFrames(frames, build);
    printf("items page and four command menus: %d primitives of the budget, %u bytes of packets; built in %.3f ms "
           "(median of %d, best %.3f ms), %.3f ms of thread CPU a frame (target 1 ms)\n",
           FRAME_PACKET_BUDGET - PacketBudget, (unsigned)(t.end - packets), t.median, frames, t.best, t.cpu);
    printf("drawn: %d item icons (ten in the grid, one in each command menu), %d page sprites\n",
           SheetSprites(table, 2, MEMBERS), SheetSprites(table, 0));

    unsigned calls = 0;
    double draw = TimeDrawOTag(device, table + ORDERING_ENTRIES - 1, &calls);
    printf("its DrawOTag into the recording device: %.3f ms (median of 20), %u draw calls\n", draw, calls);
    return 0;
}
