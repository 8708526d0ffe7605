#pragma once
// The renderer's plain data: matrices, meshes built in code, materials, camera maths,
// quality levels, the per-frame draw list and the backend that draws it (OpenGL on the
// desktop, a null backend headless). Nothing here knows the scene runtime, so a backend
// compiles against these types alone; the scene components in render.h fill the draw list.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"

namespace engine {

/// 4x4 matrix, column-major (m[column * 4 + row]), as OpenGL takes it.
struct Matrix4x4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static Matrix4x4 Identity() { return {}; }
  static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
  /// Perspective for a left-handed view space (x right, y up, z forward) into GL clip space.
  static Matrix4x4 Perspective(float fovYDegrees, float aspect, float nearClip, float farClip);
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float nearClip,
                         float farClip);

  float& At(int row, int column) { return m[column * 4 + row]; }
  float At(int row, int column) const { return m[column * 4 + row]; }
  Matrix4x4 operator*(const Matrix4x4& o) const;
  Vector3 MultiplyPoint(Vector3 p) const;  ///< with the perspective divide
  Vector3 MultiplyPoint3x4(Vector3 p) const;
  Vector3 MultiplyVector(Vector3 v) const;
  Matrix4x4 Inverse() const;
  Matrix4x4 Transpose() const;
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  constexpr bool Contains(Vector2 p) const {
    return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
  }
  constexpr bool operator==(const Rect&) const = default;
};

struct Bounds {
  Vector3 center;
  Vector3 extents;  ///< half the size
};

struct Ray {
  Vector3 origin;
  Vector3 direction;
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct Vertex {
  Vector3 position;
  Vector3 normal;
  Vector2 uv;
};

/// Geometry on the CPU; backends upload it once per `version`.
class Mesh {
 public:
  std::string name;
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;  // triangles, clockwise seen from the front

  /// Call after editing vertices or indices: refreshes bounds and asks for a re-upload.
  void Changed();
  const Bounds& bounds() const { return bounds_; }
  uint64_t id() const { return id_; }
  uint64_t version() const { return version_; }

  Mesh();

 private:
  Bounds bounds_;
  uint64_t id_;
  uint64_t version_ = 1;
};
using MeshRef = std::shared_ptr<Mesh>;

/// Meshes built in code, centred on the origin unless said otherwise.
namespace meshes {
MeshRef Box(Vector3 size = {1, 1, 1});
MeshRef Cylinder(float radius = 0.5f, float height = 1.0f, int segments = 24);  // along Y
MeshRef Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
/// Flat on XZ facing up; uv repeats `uvRepeat` times over each side.
MeshRef Plane(float width = 10, float depth = 10, float uvRepeat = 1);
/// Wedge rising along +Z from height 0 at z=-length/2 to `height` at z=+length/2.
MeshRef Ramp(float width = 4, float height = 1, float length = 6);
/// A flat strip of `width` along a centre line (at least two points), uv.v in metres / width.
MeshRef RoadStrip(const std::vector<Vector3>& centre, float width, float thickness = 0.2f);
/// A unit quad on XY facing -Z (billboards, screen-space quads).
MeshRef Quad();
}  // namespace meshes

enum class ProceduralTexture { None, Checker, Stripes, Noise, Asphalt, Grid, Gradient };

/// Surface look shared by many renderers; changes show on the next frame.
class Material {
 public:
  explicit Material(Color color = Color::White(),
                    ProceduralTexture texture = ProceduralTexture::None);

  std::string name;
  Color color;
  ProceduralTexture texture = ProceduralTexture::None;
  float textureScale = 1.0f;  ///< uv repeats of the texture
  Color emission = Color::Clear();
  bool unlit = false;
  bool transparent = false;  ///< blended, drawn after opaque objects, no depth write

  uint64_t id() const { return id_; }

