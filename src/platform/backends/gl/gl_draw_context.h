#pragma once
// What every pass of a frame draws with: the settings, the shared programs and GPU copies, the
// part of the window being redrawn, and the counts it adds to.

#include "platform/backends/gl/gl_gpu_cache.h"
#include "platform/backends/gl/gl_kept_picture.h"
#include "platform/backends/gl/gl_programs.h"
#include "platform/render_types.h"

namespace engine::gl {

struct DrawContext {
  const RenderSettings& settings;
  const Programs& programs;
  GpuCache& cache;
  const KeptPicture& kept;
  RenderStats& stats;
  int width = 0, height = 0;  ///< the window's drawable size
};

}  // namespace engine::gl
