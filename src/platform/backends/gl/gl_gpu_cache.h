#pragma once
// The GPU copies of meshes and textures, made on first use, refreshed when their CPU owner
// changes them and freed once nobody has drawn them for a while.

#include <epoxy/gl.h>

#include <cstdint>
#include <unordered_map>

#include "platform/render_types.h"

namespace engine::gl {

struct MeshGpu {
  GLuint vao = 0, vbo = 0, ibo = 0;
  uint64_t version = 0;
  GLsizei count = 0;
  long lastUsed = 0;
};

struct TextureGpu {
  GLuint tex = 0;
  uint64_t version = 0;
  long lastUsed = 0;
};

class GpuCache {
 public:
  /// The number of the frame being drawn: what it uses counts as used now.
  void SetFrame(long frameNo) { frameNo_ = frameNo; }
  /// The mesh's vertex array (vertices at 0..2), uploaded when it is new or changed.
  MeshGpu& MeshFor(const Mesh& m);
  /// The texture, left bound to GL_TEXTURE_2D when it was (re)uploaded. Repeating ones get
  /// a mip chain.
  GLuint TextureFor(const Texture2D& t, bool repeat);
  /// Every 120 frames, frees what was not drawn for 600.
  void EvictUnused();
  void Release();

 private:
  std::unordered_map<uint64_t, MeshGpu> meshes_;
  std::unordered_map<uint64_t, TextureGpu> textures_;
  long frameNo_ = 0;
};

}  // namespace engine::gl
