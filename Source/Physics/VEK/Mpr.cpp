#include "Physics/VEK/Mpr.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "Physics/VEK/ContactManifold.h"

namespace VEK
{
  namespace
  {
    constexpr int kMaxPortalReplacements = 100;
    constexpr int kMaxRefinements = 1000;
    constexpr float kConverged = 0.01f;

    // How a side of the search finds its supports: through the shape's own mapping when the
    // kind is known, through the general one otherwise.
    enum class Kind
    {
      Box,
      Sphere,
      Any,
    };

    template <Kind K>
    Vector3 SupportOf(const MprShape& shape, const Vector3& d)
    {
      if constexpr (K == Kind::Box)
        return shape.BoxSupport(d);
      else if constexpr (K == Kind::Sphere)
        return shape.SphereSupport(d);
      else
        return shape.Support(d);
    }

    template <Kind K0, Kind K1>
    struct Context
    {
      const MprShape& s0;
      const MprShape& s1;
      MprPortal& p;

      // Inlined into each loop: a call per support costs as much as a box's support itself.
      [[gnu::always_inline]] void Support(int slot, const Vector3& d)
      {
        p.a[slot] = SupportOf<K0>(s0, d);
        p.b[slot] = SupportOf<K1>(s1, Neg(d));
        p.w[slot] = Sub(p.a[slot], p.b[slot]);
        ++p.supports;
      }
      void Copy(int to, int from)
      {
        p.a[to] = p.a[from];
        p.b[to] = p.b[from];
        p.w[to] = p.w[from];
      }
      void Swap(int i, int j)
      {
        std::swap(p.a[i], p.a[j]);
        std::swap(p.b[i], p.b[j]);
        std::swap(p.w[i], p.w[j]);
      }
      bool Duplicate() const
      {
        return SameVector(p.w[0], p.w[1]) || SameVector(p.w[1], p.w[2]) || SameVector(p.w[0], p.w[2]);
      }
    };

    // A cross product that has collapsed relative to the size of its factors.
    bool Collapsed(const Vector3& v, const Vector3& f1, const Vector3& f2)
    {
      return LengthSq(v) <= 1e-10f * LengthSq(f1) * LengthSq(f2) || !(LengthSq(v) > 0.0f);
    }

    // The three discovery supports. When the first support lies on the line through the
    // interior point (coaxial shapes, a sphere over a centre), the cross products vanish and
    // the search would continue along a zero direction; a direction across the line keeps it
    // going.
    bool ClearlyApart(const Vector3& w, const Vector3& n);

    // Returns false when a support shows the shapes clearly apart (tested when `testApart`).
    template <class Context>
    bool Discover(Context& ctx, const Vector3& first, bool testApart)
    {
      MprPortal& p = ctx.p;
      // The directions across the line are needed only when a cross product collapses.
      Vector3 t1, t2;
      bool across = false;
      auto acrossLine = [&] {
        if (!across)
          TangentBasis(Normalized(p.c), t1, t2);
        across = true;
      };
      p.v = first;
      ctx.Support(0, p.v);
      if (testApart && ClearlyApart(p.w[0], p.v))
        return false;
      p.v = Cross(p.w[0], p.c);
      if (Collapsed(p.v, p.w[0], p.c))
      {
        acrossLine();
        p.v = t1;
      }
      ctx.Support(1, p.v);
      if (testApart && ClearlyApart(p.w[1], p.v))
        return false;
      const Vector3 e0 = Sub(p.w[0], p.c);
      const Vector3 e1 = Sub(p.w[1], p.c);
      p.v = Cross(e0, e1);
      if (Collapsed(p.v, e0, e1))
      {
        acrossLine();
        p.v = t2;
      }
      ctx.Support(2, p.v);
      return !(testApart && ClearlyApart(p.w[2], p.v));
    }

