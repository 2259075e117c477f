// Device and information contexts for the default printer, without a dialog.
#include "kernel.h"

// Opens a context on the default printer by asking the print dialog for its defaults, then passing
// the driver, device and output names it returns to a context maker. Both steps go through
// replaceable function pointers, which start out on the system versions. GetPrinterDC and
// GetPrinterIC differ only in the create flag they hand to OpenDefaultPrinter.
static BOOL TESSEL_API SystemPrintDialog(PRINTDLGA *dialog) { return PrintDlgA(dialog); }

static HDC TESSEL_API SystemPrinterContext(int create, const char *driver, const char *device, const char *output,
                                           const DEVMODEA *mode)
{
    return create ? CreateDCA(driver, device, output, mode) : CreateICA(driver, device, output, mode);
}

static PrintDialogProc PrintDialog = SystemPrintDialog;
static PrinterContextProc PrinterContext = SystemPrinterContext;

extern "C" void TESSEL_API SetPrinterProcs(PrintDialogProc dialog, PrinterContextProc context)
{
    // Null restores the system version, so neither pointer is ever null when called.
    PrintDialog = dialog ? dialog : SystemPrintDialog;
    PrinterContext = context ? context : SystemPrinterContext;
}

// The print dialog, or what stands in for it.
BOOL RunPrintDialog(PRINTDLGA *dialog) { return PrintDialog(dialog); }

static HDC OpenDefaultPrinter(int create, int32_t orientation)
{
    PRINTDLGA dialog = {};
    dialog.lStructSize = sizeof dialog;
    // With this flag PrintDlgA shows nothing and fills in the default printer; it requires both
    // handles to be null on entry, which the zeroed structure provides.
    dialog.Flags = PD_RETURNDEFAULT;
    if (!PrintDialog(&dialog) || !dialog.hDevNames) {
        // A settings block may have come back even without device names, and it is ours to free.
        if (dialog.hDevMode) {
            GlobalFree(dialog.hDevMode);
        }
        return nullptr;
    }
    DEVNAMES *names = (DEVNAMES *)GlobalLock(dialog.hDevNames);
    DEVMODEA *mode = dialog.hDevMode ? (DEVMODEA *)GlobalLock(dialog.hDevMode) : nullptr;
    if (mode && orientation) {
        mode->dmOrientation = (short)orientation;
        mode->dmFields &= DM_ORIENTATION;
    }
    // DEVNAMES holds offsets from its own start, so the three names lie inside the locked block,
    // which must stay locked until the context exists.
    const char *base = (const char *)names;
    HDC dc = PrinterContext(create, base + names->wDriverOffset, base + names->wDeviceOffset,
                            base + names->wOutputOffset, mode);
    GlobalUnlock(dialog.hDevNames);
    GlobalFree(dialog.hDevNames);
    if (dialog.hDevMode) {
        GlobalUnlock(dialog.hDevMode);
        GlobalFree(dialog.hDevMode);
    }
    return dc;
}

extern "C" HDC TESSEL_API GetPrinterDC(int32_t orientation) { return OpenDefaultPrinter(1, orientation); }
extern "C" HDC TESSEL_API GetPrinterIC(int32_t orientation) { return OpenDefaultPrinter(0, orientation); }

extern "C" int TESSEL_API GetPrinterPageSize(HDC dc, int32_t *size)
{
    // Both sizes are in millimetres.
    size[0] = GetDeviceCaps(dc, HORZSIZE);
    size[1] = GetDeviceCaps(dc, VERTSIZE);
    return 1;
}
