// The frame loop's entries linked into the test program over the recording
// device of the renderer tests, with a main memory below 16 MB of its own.
#ifndef FRAME_FIXTURE_H
#define FRAME_FIXTURE_H

#include "../render/fixture.h"
#include "frame.h"

class WithFrame : public WithRenderer {
protected:
    void SetUp() override;
    // The device pixel of a console coordinate at size 11.
    static float DeviceCoordinate(int c) { return 2.0f * c; }
};

// An ordering-table entry's or packet's address as the tags hold it.
inline uint32_t Address(const void *p) { return (uint32_t)(uintptr_t)p & 0xFFFFFF; }

#endif
