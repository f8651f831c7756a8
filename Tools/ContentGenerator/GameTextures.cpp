/*
 * Draws small RGB images in memory from formulas and saves them as PNG or JPEG. Each image starts
 * as a buffer of one colour, may be repainted pixel by pixel through Set, and then goes to an stb
 * encoder as tightly packed bytes. The sky lays lattice noise over a vertical colour gradient, and
 * no random source is involved. The results of the writes are gathered into one success flag.
 */
#include "GameTextures.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include <stb_image_write.h>

namespace Content
{
  namespace
  {
    struct Image
    {
      int width;
      int height;
      std::vector<uint8_t> rgb;
      void Set(int x, int y, float r, float g, float b)
      {
        // Rows run top to bottom, three bytes a pixel without padding; x and y are not checked, so
        // they must lie inside the image.
        uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        // Clamped before scaling, because a result outside 0..255 would not fit the byte; 0.5
        // gives 127.5 and rounds to 128.
        p[0] = static_cast<uint8_t>(std::lround(std::fmin(std::fmax(r, 0.0f), 1.0f) * 255.0f));
        p[1] = static_cast<uint8_t>(std::lround(std::fmin(std::fmax(g, 0.0f), 1.0f) * 255.0f));
        p[2] = static_cast<uint8_t>(std::lround(std::fmin(std::fmax(b, 0.0f), 1.0f) * 255.0f));
      }
    };

    Image Filled(int width, int height, float r, float g, float b)
    {
      Image image{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 3)};
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
          image.Set(x, y, r, g, b);
      return image;
    }

    bool Png(const std::string& path, const Image& image)
    {
      return stbi_write_png(path.c_str(), image.width, image.height, 3, image.rgb.data(), image.width * 3) != 0;
    }

    // A smooth value noise of a few octaves, the same on every machine.
    float Hash(int x, int y)
    {
      uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
      h = (h ^ (h >> 13)) * 1274126177u;
      return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
    }

    // x repeats after `period` lattice cells while y does not: with period 8, corner 8 reads the
    // same value as corner 0.
    float Noise(float x, float y, int period)
    {
      const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
      const float fx = x - x0, fy = y - y0;
      // The eased weights have zero slope at 0 and 1, which hides the lattice lines.
      const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
      auto at = [period](int i, int j) { return Hash(((i % period) + period) % period, j); };
      const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
      const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
      return top + (bottom - top) * sy;
    }

    // Light at the top (the apex after the dome's half turn), paler towards the horizon, with
    // soft clouds that wrap around horizontally.
    Image Sky()
    {
      Image image = Filled(512, 256, 0, 0, 0);
      for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
          const float t = static_cast<float>(y) / (image.height - 1);
          float cloud = 0.0f, weight = 0.5f;
          // The period grows with the cell count, so column 512 would match column 0 in each
          // octave. The weights add up to 0.9375.
          for (int octave = 0, cells = 8; octave < 4; ++octave, cells *= 2, weight *= 0.5f)
            cloud += weight * Noise(x * cells / 512.0f, y * cells / 512.0f, cells);
          // Noise below 0.45 leaves clear sky, and a cloud reaches at most (0.9375 - 0.45) * 1.8 =
          // 0.8775, short of pure white.
          cloud = std::fmax(0.0f, cloud - 0.45f) * 1.8f;
          const float r = 0.55f + 0.35f * t, g = 0.7f + 0.22f * t, b = 0.95f;
          image.Set(x, y, r + (1 - r) * cloud, g + (1 - g) * cloud, b + (1 - b) * cloud);
        }
      return image;
    }

    Image Checker()
    {
      Image image = Filled(64, 64, 0, 0, 0);
      for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
          const float v = ((x / 8 + y / 8) % 2) ? 0.85f : 0.6f;
          image.Set(x, y, v, v, v * 0.95f);
        }
      return image;
    }
  }

  bool WriteGameTextures(const std::string& folder)
  {
    bool ok = Png(folder + "/baseDiffuse.png", Filled(2, 2, 1, 1, 1));
    // The write stands before `&& ok`, so one failure does not skip the files after it.
    ok = Png(folder + "/baseAmbient.png", Filled(2, 2, 1, 1, 1)) && ok;
    ok = Png(folder + "/baseEmissive.png", Filled(2, 2, 1, 1, 1)) && ok;
    // Grey: it also stands in as the default normal map, which only real normal maps replace.
    ok = Png(folder + "/baseSpecular.png", Filled(2, 2, 0.5f, 0.5f, 0.5f)) && ok;
    ok = Png(folder + "/BaseNonEmissive.png", Filled(2, 2, 0, 0, 0)) && ok;
    ok = Png(folder + "/checker.png", Checker()) && ok;
    const Image sky = Sky();
    ok = stbi_write_jpg((folder + "/skydome.jpg").c_str(), sky.width, sky.height, 3, sky.rgb.data(), 90) != 0 && ok;
    return ok;
  }
}
