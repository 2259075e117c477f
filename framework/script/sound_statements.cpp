// Sound and music statements: SAMPLE plays one wave through DirectSound,
// MCI or the system's simple sound call; SONG one MIDI file through the MCI
// sequencer; the XSAMPLE group holds 100 DirectSound slots.  The window
// procedure's media side (end notices, timer 2's sample steps) is here too.
#include "script.h"
#include "winmm.h"
#include "dsound/dsbuffer.h"
#include "mci/mci_command.h"
#include <string.h>

// SAMPLE_LOOP is a mode bit apart from the low three bits that choose the way of playing: mode 129
// is kind 1 with looping.
enum {
    TESSELMSG_VIDEO = 1331,
    TESSELMSG_POST = 1332,
    TIMER_SOUND = 3,
    SAMPLE_BUFFER_SECONDS = 9,
    LONGEST_ESTIMATE = 65535,
    SAMPLE_LOOP = 128,
};

BOOL PlaySimpleSound(const char *file, UINT flags)
{
    // The function is looked up at run time and may be absent, which counts as a failed play. A
    // null file name stops the sound that is playing.
    auto play = Winmm().sndPlaySoundA;
    return play ? play(file, flags) : FALSE;
}

static HWND MainWindow(Task *task) { return task->pages[0].window; }

// The window of the active page (page 1's when PAGE names none).
static HWND ActiveWindow(Task *task)
{
    PageWindow *record = FindPage(task, 0);
    return record && record->window ? record->window : MainWindow(task);
}

// Takes the task's field by reference and zeroes it, because other code reads a non-zero device as
// one still open. Calling it again then sends nothing.
static void CloseDevice(MCIDEVICEID &device)
{
    if (device) {
        SendMci(device, MCI_CLOSE, MCI_WAIT, nullptr);
    }
    device = 0;
}

void StopSampleOutput(Task *task, bool simpleSound)
{
    CloseDevice(task->sampleDevice);
    if (simpleSound) {
        PlaySimpleSound(nullptr, 0);
    }
}

void ApplyWaveVolume(Task *task)
{
    // A negative volume, as set by InitTaskMedia, means that none was chosen and the devices are
    // left as they are.
    if (task->waveVolume < 0) {
        return;
    }
    auto count = Winmm().waveOutGetNumDevs;
    auto set = Winmm().waveOutSetVolume;
    UINT devices = count && set ? count() : 0;
    // The low word is the left channel and the high word the right: 0x8000 becomes 0x80008000.
    DWORD both = (DWORD)task->waveVolume | (DWORD)task->waveVolume << 16;
    for (UINT i = 0; i < devices && i < 5; i++) {
        set((HWAVEOUT)(uintptr_t)i, both);
    }
}

static void WarnMissing(Task *task, const char *name)
{
    if (!task->warnSound) {
        return;
    }
    // The file is opened merely to see whether it can be read. The caller goes on to play it
    // whatever the outcome.
    HANDLE file = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        filenotfound(name);
    } else {
        CloseHandle(file);
    }
}

// The time a wave plays by its header: RIFF length x 1000 / byte rate in
// 64 bits, at most 65535 ms; -1 when the header cannot be read, 0 when it
// gives no byte rate.
static int32_t EstimateMilliseconds(const char *name)
{
    HANDLE file = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return -1;
    }
    // Zeroed so that a file shorter than the header leaves the byte rate 0.
    uint8_t head[32] = {};
    DWORD read = 0;
    ReadFile(file, head, sizeof head, &read, nullptr);
    CloseHandle(file);
    uint32_t length, rate;
    memcpy(&length, head + 4, 4);
    memcpy(&rate, head + 28, 4);
    if (rate == 0) {
        return 0;
    }
    // A length of 176436 at 88200 bytes a second gives 2000 ms. In 32 bits the product would wrap
    // for any length above 4294967.
    uint64_t milliseconds = (uint64_t)length * 1000 / rate;
    return milliseconds > LONGEST_ESTIMATE ? LONGEST_ESTIMATE : (int32_t)milliseconds;
}

static void SampleThroughDirectSound(Task *task, const char *name, int32_t mode)
{
    // Bit 2 of the mode means that a sample still playing is left alone and the new one is
    // skipped.
    if (mode & 2 && DSBufferGetStatus(&task->mainSample) & DSBSTATUS_PLAYING) {
        return;
    }
    if (!DSBufferLoadFile(&task->mainSample, task->directSound, name)) {
        return;
    }
    bool loop = (mode & SAMPLE_LOOP) != 0;
    DSBufferPlay(&task->mainSample, loop);
    // Looping or bit 1 returns while the sound plays, and PollMediaEnds notices its end later.
    // Otherwise the statement waits here, handling no messages until the sound is over.
    if (loop || mode & 1) {
        return;
    }
    while (DSBufferGetStatus(&task->mainSample) & DSBSTATUS_PLAYING) {
        Sleep(10);
    }
    DSBufferEmpty(&task->mainSample);
}

