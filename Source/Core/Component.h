#pragma once
// The base of all components: one facet of a game object. A component shares its owner's
// events, and announces itself to its space as "<type>Created" when initialised and
// "<type>Destroyed" when de-initialised, so that the systems managing its type can track it.
#include <cstdint>

#include "Core/Object.h"

namespace Glimmerfen
{
  class Transform;

  // A four-character type code, first character in the highest byte: FourCC("draw") == 0x64726177.
  constexpr uint32_t FourCC(const char (&code)[5])
  {
    return (static_cast<uint32_t>(static_cast<unsigned char>(code[0])) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(code[1])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(code[2])) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(code[3]));
  }

  class Component : public Object
  {
  public:
    void Init() override;
    void DeInit() override;
    // The owner's dispatcher; null (after the resolution's report) without a live owner.
    EventDispatcher* GetDispatcher() override;

    virtual uint32_t GetTypeCode() = 0;

    // The game object this component belongs to, while it lives; never reports.
    GameObjectComposition* GetOwner() const;
    // The owner's Transform; reports (and yields null) without a live owner or a Transform.
    Transform* GetTransform();

    static void RegisterMeta(MetaData& meta);

  protected:
    virtual void vInit() {}
    virtual void vDeInit() {}
  };
}
