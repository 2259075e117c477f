// How a packet or ordering-table entry names the next item: bits 0-23 of
// its tag, the word count on top.  One body per build: tessel3d writes
// plain addresses (its main memory lies below 16 MB, links.cpp); consolrt
// writes offsets from its main memory and reaches farther targets through
// relay packets (legacy/relays.cpp).
#ifndef RUNTIME_GRAPHICS_LINKS_H
#define RUNTIME_GRAPHICS_LINKS_H

#include <stdint.h>

enum : uint32_t { LINK_END = 0xFFFFFF };

// Makes p's link name q (null: the end mark), keeping p's word count;
// false when q cannot be named (p is then unchanged).
bool SetLink(void *p, const void *q);
// Makes to's link name what from's link names; false as SetLink.
bool CopyLink(void *to, const void *from);
// What NextPrim answers for p.
uint32_t NextPrimOf(const void *p);

inline bool IsEndLink(const void *p) { return (*(const uint32_t *)p & 0xFFFFFF) == LINK_END; }

#endif