static void SampleThroughSystem(Task *task, const char *name, int32_t mode)
{
    if (mode & 2 && task->sampleDevice) {
        return;
    }
    CloseDevice(task->sampleDevice);
    CloseVideo(task);
    ApplyWaveVolume(task);
    // Without bit 2 the current simple sound is cut off. With it the sound goes on, and the
    // no-stop flag in the table below makes the new call give way.
    if (!(mode & 2)) {
        PlaySimpleSound(nullptr, 0);
    }
    // Kind 4 waits for the wave to end, 5 to 7 play through an MCI device, and 0 to 3 use the
    // simple call. The loop bit is tested after the first two groups, so mode 133, which is 128 +
    // 5, still goes to MCI.
    int kind = mode & 7;
    if (kind == 4) {
        PlayWaveWait(name);
        return;
    }
    if (kind >= 5) {
        task->sampleDevice = PlayWaveFile(ActiveWindow(task), name, SAMPLE_BUFFER_SECONDS);
        VarSetInt(task, "SAMPLETIME", 0);
        return;
    }
    // Indexed by kind, which can only be 0 to 3 here. Kind 3 gives 0x13: SND_ASYNC, SND_NODEFAULT
    // and SND_NOSTOP together.
    static const UINT Flags[4] = {0x02, 0x03, 0x12, 0x13};
    if (mode & SAMPLE_LOOP) {
        PlaySimpleSound(name, SND_ASYNC | SND_NODEFAULT | SND_LOOP);
        return;
    }
    // Even kinds play synchronously: the call returns when the sound is over, so no end is
    // reported.
    if (!(kind & 1)) {
        PlaySimpleSound(name, Flags[kind]);
        return;
    }
    // The simple call sends no notice when an asynchronous sound ends, so a timer of the estimated
    // length stands in for it. A header that cannot be read means nothing is played.
    int32_t milliseconds = EstimateMilliseconds(name);
    if (milliseconds < 0) {
        return;
    }
    PlaySimpleSound(name, Flags[kind]);
    // No byte rate gives no estimate: the end is reported at once, as when
    // the timer cannot be set.
    if (milliseconds == 0 || !SetTimer(MainWindow(task), TIMER_SOUND, milliseconds, nullptr)) {
        PostMessageA(MainWindow(task), TESSELMSG_POST, EV_SAMPLE, 0);
    }
}

// SAMPLE [file, mode]: an empty name stops.
static void StatementSample(Par *par)
{
    Task *task = par->task;
    // A timer left from the previous sample would otherwise report an end during the new one.
    if (MainWindow(task)) {
        KillTimer(MainWindow(task), TIMER_SOUND);
    }
    char name[TEXT_ARGUMENT] = "";
    if (MoreArguments(par)) {
        ReadStringArgument(par, name, false);
    }
    if (!name[0]) {
        // SAMPLETIME is -1 when no sample plays; the MCI route sets it to 0 at the start.
        VarSetInt(task, "SAMPLETIME", -1);
        if (task->directSound) {
            DSBufferStop(&task->mainSample);
        } else {
            StopSampleOutput(task, true);
        }
        return;
    }
    WarnMissing(task, name);
    // The mode is read after the test for an empty name, so the stopping form needs none.
    int32_t mode = NextInt(par);
    if (task->directSound) {
        SampleThroughDirectSound(task, name, mode);
    } else {
        SampleThroughSystem(task, name, mode);
    }
}

// SONG file, mode: an empty name stops.
static void StatementSong(Par *par)
{
    Task *task = par->task;
    char name[TEXT_ARGUMENT];
    ReadStringArgument(par, name, false);
    if (!name[0]) {
        VarSetInt(task, "SONGTIME", -1);
        CloseDevice(task->songDevice);
        return;
    }
    WarnMissing(task, name);
    int32_t mode = NextInt(par);
    // With bit 2 a song whose device is still open keeps playing, and the new one is not started.
    if (mode & 2 && task->songDevice) {
        return;
    }
    CloseDevice(task->songDevice);
    task->songDevice = PlayMIDIFile(ActiveWindow(task), name);
    VarSetInt(task, "SONGTIME", 0);
}

// --- XSAMPLE ---------------------------------------------------------------------------------

