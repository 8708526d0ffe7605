#pragma once
// The offscreen 3D picture of the reduced-size and multisampled quality levels: drawn at its
// own size, then resolved and copied onto the window.

#include <epoxy/gl.h>

namespace engine::gl {

struct Target {
  GLuint fbo = 0, color = 0, depth = 0;
  GLuint resolveFbo = 0, resolveColor = 0;
  int width = 0, height = 0, samples = 0;
};

class OffscreenTarget {
 public:
  /// The most samples the driver allows; asked-for counts are capped to it.
  void SetMaxSamples(int maxSamples) { maxSamples_ = maxSamples; }
  /// True when the target exists at this size and sample count (the picture in it may be kept).
  bool Has(int w, int h, int samples) const;
  void Ensure(int w, int h, int samples);
  /// Copies the `sw` x `sh` picture onto the window's `width` x `height`.
  void Resolve(int sw, int sh, int width, int height);
  /// A multisampled target resolves into a picture of its own size that stays between frames,
  /// so that a window-sized one can be redrawn in part: the resolve is cut by the scissor in
  /// force, and `Present` copies the resolved picture onto the window.
  bool KeepsResolved() const { return target_.samples > 0 && target_.resolveFbo; }
  void ResolveKept();
  /// Copies the box (window pixels) of the resolved picture onto the window.
  void Present(int x, int y, int w, int h);
  void Release();
  GLuint fbo() const { return target_.fbo; }
  GLuint resolveFbo() const { return target_.resolveFbo; }

 private:
  int Capped(int samples) const { return samples < maxSamples_ ? samples : maxSamples_; }

  Target target_;
  int maxSamples_ = 0;
};

}  // namespace engine::gl
