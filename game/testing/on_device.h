// The console runtime started on the real device as the game starts it,
// for the test programs that draw there: a base sound bank of the test's
// own, the geometry and sine tables, the graphics device (640 x 480 unless
// another resolution is asked for) at the full picture size.
#ifndef GAME_TESTING_ON_DEVICE_H
#define GAME_TESTING_ON_DEVICE_H

#include "tessel3d/system.h"
#include "base/archive.h"
#include "base/rotation.h"
#include "console/graphics.h"
#include "tessel3d/setup.h"

inline void StartConsoleOnDevice(int resolution = 2)
{
    static uint8_t bank[BASE_BANK_SIZE];
    BaseBankBuffer = bank;
    InitGeom();
    FillSinCosTable();
    InitGraphDevice(0, resolution);
    SetShift(0, 0, 11, 0);
}

#endif
