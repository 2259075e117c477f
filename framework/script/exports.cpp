// The exported task interface.  No exception leaves these functions: the
// end of a script (tsEnd) is noted in the task and returned by the message
// loop, or answered as the function's failure value.
#include "script.h"
#include <string.h>

// Gives a host program plain C functions to create a task, run its message loop, send it events,
// run scripts and reach script variables. A host creates the task, enters the loop and deletes the
// task at the end. Scripts run inside Guarded, which turns an escaping exception into task->ended
// and task->endValue; RunLoop looks at these after each dispatched message and returns the value.
// Most entries first test the handle with CheckedTask and answer 0 or null if it is refused.
void SettingsPathOf(const char *program, char *out);

extern "C" int TESSEL_API TesselErrorHandler(void)
{
    // Does not return to its caller. The value 3 is also what Guarded notes for an exception other
    // than TsEnd.
    throw TsEnd{3};
}

// Runs `body` for a live task; the end of the scripts is noted in the task.
template <typename Result, typename Body>
static Result Guarded(Task *task, Result failure, Body body)
{
    try {
        return body();
    } catch (const TsEnd &end) {
        // The body may have deleted the task, so it is written to only while TaskAlive still knows
        // it.
        if (TaskAlive(task)) {
            task->ended = 1;
            task->endValue = end.value;
        }
    } catch (...) {
        if (TaskAlive(task)) {
            task->ended = 1;
            task->endValue = 3;
        }
    }
    return failure;
}

extern "C" Task *TESSEL_API TesselInitTask(HINSTANCE instance, const TesselWindowEntry *windows, Task **out)
{
    Task *task = (Task *)Malloc(sizeof(Task));
    // Stored before TaskInit, so that code called during start-up can already reach the task
    // through the host's variable.
    if (out) {
        *out = task;
    }
    try {
        TaskInit(task, instance, windows, nullptr, 0);
        return task;
    } catch (const TsEnd &end) {
        // The application ended during start-up: its host leaves through
        // the quit message with the script's end value.
        PostQuitMessage(end.value);
    } catch (...) {
    }
    // Tears down what TaskInit had set up so far. The separate try makes sure that the memory is
    // freed and *out cleared even if this throws.
    try {
        TaskDestroy(task);
    } catch (...) {
    }
    Free(task);
    SetSystemPaletteUseEx(0);
    if (out) {
        *out = nullptr;
    }
    return nullptr;
}

static int32_t RunLoop(Task *task, int32_t show, TesselIdleProc idle)
{
    task->ended = 0;
    TesselEvent event = {};
    // An event of all zeros is the first run of the scripts, before the first window is shown. If
    // they end here, the loop is not entered.
    Guarded(task, 0, [&] { return DispatchEvent(task, &event); });
    UpdatePageWindows(task);
    if (task->ended) {
        return task->endValue;
    }
    ShowWindow(task->pages[0].window, show);
    MSG message;
    for (;;) {
        if (idle) {
            // With an idle procedure the loop never blocks: idle(0) is called whenever the queue
            // is empty and idle(1) after each dispatched message.
            if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
                idle(0);
                continue;
            }
        } else if (GetMessageA(&message, nullptr, 0, 0) <= 0) {
            break;
        }
        // PeekMessageA hands out WM_QUIT like any other message, so it must be tested for here;
        // GetMessageA has already reported it by returning 0.
        if (message.message == WM_QUIT) {
            break;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
        // Scripts run inside window procedures during the dispatch, so their end can only be seen
        // here, through the flag set by Guarded.
        if (task->ended) {
            return task->endValue;
        }
        if (idle) {
            idle(1);
        }
    }
    // For WM_QUIT this is the exit code given to PostQuitMessage.
    return (int32_t)message.wParam;
}

extern "C" int32_t TESSEL_API TesselMessageLoop(Task *task, int32_t show)
{
    return CheckedTask(task) ? RunLoop(task, show, nullptr) : 0;
}

