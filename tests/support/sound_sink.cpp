// Reads what the sound devices played from the ALSA file sink.
#include "tessel_test.h"
#include <string.h>

std::string SoundSinkPath()
{
    const char *unixPath = getenv("TESSEL_SOUND_SINK");
    return unixPath && *unixPath ? UnixToWinePath(unixPath) : std::string();
}

void ClearSoundSink()
{
    std::string path = SoundSinkPath();
    if (!path.empty()) {
        DeleteFileA(path.c_str());
    }
}

static uint32_t Word32(const uint8_t *p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }

bool ReadSoundSink(SinkSound &sound)
{
    std::vector<uint8_t> file = ReadWholeFile(SoundSinkPath());
    if (file.size() < 12 || memcmp(file.data(), "RIFF", 4) != 0 || memcmp(file.data() + 8, "WAVE", 4) != 0) {
        return false;
    }
    size_t at = 12;
    while (at + 8 <= file.size()) {
        uint32_t size = Word32(&file[at + 4]);
        const uint8_t *body = &file[at + 8];
        if (memcmp(&file[at], "fmt ", 4) == 0 && at + 24 <= file.size()) {
            sound.channels = body[2] | body[3] << 8;
            sound.rate = (int)Word32(body + 4);
        } else if (memcmp(&file[at], "data", 4) == 0) {
            // The sink may not have patched the length when the writer ended.
            size_t available = file.size() - (at + 8);
            size_t length = size == 0 || size > available ? available : size;
            sound.samples.resize(length / 2);
            memcpy(sound.samples.data(), body, sound.samples.size() * 2);
            return sound.channels > 0;
        }
        at += 8 + size + (size & 1);
    }
    return false;
}
