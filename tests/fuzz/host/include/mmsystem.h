// Everything the host build needs stands in windows.h.
#include <windows.h>