    // Whether the shapes' difference lies wholly more than a centimetre behind the origin in
    // the direction n, given its farthest point w that way: the shapes are then apart, and no
    // portal can enclose the origin.
    bool ClearlyApart(const Vector3& w, const Vector3& n)
    {
      constexpr float kClearGap = 0.01f;
      return SeparationShortcuts() && Dot(w, n) < -kClearGap * Length(n);
    }

    // The portal's three points: all that decides the search's next step.
    struct PortalState
    {
      Vector3 w[3];
      bool Equals(const Vector3 (&other)[4]) const
      {
        return SameVector(w[0], other[0]) && SameVector(w[1], other[1]) && SameVector(w[2], other[2]);
      }
      void Take(const Vector3 (&from)[4])
      {
        w[0] = from[0];
        w[1] = from[1];
        w[2] = from[2];
      }
    };

    // Turns the three points into a portal the ray from the interior point passes through.
    // Shapes that are apart leave the search circling until its limit of replacements; the
    // first support that stops short of the origin settles the question at once. A search that
    // comes back to three points it held before goes round the same circle, none of whose
    // portals passed and none of which held a duplicate, until the limit: it is given up there
    // with the limit's outcome (the circle is found by comparing with the points held at each
    // power of two of replacements).
    template <class Context>
    bool FindPortal(Context& ctx, bool testApart)
    {
      MprPortal& p = ctx.p;
      PortalState mark;
      mark.Take(p.w);
      int markAge = 0, markSpan = 1;
      for (int replacements = 0;;)
      {
        Vector3 n = Cross(p.w[2], p.w[1]);
        if (Dot(p.c, n) > 0.0f)
        {
          p.v = n;
          ctx.Support(0, n);
          if (testApart && ClearlyApart(p.w[0], n))
            return false;
          ctx.Swap(0, 1);
        }
        else if (n = Cross(p.w[1], p.w[0]), Dot(p.c, n) > 0.0f)
        {
          p.v = n;
          ctx.Support(2, n);
          if (testApart && ClearlyApart(p.w[2], n))
            return false;
          ctx.Swap(2, 1);
        }
        else if (n = Cross(p.w[0], p.w[2]), Dot(p.c, n) > 0.0f)
        {
          p.v = n;
          ctx.Support(1, n);
          if (testApart && ClearlyApart(p.w[1], n))
            return false;
          ctx.Swap(1, 2);
        }
        else
          return true;
        if (ctx.Duplicate())
          return false;
        if (++replacements == kMaxPortalReplacements)
          return false;
        if (SeparationShortcuts() && mark.Equals(p.w))
          return false;
        if (++markAge == markSpan)
        {
          mark.Take(p.w);
          markAge = 0;
          markSpan *= 2;
        }
      }
    }

    enum class RefineEnd
    {
      Hit,
      Miss,
      Exhausted,
    };

    template <class Context>
    RefineEnd Refine(Context& ctx, bool testOrigin)
    {
      MprPortal& p = ctx.p;
      const Vector3 minusC = Neg(p.c);
      for (int i = 0; i < kMaxRefinements; ++i)
      {
        p.v = Cross(Sub(p.w[1], p.w[0]), Sub(p.w[2], p.w[0]));
        if (testOrigin && Dot(p.w[0], p.v) > -0.005f)
          return RefineEnd::Hit;
        ctx.Support(3, p.v);
        if (!IsZero(p.v))
        {
          p.v = Normalized(p.v);
          if (Dot(p.w[3], p.v) > 0.005f)
            return RefineEnd::Miss;
        }
        if (Dot(Sub(p.w[3], p.w[0]), p.v) < kConverged)
          return RefineEnd::Hit;
        const Vector3 d3 = Sub(p.w[3], p.c);
        if (Dot(minusC, Cross(Sub(p.w[0], p.c), d3)) > -0.00001f)
          ctx.Copy(2, 3);
        else if (Dot(minusC, Cross(Sub(p.w[1], p.c), d3)) > -0.00001f)
          ctx.Copy(0, 3);
        else if (Dot(minusC, Cross(Sub(p.w[2], p.c), d3)) > -0.00001f)
          ctx.Copy(1, 3);
      }
      return RefineEnd::Exhausted;
    }

