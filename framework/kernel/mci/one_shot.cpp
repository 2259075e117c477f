// One-shot playback of a wave or MIDI file on its MCI device.
#include "mci_command.h"

// Opens `file` on the device of the given type; 0 or the MCI error.
static MCIERROR OpenElement(UINT type, const char *file, DWORD extraFlags, MCI_WAVE_OPEN_PARMSA *open)
{
    open->lpstrDeviceType = (LPCSTR)(UINT_PTR)type;
    open->lpstrElementName = file;
    return SendMci(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_TYPE_ID | MCI_OPEN_ELEMENT | MCI_WAIT | extraFlags, open);
}

static void Close(MCIDEVICEID device)
{
    SendMci(device, MCI_CLOSE, MCI_WAIT, nullptr);
}

// Plays from the start with a notification to the window; the device id, or
// 0 (and the device closed) when it will not play.
static MCIDEVICEID PlayNotifying(MCIDEVICEID device, HWND window)
{
    MCI_PLAY_PARMS play = {};
    play.dwCallback = (DWORD_PTR)window;
    if (SendMci(device, MCI_PLAY, MCI_FROM | MCI_NOTIFY, &play) != 0) {
        Close(device);
        return 0;
    }
    return device;
}

extern "C" MCIERROR TESSEL_API PlayWaveWait(const char *file)
{
    MCI_WAVE_OPEN_PARMSA open = {};
    MCIERROR error = OpenElement(MCI_DEVTYPE_WAVEFORM_AUDIO, file, 0, &open);
    if (error) {
        return error;
    }
    MCI_PLAY_PARMS play = {};
    SendMci(open.wDeviceID, MCI_PLAY, MCI_FROM | MCI_WAIT, &play);
    return SendMci(open.wDeviceID, MCI_CLOSE, MCI_WAIT, nullptr);
}

extern "C" MCIDEVICEID TESSEL_API PlayWaveFile(HWND window, const char *file, uint32_t bufferSeconds)
{
    MCI_WAVE_OPEN_PARMSA open = {};
    open.dwBufferSeconds = bufferSeconds;
    if (OpenElement(MCI_DEVTYPE_WAVEFORM_AUDIO, file, MCI_WAVE_OPEN_BUFFER, &open) != 0) {
        return 0;
    }
    return PlayNotifying(open.wDeviceID, window);
}

extern "C" MCIDEVICEID TESSEL_API PlayMIDIFile(HWND window, const char *file)
{
    MCI_WAVE_OPEN_PARMSA open = {};
    if (OpenElement(MCI_DEVTYPE_SEQUENCER, file, 0, &open) != 0) {
        return 0;
    }
    MCI_STATUS_PARMS status = {};
    status.dwItem = MCI_SEQ_STATUS_PORT;
    if (SendMci(open.wDeviceID, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT, &status) != 0) {
        Close(open.wDeviceID);  // the port is taken
        return 0;
    }
    return PlayNotifying(open.wDeviceID, window);
}
