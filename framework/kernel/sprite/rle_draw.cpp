// Drawing run-length sprites into 8-bit DIBs: straight, a quarter turn or
// any angle, each mirrored, clipped, translated or as a silhouette.  Every
// write is clipped to the picture as well.
#include "rle_sprite.h"
#include <math.h>
#include <stdlib.h>

// The picture, with rows counted from its top, and the clip rectangle.
struct Picture {
    uint8_t *bits;
    // Rows are padded to four bytes, so a width of 5 has a stride of 8.
    int32_t width, height, stride;
    bool bottomUp;
    RECT clip;  // within the picture

    Picture(uint8_t *pixels, const BITMAPINFOHEADER *header, const RECT *limit)
        : bits(pixels), width(header->biWidth), height(abs(header->biHeight)), stride((header->biWidth + 3) & ~3),
          bottomUp(header->biHeight > 0)
    {
        // Starting from the whole picture and intersecting keeps the clip inside the bitmap, which
        // Put relies on as its bounds check. A limit that misses the picture leaves an empty clip,
        // and nothing is written.
        clip = {0, 0, width, height};
        if (limit) {
            IntersectRect(&clip, &clip, limit);
        }
    }
    void Put(int32_t column, int32_t row, uint8_t colour) const
    {
        if (column >= clip.left && column < clip.right && row >= clip.top && row < clip.bottom) {
            // A bottom-up DIB stores its last row first: with height 4, row 0 lies at stored row
            // 3.
            bits[(size_t)(bottomUp ? height - 1 - row : row) * stride + column] = colour;
        }
    }
    // A row in storage order (bottom up for a positive height).
    void PutStored(int32_t column, int32_t stored, uint8_t colour) const
    {
        // Converted to a row from the top because the clip is kept that way; Put turns it back for
        // storage.
        Put(column, bottomUp ? height - 1 - stored : stored, colour);
    }
};

// How colours are written.
struct Colouring {
    // The table is read for TRANSLATE alone and the fixed colour for MASK alone. Any byte can
    // index the table, so it needs 256 entries.
    enum { PLAIN, TRANSLATE, MASK } kind = PLAIN;
    const uint8_t *table = nullptr;
    uint8_t colour = 0;
    uint8_t Apply(uint8_t c) const { return kind == TRANSLATE ? table[c] : kind == MASK ? colour : c; }
};

// Holds what the two painters below share: where to write and how to change a colour. PaintSprite
// passes colours through Colour before it hands them to Pixel. The picture is kept by reference
// and must outlive the painter; the colouring is copied.
class ColouredPainter : public SpritePainter {
public:
    ColouredPainter(const Picture &picture, const Colouring &colouring) : picture_(picture), colouring_(colouring) {}
    uint8_t Colour(uint8_t c) override { return colouring_.Apply(c); }

protected:
    const Picture &picture_;
    Colouring colouring_;
};

// Line j on row y + j (y - j mirrored), pixels from column x rightwards
// (leftwards mirrored); or, turned a quarter clockwise, line j on column
// x - j (x + j) and pixel i on row y + i (y - i).
class StraightPainter : public ColouredPainter {
public:
    StraightPainter(const Picture &picture, const Colouring &colouring, int32_t x, int32_t y, bool mirrorX,
                    bool mirrorY, bool quarterTurn, bool clipped)
        : ColouredPainter(picture, colouring), x_(x), y_(y), quarterTurn_(quarterTurn), clipped_(clipped)
    {
        lineStep_ = quarterTurn ? (mirrorX ? 1 : -1) : (mirrorY ? -1 : 1);
        pixelStep_ = quarterTurn ? (mirrorY ? -1 : 1) : (mirrorX ? -1 : 1);
    }
    // Tells PaintSprite what to do with a line: -1 passes over it, 0 draws it and 1 ends the
    // sprite. Ending early is right because lines move steadily in one direction, so none after it
    // can come back into the clip.
    int LineState(int32_t j) override
    {
        // Without a caller's clip no lines are culled; Put still drops what falls outside the
        // picture.
        if (!clipped_) {
            return 0;
        }
        // Where the line lies across the lines' direction, against the clip.
        int32_t at = quarterTurn_ ? x_ + lineStep_ * j : y_ + lineStep_ * j;
        int32_t low = quarterTurn_ ? picture_.clip.left : picture_.clip.top;
        int32_t high = quarterTurn_ ? picture_.clip.right : picture_.clip.bottom;
        bool before = lineStep_ > 0 ? at < low : at >= high;
        bool past = lineStep_ > 0 ? at >= high : at < low;
        return before ? -1 : past ? 1 : 0;
    }
    void Pixel(int32_t i, int32_t j, uint8_t colour) override
    {
        if (quarterTurn_) {
            picture_.Put(x_ + lineStep_ * j, y_ + pixelStep_ * i, colour);
        } else {
            picture_.Put(x_ + pixelStep_ * i, y_ + lineStep_ * j, colour);
        }
    }

private:
    int32_t x_, y_;
    bool quarterTurn_, clipped_;
    int lineStep_, pixelStep_;
};

