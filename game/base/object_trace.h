// The object trace: one text line per event (spawns, frees, hit searches,
// behaviours standing in for later ones) into a sink a test or a debug run
// installs.  With no sink a trace point costs one null test.
#ifndef GAME_BASE_OBJECT_TRACE_H
#define GAME_BASE_OBJECT_TRACE_H

#include <stdarg.h>
#include "base/object_record.h"

typedef void (*TraceSink)(const char *line);
extern TraceSink ObjectTraceSink;

#define TRACE_EVENT(...)                  \
    do {                                  \
        if (ObjectTraceSink) {            \
            TraceEvent(__VA_ARGS__);      \
        }                                 \
    } while (0)

// Both format the line and hand it to the sink, which must be set.
void TraceEvent(const char *format, ...) __attribute__((format(printf, 1, 2)));
void TraceEventV(const char *format, va_list arguments);

// A record by its list and slot: m0 (member), e3 (enemy), o12 (map object),
// d5 (drop), p2:17 (pool 2 slot 17), caster (the effect caster), null;
// anything else by its address.
struct TraceName {
    char text[20];
};
TraceName NameOf(const ObjectRecord *record);

#endif
