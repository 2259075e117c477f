// The linked test programs' drawing environment: MainMem of their own,
// the built-in kanji table, and the game's drawing state reset before each
// test.
#include "drawing_fixture.h"
#include "spawn_log.h"
#include "base/data_block.h"
#include "drawing/draw_2d.h"
#include "drawing/message.h"
#include "base/objects.h"
#include "base/pads.h"
#include "base/party_records.h"
#include "drawing/renderers.h"
#include "base/rotation.h"
#include "base/archive.h"
#include "base/object_trace.h"
#include "base/pools.h"
#include "platform/config.h"
#include "platform/sound.h"
#include <algorithm>
#include <string.h>

// The runtime's kanji table (its load locks the "KANJI" resource).
extern const uint8_t *GlyphTable;

enum { TEST_PACKETS = MEM_PACKETS_A };

namespace {

// The menu sounds' samples in the test's base bank, of different lengths so
// that the size of the effect buffer a sound asks for tells which it was.
enum { CONFIRM_SAMPLE = 56, CURSOR_SAMPLE = 58, CONFIRM_LENGTH = 300, CURSOR_LENGTH = 500 };
enum { CANCEL_SAMPLE = 57, ERROR_SAMPLE = 59, CANCEL_LENGTH = 200, ERROR_LENGTH = 700 };
uint8_t TestBaseBank[CONFIRM_LENGTH + CURSOR_LENGTH + CANCEL_LENGTH + ERROR_LENGTH];

// A DirectSound that makes no buffers and keeps the size of each one asked
// for: the Windows layer's own effect code runs up to the request.
class CountingSound : public IDirectSound {
public:
    std::vector<DWORD> asked;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void **out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateSoundBuffer(LPCDSBUFFERDESC description, LPLPDIRECTSOUNDBUFFER buffer,
                                                IUnknown *) override
    {
        asked.push_back(description->dwBufferBytes);
        *buffer = nullptr;
        return DSERR_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE GetCaps(LPDSCAPS) override { return DSERR_UNSUPPORTED; }
    HRESULT STDMETHODCALLTYPE DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER, LPLPDIRECTSOUNDBUFFER) override
    {
        return DSERR_UNSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE SetCooperativeLevel(HWND, DWORD) override { return DS_OK; }
    HRESULT STDMETHODCALLTYPE Compact() override { return DS_OK; }
    HRESULT STDMETHODCALLTYPE GetSpeakerConfig(LPDWORD) override { return DSERR_UNSUPPORTED; }
    HRESULT STDMETHODCALLTYPE SetSpeakerConfig(DWORD) override { return DSERR_UNSUPPORTED; }
    HRESULT STDMETHODCALLTYPE Initialize(LPCGUID) override { return DS_OK; }
};
CountingSound Sound;

int BuffersAskedFor(int length)
{
    DWORD size = (DWORD)EffectFrames(length, PITCH_OWN_RATE) * 2;
    return (int)std::count(Sound.asked.begin(), Sound.asked.end(), size);
}

}  // namespace

void UseCountingSounds()
{
    memset(SoundBankTable, 0, sizeof SoundBankTable);
    SoundBankTable[CONFIRM_SAMPLE] = {0, CONFIRM_LENGTH};
    SoundBankTable[CURSOR_SAMPLE] = {CONFIRM_LENGTH, CURSOR_LENGTH};
    SoundBankTable[CANCEL_SAMPLE] = {CONFIRM_LENGTH + CURSOR_LENGTH, CANCEL_LENGTH};
    SoundBankTable[ERROR_SAMPLE] = {CONFIRM_LENGTH + CURSOR_LENGTH + CANCEL_LENGTH, ERROR_LENGTH};
    BaseBankBuffer = TestBaseBank;
    BaseBankBytes = sizeof TestBaseBank;
    DirectSoundObject = &Sound;
    ClearSounds();
}

int CursorSounds() { return BuffersAskedFor(CURSOR_LENGTH); }
int ConfirmSounds() { return BuffersAskedFor(CONFIRM_LENGTH); }
int CancelSounds() { return BuffersAskedFor(CANCEL_LENGTH); }
int ErrorSounds() { return BuffersAskedFor(ERROR_LENGTH); }
void ClearSounds() { Sound.asked.clear(); }

void WithGameDrawing::SetUp()
{
    WithFrame::SetUp();
    if (!GlyphTable) {
        HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(112), "KANJI");
        GlyphTable = (const uint8_t *)LockResource(LoadResource(nullptr, found));
    }
    static bool tablesFilled = false;
    if (!tablesFilled) {
        FillSinCosTable();  // as the game's start does
        tablesFilled = true;
    }
    memset(MainMem, 0, MAIN_MEMORY_SIZE);
    table = (uint32_t *)GameMemory(MEM_ORDERING_TABLE_A);
    ClearOTagR(table, ORDERING_ENTRIES);
    packets = packet = GameMemory(TEST_PACKETS);
    PacketAreaEnd = GameMemory(TEST_PACKETS + PACKET_AREA_SIZE);
    PacketBudget = FRAME_PACKET_BUDGET;
    FrameCounter = 0;
    DebugMode = 1;
    HiddenWordMatched = 0;
    NoBlending = 0;
    OpaqueFallback = 1;
    ScaledLayerSwitch = 0;
    memset(LevelTextureWords, 0, sizeof LevelTextureWords);
    memset(BlockChain, 0, sizeof BlockChain);
    ViewMatrix = {};
    memset(ViewTranslation, 0, sizeof ViewTranslation);
    memset(ViewAngles, 0, sizeof ViewAngles);
    memset(LightAngles, 0, sizeof LightAngles);
    MessageWindowSheet = nullptr;
    MessageScriptRunner = nullptr;
    memset(TempBlock, 0, sizeof TempBlock);
    MessageOptions = 0;
    ClearMessageUploads();
    PartyTakingPart = 1;
    ControlledMember = 0;
    PartySize = 1;
    // The Windows layer's picture options as its configuration file's
    // defaults leave them, and its sound over the counting DirectSound.
    SmallScreenSetting = 0;
    PictureSizeSetting = 11;
    UseCountingSounds();
    memset(PadEvents, 0, sizeof PadEvents);
    for (int member = 0; member < 4; member++) {
        MemberControls[member].padNumber = PAD_NONE;
    }
    // Empty pools, and every spawn (also one a full pool refuses) entered
    // in the spawn log with its type, where the tests of the routines that
    // spawn read it.
    ResetPools();
    ClearSpawnLog();
    ObjectTraceSink = LogSpawnLine;
}

