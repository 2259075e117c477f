// The packet interpreter: walks the commands of one packet and hands each
// to its renderer, or to the runtime's own packet routines.
#include "batch.h"
#include "tessel3d/system.h"
#include "tessel3d/setup.h"

// Draws one packet at a time: RenderPacket takes the word count from the tag and steps through the
// commands behind it. Primitive and drawing-state commands advance by their own length, while a
// model, sprite, background, clear or shift command ends the walk. The texture page and window set
// by one packet stay in force for later ones, so the order of packets matters. Deferred 3D records
// go through the DeferredDraw table.
uint32_t CurrentTexturePage;
TextureWindow DrawWindow;
DeferredDrawRoutines DeferredDraw = {RunDisplayObject, RunGroupObject, RunPrimitiveGroup, ExecuteBatch,
                                     PrepareDeferred};
SavedShift ShiftPacketSave;

void ReadTextureWindow(TextureWindow *window, uint32_t word)
{
    // A word whose low 24 bits are 0 turns the window off and leaves the old masks and offsets
    // standing, so readers must test word first. For example, 0x210 gives maskX 16 and maskY 16.
    window->word = word & 0xFFFFFF;
    if (window->word) {
        window->maskX = word & 31;
        window->maskY = (word >> 5) & 31;
        window->offsetX = (word >> 10) & 31;
        window->offsetY = (word >> 15) & 31;
    }
}

// A sprite under a texture window is drawn as a grid of tiles of one window
// each.  A window too small for a tile (mask 0 or 1) leaves the sprite whole.
static void RenderTiledSprite(uint8_t *command)
{
    PrimitiveRenderer render = RendererFor(CODE_SPRT);
    int tileW = DrawWindow.maskX / 2, tileH = DrawWindow.maskY / 2;
    if (!DrawWindow.word || tileW <= 0 || tileH <= 0) {
        render(command);
        return;
    }
    // The copy keeps the sprite's texture coordinates, colour and code, so each tile repeats the
    // same texels and the packet itself stays unchanged.
    Sprt tile = *(const Sprt *)command;
    const Sprt &sprite = *(const Sprt *)command;
    int right = sprite.p0.x + sprite.w, bottom = sprite.p0.y + sprite.h;
    for (int x = sprite.p0.x; x < right; x += tileW) {
        for (int y = sprite.p0.y; y < bottom; y += tileH) {
            tile.p0.x = (int16_t)x;
            tile.p0.y = (int16_t)y;
            // The last column and row are cut to what is left: a sprite 20 wide with tiles of 8
            // gets widths 8, 8 and 4.
            tile.w = (int16_t)(right - x < tileW ? right - x : tileW);
            tile.h = (int16_t)(bottom - y < tileH ? bottom - y : tileH);
            render((uint8_t *)&tile);
        }
    }
}

// There is one save slot, so a second shift packet before the restoring one overwrites the first
// saved shift; pairs cannot be nested.
static void RenderShiftPacket(const ShiftPacket *packet)
{
    if (packet->shiftX == SHIFT_RESTORE) {
        SetShift(ShiftPacketSave.x, ShiftPacketSave.y, ShiftPacketSave.size, 1);
        return;
    }
    GetShift(&ShiftPacketSave.x, &ShiftPacketSave.y, &ShiftPacketSave.size);
    SetShift(packet->shiftX, packet->shiftY, packet->size, 1);
}

// The model transform of a deferred 3D record, unless its stamp keeps the
// transform loaded.
static void SetModelTransform(const uint8_t *packet, int matrix, int stamp)
{
    if (*(const uint32_t *)(packet + stamp) == STAMP_KEEP_TRANSFORM) {
        return;
    }
    D3DMATRIX m = ModelTransform(*(const GeomMatrix *)(packet + matrix));
    EndDrawRun();
    GraphicsDevice->SetWorldTransform(&m);
}

static void RenderDeferred(uint8_t *packet, PrimitiveCode code)
{
    bool object = code == CODE_MODEL || code == CODE_MODEL2 || code == CODE_GROUP_OBJECT;
    if (object) {
        SetModelTransform(packet, offsetof(ModelDrawPacket, matrix), offsetof(ModelDrawPacket, stamp));
    } else {
        SetModelTransform(packet, offsetof(GroupDrawPacket, matrix), offsetof(GroupDrawPacket, stamp));
    }
    const uint32_t *words = (const uint32_t *)packet;
    switch (code) {
    case CODE_MODEL:
    case CODE_MODEL2:
        if (DeferredDraw.displayObject) {
            DeferredDraw.displayObject(packet + 8);
        }
        break;
    case CODE_GROUP_OBJECT:
        if (DeferredDraw.groupObject) {
            DeferredDraw.groupObject(packet + 8);
        }
        break;
    case CODE_GROUP:
        if (DeferredDraw.primitiveGroup) {
            DeferredDraw.primitiveGroup(words[2], words[3], words[4]);
        }
        break;
    default:  // CODE_BATCH: the mesh record's first word names the batch
        // The word is a 32-bit address; 0 means no record, and the top bit of the batch word is
        // masked off before the call.
        if (DeferredDraw.batch && words[2]) {
            DeferredDraw.batch(*(const uint32_t *)(uintptr_t)words[2] & 0x7FFFFFFF);
        }
        break;
    }
}

void RenderPacket(uint8_t *packet)
{
    int count = TagWords(*(const PacketTag *)packet);
    uint8_t *p = packet;
    while (count > 0) {
        PrimitiveCode code = CommandCode(p);
        // This changes the local code alone; the renderers read the packet again and apply the
        // flag themselves. Codes from 0x80 up must stay exact for the switch below.
        if (code < 0x80) {
            code |= (PrimitiveCode)Ixa_NoLighting;
        }
        if (code >= 0x20 && code < 0x80) {
            if ((code & 0xFC) == CODE_SPRT) {
                RenderTiledSprite(p);
            } else {
                RendererFor(code)(p);
            }
            int words = PrimitiveWords(code);
            // p stays one word before the next command, as the tag is before the first, so the
            // offsets of 4 and 8 hold throughout. A PolyF4 of 5 words moves p by 20 bytes.
            p += 4 * words;
            count -= words;
            continue;
        }
        switch (code) {
        case CODE_DRAW_MODE:
            CurrentTexturePage = (CurrentTexturePage & 0xFFFF0000) | (*(const uint32_t *)(p + 4) & 0xFFFF);
            break;
        case CODE_TEXTURE_WINDOW:
            ReadTextureWindow(&DrawWindow, *(const uint32_t *)(p + 4));
            break;
        case CODE_MODEL:
        case CODE_MODEL2:
        case CODE_GROUP:
        case CODE_BATCH:
        case CODE_GROUP_OBJECT:
            RenderDeferred(p, code);
            return;
        case CODE_SPRITE:
            RenderSpriteRecord((SpriteRecord *)(p + 8));
            return;
        case CODE_BACKGROUND:
            RenderBackground((BackgroundRecord *)(p + 8));
            return;
        case CODE_CLEAR:
            // Held primitives go out before the clear, or they would appear on top of it.
            EndDrawRun();
            GraphicsDevice->ClearTarget(nullptr, 0);
            return;
        case CODE_SHIFT:
            RenderShiftPacket((const ShiftPacket *)p);
            return;
        default:
            return;  // 0x00-0x03 and unknown codes end the packet
        }
        p += 4;
        count -= 1;
    }
}
