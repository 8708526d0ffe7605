/*
 * Generates greyscale, opaque pictures on the CPU, each on the first request for its kind. The
 * finished texture goes into a static cache, so later calls return the same object without
 * touching the pixels. The noise helpers hash lattice points and blend between them, and both the
 * noise and asphalt patterns draw their grain from them.
 */
#include "platform/backends/gl/gl_procedural_textures.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine::gl {
namespace {

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Cheap value noise: smooth enough for asphalt grain and grass.
float Hash2(int x, int y) {
  // The arithmetic is unsigned so that it wraps on overflow with a defined result.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return ((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

float ValueNoise(float x, float y, int period) {
  int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  float fx = x - x0, fy = y - y0;
  auto at = [&](int ix, int iy) {
    // Wraps lattice points so the pattern tiles: with period 8, point 8 reads point 0 and point -1
    // reads point 7. The second modulo is needed because % keeps the sign.
    return Hash2(((ix % period) + period) % period, ((iy % period) + period) % period);
  };
  float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
  // Eases the blend so its slope is zero at lattice points, which hides the cell borders.
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

}  // namespace

TextureRef ProceduralTextureImage(ProceduralTexture kind) {
  static std::array<TextureRef, 8> cache;
  size_t index = static_cast<size_t>(kind);
  // A kind beyond the array shares slot 0 instead of indexing past the end.
  if (index >= cache.size()) index = 0;
  if (cache[index]) return cache[index];
  constexpr int n = 256;
  auto tex = std::make_shared<Texture2D>(n, n, 4);
  auto& px = tex->pixels();
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      float u = (x + 0.5f) / n, v = (y + 0.5f) / n, g = 1.0f;
      switch (kind) {
        case ProceduralTexture::Checker:
          g = ((x / 32 + y / 32) % 2) ? 1.0f : 0.72f;
          break;
        case ProceduralTexture::Stripes:
          g = ((x / 32) % 2) ? 1.0f : 0.6f;
          break;
        case ProceduralTexture::Noise:
          // The weights add up to 1, so the grey stays between 0.75 and 1. Each period equals its
          // scale, which makes both layers meet at the texture's edges.
          g = 0.75f +
              0.25f * (0.6f * ValueNoise(u * 8, v * 8, 8) + 0.4f * ValueNoise(u * 32, v * 32, 32));
          break;
        case ProceduralTexture::Asphalt: {
          // Dark grain with white edge lines and a dashed centre line, under a white material.
          g = 0.3f + 0.1f * ValueNoise(u * 64, v * 64, 64);
          bool edge = (u > 0.03f && u < 0.05f) || (u > 0.95f && u < 0.97f);
          // Each half of the texture is dashed for its first half: rows 0 to 63 and 128 to 191.
          bool dash = std::fabs(u - 0.5f) < 0.012f && std::fmod(v, 0.5f) < 0.25f;
          if (edge || dash) g = 0.95f;
          break;
        }
        case ProceduralTexture::Grid:
          g = (x % 64 < 3 || y % 64 < 3) ? 0.55f : 1.0f;
          break;
        case ProceduralTexture::Gradient:
          g = 0.55f + 0.45f * v;
          break;
        case ProceduralTexture::None:
          break;
      }
      uint8_t* p = &px[(y * n + x) * 4];
      p[0] = p[1] = p[2] = ToByte(g);
      p[3] = 255;
    }
  tex->Changed();
  cache[index] = tex;
  return tex;
}

}  // namespace engine::gl
