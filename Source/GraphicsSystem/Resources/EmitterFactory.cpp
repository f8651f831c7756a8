#include "GraphicsSystem/Resources/EmitterFactory.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "Core/Core.h"
#include "Core/FileNameFromPath.h"
#include "Core/ResourceManager.h"
#include "GraphicsSystem/Resources/EmitterProperties.h"
#include "Utilities/Allocator.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  namespace
  {
    constexpr const char* kSerialize = "Glimmerfen::EmitterFactory::SerializeFromEMTR";

    EmitterFactory* s_instance = nullptr;

    void ReportUnreadable(const char* name)
    {
      GF_ERROR(kSerialize,
               "EmitterProperties failed to initialize.                                 check version and "
               "formatting please in%s",
               name ? name : "");
    }
  }

  EmitterFactory::~EmitterFactory()
  {
    if (s_instance == this)
      s_instance = nullptr;
  }

  EmitterFactory* EmitterFactory::GetInstance()
  {
    if (s_instance)
      return s_instance;
    ResourceManager* resources = Core::GetSuperSystem<ResourceManager>();
    if (!resources)
      return nullptr;
    s_instance = GF_NEW(EmitterFactory)();
    resources->RegisterResourceFactory(EmitterResourceType(), s_instance);
    return s_instance;
  }

  ResourceBase* EmitterFactory::Create(const HashString& path)
  {
    const std::string text = path.GetCString() ? path.GetCString() : "";
    if (ResourceManager* resources = Core::GetSuperSystem<ResourceManager>())
    {
      const HashString fullPath = resources->PathFromName(HashString(FileNameFromPath(text).c_str()));
      if (!fullPath.GetCString())
        return nullptr;  // the resource manager has reported the missing file
      return SerializeFromEMTR(fullPath.GetCString());
    }
    return SerializeFromEMTR(text.c_str());
  }

  EmitterProperties* EmitterFactory::SerializeFromEMTR(const char* path)
  {
    std::ifstream file(path ? path : "", std::ios::binary);
    if (!file)
    {
      GF_ERROR(kSerialize, "%snot found!", path ? path : "");
      ReportUnreadable(path);
      return nullptr;
    }
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return Read(text.data(), text.size(), path);
  }

  EmitterProperties* EmitterFactory::Read(const char* text, size_t size, const char* name)
  {
    std::istringstream in(std::string(text, size));
    std::string label, version;
    if (!(in >> label >> version))
    {
      ReportUnreadable(name);
      return nullptr;
    }
    using Parser = bool (EmitterProperties::*)(std::istream&);
    Parser parse = nullptr;
    if (version == "1.0")
      parse = &EmitterProperties::ParseVersion10;
    else if (version == "1.1")
      parse = &EmitterProperties::ParseVersion11;
    else if (version == "1.2")
      parse = &EmitterProperties::ParseVersion12;
    else if (version == "1.3")
      parse = &EmitterProperties::ParseVersion13;
    if (!parse)
    {
      ReportUnreadable(name);
      return nullptr;
    }
    EmitterProperties* properties = GF_NEW(EmitterProperties)();
    // A file cut short or holding a value of the wrong kind would leave an emitter half
    // described, so it is refused whole.
    if (!(properties->*parse)(in))
    {
      GF_DELETE(properties);
      ReportUnreadable(name);
      return nullptr;
    }
    if (properties->m_maxParticles > EmitterProperties::kMaxParticleLimit)
    {
      GF_ERROR(kSerialize, "The emitter file %s asks for %u particles; at most %u are allowed. It is not loaded.",
               name ? name : "", properties->m_maxParticles, EmitterProperties::kMaxParticleLimit);
      GF_DELETE(properties);
      return nullptr;
    }
    return properties;
  }
}