// DirectSound made through COM, bound at first use like the rest of OLE32.
static IDirectSound *CreateDirectSound()
{
    static const CLSID DirectSoundClass = {0x47d4d946, 0x62e8, 0x11cf, {0x93, 0xbc, 0x44, 0x45, 0x53, 0x54, 0, 0}};
    static const IID DirectSoundInterface = {
        0x279afa83, 0x4981, 0x11ce, {0xa5, 0x21, 0x00, 0x20, 0xaf, 0x0b, 0xe5, 0x60}};
    void *object = nullptr;
    if (FAILED(CreateComObject(DirectSoundClass, DirectSoundInterface, &object)) || !object) {
        return nullptr;
    }
    return (IDirectSound *)object;
}

static void StatementSoundOn(Par *par)
{
    Task *task = par->task;
    // -1 reports that DirectSound was already on, 0 that it could not be started and 1 that it is
    // now on.
    int32_t result = -1;
    if (!task->directSound) {
        StopSampleOutput(task, true);
        CloseVideo(task);
        IDirectSound *directSound = CreateDirectSound();
        result = 0;
        if (directSound) {
            // An object made through COM has to be initialized before other use; null selects the
            // default device.
            if (SUCCEEDED(directSound->Initialize(nullptr))) {
                directSound->SetCooperativeLevel(MainWindow(task), DSSCL_NORMAL);
                // Set only after success, because the other statements take a non-null pointer as
                // the sign to use DirectSound.
                task->directSound = directSound;
                result = 1;
            } else {
                directSound->Release();
            }
        }
    }
    ReadArrow(par, false);
    AssignInt(ReadNumericTarget(par), result);
}

static void EmptyAllSamples(Task *task)
{
    DSBufferEmpty(&task->mainSample);
    for (DSBuffer &slot : task->extraSamples) {
        DSBufferEmpty(&slot);
    }
}

static void SoundOff(Task *task)
{
    if (task->directSound) {
        // The buffers are emptied while the DirectSound object they were loaded with still exists.
        // The null pointer afterwards sends SAMPLE back to the system route.
        EmptyAllSamples(task);
        task->directSound->Release();
        task->directSound = nullptr;
    }
}

static void StatementSoundOff(Par *par) { SoundOff(par->task); }

// The slot a statement names, or null outside 0 to 99.
static DSBuffer *ReadSlot(Par *par)
{
    // The number is consumed even when it is out of range, so the arguments behind it are still
    // read in step. Callers must test for null.
    int32_t slot = EvalInt(par);
    return slot >= 0 && slot < EXTRA_SAMPLES ? &par->task->extraSamples[slot] : nullptr;
}

// The statements' volume (0 to 10000, larger is louder) as DirectSound's
// attenuation in hundredths of a decibel.
static int32_t SlotVolume(int32_t value)
{
    // 10000 gives 0, which is full volume, 5000 gives -5000, and 0 is raised to 100 and gives
    // -9900.
    if (value < 100) {
        value = 100;
    }
    if (value > 10000) {
        value = 10000;
    }
    return value - 10000;
}

static void StatementSoundLoad(Par *par)
{
    DSBuffer *slot = ReadSlot(par);
    ReadComma(par, true);
    char name[TEXT_ARGUMENT];
    ReadStringArgument(par, name, false);
    // All arguments are read before the slot is tested, and a result is stored in every case: 0
    // for a bad slot, for DirectSound being off or for a failed load.
    int32_t volume = OptionalInt(par, 0);
    int32_t result = 0;
    if (slot && par->task->directSound) {
        result = DSBufferLoadFile(slot, par->task->directSound, name) ? 1 : 0;
        // A volume of 0 or none at all sets nothing here, whereas StatementSoundVolume applies 0
        // as the quietest level.
        if (result && volume > 0) {
            DSBufferSetVolume(slot, SlotVolume(volume));
        }
    }
    StoreResult(par, result);
}

static void StatementSoundPlay(Par *par)
{
    DSBuffer *slot = ReadSlot(par);
    int32_t loop = OptionalInt(par, 0);
    if (slot) {
        DSBufferPlay(slot, loop != 0);
    }
}

static void StatementSoundPause(Par *par)
{
    if (DSBuffer *slot = ReadSlot(par)) {
        DSBufferPause(slot);
    }
}

static void StatementSoundStop(Par *par)
{
    // Without a slot number all the extra slots stop; the main sample is not touched.
    if (!MoreArguments(par)) {
        for (DSBuffer &slot : par->task->extraSamples) {
            DSBufferStop(&slot);
        }
        return;
    }
    if (DSBuffer *slot = ReadSlot(par)) {
        DSBufferStop(slot);
    }
}

static void StatementSoundKill(Par *par)
{
    if (DSBuffer *slot = ReadSlot(par)) {
        DSBufferEmpty(slot);
    }
}

static void StatementSoundVolume(Par *par)
{
    DSBuffer *slot = ReadSlot(par);
    int32_t volume = NextInt(par);
    if (slot) {
        DSBufferSetVolume(slot, SlotVolume(volume));
    }
}

