// The system menu's tabs 1-4, what belongs to the whole party: the key
// items found, the emblems won, the formation (which pad steers whom, each
// character's colour) and the map of the current place with its eight
// markers.
#include "screens/menus/member_pages.h"
#include <string.h>
#include "console/geometry.h"
#include "field/collision.h"
#include "base/globals.h"
#include "base/data_block.h"
#include "drawing/draw_2d.h"
#include "scripts/event_scripts.h"
#include "field/field.h"
#include "field/field_hud.h"
#include "drawing/message.h"
#include "base/object_helpers.h"
#include "base/objects.h"
#include "party/party_update.h"
#include "drawing/renderers.h"
#include "base/rotation.h"
#include "screens/menus/system_menu.h"
#include "platform/sound.h"

// Runs one frame of the four party-wide tabs: RunPartyPages picks the tab, hands the pad to the
// tabs that take input and answers the packet position behind what was drawn. Window 0 carries the
// help text, and the three list tabs also start their own text in window 1 every frame. SystemMenu
// keeps the state between frames: an actionStep below 0 means that the list is not entered,
// secondCursor is the place inside it, and listCursor is the formation's member. The map also
// keeps MapCursorX and MapCursorZ, from which the markers, the party model and the picture are all
// placed, so that they scroll together.
enum { TEXT_KEY_ITEMS_HELP = 185, TEXT_EMBLEMS_HELP = 186, TEXT_FORMATION_HELP = 187, TEXT_KEY_ITEMS = 220,
       TEXT_EMBLEMS = 221, TEXT_FORMATION = 222 };
enum { SYSTEM_CURSOR = 24, KEY_ITEM_BITS = 32, KEY_ITEMS_SHOWN = 12 };

// The remainder keeps the sign of the value, so the count is added before a second remainder:
// Wrap(-1, 4) goes -1, 3, 3. A count of 0 answers 0 instead of dividing by it.
static int Wrap(int value, int count) { return count > 0 ? ((value % count) + count) % count : 0; }

// Window 1 shows a text of the list's own every frame.
static uint8_t *ShowListWindow(uint8_t *packet, const uint8_t *text, ObjectRecord *speaker)
{
    if (!text) return packet;
    MessageWindow *list = MessageWindowAt(1);
    // Starting the text anew each frame lets a change in it, such as the framed key item, show at
    // once; it is run right after so that the window is filled in the same frame.
    StartMessage(text, speaker, list, nullptr);
    return RunMessageText(packet, list);
}

// --- Key items --------------------------------------------------------------------------------------

int KeyItemsHeld(int *items)
{
    // The numbers come out in rising order, and the caller's array needs room for KEY_ITEM_BITS
    // entries because every bit may be set. Item 10, for example, is bit 2 of ItemBlock[1].
    int n = 0;
    for (int i = 0; i < KEY_ITEM_BITS; i++) {
        if (ItemBlock[i / 8] >> (i % 8) & 1) items[n++] = i;
    }
    return n;
}

// The list's text: text 220, then every held key item's name (the first
// n - 12 as "...") separated by ", ", the cursor's framed by control code
// 20 with 6 before and 7 after it while the list is entered.
const uint8_t *KeyItemListText()
{
    // The buffer is static because its address is handed to the message window after the return;
    // the next call overwrites it.
    static uint8_t text[1024];
    int items[KEY_ITEM_BITS];
    int n = KeyItemsHeld(items);
    size_t length = 0;
    // Copying ends at the text's zero, at the limit or near the buffer's end, whichever comes
    // first, and a null text adds nothing. The margin of 4 keeps length at 1020 or less, which
    // leaves room for the two closing zeros.
    auto add = [&](const uint8_t *t, size_t limit) {
        for (size_t k = 0; t && k < limit && t[k] && length + 4 < sizeof text; k++) text[length++] = t[k];
    };
    add(BlockText(LEVEL_STATE, TEXT_KEY_ITEMS), sizeof text);
    for (int k = 0; k < n; k++) {
        bool framed = SystemMenu.actionStep >= 0 && k == SystemMenu.secondCursor;
        if (framed) add((const uint8_t *)"\x14\x06", 2);
        // With 14 items held, entries 0 and 1 become dots and the last 12 keep their names. The
        // cursor can still stand on a dotted entry: the dots are framed then, and the help window
        // shows that item's own text.
        if (k < n - KEY_ITEMS_SHOWN) add((const uint8_t *)"...", 3);
        else add(BlockText(LEVEL_AREA, 2 * items[k]), 64);
        if (framed) add((const uint8_t *)"\x14\x07", 2);
        if (k + 1 < n) add((const uint8_t *)", ", 2);
    }
    text[length] = text[length + 1] = 0;
    return text;
}

