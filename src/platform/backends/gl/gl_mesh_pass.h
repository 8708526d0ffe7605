#pragma once
// A camera's meshes: the opaque ones first, instanced by runs of one material and mesh, and
// the see-through ones after the sky, blended back to front.

#include <epoxy/gl.h>

#include <array>
#include <vector>

#include "platform/backends/gl/gl_draw_context.h"

namespace engine::gl {

class MeshPass {
 public:
  void Init();
  /// `items` as PrepareItems left them: the opaque ones first.
  void DrawOpaque(const CameraPass& pass, const std::vector<DrawItem>& items, const Matrix4x4& vp,
                  DrawContext& ctx);
  void DrawTransparent(const CameraPass& pass, const std::vector<DrawItem>& items,
                       const Matrix4x4& vp, DrawContext& ctx);
  void Release();

 private:
  void SetPassUniforms(const CameraPass& pass, const Matrix4x4& vp, DrawContext& ctx);
  void SetMaterial(const Material& m, DrawContext& ctx);
  float MeanTone(ProceduralTexture kind);
  void UploadInstances(const std::vector<DrawItem>& items, size_t begin, size_t end);
  void DrawRuns(const std::vector<DrawItem>& items, size_t begin, size_t end, DrawContext& ctx);

  GLuint instanceVbo_ = 0;
  std::vector<float> instanceData_;
  std::array<float, 8> meanTone_ = {-1, -1, -1, -1, -1, -1, -1, -1};
  int currentLit_ = -1;
};

}  // namespace engine::gl
