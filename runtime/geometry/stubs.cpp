// Placeholders for the geometry library's entries and registers.
#include <stdint.h>

extern "C" int32_t GeometryPlaceholder(void) { return 0; }
extern "C" int32_t GeometryRegisterPlaceholder[64];
int32_t GeometryRegisterPlaceholder[64];