static uint8_t *RunKeyItems(uint8_t *packet, ObjectRecord *speaker, PadEventRecord *pad)
{
    int items[KEY_ITEM_BITS];
    int n = KeyItemsHeld(items);
    // Entering needs at least one held item, so that the cursor always starts on a real entry.
    // Once entered, cancel is looked at before the cursor moves.
    if (SystemMenu.actionStep < 0) {
        if ((pad->pressed & MENU_CONFIRM) && n > 0) {
            PlayConfirmSound();
            SystemMenu.actionStep = 0;
            SystemMenu.secondCursor = 0;
        }
    } else if (pad->pressed & MENU_CANCEL) {
        SystemMenu.actionStep = -1;
        PlayCancelSound();
    } else {
        int cursor = SystemMenu.secondCursor;
        // Unlike the formation and the markers, this cursor stops at both ends and does not wrap.
        if ((pad->repeat & MENU_LEFT) && cursor > 0) cursor--;
        else if ((pad->repeat & MENU_RIGHT) && cursor < n - 1) cursor++;
        if (cursor != SystemMenu.secondCursor) PlayCursorSound();
        SystemMenu.secondCursor = cursor;
    }
    // The list is built after the input, so the frame around the name already follows this frame's
    // cursor.
    packet = ShowListWindow(packet, KeyItemListText(), speaker);
    if (SystemMenu.actionStep < 0 || n == 0) {
        ShowMenuText(TEXT_KEY_ITEMS_HELP, speaker);
    } else {
        static int shown = -1;
        // A cursor at or past the number of held items falls back to the first entry, so the array
        // is not read beyond what KeyItemsHeld filled.
        int item = items[SystemMenu.secondCursor < n ? SystemMenu.secondCursor : 0];
        // The text is started only when the item changes or SystemMenuText has left -2; otherwise
        // it would begin anew every frame.
        if (SystemMenuText != -2 || shown != item) {
            // Each item owns two texts in a row: item 5 has its name in text 10 and its
            // description in text 11.
            ShowWindowText(0, BlockText(LEVEL_AREA, 2 * item + 1), speaker);
            shown = item;
        }
    }
    return packet;
}

// --- Emblems ---------------------------------------------------------------------------------------

enum { EMBLEMS = 10, EMBLEM_WORD = 18 };
// Row i, entry i of EmblemSprites and bit i of SystemFlagBlock belong together, so a change of
// order in one must be made in all three.
const int16_t EmblemPlaces[EMBLEMS][2] = {
    {104, 44}, {136, 60}, {152, 76}, {144, 108}, {104, 108}, {72, 108}, {64, 76}, {80, 60}, {104, 84}, {64, 44},
};
static SpriteDescriptor EmblemSprites[EMBLEMS] = {
    {0, 112, 32, 32, 0, SPRITE_RAW, EMBLEM_WORD, 0},  {32, 112, 32, 32, 0, SPRITE_RAW, EMBLEM_WORD, 0},
    {64, 112, 32, 32, 0, SPRITE_RAW, EMBLEM_WORD, 0}, {96, 112, 32, 32, 0, SPRITE_RAW, EMBLEM_WORD, 0},
    {0, 144, 32, 32, 0, SPRITE_RAW, EMBLEM_WORD, 0},  {32, 144, 32, 32, 0, SPRITE_RAW, EMBLEM_WORD, 0},
    {64, 144, 32, 32, 0, SPRITE_RAW, EMBLEM_WORD, 0}, {96, 144, 32, 32, 0, SPRITE_RAW, EMBLEM_WORD, 0},
    {64, 176, 32, 32, 0, SPRITE_RAW, EMBLEM_WORD, 0}, {0, 0, 128, 112, 0, SPRITE_RAW, EMBLEM_WORD, 0},
};

