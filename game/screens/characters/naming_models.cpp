// The naming screens' character models: the state block's class model sets
// and motion sets read into the model area, the carousel's records and the
// naming model that shows the chosen character.
#include "screens/characters/naming.h"
#include <string.h>
#include "base/archive.h"
#include "base/data_block.h"
#include "base/memory_map.h"
#include "base/models.h"
#include "drawing/renderers.h"

NamingModelSlots NamingModels;
ObjectRecord CarouselModels[CAROUSEL_MODELS];
ObjectRecord NamingModel;

// Header slots 7 (model sets, 8-byte entries: archive entry and descriptor)
// and 27 (motion sets, archive entries).
enum { CLASS_MODEL_SETS = 0x2C, CLASS_MOTION_SETS = 0x7C };
// Motion record: joint count, part count and frame count.
enum { MOTION_JOINTS = 0x12, MOTION_PARTS = 0x14, MOTION_FRAME_COUNT = 0x16 };

static uint16_t MotionWord(const uint8_t *motion, int at) { return *(const uint16_t *)(motion + at); }

void LoadNamingModels()
{
    memset(&NamingModels, 0, sizeof NamingModels);
    DataBlock *block = LevelBlock(LEVEL_STATE);
    if (!block) return;
    uint8_t *at = GameMemory(MEM_MODEL_AREA);
    int sets = BlockSlot(block, CLASS_MODEL_SETS) ? ListLength(block, CLASS_MODEL_SETS, 8) : 0;
    for (int i = 0; i < sets && i < CAROUSEL_MODELS; i++) {
        const uint32_t *entry = (const uint32_t *)(BlockSlot(block, CLASS_MODEL_SETS) + 8 * i);
        uint8_t *set = at;
        at = ReadArchiveEntry((const ArchiveEntry *)(uintptr_t)entry[0], set);
        NamingModels.meshCount[i] = RelocateModelSet((uint32_t *)set, entry, &NamingModels.meshes[i]);
    }
    int motions = BlockSlot(block, CLASS_MOTION_SETS) ? ListLength(block, CLASS_MOTION_SETS, 4) : 0;
    for (int j = 0; j < motions && j < CAROUSEL_MODELS; j++) {
        uint8_t *set = at;
        at = ReadArchiveEntry((const ArchiveEntry *)ListAddress(block, CLASS_MOTION_SETS, j, 4), set);
        NamingModels.motionCount[j] = RelocateMotionSet((uint32_t *)set, &NamingModels.motions[j]);
    }
}

const uint8_t *NamingMotion(const ObjectRecord *record)
{
    int set = record->animationSet, animation = record->animation;
    if (set >= CAROUSEL_MODELS || animation < 0 || animation >= NamingModels.motionCount[set]) return nullptr;
    return (const uint8_t *)(uintptr_t)NamingModels.motions[set][animation];
}

int NamingMotionFrames(const ObjectRecord *record)
{
    const uint8_t *motion = NamingMotion(record);
    return motion ? MotionWord(motion, MOTION_FRAME_COUNT) : 0;
}

// A motion drives as many parts as it names: the slot must hold that many
// meshes, and the frame must be one of the motion's.
uint8_t *DrawNamingModel(uint32_t *table, uint8_t *packet, ObjectRecord *record, int slot)
{
    const uint8_t *motion = NamingMotion(record);
    if (!motion || slot < 0 || slot >= CAROUSEL_MODELS || !NamingModels.meshes[slot]) return packet;
    if (MotionWord(motion, MOTION_PARTS) > NamingModels.meshCount[slot]) return packet;
    if (record->frame < 0 || record->frame >= MotionWord(motion, MOTION_FRAME_COUNT)) return packet;
    return DrawCharacterModel(table, packet, motion, NamingModels.meshes[slot], PlacementOf(record), record->frame, 0);
}
