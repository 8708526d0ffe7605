/*
 * Owns a framebuffer that a frame can be drawn into at a size and sample count of its own, rebuilt
 * by Ensure when either changes. Resolve brings the picture to the window in one go, scaling if
 * needed. ResolveKept and Present split that in two for a multisampled target: the resolved
 * picture stays in its own buffer, from which any box can be copied. Those two need a target made
 * with samples, because without them there is no resolve framebuffer.
 */
#include "platform/backends/gl/gl_offscreen_target.h"

#include "platform/log.h"

namespace engine::gl {

// The request is capped before comparing, as the stored count is. Otherwise a count above the cap
// would never match.
bool OffscreenTarget::Has(int w, int h, int samples) const {
  return target_.fbo && target_.width == w && target_.height == h &&
         target_.samples == Capped(samples);
}

void OffscreenTarget::Ensure(int w, int h, int samples) {
  samples = Capped(samples);
  if (target_.fbo && target_.width == w && target_.height == h && target_.samples == samples)
    return;
  // Resets target_, so the new size and sample count are stored after it.
  Release();
  target_.width = w;
  target_.height = h;
  target_.samples = samples;
  glGenFramebuffers(1, &target_.fbo);
  glGenRenderbuffers(1, &target_.color);
  glGenRenderbuffers(1, &target_.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, target_.color);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
  glBindRenderbuffer(GL_RENDERBUFFER, target_.depth);
  // Depth gets the same sample count as colour, without which the framebuffer would be incomplete.
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, target_.fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target_.color);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target_.depth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    Log::Warning("offscreen render target incomplete");
  if (samples > 0) {
    // A multisampled buffer resolves at its own size; the scaling blit then reads this one.
    glGenFramebuffers(1, &target_.resolveFbo);
    glGenRenderbuffers(1, &target_.resolveColor);
    glBindRenderbuffer(GL_RENDERBUFFER, target_.resolveColor);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, target_.resolveFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              target_.resolveColor);
  }
  // Leaves the window bound, so the caller still has to bind the target before drawing to it.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void OffscreenTarget::Resolve(int sw, int sh, int width, int height) {
  // Blits obey the scissor test, and one left on would cut the picture.
  glDisable(GL_SCISSOR_TEST);
  GLuint source = target_.fbo;
  // GL does not scale while resolving samples, so an 800 x 450 picture is first resolved at that
  // size and then stretched, say to 1600 x 900. Without samples the window copy reads the target
  // directly.
  if (target_.samples > 0) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target_.resolveFbo);
    glBlitFramebuffer(0, 0, sw, sh, 0, 0, sw, sh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    source = target_.resolveFbo;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // A filtered upscale costs a software rasteriser as much again as the copy itself; the
  // reduced size is the low-quality level, where speed is the point.
  glBlitFramebuffer(0, 0, sw, sh, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

// Copies the whole target at its own size. The scissor test is not touched here, so one that is on
// limits what gets resolved.
void OffscreenTarget::ResolveKept() {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, target_.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target_.resolveFbo);
  glBlitFramebuffer(0, 0, target_.width, target_.height, 0, 0, target_.width, target_.height,
                    GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void OffscreenTarget::Present(int x, int y, int w, int h) {
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, target_.resolveFbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // An empty box means the window already shows the picture. The window still ends up bound for
  // both reading and drawing.
  if (w > 0 && h > 0)
    glBlitFramebuffer(x, y, x + w, y + h, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void OffscreenTarget::Release() {
  if (target_.fbo) glDeleteFramebuffers(1, &target_.fbo);
  if (target_.color) glDeleteRenderbuffers(1, &target_.color);
  if (target_.depth) glDeleteRenderbuffers(1, &target_.depth);
  if (target_.resolveFbo) glDeleteFramebuffers(1, &target_.resolveFbo);
  if (target_.resolveColor) glDeleteRenderbuffers(1, &target_.resolveColor);
  // Zeroed names make Has false and let Release be called again without deleting twice.
  target_ = {};
}

}  // namespace engine::gl
