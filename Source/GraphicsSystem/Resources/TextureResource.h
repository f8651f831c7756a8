#pragma once
// Textures loaded from image files (PNG, JPEG, DDS) as shader-resource views, one per file name,
// loaded on first request. The device layer decodes and uploads them through the installed
// TextureLoader. A texture that fails to load keeps a null view, which draws as empty; a hot
// reload that fails keeps the last good view.
#include "Core/ResourceBase.h"
#include "Core/ResourceFactoryBase.h"

namespace Glimmerfen
{
  // Makes and releases the device's shader-resource views; the graphics device installs one.
  class TextureLoader
  {
  public:
    virtual ~TextureLoader() = default;
    // The view of the image file, or null after the loader's own report ("Texture failed to load").
    virtual void* CreateTextureFromFile(const char* path) = 0;
    virtual void ReleaseTexture(void* view) = 0;
  };
  // Null: no texture can load.
  void SetTextureLoader(TextureLoader* loader);

  class TextureResource : public ResourceBase
  {
  public:
    TextureResource();
    ~TextureResource() override;
    TextureResource(const TextureResource&) = delete;
    TextureResource& operator=(const TextureResource&) = delete;

    // The device's view (the loader's object); null until loaded and when loading failed.
    void* m_view = nullptr;

  private:
    friend class TextureResourceFactory;
    TextureLoader* m_loader = nullptr;  // the loader that made the view releases it
  };

  class TextureResourceFactory : public ResourceFactoryBase
  {
  public:
    ~TextureResourceFactory() override;

    // The one factory, created and registered under "Texture" with the published ResourceManager
    // on first use; null (after the Core's report) while there is none.
    static TextureResourceFactory* GetInstance();

    // A texture already loaded under the file's name is returned as it is; otherwise the file is
    // loaded. The resource is returned also when loading failed.
    ResourceBase* Create(const HashString& path) override;
    // Loads the file again; when that fails while the old texture has a view, the old one stays.
    ResourceBase* Reload(ResourceBase* old, const HashString& path) override;

  private:
    TextureResource* Load(const HashString& path);
  };

  // The view of the named texture (loading it on first request); null when it has none.
  void* GetTextureView(const HashString& name);
}
