// What the scripts, the camera and the item offer need of field play that
// is not built yet: declared here, defined by stand-ins that record their
// calls in the stand-in log (stand_in_log.h).
#ifndef GAME_CORE_FIELD_STANDINS_H
#define GAME_CORE_FIELD_STANDINS_H

#include <stdint.h>
#include "core/message.h"
#include "core/object_record.h"
#include "core/party_records.h"

// A pool effect placed near the listener (the map objects' services).
void SpawnEffectNearListener(ObjectRecord *object, int type, int parameter1, int parameter2);

// Row, entry of the item and spell table of the loaded field data.
ItemSpellRecord *ItemSpellRecordAt(int row, int entry);

// The wall probe: the quads of the map's static models in half (0 or 1)
// of the nine cells around the eye position, at most max.
enum { CAMERA_PROBE_FACES = 99 };
int CollectCameraFaces(const int32_t *eye, int half, int32_t quads[][4][3], int max);

#endif
