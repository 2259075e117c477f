// The music stream: one looping buffer of 8 segments, each 10 ADPCM blocks
// of output.  When playing enters segment k the worker refills segment k-1
// with the next 10 blocks, going round to the data's start at its end, so
// the music loops without a gap.
#include "platform/music.h"
#include <stdlib.h>
#include <string.h>
#include "platform/config.h"
#include "platform/platform.h"
#include "platform/sound.h"

// Keeps one whole music file in memory and plays it through a DirectSound buffer, with all state
// in the single Music record. PlayMusicTrack picks a path; PlayMusicFile loads it if needed, fills
// the entire buffer, starts it and then starts the worker thread. While the worker runs it reads
// the file's bytes and advances nextBlock, so StopMusic waits for the thread to end before the
// stream is released or another file is loaded.
#define TRACK(name) "@:/Music/" name ".WAV"
char MusicTable[MUSIC_TRACKS][MUSIC_PATH_SIZE] = {
    TRACK("Mel00_01"), TRACK("Mel00_02"), TRACK("Mel00_03"), TRACK("Mel00_a"),  TRACK("Mel00_b"),
    TRACK("Mel00_c"),  TRACK("Title01"),  TRACK("End01"),    TRACK("Mel01_01"), TRACK("Mel02_01"),
    TRACK("Mel03_01"), TRACK("Mel04_01"), TRACK("Mel05_01"), TRACK("Mel05_02"), TRACK("Mel06_01"),
    TRACK("Mel06_02"), TRACK("Mel07_01"), TRACK("Mel07_02"), TRACK("Mel08_01"), TRACK("Mel09_01"),
    TRACK("Mel10_01"), TRACK("Mel10_02"), TRACK("Mel10_03"), TRACK("Mel05_03"), TRACK("Bos01_01"),
    TRACK("Bos02_01"), TRACK("Bos03_01"), TRACK("Bos04_01"), TRACK("Bos05_01"), TRACK("Bos06_01"),
    TRACK("Bos07_01"), TRACK("Bos08_01"), TRACK("Bos09_01"), TRACK("Bos10_01"), "",
    "",                "",                TRACK("Menu"),     TRACK("GameOver"), TRACK("Bos99_01"),
};
#undef TRACK

MusicStream Music = {1, 1};

// A block's size is a 16-bit field in the wave format, so no block can be larger than
// LARGEST_BLOCK.
enum { FIRST_READ = 1024, LARGEST_BLOCK = 65536 };

int PlayMusicTrack(int track)
{
    if (track < 0 || track >= MUSIC_TRACKS) {
        return 0;
    }
    char *path = MusicTable[track];
    if (path[0]) {  // an empty track stays empty: it stops the music
        // Replaces the "@" in the table itself with the first character of TitlePath, which is why
        // the table is not constant. Doing it again on a later call is harmless.
        path[0] = TitlePath[0];
    }
    return PlayMusicFile(path);
}

bool MusicRunning()
{
    return !Music.stopped;
}

// --- Loading ----------------------------------------------------------------------------------

static uint32_t Word32(const uint8_t *p)
{
    // Little-endian, byte by byte, so the position needs no alignment. The top byte is widened to
    // unsigned first, so that its high bit does not shift into a sign.
    return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24;
}

// From the "fmt " chunk to the "data" chunk; false when the data does not
// begin inside the file.
static bool FindData(uint32_t fileSize)
{
    // Starts after "RIFF", the file length and "WAVE". From here on the position is that of a
    // chunk's four-byte name, followed by its four-byte size.
    uint32_t at = 12;
    while (at + 8 <= fileSize) {
        uint32_t size = Word32(Music.file + at + 4);
        if (memcmp(Music.file + at, "data", 4) == 0) {
            Music.data = Music.file + at + 8;
            // A size that runs past the file is cut: in a file of 1000 bytes, a data chunk at 100
            // claiming 5000 bytes gets 892.
            Music.dataSize = size < fileSize - (at + 8) ? size : fileSize - (at + 8);
            return true;
        }
        // Ends the search before an oversized chunk could make the addition below wrap round.
        if (size > fileSize) {
            return false;
        }
        // Chunks start at even places: one of 5 bytes advances by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return false;
}

static bool ReadMusicFile(HANDLE file)
{
    DWORD size = GetFileSize(file, nullptr), got = 0;
    // At least 20 bytes are needed for the format size at 16 to be read and for "first - 20" below
    // not to wrap.
    if (size == INVALID_FILE_SIZE || size > MUSIC_FILE_SIZE || size < 20) {
        return false;
    }
    DWORD first = size < FIRST_READ ? size : FIRST_READ;
    if (!ReadFile(file, Music.file, first, &got, nullptr) || got != first) {
        return false;
    }
    const uint8_t *f = Music.file;
    uint32_t formatSize = Word32(f + 16);
    // The format must lie wholly within the bytes already read before IsMusicWav looks at it.
    if (memcmp(f, "RIFF", 4) != 0 || memcmp(f + 8, "WAVE", 4) != 0 || memcmp(f + 12, "fmt ", 4) != 0 ||
        formatSize > first - 20 || !IsMusicWav((const WAVEFORMATEX *)(f + 20), formatSize)) {
        return false;
    }
    if (size > first && (!ReadFile(file, Music.file + first, size - first, &got, nullptr) || got != size - first)) {
        return false;
    }
    // Also wipes what a longer file loaded earlier left behind.
    memset(Music.file + size, 0, MUSIC_FILE_SIZE + LARGEST_BLOCK - size);
    Music.format = (const ADPCMWAVEFORMAT *)(f + 20);
    return FindData(size);
}

// The stream must be stopped before this call, because the worker decodes from the same memory.
int LoadMusicFile(const char *path)
{
    if (!Music.file) {
        // A block more than the largest file: a last part block decodes zeros.
        Music.file = (uint8_t *)malloc(MUSIC_FILE_SIZE + LARGEST_BLOCK);
        if (!Music.file) {
            return 0;
        }
    }
    // With the name cleared, a failed load cannot pass for the earlier file when that one is
    // requested again.
    Music.loaded[0] = 0;  // the buffer's bytes change from here on
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return 0;
    }
    bool usable = ReadMusicFile(file);
    CloseHandle(file);
    if (!usable) {
        return 0;
    }
    lstrcpynA(Music.loaded, path, sizeof Music.loaded);
    return 1;
}

