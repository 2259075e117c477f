// The MCI command routine, replaceable where this machine lacks a device.
#include "mci_command.h"
#include "winmm.h"

static MCIERROR TESSEL_API SystemMciCommand(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR parameters)
{
    return Winmm().mciSendCommandA(device, message, flags, parameters);
}

static MciCommandProc CommandProc = SystemMciCommand;

// Commands without parameters of their own still get an empty record: some
// drivers read one whatever the flags say.
MCIERROR SendMci(MCIDEVICEID device, UINT message, DWORD flags, void *parameters)
{
    MCI_SEEK_PARMS none = {};
    return CommandProc(device, message, flags, (DWORD_PTR)(parameters ? parameters : &none));
}

extern "C" MciCommandProc TESSEL_API SetMciCommandProc(MciCommandProc proc)
{
    MciCommandProc previous = CommandProc;
    CommandProc = proc ? proc : SystemMciCommand;
    return previous;
}
