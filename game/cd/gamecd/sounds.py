"""Sounds and music, made by sox: the sample banks (snd/Base.snd and the field
map's bank) and the music tracks (Microsoft ADPCM files of whole blocks, and a
plain PCM file that the music refuses), with the check of what the music
stream accepts."""
import os
import struct
import subprocess
import tempfile


def tone(frequency):
    return subprocess.run(['sox', '-D', '-n', '-r', '11025', '-c', '1', '-e', 'unsigned-integer', '-b', '8',
                           '-t', 'raw', '-', 'synth', '0.1', 'sine', str(frequency)],
                          check=True, stdout=subprocess.PIPE).stdout


def sound_bank(frequencies, capacity):
    """The tones of the frequencies as a bank: the table of {offset from the
    first sample byte, length} pairs, then the samples (at most capacity
    bytes of them)."""
    samples = [tone(f) for f in frequencies]
    table, offset = b'', 0
    for s in samples:
        table += struct.pack('<II', offset, len(s))
        offset += len(s)
    assert offset <= capacity
    return table + b''.join(samples)


def map_bank():
    """Area 2 map 1's bank: 17 samples (a 136-byte table), sample k a tone
    of 1000 + 50k Hz."""
    return sound_bank([1000 + 50 * k for k in range(17)], 260000)


def base_tone(k):
    """Base sample k's frequency in Hz."""
    return 300 + 25 * k


def base_bank():
    """60 samples (a 480-byte table), sample k a tone of 300 + 25k Hz."""
    return sound_bank([base_tone(k) for k in range(60)], 790000)


# --- Music ------------------------------------------------------------------------------

STANDARD_COEFFICIENTS = [(256, 0), (512, -256), (0, 0), (192, 64), (240, 0), (460, -208), (392, -232)]

# (file, channels, rate, blocks, tones): Mel00_01 is track 0, Mel00_c track
# 5, Title01 track 6, GameOver track 38, Menu track 37 (plain PCM, which the
# music refuses), End01 the end sequence's.  Rising tones: no block of a
# track sounds like another.
MUSIC = [
    ('Mel00_01.WAV', 2, 22050, 85, ['sine', '300-900', 'sine', '500-1400']),
    ('Title01.WAV', 1, 11025, 40, ['sine', '400-1000']),
    ('Mel00_c.WAV', 1, 11025, 20, ['sine', '300-700']),
    ('GameOver.WAV', 1, 11025, 20, ['sine', '200-500']),
    ('Mel00_b.WAV', 1, 11025, 20, ['sine', '350-750']),
    ('End01.WAV', 1, 11025, 20, ['sine', '450-850']),
]
PLAIN_PCM_MUSIC = 'Menu.WAV'


def adpcm_samples_per_block(block_align, channels):
    return (block_align - 7 * channels) * 2 // channels + 2


def music_file(channels, rate, blocks, tones):
    """A Microsoft ADPCM file of sox's making, exactly `blocks` blocks long;
    returns the file and its block size."""
    def make(samples):
        return sox_wav(['-r', str(rate), '-c', str(channels), '-e', 'ms-adpcm'],
                       ['synth', '%ds' % samples] + tones + ['gain', '-3'])
    probe = make(1)
    block_align = struct.unpack_from('<H', probe, 32)[0]
    image = make(blocks * adpcm_samples_per_block(block_align, channels))
    check_music(image, channels, rate, blocks)
    return image, block_align


def check_music(image, channels, rate, blocks):
    """What the music stream accepts: RIFF WAVE, "fmt " first, Microsoft
    ADPCM of 4 bits with the seven standard coefficient pairs, and a data
    chunk of whole blocks that hold their samples."""
    assert image[:4] == b'RIFF' and image[8:16] == b'WAVEfmt '
    size, tag, chans, file_rate = struct.unpack_from('<IHHI', image, 16)
    block_align, bits, extra, per_block, count = struct.unpack_from('<HHHHH', image, 32)
    assert (tag, chans, file_rate, bits, count) == (2, channels, rate, 4, 7)
    assert size >= 50 and extra >= 32
    assert [struct.unpack_from('<hh', image, 42 + 4 * i) for i in range(7)] == STANDARD_COEFFICIENTS
    assert per_block == adpcm_samples_per_block(block_align, channels)
    at = 12
    while image[at:at + 4] != b'data':
        at += 8 + struct.unpack_from('<I', image, at + 4)[0]
    assert struct.unpack_from('<I', image, at + 4)[0] == blocks * block_align
    assert at + 8 + blocks * block_align == len(image)


def sox_wav(format_options, effects):
    """A WAV file made by sox, synthesised at the file's own rate (written to
    a file: sox fills in the lengths only where it can seek)."""
    rate_and_channels = format_options[:4]
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, 'made.wav')
        subprocess.run(['sox', '-D'] + rate_and_channels + ['-n'] + format_options + [path] + effects, check=True)
        with open(path, 'rb') as f:
            return f.read()


def plain_pcm_music():
    return sox_wav(['-r', '22050', '-c', '2', '-b', '16'], ['synth', '0.2', 'sine', '440'])