static uint8_t *RunEmblems(uint32_t *entry, uint8_t *packet, ObjectRecord *speaker)
{
    packet = ShowListWindow(packet, BlockText(LEVEL_STATE, TEXT_EMBLEMS), speaker);
    // The merge comes before the bits of SystemFlagBlock are tested, as it does in
    // NextSystemMenuTab, so that the page and the tab switch judge by the same flags.
    MergePartyFlags();
    packet = BeginScaledLayer(entry, packet);
    SpriteDrawRecord sprite = {EmblemSprites, COLOUR_UNMODULATED, 0, 0, 4096, 4096, 0};
    bool any = false;
    for (int i = 0; i < EMBLEMS; i++) {
        if (!(SystemFlagBlock[i / 8] >> (i % 8) & 1)) continue;
        sprite.x = EmblemPlaces[i][0], sprite.y = EmblemPlaces[i][1], sprite.entry = i;
        packet = AddSpritePacket(entry, packet, &sprite, 0);
        any = true;
    }
    // One draw mode packet serves all the emblems because every descriptor uses the same texture
    // word; with no emblem drawn, none is added.
    if (any) packet = AddDrawModePacket(entry, packet, &sprite);
    packet = EndScaledLayer(entry, packet);
    ShowMenuText(TEXT_EMBLEMS_HELP, speaker);
    return packet;
}

// --- Formation ---------------------------------------------------------------------------------------

enum : uint32_t { CANNOT_LEAD = 0x400001C0u, CONTROL_CHANGE_KEPT = 0xF7FFFFFBu };

// Counts the members who both lack OBJ_NOT_CONTROLLED and have a real pad number. RunFormation
// asks it before it releases anyone.
static int PadControlled()
{
    int n = 0;
    for (int i = 0; i < PartySize && i < PARTY_CAPACITY; i++) {
        n += !(PartyRecords[i].flags & OBJ_NOT_CONTROLLED) && MemberControls[i].padNumber < PAD_NONE;
    }
    return n;
}

// Only the pad number and the member number change places; the rest of both control records stays
// with its member.
static void SwapPads(int a, int b)
{
    MemberControlRecord &x = MemberControls[a], &y = MemberControls[b];
    uint8_t pad = x.padNumber, place = x.memberNumber;
    x.padNumber = y.padNumber, x.memberNumber = y.memberNumber;
    y.padNumber = pad, y.memberNumber = place;
}

