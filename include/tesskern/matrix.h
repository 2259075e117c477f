/* 4x4 float matrices in Direct3D layout: row vectors multiplied from the
   left (p' = p . M), translation in the last row. */
#ifndef TESSKERN_MATRIX_H
#define TESSKERN_MATRIX_H

#include <windows.h>
#include <d3dtypes.h>
#include "../tessel_api.h"

/* Element r, c of a matrix (index 4r + c). */
#define MATRIX_AT(m, r, c) ((&(m)._11)[(r) * 4 + (c)])

TESSKERN_EXTERN D3DMATRIX TESSEL_API ProjectionMatrix(float nearPlane, float farPlane, float fov);
TESSKERN_EXTERN D3DMATRIX TESSEL_API ViewMatrix(const D3DVECTOR *from, const D3DVECTOR *at,
                                                const D3DVECTOR *up, float roll);
TESSKERN_EXTERN D3DMATRIX TESSEL_API RotateXMatrix(float angle);
TESSKERN_EXTERN D3DMATRIX TESSEL_API RotateYMatrix(float angle);
TESSKERN_EXTERN D3DMATRIX TESSEL_API RotateZMatrix(float angle);
TESSKERN_EXTERN D3DMATRIX TESSEL_API TranslateMatrix(float dx, float dy, float dz);
TESSKERN_EXTERN D3DMATRIX TESSEL_API ScaleMatrix(float sx, float sy, float sz);

/* out = b . a: b applied first, then a.  out must be neither a nor b. */
TESSKERN_EXTERN D3DMATRIX *TESSEL_API MatrixMult(const D3DMATRIX *a, const D3DMATRIX *b, D3DMATRIX *out);
TESSKERN_EXTERN D3DMATRIX *TESSEL_API MatrixInverse(D3DMATRIX *out, const D3DMATRIX *m);
/* out may be m. */
TESSKERN_EXTERN D3DMATRIX *TESSEL_API MatrixTranspose(D3DMATRIX *out, const D3DMATRIX *m);
TESSKERN_EXTERN void TESSEL_API TransformVector(D3DVECTOR *out, const D3DVECTOR *v, const D3DMATRIX *m);
TESSKERN_EXTERN D3DVECTOR *TESSEL_API TransformNormal(D3DVECTOR *out, const D3DVECTOR *n, const D3DMATRIX *m);

/* The kernel's shared zero and identity matrices (read only). */
TESSKERN_EXTERN const D3DMATRIX *TESSEL_API ZeroMatrix(void);
TESSKERN_EXTERN const D3DMATRIX *TESSEL_API IdentityMatrix(void);

#endif
