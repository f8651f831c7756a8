/*
 * Describes BasicTestClass to the reflection system in one builder chain: value operations, a
 * plain member and an accessor-backed property, then registration.
 */
#include "Meta/BasicTestClass.h"

#include "Meta/TypeBuilder.h"

namespace Glimmerfen
{
  void BasicTestClass::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<BasicTestClass>(meta)
        .Allocator()
        .Copier()
        .Member<&BasicTestClass::m_publicFloat>("m_publicFloat")
        .Property<&BasicTestClass::GetData, &BasicTestClass::SetData>("m_data", "GetData", "SetData")
        .Register();
  }
}
