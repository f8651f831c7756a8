/*
 * Registers the two script event types with the reflection system, so that they can be created and
 * copied through their metadata, and gives each new event its own type. PyObjectEvent also exposes
 * its Python object as a reflected member.
 */
#include "Scripting/ScriptEvent.h"

#include <bit>
#include <cstddef>

#include "Meta/TypeBuilder.h"
#include "Scripting/PyObjectWrapper.h"

namespace Glimmerfen
{
  ScriptEvent::ScriptEvent() : BaseEvent(::Glimmerfen::GetMeta<ScriptEvent>()) {}

  void ScriptEvent::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<ScriptEvent>(meta).Base<BaseEvent>().Kind(KindScriptEvent).Allocator().Copier().Register();
  }

  PyObjectEvent::PyObjectEvent() : BaseEvent(::Glimmerfen::GetMeta<PyObjectEvent>()) {}

  void PyObjectEvent::RegisterMeta(MetaData& meta)
  {
    MetaData* wrapper = ::Glimmerfen::GetMeta<PyObjectWrapper>();
    Meta::TypeBuilder<PyObjectEvent> builder(meta);
    builder.Base<BaseEvent>().Allocator().Copier();
    // The member holds the Python object itself, which is how a PyObjectWrapper value is carried.
    PyObject* PyObjectEvent::*member = &PyObjectEvent::pyObj;
    // Common ABIs store a pointer to a data member as its byte offset, which is the number the
    // member record needs.
    const auto offset = std::bit_cast<std::ptrdiff_t>(member);
    MetaCreator::AddPropertyHolder(meta)->AddMember("pyObj", wrapper, static_cast<int>(sizeof(PyObject*)),
                                                    static_cast<int>(offset), true);
    builder.Register();
  }
}
