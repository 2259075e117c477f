// Game state 1: forming the party from the save files (the roster), or
// starting with a character just created, then loading the party's models
// and motions and starting field play.
#include "screens/characters/new_game.h"
#include "tessel3d/system.h"
#include "console/graphics.h"
#include <stdio.h>
#include <string.h>
#include "base/archive.h"
#include "field/collision.h"
#include "base/globals.h"
#include "base/data_block.h"
#include "drawing/draw_2d.h"
#include "drawing/drawing.h"
#include "scripts/event_scripts.h"
#include "base/frame.h"
#include "base/event_log.h"
#include "field/field.h"
#include "drawing/message.h"
#include "base/models.h"
#include "base/object_helpers.h"
#include "base/objects.h"
#include "base/pads.h"
#include "base/party_records.h"
#include "drawing/textures.h"
#include "platform/card.h"
#include "platform/config.h"
#include "platform/input.h"
#include "platform/music.h"
#include "platform/sound.h"
#include "screens/screens.h"
#include "drawing/frames.h"

// Builds the party in the member blocks and gets it ready to play. RunNewGame takes one of three
// roads: the character already standing in block 0, the character editor, or the roster, where
// RunRoster lets RosterPick number the files until a question is answered with yes. The first and
// the last road fill the blocks, take the journey's progress and meet in FinishPartySetup, which
// loads the graphics and sets the party records. PartyLoadPointer and LoadedMemberCount must both
// be set before FinishPartySetup runs, as it loads to the one and counts members by the other.
uint8_t *PartyLoadPointer;
int32_t LoadedMemberCount;
int32_t EditorExitGuard;

// Four characters and the closing zero. The index is the class byte AND 7, so bytes 2 and 10 both
// show as "Vol.".
static const char ClassAbbreviations[8][5] = {"Gue.", "Pre.", "Vol.", "Mag.", "Cha.", "Elf ", "Nai.", "Lut."};
static const uint8_t ClearText[] = "\x0c";

enum : uint16_t { PAD_START = 0x0008, PAD_SELECT = 0x0001, PAD_CANCEL = 0x4000, PAD_CONFIRM = 0x8000 };
enum { ROSTER_MUSIC = 37, ROSTER_WINDOW_A = 0, ROSTER_WINDOW_B = 1 };
enum { TEXT_START_QUESTION = 12, TEXT_CAPTION = 13, TEXT_LEAVE_QUESTION = 14 };
enum { CLASS_MODEL_SETS = 0x2C, CLASS_MOTION_SETS = 0x7C };
// The state block's list of class pictures (entry c) and icon sheets (c + 16).
enum : uint32_t { CHARACTER_PICTURES = SLOT_TRANSITION_PICTURES };
enum { PICTURE_WORDS = 32, ICON_WORDS = 36, ICON_SHEETS = 16, ICON_SHEET_ROWS = 16, ICON_SHEET_LINES = 3 * 64 };
enum : uint32_t { PARTY_LOAD_START = 0x0F8000, PARTY_LOAD_END = MEM_MODEL_AREA };

// --- The roster's rows and picks -----------------------------------------------------------------

void BuildRosterRow(char *row, const uint8_t *name, bool opened, const PartyMemberBlock *block)
{
    // Larger than a row so that a level of any length is formatted whole before the row is cut to
    // ROSTER_ROW characters. The caller's row needs ROSTER_ROW + 1 bytes for the closing zero.
    char text[ROSTER_ROW + 16];
    char namePart[12];
    if (opened) {
        for (int i = 0; i < 11; i++) namePart[i] = name[i] ? (char)name[i] : ' ';
        namePart[11] = 0;
    } else {
        strcpy(namePart, "--------");
    }
    // The class follows the name directly: at column 11 for an opened file, at column 8 after the
    // eight dashes.
    snprintf(text, sizeof text, "%s%.4sN%d", namePart, ClassAbbreviations[block->combat.classByte & 7],
             (int)block->combat.level);
    memcpy(row, text, ROSTER_ROW);
    row[ROSTER_ROW] = 0;
}

