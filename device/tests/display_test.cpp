#include "tessel_test.h"
