// Music: a track's Microsoft ADPCM file is read whole into memory and decoded
// block by block into one looping DirectSound buffer of 8 segments, which a
// worker thread (the game's only thread of its own) keeps filled.
#ifndef GAME_PLATFORM_MUSIC_H
#define GAME_PLATFORM_MUSIC_H

#include <windows.h>
#include <mmsystem.h>
#include <mmreg.h>
#include <dsound.h>
#include <stdint.h>

enum {
    MUSIC_TRACKS = 40,
    MUSIC_PATH_SIZE = 24,
    MUSIC_FILE_SIZE = 5000000,   // the largest file read
    MUSIC_SEGMENTS = 8,
    SEGMENT_BLOCKS = 10,         // ADPCM blocks decoded into one segment
    BUFFER_BLOCKS = MUSIC_SEGMENTS * SEGMENT_BLOCKS,
    MUSIC_OFF_VOLUME = -2500,    // CdVol 0: the stream plays at DSBVOLUME_MIN
};

// Track paths; "@" stands where the CD drive letter goes.  Tracks 34 to 36
// are empty: playing one stops the music.
extern char MusicTable[MUSIC_TRACKS][MUSIC_PATH_SIZE];

struct MusicStream {
    int32_t musicOn;            // ToggleMusic switches it
    int32_t stopped;            // no stream running
    char requested[MAX_PATH];   // the file asked for last
    char loaded[MAX_PATH];      // the file whose bytes are in `file`
    uint8_t *file;              // MUSIC_FILE_SIZE bytes and a block more, zero behind the file
    const ADPCMWAVEFORMAT *format;
    const uint8_t *data;
    uint32_t dataSize;
    WAVEFORMATEX output;        // 16-bit stereo PCM at the file's rate
    IDirectSoundBuffer *buffer;
    IDirectSoundNotify *notify;
    HANDLE events[MUSIC_SEGMENTS + 1];  // segment k starts, then the stop event
    DSBPOSITIONNOTIFY positions[MUSIC_SEGMENTS];
    int32_t nextBlock;          // the worker's alone while it runs
    int32_t blockCount;         // blocks of the data, a last part block counted whole
    int32_t firstNotification;
    HANDLE thread;
    int32_t volume;             // hundredths of a decibel, from CdVol
};
extern MusicStream Music;

// Writes the CD drive letter (the CD root's first character) into the
// track's path and plays it.
int PlayMusicTrack(int track);
// 1: music switched off or the file already playing; 0: started, or the file
// is unusable; -1: no DirectSound yet.  Null plays the requested file again.
int PlayMusicFile(const char *path);
int StopMusic();
void ToggleMusic();
void SetMusicVolume();  // from MusicVolumeSetting
bool MusicRunning();

// Reads a file into the stream's buffer; 1 when it is a usable music file.
int LoadMusicFile(const char *path);
// The output format of the loaded file, and decoding from its first block.
void RewindMusic();
// Decodes `count` blocks from the stream's next block on, going round to the
// data's start at its end, into 16-bit stereo frames.
void DecodeMusicBlocks(uint8_t *destination, int count);

// A file the stream can play: Microsoft ADPCM, 4 bits, mono or stereo, the
// seven standard coefficient pairs, and blocks that hold their samples.
bool IsMusicWav(const WAVEFORMATEX *format, uint32_t formatSize);
// Standard Microsoft ADPCM, whole blocks only; a mono file played in stereo
// gives each sample to both channels.  Answers the bytes written.
int DecodeAdpcm(const ADPCMWAVEFORMAT *format, const uint8_t *source, const WAVEFORMATEX *output,
                void *destination, int sourceBytes);

#endif
