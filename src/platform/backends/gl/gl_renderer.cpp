#include "platform/backends/gl/gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/backends/gl/gl_draw_context.h"
#include "platform/backends/gl/gl_frame_hash.h"
#include "platform/backends/gl/gl_gpu_cache.h"
#include "platform/backends/gl/gl_kept_picture.h"
#include "platform/backends/gl/gl_mesh_pass.h"
#include "platform/backends/gl/gl_offscreen_target.h"
#include "platform/backends/gl/gl_particle_pass.h"
#include "platform/backends/gl/gl_programs.h"
#include "platform/backends/gl/gl_sky_pass.h"
#include "platform/backends/gl/gl_sprite_batch.h"
#include "platform/backends/gl/gl_ui_pass.h"

namespace engine::gl {
namespace {

// One frame: decides what must be drawn again (nothing, the UI alone, the box of what moved,
// or all), picks where the 3D picture goes, and runs the passes camera by camera.
class Renderer final : public GLRenderer {
 public:
  explicit Renderer(const ContextInfo& info) : info_(info) {
    width_ = info.drawableWidth;
    height_ = info.drawableHeight;
  }
  ~Renderer() override { Release(); }

  bool Init() {
    if (!programs_.Build(info_.gles)) return false;
    sky_.Init();
    meshes_.Init();
    sprites_.Init();
    ui_.Init();
    particles_.Init();
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    offscreen_.SetMaxSamples(maxSamples);
    ApplySettings(QualitySettings::current());
    return true;
  }

  bool IsNull() const override { return false; }
  void SetDrawableSize(int w, int h) override {
    if (w != width_ || h != height_) forceRedraw_ = true;
    width_ = w;
    height_ = h;
  }
  bool LastFrameSkipped() const override { return stats_.skipped; }
  WindowBox ChangedBox() const override { return changed_; }
  void Invalidate() override { forceRedraw_ = true; }
  void ApplySettings(const RenderSettings& s) override {
    settings_ = s;
    forceRedraw_ = true;
  }

