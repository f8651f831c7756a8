#pragma once
// The base of every resource the ResourceManager keeps: its type name, full path and bare name.
#include "Utilities/HashString.h"

namespace Glimmerfen
{
  class MetaData;

  class ResourceBase
  {
  public:
    explicit ResourceBase(const HashString& type);
    virtual ~ResourceBase();

    const HashString& GetType() const { return m_type; }
    const HashString& GetPath() const { return m_path; }
    const HashString& GetName() const { return m_name; }
    void SetPath(const HashString& path) { m_path = path; }
    void SetName(const HashString& name) { m_name = name; }

    static void RegisterMeta(MetaData& meta);

  private:
    HashString m_type;
    HashString m_path;
    HashString m_name;
  };

}