    // The discovery, portal search and refinement along the direction n, from the interior
    // point one unit behind the origin.
    template <class Context>
    bool ContactPass(Context& ctx, const Vector3& n)
    {
      MprPortal& p = ctx.p;
      p.c = Neg(n);
      if (IsZero(p.c) || !IsFinite(p.c))
        p.c = Vec(1e-5f, 0.0f, 0.0f);
      Discover(ctx, n, false);
      if (!FindPortal(ctx, false))
        return false;
      Refine(ctx, false);
      return true;
    }
  }

  namespace
  {
    // How far the shape reaches from its centre along the unit direction n; negative when
    // unknown (a cylinder), which keeps the pair from being turned away.
    float ReachAlong(const MprShape& shape, const Vector3& n)
    {
      if (shape.m_collider->m_type == kSphere)
        return static_cast<const Sphere&>(*shape.m_collider).Radius();
      if (shape.m_collider->m_type != kBox)
        return -1.0f;
      float reach = 0.0f;
      for (int i = 0; i < 8; ++i)
        reach = std::max(reach, shape.m_offsetX[i] * n.x + shape.m_offsetY[i] * n.y + shape.m_offsetZ[i] * n.z);
      return reach;
    }

    // Whether a plane parts the two shapes by more than a centimetre, tried across the line
    // of their centres and across each box face. Such pairs make the portal search run its
    // full course only to find nothing.
    bool ShapesClearlyApart(const MprShape& s0, const MprShape& s1)
    {
      constexpr float kClearGap = 0.01f;
      const Vector3 between = Sub(s1.m_centre, s0.m_centre);
      // A box's reach along its own axes was measured when it was prepared.
      struct Axis
      {
        Vector3 n;
        const MprShape* owner;
        int k;
      };
      Axis axes[7];
      int count = 0;
      if (LengthSq(between) > 0.0f)
        axes[count++] = Axis{Normalized(between), nullptr, 0};
      for (const MprShape* shape : {&s0, &s1})
        if (shape->m_collider->m_type == kBox)
          for (int k = 0; k < 3; ++k)
            axes[count++] = Axis{shape->m_axes[k], shape, k};
      for (int i = 0; i < count; ++i)
      {
        const Vector3& n = axes[i].n;
        if (!IsFinite(n))
          continue;
        const float r0 = axes[i].owner == &s0 ? s0.m_ownReach[axes[i].k] : ReachAlong(s0, n);
        const float r1 = axes[i].owner == &s1 ? s1.m_ownReach[axes[i].k] : ReachAlong(s1, n);
        if (r0 < 0.0f || r1 < 0.0f)
          return false;
        if (std::fabs(Dot(between, n)) - r0 - r1 > kClearGap)
          return true;
      }
      return false;
    }
  }

  bool& SeparationShortcuts()
  {
    static bool enabled = true;
    return enabled;
  }

  bool& PreparedShapeReuse()
  {
    static bool enabled = true;
    return enabled;
  }

  namespace
  {
    bool SameBits(const Matrix4& a, const Matrix4& b) { return std::memcmp(a.m, b.m, sizeof(a.m)) == 0; }
  }

  MprShape::MprShape(const Collider& collider, const Matrix4& bodyTransform)
  {
    if (PreparedShapeReuse())
      *this = Prepared(collider, bodyTransform);
    else
      Prepare(collider, bodyTransform);
  }

