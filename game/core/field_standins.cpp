// Stand-ins for the field routines the scripts call that are not built
// yet: each records its call in the stand-in log.
#include "core/field_standins.h"
#include "core/stand_in_log.h"

MessageWindow *FieldMessageWindow;
void SpawnEffectNearListener(ObjectRecord *object, int type, int parameter1, int parameter2)
{
    RecordStandInCall("SpawnEffectNearListener", object, type, parameter1);
    (void)parameter2;
}
int CollectCameraFaces(const int32_t *, int, int32_t[][4][3], int) { return 0; }
