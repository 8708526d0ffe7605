/*
 * Uploads a whole list of UI triangles at once, then issues one indexed draw for each command that
 * has indices. Init must run before Draw, which falls back to its white texture when a command
 * names none. Draw relies on the sprite batch to bind the program and buffers that it then fills,
 * and it returns with depth testing and face culling off.
 */
#include "platform/backends/gl/gl_ui_pass.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

namespace engine::gl {

void UIPass::Init() {
  white_ = std::make_shared<Texture2D>(1, 1, 4);
  white_->pixels().assign(4, 255);
  white_->Changed();
}

void UIPass::Draw(const UIDrawList& list, SpriteBatch& sprites, DrawContext& ctx) {
  if (list.empty()) return;
  ctx.stats.uiVertices += static_cast<int>(list.vertices.size());
  Matrix4x4 proj =
      Matrix4x4::Ortho(0, static_cast<float>(ctx.width), 0, static_cast<float>(ctx.height), -1, 1);
  sprites.Begin(ctx.programs, proj, sizeof(UIVertex), 2);
  glBufferData(GL_ARRAY_BUFFER, list.vertices.size() * sizeof(UIVertex), list.vertices.data(),
               GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, list.indices.size() * sizeof(uint32_t), list.indices.data(),
               GL_STREAM_DRAW);
  // No culling here: mirrored and Y-flipped quads must still show.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha uses GL_ONE so that an opaque target stays opaque: source alpha 0.5 over 1 gives 0.5 + 1
  // * 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  for (const UIDrawCommand& c : list.commands) {
    if (c.indexCount == 0) continue;
    if (c.clip) {
      ctx.kept.Scissor(true, static_cast<GLint>(std::floor(c.clipRect.x)),
                       static_cast<GLint>(std::floor(c.clipRect.y)),
                       static_cast<GLsizei>(std::ceil(std::max(c.clipRect.width, 0.0f))),
                       static_cast<GLsizei>(std::ceil(std::max(c.clipRect.height, 0.0f))));
    } else {
      ctx.kept.Scissor(false);
    }
    glBindTexture(GL_TEXTURE_2D, ctx.cache.TextureFor(c.texture ? *c.texture : *white_, false));
    // The last argument is a byte offset into the bound index buffer, so firstIndex 6 means byte
    // 24.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(c.firstIndex * sizeof(uint32_t)));
    ++ctx.stats.drawCalls;
  }
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

}  // namespace engine::gl