// Any angle: positions with 13 fraction bits, three writes a pixel so that
// the turned picture has no holes.
class TurnedPainter : public ColouredPainter {
public:
    // The pair dx, dy is the step from one pixel to the next and lx, ly the step from one line to
    // the next, both in 8192ths of a pixel.
    TurnedPainter(const Picture &picture, const Colouring &colouring, int32_t x, int32_t y, int32_t dx, int32_t dy,
                  int32_t lx, int32_t ly)
        : ColouredPainter(picture, colouring), dx_(dx), dy_(dy), lx_(lx), ly_(ly)
    {
        // Positions are worked out in storage rows, so for a bottom-up picture the anchor is
        // flipped and both vertical steps change sign.
        if (picture.bottomUp) {
            y = picture.height - 1 - y;
            dy_ = -dy, ly_ = -ly;
        }
        x0_ = (int64_t)x * 8192, y0_ = (int64_t)y * 8192;
    }
    void Pixel(int32_t i, int32_t j, uint8_t colour) override
    {
        // 64 bits: a damaged sprite's sizes times the steps pass an int.
        int64_t X = x0_ + (int64_t)j * lx_ + (int64_t)i * dx_, Y = y0_ + (int64_t)j * ly_ + (int64_t)i * dy_;
        // The test must come before the narrowing below: within this limit the shifted values, and
        // their neighbours one further on, fit 32 bits.
        if (X < -FAR_OFF || X > FAR_OFF || Y < -FAR_OFF || Y > FAR_OFF) {
            return;   // nowhere near the picture
        }
        // The shift rounds down, so a position just left of the picture gives column -1 and is
        // clipped, where a division would give 0.
        int32_t column = (int32_t)(X >> 13), row = (int32_t)(Y >> 13);
        picture_.PutStored(column, row, colour);
        // The two extra writes go to the neighbours on the side the pixel step points to, in
        // storage rows like the main write.
        picture_.PutStored(column + (dx_ >= 0 ? 1 : -1), row, colour);
        picture_.PutStored(column, row + (dy_ >= 0 ? 1 : -1), colour);
    }

private:
    // Shifted right by 13, this gives the 2^29 pixels.
    static constexpr int64_t FAR_OFF = (int64_t)1 << 42;   // 2^29 pixels
    int32_t dx_, dy_, lx_, ly_;
    int64_t x0_, y0_;
};

// The common start: the sprite, its header and the anchor moved by a
// "PKXW" drawing offset.
static int DrawStraight(uint8_t *bits, const BITMAPINFOHEADER *header, int32_t x, int32_t y, int32_t mirrorX,
                        int32_t mirrorY, const RECT *clip, SpriteData data, int32_t entry, int leastLength,
                        const Colouring &colouring, bool quarterTurn)
{
    SpriteHeader sprite;
    if (!FindSprite(data, entry, leastLength, sprite)) {
        return 0;
    }
    // The offset is given in the sprite's own directions, so it has to turn and mirror just as
    // StraightPainter's steps do. Turned and unmirrored, an offset of (3, 5) moves the anchor 5 to
    // the left and 3 down.
    if (sprite.extended) {
        if (quarterTurn) {
            x += mirrorX ? sprite.offsetY : -sprite.offsetY;
            y += mirrorY ? -sprite.offsetX : sprite.offsetX;
        } else {
            x += mirrorX ? -sprite.offsetX : sprite.offsetX;
            y += mirrorY ? -sprite.offsetY : sprite.offsetY;
        }
    }
    Picture picture(bits, header, clip);
    StraightPainter painter(picture, colouring, x, y, mirrorX != 0, mirrorY != 0, quarterTurn, clip != nullptr);
    // A stream that becomes unreadable part of the way gives 0, but the pixels painted until then
    // stay.
    return PaintSprite(sprite.stream, painter) ? 1 : 0;
}

