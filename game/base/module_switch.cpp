// Code modules as the PC reads them: a module's read switches the routine
// tables, and the map-object modules' resets run at every map-set switch.
#include "base/module_switch.h"
#include "base/archive.h"
#include "base/objects.h"

static void NoReset() {}

ModuleReset MapObjectModuleResets[MAP_OBJECT_MODULE_RESETS] = {
    NoReset, NoReset, NoReset, NoReset, NoReset, NoReset, NoReset, NoReset, NoReset, NoReset, NoReset,
};

int32_t SwitchMapHandlers(uint8_t *destination)
{
    uintptr_t module = (uintptr_t)destination;
    if (module == STATE_MODULE) {
        return 1;
    }
    ResetNullObjectRecord();
    if (module == AREA_MODULE) {
        SwitchAreaHooks();
        return 1;
    }
    if (module == MAP_MODULE) {
        SwitchMapSetTables();
        return 1;
    }
    return 0;
}

// SwitchAreaHooks and SwitchMapSetTables live with the map sets (map_load.cpp).
