#include "GraphicsSystem/Resources/EmitterProperties.h"

#include <cmath>
#include <istream>
#include <string>

namespace Glimmerfen
{
  namespace
  {
    // Each line is a label, which may be any word, followed by its values.
    bool Label(std::istream& in)
    {
      std::string label;
      return static_cast<bool>(in >> label);
    }

    bool Text(std::istream& in, std::string& out) { return static_cast<bool>(in >> out); }

    // Finite numbers only: a value that overflows the float fails the stream.
    bool Float(std::istream& in, float& out)
    {
      float value = 0.0f;
      if (!(in >> value) || !std::isfinite(value))
        return false;
      out = value;
      return true;
    }

    bool Floats(std::istream& in, float* out, int count)
    {
      for (int i = 0; i < count; ++i)
        if (!Float(in, out[i]))
          return false;
      return true;
    }

    bool Vector(std::istream& in, Vector3& out)
    {
      float v[3];
      if (!Floats(in, v, 3))
        return false;
      out = Vector3(v[0], v[1], v[2]);
      return true;
    }

    bool Color(std::istream& in, GfColor& out)
    {
      float c[4];
      if (!Floats(in, c, 4))
        return false;
      out = GfColor(c[0], c[1], c[2], c[3]);
      return true;
    }

    // Whole numbers of digits only: ">>" into an unsigned would take "-1" as about four billion.
    bool Unsigned(std::istream& in, uint32_t& out)
    {
      std::string token;
      if (!(in >> token) || token.size() > 10 || token.find_first_not_of("0123456789") != std::string::npos)
        return false;
      const unsigned long long value = std::stoull(token);
      if (value > 0xFFFFFFFFull)
        return false;
      out = static_cast<uint32_t>(value);
      return true;
    }

    bool Signed(std::istream& in, int32_t& out)
    {
      std::string token;
      if (!(in >> token) || token.empty() || token.size() > 11)
        return false;
      const size_t digits = (token[0] == '-' || token[0] == '+') ? 1 : 0;
      if (digits == token.size() || token.find_first_not_of("0123456789", digits) != std::string::npos)
        return false;
      const long long value = std::stoll(token);
      if (value < INT32_MIN || value > INT32_MAX)
        return false;
      out = static_cast<int32_t>(value);
      return true;
    }

    // Booleans are written 0 or 1.
    bool Bool(std::istream& in, bool& out)
    {
      std::string token;
      if (!(in >> token) || (token != "0" && token != "1"))
        return false;
      out = token == "1";
      return true;
    }

    // A label and one value that nothing uses.
    bool Skip(std::istream& in)
    {
      std::string value;
      return Label(in) && static_cast<bool>(in >> value);
    }
  }

  const HashString& EmitterResourceType()
  {
    static const HashString kType("emtr");
    return kType;
  }

  EmitterProperties::EmitterProperties() : ResourceBase(EmitterResourceType())
  {
    SetPath(HashString("PATH_NOT_SET"));
    SetName(HashString("NAME_NOT_SET"));
  }

  const char* EmitterProperties::GetShaderFile() const
  {
    return m_shaderFile.empty() ? "ParticleShader.hlsl" : m_shaderFile.c_str();
  }

  bool EmitterProperties::ParseBody10(std::istream& in)
  {
    return Label(in) && Vector(in, m_velocityOverLife) && Label(in) && Float(in, m_ignoredFloat) && Label(in) &&
           Float(in, m_velocitySpread) && Label(in) && Vector(in, m_ignoredVector) && Label(in) &&
           Bool(in, m_useTransform) && Label(in) && Float(in, m_emitRadius) && Label(in) && Color(in, m_colors[0]) &&
           Label(in) && Color(in, m_colors[3]) && Label(in) && Float(in, m_startSize) && Label(in) &&
           Float(in, m_endSize) && Label(in) && Unsigned(in, m_burstCount) && Label(in) &&
           Float(in, m_emitInterval) && Label(in) && Float(in, m_lifetime) && Label(in) &&
           Unsigned(in, m_maxParticles) && Label(in) && Bool(in, m_ignoredFlag);
  }

  bool EmitterProperties::ParseVersion10(std::istream& in)
  {
    m_lifetimeVariance = 0.0f;
    m_sizeVariance = 0.0f;
    m_continuous = true;
    return Skip(in) && Label(in) && Text(in, m_textures[0]) && ParseBody10(in);
  }

  bool EmitterProperties::ParseVersion11(std::istream& in)
  {
    m_lifetimeVariance = 0.0f;
    m_sizeVariance = 0.0f;
    return Skip(in) && Label(in) && Text(in, m_textures[0]) && ParseBody10(in) && Label(in) &&
           Bool(in, m_continuous) && Label(in) && Vector(in, m_acceleration);
  }

  bool EmitterProperties::ParseFromVelocity12(std::istream& in)
  {
    return Label(in) && Vector(in, m_velocityOverLife) && Label(in) && Float(in, m_ignoredFloat) && Label(in) &&
           Float(in, m_velocitySpread) && Label(in) && Vector(in, m_ignoredVector) && Label(in) &&
           Bool(in, m_useTransform) && Label(in) && Float(in, m_emitRadius) && Label(in) &&
           Vector(in, m_emitExtents) && Label(in) && Color(in, m_colors[0]) && Label(in) && Color(in, m_colors[1]) &&
           Label(in) && Color(in, m_colors[2]) && Label(in) && Color(in, m_colors[3]) && Label(in) &&
           Float(in, m_startSize) && Label(in) && Float(in, m_endSize) && Label(in) && Float(in, m_sizeVariance) &&
           Label(in) && Unsigned(in, m_burstCount) && Label(in) && Float(in, m_emitInterval) && Label(in) &&
           Float(in, m_lifetime) && Label(in) && Float(in, m_lifetimeVariance) && Label(in) &&
           Unsigned(in, m_maxParticles) && Label(in) && Bool(in, m_ignoredFlag) && Label(in) &&
           Bool(in, m_continuous) && Label(in) && Vector(in, m_acceleration) && Label(in) &&
           Unsigned(in, m_blendMode) && Label(in) && Bool(in, m_randomRotation) && Label(in) &&
           Float(in, m_rotationSpeed) && Label(in) && Signed(in, m_rotationSpeedVariance) && Label(in) &&
           Float(in, m_startRotation) && Label(in) && Bool(in, m_ignoredFlag2);
  }

  bool EmitterProperties::ParseVersion12(std::istream& in)
  {
    return Skip(in) && Label(in) && Text(in, m_textures[0]) && ParseFromVelocity12(in);
  }

  bool EmitterProperties::ParseVersion13(std::istream& in)
  {
    if (!Skip(in) || !Label(in) || !Text(in, m_shaderFile))
      return false;
    for (int k = 0; k < kLayerCount; ++k)
    {
      TextureLayer& layer = m_layers[k];
      if (!Label(in) || !Text(in, m_textures[k]) || !Label(in) || !Float(in, layer.uSpeed) ||
          !Float(in, layer.vSpeed) || !Label(in) || !Float(in, layer.speedFactor) || !Label(in) ||
          !Float(in, layer.tiling))
        return false;
    }
    return ParseFromVelocity12(in);
  }
}