  const MprShape& MprShape::Prepared(const Collider& collider, const Matrix4& bodyTransform)
  {
    PreparedShape* prepared = collider.m_prepared.get();
    if (!prepared)
    {
      collider.m_prepared = std::make_unique<PreparedShape>();
      prepared = collider.m_prepared.get();
    }
    else if (PreparedShapeReuse() && SameBits(prepared->bodyTransform, bodyTransform) &&
             SameBits(prepared->offset, collider.m_offset))
      return prepared->shape;
    prepared->bodyTransform = bodyTransform;
    prepared->offset = collider.m_offset;
    prepared->shape.Prepare(collider, bodyTransform);
    prepared->ForgetInverses();
    return prepared->shape;
  }

  namespace
  {
    bool KeptInverse(const Matrix4& m, Matrix4& kept, int& state, Matrix4& out)
    {
      if (state == 0)
        state = Inverse4(m, kept) ? 1 : -1;
      if (state < 0)
        return false;
      out = kept;
      return true;
    }
  }

  bool PreparedShape::BodyInverse(Matrix4& out) { return KeptInverse(bodyTransform, m_bodyInverse, m_bodyInverseState, out); }

  bool PreparedShape::WorldInverse(Matrix4& out) { return KeptInverse(shape.m_world, m_worldInverse, m_worldInverseState, out); }

  bool BodyInverse(const Matrix4& bodyTransform, const Collider* collider, Matrix4& out)
  {
    PreparedShape* prepared = collider ? collider->m_prepared.get() : nullptr;
    if (PreparedShapeReuse() && prepared && SameBits(prepared->bodyTransform, bodyTransform))
      return prepared->BodyInverse(out);
    return Inverse4(bodyTransform, out);
  }

  bool WorldInverse(const MprShape& shape, Matrix4& out)
  {
    PreparedShape* prepared = shape.m_collider->m_prepared.get();
    if (PreparedShapeReuse() && prepared && &prepared->shape == &shape)
      return prepared->WorldInverse(out);
    return Inverse4(shape.m_world, out);
  }

  void MprShape::Prepare(const Collider& collider, const Matrix4& bodyTransform)
  {
    m_collider = &collider;
    m_world = ColliderWorld(bodyTransform, collider);
    m_centre = Translation(m_world);
    if (collider.m_type == kBox)
    {
      const Box& box = static_cast<const Box&>(collider);
      for (int k = 0; k < 3; ++k)
        m_axes[k] = Normalized(Vec(El(m_world, 0, k), El(m_world, 1, k), El(m_world, 2, k)));
      for (int i = 0; i < 8; ++i)
      {
        m_corners[i] = TransformPoint(m_world, box.m_corners[i]);
        const Vector3 offset = Sub(m_corners[i], m_centre);
        m_offsetX[i] = offset.x;
        m_offsetY[i] = offset.y;
        m_offsetZ[i] = offset.z;
      }
      for (int k = 0; k < 3; ++k)
        m_ownReach[k] = ReachAlong(*this, m_axes[k]);
    }
    else if (collider.m_type == kCylinder)
      m_hasInverse = Inverse3(m_world, m_inverse);
    else if (collider.m_type == kSphere)
      m_radius = static_cast<const Sphere&>(collider).Radius();
  }

  Vector3 MprShape::Support(const Vector3& d) const
  {
    switch (m_collider->m_type)
    {
    case kBox:
      return BoxSupport(d);
    case kSphere:
      return SupportSphere(static_cast<const Sphere&>(*m_collider), m_world, d);
    case kCylinder:
      return m_hasInverse ? SupportCylinder(static_cast<const Cylinder&>(*m_collider), m_world, m_inverse, d) : m_centre;
    default:
      return m_centre;
    }
  }