static void RunFormation(PadEventRecord *pad)
{
    // An empty party counts as one member, so the cursor stays at 0.
    int count = PartySize > 0 ? PartySize : 1;
    int chosen = SystemMenu.listCursor;
    if (pad->repeat & MENU_LEFT) chosen = Wrap(chosen - 1, count);
    else if (pad->repeat & MENU_RIGHT) chosen = Wrap(chosen + 1, count);
    if (chosen != SystemMenu.listCursor) {
        // A move to another member swallows this frame's up and down, so that a diagonal press
        // does not also recolour the member just reached.
        pad->pressed &= (uint16_t)~(MENU_UP | MENU_DOWN);
        PlayCursorSound();
        SystemMenu.listCursor = chosen;
    }
    chosen &= 3;
    ObjectRecord &m = PartyRecords[chosen];
    PartyMemberBlock *block = MemberBlockRecord(chosen);
    uint8_t &colour = BlockByte(block, BLOCK_COLOUR);
    int step = pad->pressed & MENU_UP ? 1 : pad->pressed & MENU_DOWN ? -1 : 0;
    if (step) {
        // The mask wraps the four colours in both directions: 3 + 1 gives 0, and 0 - 1 gives 3.
        // The reference writes straight into the member's block, and the object gets the same
        // value below, so both copies agree.
        colour = (uint8_t)((colour + step) & 3);
        m.spawnParam2 = colour;
        PlayCursorSound();
    }
    int controlled = ControlledMember & 3;
    if (pad->pressed & MENU_CONFIRM) {
        // Refused for the member who leads already and for one whose status has a CANNOT_LEAD bit.
        if (chosen == controlled || (block->combat.status & CANNOT_LEAD)) {
            PlayErrorSound();
        } else {
            // A member nobody steers takes over the leader's pad, and the leader becomes the
            // uncontrolled one. A member who is already steered keeps their own pad, and only
            // ControlledMember changes.
            if (m.flags & OBJ_NOT_CONTROLLED) {
                SwapPads(chosen, controlled);
                m.flags &= ~OBJ_NOT_CONTROLLED;
                PartyRecords[controlled].flags |= OBJ_NOT_CONTROLLED;
                if (MenuOwner == controlled) MenuOwner = chosen;
            }
            // The mask clears bits 2 and 27 (0x08000004) on the new and the former leader and
            // keeps all their other flags.
            m.flags &= CONTROL_CHANGE_KEPT;
            PartyRecords[controlled].flags &= CONTROL_CHANGE_KEPT;
            ControlledMember = chosen;
            PlayConfirmSound();
        }
    } else if (pad->pressed & MENU_CANCEL) {
        // Releasing needs two controlled members, so that at least one is still steered
        // afterwards.
        if (PadControlled() < 2) {
            PlayErrorSound();
        } else {
            // The flag is set before SelectControlledMember runs, and MenuOwner is copied from
            // ControlledMember only after that call.
            m.flags |= OBJ_NOT_CONTROLLED;
            SelectControlledMember(&m, &MemberControls[chosen].padNumber, OBJ_NOT_CONTROLLED);
            MenuOwner = ControlledMember;
            PlayCancelSound();
        }
    }
}

static uint8_t *DrawFormation(uint32_t *entry, uint8_t *packet)
{
    SpriteDescriptor *sheet = FieldSheet(0), *marks = FieldSheet(FIELD_SHEET_MARKS);
    for (int n = 0; n < PartySize && n < PARTY_CAPACITY; n++) {
        const ObjectRecord &m = PartyRecords[n];
        const MemberControlRecord &control = MemberControls[n];
        // The column follows the member's slot, not the party index: slots 0 to 3 stand at x 24,
        // 77, 130 and 183.
        int32_t x0 = 24 + 53 * m.slot;
        bool padded = control.padNumber < PAD_NONE;
        if (n == ControlledMember) packet = MenuSprite(entry, packet, sheet, 42, x0, 48);
        packet = MenuSprite(entry, packet, sheet, 72 + ((m.flags & OBJ_NOT_CONTROLLED) ? 1 : 0), x0 + 8, 112);
        packet = MenuSprite(entry, packet, sheet, padded ? 43 : 44, x0 + 8, 112);
        packet = MenuSprite(entry, packet, sheet, 45, x0 + 4, 136);
        uint8_t colour = BlockByte(MemberBlockRecord(n), BLOCK_COLOUR);
        packet = MenuNumber(entry, packet, x0 + 36, 136, colour, 1, false);
        // The remainder keeps the mark within the eight entries after MARK_PAD, whatever the
        // member number is.
        if (padded) packet = MenuSprite(entry, packet, marks, MARK_PAD + 1 + control.memberNumber % 8, x0 + 12, 126);
        packet = MenuSprite(entry, packet, FieldSheet(1), m.animationSet, x0 + 4, 52,
                            n == (SystemMenu.listCursor & 3) ? PulseColour : (uint32_t)COLOUR_UNMODULATED, colour);
    }
    return packet;
}

