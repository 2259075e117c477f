// The roster's visible rows: each file's card icon, its row text and the
// pointer at the cursor row.
#include "screens/characters/new_game.h"
#include "drawing/draw_2d.h"
#include "drawing/drawing.h"
#include "drawing/textures.h"

enum {
    ICON_WORD = 62,           // the state level's image word for the icons
    ICON_PAGE = 15,           // where the card directory puts the icons
    ICON_SIZE = 16,
    ICON_FIRST_CLUT_ROW = 510,
    POINTER_ENTRY = 24,       // of the base data's sprite table 0
    ROW_PITCH = 20,
};

char RosterRows[CARD_FILES][ROSTER_ROW + 1];

// File j's icon: 16 x 16 texels at column 16 x (j AND 15), row 32 + 64 x
// (j / 16) of the icon page; its colour table at column j AND 15 of row
// 510 + j / 16.  Picked files draw as they are, the others half through.
static uint8_t *DrawCardIcon(uint32_t *entry, uint8_t *packet, int j, int y, bool picked)
{
    TextureWord &word = LevelTextureWords[LEVEL_STATE][ICON_WORD];
    word.page = GamePageTable[ICON_PAGE];
    word.clut = (uint16_t)((j & 15) | (ICON_FIRST_CLUT_ROW + j / 16) << 6);
    SpriteDescriptor icon = {(uint8_t)(ICON_SIZE * (j & 15)), (uint8_t)(32 + 64 * (j / 16)), ICON_SIZE, ICON_SIZE,
                             0, 0, (uint8_t)(64 * LEVEL_STATE + ICON_WORD), 0};
    SpriteDrawRecord record = {&icon, COLOUR_UNMODULATED, 72, y, 4096, 4096, 0};
    packet = BeginScaledLayer(entry, packet);
    packet = AddSpritePacket(entry, packet, &record, picked ? 0 : CODE_RAW_TEXTURE | CODE_SEMI);
    packet = AddDrawModePacket(entry, packet, &record);
    return EndScaledLayer(entry, packet);
}

uint8_t *DrawRosterRows(uint32_t *entry, uint8_t *packet, const Roster *r, const SpriteDescriptor *glyphs,
                        const SpriteDescriptor *pointers)
{
    SpriteDrawRecord text = {(SpriteDescriptor *)glyphs, COLOUR_UNMODULATED, 102, 0, 4096, 4096, 0};
    for (int j = r->top; j < r->top + ROSTER_VISIBLE && j < r->files; j++) {
        int row = ROW_PITCH * (j - r->top);
        packet = DrawCardIcon(entry, packet, j, 50 + row, r->picks[j] != 0);
        text.y = 54 + row;
        packet = DrawText(entry, packet, &text, (const uint8_t *)RosterRows[j], 0,
                          r->picks[j] ? COLOUR_UNMODULATED : 0x404040, ROSTER_ROW);
        if (j == r->cursor && pointers) {
            SpriteDrawRecord pointer = {(SpriteDescriptor *)pointers, COLOUR_UNMODULATED, 52, 52 + row, 4096, 4096,
                                        POINTER_ENTRY};
            packet = BeginScaledLayer(entry, packet);
            packet = AddSpritePacket(entry, packet, &pointer, 0);
            packet = AddDrawModePacket(entry, packet, &pointer);
            packet = EndScaledLayer(entry, packet);
        }
    }
    return packet;
}
