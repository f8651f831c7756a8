// The particle textures of the sample game, drawn from formulas: a soft round puff, a small hot
// spark, a flame tongue and a cloudy smoke ball, 64×64 RGBA PNGs (white or tinted colour with the
// shape in alpha, and the colour multiplied by it, for the premultiplied blend).
#include <stb_image_write.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "GameContent.h"

namespace Content
{
  namespace
  {
    constexpr int kSize = 64;

    // Coverage and colour at (x, y) in -1..1, the texture's centre at 0.
    using Shape = std::function<float(float x, float y)>;

    bool WriteTexture(const std::string& path, const Shape& shape, float r, float g, float b)
    {
      std::vector<uint8_t> pixels(kSize * kSize * 4);
      for (int row = 0; row < kSize; ++row)
        for (int column = 0; column < kSize; ++column)
        {
          const float x = (column + 0.5f) / kSize * 2.0f - 1.0f, y = (row + 0.5f) / kSize * 2.0f - 1.0f;
          const float a = std::fmax(0.0f, std::fmin(1.0f, shape(x, y)));
          uint8_t* p = &pixels[(row * kSize + column) * 4];
          p[0] = static_cast<uint8_t>(std::lround(255.0f * r * a));
          p[1] = static_cast<uint8_t>(std::lround(255.0f * g * a));
          p[2] = static_cast<uint8_t>(std::lround(255.0f * b * a));
          p[3] = static_cast<uint8_t>(std::lround(255.0f * a));
        }
      return stbi_write_png(path.c_str(), kSize, kSize, 4, pixels.data(), kSize * 4) != 0;
    }

    float Soft(float d, float edge) { return d >= edge ? 0.0f : 0.5f + 0.5f * std::cos(3.1415927f * d / edge); }
  }

  bool WriteParticleTextures(const std::string& folder)
  {
    const Shape puff = [](float x, float y) { return Soft(std::sqrt(x * x + y * y), 1.0f); };
    const Shape spark = [](float x, float y) {
      const float d = std::sqrt(x * x + y * y);
      return Soft(d, 0.35f) + 0.35f * Soft(d, 1.0f);
    };
    const Shape flame = [](float x, float y) {
      // Narrower towards the top (y = -1), rounded at the bottom.
      const float width = 0.25f + 0.45f * (y + 1.0f) * 0.5f;
      return Soft(std::fabs(x) / width, 1.0f) * Soft(std::fabs(y - 0.1f), 0.95f);
    };
    const Shape smoke = [](float x, float y) {
      const float d = std::sqrt(x * x + y * y);
      const float lumps = 0.85f + 0.15f * std::sin(7.0f * x + 3.0f * y) * std::cos(5.0f * y - 2.0f * x);
      return Soft(d, lumps) * 0.8f;
    };
    bool ok = WriteTexture(folder + "/puff.png", puff, 1.0f, 1.0f, 1.0f);
    ok = WriteTexture(folder + "/spark.png", spark, 1.0f, 0.9f, 0.6f) && ok;
    ok = WriteTexture(folder + "/fire.png", flame, 1.0f, 0.7f, 0.3f) && ok;
    ok = WriteTexture(folder + "/smoke.png", smoke, 0.8f, 0.8f, 0.8f) && ok;
    return ok;
  }
}