// --- Map ------------------------------------------------------------------------------------------

int16_t MapCursorX, MapCursorZ;
// Both limits are multiples of the step, so a cursor that starts on a multiple of 4 lands exactly
// on the limit and cannot pass it.
enum { MAP_X_LIMIT = 144, MAP_Z_LIMIT = 160, MAP_STEP = 4 };

// The value is clamped while still 32 bits wide, so a far position cannot wrap round when it is
// narrowed.
static int16_t Clamp16(int32_t v, int32_t limit) { return (int16_t)(v < -limit ? -limit : v > limit ? limit : v); }

void CentreMapCursor()
{
    const ObjectRecord &leader = PartyRecords[ControlledMember & 3];
    // The shift turns world units into map units, and the mask rounds down to the cursor's step of
    // 4: x = 3000000 gives 22, then 20.
    MapCursorX = Clamp16((leader.x >> 17) & ~3, MAP_X_LIMIT);
    MapCursorZ = Clamp16((leader.z >> 17) & ~3, MAP_Z_LIMIT);
}

// Area 2, map 3 and entry point 5 give 0x020305. A negative word is kept for a marker that is not
// set.
int32_t CurrentMarkerWord() { return CurrentArea << 16 | CurrentMap << 8 | (CurrentEntryPoint & 0xFF); }

// A marker is drawn on this map: set on it (from this entry point when the
// map's flag byte has bit 0x10) and strictly inside the map's frame.
bool MarkerShown(const MapMarker &marker, int32_t *x, int32_t *y)
{
    *x = 124 + marker.x - MapCursorX;
    *y = 108 + MapCursorZ - marker.z;
    // The position is already written at this point, so the caller gets it even when the answer is
    // false. A marker right under the map cursor lies at (124, 108), and a larger z lies higher on
    // the screen.
    if (marker.word < 0) return false;
    // Without bit 0x10 the low byte is ignored, so a marker set as 0x020305 also shows at
    // 0x020307; with the bit the two differ.
    int32_t mask = MapFlagByte & 0x10 ? -1 : ~0xFF;
    if ((marker.word & mask) != (CurrentMarkerWord() & mask)) return false;
    return *x > 17 && *x < 233 && *y > 17 && *y < 201;
}

// The view focus point: the camera's target.
static int32_t FocusX() { return -ViewTranslation[0]; }
static int32_t FocusZ() { return -ViewTranslation[2]; }

static void RunMap(PadEventRecord *pad)
{
    if (SystemMenu.actionStep < 0) {
        // Held buttons are read here, not repeated ones, so the map scrolls by 4 every frame while
        // the button is down.
        if ((pad->held & MENU_UP) && MapCursorZ < MAP_Z_LIMIT) MapCursorZ += MAP_STEP;
        if ((pad->held & MENU_DOWN) && MapCursorZ > -MAP_Z_LIMIT) MapCursorZ -= MAP_STEP;
        if ((pad->held & MENU_LEFT) && MapCursorX > -MAP_X_LIMIT) MapCursorX -= MAP_STEP;
        if ((pad->held & MENU_RIGHT) && MapCursorX < MAP_X_LIMIT) MapCursorX += MAP_STEP;
        if (pad->pressed & MENU_CONFIRM) {
            SystemMenu.secondCursor = 0;
            SystemMenu.actionStep = 0;
            PlayConfirmSound();
        } else if (pad->pressed & MENU_CANCEL) {
            CentreMapCursor();
            PlayCancelSound();
        }
        // Returning here keeps the confirm that opens the marker row from also setting or clearing
        // a marker in the same frame.
        return;
    }
    if (pad->repeat & MENU_LEFT) SystemMenu.secondCursor = Wrap(SystemMenu.secondCursor - 1, MAP_MARKERS), PlayCursorSound();
    else if (pad->repeat & MENU_RIGHT) SystemMenu.secondCursor = Wrap(SystemMenu.secondCursor + 1, MAP_MARKERS), PlayCursorSound();
    MapMarker &marker = MapMarkers[SystemMenu.secondCursor & 7];
    if (pad->pressed & MENU_CANCEL) {
        SystemMenu.actionStep = -1;
        PlayCancelSound();
    } else if (pad->pressed & MENU_CONFIRM) {
        // Confirm toggles the marker: a set one is freed, and a free one is set.
        if (marker.word >= 0) {
            marker.word = -1;
            PlayCancelSound();
        } else {
            // The marker goes to the camera's focus point, not to where the map was scrolled. The
            // map is then centred on the leader again and the marker row is left.
            marker.x = (int16_t)(FocusX() >> 17);
            marker.z = (int16_t)(FocusZ() >> 17);
            marker.word = CurrentMarkerWord();
            CentreMapCursor();
            SystemMenu.actionStep = -1;
            PlayConfirmSound();
        }
    }
}