static int DrawTurned(uint8_t *bits, const BITMAPINFOHEADER *header, int32_t x, int32_t y, double angle,
                      int32_t mirrorX, int32_t mirrorY, const RECT *clip, SpriteData data, int32_t entry)
{
    // Brings the angle into one turn, so -90 becomes 270.
    double a = fmod(angle, 360.0);
    if (a < 0) {
        a += 360;
    }
    const Colouring plain;
    // Angles within half a degree of a quarter turn use the exact painter, which writes each pixel
    // once. A half turn is the same as mirroring both ways, and 270 degrees is the 90-degree turn
    // with both mirrors reversed.
    if (a < 0.5 || a > 359.5) {
        return DrawStraight(bits, header, x, y, mirrorX, mirrorY, clip, data, entry, 8, plain, false);
    }
    if (fabs(a - 90) < 0.5) {
        return DrawStraight(bits, header, x, y, mirrorX, mirrorY, clip, data, entry, 8, plain, true);
    }
    if (fabs(a - 180) < 0.5) {
        return DrawStraight(bits, header, x, y, !mirrorX, !mirrorY, clip, data, entry, 8, plain, false);
    }
    if (fabs(a - 270) < 0.5) {
        return DrawStraight(bits, header, x, y, !mirrorX, !mirrorY, clip, data, entry, 8, plain, true);
    }
    SpriteHeader sprite;
    if (!FindSprite(data, entry, 8, sprite)) {
        return 0;
    }
    const double radians = a * 3.14159265358979323846 / 180.0;
    // The sine and cosine are cut to whole 8192ths; at 45 degrees both become 5792.
    int32_t c = (int32_t)(cos(radians) * 8192), s = (int32_t)(sin(radians) * 8192);
    int32_t mx = mirrorX ? -1 : 1, my = mirrorY ? -1 : 1;
    // Rows count downwards, so a positive angle turns clockwise. At 45 degrees, unmirrored, pixels
    // step by (5792, 5792) and lines by (-5792, 5792).
    int32_t dx = mx * c, dy = my * s, lx = -mx * s, ly = my * c;
    if (sprite.extended) {
        // The offset follows the turned axes. Offsets are 16-bit and steps at most 8192, so the
        // sum fits 32 bits. An offset of (8, 0) at 45 degrees gives 46336, which is 5 pixels each
        // way.
        x += (dx * sprite.offsetX + lx * sprite.offsetY) >> 13;
        y += (dy * sprite.offsetX + ly * sprite.offsetY) >> 13;
    }
    Picture picture(bits, header, clip);
    TurnedPainter painter(picture, plain, x, y, dx, dy, lx, ly);
    return PaintSprite(sprite.stream, painter) ? 1 : 0;
}

// Draws over the whole picture. The 12 means that an extended header too short to hold the extents
// is refused; the variants with a clip ask for 8, enough for the offsets.
extern "C" int TESSEL_API DIBDisplaySprite(uint8_t *bits, const BITMAPINFOHEADER *header, int32_t x, int32_t y,
                                           int32_t mirrorX, int32_t mirrorY, SpriteData sprite, int32_t entry)
{
    return DrawStraight(bits, header, x, y, mirrorX, mirrorY, nullptr, sprite, entry, 12, Colouring(), false);
}

extern "C" int TESSEL_API DIBDisplaySpriteEx(uint8_t *bits, const BITMAPINFOHEADER *header, int32_t x, int32_t y,
                                             int32_t mirrorX, int32_t mirrorY, int32_t left, int32_t top,
                                             int32_t right, int32_t bottom, SpriteData sprite, int32_t entry)
{
    // The right and bottom edges are exclusive.
    RECT clip = {left, top, right, bottom};
    return DrawStraight(bits, header, x, y, mirrorX, mirrorY, &clip, sprite, entry, 8, Colouring(), false);
}

// Keeps the caller's pointer, so the table must stay valid until the drawing call returns.
static Colouring Translation(const uint8_t *table)
{
    Colouring colouring;
    colouring.kind = Colouring::TRANSLATE;
    colouring.table = table;
    return colouring;
}

extern "C" int TESSEL_API DIBTranslateSprite(uint8_t *bits, const BITMAPINFOHEADER *header, int32_t x, int32_t y,
                                             int32_t mirrorX, int32_t mirrorY, SpriteData sprite, int32_t entry,
                                             const uint8_t *table)
{
    return DrawStraight(bits, header, x, y, mirrorX, mirrorY, nullptr, sprite, entry, 12, Translation(table), false);
}

