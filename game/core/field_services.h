// What the scripts, the camera and the item offer need of field play:
// effects near the listener and the item and spell table
// (field_services.cpp), and the camera's wall probe (camera_probe.cpp).
#ifndef GAME_CORE_FIELD_SERVICES_H
#define GAME_CORE_FIELD_SERVICES_H

#include <stdint.h>
#include "core/message.h"
#include "core/object_record.h"
#include "core/party_records.h"

// Pool-3 effect n (type 192 + n, entry n of the map set's table G) at the
// object when the listener is within 1800 units: 1 when the pool took a
// record; 0 when full or too far (with the map-object helpers).
int SpawnEffectNearListener(ObjectRecord *object, int n, int row, int column);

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

#endif
