// Where the geometry library calls into the rest of the runtime.
#include "geometry_internal.h"
#include "tessel3d/setup.h"

// SetGeomScreen passes its distance H on to the device projection.
static struct GeometryLinks {
    GeometryLinks() { GeomProjectionHook = GsSetProjection; }
} geometryLinks;
