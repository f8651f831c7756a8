#pragma once
// Calling a method of a system in a higher layer by its reflected name, so that the core needs
// no header of that layer.
#include "Utilities/HashString.h"

namespace Glimmerfen
{
  class Object;
  class VariantRef;

  // Calls the object's reflected method of that name; false when its type has no such method
  // (after the member lookup's warning).
  bool CallReflectedMethod(Object& object, HashString method, const VariantRef* args, int count);
}
