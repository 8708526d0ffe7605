#pragma once
// The renderer as scene code sees it: the components that put things on screen (MeshRenderer,
// Camera, Light, ParticleSystem) and the system that collects them into a frame each frame
// and hands it to the active backend. The plain render types they fill are in
// render_types.h; the desktop window is in desktop_window.h.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/desktop_window.h"
#include "platform/math.h"
#include "platform/render_types.h"
#include "platform/scene.h"

namespace engine {

/// Draws a mesh with a material at its object's transform.
class MeshRenderer final : public Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(MeshRef mesh, MaterialRef material);

  MeshRef mesh;
  /// The material shared with other renderers; swapping it changes only this renderer.
  const MaterialRef& sharedMaterial() const { return material_; }
  void SetSharedMaterial(MaterialRef m) {
    material_ = std::move(m);
    ownsCopy_ = false;
  }
  /// This renderer's own material: copied from the shared one on first use, so a colour
  /// change here leaves other renderers alone.
  Material* material();
  void SetMaterial(MaterialRef m) { SetSharedMaterial(std::move(m)); }
  /// World-space bounds of the mesh.
  Bounds bounds() const;

  void OnEnable() override;
  void OnDisable() override;
  ~MeshRenderer() override;

 private:
  MaterialRef material_;
  bool ownsCopy_ = false;
};

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera final : public Component {
 public:
  float fieldOfView = 60.0f;
  /// Narrower than this width-to-height ratio, the vertical field widens so that the picture
  /// keeps the width it has at this ratio (0: the field is always `fieldOfView`).
  float keepWidthBelowAspect = 0.0f;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  bool orthographic = false;
  float orthographicSize = 5.0f;
  Rect rect{0, 0, 1, 1};  ///< normalised viewport
  float depth = 0;        ///< cameras draw in increasing depth
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor = Color::Hex(0x31496b);
  int cullingMask = ~0;  ///< layers it draws (bit per GameObject::layer)

  /// The enabled camera tagged "MainCamera" (else the first enabled camera), or null.
  static Camera* main();
  static std::vector<Camera*> allCameras();  ///< enabled ones, by depth

  CameraView View() const;
  int pixelWidth() const;
  int pixelHeight() const;
  Rect pixelRect() const { return View().PixelRect(); }
  float aspect() const { return View().aspect(); }
  Vector3 ScreenToViewportPoint(Vector3 p) const { return View().ScreenToViewportPoint(p); }
  Vector3 ViewportToScreenPoint(Vector3 p) const { return View().ViewportToScreenPoint(p); }
  Vector3 WorldToScreenPoint(Vector3 p) const { return View().WorldToScreenPoint(p); }
  Vector3 WorldToViewportPoint(Vector3 p) const { return View().WorldToViewportPoint(p); }
  Vector3 ScreenToWorldPoint(Vector3 p) const { return View().ScreenToWorldPoint(p); }
  Vector3 ViewportToWorldPoint(Vector3 p) const { return View().ViewportToWorldPoint(p); }
  Ray ScreenPointToRay(Vector3 p) const { return View().ScreenPointToRay(p); }
  Ray ViewportPointToRay(Vector3 p) const { return View().ViewportPointToRay(p); }

  void OnEnable() override;
  void OnDisable() override;
  ~Camera() override;
};

enum class LightType { Directional, Point, Spot };

/// The brightest enabled directional light lights the scene; others are kept for the game.
class Light final : public Component {
 public:
  LightType type = LightType::Directional;
  Color color = Color::White();
  float intensity = 1.0f;
  float range = 10.0f;

  void OnEnable() override;
  void OnDisable() override;
  ~Light() override;
};

/// Sky, ambient light and fog of the loaded scene (reset to defaults on each scene load).
Environment& SceneEnvironment();

/// Billboard particles: emitted from its object in a cone along its forward axis.
class ParticleSystem final : public Component {
 public:
  struct MainModule {
    float duration = 1.0f;
    bool loop = true;
    float startLifetime = 1.0f;
    float startSpeed = 5.0f;
    float startSize = 0.5f;
    Color startColor = Color::White();
    float gravityModifier = 0.0f;
    bool playOnAwake = true;
    int maxParticles = 500;
  };
  MainModule main;
  float rateOverTime = 20.0f;  ///< particles a second while emitting
  int burstCount = 0;          ///< emitted at once on each Play (and each loop)
  float coneAngle = 20.0f;     ///< degrees around forward
  float shapeRadius = 0.1f;
  float endSize = 0.1f;
  Color endColor{1, 1, 1, 0};
  bool additive = true;
  bool useRealTime = false;  ///< keeps moving while the game clock is paused

  void Play();
  void Stop();  ///< stops emitting; live particles fade out
  void Clear();
  void Emit(int count);
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_ && (main.loop || time_ < main.duration); }
  int particleCount() const { return static_cast<int>(particles_.size()); }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  ~ParticleSystem() override;

  /// Live particles as billboards (world space), with the quality's density applied.
  void Collect(ParticleBatch& out) const;

 private:
  struct Live {
    Vector3 position, velocity;
    float age, lifetime;
    float seed;
  };
  void Spawn();
  std::vector<Live> particles_;
  bool playing_ = false;
  float time_ = 0, emitDebt_ = 0;
  uint32_t rng_ = 0x9e3779b9u;
};

/// Collects cameras, renderers, particles and canvases into a frame and draws it with the
/// active backend. Headless (null backend) it builds nothing unless asked to.
class RenderSystem final : public EngineSystem {
 public:
  void Render() override;
  void SceneUnloading() override;

  /// Builds the frame even on the null backend (tests of what would be drawn).
  void SetCollectWhenNull(bool on) { collectWhenNull_ = on; }
  /// The last frame built (empty when nothing was built).
  const RenderFrame& lastFrame() const { return frame_; }

  /// Writes a PNG of the next drawn frame; `done` gets whether it worked.
  void RequestScreenshot(std::string path, std::function<void(bool)> done = {});
  bool ScreenshotPending() const { return !screenshotPath_.empty(); }
  /// A line drawn in the top-left corner over everything (the `--stats` line); empty: none.
  void SetStatsText(std::string text) { statsText_ = std::move(text); }

 private:
  void Build();
  RenderFrame frame_;
  bool collectWhenNull_ = false;
  std::string screenshotPath_;
  std::function<void(bool)> screenshotDone_;
  std::string statsText_;
};

}  // namespace engine
