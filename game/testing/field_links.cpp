// What the field tests link in place of tessel3d.dll's aliased entries and
// the game's console sound set-up.
#include "tessel_api.h"
#include <stdint.h>
#include "field/field.h"
#include "maps/map_load.h"

extern "C" int32_t TESSEL_API DrawSync(int32_t) { return 0; }
void ApplyMapReverb(const MapDescriptor *) {}