// Does at most one thing per frame: the branches are tried in the order down, up, Start, confirm,
// cancel, and a move hides a button pressed in the same frame, even when the cursor is already at
// the end of the list. The picks are kept numbered 1 to `picked` without gaps or repeats, which
// LoadPickedCharacters relies on to find each member's file.
int RosterPick(Roster *r, uint16_t pressed, uint16_t repeat)
{
    if (repeat & 0x40) {
        if (r->cursor + 1 < r->files) {
            r->cursor++;
            // Scrolls just far enough to keep the cursor on the last visible row: with six rows
            // and top 0, moving to file 6 makes top 1, so files 1 to 6 show.
            if (r->cursor >= r->top + ROSTER_VISIBLE) r->top = r->cursor - ROSTER_VISIBLE + 1;
            return ROSTER_CURSOR_SOUND;
        }
        return ROSTER_NO_SOUND;
    }
    if (repeat & 0x10) {
        if (r->cursor > 0) {
            r->cursor--;
            if (r->cursor < r->top) r->top = r->cursor;
            return ROSTER_CURSOR_SOUND;
        }
        return ROSTER_NO_SOUND;
    }
    // With nothing picked Start is passed over, and the buttons below are still looked at.
    if ((pressed & PAD_START) && r->picked > 0) {
        r->part = ROSTER_START_QUESTION;
        return ROSTER_CONFIRM_SOUND;
    }
    if (pressed & PAD_CONFIRM) {
        uint8_t &pick = r->picks[r->cursor];
        if (pick) {
            // Closes the gap left by the pick taken back. With picks 2, 1, 3 and the cursor on the
            // first file, the 3 becomes 2, then the first is cleared, leaving 0, 1, 2. The pick
            // must be cleared after the loop, because the loop compares with it.
            for (int i = 0; i < r->files; i++) {
                if (r->picks[i] > pick) r->picks[i]--;
            }
            pick = 0;
            r->picked--;
            return ROSTER_CONFIRM_SOUND;
        }
        // Reached when the start question that the last free place brought up was turned down: the
        // picks stay, so the party is still full here.
        if (r->picked >= PARTY_CAPACITY) {
            return ROSTER_ERROR_SOUND;
        }
        // Counts first, then numbers, so the first pick is 1 and 0 keeps its meaning of not
        // picked.
        pick = (uint8_t)++r->picked;
        if (r->picked == PARTY_CAPACITY) {
            r->part = ROSTER_START_QUESTION;
        }
        return ROSTER_CONFIRM_SOUND;
    }
    if (pressed & PAD_CANCEL) {
        r->part = ROSTER_LEAVE_QUESTION;
    }
    return ROSTER_NO_SOUND;
}

void PlayRosterSound(int sound)
{
    switch (sound) {
    case ROSTER_CURSOR_SOUND: PlayCursorSound(); break;
    case ROSTER_CONFIRM_SOUND: PlayConfirmSound(); break;
    case ROSTER_CANCEL_SOUND: PlayCancelSound(); break;
    case ROSTER_ERROR_SOUND: PlayErrorSound(); break;
    }
}

// --- Loading the party ----------------------------------------------------------------------------

// Takes the journey's progress from member block 0: area, map, entry point,
// the eight event-script variable blocks (the four the scripts work on, then
// the four they swap with) and the map markers' first six bytes; a flag not
// 0 starts the journey afresh.
void TakeProgress(const uint8_t *block, bool fresh)
{
    // The order is that of the blocks in the record, since the index gives the place there as
    // well.
    uint8_t *blocks[8] = {FlagBlock,     WorkBlock,     TempBlock,     ItemBlock,
                          FlagBlockCopy, WorkBlockCopy, TempBlockCopy, ItemBlockCopy};
    if (!fresh) {
        CurrentArea = block[RECORD_PROGRESS + 1];
        CurrentMap = block[RECORD_PROGRESS + 2];
        CurrentEntryPoint = block[RECORD_PROGRESS + 3];
        for (int i = 0; i < 8; i++) memcpy(blocks[i], block + RECORD_VARIABLES + VARIABLE_BLOCK_BYTES * i, VARIABLE_BLOCK_BYTES);
        for (int n = 0; n < MAP_MARKERS; n++) memcpy(&MapMarkers[n], block + RECORD_MARKERS + 8 * n, 6);
    } else {
        CurrentArea = CurrentMap = CurrentEntryPoint = 0;
        for (int i = 0; i < 8; i++) memset(blocks[i], 0, VARIABLE_BLOCK_BYTES);
        // The third field starts at -1, so the markers cannot simply be zeroed like the variable
        // blocks.
        for (MapMarker &marker : MapMarkers) marker = {0, 0, -1};
    }
    NextArea = NextMap = 255;
}

