/*
 * Looks a method up by name in the object's reflected type and invokes it with the given
 * arguments. An object without a type yields false.
 */
#include "Core/ReflectedCall.h"

#include "Core/Object.h"
#include "Meta/MetaData.h"
#include "Meta/PropertyHolder.h"
#include "Meta/Variant.h"

namespace Glimmerfen
{
  bool CallReflectedMethod(Object& object, HashString method, const VariantRef* args, int count)
  {
    const MetaData* meta = object.GetMeta();
    const Meta::MemberRecord* member = meta ? meta->GetMember(method) : nullptr;
    // The kind must be checked before the cast below, since a data member can carry the requested
    // name too.
    if (!member || member->m_memberKind != Meta::MemberFunction)
      return false;
    // Invoke needs somewhere to put a return value; it is discarded here.
    Variant result;
    static_cast<const Meta::FunctionRecord*>(member)->m_function.Invoke(result, &object, args, count);
    return true;
  }
}
