// What the game start tests share: the console on the real device with the
// generated CD on R:, a keyboard played from a script in place of
// DirectInput's, and a scratch save folder filled with generated saves.
#ifndef GAME_TESTING_GAME_START_FIXTURE_H
#define GAME_TESTING_GAME_START_FIXTURE_H

#include "tessel_test.h"
#include "game_cd.h"
#include "on_device.h"
#include "base/globals.h"
#include "base/data_block.h"
#include "drawing/drawing.h"
#include "drawing/font.h"
#include "base/frame.h"
#include "base/party_records.h"
#include "drawing/message.h"
#include "base/objects.h"
#include "base/pads.h"
#include "platform/input.h"
#include "quit.h"
#include "tessel3d/setup.h"
#include "drawing/textures.h"
#include "drawing/frames.h"
#include <functional>
#include <map>
#include <vector>
#include <string.h>

enum { SCAN_LEFT = 203, SCAN_RIGHT = 205, SCAN_DOWN = 208, SCAN_RETURN = 28, SCAN_UP = 200 };

// A keyboard whose state is a script: the keys held at each poll.
class ScriptedKeyboard : public IDirectInputDeviceA {
public:
    std::map<int, std::vector<int>> held;  // poll -> scan codes
    std::map<int, std::function<void()>> at;  // poll -> what runs then (the frame just drawn is on the device)
    int polls = 0;

    HRESULT WINAPI QueryInterface(REFIID, void **object) override { *object = nullptr; return E_NOINTERFACE; }
    ULONG WINAPI AddRef() override { return 1; }
    ULONG WINAPI Release() override { return 1; }
    HRESULT WINAPI GetCapabilities(LPDIDEVCAPS) override { return E_NOTIMPL; }
    HRESULT WINAPI EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA, LPVOID, DWORD) override { return E_NOTIMPL; }
    HRESULT WINAPI GetProperty(REFGUID, LPDIPROPHEADER) override { return E_NOTIMPL; }
    HRESULT WINAPI SetProperty(REFGUID, LPCDIPROPHEADER) override { return E_NOTIMPL; }
    HRESULT WINAPI Acquire() override { return S_OK; }
    HRESULT WINAPI Unacquire() override { return S_OK; }
    HRESULT WINAPI GetDeviceState(DWORD size, LPVOID state) override
    {
        memset(state, 0, size);
        auto action = at.find(polls);
        if (action != at.end()) {
            action->second();
        }
        auto found = held.find(polls++);
        if (found != held.end()) {
            for (int code : found->second) {
                ((uint8_t *)state)[code] = KEY_HELD;
            }
        }
        return S_OK;
    }
    HRESULT WINAPI GetDeviceData(DWORD, LPDIDEVICEOBJECTDATA, LPDWORD, DWORD) override { return E_NOTIMPL; }
    HRESULT WINAPI SetDataFormat(LPCDIDATAFORMAT) override { return E_NOTIMPL; }
    HRESULT WINAPI SetEventNotification(HANDLE) override { return E_NOTIMPL; }
    HRESULT WINAPI SetCooperativeLevel(HWND, DWORD) override { return E_NOTIMPL; }
    HRESULT WINAPI GetObjectInfo(LPDIDEVICEOBJECTINSTANCEA, DWORD, DWORD) override { return E_NOTIMPL; }
    HRESULT WINAPI GetDeviceInfo(LPDIDEVICEINSTANCEA) override { return E_NOTIMPL; }
    HRESULT WINAPI RunControlPanel(HWND, DWORD) override { return E_NOTIMPL; }
    HRESULT WINAPI Initialize(HINSTANCE, DWORD, REFGUID) override { return E_NOTIMPL; }

    // Holds the keys over polls [from, to).
    void Hold(int from, int to, std::vector<int> keys)
    {
        for (int poll = from; poll < to; poll++) {
            held[poll] = keys;
        }
    }
};

class GameStartFixture : public ::testing::Test {
protected:
    // 320 x 240: the frames come faster, Mesa rasterizing a quarter of the
    // pixels; a test that counts the device's pixels at 640 x 480 sets 2.
    int deviceResolution = 0;
    void SetUp() override
    {
        ASSERT_TRUE(cd.Ready());
        StartConsoleOnDevice(deviceResolution);
        SetTimingMode(TIMING_NO_WAIT);  // frames as fast as they come: the tests count them
        ReadDeviceBlendCapability();
        SetUpFramePairs();
        LoadFontImage();
        LoadBaseData();
        input = {};
        input.keyboard = &keyboard;
        GameInput = &input;
        ResetPads(1);
        ControlledMember = 0;
        PartySize = 0;
        memset(SystemFlagBlock, 0, sizeof SystemFlagBlock);
    }
    void TearDown() override
    {
        GameInput = nullptr;
        VSyncDelayed = 0;
        ResetGraph(-2);
        BaseBankBuffer = nullptr;
    }
    // Frames that no check looks at go as late frames do (neither drawn nor
    // presented): under emulation filling the device's pixels is most of a
    // frame's time.
    void LeaveFramesUndrawn() { VSyncDelayed = 1; }
    // Enters a state as the state loop does.
    void Enter(int32_t state)
    {
        GameState = state;
        StateDataEntry = (const ArchiveEntry *)ListAddress(SystemBlock(), SLOT_ENTRIES, state, 4);
    }

