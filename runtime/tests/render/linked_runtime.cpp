/*
 * Allocates zeroed emulated video memory, then builds the tables and geometry state the linked
 * renderers need.
 */
#include "linked_runtime.h"
#include "render.h"
#include "console/geometry.h"
#include "tessel3d/setup.h"
#include <stdlib.h>

void LoadLinkedRuntime()
{
    EmulatedVram = (uint16_t *)calloc(VIDEO_MEMORY_SIZE, 1);
    BuildTexelTableA();
    BuildTexelTableB();
    BuildScreenTable();
    CreateTranslationTables(1.0f);
    InitGeom();
}
