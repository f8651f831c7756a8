/*
 * Transforms and measures 3D vectors and planes. The point transforms share one row-vector
 * product, and the lengths of vectors come from the dot product. Results are computed in full
 * before they are stored, so a vector or plane may be overwritten by its own result.
 */
#include <cmath>

#include "Platform/D3dx/D3dx.h"

namespace D3dx
{
  D3DXVECTOR4* D3DXVec3Transform(D3DXVECTOR4* out, const D3DXVECTOR3* v, const D3DXMATRIX* m)
  {
    const D3DXVECTOR4 r{v->x * m->_11 + v->y * m->_21 + v->z * m->_31 + m->_41,
                        v->x * m->_12 + v->y * m->_22 + v->z * m->_32 + m->_42,
                        v->x * m->_13 + v->y * m->_23 + v->z * m->_33 + m->_43,
                        v->x * m->_14 + v->y * m->_24 + v->z * m->_34 + m->_44};
    *out = r;
    return out;
  }

  D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m)
  {
    D3DXVECTOR4 r;
    // An affine matrix leaves w at 1 and the divide changes nothing; a perspective one puts depth
    // in w. w must not be 0, as on the eye plane of a perspective projection.
    D3DXVec3Transform(&r, v, m);
    *out = D3DXVECTOR3{r.x / r.w, r.y / r.w, r.z / r.w};
    return out;
  }

  D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m)
  {
    // Without the fourth row only rotation and scale act, and the length is not restored. Surface
    // normals under uneven scaling need the inverse transpose as m.
    const D3DXVECTOR3 r{v->x * m->_11 + v->y * m->_21 + v->z * m->_31, v->x * m->_12 + v->y * m->_22 + v->z * m->_32,
                        v->x * m->_13 + v->y * m->_23 + v->z * m->_33};
    *out = r;
    return out;
  }

  D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v)
  {
    const float length = D3DXVec3Length(v);
    if (length == 0.0f)
      *out = D3DXVECTOR3{0.0f, 0.0f, 0.0f};
    else
      *out = D3DXVECTOR3{v->x / length, v->y / length, v->z / length};
    return out;
  }

  D3DXVECTOR3* D3DXVec3Cross(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b)
  {
    // The local copy lets out be a or b, whose components are each read twice.
    const D3DXVECTOR3 r{a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x};
    *out = r;
    return out;
  }

  float D3DXVec3Dot(const D3DXVECTOR3* a, const D3DXVECTOR3* b) { return a->x * b->x + a->y * b->y + a->z * b->z; }

  float D3DXVec3Length(const D3DXVECTOR3* v) { return std::sqrt(D3DXVec3Dot(v, v)); }

  D3DXPLANE* D3DXPlaneNormalize(D3DXPLANE* out, const D3DXPLANE* p)
  {
    // d is left out of the length but divided by it too, so the plane stays in place: (0, 2, 0,
    // -6) becomes (0, 1, 0, -3).
    const float length = std::sqrt(p->a * p->a + p->b * p->b + p->c * p->c);
    if (length == 0.0f)
      *out = D3DXPLANE{0.0f, 0.0f, 0.0f, 0.0f};
    else
      *out = D3DXPLANE{p->a / length, p->b / length, p->c / length, p->d / length};
    return out;
  }

  // On a normalized plane this is the signed distance: for (0, 1, 0, -3) the point (0, 5, 0) gives
  // 2.
  float D3DXPlaneDotCoord(const D3DXPLANE* p, const D3DXVECTOR3* v) { return p->a * v->x + p->b * v->y + p->c * v->z + p->d; }
}
