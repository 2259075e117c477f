// CD audio on the MCI CD device, in tracks/minutes/seconds/frames, and the
// CD line's volume through the auxiliary-audio interface.
#include "winmm.h"
#include "mci_command.h"
#include <string.h>

// Plays single tracks of an audio CD through MCI commands and sets the volume of the CD line
// through the auxiliary device. cdOpen returns a tagged handle, and the calls that take one check
// the tag before using the device. cdPlay starts a track and returns at once; the window it was
// given is notified at the end and has to pass that message to cdNotify, which repeats the track
// or marks it finished. The handle remembers the last track's length until cdReset or a different
// track.
enum { BAD_HANDLE = MCIERR_INVALID_DEVICE_ID };  // 257

static int isCdAudio(const CdAudio *cd) { return HasHandleTag(cd, 0, TAG_CDAUDIO); }

static DWORD StatusItem(CdAudio *cd, DWORD item, DWORD *value)
{
    MCI_STATUS_PARMS status = {};
    status.dwItem = item;
    // The value is stored even when the command fails, so callers must test the returned error
    // first.
    DWORD error = SendMci(cd->device, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT, &status);
    *value = (DWORD)status.dwReturn;
    return error;
}

extern "C" CdAudio *TESSEL_API cdOpen(void)
{
    CdAudio *cd = (CdAudio *)Malloc(sizeof(CdAudio));
    if (!cd) {
        return nullptr;
    }
    cd->device = (MCIDEVICEID)-1;
    // No track has number -1, so the first cdPlay is bound to ask for the length, and cdRewind
    // refuses to run before then.
    cd->track = -1;
    MCI_OPEN_PARMSA open = {};
    // With MCI_OPEN_TYPE_ID the field carries a numeric device type in place of a string pointer.
    open.lpstrDeviceType = (LPCSTR)(UINT_PTR)MCI_DEVTYPE_CD_AUDIO;
    MCIERROR error = SendMci(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_TYPE_ID | MCI_OPEN_SHAREABLE | MCI_WAIT, &open);
    if (!error) {
        cd->device = open.wDeviceID;
        MCI_SET_PARMS set = {};
        // Positions then include the track number, which the from and to values in cdPlay depend
        // on.
        set.dwTimeFormat = MCI_FORMAT_TMSF;
        error = SendMci(cd->device, MCI_SET, MCI_SET_TIME_FORMAT | MCI_WAIT, &set);
        if (error) {
            SendMci(cd->device, MCI_CLOSE, MCI_WAIT, nullptr);
        }
    }
    if (error) {
        Free(cd);
        return nullptr;
    }
    // The tag is set last, so only a fully opened device passes isCdAudio.
    cd->tag = TAG_CDAUDIO;
    return cd;
}

extern "C" void TESSEL_API cdClose(CdAudio *cd)
{
    if (!isCdAudio(cd)) {
        return;
    }
    if (cd->device != (MCIDEVICEID)-1) {
        SendMci(cd->device, MCI_STOP, MCI_WAIT, nullptr);
        SendMci(cd->device, MCI_CLOSE, MCI_WAIT, nullptr);
    }
    cd->tag = 0;
    Free(cd);
}

extern "C" int TESSEL_API cdIsCDPresent(CdAudio *cd)
{
    DWORD present = 0;
    return isCdAudio(cd) && StatusItem(cd, MCI_STATUS_MEDIA_PRESENT, &present) == 0 && present ? 1 : 0;
}

extern "C" int TESSEL_API cdGetTrackCount(CdAudio *cd)
{
    DWORD tracks = 0;
    return isCdAudio(cd) && StatusItem(cd, MCI_STATUS_NUMBER_OF_TRACKS, &tracks) == 0 ? (int)tracks : 0;
}

