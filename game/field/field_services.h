// What the scripts, the camera and the item offer need of field play:
// effects near the listener, the item and spell table, the map's random
// items and a member hurt by a share of its HP (field_services.cpp), and
// the camera's wall probe (camera_probe.cpp).
#ifndef GAME_FIELD_FIELD_SERVICES_H
#define GAME_FIELD_FIELD_SERVICES_H

#include <stdint.h>
#include "drawing/message.h"
#include "base/object_record.h"
#include "base/party_records.h"

// --- Near the listener: sounds and effects only within range ------------------------------
// The length of a vector in world units.
int32_t UnitLength(int32_t dx, int32_t dy, int32_t dz);
// World-unit distance between the record and the listener.
int32_t ListenerDistance(const ObjectRecord *record);
// World-unit distance between two records.
int32_t RecordDistance(const ObjectRecord *a, const ObjectRecord *b);
// The record's sound at twice the volume when the listener is within 2000
// units; 1 when it played.
int32_t PlaySoundNearListener(ObjectRecord *record, int sample, int pitch, int volume);
// Pool-3 effect n (type 192 + n, entry n of the map set's table G) at the
// object when the listener is within 1800 units: 1 when the pool took a
// record; 0 when full or too far.
int SpawnEffectNearListener(ObjectRecord *object, int n, int row, int column);
// The same as a pool-1 object.
int32_t SpawnPool1EffectNearListener(ObjectRecord *record, int n, int row, int column);
// The sound at a volume falling off linearly to 0 at the range.
int32_t PlayDistanceScaledSound(ObjectRecord *record, int sample, int pitch, int volume, int32_t range);


// Row, entry of the item and spell table of the loaded field data (the
// state block's table of rows); null past the table or the block.
ItemSpellRecord *ItemSpellRecordAt(int row, int entry);

// The wall probe: the quads of the map's static room models in half of
// the nine cells around the eye position (20.12): half 0 the cells of the
// first CAMERA_PROBE_HALF in scan order (z, then x, rising), half 1 the
// rest; at most CAMERA_PROBE_FACES a cell and max in all.  Quads are in the
// models' own units (world units, y pointing down); semi-transparent faces
// are left out.
enum { CAMERA_PROBE_FACES = 99, CAMERA_PROBE_HALF = 5 };
int CollectCameraFaces(const int32_t *eye, int half, int32_t quads[][4][3], int max);

// One of the 8 item codes of a row of the loaded map's item table.
int32_t PickRandomItem(int32_t row, int32_t range);
// 0 while the member's hit timer runs, else the hit-reaction spawn's result.
int32_t DamageMemberByPercent(ObjectRecord *member, int32_t percent, int32_t kind);

#endif
