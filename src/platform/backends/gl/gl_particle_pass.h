#pragma once
// A camera's particles: camera-facing quads of one soft round texture, blended over the scene
// without writing depth, one draw per batch.

#include <cstdint>
#include <vector>

#include "platform/backends/gl/gl_draw_context.h"
#include "platform/backends/gl/gl_sprite_batch.h"

namespace engine::gl {

class ParticlePass {
 public:
  void Init();
  void Draw(const CameraPass& pass, SpriteBatch& sprites, DrawContext& ctx);

 private:
  struct Vertex {
    float pos[3];
    float uv[2];
    uint32_t color;
  };

  TextureRef texture_;
  std::vector<Vertex> vertices_;
  std::vector<uint32_t> indices_;
};

}  // namespace engine::gl
