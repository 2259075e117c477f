/* Small Windows services: a folder chooser, default-printer contexts,
   Program Manager commands, cursors cut from bitmaps, removal of queued
   input and window centring. */
#ifndef TESSKERN_WINUTIL_H
#define TESSKERN_WINUTIL_H

#include <windows.h>
#include <commdlg.h>
#include <stdint.h>
#include "../tessel_api.h"

/* Filled by the caller of ChooseDirectory. */
typedef struct ChooseDirectoryRequest {
    uint32_t size;            /* must be 280 */
    HWND owner;
    const char *caption;      /* null: the dialog's own */
    const char *okText;       /* null: "OK" */
    const char *cancelText;   /* null: "Abbruch" */
    char path[260];           /* in: the first folder; out: the chosen one, ending in '\' */
} ChooseDirectoryRequest;
/* The 32-bit layout (a host build of the parsers has wider pointers). */
#if defined(__cplusplus) && UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(ChooseDirectoryRequest) == 280, "ChooseDirectoryRequest layout");
static_assert(__builtin_offsetof(ChooseDirectoryRequest, path) == 20, "ChooseDirectoryRequest layout");
#endif

/* FlushMessages kinds. */
#define FLUSH_MOUSEMOVE     0x001
#define FLUSH_LBUTTONUP     0x002
#define FLUSH_LBUTTONDOWN   0x004
#define FLUSH_LBUTTONDBLCLK 0x008
#define FLUSH_RBUTTONUP     0x010
#define FLUSH_RBUTTONDOWN   0x020
#define FLUSH_RBUTTONDBLCLK 0x040
#define FLUSH_MBUTTONUP     0x080
#define FLUSH_MBUTTONDOWN   0x100
#define FLUSH_MBUTTONDBLCLK 0x200
#define FLUSH_KEYS          0x400
#define FLUSH_TIMER         0x800

TESSKERN_EXTERN int TESSEL_API ChooseDirectory(ChooseDirectoryRequest *request);

TESSKERN_EXTERN HDC TESSEL_API GetPrinterDC(int32_t orientation);
TESSKERN_EXTERN HDC TESSEL_API GetPrinterIC(int32_t orientation);
TESSKERN_EXTERN int TESSEL_API GetPrinterPageSize(HDC dc, int32_t *size);
/* The printer contexts come from the print dialog service's default printer
   and CreateDC/CreateIC; a machine without printers can stand in for both.
   Nulls restore the system's. */
typedef BOOL (TESSEL_API *PrintDialogProc)(PRINTDLGA *dialog);
typedef HDC (TESSEL_API *PrinterContextProc)(int create, const char *driver, const char *device, const char *output,
                                             const DEVMODEA *mode);
TESSKERN_EXTERN void TESSEL_API SetPrinterProcs(PrintDialogProc dialog, PrinterContextProc context);

TESSKERN_EXTERN int TESSEL_API pmCreateGroup(const char *group, const char *groupFile);
TESSKERN_EXTERN int TESSEL_API pmDeleteGroup(const char *group);
TESSKERN_EXTERN int TESSEL_API pmShowGroup(const char *group, uint32_t show);
TESSKERN_EXTERN int TESSEL_API pmAddItem(const char *commandLine, const char *caption, const char *iconFile,
                                         uint32_t iconIndex);
TESSKERN_EXTERN int TESSEL_API pmDeleteItem(const char *item);
TESSKERN_EXTERN int TESSEL_API pmReplaceItem(const char *item);
TESSKERN_EXTERN int TESSEL_API pmReload(const char *group);

TESSKERN_EXTERN HCURSOR TESSEL_API CreateCursorFromBitmap(HINSTANCE instance, int32_t x, int32_t y, int32_t hotX,
                                                          int32_t hotY, HBITMAP bitmap, HPALETTE palette);
TESSKERN_EXTERN void TESSEL_API FlushMessages(uint32_t mask);
TESSKERN_EXTERN BOOL TESSEL_API CenterWindow(HWND window);

#endif
