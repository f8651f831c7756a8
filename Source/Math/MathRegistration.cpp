// Reflection of the math value types.
#include "Math/AABB.h"
#include "Math/GfColor.h"
#include "Math/Normal3.h"
#include "Math/Point3.h"
#include "Math/Ray3.h"
#include "Math/Vector3.h"
#include "Math/Vector3Text.h"
#include "Meta/TypeBuilder.h"

namespace Glimmerfen
{
  namespace
  {
    // Level documents write vectors as "[x, y, z]".
    class Vector3StringConverter : public Meta::StringConverter
    {
    public:
      void ToString(HashString& out, const void* instance) override
      {
        // The cast is unchecked, so instance must point at a Vector3.
        out = HashString(Vector3Utils::ToText(*static_cast<const Vector3*>(instance)).c_str());
      }
      // Parses the text and assigns the result over all three components, so instance must already
      // be a constructed Vector3; its old value is lost.
      void FromString(const HashString& text, void* instance) override
      {
        *static_cast<Vector3*>(instance) = Vector3Utils::FromText(text.GetCString());
      }
    };
  }

  void Vector3::RegisterMeta(MetaData& meta)
  {
    // Of the types registered here, only this one gets a string converter, so its text form comes
    // from Vector3Utils::ToText and FromText.
    Meta::TypeBuilder<Vector3>(meta)
      .Kind(KindVector3)
      .Allocator()
      .Copier()
      .StringConverter<Vector3StringConverter>()
      .Member<&Vector3::x>("x")
      .Member<&Vector3::y>("y")
      .Member<&Vector3::z>("z")
      .Register();
  }

  void Normal3::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<Normal3>(meta)
      .Kind(KindNormal3)
      .Allocator()
      .Copier()
      .Member<&Normal3::x>("x")
      .Member<&Normal3::y>("y")
      .Member<&Normal3::z>("z")
      .Register();
  }

  void Point3::RegisterMeta(MetaData& meta)
  {
    // Sets no Kind, unlike the vector and normal above, though the three components are named the
    // same way.
    Meta::TypeBuilder<Point3>(meta)
      .Allocator()
      .Copier()
      .Member<&Point3::x>("x")
      .Member<&Point3::y>("y")
      .Member<&Point3::z>("z")
      .Register();
  }

  void Ray3::RegisterMeta(MetaData& meta)
  {
    // Registers no members: the ray can be allocated and copied through its meta, but its fields
    // are not named there.
    Meta::TypeBuilder<Ray3>(meta).Kind(KindRay3).Allocator().Copier().Register();
  }

  void AABB::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<AABB>(meta).Kind(KindAABB).Allocator().Copier().Register();
  }

  void GfColor::RegisterMeta(MetaData& meta)
  {
    // Only the four channels are registered; no Kind, allocator or copier is set for colours here.
    Meta::TypeBuilder<GfColor>(meta)
      .Member<&GfColor::r>("r")
      .Member<&GfColor::g>("g")
      .Member<&GfColor::b>("b")
      .Member<&GfColor::a>("a")
      .Register();
  }
}
