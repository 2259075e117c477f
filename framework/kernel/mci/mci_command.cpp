// The MCI command routine, replaceable where this machine lacks a device.
#include "mci_command.h"

static MciCommandProc CommandProc = mciSendCommandA;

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
    CommandProc = proc ? proc : mciSendCommandA;
    return previous;
}