 private:
  uint64_t id_;
};
using MaterialRef = std::shared_ptr<Material>;

/// RGBA8 or single-channel pixels on the CPU (font atlases, generated sprites).
class Texture2D {
 public:
  Texture2D(int width, int height, int channels);
  int width() const { return width_; }
  int height() const { return height_; }
  int channels() const { return channels_; }  ///< 1 (coverage, drawn as white) or 4 (RGBA)
  std::vector<uint8_t>& pixels() { return pixels_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  void Changed() { ++version_; }
  void Resize(int width, int height);  ///< keeps the old pixels at the bottom rows
  uint64_t id() const { return id_; }
  uint64_t version() const { return version_; }
  bool filterLinear = true;

 private:
  int width_, height_, channels_;
  std::vector<uint8_t> pixels_;
  uint64_t id_;
  uint64_t version_ = 1;
};
using TextureRef = std::shared_ptr<Texture2D>;

/// The real render settings behind a quality level.
struct RenderSettings {
  float resolutionScale = 1.0f;  ///< 3D pass size relative to the window
  int msaaSamples = 0;
  float particleDensity = 1.0f;  ///< fraction of particles emitted
  float drawDistance = 600.0f;   ///< objects beyond it are culled; fog is thick by then
  bool fog = true;
  bool textures = true;  ///< false: textured materials draw flat in their texture's mean tone
};

/// Quality levels 0-5; the game uses 1, 3 and 5.
class QualitySettings {
 public:
  /// The level of a fresh engine (ResetEngineState returns to it).
  static constexpr int kDefaultLevel = 3;
  static int GetQualityLevel();
  static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
  static RenderSettings SettingsFor(int level);
  static const RenderSettings& current();
};

/// The output size in pixels (window or headless virtual screen) and the fullscreen flag.
class Screen {
 public:
  static int width();
  static int height();
  static bool fullScreen();
  static void SetSize(int width, int height);
  static void SetFullScreenFlag(bool on);
};

/// Camera maths shared by the GL and null renderers; positions in pixels, bottom-left origin.
struct CameraView {
  Vector3 position;
  Quaternion rotation;
  float fieldOfView = 60.0f;  ///< vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  bool orthographic = false;
  float orthographicSize = 5.0f;
  Rect viewport{0, 0, 1, 1};  ///< normalised rect of the screen it draws to
  int screenWidth = 1920, screenHeight = 1080;

  Rect PixelRect() const;
  float aspect() const;
  Matrix4x4 WorldToCamera() const;  ///< view space: x right, y up, z forward
  Matrix4x4 Projection() const;
  Matrix4x4 ViewProjection() const { return Projection() * WorldToCamera(); }

  Vector3 ScreenToViewportPoint(Vector3 p) const;
  Vector3 ViewportToScreenPoint(Vector3 p) const;
  /// z of the result is the distance in front of the camera.
  Vector3 WorldToViewportPoint(Vector3 p) const;
  Vector3 WorldToScreenPoint(Vector3 p) const;
  /// p.z is the distance in front of the camera.
  Vector3 ViewportToWorldPoint(Vector3 p) const;
  Vector3 ScreenToWorldPoint(Vector3 p) const;
  Ray ViewportPointToRay(Vector3 p) const;
  Ray ScreenPointToRay(Vector3 p) const;
};

struct DirectionalLight {
  Vector3 direction{0.3f, -1.0f, 0.5f};  ///< the way the light travels
  Color color = Color::White();
  float intensity = 1.0f;
};

struct Environment {
  Color ambient{0.45f, 0.48f, 0.55f};
  float ambientIntensity = 1.0f;
  Color skyTop = Color::Hex(0x3d7cc9);
  Color skyHorizon = Color::Hex(0xbcd6ee);
  Color ground = Color::Hex(0x5f6b4e);
  bool fog = true;
  Color fogColor = Color::Hex(0xbcd6ee);
  float fogStart = 60.0f;
  float fogEnd = 400.0f;
};

struct Particle {
  Vector3 position;
  float size = 1.0f;
  Color color = Color::White();
  float rotation = 0.0f;  ///< degrees, around the view axis
};

struct ParticleBatch {
  std::vector<Particle> particles;
  bool additive = true;
};

struct DrawItem {
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  Matrix4x4 model;
  float distance = 0;  ///< filled by the renderer for sorting
};

/// 2D geometry in window pixels (origin bottom-left), batched by texture.
struct UIVertex {
  Vector2 position;
  Vector2 uv;
  uint32_t color = 0xffffffff;  ///< RGBA8, red in the low byte
};
uint32_t PackColor(Color c);

struct UIDrawCommand {
  const Texture2D* texture = nullptr;  ///< null: plain colour
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
  bool clip = false;
  Rect clipRect;  ///< window pixels
};

class UIDrawList {
 public:
  std::vector<UIVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<UIDrawCommand> commands;