// Turns pick numbers into member places: pick k + 1 goes to block k. With picks 0, 2, 1 the third
// file fills block 0 and the second file block 1, and the journey goes on from the third file's
// progress.
void LoadPickedCharacters(const Roster *r)
{
    for (int k = 0; k < r->picked; k++) {
        int file = 0;
        for (int i = 0; i < r->files; i++) {
            if (r->picks[i] == k + 1) file = i;
        }
        uint8_t *block = MemberBlock(k);
        SetCardFileName(CardEntries[file].name);
        *(int32_t *)(block + RECORD_CHECKSUM) = 0;
        int handle = CardFileOpen(CardPath, CARD_OPEN_READ);
        if (handle >= 0) {
            CardFileRead(handle, block, 0, MEMBER_BLOCK_SIZE);
            CardFileClose(handle);
        }
        // A record that fails the check also keeps the three bytes cleared below, and when it is
        // the first one the progress variables are left as they were.
        if (RecordChecksum(block) != *(int32_t *)(block + RECORD_CHECKSUM)) {
            continue;  // loaded as it is, without the progress
        }
        // Cleared only after the comparison, so that the checksum is worked out over the record as
        // it was read.
        block[0x2BC] = block[0x2BE] = block[0x2BF] = 0;
        if (k == 0) {
            TakeProgress(block, block[RECORD_PROGRESS] != 0);
        }
    }
    // Members whose checksum failed are counted too. The count has to stand before
    // FinishPartySetup, which takes the party's size from it.
    LoadedMemberCount = r->picked;
    FinishPartySetup();
}

// Reads the image of a list entry into the staging area; null when the list
// is shorter.
static uint32_t *ReadListImage(DataBlock *state, int entry, uint32_t *descriptor)
{
    if (!BlockSlot(state, CHARACTER_PICTURES) || entry >= ListLength(state, CHARACTER_PICTURES, 8)) {
        return nullptr;
    }
    const TextureListEntry *list = (const TextureListEntry *)BlockSlot(state, CHARACTER_PICTURES);
    // There is one staging area for pictures and icon sheets, so an image must be handed on before
    // the next one is read over it.
    uint8_t *staging = GameMemory(MEM_TEXTURE_STAGING);
    ReadArchiveEntry((const ArchiveEntry *)(uintptr_t)list[entry].entry, staging);
    *descriptor = list[entry].descriptor;
    return (uint32_t *)staging;
}

void UploadCharacterPictures(DataBlock *state, int k, int classByte)
{
    TextureWord *words = LevelTextureWords[LEVEL_STATE];
    uint32_t d;
    // The character picture: its colour-table row 4 x k further on, its lines the slot's.
    if (uint32_t *picture = ReadListImage(state, classByte, &d)) {
        // The low byte of the descriptor stays, the second byte goes up by 4 x k, and the slot
        // number replaces what lies above. With k = 2, 0x1234 becomes 0x21A34. The mask keeps a
        // carry out of the second byte from reaching the slot number.
        LoadTextureImage(picture, &words[PICTURE_WORDS + k], (d & 0xFF) | ((d + (4u * k << 8)) & 0xFF00) | (uint32_t)k << 16);
    }
    // The icon sheet: 64 colours at (64 x k, 448 + row), the pixels in the
    // slot's 16-pixel column of the page's lines 192 on.
    if (uint32_t *sheet = ReadListImage(state, classByte + ICON_SHEETS, &d)) {
        TimImage tim;
        OpenTIM(sheet);
        if (!ReadTIM(&tim)) {
            return;
        }
        int row = ((d >> 8) & 0xFF) + ICON_SHEET_ROWS;
        if (tim.clut) {
            Rect16 colours = {(int16_t)(64 * k), (int16_t)(CLUT_FIRST_ROW + row), 64, 1};
            PS_LoadImage(&colours, tim.clut);
        }
        // A copy of the sheet's own rectangle: width and height are kept, only the position is
        // replaced.
        Rect16 place = *tim.pixelRect;
        place.x = (int16_t)(64 * (d & 15) + 16 * k);
        place.y = (int16_t)((d & 16) * 16 + ICON_SHEET_LINES);
        PS_LoadImage(&place, tim.pixels);
        // Leads back to the page the descriptor named. With d = 0x15 and k = 1 the pixels go to x
        // = 336, y = 448; 336 / 64 gives 5 and the 256 in y gives 16, together 0x15 again. The 16
        // x k never changes the result, as four slots take up just one 64-wide step.
        words[ICON_WORDS + k].page = (uint16_t)((place.x / 64 & 15) | (place.y & 256) / 16 | 0x200 | (tim.mode & 3) << 7);
        words[ICON_WORDS + k].clut = (uint16_t)((CLUT_FIRST_ROW + row) << 6);
    }
}

