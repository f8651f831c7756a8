/*
 * Holds the one installed name table, which it does not own: Install replaces the pointer and
 * deletes nothing.
 */
#include "Core/ObjectNameTable.h"

namespace Glimmerfen
{
  namespace
  {
    ObjectNameTable* g_table = nullptr;
  }

  ObjectNameTable* ObjectNameTable::Get() { return g_table; }

  void ObjectNameTable::Install(ObjectNameTable* table) { g_table = table; }
}