extern "C" int32_t TESSEL_API TesselMessageLoopEx(Task *task, int32_t show, TesselIdleProc idle)
{
    return CheckedTask(task) ? RunLoop(task, show, idle) : 0;
}

extern "C" int32_t TESSEL_API TesselDeleteTaskEx(Task *task, int32_t exitFlag)
{
    if (!CheckedTask(task)) {
        return 0;
    }
    // Set before TaskDestroy, because the task is gone afterwards.
    task->exitFlag = exitFlag;
    try {
        TaskDestroy(task);
    } catch (...) {
    }
    Free(task);
    SetSystemPaletteUseEx(0);
    return 1;
}

extern "C" int32_t TESSEL_API TesselDeleteTask(Task *task) { return TesselDeleteTaskEx(task, 1); }

extern "C" int32_t TESSEL_API TesselExecute(const char *fileName, int32_t console)
{
    // Without a file name the program's first argument is used; if there is none, the answer is 0
    // and no task is made.
    if (!fileName) {
        if (TkArgc() < 2) {
            return 0;
        }
        fileName = TkArgv()[1];
    }
    Task *task = (Task *)Malloc(sizeof(Task));
    int32_t result = 1;
    try {
        TaskInit(task, GetModuleHandleA(nullptr), nullptr, fileName, console);
    } catch (...) {
        // Any exception out of TaskInit gives 0, a TsEnd included. The task is destroyed and freed
        // in either case.
        result = 0;
    }
    try {
        task->exitFlag = 0;
        TaskDestroy(task);
    } catch (...) {
    }
    Free(task);
    return result;
}

extern "C" int32_t TESSEL_API TesselInitError(void)
{
    return ScriptBox(nullptr, "Unable to initialize", MB_ICONEXCLAMATION | MB_TASKMODAL);
}

extern "C" TesselUserProc TESSEL_API TesselSetUserProc(Task *task, TesselUserProc proc)
{
    if (!CheckedTask(task)) {
        return nullptr;
    }
    // The old procedure is returned so that the host can put it back later. Null can mean either
    // that none was set or that the task was refused.
    TesselUserProc previous = task->userProc;
    task->userProc = proc;
    return previous;
}

extern "C" int32_t TESSEL_API TesselSendEventEx(Task *task, TesselEvent *event)
{
    if (!CheckedTask(task)) {
        return 0;
    }
    int32_t result = Guarded(task, 0, [&] { return DispatchEvent(task, event); });
    UpdatePageWindows(task);
    return result;
}

extern "C" int32_t TESSEL_API TesselSendEvent(Task *task, int32_t code)
{
    // All other fields are 0, so a script sees BUTTON as 0 and, for a pointer event, a position
    // made from 0, 0.
    TesselEvent event = {};
    event.event = code;
    return TesselSendEventEx(task, &event);
}

extern "C" const char *TESSEL_API TesselGetProfile(Task *task)
{
    if (CheckedTask(task)) {
        return task->settingsPath;
    }
    // Without a valid task the path is derived from the running program. The buffer is static: the
    // next such call overwrites it, and the caller must not free it.
    static char path[MAX_PATH];
    char program[MAX_PATH];
    GetModuleFileNameA(nullptr, program, sizeof program);
    SettingsPathOf(program, path);
    return path;
}

extern "C" Par *TESSEL_API TesselLoadPar(Task *task, const char *fileName, uint32_t flags)
{
    if (!CheckedTask(task)) {
        return nullptr;
    }
    Par *par = NewPar();
    // Both a refused load and an exception give false, and the Par is then released here. A loaded
    // one belongs to the caller, who gives it back with TesselFreePar.
    bool loaded = Guarded(task, false, [&] { return ParLoad(par, fileName, task, flags, false); });
    if (!loaded) {
        ParDestroy(par);
        Free(par);
        return nullptr;
    }
    return par;
}

