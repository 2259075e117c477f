/* Media Control Interface services: one-shot wave and MIDI playback, AVI
   movies in a child window and CD audio with the CD line's volume. */
#ifndef TESSKERN_MCI_H
#define TESSKERN_MCI_H

#include <windows.h>
#include <mmsystem.h>
#include <stdint.h>
#include "../tessel_api.h"
#include "memory.h"

#define TAG_MOVIE   TESSEL_TAG('M', 'O', 'V', 'I')
#define TAG_CDAUDIO TESSEL_TAG('C', 'D', 'A', 'U')

typedef struct Movie {
    uint32_t tag;        /* "MOVI", 0 once closed */
    HWND window;         /* the MCI device's window */
    MCIDEVICEID device;
    int32_t fullScreen;
    int32_t width, height;  /* natural size */
} Movie;

typedef struct CdAudio {
    uint32_t tag;        /* "CDAU" once the device opened */
    MCIDEVICEID device;  /* (MCIDEVICEID)-1 when none */
    int32_t track;       /* whose end is cached, -1 when none */
    int32_t endMinutes, endSeconds, endFrames;
    int32_t playing;
    int32_t loop;
    int32_t spare;
    HWND window;
} CdAudio;

TESSKERN_EXTERN MCIERROR TESSEL_API PlayWaveWait(const char *file);
TESSKERN_EXTERN MCIDEVICEID TESSEL_API PlayWaveFile(HWND window, const char *file, uint32_t bufferSeconds);
TESSKERN_EXTERN MCIDEVICEID TESSEL_API PlayMIDIFile(HWND window, const char *file);

TESSKERN_EXTERN Movie *TESSEL_API vfwOpenMovie(HWND parent, int32_t unused, int32_t x, int32_t y, uint32_t style,
                                               const char *file, int32_t fullScreen);
TESSKERN_EXTERN int  TESSEL_API isMovie(const Movie *movie);
TESSKERN_EXTERN void TESSEL_API vfwCloseMovie(Movie *movie);
TESSKERN_EXTERN int  TESSEL_API vfwPlayMovie(Movie *movie, int32_t from, int32_t to);
TESSKERN_EXTERN int  TESSEL_API vfwPauseMovie(Movie *movie);
TESSKERN_EXTERN int  TESSEL_API vfwResumeMovie(Movie *movie);
TESSKERN_EXTERN int  TESSEL_API vfwHomeMovie(Movie *movie);
TESSKERN_EXTERN int32_t TESSEL_API vfwGetMovieLength(Movie *movie);
TESSKERN_EXTERN int32_t TESSEL_API vfwGetPosition(Movie *movie);
TESSKERN_EXTERN int  TESSEL_API vfwSetMovieSpeed(Movie *movie, int32_t speed);
TESSKERN_EXTERN int32_t TESSEL_API vfwGetMovieSpeed(Movie *movie);
TESSKERN_EXTERN int  TESSEL_API vfwZoomMovie(Movie *movie, double zoom);
TESSKERN_EXTERN int  TESSEL_API vfwZoomMovieEx(Movie *movie, double zoomX, double zoomY, int32_t x, int32_t y,
                                               int32_t width, int32_t height);
TESSKERN_EXTERN BOOL TESSEL_API vfwCenterMovie(Movie *movie, int32_t x, int32_t y, int32_t width, int32_t height);
TESSKERN_EXTERN SIZE *TESSEL_API vfwGetMovieSize(Movie *movie, SIZE *size);
TESSKERN_EXTERN HWND TESSEL_API vfwGetWindowHandle(Movie *movie);
TESSKERN_EXTERN MCIDEVICEID TESSEL_API vfwGetDeviceID(Movie *movie);
TESSKERN_EXTERN MCIERROR TESSEL_API vfwRealizePalette(Movie *movie);
TESSKERN_EXTERN int  TESSEL_API vfwNotify(Movie *movie, MCIDEVICEID device, uint32_t code);
TESSKERN_EXTERN int  TESSEL_API vfwGetVolumeLevel(Movie *movie);
TESSKERN_EXTERN int  TESSEL_API vfwSetVolumeLevel(Movie *movie, int32_t level);

TESSKERN_EXTERN CdAudio *TESSEL_API cdOpen(void);
TESSKERN_EXTERN void TESSEL_API cdClose(CdAudio *cd);
TESSKERN_EXTERN int  TESSEL_API cdIsCDPresent(CdAudio *cd);
TESSKERN_EXTERN int  TESSEL_API cdGetTrackCount(CdAudio *cd);
TESSKERN_EXTERN MCIERROR TESSEL_API cdPlay(CdAudio *cd, HWND window, int32_t track, int32_t loop);
TESSKERN_EXTERN MCIERROR TESSEL_API cdStop(CdAudio *cd);
TESSKERN_EXTERN MCIERROR TESSEL_API cdRewind(CdAudio *cd);
TESSKERN_EXTERN MCIERROR TESSEL_API cdNotify(CdAudio *cd, WPARAM wParam, LPARAM lParam);
TESSKERN_EXTERN int  TESSEL_API cdReset(CdAudio *cd);
TESSKERN_EXTERN DWORD TESSEL_API cdGetVolume(void);
TESSKERN_EXTERN MMRESULT TESSEL_API cdSetVolume(DWORD volume);

/* Every MCI command of these services goes through this routine (by default
   the system's mciSendCommand); devices this machine lacks (a sequencer port,
   CD audio) can be stood in for.  Null restores the system's.  Answers the
   routine it replaces. */
typedef MCIERROR (TESSEL_API *MciCommandProc)(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR parameters);
TESSKERN_EXTERN MciCommandProc TESSEL_API SetMciCommandProc(MciCommandProc proc);

#endif