// The party model at the focus point's place on the map, seen from above;
// the view comes back exactly as it was.
static uint8_t *DrawPartyOnMap(uint32_t *entry, uint8_t *packet)
{
    int32_t px = 128 + (FocusX() >> 17) - MapCursorX, py = 112 + MapCursorZ - (FocusZ() >> 17);
    // This return comes before anything of the view is changed, so there is nothing to put back.
    if (!(px > 20 && px < 236 && py > 20 && py < 204)) return packet;
    int32_t ox, oy;
    ReadGeomOffset(&ox, &oy);
    // The projection centre is moved to the map position, so a model at the origin appears exactly
    // there.
    SetGeomOffset(px, py);
    GeomMatrix matrix = ViewMatrix;
    int16_t angles[3];
    int32_t translation[3];
    memcpy(angles, ViewAngles, sizeof angles);
    memcpy(translation, ViewTranslation, sizeof translation);
    ViewAngles[0] = 1024, ViewAngles[1] = (int16_t)-angles[1], ViewAngles[2] = angles[2];
    memset(ViewTranslation, 0, sizeof ViewTranslation);
    MakeRotMatrix(ViewAngles[0], ViewAngles[1], ViewAngles[2], &ViewMatrix);
    // The fixed distance of 800 keeps the model's size on the map independent of the field camera.
    ViewMatrix.t[0] = ViewMatrix.t[1] = 0, ViewMatrix.t[2] = 800;
    // The word before the table is taken as its length, so entry 2 is read only when that is above
    // 2, and a zero entry is skipped. The view is restored below in either case.
    if (CharacterModels && CharacterModels[-1] > 2 && CharacterModels[2]) {
        Placement party = {};
        party.scaleX = party.scaleY = party.scaleZ = 512;
        party.red = party.green = party.blue = 128;
        packet = DrawModel(entry, packet, (ModelHeader *)(uintptr_t)CharacterModels[2], &party, 0);
    }
    ViewMatrix = matrix;
    memcpy(ViewAngles, angles, sizeof angles);
    memcpy(ViewTranslation, translation, sizeof translation);
    SetGeomOffset(ox, oy);
    return packet;
}

// The map picture's texture rectangle for the cursor (112 x 96 texels
// drawn twice their size).
void MapPictureRectangle(uint8_t *u, uint8_t *v)
{
    *u = (uint8_t)((MapCursorX >> 1) + 128 - 56);
    *v = (uint8_t)(128 - (MapCursorZ >> 1) - 48);
}

// Drawn at twice its size, the rectangle covers 224 x 192 pixels. The cursor limits of 144 and 160
// give a u from 0 to 144 and a v from 0 to 160, so its far edge reaches 256 at most.
enum { MAP_TEXELS_X = 112, MAP_TEXELS_Y = 96 };

// At the right and bottom stops the rectangle ends on texel 256, which the
// quad's texture byte wraps to 0 (a reversed picture): it ends on 255.
static uint8_t MapTexels(uint8_t from, int32_t texels) { return (uint8_t)(from + texels > 255 ? 255 - from : texels); }

