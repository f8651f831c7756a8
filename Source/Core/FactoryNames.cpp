// The Factory's name table: every object it builds is entered under its name, and renaming
// moves one entry.
#include "Core/Factory.h"
#include "Core/Object.h"

namespace Glimmerfen
{
  void Factory::EnterName(const HashString& name, ObjectHandle handle) { m_names[name.GetHash()].push_back(handle); }

  void Factory::RemoveName(const HashString& name, ObjectHandle handle)
  {
    auto list = m_names.find(name.GetHash());
    if (list == m_names.end())
      return;
    for (auto entry = list->second.begin(); entry != list->second.end(); ++entry)
      if (*entry == handle)
      {
        list->second.erase(entry);
        break;
      }
    if (list->second.empty())
      m_names.erase(list);
  }

  ObjectHandle Factory::GetHandleByName(HashString name)
  {
    auto list = m_names.find(name.GetHash());
    if (list == m_names.end())
      return ObjectHandle();
    // Objects entered twice (archetype-built ones) leave a stale entry behind when they die;
    // such entries are dropped here so that a live object of the name is found.
    std::vector<ObjectHandle>& handles = list->second;
    std::size_t firstLive = 0;
    while (firstLive < handles.size() && !handles[firstLive].IsValid())
      ++firstLive;
    handles.erase(handles.begin(), handles.begin() + static_cast<std::ptrdiff_t>(firstLive));
    if (handles.empty())
    {
      m_names.erase(list);
      return ObjectHandle();
    }
    return handles.front();
  }

  void Factory::RemoveObjectName(Object& object) { RemoveName(object.GetName(), object.GetHandle()); }

  bool Factory::NamesALiveObject(const HashString& name)
  {
    const auto list = m_names.find(name.GetHash());
    if (list == m_names.end())
      return false;
    for (const ObjectHandle& handle : list->second)
      if (handle.IsValid())
        return true;
    return false;
  }

  void Factory::ChangeObjectName(ObjectHandle handle, HashString name)
  {
    Object* object = handle.operator->();
    if (!object)
      return;
    RemoveName(object->GetName(), handle);
    object->SetName(name);
    EnterName(name, handle);
  }
}
