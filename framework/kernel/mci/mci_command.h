// The one path by which the MCI services send their commands.
#ifndef KERNEL_MCI_MCI_COMMAND_H
#define KERNEL_MCI_MCI_COMMAND_H

#include "kernel.h"
#include "tesskern/mci.h"

MCIERROR SendMci(MCIDEVICEID device, UINT message, DWORD flags, void *parameters);

#endif
