// Stand-ins for the event and item scripts, the map call-outs, the field
// camera and the camera scripts, and the routines only they call: empty
// routines that record their calls.  Field play runs on them until the
// scripts and the camera are built.
#include <string.h>
#include "core/call_outs.h"
#include "core/camera.h"
#include "core/combat.h"
#include "core/event_script.h"
#include "core/item_scripts.h"
#include "core/party_update.h"
#include "core/stand_in_log.h"

// --- Event scripts ---------------------------------------------------------------------------
uint8_t PendingScriptList[1 + SCRIPT_LIST_ENTRIES];
// The first byte is a count and the script numbers follow it, the layout RunScriptList reads.
uint8_t FrameScriptList[1 + SCRIPT_LIST_ENTRIES];

void RunEventScript(DataBlock *map, ObjectRecord *object, int32_t script)
{
    (void)map;
    // Numbers from NO_SCRIPT upwards mean that there is nothing to run, so they return before the
    // log is touched; a logged call therefore stands for a real script number.
    if (script >= NO_SCRIPT) {
        return;
    }
    RecordStandInCall("RunEventScript", object, script, 0);
}

void RunEventScriptNow(DataBlock *map, ObjectRecord *object, int32_t script) { RunEventScript(map, object, script); }

void RunScriptList(DataBlock *map, ObjectRecord *object, uint8_t *list)
{
    // A count above SCRIPT_LIST_ENTRIES is cut there so that the read stays inside the list. An
    // entry of NO_SCRIPT is passed over by RunEventScript and does not end the loop.
    for (int i = 0; i < list[0] && i < SCRIPT_LIST_ENTRIES; i++) {
        RunEventScript(map, object, list[1 + i]);
    }
}

// The log gets the list's count, not its entries. The list is neither run nor emptied here, so its
// scripts stay pending after the call.
void RunPendingScripts(DataBlock *map) { RecordStandInCall("RunPendingScripts", map, PendingScriptList[0], 0); }
void RunFrameScripts(DataBlock *map) { RecordStandInCall("RunFrameScripts", map, FrameScriptList[0], 0); }

// --- Item scripts and call-outs -----------------------------------------------------------------
int32_t TriggerGuard;

void RunItemUseScript(ObjectRecord *member, int32_t slot) { RecordStandInCall("RunItemUseScript", member, slot, 0); }

int32_t RunEquipmentTrigger(ObjectRecord *member, int32_t event)
{
    RecordStandInCall("RunEquipmentTrigger", member, event, 0);
    // Callers get zero whatever the event, and the call still shows in the log.
    return 0;
}

void PlaceCallOuts() {}

// --- Camera ---------------------------------------------------------------------------------------
void UpdateCamera(int32_t mode) { RecordStandInCall("UpdateCamera", nullptr, mode, 0); }
void ResetCamera() { RecordStandInCall("ResetCamera", nullptr, 0, 0); }
void SyncCameraAngles() { RecordStandInCall("SyncCameraAngles", nullptr, 0, 0); }
// Returns zero without a log entry, as CameraLookAngles does, so a test cannot tell from the log
// that it was called.
int32_t MaxPartySpread() { return 0; }
int32_t CameraLookAngles() { return 0; }
void ApplyViewPreset(int32_t preset) { RecordStandInCall("ApplyViewPreset", nullptr, preset, 0); }
void SelectViewLimits() {}

void StartCameraScript(ObjectRecord *object, int32_t script, int32_t argument)
{
    RecordStandInCall("StartCameraScript", object, script, argument);
}
void RunCameraScript() {}
void EndCameraScript() { RecordStandInCall("EndCameraScript", nullptr, 0, 0); }

// --- Floating numbers and the combat routines the scripts call ----------------------------------------
void AddFloatingNumber(const int32_t position[3], int32_t value, int32_t colourKind)
{
    // The position takes the log's object place as a bare pointer.
    RecordStandInCall("AddFloatingNumber", position, value, colourKind);
}
void UpdateFloatingNumbers() {}

int32_t PickRandomItem(int32_t row, int32_t range)
{
    RecordStandInCall("PickRandomItem", nullptr, row, range);
    return 0;
}

int32_t DamageMemberByPercent(ObjectRecord *member, int32_t percent, int32_t kind)
{
    RecordStandInCall("DamageMemberByPercent", member, percent, kind);
    return 0;
}

ItemSpellRecord *CastItemEffect(ObjectRecord *object, int32_t row, int32_t entry, int32_t first, int32_t second)
{
    (void)first;
    (void)second;
    // A log entry has room for one pointer and two numbers, so the last two arguments are dropped.
    RecordStandInCall("CastItemEffect", object, row, entry);
    // Callers must be ready for a null record.
    return nullptr;
}