static const Keyword ExtraEntries[] = {
    {"ON", StatementSoundOn},     {"OF", StatementSoundOff},     {"L", StatementSoundLoad},
    {"PL", StatementSoundPlay},   {"PA", StatementSoundPause},   {"S", StatementSoundStop},
    {"K", StatementSoundKill},    {"V", StatementSoundVolume},
};
// The count comes from the table itself, so an added entry needs no other change.
static const KeywordTable ExtraGroup = {ExtraEntries, sizeof ExtraEntries / sizeof ExtraEntries[0]};

static void StatementExtraSample(Par *par) { DispatchGroup(par, "XSAMPLE", ExtraGroup); }

static const Keyword Entries[] = {
    {"SAM", StatementSample},
    {"SON", StatementSong},
    {"XSA", StatementExtraSample},
};
extern const KeywordTable SoundKeywords = {Entries, sizeof Entries / sizeof Entries[0]};

// --- The window procedure's media side -------------------------------------------------------------

static void DeliverMedia(Task *task, int32_t code, int32_t slot)
{
    // The zeroed event carries its slot number in key; the main sample is reported with 0.
    TesselEvent event = {};
    event.event = code;
    event.key = slot;
    DispatchEvent(task, &event);
}

void PollMediaEnds(Task *task)
{
    if (task->video) {
        VarSetInt(task, "VIDEOFRAME", vfwGetPosition(task->video));
    }
    if (!task->directSound) {
        return;
    }
    // The flag says that a play was started and the status whether it still runs. A set flag
    // without a running buffer means that the sound has ended since the last poll.
    if (task->mainSample.playing && !(DSBufferGetStatus(&task->mainSample) & DSBSTATUS_PLAYING)) {
        // The flag is cleared and the buffer emptied before the event goes out, so the end is
        // reported once and a sample started by the script's handler is not emptied afterwards.
        task->mainSample.playing = 0;
        DSBufferStop(&task->mainSample);
        DSBufferEmpty(&task->mainSample);
        DeliverMedia(task, EV_SAMPLE, 0);
    }
    // directSound is tested on every turn because a handler run by DeliverMedia may have switched
    // it off, which releases the object.
    for (int i = 0; i < EXTRA_SAMPLES && task->directSound; i++) {
        DSBuffer &slot = task->extraSamples[i];
        if (slot.playing && !(DSBufferGetStatus(&slot) & DSBSTATUS_PLAYING)) {
            slot.playing = 0;
            DeliverMedia(task, EV_XSAMPLE, i);
        }
    }
    UpdatePageWindows(task);
}

bool HandleMediaNotify(Task *task, HWND window, WPARAM code, LPARAM device)
{
    // Device 0 is ruled out first, since a zero field means that nothing is open. Other notices,
    // such as an aborted play, do not count as an end.
    if (device && (MCIDEVICEID)device == task->sampleDevice && code == MCI_NOTIFY_SUCCESSFUL) {
        VarSetInt(task, "SAMPLETIME", -1);
        CloseDevice(task->sampleDevice);
        // Posted and not delivered here, so the script's handler runs from the message loop after
        // the device has been closed.
        PostMessageA(window, TESSELMSG_POST, EV_SAMPLE, 0);
        return true;
    }
    if (device && (MCIDEVICEID)device == task->songDevice && code == MCI_NOTIFY_SUCCESSFUL) {
        VarSetInt(task, "SONGTIME", -1);
        CloseDevice(task->songDevice);
        PostMessageA(window, TESSELMSG_POST, EV_SONG, 0);
        return true;
    }
    if (!task->video) {
        return false;
    }
    if (task->deferVideo) {
        // The device travels in wParam and the code in lParam, the same order in which
        // HandleVideoMessage takes them below.
        PostMessageA(window, TESSELMSG_VIDEO, (WPARAM)device, (LPARAM)code);
        return true;
    }
    return HandleVideoMessage(task, (WPARAM)device, (LPARAM)code);
}

void InitTaskMedia(Task *task)
{
    // -1 keeps ApplyWaveVolume from changing the devices until a volume is chosen.
    task->waveVolume = -1;
    DSBufferConstruct(&task->mainSample);
    for (DSBuffer &slot : task->extraSamples) {
        DSBufferConstruct(&slot);
    }
}

void CloseTaskMedia(Task *task)
{
    CloseVideo(task);
    StopSampleOutput(task, true);
    CloseDevice(task->songDevice);
    // Must come before the buffers are destroyed: it empties them and then releases DirectSound.
    SoundOff(task);
    DSBufferDestroy(&task->mainSample);
    for (DSBuffer &slot : task->extraSamples) {
        DSBufferDestroy(&slot);
    }
}