extern "C" int TESSEL_API DIBTranslateSpriteEx(uint8_t *bits, const BITMAPINFOHEADER *header, int32_t x, int32_t y,
                                               int32_t mirrorX, int32_t mirrorY, int32_t left, int32_t top,
                                               int32_t right, int32_t bottom, SpriteData sprite, int32_t entry,
                                               const uint8_t *table)
{
    RECT clip = {left, top, right, bottom};
    return DrawStraight(bits, header, x, y, mirrorX, mirrorY, &clip, sprite, entry, 8, Translation(table), false);
}

// Paints the sprite's shape in one colour, taken from the low byte of the argument. Skipped runs
// leave the background as it was.
extern "C" int TESSEL_API DIBMaskSprite(uint8_t *bits, const BITMAPINFOHEADER *header, int32_t x, int32_t y,
                                        int32_t mirrorX, int32_t mirrorY, SpriteData sprite, int32_t entry,
                                        int32_t colour)
{
    Colouring mask;
    mask.kind = Colouring::MASK;
    mask.colour = (uint8_t)colour;
    return DrawStraight(bits, header, x, y, mirrorX, mirrorY, nullptr, sprite, entry, 12, mask, false);
}

// Turns clockwise about the anchor. Mirroring applies to the picture's columns and rows after the
// turn, not to the sprite's own.
extern "C" int TESSEL_API DIBRotateSprite90(uint8_t *bits, const BITMAPINFOHEADER *header, int32_t x, int32_t y,
                                            int32_t mirrorX, int32_t mirrorY, SpriteData sprite, int32_t entry)
{
    return DrawStraight(bits, header, x, y, mirrorX, mirrorY, nullptr, sprite, entry, 12, Colouring(), true);
}

extern "C" int TESSEL_API DIBRotateSprite90Ex(uint8_t *bits, const BITMAPINFOHEADER *header, int32_t x, int32_t y,
                                              int32_t mirrorX, int32_t mirrorY, int32_t left, int32_t top,
                                              int32_t right, int32_t bottom, SpriteData sprite, int32_t entry)
{
    RECT clip = {left, top, right, bottom};
    return DrawStraight(bits, header, x, y, mirrorX, mirrorY, &clip, sprite, entry, 8, Colouring(), true);
}

extern "C" int TESSEL_API DIBRotateSprite(uint8_t *bits, const BITMAPINFOHEADER *header, int32_t x, int32_t y,
                                          double angle, int32_t mirrorX, int32_t mirrorY, SpriteData sprite,
                                          int32_t entry)
{
    return DrawTurned(bits, header, x, y, angle, mirrorX, mirrorY, nullptr, sprite, entry);
}

extern "C" int TESSEL_API DIBRotateSpriteEx(uint8_t *bits, const BITMAPINFOHEADER *header, int32_t x, int32_t y,
                                            double angle, int32_t mirrorX, int32_t mirrorY, int32_t left,
                                            int32_t top, int32_t right, int32_t bottom, SpriteData sprite,
                                            int32_t entry)
{
    RECT clip = {left, top, right, bottom};
    // With right and bottom both -1 the clip is dropped, whatever left and top hold.
    bool whole = right == -1 && bottom == -1;
    return DrawTurned(bits, header, x, y, angle, mirrorX, mirrorY, whole ? nullptr : &clip, sprite, entry);
}

extern "C" int TESSEL_API GetSpriteSize(SpriteData sprite, int32_t entry, int32_t *size)
{
    SpriteHeader header;
    // A least length of 0 accepts extended headers that lack offsets or extents. With a null size
    // the call just tests whether the sprite can be found.
    if (!FindSprite(sprite, entry, 0, header)) {
        return 0;
    }
    if (size) {
        size[0] = header.width, size[1] = header.height;
    }
    return 1;
}

extern "C" int TESSEL_API GetSpriteSizeEx(SpriteData sprite, int32_t entry, int32_t *size, int32_t *offset,
                                          int32_t *extent)
{
    SpriteHeader header;
    // Asking for 12 bytes ensures that the extents come from the header rather than being filled
    // with 0. For a plain sprite the offset is 0 and the extent equals the size.
    if (!FindSprite(sprite, entry, 12, header)) {
        return 0;
    }
    if (size) {
        size[0] = header.width, size[1] = header.height;
    }
    if (offset) {
        offset[0] = header.offsetX, offset[1] = header.offsetY;
    }
    if (extent) {
        extent[0] = header.extentWidth, extent[1] = header.extentHeight;
    }
    return 1;
}
