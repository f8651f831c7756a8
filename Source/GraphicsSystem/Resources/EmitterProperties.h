#pragma once
// How a particle emitter behaves and looks, read from a ".emtr" file (versions "1.0" to "1.3"):
// emission timing and counts, the emission volume, velocities, lifetime, size, colour over life,
// rotation, three scrolling texture layers, the shader and the blend mode. Every emitter naming
// the same file shares one of these, and the simulation reads it every frame, so an edited file
// takes effect at once.
#include <cstdint>
#include <iosfwd>
#include <string>

#include "Core/ResourceBase.h"
#include "Math/GfColor.h"
#include "Math/Vector3.h"

namespace Glimmerfen
{
  // One texture layer's scrolling: where its coordinates start, how fast they move, how often
  // the texture repeats across a particle.
  struct TextureLayer
  {
    float startU = 0.0f;
    float startV = 0.0f;
    bool randomStart = false;  // each particle starts at a random offset instead
    float uSpeed = 0.0f;
    float vSpeed = 0.0f;
    float speedFactor = 0.0f;
    float tiling = 1.0f;
  };

  // How the particles are blended over what is drawn already.
  enum EmitterBlendMode : uint32_t
  {
    kBlendPremultiplied = 0,
    kBlendAlpha = 1,
    kBlendSubtractive = 2,
  };

  class EmitterProperties : public ResourceBase
  {
  public:
    static constexpr int kLayerCount = 3;
    static constexpr int kColorStops = 4;
    // The most particles one emitter may keep: each takes 312 bytes of vertices on the CPU and
    // on the GPU, so a file asking for more is refused rather than allocating without bound.
    static constexpr uint32_t kMaxParticleLimit = 65536;

    EmitterProperties();

    // Each reads the lines after the version line from the stream; false when a line is missing
    // or a value is not of its kind (the members read so far keep their new values).
    bool ParseVersion10(std::istream& in);
    bool ParseVersion11(std::istream& in);
    bool ParseVersion12(std::istream& in);
    bool ParseVersion13(std::istream& in);

    // The shader to draw with: the file's, or "ParticleShader.hlsl" when it names none.
    const char* GetShaderFile() const;

    Vector3 m_velocityOverLife;
    float m_ignoredFloat = 0.0f;
    float m_velocitySpread = 0.0f;
    Vector3 m_acceleration;
    Vector3 m_ignoredVector;
    bool m_useTransform = false;
    float m_emitRadius = 0.0f;
    Vector3 m_emitExtents;
    GfColor m_colors[kColorStops];
    float m_startSize = 0.0f;
    float m_endSize = 0.0f;
    float m_sizeVariance = 0.0f;
    uint32_t m_burstCount = 0;
    float m_emitInterval = 0.0f;
    float m_lifetime = 0.0f;
    float m_lifetimeVariance = 0.0f;
    uint32_t m_maxParticles = 0;
    std::string m_textures[kLayerCount];
    TextureLayer m_layers[kLayerCount];
    std::string m_shaderFile;
    bool m_ignoredFlag = false;
    bool m_continuous = false;
    uint32_t m_blendMode = kBlendPremultiplied;
    bool m_ignoredFlag2 = false;
    bool m_randomRotation = false;
    float m_rotationSpeed = 0.0f;
    int32_t m_rotationSpeedVariance = 0;
    float m_startRotation = 0.0f;

  private:
    // Lines 3 to 30 of version 1.2: from the base velocity to the last ignored flag.
    bool ParseFromVelocity12(std::istream& in);
    // Lines 3 to 17 of version 1.0.
    bool ParseBody10(std::istream& in);
  };

  // The resource type name of emitter properties.
  const HashString& EmitterResourceType();
}
