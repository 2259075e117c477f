// The event dispatch: the host's user procedure first, else the event's
// words into the script variables and the global and main scripts; the
// pointer fields of events that no pointer message raised; and the wait
// for chosen events.
#include "script.h"

enum { NOT_HANDLED = 0x7FFFFFFF, EV_INSIDE_REGION = 64 };

static bool PointerEvent(int32_t code) { return (code >= 1 && code <= 5) || (code >= 7 && code <= 10) || code == 16; }

int32_t DispatchEvent(Task *task, TesselEvent *event)
{
    if (task->userProc) {
        int32_t answer = task->userProc(event);
        FlushAllPages(task);
        if (answer != NOT_HANDLED) {
            return answer;
        }
    }
    int32_t code = event->event;
    if (code == EV_INSIDE_REGION) {
        return NOT_HANDLED;
    }
    VarSetInt(task, "BUTTON", event->button);
    VarSetInt(task, "EVENT", code);
    switch (code) {
    case EV_ANI: VarSetInt(task, "ANI", event->ani); break;
    case EV_TIMER: VarSetInt(task, "TIMER", event->timer); break;
    case EV_COMMAND: VarSetInt(task, "COMMAND", event->command); break;
    case EV_XSAMPLE: VarSetInt(task, "XSAMPLE", event->key); break;
    case EV_KEYDN: case EV_KEYUP: VarSetInt(task, "KEY", event->key); break;
    }
    if (PointerEvent(code)) {
        int32_t x = event->mouseX, y = event->mouseY;
        ScaleToScript(task, &x, &y);
        VarSetInt(task, "HOT", event->hot);
        VarSetInt(task, "MOUSE_X", x);
        VarSetInt(task, "MOUSE_Y", y);
        VarSetInt(task, "VALID", event->valid);
    }
    if ((code >= 1 && code <= 10) || code == 16) {
        VarSetInt(task, "WINDOW", event->window);
    }
    int32_t global = RunInterpreter(task->global, 1);
    int32_t result = RunInterpreter(task->main, 1);
    return code == EV_CLOSE ? (global | result) : result;
}

void UpdatePageWindows(Task *task)
{
    for (int i = 0; i < 10; i++) {
        if (task->pages[i].window) {
            UpdateWindow(task->pages[i].window);
        }
    }
}

// The page window of pages 1 to 10 that is `window`, or null.
static PageWindow *MainPageOf(Task *task, HWND window)
{
    for (int i = 0; i < 10; i++) {
        if (window && task->pages[i].window == window) {
            return &task->pages[i];
        }
    }
    return nullptr;
}

void FillMouseFields(Task *task, HWND window, int32_t number, TesselEvent *event)
{
    POINT pointer;
    GetCursorPos(&pointer);
    HWND under = GetCapture();
    if (!under) {
        under = WindowFromPoint(pointer);
    }
    PageWindow *record = MainPageOf(task, under);
    if (record) {
        event->window = record->number;
    } else {
        event->window = number;
        record = PageOfWindow(window);
        under = window;
    }
    ScreenToClient(under, &pointer);
    POINT at = record ? ClientToPage(record, pointer.x, pointer.y) : pointer;
    int width = record ? PageWidth(record->page) : 0, height = record ? PageHeight(record->page) : 0;
    event->valid = at.x >= 0 && at.x <= width && at.y >= 0 && at.y <= height;
    event->hot = event->valid && record ? PageHot(record, at.x, at.y) : -1;
    event->mouseX = at.x;
    event->mouseY = at.y;
}

// --- Waiting for events -----------------------------------------------------------------
// A user procedure of the wait notes each event's code (moves inside a
// region excepted) and answers 0, so that no script runs meanwhile.
static int32_t WaitRecorded = -1;

static int32_t TESSEL_API RecordWaitedEvent(TesselEvent *event)
{
    if (event->event != EV_INSIDE_REGION) {
        WaitRecorded = event->event;
    }
    return 0;
}

void WaitForEvents(Task *task, const int32_t *codes, int count)
{
    TesselUserProc saved = task->userProc;
    task->userProc = RecordWaitedEvent;
    WaitRecorded = -1;
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
        if (task->ended) {
            // A script ended in a window procedure: its end goes on outwards.
            task->userProc = saved;
            throw TsEnd{task->endValue};
        }
        int32_t recorded = WaitRecorded;
        WaitRecorded = -1;
        for (int i = 0; recorded >= 0 && i < count; i++) {
            if (codes[i] == recorded) {
                VarSetInt(task, "WAITEVENT", recorded);
                task->userProc = saved;
                return;
            }
        }
    }
    // The quit message: the application is ending; the task's noted end
    // takes it to the outer message loop.
    TesselErrorHandler();
}
