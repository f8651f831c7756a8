#pragma once
// "Light": a directional (type 0), point (1) or spot (2) light. The scene renderer of the
// object's space files it by type when it is created; point and spot lights take their direction
// from the owner's Transform every frame and add the owner's world position when drawn.
#include <cstdint>

#include "Core/Component.h"
#include "Math/Vector3.h"

namespace Glimmerfen
{
  class UpdateEvent;

  class Light : public Component
  {
  public:
    static constexpr uint32_t kTypeCode = 0x6C676874;  // 'lght'
    enum Type : unsigned
    {
      kDirectional = 0,
      kPoint = 1,
      kSpot = 2,
    };

    Light();
    uint32_t GetTypeCode() override { return kTypeCode; }
    static void RegisterMeta(MetaData& meta);

    void SetDiffuse(float r, float g, float b) { m_diffuse = Vector3(r, g, b); }
    void SetPosition(float x, float y, float z) { m_position = Vector3(x, y, z); }
    void SetDirection(float x, float y, float z) { m_direction = Vector3(x, y, z); }
    void SetType(unsigned type) { m_type = type; }
    void SetRadius(float radius) { m_radius = radius; }

    // Point and spot lights: the owner's rotation turns (0, 0, -1) into m_direction.
    void OnUpdate(UpdateEvent* event);
    // m_position, plus the owner's world position for point and spot lights with a Transform.
    Vector3 GetWorldPosition();

    Vector3 m_direction{0.0f, 0.0f, 0.0f};
    // Zero unless the document sets them: a directional light with no cone and no radius.
    float m_innerAngle = 0.0f;
    float m_outerAngle = 0.0f;
    unsigned m_type = kDirectional;
    Vector3 m_position{0.0f, 0.0f, 0.0f};
    Vector3 m_diffuse{0.0f, 0.0f, 0.0f};
    Vector3 m_specular{0.0f, 0.0f, 0.0f};
    Vector3 m_ambient{0.0f, 0.0f, 0.0f};
    float m_radius = 0.0f;

  protected:
    void vInit() override;
  };
}