// Runs over every party slot, taken or not, and loads one model and motion set per different class
// byte. The sets are put one behind the other from PartyLoadPointer on, which is left at the end
// of the last one for FinishPartySetup to check.
void SetupPartyGraphics()
{
    DataBlock *state = LevelBlock(LEVEL_STATE);
    for (int k = 0; k < PARTY_CAPACITY; k++) {
        ObjectRecord *m = &PartyRecords[k];
        uint8_t c = MemberBlockRecord(k)->combat.classByte;
        m->flags = (m->flags & 0xEFFFDFF9u) | 0x81808A00u;
        m->spawnParam2 = MemberBlockRecord(k)->displayByte;
        m->type = PARTY_OBJECT_TYPE;
        int same = -1;
        // Finds the first slot with the same class byte. That slot had no earlier match itself, so
        // it is the one that went through the loading. With class bytes 2, 5, 2, 5 the last two
        // slots take sets 0 and 1. The whole byte is compared: 1 and 9 load separately, though
        // both use list entry 1.
        for (int j = 0; j < k && same < 0; j++) {
            if (MemberBlockRecord(j)->combat.classByte == c) same = j;
        }
        if (same >= 0) {
            m->animationSet = (uint8_t)same;
            continue;
        }
        int set = c & 7;
        if (state) {
            UploadCharacterPictures(state, k, c);
        }
        if (state && BlockSlot(state, CLASS_MODEL_SETS) && set < ListLength(state, CLASS_MODEL_SETS, 8)) {
            const uint32_t *entry = (const uint32_t *)(BlockSlot(state, CLASS_MODEL_SETS) + 8 * set);
            // Keeps the start of this set for the relocation, since PartyLoadPointer moves on to
            // the next free place in the same step.
            uint8_t *at = PartyLoadPointer;
            PartyLoadPointer = ReadArchiveEntry((const ArchiveEntry *)(uintptr_t)entry[0], at);
            RelocateModelSet((uint32_t *)at, entry, &PartyMeshes[k]);
        }
        if (state && BlockSlot(state, CLASS_MOTION_SETS) && set < ListLength(state, CLASS_MOTION_SETS, 4)) {
            uint8_t *at = PartyLoadPointer;
            PartyLoadPointer = ReadArchiveEntry((const ArchiveEntry *)ListAddress(state, CLASS_MOTION_SETS, set, 4), at);
            RelocateMotionSet((uint32_t *)at, &PartyMotions[k]);
        }
        m->animationSet = (uint8_t)k;
    }
    UploadPartyItemIcons();
}

// Loads first and checks the room afterwards, so the end of the load area is compared with the
// real sizes. When the check fails it never returns.
void FinishPartySetup()
{
    MergePartyFlags();
    SetupPartyGraphics();
    if (PartyLoadPointer > GameMemory(PARTY_LOAD_END)) {
        // The party's models do not fit: the game stops on the message.
        uint32_t *table, *last;
        uint8_t *packet;
        BeginFrame(&table, &last, &packet);
        for (;;) {
            packet = DrawBufferOver(last, packet);
            EndFrame(&table, &last, &packet, 3, 1);
        }
    }
    for (int k = 0; k < PARTY_CAPACITY; k++) {
        // Replaces the whole flags word, including what SetupPartyGraphics put there. With two
        // members loaded, slot 0 is active and controlled, slot 1 active but not controlled, and
        // slots 2 and 3 get 0.
        PartyRecords[k].flags = k == 0 ? OBJ_ACTIVE : k < LoadedMemberCount ? OBJ_ACTIVE | OBJ_NOT_CONTROLLED : 0;
    }
    PartySize = LoadedMemberCount;
    NewStartFlag = 1;
    NextArea = NextMap = 255;
    CurrentMusic = 255;
    MapEntryByte = 0;
}