// --- Decoding ---------------------------------------------------------------------------------

static uint32_t OutputBlockBytes()
{
    return Music.format->wSamplesPerBlock * 4u;  // 16-bit stereo
}

// Each pass decodes up to the end of the data, then goes round. With 25 blocks, nextBlock 20 and a
// count of 10, it takes blocks 20-24, then 0-4, and leaves nextBlock at 5. blockCount must be at
// least 1 for the remainder; RewindMusic sees to that.
void DecodeMusicBlocks(uint8_t *destination, int count)
{
    const int blockAlign = Music.format->wfx.nBlockAlign;
    while (count > 0) {
        int run = Music.blockCount - Music.nextBlock;
        run = run < count ? run : count;
        uint32_t bytes = run * OutputBlockBytes();
        int written = DecodeAdpcm(Music.format, Music.data + Music.nextBlock * blockAlign, &Music.output,
                                  destination, run * blockAlign);
        if ((uint32_t)written < bytes) {  // a bad block ended the decoding: silence, not old sound
            memset(destination + written, 0, bytes - written);
        }
        destination += bytes;
        count -= run;
        Music.nextBlock = (Music.nextBlock + run) % Music.blockCount;
    }
}

// --- The worker -------------------------------------------------------------------------------

static DWORD WINAPI MusicThread(void *)
{
    const uint32_t segmentBytes = SEGMENT_BLOCKS * OutputBlockBytes();
    for (;;) {
        // Events 0 to 7 mark the starts of the segments and the last one means stop. Event 3
        // refills segment 2, and event 0 refills segment 7.
        DWORD which = WaitForMultipleObjects(MUSIC_SEGMENTS + 1, Music.events, FALSE, INFINITE) - WAIT_OBJECT_0;
        if (which >= MUSIC_SEGMENTS) {
            return 0;  // the stop event (or a failed wait)
        }
        // Playing from offset 0 can signal event 0 at once. A refill then would overwrite segment
        // 7 before it was first heard.
        if (Music.firstNotification) {
            Music.firstNotification = 0;
            if (which == 0) {
                continue;  // the buffer was filled before it played
            }
        }
        // The segment before the one playing now.
        uint32_t segment = (which + MUSIC_SEGMENTS - 1) % MUSIC_SEGMENTS;
        void *part = nullptr, *second = nullptr;
        DWORD partBytes = 0, secondBytes = 0;
        // If the lock fails, nextBlock stays where it is, so those blocks go into a later refill
        // instead of being skipped.
        if (SUCCEEDED(Music.buffer->Lock(segment * segmentBytes, segmentBytes, &part, &partBytes, &second,
                                         &secondBytes, 0))) {
            if (partBytes == segmentBytes) {
                DecodeMusicBlocks((uint8_t *)part, SEGMENT_BLOCKS);
            }
            Music.buffer->Unlock(part, partBytes, second, secondBytes);
        }
    }
}

// --- Starting and stopping ----------------------------------------------------------------------

static void ReleaseStream()
{
    if (Music.notify) {
        Music.notify->Release();
        Music.notify = nullptr;
    }
    if (Music.buffer) {
        Music.buffer->Release();
        Music.buffer = nullptr;
    }
    for (HANDLE &event : Music.events) {
        if (event) {
            CloseHandle(event);
            event = nullptr;
        }
    }
}

static int32_t StreamVolume()
{
    return Music.volume == MUSIC_OFF_VOLUME ? DSBVOLUME_MIN : Music.volume;
}

void RewindMusic()
{
    const WAVEFORMATEX &file = Music.format->wfx;
    Music.output = {WAVE_FORMAT_PCM, 2, file.nSamplesPerSec, file.nSamplesPerSec * 4, 4, 16, 0};
    Music.nextBlock = 0;
    // Rounds up to count a last part block: 2500 bytes in blocks of 1024 make 3.
    Music.blockCount = (int32_t)((Music.dataSize + file.nBlockAlign - 1) / file.nBlockAlign);
    if (Music.blockCount == 0) {
        Music.blockCount = 1;  // no data at all: one block of the zeros behind it
    }
}

