/*
 * Turns a camera's particles into quads that face the camera and draws them with the sprite
 * program. The texture is filled once, in Init, which must run before Draw. Draw gathers the quads
 * of all batches into one vertex and one index list, uploads both once, then issues a separate
 * draw for each batch that has particles, since the blend mode can differ between batches. The
 * uploads go into the buffers that SpriteBatch::Begin leaves bound, so Begin must come first.
 */
#include "platform/backends/gl/gl_particle_pass.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine::gl {

void ParticlePass::Init() {
  texture_ = std::make_shared<Texture2D>(64, 64, 4);
  auto& px = texture_->pixels();
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      float dx = (x + 0.5f) / 32.0f - 1, dy = (y + 0.5f) / 32.0f - 1;
      // Opacity falls from the centre to zero at the inscribed circle; the clamp keeps the corners
      // at zero. Squaring softens the rim: halfway out, 0.5 becomes 0.25, stored as 63.
      float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
      uint8_t* p = &px[(y * 64 + x) * 4];
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<uint8_t>(a * a * 255);
    }
  texture_->Changed();
}

void ParticlePass::Draw(const CameraPass& pass, SpriteBatch& sprites, DrawContext& ctx) {
  if (pass.particles.empty()) return;
  Vector3 right = pass.view.rotation * Vector3::Right();
  Vector3 up = pass.view.rotation * Vector3::Up();
  vertices_.clear();
  indices_.clear();
  std::vector<std::pair<size_t, bool>> batches;  // index end, additive
  for (const ParticleBatch& b : pass.particles) {
    for (const Particle& p : b.particles) {
      float c = std::cos(p.rotation * kDeg2Rad), s = std::sin(p.rotation * kDeg2Rad);
      // Spins the camera's axes by the particle's angle: at 90 degrees r points along up and u
      // along minus right. Size is the full edge length, hence the half.
      Vector3 r = (right * c + up * s) * (p.size * 0.5f);
      Vector3 u = (up * c - right * s) * (p.size * 0.5f);
      uint32_t col = PackColor(p.color);
      uint32_t base = static_cast<uint32_t>(vertices_.size());
      Vector3 corners[4] = {p.position - r - u, p.position - r + u, p.position + r + u,
                            p.position + r - u};
      const float uvs[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
      for (int k = 0; k < 4; ++k)
        vertices_.push_back(
            {{corners[k].x, corners[k].y, corners[k].z}, {uvs[k][0], uvs[k][1]}, col});
      indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    ctx.stats.particles += static_cast<int>(b.particles.size());
    // Batches of 2 and 3 particles record ends 12 and 30, so the second draws 18 indices from byte
    // offset 48.
    batches.push_back({indices_.size(), b.additive});
  }
  if (indices_.empty()) return;
  Matrix4x4 vp = pass.view.ViewProjection();
  sprites.Begin(ctx.programs, vp, sizeof(Vertex), 3);
  glBufferData(GL_ARRAY_BUFFER, vertices_.size() * sizeof(Vertex), vertices_.data(),
               GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices_.size() * sizeof(uint32_t), indices_.data(),
               GL_STREAM_DRAW);
  glEnable(GL_DEPTH_TEST);
  // Particles are still hidden by nearer geometry, but their transparent corners must not hide one
  // another.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBindTexture(GL_TEXTURE_2D, ctx.cache.TextureFor(*texture_, true));
  size_t start = 0;
  for (auto [endIndex, additive] : batches) {
    // A batch without particles ends where the previous one did.
    if (endIndex == start) continue;
    glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(endIndex - start), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(start * sizeof(uint32_t)));
    ++ctx.stats.drawCalls;
    start = endIndex;
  }
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

}  // namespace engine::gl
