// The game's start and end on Windows: the CD search, the renderer dialog
// and what must exist before the console game runs, and the shutdown.
#include "platform/startup.h"
#include "tessel3d/system.h"
#include <stdlib.h>
#include <string.h>
#include "console/geometry.h"
#include "console/graphics.h"
#include "base/archive.h"
#include "base/rotation.h"
#include "platform/config.h"
#include "platform/input.h"
#include "platform/music.h"
#include "platform/platform.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "quit.h"
#include "tessel3d/setup.h"
#include "tesskern/bitmap.h"

// Finds the game CD, sets up what the console game needs and takes it down at the end. The search
// leaves the drive letter in TitlePath and LanguageFolder, and StartGame goes no further until a
// CD is found. ShutDownGame undoes the set-up in an order of its own, saving the configuration
// early and leaving COM for last.
static bool MarkerOpens(const char *path)
{
    int32_t handle = PCopen(path, 0, 0);
    if (handle < 0) {
        return false;
    }
    PCclose(handle);
    return true;
}

UINT(WINAPI *CdDriveType)(const char *root) = GetDriveTypeA;
bool (*CdMarkerOpens)(const char *path) = MarkerOpens;

static const char NoDrive = '@';
static const char FullTitlePath[] = "@:\\Orvel&Tamry";

char SearchGameCd()
{
    // An earlier pass has cut the text and changed its letter, so each pass starts from the full
    // path.
    strcpy(TitlePath, FullTitlePath);
    char found = NoDrive;
    bool xIsCd = false, zIsCd = false;
    for (char letter = 'C'; letter <= 'Z' && found == NoDrive; letter++) {
        char root[3] = {letter, ':', 0};
        TitlePath[0] = letter;
        // Only CD-ROM drives are asked for the marker; the same file on a hard disk does not
        // count.
        if (CdDriveType(root) == DRIVE_CDROM) {
            xIsCd |= letter == 'X';
            zIsCd |= letter == 'Z';
            if (CdMarkerOpens(TitlePath)) {
                found = letter;
            }
        }
    }
    if (found == NoDrive && xIsCd && zIsCd) {
        TitlePath[0] = 'P';
        if (CdMarkerOpens(TitlePath)) {
            found = 'P';
        }
    }
    TitlePath[0] = found;
    LanguageFolder[0] = found;
    // Index 3 follows the backslash: "D:\Orvel&Tamry" becomes "D:\".
    TitlePath[3] = 0;
    return found;
}

void FindGameCd()
{
    while (SearchGameCd() == NoDrive) {
        if (MessageBoxA(nullptr, "Please insert Orvel & Tamry CD!", "Erreur", MB_OKCANCEL | MB_TASKMODAL) ==
            IDCANCEL) {
            exit(NO_CD_EXIT_CODE);
        }
    }
}

static const char *DialogTexts[] = {"Orvel & Tamry", "Selection Renderer", "D\xe9" "finition de l'\xe9" "cran", "OK",
                                    "Annuler"};

static void ChooseRenderer()
{
    HPALETTE palette = nullptr;
    HBITMAP bitmap = LoadBitmapEx(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(RENDERER_BITMAP), &palette);
    Setup3DDevice(bitmap, palette, DialogTexts);
    if (bitmap) {
        DeleteObject(bitmap);
    }
    if (palette) {
        DeleteObject(palette);
    }
}

void ShutDownGame()
{
    ReleaseInputDevice();
    SaveConfiguration();
    // The stream may still play through a DirectSound object that ReleaseSound frees, so it stops
    // first.
    StopMusic();
    ReleaseSound();
    if (GameWindow) {
        DestroyWindow(GameWindow);
    }
    CloseVideoPlayer();
    DestroyVideoWindow();
    RestoreWaveOutVolumes();
    CoUninitialize();
}

void StartGame()
{
    FindGameCd();
    ChooseRenderer();
    CoInitialize(nullptr);
    SaveWaveOutVolumes();
    InitGeom();
    FillSinCosTable();
    BaseBankBuffer = (uint8_t *)malloc(BASE_BANK_SIZE);  // never freed
    MapBankBuffer = (uint8_t *)malloc(MAP_BANK_SIZE);
    // Must be registered before the runtime makes its window, or DirectSoundObject stays null and
    // no effect plays.
    SetWindowCallback(OnWindowCreated);
    LoadConfiguration();
}
