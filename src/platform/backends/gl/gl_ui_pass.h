#pragma once
// A list of UI triangles in window pixels, drawn over everything in its batches' order, each
// batch with its texture (or plain white) and its clip rectangle.

#include "platform/backends/gl/gl_draw_context.h"
#include "platform/backends/gl/gl_sprite_batch.h"

namespace engine::gl {

class UIPass {
 public:
  void Init();
  void Draw(const UIDrawList& list, SpriteBatch& sprites, DrawContext& ctx);

 private:
  TextureRef white_;
};

}  // namespace engine::gl