std::vector<uint32_t *> WithGameDrawing::Chain(const uint32_t *entry) const
{
    std::vector<uint32_t *> chain;
    for (uint32_t link = *entry & 0xFFFFFF; link != PACKET_END; link = *(uint32_t *)(uintptr_t)link & 0xFFFFFF) {
        uint32_t *p = (uint32_t *)(uintptr_t)link;
        if (p >= table && p < table + ORDERING_ENTRIES) {
            break;
        }
        chain.push_back(p);
    }
    return chain;
}

std::vector<uint32_t *> WithGameDrawing::AllPackets() const
{
    std::vector<uint32_t *> all;
    for (int i = ORDERING_ENTRIES - 1; i >= 0; i--) {
        for (uint32_t *p : Chain(&table[i])) {
            all.push_back(p);
        }
    }
    return all;
}

void WithGameDrawing::DrawTable()
{
    device.ClearCalls();
    DrawOTag(table + ORDERING_ENTRIES - 1);
}

// Entries tessel3d.dll exports as aliases of its shared empty bodies; the
// linked objects carry only the bodies.
extern "C" void TESSEL_API UnnamedEntry762(void *) {}
extern "C" int32_t TESSEL_API CdControlB(uint32_t, uint8_t *, uint8_t *) { return 0; }