    GameCdOnDrive cd;
    ScriptedKeyboard keyboard;
    InputDevice input;
};


enum { SCAN_F1 = 59, SCAN_F2 = 60 };

// The keyboard script ends the game by the quit path after `limit` polls,
// so that a roster that never finishes ends the test.
class BoundedKeyboard : public ScriptedKeyboard {
public:
    int limit = 600;
    HRESULT WINAPI GetDeviceState(DWORD size, LPVOID state) override
    {
        if (polls > limit) RaiseQuitException();
        return ScriptedKeyboard::GetDeviceState(size, state);
    }
    // The roster's keys for the first save: pick the file, Start for the
    // question, its first answer.
    void PickTheFirstSave()
    {
        Hold(4, 5, {SCAN_RETURN});
        Hold(8, 9, {SCAN_F2});
        Hold(120, 121, {SCAN_RETURN});
    }
};

// The device picture's pixels that `match` takes (by red, green, blue):
// how many there are and their mean place in device pixels.  The copy is
// 640 x 480; a smaller device leaves the rest of it black.
struct PixelsFound {
    int pixels = 0;
    double x = 0, y = 0;
};
inline PixelsFound FindPixels(std::function<bool(int, int, int)> match)
{
    PixelsFound found;
    HDC dc = (HDC)GetD3DDC();
    if (!dc) {
        ADD_FAILURE() << "no device context";
        return found;
    }
    enum { WIDTH = 640, HEIGHT = 480 };
    BITMAPINFO info = {};
    info.bmiHeader = {sizeof info.bmiHeader, WIDTH, -HEIGHT, 1, 32, BI_RGB};
    void *bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC copy = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(copy, bitmap);
    BitBlt(copy, 0, 0, WIDTH, HEIGHT, dc, 0, 0, SRCCOPY);
    Release3DDC(dc);
    GdiFlush();
    const uint32_t *pixel = (const uint32_t *)bits;
    for (int y = 0; y < HEIGHT; y++) {
        for (int x = 0; x < WIDTH; x++) {
            uint32_t c = pixel[y * WIDTH + x];
            if (match(c >> 16 & 255, c >> 8 & 255, c & 255)) {
                found.pixels++, found.x += x, found.y += y;
            }
        }
    }
    if (found.pixels) {
        found.x /= found.pixels, found.y /= found.pixels;
    }
    SelectObject(copy, old);
    DeleteDC(copy);
    DeleteObject(bitmap);
    return found;
}

// Presses a key for one poll once its condition holds (and two quiet polls
// have passed since the last press); ends the run past `limit` polls.
class StepKeys : public ScriptedKeyboard {
public:
    std::vector<std::pair<std::function<bool()>, std::vector<int>>> steps;
    size_t next = 0;
    int quiet = 0, limit = 400;
    HRESULT WINAPI GetDeviceState(DWORD size, LPVOID state) override
    {
        if (polls > limit) RaiseQuitException();
        HRESULT result = ScriptedKeyboard::GetDeviceState(size, state);
        if (next < steps.size() && quiet >= 2 && steps[next].first()) {
            for (int key : steps[next].second) ((uint8_t *)state)[key] = KEY_HELD;
            next++;
            quiet = 0;
        } else {
            quiet++;
        }
        return result;
    }
};

// A scratch folder as the current directory with "save\" and the saves given.
struct SaveFolder {
    ScratchFolder folder;
    char previous[MAX_PATH];
    explicit SaveFolder(std::vector<std::string> saves)
    {
        GetCurrentDirectoryA(sizeof previous, previous);
        SetCurrentDirectoryA(folder.Path().c_str());
        CreateDirectoryA("save", nullptr);
        std::string generated = GeneratedSavesFolder();
        for (const std::string &name : saves) {
            std::vector<uint8_t> bytes = ReadWholeFile(generated + name);
            EXPECT_FALSE(bytes.empty()) << "no generated save " << name;
            folder.Write("save\\" + name, bytes.data(), bytes.size());
        }
    }
    ~SaveFolder() { SetCurrentDirectoryA(previous); }
};

#endif
