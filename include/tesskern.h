/* The framework kernel TESSKERN: every exported service, by family. */
#ifndef TESSKERN_H
#define TESSKERN_H

#include "tesskern/memory.h"
#include "tesskern/errors.h"
#include "tesskern/strings.h"
#include "tesskern/matrix.h"
#include "tesskern/palette.h"
#include "tesskern/gdi.h"
#include "tesskern/bitmap.h"
#include "tesskern/array.h"
#include "tesskern/files.h"
#include "tesskern/memblock.h"
#include "tesskern/task.h"
#include "tesskern/wave.h"
#include "tesskern/dsound.h"
#include "tesskern/mci.h"
#include "tesskern/winutil.h"
#include "tesskern/sprite3d.h"
#include "tesskern/hot.h"
#include "tesskern/sprites.h"

#endif
