#pragma once
// The table from object names to handles, kept by the Factory. The object model reaches it
// through this interface, which the Factory installs, so that renaming a game object and
// destroying an object keep the table right.
#include "Core/ObjectHandle.h"
#include "Utilities/HashString.h"

namespace Glimmerfen
{
  class Object;

  class ObjectNameTable
  {
  public:
    virtual ~ObjectNameTable() = default;
    // Moves the object's entry to the new name and sets its m_name.
    virtual void ChangeObjectName(ObjectHandle object, HashString name) = 0;
    // Drops the first entry of the object under its current name; the object is about to die.
    virtual void RemoveObjectName(Object& object) = 0;
    // Whether a live object is entered under the name (or one of the same hash). A table that
    // cannot tell says yes, which keeps the name.
    virtual bool NamesALiveObject(const HashString& name) { return name.GetCString() != nullptr; }

    // The installed table; null until the Factory (or a test) installs one.
    static ObjectNameTable* Get();
    static void Install(ObjectNameTable* table);
  };
}
