// Console events in a list of our own, and the one root counter that the
// frame tick drives.  An event id is its record's address.
#include "runtime.h"
#include "tesskern.h"
#include <stddef.h>

// Keeps the opened events in a doubly linked list and moves each between disabled, enabled and
// delivered. PS_OpenEvent appends a disabled record, so EnableEvent must come before DeliverEvent
// can find it by class and spec. A delivery either marks the record and sets the one shared
// signal, or calls its handler; TestEvent and WaitEvent use up the mark and enable the record
// again. The root counter at the end feeds the same path: once set and then started, each frame
// tick delivers its event.
struct EventRecord {
    uint32_t eventClass;
    uint32_t status;
    uint32_t spec;
    uint32_t mode;
    EventHandler handler;
    EventRecord *previous;
    EventRecord *next;
};
// Offset 16 and size 28 hold only with 4-byte pointers (four words, then three pointers), which
// also lets a record's address pass as a 32-bit id.
static_assert(offsetof(EventRecord, handler) == 16, "EventRecord layout");
static_assert(sizeof(EventRecord) == 28, "EventRecord layout");

static EventRecord *EventHead;
static EventRecord *EventTail;
static HANDLE EventSignal;  // auto-reset, shared by every event

static HANDLE Signal()
{
    if (!EventSignal) {
        HANDLE made = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        // A non-null answer means another thread stored its handle first; that one stays and this
        // one is closed, so all callers share a single signal.
        if (InterlockedCompareExchangePointer(&EventSignal, made, nullptr)) {
            CloseHandle(made);
        }
    }
    return EventSignal;
}

// An id is only used once it is found in the list: an id never opened (or
// already closed) answers as a failed call instead of being followed.
static EventRecord *AsEvent(int32_t event)
{
    for (EventRecord *e = EventHead; e; e = e->next) {
        if ((int32_t)(intptr_t)e == event) {
            return e;
        }
    }
    return nullptr;
}

static bool IsCardCompletion(const EventRecord *e)
{
    return (e->eventClass == CARD_CLASS_SW || e->eventClass == CARD_CLASS_HW) && e->spec == CARD_SPEC_COMPLETE;
}

extern "C" int32_t TESSEL_API PS_OpenEvent(uint32_t eventClass, uint32_t spec, uint32_t mode, EventHandler handler)
{
    EventRecord *e = (EventRecord *)Malloc(sizeof *e);
    if (!e) {
        return -1;
    }
    *e = {eventClass, EVENT_DISABLED, spec, mode, handler, EventTail, nullptr};
    // With an empty list there is no tail to link from, so the record becomes the head as well as
    // the tail.
    if (EventTail) {
        EventTail->next = e;
    } else {
        EventHead = e;
    }
    EventTail = e;
    return (int32_t)(intptr_t)e;
}

extern "C" int32_t TESSEL_API CloseEvent(int32_t event)
{
    EventRecord *e = AsEvent(event);
    if (!e) {
        return 0;
    }
    (e->previous ? e->previous->next : EventHead) = e->next;
    (e->next ? e->next->previous : EventTail) = e->previous;
    // Freed only after both neighbours, or the head and tail, have let go of it; from here AsEvent
    // no longer finds the id.
    Free(e);
    return 1;
}

extern "C" int32_t TESSEL_API WaitEvent(int32_t event)
{
    EventRecord *e = AsEvent(event);
    if (!e || e->status == EVENT_DISABLED) {
        return 0;
    }
    // A record already delivered skips the wait and is just enabled again.
    if (e->status == EVENT_ENABLED) {
        WaitForSingleObject(Signal(), INFINITE);
    }
    e->status = EVENT_ENABLED;
    return 1;
}

extern "C" int32_t TESSEL_API TestEvent(int32_t event)
{
    EventRecord *e = AsEvent(event);
    if (!e) {
        return 0;
    }
    ResetEvent(Signal());
    // Card work completes at once, so its completion always tests true.
    if (e->status == EVENT_DELIVERED || IsCardCompletion(e)) {
        e->status = EVENT_ENABLED;
        return 1;
    }
    return 0;
}

// Acts on a disabled event only: a delivered one answers 0 and keeps its mark, so enabling twice
// loses no delivery.
extern "C" int32_t TESSEL_API EnableEvent(int32_t event)
{
    EventRecord *e = AsEvent(event);
    if (!e || e->status != EVENT_DISABLED) {
        return 0;
    }
    e->status = EVENT_ENABLED;
    return 1;
}

extern "C" int32_t TESSEL_API DisableEvent(int32_t event)
{
    EventRecord *e = AsEvent(event);
    if (!e || e->status == EVENT_DISABLED) {
        return 0;
    }
    e->status = EVENT_DISABLED;
    return 1;
}

// Takes the first match in opening order. With two mark-mode events of the same class and spec
// enabled, one delivery marks the older, and a second delivery, if that mark is still unused, goes
// to the newer.
static EventRecord *FindEvent(uint32_t eventClass, uint32_t spec, uint32_t status)
{
    for (EventRecord *e = EventHead; e; e = e->next) {
        if (e->eventClass == eventClass && e->spec == spec && e->status == status) {
            return e;
        }
    }
    return nullptr;
}

extern "C" void TESSEL_API DeliverEvent(uint32_t eventClass, uint32_t spec)
{
    EventRecord *e = FindEvent(eventClass, spec, EVENT_ENABLED);
    if (!e) {
        return;
    }
    // A marked record stops matching until its mark is used or withdrawn. A handler's record stays
    // enabled, so the handler runs on every delivery that finds it, before DeliverEvent returns.
    if (e->mode == EVENT_MODE_MARK) {
        e->status = EVENT_DELIVERED;
        SetEvent(Signal());
    } else if (e->handler) {
        e->handler();
    }
}

extern "C" void TESSEL_API UnDeliverEvent(uint32_t eventClass, uint32_t spec)
{
    ResetEvent(Signal());
    EventRecord *e = FindEvent(eventClass, spec, EVENT_DELIVERED);
    if (e && e->mode == EVENT_MODE_MARK) {
        e->status = EVENT_ENABLED;
    }
}

// --- Root counter ----------------------------------------------------------

static int32_t RootCounterStarted;
static int32_t RootCounterMode;

// Also stops the counter, so StartRCnt has to follow; the count argument is ignored because the
// frame tick sets the pace.
extern "C" int32_t TESSEL_API SetRCnt(uint32_t spec, uint16_t, int32_t mode)
{
    if (spec != ROOT_COUNTER_2) {
        return 0;
    }
    RootCounterStarted = 0;
    RootCounterMode = mode;
    return 1;
}

extern "C" int32_t TESSEL_API StartRCnt(uint32_t spec)
{
    if (spec != ROOT_COUNTER_2) {
        return 0;
    }
    RootCounterStarted = 1;
    return 1;
}

// A mode of 0x1001 passes the test, since masking leaves 0x1000; 0x0001 leaves 0 and raises
// nothing.
void TickRootCounter()
{
    // The interrupt field, mode bits 8-15, must ask for interrupts (0x1000).
    if (RootCounterStarted && (RootCounterMode & 0xFF00) == 0x1000) {
        DeliverEvent(ROOT_COUNTER_2, 2);
    }
}
