// The device object and the display facts that graphics start-up keeps.
#include "graphics.h"

Device3D *GraphicsDevice;
int ResolutionIndex = 2;
int DisplayAreaWidth = 320;