  void Render(const RenderFrame& frame) override {
    ++frameNo_;
    cache_.SetFrame(frameNo_);
    // Until something is there to show (the start-up scene has neither a camera nor a
    // canvas), a frame of black is not worth its swap: a new window is black already, and
    // the first picture with something in it comes that much sooner.
    if (!drawnOnce_ && frame.cameras.empty() && frame.overlay.empty() &&
        frame.backgroundWhenNoCamera == Color::Black()) {
      stats_ = {};
      stats_.skipped = true;
      return;
    }
    drawnOnce_ = true;
    // What each camera can see decides whether the frame changed: an object moving out of
    // every view costs no picture.
    RenderStats culled;
    passItems_.resize(frame.cameras.size());
    for (size_t i = 0; i < frame.cameras.size(); ++i) {
      const CameraPass& pass = frame.cameras[i];
      passItems_[i].assign(pass.items.begin(), pass.items.end());
      PrepareItems(pass.view, settings_.drawDistance, passItems_[i], culled);
    }
    FrameHash hash = HashFrame(frame, passItems_, settings_, width_, height_, itemHashes_);
    if (hash.all == lastHash_ && !forceRedraw_) {
      stats_.skipped = true;
      return;
    }
    // Only the UI changed: the 3D picture kept in the offscreen target is still right.
    bool reuseScene = hash.scene == lastSceneHash_ && !forceRedraw_;
    bool sameLayout = hash.layout == lastLayoutHash_ && !forceRedraw_;
    lastHash_ = hash.all;
    lastSceneHash_ = hash.scene;
    lastLayoutHash_ = hash.layout;
    forceRedraw_ = false;
    stats_ = {};
    stats_.itemsCulled = culled.itemsCulled;

    int sw = std::max(1, static_cast<int>(std::lround(width_ * settings_.resolutionScale)));
    int sh = std::max(1, static_cast<int>(std::lround(height_ * settings_.resolutionScale)));
    // Without a camera there is nothing to scale or smooth: skip the offscreen pass.
    bool offscreen =
        !frame.cameras.empty() && (settings_.msaaSamples > 0 || sw != width_ || sh != height_);
    bool toKept = false;
    // At window size the multisampled picture and its resolved copy stay from frame to frame,
    // so that only the box of what moved is drawn, resolved and given its UI again.
    bool keepsOffscreen = false;
    if (offscreen) {
      bool had = offscreen_.Has(sw, sh, settings_.msaaSamples);
      reuseScene = reuseScene && had;
      offscreen_.Ensure(sw, sh, settings_.msaaSamples);
      keepsOffscreen = offscreen_.KeepsResolved() && sw == width_ && sh == height_;
      if (keepsOffscreen)
        kept_.Track(frame, passItems_, itemHashes_, had && sameLayout, width_, height_);
      else
        kept_.Drop();
      glBindFramebuffer(GL_FRAMEBUFFER, offscreen_.fbo());
    } else {
      reuseScene = false;
      offscreen_.Release();
      toKept = kept_.Begin(frame, passItems_, itemHashes_, sameLayout, width_, height_);
    }
    float scale = offscreen ? static_cast<float>(sw) / width_ : 1.0f;
    stats_.partial = kept_.partial();
    changed_ = stats_.partial ? kept_.box() : WindowBox{0, 0, width_, height_};
    DrawContext ctx{settings_, programs_, cache_, kept_, stats_, width_, height_};

    if (!reuseScene) {
      kept_.Scissor(false);
      glViewport(0, 0, offscreen ? sw : width_, offscreen ? sh : height_);
      Color bg = frame.backgroundWhenNoCamera;
      glClearColor(bg.r, bg.g, bg.b, 1);
      glDepthMask(GL_TRUE);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      for (size_t i = 0; i < frame.cameras.size(); ++i)
        DrawCamera(frame.cameras[i], passItems_[i], scale, ctx);
    } else {
      stats_.sceneReused = true;
    }

    if (keepsOffscreen) {
      kept_.Scissor(false);
      offscreen_.ResolveKept();
      glBindFramebuffer(GL_FRAMEBUFFER, offscreen_.resolveFbo());
    } else if (offscreen) {
      offscreen_.Resolve(sw, sh, width_, height_);
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
    } else if (!toKept) {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glViewport(0, 0, width_, height_);
    for (const CameraPass& pass : frame.cameras) ui_.Draw(pass.ui, sprites_, ctx);
    ui_.Draw(frame.overlay, sprites_, ctx);
    if (keepsOffscreen) {
      // Outside the box the kept back buffer already shows the resolved picture.
      if (info_.keptBackBuffer)
        offscreen_.Present(changed_.x, changed_.y, changed_.width, changed_.height);
      else
        offscreen_.Present(0, 0, width_, height_);
    }
    // A window that keeps its back buffer needs only the box that changed copied into it.
    kept_.Finish(toKept, info_.keptBackBuffer);
    cache_.EvictUnused();
  }

  bool ReadPixels(std::vector<uint8_t>& rgba, int& w, int& h) override {
    w = width_;
    h = height_;
    if (w <= 0 || h <= 0) return false;
    // The black frames before the first one with something in it were not drawn.
    if (!drawnOnce_) {
      rgba.assign(static_cast<size_t>(w) * h * 4, 0);
      for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
      return true;
    }
    std::vector<uint8_t> raw(static_cast<size_t>(w) * h * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    rgba.resize(raw.size());
    size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y) std::memcpy(&rgba[y * row], &raw[(h - 1 - y) * row], row);
    return glGetError() == GL_NO_ERROR;
  }

 private:
  // One camera into its viewport: the clear, the opaque meshes, the sky where they left it
  // free, then what is blended over them.
  void DrawCamera(const CameraPass& pass, const std::vector<DrawItem>& items, float scale,
                  DrawContext& ctx) {
    if (pass.covered) return;
    Rect r = pass.view.PixelRect();
    GLint x =
        static_cast<GLint>(std::lround(r.x * scale * width_ / std::max(pass.view.screenWidth, 1)));
    GLint y = static_cast<GLint>(
        std::lround(r.y * scale * height_ / std::max(pass.view.screenHeight, 1)));
    GLsizei w = static_cast<GLsizei>(
        std::lround(r.width * scale * width_ / std::max(pass.view.screenWidth, 1)));
    GLsizei h = static_cast<GLsizei>(
        std::lround(r.height * scale * height_ / std::max(pass.view.screenHeight, 1)));
    if (w <= 0 || h <= 0) return;
    glViewport(x, y, w, h);
    kept_.Scissor(true, x, y, w, h);
    glDepthMask(GL_TRUE);
    if (pass.clearDepthOnly || pass.clearSky) {
      glClear(GL_DEPTH_BUFFER_BIT);
    } else {
      glClearColor(pass.clearColor.r, pass.clearColor.g, pass.clearColor.b, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    Matrix4x4 vp = pass.view.ViewProjection();

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    meshes_.DrawOpaque(pass, items, vp, ctx);
    // The sky goes last, where nothing was drawn, to spare the pixel fill.
    if (pass.clearSky && !pass.clearDepthOnly) sky_.Draw(pass, ctx);
    meshes_.DrawTransparent(pass, items, vp, ctx);
    particles_.Draw(pass, sprites_, ctx);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
  }

  void Release() {
    offscreen_.Release();
    kept_.Release();
    cache_.Release();
    meshes_.Release();
    sprites_.Release();
    sky_.Release();
    programs_.Release();
  }

  ContextInfo info_;
  int width_ = 0, height_ = 0;
  RenderSettings settings_;
  Programs programs_;
  GpuCache cache_;
  OffscreenTarget offscreen_;
  KeptPicture kept_;
  SkyPass sky_;
  MeshPass meshes_;
  SpriteBatch sprites_;
  ParticlePass particles_;
  UIPass ui_;
  PassItems passItems_;  // this frame's objects of each pass, culled and sorted
  std::vector<uint64_t> itemHashes_;
  WindowBox changed_;
  long frameNo_ = 0;
  uint64_t lastHash_ = 0, lastSceneHash_ = 0, lastLayoutHash_ = 0;
  bool forceRedraw_ = true;
  bool drawnOnce_ = false;
};

}  // namespace

std::unique_ptr<GLRenderer> GLRenderer::Create(const ContextInfo& info) {
  auto r = std::make_unique<Renderer>(info);
  if (!r->Init()) return nullptr;
  return r;
}

}  // namespace engine::gl
