/*
 * Loads textures through the installed loader and lets the views be looked up by name. Create
 * hands back a texture already held under the bare file name and otherwise calls Load; Reload goes
 * straight to Load and then decides which of the two textures survives. Load returns a resource
 * even without a view, so callers test m_view to learn whether loading worked.
 */
#include "GraphicsSystem/Resources/TextureResource.h"

#include <string>

#include "Core/Core.h"
#include "Core/FileNameFromPath.h"
#include "Core/ResourceManager.h"
#include "Utilities/Allocator.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  namespace
  {
    TextureLoader* s_loader = nullptr;
    TextureResourceFactory* s_instance = nullptr;

    const HashString& TextureType()
    {
      static const HashString kType("Texture");
      return kType;
    }
  }

  void SetTextureLoader(TextureLoader* loader) { s_loader = loader; }

  TextureResource::TextureResource() : ResourceBase(TextureType())
  {
    SetPath(HashString("PATH_NOT_SET"));
    SetName(HashString("NAME_NOT_SET"));
  }

  TextureResource::~TextureResource()
  {
    // A texture whose load failed has no view, so there is nothing to give back.
    if (m_view && m_loader)
      m_loader->ReleaseTexture(m_view);
  }

  TextureResourceFactory::~TextureResourceFactory()
  {
    // Only the shared instance clears the pointer, so that GetInstance does not return a destroyed
    // factory.
    if (s_instance == this)
      s_instance = nullptr;
  }

  TextureResourceFactory* TextureResourceFactory::GetInstance()
  {
    if (s_instance)
      return s_instance;
    ResourceManager* resources = Core::GetSuperSystem<ResourceManager>();
    if (!resources)
      return nullptr;
    s_instance = GF_NEW(TextureResourceFactory)();
    resources->RegisterResourceFactory(TextureType(), s_instance);
    return s_instance;
  }

  TextureResource* TextureResourceFactory::Load(const HashString& path)
  {
    TextureResource* texture = GF_NEW(TextureResource)();
    const char* file = path.GetCString() ? path.GetCString() : "";
    if (s_loader)
    {
      texture->m_view = s_loader->CreateTextureFromFile(file);
      // Kept with the texture because SetTextureLoader may install another loader before this view
      // is released.
      texture->m_loader = s_loader;
    }
    if (!texture->m_view)
      GF_ERROR("Glimmerfen::TextureResourceFactory::Create", "Creation of Texture Failed");
    return texture;
  }

  ResourceBase* TextureResourceFactory::Create(const HashString& path)
  {
    ResourceManager* resources = Core::GetSuperSystem<ResourceManager>();
    if (!resources)
      return nullptr;
    // Directories are dropped, so two paths ending in the same file name share one texture.
    const HashString name(FileNameFromPath(path.GetCString() ? path.GetCString() : "").c_str());
    // Only a texture is handed back: a resource of another type under the same name would be
    // owned twice.
    if (resources->HasResource(name))
      if (ResourceBase* existing = resources->GetResource(name); existing && existing->GetType() == TextureType())
        return existing;
    return Load(path);
  }

  ResourceBase* TextureResourceFactory::Reload(ResourceBase* old, const HashString& path)
  {
    // Not through Create: that would hand back the old texture itself.
    TextureResource* fresh = Load(path);
    auto* previous = static_cast<TextureResource*>(old);
    // The old texture wins only if it has a view to offer; when neither has one, the fresh texture
    // replaces it.
    if (!fresh->m_view && previous && previous->m_view)
    {
      GF_ERROR("Glimmerfen::TextureResourceFactory::Reload",
               "Reloading the texture %s failed; the last good texture stays in use.", path.GetCString());
      Destroy(fresh);
      return old;
    }
    // Reached only once the replacement exists. On either path one texture is destroyed and the
    // other returned, so the caller must go on with the result and drop its old pointer.
    Destroy(old);
    return fresh;
  }

  void* GetTextureView(const HashString& name)
  {
    ResourceManager* resources = Core::GetSuperSystem<ResourceManager>();
    ResourceBase* resource = resources ? resources->GetResource(TextureType(), name) : nullptr;
    // The type is checked before the cast, since a resource of another type has no m_view to read.
    return resource && resource->GetType() == TextureType() ? static_cast<TextureResource*>(resource)->m_view : nullptr;
  }
}
