// The search for the game CD: the CD-ROM drive whose root holds the
// file "Orvel&Tamry".
#include "launcher.h"

static const char CdFileName[] = "@:\\Orvel&Tamry";
char CdPath[sizeof CdFileName];

static BOOL CdFileOpens(char drive)
{
    CdPath[0] = drive;
    HANDLE file = CreateFileA(CdPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return FALSE;
    }
    CloseHandle(file);
    return TRUE;
}

static BOOL SearchDrives()
{
    BOOL cdromX = FALSE, cdromZ = FALSE;
    for (char drive = 'C'; drive <= 'Z'; drive++) {
        char root[] = "@:\\";
        root[0] = drive;
        if (GetDriveTypeA(root) != DRIVE_CDROM) {
            continue;
        }
        cdromX |= drive == 'X';
        cdromZ |= drive == 'Z';
        if (CdFileOpens(drive)) {
            return TRUE;
        }
    }
    // Some CD-ROM changers show up as X: and Z: while the disc is read as P:.
    return cdromX && cdromZ && CdFileOpens('P');
}

int FindGameCd()
{
    lstrcpyA(CdPath, CdFileName);
    while (!SearchDrives()) {
        if (MessageBoxW(nullptr, L"Muß noch übersetzt werden!!!", L"???", MB_OKCANCEL | MB_TASKMODAL) == IDCANCEL) {
            return 1;
        }
    }
    CdPath[3] = 0;  // keep "X:\"
    return 0;
}
