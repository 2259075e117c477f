// The console card entries tessel3d.dll answers from its export table
// alone, for the test programs that link the runtime's objects: the card
// layer starts the card through them.
#include "tessel3d/system.h"

extern "C" void TESSEL_API InitCARD(int32_t) {}
extern "C" int32_t TESSEL_API StartCARD(void) { return 0; }
extern "C" void TESSEL_API _bu_init(void) {}
extern "C" int32_t TESSEL_API _card_status(int32_t) { return 0; }