uint8_t *DrawMapPicture(uint32_t *entry, uint8_t *packet, const SpriteDescriptor &sheet)
{
    // The rectangle is set in a copy, so the map's own descriptor is unchanged.
    SpriteDescriptor picture = sheet;
    MapPictureRectangle(&picture.u, &picture.v);
    // At u 142 all 112 texels fit; at u 144 they would end on 256, so the width becomes 111.
    picture.width = MapTexels(picture.u, MAP_TEXELS_X);
    picture.height = MapTexels(picture.v, MAP_TEXELS_Y);
    packet = AddStretchedSprite(entry, packet, &picture, COLOUR_UNMODULATED, 128 - MAP_TEXELS_X, 112 - MAP_TEXELS_Y,
                                2 * MAP_TEXELS_X, 2 * MAP_TEXELS_Y);
    SpriteDrawRecord record = {&picture, COLOUR_UNMODULATED, 128, 112, 0x2000, 0x2000, 0};
    return AddDrawModePacket(entry, packet, &record);
}

static uint8_t *DrawMap(uint32_t *entry, uint8_t *packet)
{
    SpriteDescriptor *sheet = FieldSheet(0);
    if (SystemMenu.actionStep >= 0) {
        packet = MenuSprite(entry, packet, SystemSprites(), SYSTEM_CURSOR, 12 + 10 * SystemMenu.secondCursor, 192);
    }
    // Entries 52 to 57 take turns, two counts of FrameCounter each, so the animation repeats every
    // 12.
    int frame = 52 + (int)(FrameCounter / 2 % 6);
    for (int n = 0; n < MAP_MARKERS; n++) {
        int32_t x, y;
        if (MarkerShown(MapMarkers[n], &x, &y)) packet = MenuSprite(entry, packet, sheet, frame, x, y);
        // The row at the bottom shows every marker whatever map it belongs to, and the set ones
        // pulse.
        packet = MenuSprite(entry, packet, sheet, frame, 24 + 10 * n, 196,
                            MapMarkers[n].word >= 0 ? PulseColour : (uint32_t)COLOUR_UNMODULATED);
    }
    packet = DrawPartyOnMap(entry, packet);
    DataBlock *map = LevelBlock(LEVEL_MAP);
    // A map without a sprite sheet still gets its markers and the party model, only no picture.
    if (map && BlockSlot(map, SLOT_SPRITE_SHEETS) && ListLength(map, SLOT_SPRITE_SHEETS, 4) > 0) {
        packet = DrawMapPicture(entry, packet, *(SpriteDescriptor *)ListAddress(map, SLOT_SPRITE_SHEETS, 0, 4));
    }
    return packet;
}

// --- One frame of tabs 1-4 ------------------------------------------------------------------------

uint8_t *RunPartyPages(uint32_t *entry, uint8_t *packet, ObjectRecord *speaker, PadEventRecord *pad)
{
    switch (SystemMenu.tab) {
    case TAB_KEY_ITEMS:
        return RunKeyItems(packet, speaker, pad);
    case TAB_EMBLEMS:
        return RunEmblems(entry, packet, speaker);
    case TAB_FORMATION:
        packet = ShowListWindow(packet, BlockText(LEVEL_STATE, TEXT_FORMATION), speaker);
        // The input runs before the drawing, so a new choice, colour or leader shows in the same
        // frame.
        RunFormation(pad);
        ShowMenuText(TEXT_FORMATION_HELP, speaker);
        return DrawFormation(entry, packet);
    case TAB_MAP: {
        RunMap(pad);
        static const uint8_t Cleared[] = {12, 0, 0};
        // The value -3 records that window 0 was given this text, so it is started once;
        // SystemMenuFrame puts -1 back on a tab change.
        if (SystemMenuText != -3) {
            StartMessage(Cleared, speaker, MessageWindowAt(0), nullptr);
            SystemMenuText = -3;
        }
        return DrawMap(entry, packet);
    }
    }
    return packet;
}
