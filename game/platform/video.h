// Videos and the title picture, shown outside the console runtime's 3D
// device: a window of their own, DirectDraw in exclusive full-screen mode at
// 640 x 480 x 16, and a DirectShow graph that plays the file through the
// Overlay Mixer.  The play loop and its skip keys stand apart from the
// DirectShow side (VideoGraph), which tests replace.
#ifndef GAME_PLATFORM_VIDEO_H
#define GAME_PLATFORM_VIDEO_H

#include <windows.h>
#include <ddraw.h>
#include <stdint.h>

// Messages of the video window.
enum {
    WM_VIDEO_GRAPH_EVENT = WM_USER + 100,  // the graph has events
    WM_VIDEO_SIZE_CHANGED = WM_USER + 101,
    VIDEO_REDRAW_COMMAND = 1,              // WM_COMMAND (1, 1): draw the title picture again
    VIDEO_FLIP_TIMER = 1,
};

// The DirectShow player as the play loop uses it.  Build and run a graph
// for a file, take its events when WM_VIDEO_GRAPH_EVENT arrives, stop it.
class VideoGraph {
public:
    virtual ~VideoGraph() {}
    // Builds the graph for the file, pauses it, sets the overlay and runs
    // it; true when it runs.  On failure nothing stays open.
    virtual bool Start(const char *path) = 0;
    // Takes every pending event; true when one of them ends the video
    // (complete, user abort, error abort).
    virtual bool TakeEvents() = 0;
    virtual bool Running() = 0;
    // Hides the overlay, stops the graph and releases it.
    virtual void Stop() = 0;
};

// The DirectDraw side.
struct VideoDisplay {
    IDirectDraw *directDraw;
    IDirectDrawSurface *primary;    // flip chain with one back buffer
    IDirectDrawSurface *back;
    int32_t ready;
    RECT backRect;
    RECT overlayRect;
    DWORD fillColour;               // 0
    DWORD colourKey;                // 0xFF00FF until the mixer names one
    int32_t flips;
    int32_t currentBuffer, nextBuffer;
    int32_t overlayVisible;
    IUnknown *overlayCallback;      // "Overlay Callback Object"
};

struct VideoPlayer {
    HINSTANCE module;
    HWND window;
    uint8_t *titlePicture;          // the loaded bitmap file, or null
    int32_t playing;
    int32_t titleShowing;
    int32_t titleLoaded;
    VideoGraph *graph;
    VideoDisplay *display;
    UINT_PTR timer;                 // 0 = none
    int32_t repaintOnTimer;         // 1
    int32_t skipped;                // 1 = the viewer skipped
};

extern VideoPlayer *Video;          // made by CreateVideoWindow

// Makes the DirectShow player for OpenVideoPlayer; tests put a stand-in here.
extern VideoGraph *(*MakeVideoGraph)(VideoPlayer *player);
// Whether OpenVideoPlayer sets up DirectDraw (tests of the play loop leave
// the display alone), and how long the title picture stays (20 s).
extern bool VideoUsesDirectDraw;
extern DWORD TitlePictureMilliseconds;

void CreateVideoWindow();
int OpenVideoPlayer();                        // 1, or 0 without a VideoDisplay
int PlayVideo(const char *name, int mode);    // 1 when skipped
int ShowTitlePicture();                       // 1 when skipped or missing, 0 after its time
void CloseVideoPlayer();
void DestroyVideoWindow();

// The DirectDraw side's flip: clear the back buffer (and the overlay's
// rectangle with the colour key while it shows), flip.
void FlipVideoDisplay(VideoDisplay *display);
// The overlay callback: the overlay is hidden before a change and takes the
// new visibility after one.
void UpdateOverlay(VideoDisplay *display, BOOL before, DWORD flags, BOOL newVisible);

#endif
