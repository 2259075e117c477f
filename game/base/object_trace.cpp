// The trace sink and the names records go by in it.
#include "base/object_trace.h"
#include "base/pools.h"
#include <stdarg.h>
#include <stdio.h>

// Formats one printf-style event at a time into a stack buffer and passes the line to the single
// installed sink, a global that starts out null. TRACE_EVENT tests that global before calling in,
// and the functions here call it without a second test. NameOf supplies record names for such
// lines and returns them by value, so several can appear in one event.
TraceSink ObjectTraceSink;

void TraceEventV(const char *format, va_list arguments)
{
    char line[160];
    // Longer text is cut to 159 characters plus the terminator. The buffer is gone once this
    // returns, so a sink must copy a line it wants to keep.
    vsnprintf(line, sizeof line, format, arguments);
    ObjectTraceSink(line);
}

void TraceEvent(const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    TraceEventV(format, arguments);
    va_end(arguments);
}

static bool InList(const ObjectRecord *record, const ObjectRecord *list, int count, int *index)
{
    if (record < list || record >= list + count) {
        return false;
    }
    *index = (int)(record - list);
    return true;
}

TraceName NameOf(const ObjectRecord *record)
{
    TraceName name;
    int i = 0;
    if (!record || record == &NullObjectRecord) {
        snprintf(name.text, sizeof name.text, "null");
    } else if (InList(record, PartyRecords, PARTY_CAPACITY, &i)) {
        snprintf(name.text, sizeof name.text, "m%d", i);
    } else if (record == &EffectCasterRecord) {
        snprintf(name.text, sizeof name.text, "caster");
    } else if (InList(record, EnemyRecords, ENEMY_CAPACITY, &i)) {
        snprintf(name.text, sizeof name.text, "e%d", i);
    } else if (InList(record, MapObjectRecords, MAP_OBJECT_CAPACITY, &i)) {
        snprintf(name.text, sizeof name.text, "o%d", i);
    } else if (InList(record, DropRecords, DROP_CAPACITY, &i)) {
        snprintf(name.text, sizeof name.text, "d%d", i);
    } else if (int pool = PoolOf(record)) {
        snprintf(name.text, sizeof name.text, "p%d:%d", pool, record->slot);
    } else {
        snprintf(name.text, sizeof name.text, "@%p", (const void *)record);
    }
    return name;
}