extern "C" MCIERROR TESSEL_API cdPlay(CdAudio *cd, HWND window, int32_t track, int32_t loop)
{
    if (!isCdAudio(cd)) {
        return BAD_HANDLE;
    }
    if (cd->playing) {
        cdStop(cd);
    }
    // The length is asked for only when the track changes. After a disc change the remembered
    // length no longer applies, and cdReset forces a new query.
    if (track != cd->track) {
        MCI_STATUS_PARMS status = {};
        status.dwItem = MCI_STATUS_LENGTH;
        status.dwTrack = track;
        MCIERROR error = SendMci(cd->device, MCI_STATUS, MCI_STATUS_ITEM | MCI_TRACK | MCI_WAIT, &status);
        if (error) {
            return error;
        }
        cd->track = track;
        cd->endMinutes = MCI_MSF_MINUTE(status.dwReturn);
        cd->endSeconds = MCI_MSF_SECOND(status.dwReturn);
        cd->endFrames = MCI_MSF_FRAME(status.dwReturn);
        // The end is pulled in by one frame, from 20 to 19 for example, to stay inside the track.
        // A frame count of 0 stays as it is, with no borrow from the seconds.
        if (cd->endFrames) {
            cd->endFrames--;
        }
    }
    cd->window = window;
    MCI_PLAY_PARMS play = {};
    play.dwCallback = (DWORD_PTR)window;
    play.dwFrom = MCI_MAKE_TMSF(track, 0, 0, 0);
    play.dwTo = MCI_MAKE_TMSF(track, cd->endMinutes, cd->endSeconds, cd->endFrames);
    // Without MCI_WAIT the command returns while the music plays, and MCI_NOTIFY reports the end
    // to the window.
    MCIERROR error = SendMci(cd->device, MCI_PLAY, MCI_NOTIFY | MCI_FROM | MCI_TO, &play);
    if (error) {
        return error;
    }
    cd->playing = 1;
    cd->loop = loop;
    return 0;
}

extern "C" MCIERROR TESSEL_API cdStop(CdAudio *cd)
{
    if (!isCdAudio(cd)) {
        return BAD_HANDLE;
    }
    cd->playing = 0;
    return SendMci(cd->device, MCI_STOP, MCI_WAIT, nullptr);
}

extern "C" MCIERROR TESSEL_API cdRewind(CdAudio *cd)
{
    if (!isCdAudio(cd) || cd->track == -1) {
        return BAD_HANDLE;
    }
    return cdPlay(cd, cd->window, cd->track, cd->loop);
}

extern "C" MCIERROR TESSEL_API cdNotify(CdAudio *cd, WPARAM wParam, LPARAM lParam)
{
    // Notifications for other devices, and those for aborted or superseded commands, change
    // nothing here.
    if (!isCdAudio(cd) || LOWORD(lParam) != cd->device || wParam != MCI_NOTIFY_SUCCESSFUL) {
        return 0;
    }
    if (cd->loop) {
        // The playing flag is still set at this point, so cdPlay stops the device before it starts
        // the track again.
        return cdPlay(cd, cd->window, cd->track, 1);
    }
    cd->playing = 0;
    return 0;
}

extern "C" int TESSEL_API cdReset(CdAudio *cd)
{
    if (!isCdAudio(cd)) {
        return 0;
    }
    cd->track = -1;
    return 1;
}

// The auxiliary device of the CD line: the first whose compact-disc line
// has "CD" in its short name.
static UINT CdLine()
{
    static UINT line = (UINT)-1;
    // The search result is kept for later calls, but a failed search leaves -1 and is repeated
    // next time.
    if (line == (UINT)-1) {
        UINT count = Winmm().auxGetNumDevs();
        for (UINT i = 0; i < count; i++) {
            MIXERLINEA info = {};
            info.cbStruct = sizeof info;
            info.dwComponentType = MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC;
            if (Winmm().mixerGetLineInfoA((HMIXEROBJ)(UINT_PTR)i, &info,
                                  MIXER_OBJECTF_AUX | MIXER_GETLINEINFOF_COMPONENTTYPE) == 0 &&
                strstr(info.szShortName, "CD")) {
                line = i;
                break;
            }
        }
    }
    return line;
}

extern "C" DWORD TESSEL_API cdGetVolume(void)
{
    DWORD volume = 0;
    // A failed query gives 0, which a caller cannot tell from a silent line.
    return Winmm().auxGetVolume(CdLine(), &volume) == 0 ? volume : 0;
}

extern "C" MMRESULT TESSEL_API cdSetVolume(DWORD volume)
{
    return Winmm().auxSetVolume(CdLine(), volume);
}
