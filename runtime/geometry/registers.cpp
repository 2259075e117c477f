// The geometry registers (exported as data) and the library's private state.
#include "geometry_internal.h"

int32_t     GeomVecA[3];
int32_t     GeomVecB[3];
int32_t     GeomMac[3];
ShortVector GeomV1;
ShortVector GeomV0;
ShortVector GeomV2;
int32_t     GeomSxy0;
int32_t     GeomSxy1;
int32_t     GeomSxy2;
int32_t     GeomMac0;
int32_t     GeomSxy;
int32_t     GeomOtz;
int32_t     GeomSz;
int32_t     GeomIr0;
ShortVector GeomIr;
GeomMatrix  GeomRotTrans;
GeomMatrix  GeomLightMatrix;
GeomMatrix  GeomColorMatrix;
ColorVector GeomColorCode;
int32_t     GeomOffsetY;
int32_t     GeomOffsetX;
int16_t     GeomDivTable[65536];

int32_t    GeomScreenH;
GeomRgb    GeomBackColor;
GeomRgb    GeomFarColor;
GeomMatrix GeomMatrixStack[GEOM_STACK_SIZE];
int32_t    GeomMatrixStackDepth;
int32_t    GeomSineTable[5120];
uint16_t   GeomSqrtTable[4][256];
int32_t    GeomMatrixStamp;

// Until the runtime points these at MMXInstalled and GsSetProjection, the
// plain paths run and SetGeomScreen only builds its table.
static const int32_t NoPackedArithmetic = 0;
const volatile int32_t *GeomPackedSwitch = &NoPackedArithmetic;
int32_t(TESSEL_API *GeomProjectionHook)(int32_t h) = nullptr;