// Expects the new character's record in member block 0 and goes on from the progress stored in it.
void StartWithNewCharacter()
{
    for (int k = 1; k < PARTY_CAPACITY; k++) memcpy(MemberBlock(k), MemberBlock(0), MEMBER_BLOCK_SIZE);
    LoadedMemberCount = 1;
    uint8_t *block = MemberBlock(0);
    block[0x2BE] = block[0x2BF] = 0;
    TakeProgress(block, false);
    // The copies give up the new character's class for class 0, so SetupPartyGraphics loads two
    // sets at most: the character's own and the one the other three slots share.
    for (int k = 1; k < PARTY_CAPACITY; k++) MemberBlockRecord(k)->combat.classByte = 0;
    FinishPartySetup();
    GameState = STATE_FIELD;
}

// --- The screen -------------------------------------------------------------------------------------

static const SpriteDescriptor *ScreenSprites(int n)
{
    return (const SpriteDescriptor *)ListAddress(LevelBlock(LEVEL_STATE), SLOT_SPRITE_SHEETS, n, 4);
}

// A sprite table of the base data, or null when it has none.
static const SpriteDescriptor *BaseSprites(int n)
{
    DataBlock *base = SystemBlock();
    // With null the rows are drawn without the pointer.
    if (!BlockSlot(base, SLOT_SPRITE_SHEETS) || n >= ListLength(base, SLOT_SPRITE_SHEETS, 4)) {
        return nullptr;
    }
    return (const SpriteDescriptor *)ListAddress(base, SLOT_SPRITE_SHEETS, n, 4);
}

// The roster's 2D layers: unshifted at the large picture sizes, else
// shifted by (160, 132 - 12 x Size).
static void SwitchRosterLayerOn()
{
    ScaledLayerSwitch = 1;
    bool large = !SmallScreenSetting && PictureSizeSetting >= 8;
    ScaledLayerOffsetX = large ? 0 : 160;
    // At size 5, for example, the layer moves down by 132 - 60 = 72.
    ScaledLayerOffsetY = large ? 0 : 132 - 12 * PictureSizeSetting;
}

uint8_t *DrawBufferOver(uint32_t *table, uint8_t *packet)
{
    static const uint8_t text[] = "BUFFER OVER";
    SpriteDrawRecord glyphs = {(SpriteDescriptor *)ScreenSprites(2), COLOUR_UNMODULATED, 56, 32, 4096, 4096, 0};
    return DrawText(table - 1, packet, &glyphs, text, 0, COLOUR_UNMODULATED, sizeof text - 1);
}

static MessageWindow *RosterWindow(int n, int x, int y)
{
    MessageWindow *window = MessageWindowAt(n);
    InitMessageWindow(window, 12, (uint8_t)(4 * n));
    window->x = (int16_t)x, window->y = (int16_t)y, window->width = 200, window->height = 40;
    return window;
}