  void Clear();
  bool empty() const { return indices.empty(); }
  /// Starts or continues a batch with this texture; returns the base vertex index.
  uint32_t Reserve(const Texture2D* texture, size_t vertexCount);
  void AddQuad(const Texture2D* texture, Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax,
               uint32_t color);
  void AddTriangle(const Texture2D* texture, const UIVertex& a, const UIVertex& b,
                   const UIVertex& c);
  void SetClip(bool on, Rect rect = {});
  /// Appends another list (keeps its batches).
  void Append(const UIDrawList& other);

 private:
  bool clip_ = false;
  Rect clipRect_;
};

/// One camera's worth of drawing, then the canvases that draw through it.
struct CameraPass {
  CameraView view;
  bool clearSky = true;  ///< sky gradient; otherwise `clearColor` (or nothing when depth-only)
  bool clearDepthOnly = false;
  Color clearColor = Color::Black();
  DirectionalLight light;
  bool hasLight = true;
  Environment environment;
  std::vector<DrawItem> items;
  std::vector<ParticleBatch> particles;
  UIDrawList ui;  ///< canvases in camera mode, drawn over this camera's view
  int depth = 0;
  /// Wholly drawn over by a later camera: no meshes or particles are collected for it, its
  /// view is not drawn, only its canvases are.
  bool covered = false;
};

struct RenderFrame {
  std::vector<CameraPass> cameras;  ///< drawn in order
  UIDrawList overlay;               ///< screen-overlay canvases, drawn last
  Color backgroundWhenNoCamera = Color::Black();
};

struct RenderStats {
  int drawCalls = 0;
  int itemsDrawn = 0;
  int itemsCulled = 0;
  int particles = 0;
  int uiVertices = 0;
  bool skipped = false;      ///< identical to the frame on screen, not redrawn
  bool sceneReused = false;  ///< only the UI changed: the kept 3D picture was reused
  bool partial = false;      ///< only the box of the objects that moved was redrawn
};

/// Draws a RenderFrame; one backend is active at a time.
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual bool IsNull() const = 0;
  virtual void Render(const RenderFrame& frame) = 0;
  /// RGBA8 rows of the last drawn frame, top row first; false when nothing can be read.
  virtual bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) = 0;
  virtual void ApplySettings(const RenderSettings&) {}
  /// The next Render draws even when nothing changed (window exposed, resized).
  virtual void Invalidate() {}
  const RenderStats& stats() const { return stats_; }

 protected:
  RenderStats stats_;
};

/// Counts what it would draw; keeps no pixels.
std::unique_ptr<RenderBackend> CreateNullRenderBackend();

/// The active backend (a null one until the desktop installs GL); not owned by callers.
RenderBackend& ActiveRenderBackend();
void SetActiveRenderBackend(RenderBackend* backend);  ///< null restores the null backend

/// Writes RGBA8 rows (top first) as a PNG; logs and returns false on failure.
bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height);

/// Culls by the quality's draw distance, the camera's far plane and the sides of its view,
/// sorts by material and distance; what both backends do before drawing.
void PrepareItems(const CameraView& view, float drawDistance, std::vector<DrawItem>& items,
                  RenderStats& stats);

}  // namespace engine
