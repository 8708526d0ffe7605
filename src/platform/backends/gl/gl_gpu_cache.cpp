/*
 * Maps the id of a CPU mesh or texture to its GL objects and uploads again when the stored version
 * differs from the owner's. A lookup stamps its entry with the current frame number, which
 * SetFrame must have set beforehand, and EvictUnused measures age from that stamp. Uploads change
 * the bound vertex array, buffers or texture, so callers bind what they need after a lookup. Every
 * method but SetFrame may call GL and needs a current context.
 */
#include "platform/backends/gl/gl_gpu_cache.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

namespace engine::gl {
namespace {

// Each smaller level averages 2 x 2 texels of the one above, built here: the GL's own
// mipmap generation costs a software rasteriser most of the first frame's time.
void UploadMipChain(const Texture2D& t, GLenum internal, GLenum format) {
  int w = t.width(), h = t.height(), ch = t.channels();
  // Too few pixels for the stated size would be read past the end, so no smaller levels are made.
  // Casting the width first keeps the product from overflowing int.
  if (w <= 0 || h <= 0 || ch <= 0 || t.pixels().size() < static_cast<size_t>(w) * h * ch) return;
  std::vector<uint8_t> cur(
      t.pixels().begin(),
      t.pixels().begin() + static_cast<ptrdiff_t>(static_cast<size_t>(w) * h * ch));
  std::vector<uint8_t> next;
  // Runs down to 1 x 1, because GL treats a mipmapped texture with missing levels as incomplete.
  // An 8 x 2 image gives 4 x 1, 2 x 1 and 1 x 1 as levels 1 to 3.
  for (int level = 1; w > 1 || h > 1; ++level) {
    int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
    next.assign(static_cast<size_t>(nw) * nh * ch, 0);
    for (int y = 0; y < nh; ++y) {
      // Once a side is down to 1 both samples fall on the same row, which is then averaged with
      // itself. An odd last row is dropped: of 5 rows, 0 to 3 are read.
      int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
      for (int x = 0; x < nw; ++x) {
        int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
        for (int c = 0; c < ch; ++c) {
          auto at = [&](int px, int py) {
            return cur[(static_cast<size_t>(py) * w + px) * ch + c];
          };
          int sum = at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1);
          // Adding 2 rounds to nearest: 10, 11, 11 and 11 sum to 43 and give 11, where plain
          // division would give 10.
          next[(static_cast<size_t>(y) * nw + x) * ch + c] = static_cast<uint8_t>((sum + 2) / 4);
        }
      }
    }
    glTexImage2D(GL_TEXTURE_2D, level, internal, nw, nh, 0, format, GL_UNSIGNED_BYTE, next.data());
    // The level just made is the source of the next, so the sizes have to move along with the
    // buffers.
    cur.swap(next);
    w = nw;
    h = nh;
  }
}

#ifdef __EMSCRIPTEN__
Texture2D WhiteWithCoverage(const Texture2D& t) {
  Texture2D out(t.width(), t.height(), 4);
  out.filterLinear = t.filterLinear;
  const std::vector<uint8_t>& in = t.pixels();
  std::vector<uint8_t>& px = out.pixels();
  // One input byte becomes four: coverage 128 is stored as 255, 255, 255, 128. The bound stops at
  // whichever buffer ends first.
  for (size_t i = 0; i < in.size() && i * 4 + 3 < px.size(); ++i) {
    px[i * 4] = px[i * 4 + 1] = px[i * 4 + 2] = 255;
    px[i * 4 + 3] = in[i];
  }
  return out;
}
#endif

}  // namespace

// A hit returns without binding the texture, and without looking at `repeat`, which takes effect
// at upload.
GLuint GpuCache::TextureFor(const Texture2D& t, bool repeat) {
  TextureGpu& g = textures_[t.id()];
  g.lastUsed = frameNo_;
  if (g.tex && g.version == t.version()) return g.tex;
  if (!g.tex) glGenTextures(1, &g.tex);
  glBindTexture(GL_TEXTURE_2D, g.tex);
  // Rows are packed without gaps. With GL's default alignment of 4, a one-channel row 5 texels
  // wide would be stepped over as 8 bytes.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
#ifdef __EMSCRIPTEN__
  // WebGL has no texture swizzle: coverage goes up as white texels with it as their alpha.
  std::optional<Texture2D> expanded;
  if (t.channels() == 1) expanded.emplace(WhiteWithCoverage(t));
  const Texture2D& up = expanded ? *expanded : t;
#else
  const Texture2D& up = t;
#endif
  bool single = up.channels() == 1;
  glTexImage2D(GL_TEXTURE_2D, 0, single ? GL_R8 : GL_RGBA8, up.width(), up.height(), 0,
               single ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, up.pixels().data());
  if (single) {
    // Coverage textures (glyphs) draw as white with the coverage as alpha.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
  }
  bool mip = repeat && t.width() > 1;
  if (mip) UploadMipChain(up, single ? GL_R8 : GL_RGBA8, single ? GL_RED : GL_RGBA);
  GLint mag = t.filterLinear ? GL_LINEAR : GL_NEAREST;
  // A mipmap filter is chosen just when the chain was uploaded. The filter must be set either way,
  // as GL's default expects mipmaps and would leave a single-level texture incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mip ? GL_LINEAR_MIPMAP_NEAREST : mag);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
  GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  g.version = t.version();
  return g.tex;
}

// The returned reference stays valid while other meshes are added, since unordered_map does not
// move its elements, but not once the entry is evicted or released.
MeshGpu& GpuCache::MeshFor(const Mesh& m) {
  MeshGpu& g = meshes_[m.id()];
  g.lastUsed = frameNo_;
  if (g.vao && g.version == m.version()) return g;
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
  }
  // The vertex array comes first: it records the index buffer binding and the attribute layout set
  // below.
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, m.vertices.size() * sizeof(Vertex), m.vertices.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, m.indices.size() * sizeof(uint32_t), m.indices.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, uv)));
  // Unbound so that a later index buffer binding cannot end up in this mesh's vertex array.
  glBindVertexArray(0);
  g.version = m.version();
  g.count = static_cast<GLsizei>(m.indices.size());
  return g;
}

// GPU copies of meshes and textures nobody drew for a while are freed: their CPU owners
// may be gone, and ids are never reused.
void GpuCache::EvictUnused() {
  // A mesh last used in frame 100 is 500 frames old at frame 600 and stays; at frame 720 it is 620
  // old and goes.
  if (frameNo_ % 120 != 0) return;
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (frameNo_ - it->second.lastUsed > 600) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ibo);
      // erase returns the next entry, which is why the loop header does not advance.
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (frameNo_ - it->second.lastUsed > 600) {
      glDeleteTextures(1, &it->second.tex);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

// With the maps emptied, a later lookup starts from zero names and uploads afresh.
void GpuCache::Release() {
  for (auto& [id, g] : meshes_) {
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
  }
  for (auto& [id, g] : textures_) glDeleteTextures(1, &g.tex);
  meshes_.clear();
  textures_.clear();
}

}  // namespace engine::gl
