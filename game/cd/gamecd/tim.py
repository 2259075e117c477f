"""TIM images, the console's picture format: a header word, flags, an
optional colour table and the pixel block, each block placed in the console's
1024 x 512 frame buffer.  Also the colour words (15 bits, red low) and the
texture descriptors that name a page, a colour-table row and a line offset."""
import struct

STAGING_SIZE = 0x10000       # MainMem 0x1B0000, where images are read first


def descriptor(page_code, clut_row, line_offset):
    return page_code | clut_row << 8 | line_offset << 16


def colour(i, seed):
    """A 15-bit console colour (red low) that is never 0 but for index 0."""
    if i == 0:
        return 0
    r, g, b = (i * 7 + seed) & 31, (31 - i * 3 + seed * 5) & 31, (i * 13 + 5 + seed * 3) & 31
    return (r | g << 5 | b << 10) or 0x421


def console_colour(r, g, b):
    return r | g << 5 | b << 10

TRANSPARENT, WHITE = 0x0000, 0x7FFF


def tim_block(x, y, w, h, data):
    assert len(data) == 2 * w * h
    return struct.pack('<IHHHH', 12 + len(data), x, y, w, h) + data


def tim(mode, position, texel_width, height, seed, clut_size=None):
    """A TIM of the mode (0 4-bit, 1 8-bit, 2 16-bit) at the position, with
    a colour table of clut_size = (w, h) entries for modes 0 and 1."""
    x, y = position
    per_pixel = {0: 4, 1: 2, 2: 1}[mode]
    assert texel_width % per_pixel == 0
    width = texel_width // per_pixel
    clut = b''
    if mode < 2:
        cw, ch = clut_size
        clut = tim_block(0, 480, cw, ch, struct.pack('<%dH' % (cw * ch), *[colour(i, seed) for i in range(cw * ch)]))
    if mode == 0:
        pixels = bytes(((u + v + seed) % 16) | ((u * 3 + v * 5 + seed) % 16) << 4
                       for v in range(height) for u in range(0, texel_width, 2))
    elif mode == 1:
        pixels = bytes((u * 5 + v * 7 + seed) % 256 for v in range(height) for u in range(texel_width))
    else:
        pixels = struct.pack('<%dH' % (width * height),
                             *[colour(1 + (u * 16 + v + seed) % 1000, seed) for v in range(height) for u in range(width)])
    flags = mode | (8 if clut else 0)
    image = struct.pack('<II', 0x10, flags) + clut + tim_block(x, y, width, height, pixels)
    assert len(image) <= STAGING_SIZE, 'a TIM must fit the staging area'
    return image


def tim4(position, width, height, pixel, palette):
    """A 4-bit TIM: pixel(u, v) gives each texel's colour index."""
    x, y = position
    clut = tim_block(0, 480, 16, 1, struct.pack('<16H', *palette))
    pixels = bytes(pixel(u, v) | pixel(u + 1, v) << 4 for v in range(height) for u in range(0, width, 2))
    image = struct.pack('<II', 0x10, 0 | 8) + clut + tim_block(x, y, width // 4, height, pixels)
    assert len(image) <= STAGING_SIZE
    return image
