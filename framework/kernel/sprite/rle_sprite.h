// Run-length sprites: finding a sprite in an index, its header, and the
// operation stream walked line by line.
#ifndef KERNEL_SPRITE_RLE_SPRITE_H
#define KERNEL_SPRITE_RLE_SPRITE_H

#include "kernel.h"

// A sprite's header as the drawing and size routines read it.
struct SpriteHeader {
    bool extended;            // "PKXW"
    int32_t width, height;
    int32_t offsetX, offsetY;  // drawing offset ("PKXW")
    int32_t extentWidth, extentHeight;
    const uint8_t *stream;
};

// The sprite of `entry` (or the data itself) with its header; false for
// a tag, entry or "PKXW" header length (under leastLength) not accepted,
// or unreadable memory.
bool FindSprite(const void *data, int32_t entry, int leastLength, SpriteHeader &header);

// Reads the stream, making sure of every page before touching it.
class StreamReader {
public:
    explicit StreamReader(const uint8_t *at) : at_(at), readableEnd_(at) {}
    bool Need(size_t count);
    uint8_t Byte() { return *at_++; }
    uint16_t Word()
    {
        uint16_t w = (uint16_t)(at_[0] | at_[1] << 8);
        at_ += 2;
        return w;
    }
    const uint8_t *At() const { return at_; }
    void Skip(size_t count) { at_ += count; }

private:
    const uint8_t *at_;
    const uint8_t *readableEnd_;
};

// What a sprite's drawing does with its lines and pixels.
class SpritePainter {
public:
    virtual ~SpritePainter() {}
    // Before drawing line j: 0 draw it, -1 pass over it, 1 stop drawing.
    virtual int LineState(int32_t) { return 0; }
    virtual void Pixel(int32_t i, int32_t j, uint8_t colour) = 0;
    // Colour written for a sprite colour.
    virtual uint8_t Colour(uint8_t c) { return c; }
};

// Walks the stream; false after unreadable memory or an unknown operation.
bool PaintSprite(const uint8_t *stream, SpritePainter &painter);

#endif
