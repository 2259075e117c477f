// placeholder
#include "mover_fixture.h"
