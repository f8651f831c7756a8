/*
 * Starts each resource with placeholder path and name texts, which stay until SetPath and SetName
 * replace them.
 */
#include "Core/ResourceBase.h"

namespace Glimmerfen
{
  ResourceBase::ResourceBase(const HashString& type) : m_type(type), m_path("PATH_NOT_SET"), m_name("NAME_NOT_SET") {}

  ResourceBase::~ResourceBase() = default;
}