  void MprShape::SupportBothWays(const Vector3& d, Vector3& along, Vector3& against) const
  {
    if (m_collider->m_type == kSphere && DedicatedPairSearch())
    {
      // -d has d's length to the bit, so one length serves both ways.
      const float length = Length(d);
      if (!(length > 0.0f))
      {
        along = against = m_centre;
        return;
      }
      const float scale = m_radius / length;
      along = Add(m_centre, Scale(d, scale));
      against = Add(m_centre, Scale(Neg(d), scale));
      return;
    }
    if (m_collider->m_type != kBox)
    {
      along = Support(d);
      against = Support(Neg(d));
      return;
    }
    float projection[8];
    for (int i = 0; i < 8; ++i)
      projection[i] = m_offsetX[i] * d.x + m_offsetY[i] * d.y + m_offsetZ[i] * d.z;
    int best = -1, worst = -1;
    float bestProjection = 0.0f, worstProjection = 0.0f;
    for (int i = 0; i < 8; ++i)
    {
      if (projection[i] > bestProjection)
      {
        bestProjection = projection[i];
        best = i;
      }
      if (-projection[i] > worstProjection)
      {
        worstProjection = -projection[i];
        worst = i;
      }
    }
    along = best < 0 ? m_centre : m_corners[best];
    against = worst < 0 ? m_centre : m_corners[worst];
  }

  namespace
  {
    template <Kind K0, Kind K1>
    MprPortal Search(const MprShape& s0, const MprShape& s1)
    {
      MprPortal portal;
      Context<K0, K1> ctx{s0, s1, portal};
      portal.c = Sub(s0.m_centre, s1.m_centre);
      // Coincident centres leave no direction to search along.
      if (LengthSq(portal.c) < 1e-20f)
        portal.c = Vec(1e-5f, 0.0f, 0.0f);
      if (!Discover(ctx, Neg(portal.c), true) || !FindPortal(ctx, true))
        return portal;
      const RefineEnd first = Refine(ctx, true);
      if (first == RefineEnd::Miss)
        return portal;
      if (first == RefineEnd::Exhausted && !(Dot(portal.w[0], portal.v) > -0.005f))
        return portal;

      // Second pass: search again along the found direction for the contact portal.
      if (!ContactPass(ctx, Normalized(portal.v)))
        return portal;
      portal.hit = true;
      return portal;
    }
  }

  bool& DedicatedPairSearch()
  {
    static bool enabled = true;
    return enabled;
  }

  MprPortal MprTest(const MprShape& s0, const MprShape& s1)
  {
    if (SeparationShortcuts() && ShapesClearlyApart(s0, s1))
      return MprPortal{};
    if (DedicatedPairSearch() && s0.m_collider->m_type == kBox)
    {
      if (s1.m_collider->m_type == kBox)
        return Search<Kind::Box, Kind::Box>(s0, s1);
      if (s1.m_collider->m_type == kSphere)
        return Search<Kind::Box, Kind::Sphere>(s0, s1);
    }
    return Search<Kind::Any, Kind::Any>(s0, s1);
  }

  MprResult MprContact(const MprPortal& p)
  {
    MprResult r;
    r.normal = Scale(p.v, 1.0f / Length(p.v));
    r.depth = Dot(r.normal, p.w[0]);
    const Vector3 q = Sub(Scale(r.normal, r.depth), p.w[0]);
    const Vector3 e1 = Sub(p.w[1], p.w[0]);
    const Vector3 e2 = Sub(p.w[2], p.w[0]);
    const float e11 = Dot(e1, e1), e22 = Dot(e2, e2), e12 = Dot(e1, e2);
    const float l = e22 * e11 - e12 * e12;
    const float l1 = (e22 * Dot(e1, q) - e12 * Dot(e2, q)) / l;
    const float l2 = (e11 * Dot(e2, q) - e12 * Dot(e1, q)) / l;
    const float l0 = 1.0f - l1 - l2;
    r.pointOn0 = Add(Add(Scale(p.a[0], l0), Scale(p.a[1], l1)), Scale(p.a[2], l2));
    r.pointOn1 = Add(Add(Scale(p.b[0], l0), Scale(p.b[1], l1)), Scale(p.b[2], l2));
    return r;
  }
}
