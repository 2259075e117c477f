// The DirectShow player: a filter graph that renders the file through the
// Overlay Mixer in exclusive-mode video on the video window's DirectDraw
// surfaces, and the overlay callback object the mixer reports to.
#include <windows.h>
#include <dshow.h>
#include <uuids.h>
#include <new>
#include "platform/video.h"

// Not declared by the compiler's headers.
extern "C" const IID IID_IMixerPinConfig;
// Plays a file by building a DirectShow filter graph around the Overlay Mixer, which is lent the
// display's DirectDraw object and primary surface. Start drives the whole path: Build assembles
// the filters, ConnectToMixer makes sure the mixer gets the picture, then the graph is paused, the
// overlay area painted and the graph run. The mixer reports overlay changes through the callback
// object kept in VideoDisplay, while graph events reach the video window as a message and are
// drained by TakeEvents. DirectShowGraph owns the interfaces it stores and gives them up in Close.
struct IMixerPinConfig : public IUnknown {
    virtual HRESULT WINAPI SetRelativePosition(DWORD, DWORD, DWORD, DWORD) = 0;
    virtual HRESULT WINAPI GetRelativePosition(DWORD *, DWORD *, DWORD *, DWORD *) = 0;
    virtual HRESULT WINAPI SetZOrder(DWORD) = 0;
    virtual HRESULT WINAPI GetZOrder(DWORD *) = 0;
    virtual HRESULT WINAPI SetColorKey(COLORKEY *) = 0;
    virtual HRESULT WINAPI GetColorKey(COLORKEY *, DWORD *colour) = 0;
    virtual HRESULT WINAPI SetBlendingParameter(DWORD) = 0;
    virtual HRESULT WINAPI GetBlendingParameter(DWORD *) = 0;
    virtual HRESULT WINAPI SetAspectRatioMode(int mode) = 0;
};
enum { ASPECT_STRETCHED = 0 };

// --- The overlay callback object ----------------------------------------------------------

class OverlayCallback : public IDDrawExclModeVideoCallback {
public:
    explicit OverlayCallback(VideoDisplay *display) : display_(display) {}
    virtual ~OverlayCallback() {}
    HRESULT WINAPI QueryInterface(REFIID iid, void **object) override
    {
        // Single inheritance means the same pointer serves for both interface ids. The pointer
        // handed out counts as a new reference, so the receiver has to release it.
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDDrawExclModeVideoCallback)) {
            *object = this;
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG WINAPI AddRef() override { return InterlockedIncrement(&references_); }
    ULONG WINAPI Release() override
    {
        // The count is kept in a local because the object no longer exists after the delete, when
        // the return still needs the value.
        LONG left = InterlockedDecrement(&references_);
        if (!left) {
            delete this;
        }
        return left;
    }
    HRESULT WINAPI OnUpdateOverlay(BOOL before, DWORD flags, BOOL, const RECT *, const RECT *, BOOL newVisible,
                                   const RECT *, const RECT *) override
    {
        UpdateOverlay(display_, before, flags, newVisible);
        return S_OK;
    }
    HRESULT WINAPI OnUpdateColorKey(const COLORKEY *, DWORD) override { return S_OK; }
    HRESULT WINAPI OnUpdateSize(DWORD, DWORD, DWORD, DWORD) override
    {
        // The message is posted, not sent, so the mixer's call returns without waiting for the
        // window to react. Before the player exists there is no window to tell.
        if (Video) {
            PostMessageA(Video->window, WM_VIDEO_SIZE_CHANGED, 0, 0);
        }
        return S_OK;
    }

private:
    VideoDisplay *display_;
    // The creator starts out with one reference, so the object lives until that one and those
    // taken by the mixer have all been released.
    LONG references_ = 1;
};

IUnknown *CreateOverlayCallback(VideoDisplay *display)
{
    return new (std::nothrow) OverlayCallback(display);
}

// --- The graph ------------------------------------------------------------------------------

template <typename T> static void ReleaseOnce(T *&object)
{
    // Clearing the pointer makes a second release of the same field do nothing. Close depends on
    // this, since it also runs when some or all of the fields are still null.
    if (object) {
        object->Release();
        object = nullptr;
    }
}

enum GraphState { NO_GRAPH, GRAPH_STOPPED, GRAPH_PAUSED, GRAPH_RUNNING };

class DirectShowGraph : public VideoGraph {
public:
    explicit DirectShowGraph(VideoPlayer *player) : player_(player) {}
    ~DirectShowGraph() override { Close(); }

