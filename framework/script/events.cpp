// The event dispatch and the page windows' procedure.  Only the messages a
// bare application needs are turned into events here: close requests,
// mouse buttons and characters.
#include "script.h"
#include <windowsx.h>

int32_t DispatchEvent(Task *task, TesselEvent *event)
{
    if (task->userProc) {
        int32_t answer = task->userProc(event);
        if (answer != 0x7FFFFFFF) {
            return answer;
        }
    }
    int32_t code = event->event;
    if (code == 64) {
        return 0x7FFFFFFF;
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
    if ((code >= 1 && code <= 5) || (code >= 7 && code <= 10) || code == 16) {
        VarSetInt(task, "HOT", event->hot);
        VarSetInt(task, "MOUSE_X", event->mouseX);
        VarSetInt(task, "MOUSE_Y", event->mouseY);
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

// The page-window record of a live task's window, or null.
static PageWindow *PageOfWindow(HWND window)
{
    if (GetWindowLongA(window, 0) != WINDOW_CHECK) {
        return nullptr;
    }
    PageWindow *record = (PageWindow *)(intptr_t)GetWindowLongA(window, 4);
    if (!IsReadableMemory(record, sizeof *record) || record->check != PAGE_WINDOW_CHECK ||
        !TaskAlive(record->task)) {
        return nullptr;
    }
    return record;
}

static int32_t Deliver(Task *task, TesselEvent &event)
{
    int32_t result = DispatchEvent(task, &event);
    UpdatePageWindows(task);
    return result;
}

static LRESULT Handle(PageWindow *record, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Task *task = record->task;
    TesselEvent event = {};
    switch (message) {
    case WM_CLOSE:
        event.event = EV_CLOSE;
        if (task->modal || !Deliver(task, event)) {
            PostQuitMessage(0);
        }
        return 0;
    case WM_DESTROY:
        if (record->page == 1) {
            PostQuitMessage(0);
        }
        break;
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
    case WM_LBUTTONUP: case WM_RBUTTONUP: case WM_MBUTTONUP:
        if (task->modal) {
            return 0;
        }
        switch (message) {
        case WM_LBUTTONDOWN: event.event = EV_LBUTDN; event.button = 1; break;
        case WM_RBUTTONDOWN: event.event = EV_RBUTDN; event.button = 2; break;
        case WM_MBUTTONDOWN: event.event = EV_MBUTDN; event.button = 3; break;
        case WM_LBUTTONUP: event.event = EV_LBUTUP; break;
        case WM_RBUTTONUP: event.event = EV_RBUTUP; break;
        default: event.event = EV_MBUTUP; break;
        }
        event.window = record->page;
        event.mouseX = GET_X_LPARAM(lParam);
        event.mouseY = GET_Y_LPARAM(lParam);
        event.hot = -1;
        event.valid = 1;
        Deliver(task, event);
        return 0;
    case WM_CHAR:
        if (task->modal) {
            return 0;
        }
        event.event = EV_KEYDN;
        event.key = (int32_t)wParam;
        event.window = record->page;
        for (int i = 0; i < (LOWORD(lParam) ? LOWORD(lParam) : 1); i++) {
            Deliver(task, event);
        }
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// A script that ends inside a window procedure cannot unwind through the
// system's frames: the end is noted in the task and the message loop that
// dispatched the message returns it.
extern "C" LRESULT TESSEL_API TesselProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    PageWindow *record = PageOfWindow(window);
    if (!record) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    Task *task = record->task;
    try {
        return Handle(record, window, message, wParam, lParam);
    } catch (const TsEnd &end) {
        task->ended = 1;
        task->endValue = end.value;
    } catch (...) {
        task->ended = 1;
        task->endValue = 3;
    }
    return 0;
}