extern "C" Par *TESSEL_API TesselCreateEmptyPar(Task *task)
{
    if (!CheckedTask(task)) {
        return nullptr;
    }
    Par *par = NewPar();
    ParCreateEmpty(par, task);
    return par;
}

extern "C" void TESSEL_API TesselFreePar(Par *par)
{
    if (par) {
        ParDestroy(par);
        Free(par);
    }
}

extern "C" int32_t TESSEL_API TesselInterpreter(Par *par, int32_t startLine)
{
    if (!par || !CheckedTask(par->task)) {
        return 0;
    }
    return Guarded(par->task, 0, [&] { return RunInterpreter(par, startLine); });
}

extern "C" int32_t TESSEL_API TesselInterpreterEx(Par *par, int32_t startLine, TesselEvent *event)
{
    if (!par || !CheckedTask(par->task)) {
        return 0;
    }
    Task *task = par->task;
    return Guarded(task, 0, [&] {
        // Unlike DispatchEvent, this sets the variables whatever the event code, stores the mouse
        // position unscaled, and runs only the given Par, without the user procedure or the global
        // script.
        VarSetInt(task, "BUTTON", event->button);
        VarSetInt(task, "EVENT", event->event);
        VarSetInt(task, "ANI", event->ani);
        VarSetInt(task, "TIMER", event->timer);
        VarSetInt(task, "KEY", event->key);
        VarSetInt(task, "COMMAND", event->command);
        VarSetInt(task, "HOT", event->hot);
        VarSetInt(task, "MOUSE_X", event->mouseX);
        VarSetInt(task, "MOUSE_Y", event->mouseY);
        VarSetInt(task, "VALID", event->valid);
        VarSetInt(task, "WINDOW", event->window);
        return RunInterpreter(par, startLine);
    });
}

extern "C" void *TESSEL_API TesselFindVar(Task *task, const char *name)
{
    if (!CheckedTask(task)) {
        return nullptr;
    }
    // The pointer leads to the variable's own storage, so writing through it changes the script's
    // value. If VarFind throws, the task is marked as ended and null is answered.
    return Guarded(task, (void *)nullptr, [&] { return VarFind(task, name); });
}

extern "C" void *TESSEL_API TesselFindVarNoErr(Task *task, const char *name)
{
    return CheckedTask(task) ? VarFindNoErr(task, name) : nullptr;
}

extern "C" int32_t TESSEL_API TesselGetVal(Task *task, const char *name)
{
    // The storage is read as an int32_t without a type check, so the name must be that of an
    // integer variable. A failed lookup gives 0.
    int32_t *value = (int32_t *)TesselFindVar(task, name);
    return value ? *value : 0;
}

extern "C" double TESSEL_API TesselGetFloat(Task *task, const char *name)
{
    double *value = (double *)TesselFindVar(task, name);
    return value ? *value : 0.0;
}

extern "C" char *TESSEL_API TesselGetString(Task *task, const char *name, char *buffer)
{
    const char *value = (const char *)TesselFindVar(task, name);
    // No size is passed, so the caller's buffer must have room for the whole text and its
    // terminator.
    strcpy(buffer, value ? value : "");
    return buffer;
}

extern "C" int32_t TESSEL_API TesselSetVal(Task *task, const char *name, int32_t value)
{
    if (int32_t *variable = (int32_t *)TesselFindVar(task, name)) {
        *variable = value;
    }
    // Returned even when no variable was found, so the result does not tell whether the value was
    // stored.
    return value;
}

extern "C" double TESSEL_API TesselSetFloat(Task *task, const char *name, double value)
{
    if (double *variable = (double *)TesselFindVar(task, name)) {
        *variable = value;
    }
    return value;
}

extern "C" void TESSEL_API TesselSetString(Task *task, const char *name, const char *text)
{
    if (char *variable = (char *)TesselFindVar(task, name)) {
        // lstrcpynA counts the terminator, hence the + 1: a capacity of 80 lets 80 characters
        // through, and longer text is cut.
        lstrcpynA(variable, text, StringCapacity(variable) + 1);
    }
}