    bool Start(const char *path) override;
    bool TakeEvents() override;
    // True from the moment Build has succeeded, even while the graph is still stopped or paused. A
    // video that has reached its end also counts as running until Stop or Close.
    bool Running() override { return state_ != NO_GRAPH; }
    void Stop() override;

private:
    bool Build(const char *path);
    bool ConnectToMixer(IBaseFilter *mixer);
    bool WaitFor(OAFilterState wanted);
    void Close();

    VideoPlayer *player_;
    GraphState state_ = NO_GRAPH;
    IGraphBuilder *builder_ = nullptr;
    IMediaControl *control_ = nullptr;
    IMediaEventEx *events_ = nullptr;
    IDDrawExclModeVideo *exclusive_ = nullptr;
    // Stays at this value when the mixer's pin offers no IMixerPinConfig to ask for the real key.
    DWORD colourKey_ = 253;
};

VideoGraph *MakeDirectShowGraph(VideoPlayer *player)
{
    return new (std::nothrow) DirectShowGraph(player);
}

void DirectShowGraph::Close()
{
    ReleaseOnce(exclusive_);
    ReleaseOnce(events_);
    ReleaseOnce(control_);
    ReleaseOnce(builder_);
    state_ = NO_GRAPH;
}

// The first pin of the filter in the direction whose connection state is `connected`.
static IPin *FindPin(IBaseFilter *filter, PIN_DIRECTION direction, bool connected)
{
    // The pin returned carries a reference that the caller must release; null means that no pin
    // matched or the filter could not list its pins.
    IEnumPins *pins = nullptr;
    IPin *found = nullptr, *pin = nullptr;
    if (FAILED(filter->EnumPins(&pins))) {
        return nullptr;
    }
    while (!found && pins->Next(1, &pin, nullptr) == S_OK) {
        PIN_DIRECTION d;
        IPin *other = nullptr;
        // ConnectedTo fails on a free pin and otherwise returns a counted reference to the other
        // end. Just the fact of a connection matters here, so that reference is dropped at once.
        bool isConnected = SUCCEEDED(pin->ConnectedTo(&other)) && other;
        ReleaseOnce(other);
        if (SUCCEEDED(pin->QueryDirection(&d)) && d == direction && isConnected == connected) {
            found = pin;
        } else {
            pin->Release();
        }
    }
    pins->Release();
    return found;
}

// RenderFile chose the video renderer: move its feed over to the mixer.
bool DirectShowGraph::ConnectToMixer(IBaseFilter *mixer)
{
    // If RenderFile has already used the mixer, one of its inputs is connected and there is
    // nothing to move.
    IPin *connected = FindPin(mixer, PINDIR_INPUT, true);
    if (connected) {
        connected->Release();
        return true;
    }
    IBaseFilter *renderer = nullptr;
    if (FAILED(builder_->FindFilterByName(L"Video Renderer", &renderer))) {
        return false;
    }
    bool done = false;
    // The renderer's connected input leads back to the output pin that feeds it, and that output
    // is what gets joined to a free input of the mixer.
    IPin *input = FindPin(renderer, PINDIR_INPUT, true), *output = nullptr, *mixerInput = nullptr;
    if (input && SUCCEEDED(input->ConnectedTo(&output)) &&
        (mixerInput = FindPin(mixer, PINDIR_INPUT, false)) != nullptr) {
        // Disconnect frees one end of a connection, so both pins need it before the output can be
        // connected again. The renderer goes last, once it feeds on nothing. A failure midway
        // leaves the graph half rewired, which is acceptable because Start then discards the whole
        // graph.
        done = SUCCEEDED(builder_->Disconnect(output)) && SUCCEEDED(builder_->Disconnect(input)) &&
               SUCCEEDED(builder_->Connect(output, mixerInput)) && SUCCEEDED(builder_->RemoveFilter(renderer));
    }
    ReleaseOnce(mixerInput);
    ReleaseOnce(output);
    ReleaseOnce(input);
    renderer->Release();
    return done;
}