// On failure the objects made so far stay in Music, and the caller must call ReleaseStream.
static bool CreateStream()
{
    RewindMusic();
    const uint32_t segmentBytes = SEGMENT_BLOCKS * OutputBlockBytes();
    DSBUFFERDESC1 description = {};
    description.dwSize = sizeof description;
    description.dwFlags = DSBCAPS_LOCSOFTWARE | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME |
                          DSBCAPS_CTRLPOSITIONNOTIFY;
    description.dwBufferBytes = MUSIC_SEGMENTS * segmentBytes;
    description.lpwfxFormat = &Music.output;
    if (FAILED(DirectSoundObject->CreateSoundBuffer((DSBUFFERDESC *)&description, &Music.buffer, nullptr))) {
        Music.buffer = nullptr;
        return false;
    }
    if (FAILED(Music.buffer->QueryInterface(IID_IDirectSoundNotify, (void **)&Music.notify))) {
        Music.notify = nullptr;
        return false;
    }
    for (HANDLE &event : Music.events) {
        // Auto-reset events: each wait that a signal ends also clears it, so one notification
        // gives one refill.
        if (!(event = CreateEventA(nullptr, FALSE, FALSE, nullptr))) {
            return false;
        }
    }
    for (int k = 0; k < MUSIC_SEGMENTS; k++) {
        Music.positions[k] = {k * segmentBytes, Music.events[k]};
    }
    // DirectSound takes notification positions only while the buffer is stopped, so this comes
    // before Play.
    if (FAILED(Music.notify->SetNotificationPositions(MUSIC_SEGMENTS, Music.positions))) {
        return false;
    }
    void *whole = nullptr;
    DWORD wholeBytes = 0;
    if (FAILED(Music.buffer->Lock(0, 0, &whole, &wholeBytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER))) {
        return false;
    }
    if (wholeBytes == description.dwBufferBytes) {
        // Fills all segments and leaves nextBlock at the block the worker's first refill needs.
        DecodeMusicBlocks((uint8_t *)whole, BUFFER_BLOCKS);
    }
    Music.buffer->Unlock(whole, wholeBytes, nullptr, 0);
    return wholeBytes == description.dwBufferBytes;
}

// Answers 1 when music is off or the requested file is already playing, and -1 without a
// DirectSound object. A new start answers 0, as a failure does; MusicRunning tells them apart.
int PlayMusicFile(const char *path)
{
    // The request is kept even while music is off, so ToggleMusic can pass null later and start
    // the latest one.
    if (path) {
        lstrcpynA(Music.requested, path, sizeof Music.requested);
    }
    if (!Music.musicOn) {
        return 1;
    }
    if (lstrcmpiA(Music.requested, Music.loaded) != 0) {
        StopMusic();
        if (!LoadMusicFile(Music.requested)) {
            return 0;
        }
    }
    // A stopped file that is still loaded starts again from its beginning without being read from
    // disk.
    if (!Music.stopped) {
        return 1;
    }
    if (!DirectSoundObject) {
        return -1;
    }
    if (!CreateStream()) {
        ReleaseStream();
        return 0;
    }
    Music.firstNotification = 1;
    Music.buffer->SetVolume(StreamVolume());
    Music.buffer->Play(0, 0, DSBPLAY_LOOPING);
    // StopMusic returns early while this is nonzero, so it is cleared before the thread is made;
    // otherwise the failure path below would leave the stream unreleased.
    Music.stopped = 0;
    Music.thread = CreateThread(nullptr, 0, MusicThread, nullptr, 0, nullptr);
    if (!Music.thread) {
        StopMusic();
        return 0;
    }
    return 0;
}

int StopMusic()
{
    if (Music.stopped) {
        return 1;
    }
    Music.stopped = 1;
    // The thread is null when its creation failed. Otherwise it must have ended before
    // ReleaseStream takes away the buffer and events it uses.
    if (Music.thread) {
        SetEvent(Music.events[MUSIC_SEGMENTS]);
        WaitForSingleObject(Music.thread, INFINITE);
        CloseHandle(Music.thread);
        Music.thread = nullptr;
    }
    ReleaseStream();
    ReleaseRetiredSound();  // DirectSound objects of earlier windows this stream kept alive
    return 1;
}

void ToggleMusic()
{
    Music.musicOn = !Music.musicOn;
    if (!Music.musicOn) {
        StopMusic();
    } else {
        PlayMusicFile(nullptr);
    }
}

void SetMusicVolume()
{
    // In hundredths of a decibel: 128 gives 0, 64 gives -1250 and 0 gives -2500. Without a stream
    // the value is only stored, and PlayMusicFile applies it at the next start.
    Music.volume = MusicVolumeSetting * 2500 / 128 - 2500;
    if (!Music.stopped && Music.buffer) {
        Music.buffer->SetVolume(StreamVolume());
    }
}