// Runs its own frame loop and comes back once GameState has changed, or at once when the card
// holds no files. Files are read twice: here for their row text, and in LoadPickedCharacters for
// the members chosen.
void RunRoster()
{
    uint32_t *table, *last;
    uint8_t *packet;
    BeginFrame(&table, &last, &packet);
    EndFrame(&table, &last, &packet, 3, 1);
    LoadedMemberCount = 0;
    PlayMusicTrack(ROSTER_MUSIC);
    ResetPads(0);
    ReadCardDirectory();
    // Being static, it still holds the picks of an earlier visit and has to be cleared.
    static Roster r;
    memset(&r, 0, sizeof r);
    r.files = CardDir.fileCount;
    for (int file = 0; file < r.files; file++) {
        SetCardFileName(CardEntries[file].name);
        int handle = PS_open(CardPath, CARD_OPEN_READ);
        bool opened = handle >= 0;
        if (opened) {
            // Block 0 serves as scratch space: each file overwrites the one before, and only the
            // row text built from it is kept.
            PS_read(handle, MemberBlock(0), MEMBER_BLOCK_SIZE);
            PS_close(handle);
        }
        BuildRosterRow(RosterRows[file], MemberBlock(0) + MEMBER_COMBAT, opened, MemberBlockRecord(0));
        LogGameEvent("roster row %d %s", file, RosterRows[file]);
        LogGameEvent("roster file %d %s", file, CardEntries[file].name);
    }
    if (r.files == 0) {
        GameState = STATE_NAMING;
        return;
    }
    MessageWindowSheet = (SpriteDescriptor *)ScreenSprites(1);
    MessageWindow *a = RosterWindow(ROSTER_WINDOW_A, 60, 172);
    MessageWindow *b = RosterWindow(ROSTER_WINDOW_B, 60, 8);
    StartMessage(ClearText, nullptr, a, nullptr);
    StartMessage(BlockText(LEVEL_STATE, TEXT_CAPTION), nullptr, b, nullptr);
    // Tells whether the question for the current part has been put up. The first frame after the
    // part changes starts the message, the later ones wait for its answer.
    bool asking = false;
    LogGameEvent("roster ready %d", r.files);
    LogGameEvent("roster cursor %d", r.cursor);
    while (GameState == STATE_NEW_GAME) {
        PadEventRecord *pad = LeadingPad();
        if (r.part == ROSTER_PICKING) {
            int picked = r.picked, cursor = r.cursor;
            PlayRosterSound(RosterPick(&r, pad->pressed, pad->repeat));
            if (r.picked != picked) {
                LogGameEvent("roster picked %d", r.picked);
            }
            if (r.cursor != cursor) {
                LogGameEvent("roster cursor %d", r.cursor);
            }
        } else if (!asking) {
            int text = r.part == ROSTER_START_QUESTION ? TEXT_START_QUESTION : TEXT_LEAVE_QUESTION;
            // Overwrites the last answer, so that an earlier 0 is not taken for a yes to this
            // question.
            TempBlock[ANSWER_VARIABLE] = 0xFF;
            StartMessage(BlockText(LEVEL_STATE, text), nullptr, a, nullptr);
            asking = true;
            LogGameEvent("roster question %d", text);
        } else if (pad->pressed & PAD_CANCEL) {
            PlayCancelSound();
            StartMessage(ClearText, nullptr, a, nullptr);
            asking = false;
            r.part = ROSTER_PICKING;
        } else if (!(a->flags & MESSAGE_BUTTON_WAIT)) {
            asking = false;
            // Only 0 is a yes, and the part decides what was agreed to: the field or the title.
            // Any other value, the 0xFF set beforehand included, goes back to picking.
            if (TempBlock[ANSWER_VARIABLE] == 0) {
                GameState = r.part == ROSTER_START_QUESTION ? STATE_FIELD : STATE_TITLE;
            } else {
                StartMessage(ClearText, nullptr, a, nullptr);
                r.part = ROSTER_PICKING;
            }
        }
        SwitchRosterLayerOn();
        packet = DrawRosterRows(last - 1, packet, &r, ScreenSprites(2), BaseSprites(0));
        packet = RunMessageText(packet, a);
        packet = UpdateMessageWindow(table, packet, a);
        packet = RunMessageText(packet, b);
        packet = UpdateMessageWindow(table, packet, b);
        // Switched off before the background, so that the layer's shift applies to the rows and
        // windows alone.
        ScaledLayerSwitch = 0;
        SpriteDrawRecord background = {(SpriteDescriptor *)ScreenSprites(0), COLOUR_UNMODULATED, 160, 120, 5152, 4425, 0};
        packet = AddScaledSpritePacket(last, packet, &background, 0);
        packet = AddDrawModePacket(last, packet, &background);
        EndFrame(&table, &last, &packet, 3, 1);
    }
    // Leaving for the title skips the loading.
    if (GameState == STATE_FIELD) {
        PartyLoadPointer = GameMemory(PARTY_LOAD_START);
        LoadPickedCharacters(&r);
    }
}

void RunNewGame()
{
    MessageWindowAt(ROSTER_WINDOW_A)->flags = 0;
    MessageWindowAt(ROSTER_WINDOW_B)->flags = 0;
    EditorExitGuard = -1;
    LoadScreenGraphics();
    ResetCdAudio();
    PartyLoadPointer = GameMemory(PARTY_LOAD_START);
    // Has to come before the blocks are cleared below, because the new character is waiting in
    // block 0.
    if (NewCharacterFlag) {
        StartWithNewCharacter();
        return;
    }
    memset(MemberBlock(0), 0, PARTY_CAPACITY * MEMBER_BLOCK_SIZE);
    // The value 0 is the one that opens the editor. The held word is used, so Select may have been
    // down since before this state began.
    if (DebugMode == 0 && (LeadingPad()->held & PAD_SELECT)) {
        RunCharacterEditor();
    } else {
        RunRoster();
    }
}