bool DirectShowGraph::Build(const char *path)
{
    colourKey_ = 253;
    if (!path[0]) {
        return false;
    }
    VideoDisplay *display = player_->display;
    IBaseFilter *mixer = nullptr;
    if (FAILED(CoCreateInstance(CLSID_OverlayMixer, nullptr, CLSCTX_INPROC, IID_IBaseFilter, (void **)&mixer))) {
        return false;
    }
    bool built = false;
    WCHAR wide[MAX_PATH];
    // The order matters: the mixer must be in the graph and hold the DirectDraw object and surface
    // before RenderFile, which tries filters already present when it connects pins. The conversion
    // returns 0 for a path that does not fit in MAX_PATH characters with its terminator, and that
    // fails the build like any other step.
    if (SUCCEEDED(builder_->AddFilter(mixer, L"Overlay Mixer")) &&
        SUCCEEDED(mixer->QueryInterface(IID_IDDrawExclModeVideo, (void **)&exclusive_)) &&
        SUCCEEDED(exclusive_->SetDDrawObject(display->directDraw)) &&
        SUCCEEDED(exclusive_->SetDDrawSurface(display->primary)) &&
        MultiByteToWideChar(CP_ACP, 0, path, -1, wide, MAX_PATH) && SUCCEEDED(builder_->RenderFile(wide, nullptr)) &&
        ConnectToMixer(mixer) && SUCCEEDED(builder_->QueryInterface(IID_IMediaControl, (void **)&control_)) &&
        SUCCEEDED(builder_->QueryInterface(IID_IMediaEventEx, (void **)&events_)) &&
        SUCCEEDED(events_->SetNotifyWindow((OAHWND)player_->window, WM_VIDEO_GRAPH_EVENT, 0))) {
        state_ = GRAPH_STOPPED;
        // The colour key and aspect mode belong to the mixer's input pin, so they are handled
        // after that pin is connected. A pin without this interface does not fail the build.
        IPin *pin = FindPin(mixer, PINDIR_INPUT, true);
        IMixerPinConfig *config = nullptr;
        if (pin && SUCCEEDED(pin->QueryInterface(IID_IMixerPinConfig, (void **)&config))) {
            config->GetColorKey(nullptr, &colourKey_);
            config->SetAspectRatioMode(ASPECT_STRETCHED);
            config->Release();
        }
        ReleaseOnce(pin);
        built = true;
    }
    if (!built) {
        ReleaseOnce(exclusive_);
        builder_->RemoveFilter(mixer);
    }
    // This drops the local reference; after a successful build the graph and exclusive_ still hold
    // the mixer.
    mixer->Release();
    return built;
}

bool DirectShowGraph::WaitFor(OAFilterState wanted)
{
    // State changes finish asynchronously. Each call waits up to 10 ms, so 500 tries give the
    // graph about 5 seconds before giving up. A success code other than S_OK, such as a change
    // still in progress, leads to another try.
    for (int tries = 0; tries < 500; tries++) {
        OAFilterState now;
        HRESULT result = control_->GetState(10, &now);
        if (FAILED(result)) {
            return false;
        }
        if (result == S_OK && now == wanted) {
            return true;
        }
    }
    return false;
}

bool DirectShowGraph::Start(const char *path)
{
    Close();
    if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC, IID_IGraphBuilder, (void **)&builder_))) {
        builder_ = nullptr;
        return false;
    }
    VideoDisplay *display = player_->display;
    if (!Build(path)) {
        Close();
        return false;
    }
    // Set before Pause, so that overlay changes made while the graph cues its first picture
    // already reach the callback. The cast holds because the object comes from
    // CreateOverlayCallback.
    exclusive_->SetCallbackInterface((IDDrawExclModeVideoCallback *)display->overlayCallback, 0);
    if (FAILED(control_->Pause()) || !WaitFor(State_Paused)) {
        Stop();
        return false;
    }
    state_ = GRAPH_PAUSED;
    // FlipVideoDisplay paints the overlay rectangle with the colour key, so both must be stored
    // before the flip, and the flip comes before Run so that the area is ready when pictures start
    // to move.
    display->colourKey = colourKey_;
    SetRect(&display->overlayRect, 0, 0, 640, 480);
    exclusive_->SetDrawParameters(nullptr, &display->overlayRect);
    FlipVideoDisplay(display);
    if (FAILED(control_->Run()) || !WaitFor(State_Running)) {
        Stop();
        return false;
    }
    state_ = GRAPH_RUNNING;
    return true;
}

bool DirectShowGraph::TakeEvents()
{
    bool ended = false;
    long code;
    LONG_PTR first, second;
    // The zero timeout makes GetEvent fail at once when the queue is empty, which ends the loop.
    // The loop goes on after an ending event, so nothing is left queued, and the parameters of
    // each event have to be freed.
    while (events_ && SUCCEEDED(events_->GetEvent(&code, &first, &second, 0))) {
        events_->FreeEventParams(code, first, second);
        if (code == EC_COMPLETE || code == EC_USERABORT || code == EC_ERRORABORT) {
            ended = true;
        }
    }
    return ended;
}

void DirectShowGraph::Stop()
{
    // The graph is stopped before its interfaces are released, and the callback is detached so
    // that the mixer lets go of it. With no graph open both tests fail and Close finds nothing to
    // release.
    if (control_) {
        control_->Stop();
        WaitFor(State_Stopped);
    }
    if (exclusive_) {
        exclusive_->SetCallbackInterface(nullptr, 0);
    }
    Close();
}
