// The game's drawing code and the console runtime's objects linked into one
// test program, drawing into the recording device: a main memory of the
// test's own below 16 MB, the built-in kanji table, and the game's drawing
// state reset before every test.
#ifndef GAME_TESTING_DRAWING_FIXTURE_H
#define GAME_TESTING_DRAWING_FIXTURE_H

#include "../../../runtime/tests/frame/fixture.h"
#include <vector>

class WithGameDrawing : public WithFrame {
protected:
    void SetUp() override;

    // The packets linked into an entry, in drawing order (up to the next
    // entry of the table, or the chain's end).
    std::vector<uint32_t *> Chain(const uint32_t *entry) const;
    // Every packet of the table in drawing order (entry 1023 first).
    std::vector<uint32_t *> AllPackets() const;
    // DrawOTag on the table.
    void DrawTable();

    uint32_t *table = nullptr;  // 1024 entries, cleared reversed
    uint8_t *packets = nullptr; // where this test's packets start
    uint8_t *packet = nullptr;  // and the next free byte
};

// The menu sounds the message windows played since the test began or the
// last ClearSounds: the Windows layer's sound code runs over a DirectSound
// of the test's own, which counts the effect buffers each sound asks for.
// The test's own base bank over the counting DirectSound (set before every
// test; a test that loaded the generated CD's bank sets it again).
void UseCountingSounds();
int CursorSounds();
int ConfirmSounds();
int CancelSounds();
int ErrorSounds();
void ClearSounds();

// The words of a packet after its tag.
inline uint32_t Word(const uint32_t *packet, int n) { return packet[1 + n]; }
inline uint32_t PacketWords(const uint32_t *packet) { return packet[0] >> 24; }
inline uint8_t PacketCode(const uint32_t *packet) { return (uint8_t)(packet[1] >> 24); }

#endif
