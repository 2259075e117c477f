// Stand-ins for the field routines the scripts call that are not built
// yet: each records its call in the stand-in log.
#include "core/field_standins.h"
#include "core/stand_in_log.h"

MessageWindow *FieldMessageWindow;
