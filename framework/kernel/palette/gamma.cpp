// The gamma curve shared by the colour translation, options and palettes.
#include "kernel.h"
#include <math.h>

extern "C" int TESSEL_API Gamma(int value, double gamma)
{
    double x = value / 255.0;
    if (x >= 1.0 || gamma > 10.0) {
        return 255;
    }
    if (x <= 0.00000001 || gamma < 0.1) {
        return 0;
    }
    if (gamma == 1.0) {
        return (int)floor(x * 255.0 + 0.5);
    }
    return (int)floor(255.0 * pow(x, 1.0 / gamma) + 0.5);
}
