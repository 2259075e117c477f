/* The script engine's task interface: a host runs a .PAR application. */
#ifndef TESSKERN_TASK_H
#define TESSKERN_TASK_H

#include <windows.h>
#include <stdint.h>
#include "../tessel_api.h"

/* One of the host's ten windows. */
typedef struct TesselWindowEntry {
    const char *className;
    DWORD style;
    int32_t owned;   /* owned by the first window */
    int32_t present; /* the window exists */
} TesselWindowEntry;

/* A script event: twelve words, copied into the variables of the same names. */
typedef struct TesselEvent {
    int32_t event, ani, timer, command, hot, window, key, mouseX, mouseY, button, oldHot, valid;
} TesselEvent;

enum {
    EV_INIT, EV_LBUTDN, EV_RBUTDN, EV_MBUTDN, EV_KEYDN, EV_TIMER, EV_COMMAND, EV_LBUTUP,
    EV_RBUTUP, EV_MBUTUP, EV_MMOVE, EV_CLOSE, EV_SAMPLE, EV_SONG, EV_VIDEO, EV_ANI,
    EV_KEYUP, EV_XSAMPLE
};

/* Sees every event first; any answer but 0x7FFFFFFF means handled. */
typedef int32_t (TESSEL_API *TesselUserProc)(TesselEvent *event);
typedef void (TESSEL_API *TesselIdleProc)(int32_t dispatched);
/* The engine's modal boxes go through this when set (text, caption, MB_ flags)
   and answer as MessageBox does. */
typedef int (TESSEL_API *TesselBoxProc)(const char *text, const char *caption, UINT flags);

typedef struct Task Task;
typedef struct Par Par;
typedef struct Page Page;

TESSKERN_EXTERN Task *TESSEL_API TesselInitTask(HINSTANCE instance, const TesselWindowEntry *windows, Task **out);
TESSKERN_EXTERN int32_t TESSEL_API TesselMessageLoop(Task *task, int32_t show);
TESSKERN_EXTERN int32_t TESSEL_API TesselMessageLoopEx(Task *task, int32_t show, TesselIdleProc idle);
TESSKERN_EXTERN int32_t TESSEL_API TesselDeleteTaskEx(Task *task, int32_t exitFlag);
TESSKERN_EXTERN int32_t TESSEL_API TesselDeleteTask(Task *task);
TESSKERN_EXTERN int32_t TESSEL_API TesselExecute(const char *fileName, int32_t console);
TESSKERN_EXTERN int32_t TESSEL_API TesselInitError(void);
TESSKERN_EXTERN TesselUserProc TESSEL_API TesselSetUserProc(Task *task, TesselUserProc proc);
TESSKERN_EXTERN int32_t TESSEL_API TesselSendEvent(Task *task, int32_t code);
TESSKERN_EXTERN int32_t TESSEL_API TesselSendEventEx(Task *task, TesselEvent *event);
TESSKERN_EXTERN const char *TESSEL_API TesselGetProfile(Task *task);
TESSKERN_EXTERN Par *TESSEL_API TesselLoadPar(Task *task, const char *fileName, uint32_t flags);
TESSKERN_EXTERN Par *TESSEL_API TesselCreateEmptyPar(Task *task);
TESSKERN_EXTERN void TESSEL_API TesselFreePar(Par *par);
TESSKERN_EXTERN int32_t TESSEL_API TesselInterpreter(Par *par, int32_t startLine);
TESSKERN_EXTERN int32_t TESSEL_API TesselInterpreterEx(Par *par, int32_t startLine, TesselEvent *event);
TESSKERN_EXTERN void *TESSEL_API TesselFindVar(Task *task, const char *name);
TESSKERN_EXTERN void *TESSEL_API TesselFindVarNoErr(Task *task, const char *name);
TESSKERN_EXTERN int32_t TESSEL_API TesselGetVal(Task *task, const char *name);
TESSKERN_EXTERN double TESSEL_API TesselGetFloat(Task *task, const char *name);
TESSKERN_EXTERN char *TESSEL_API TesselGetString(Task *task, const char *name, char *buffer);
TESSKERN_EXTERN int32_t TESSEL_API TesselSetVal(Task *task, const char *name, int32_t value);
TESSKERN_EXTERN double TESSEL_API TesselSetFloat(Task *task, const char *name, double value);
TESSKERN_EXTERN void TESSEL_API TesselSetString(Task *task, const char *name, const char *text);
TESSKERN_EXTERN int TESSEL_API TesselErrorHandler(void);
TESSKERN_EXTERN int32_t TESSEL_API EvalExpression(const char *text, int32_t *value);
TESSKERN_EXTERN LRESULT TESSEL_API TesselProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
/* Replaces the engine's message boxes (error reports and notices); null
   restores them.  Returns the previous procedure. */
TESSKERN_EXTERN TesselBoxProc TESSEL_API TesselSetBoxProc(TesselBoxProc proc);
/* Sets the state of the engine's random generator (seeded from the tick
   count when the library loads); returns the previous state. */
TESSKERN_EXTERN uint32_t TESSEL_API TesselSetRandomState(uint32_t state);
/* A page's memory device context with its picture, font and palette
   selected; nested calls share one context and each release undoes one.
   The page's palette and picture.  A page is a `_HPAGE` handle. */
TESSKERN_EXTERN HDC TESSEL_API pageGetDC(Page *page);
TESSKERN_EXTERN void TESSEL_API pageReleaseDC(Page *page, HDC dc);
TESSKERN_EXTERN HPALETTE TESSEL_API pageGetPalette(Page *page);
TESSKERN_EXTERN HBITMAP TESSEL_API pageGetBitmap(Page *page);

#endif
