#include "platform/backends/gl/gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>

#include "platform/log.h"

namespace engine::gl {
namespace {

// Shader bodies are written for both GLSL 3.30 core and GLSL ES 3.00; only this line changes.
const char* kVersionCore = "#version 330 core\n";
const char* kVersionEs = "#version 300 es\nprecision highp float;\n";

// The world is built of flat-faced shapes lit by one directional light, so the light is
// worked out per vertex (exact on every flat face). Fog follows the view depth, which is
// affine in the world position and so interpolates exactly. What is left per pixel is a
// colour, at most one texture fetch and a mix: software rasterisers are bound by pixel work.
const char* kLitVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;
layout(location = 7) in mat3 aNormalMat;
uniform mat4 uViewProj;
uniform float uUvScale;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCamPos;
uniform vec3 uCamForward;
uniform vec3 uFog;
uniform float uUnlit;
out vec2 vUv;
out vec3 vLight;
out float vFog;
void main() {
  vec4 world = aModel * vec4(aPos, 1.0);
  vec3 n = normalize(aNormalMat * aNormal);
  vLight = uUnlit > 0.5 ? vec3(1.0) : uAmbient + uLightColor * max(dot(n, uToLight), 0.0);
  float depth = dot(world.xyz - uCamPos, uCamForward);
  vFog = uFog.z * (depth - uFog.x) / max(uFog.y - uFog.x, 0.001);
  vUv = aUv * uUvScale;
  gl_Position = uViewProj * world;
}
)";

const char* kLitFs = R"(
in vec2 vUv;
in vec3 vLight;
in float vFog;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform sampler2D uTex;
uniform vec3 uFogColor;
layout(location = 0) out vec4 fragColor;
void main() {
#ifdef TEXTURED
  vec4 base = uColor * texture(uTex, vUv);
#else
  vec4 base = uColor;
#endif
  vec3 lit = base.rgb * vLight + uEmission;
  fragColor = vec4(mix(lit, uFogColor, clamp(vFog, 0.0, 1.0)), base.a);
}
)";

const char* kSkyVs = R"(
uniform mat3 uRay;
out vec3 vDir;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  // The view ray is linear across the screen; only its length needs fixing per pixel.
  vDir = uRay * vec3(p, 1.0);
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFs = R"(
in vec3 vDir;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
layout(location = 0) out vec4 fragColor;
void main() {
  float y = vDir.y * inversesqrt(dot(vDir, vDir));
  float up = clamp(y, 0.0, 1.0);
  vec3 c = y >= 0.0 ? mix(uHorizon, uTop, up * (2.0 - up))
                    : mix(uHorizon, uGround, clamp(-y * 6.0, 0.0, 1.0));
  fragColor = vec4(c, 1.0);
}
)";

const char* kSpriteVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProj;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uProj * vec4(aPos, 1.0);
}
)";

const char* kSpriteFs = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
layout(location = 0) out vec4 fragColor;
void main() {
  fragColor = vColor * texture(uTex, vUv);
}
)";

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

struct Target {
  GLuint fbo = 0, color = 0, depth = 0;
  GLuint resolveFbo = 0, resolveColor = 0;
  int width = 0, height = 0, samples = 0;
};

struct ParticleVertex {
  float pos[3];
  float uv[2];
  uint32_t color;
};

// 28 floats per drawn object: model matrix, then the normal matrix.
constexpr int kInstanceFloats = 28;

uint64_t Fnv(uint64_t h, const void* data, size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}
template <typename T>
uint64_t FnvOf(uint64_t h, const T& v) {
  return Fnv(h, &v, sizeof(T));
}

struct FrameHash {
  uint64_t scene = 0;   // the 3D passes alone
  uint64_t all = 0;     // with every UI list
  uint64_t layout = 0;  // everything but the drawn objects: views, light, particles and UI
};

uint64_t HashItem(const DrawItem& it) {
  uint64_t x = 1469598103934665603ull;
  x = FnvOf(x, it.mesh ? it.mesh->id() : 0);
  x = FnvOf(x, it.mesh ? it.mesh->version() : 0);
  if (it.material) {
    const Material& m = *it.material;
    x = FnvOf(x, m.id());
    x = FnvOf(x, m.color);
    x = FnvOf(x, m.texture);
    x = FnvOf(x, m.textureScale);
    x = FnvOf(x, m.emission);
    x = FnvOf(x, m.unlit);
    x = FnvOf(x, m.transparent);
  }
  return FnvOf(x, it.model);
}

// `itemHashes` gets the hash of every drawn object, pass by pass, for the partial redraw.
FrameHash HashFrame(const RenderFrame& f, const RenderSettings& s, int w, int h,
                    std::vector<uint64_t>& itemHashes) {
  uint64_t x = 1469598103934665603ull;
  x = FnvOf(x, w);
  x = FnvOf(x, h);
  x = FnvOf(x, s.resolutionScale);
  x = FnvOf(x, s.msaaSamples);
  x = FnvOf(x, s.drawDistance);
  x = FnvOf(x, s.fog);
  x = FnvOf(x, s.textures);
  uint64_t u = 1469598103934665603ull;
  auto ui = [&](const UIDrawList& l) {
    u = Fnv(u, l.vertices.data(), l.vertices.size() * sizeof(UIVertex));
    u = Fnv(u, l.indices.data(), l.indices.size() * sizeof(uint32_t));
    for (const UIDrawCommand& c : l.commands) {
      u = FnvOf(u, c.texture ? c.texture->id() : 0);
      u = FnvOf(u, c.texture ? c.texture->version() : 0);
      u = FnvOf(u, c.clip);
      u = FnvOf(u, c.clipRect);
    }
  };
  for (const CameraPass& p : f.cameras) {
    x = FnvOf(x, p.view);
    x = FnvOf(x, p.clearSky);
    x = FnvOf(x, p.clearDepthOnly);
    x = FnvOf(x, p.clearColor);
    x = FnvOf(x, p.light);
    x = FnvOf(x, p.hasLight);
    x = FnvOf(x, p.environment);
    for (const ParticleBatch& b : p.particles) {
      x = FnvOf(x, b.additive);
      x = Fnv(x, b.particles.data(), b.particles.size() * sizeof(Particle));
    }
    ui(p.ui);
  }
  x = FnvOf(x, f.backgroundWhenNoCamera);
  ui(f.overlay);
  FrameHash result;
  result.layout = FnvOf(x, u);
  itemHashes.clear();
  for (size_t i = 0; i < f.cameras.size(); ++i)
    for (const DrawItem& it : f.cameras[i].items) {
      // The pass is part of an object's identity: the same object seen by two cameras is two.
      itemHashes.push_back(FnvOf(HashItem(it), i));
      x = FnvOf(x, itemHashes.back());
    }
  result.scene = x;
  result.all = FnvOf(x, u);
  return result;
}

// Logs the info log of a shader or program whose step failed; true when it succeeded.
template <typename GetIv, typename GetLog>
bool Succeeded(GLuint object, GLenum status, GetIv getIv, GetLog getLog, const char* what) {
  GLint ok = 0;
  getIv(object, status, &ok);
  if (ok) return true;
  char log[2048];
  getLog(object, sizeof log, nullptr, log);
  Log::Error(what, " failed: ", log);
  return false;
}

GLuint Compile(GLenum type, const char* version, const char* defines, const char* body) {
  GLuint s = glCreateShader(type);
  const char* parts[3] = {version, defines, body};
  glShaderSource(s, 3, parts, nullptr);
  glCompileShader(s);
  if (Succeeded(s, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog, "shader compile"))
    return s;
  glDeleteShader(s);
  return 0;
}

GLuint Link(const char* version, const char* vs, const char* fs, const char* defines = "") {
  GLuint v = Compile(GL_VERTEX_SHADER, version, defines, vs);
  GLuint f = Compile(GL_FRAGMENT_SHADER, version, defines, fs);
  if (!v || !f) {
    if (v) glDeleteShader(v);
    if (f) glDeleteShader(f);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  if (Succeeded(p, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog, "shader link")) return p;
  glDeleteProgram(p);
  return 0;
}

// Maps (ndc x, ndc y, 1) to the world direction of the view ray through that point.
std::array<float, 9> RayMatrix(const CameraView& v) {
  float ty = std::tan(v.fieldOfView * kDeg2Rad * 0.5f), tx = ty * v.aspect();
  Vector3 r = v.rotation * Vector3::Right() * tx, u = v.rotation * Vector3::Up() * ty,
          f = v.rotation * Vector3::Forward();
  if (v.orthographic) r = u = Vector3{};
  return {r.x, r.y, r.z, u.x, u.y, u.z, f.x, f.y, f.z};
}

struct LitUniforms {
  GLint viewProj, uvScale, color, emission, tex, toLight, lightColor, ambient, camPos, camForward,
      fog, fogColor, unlit;
};

// One lit program: the textured variant samples its material's texture, the plain one does not.
struct LitProgram {
  GLuint id = 0;
  LitUniforms u{};
  bool Build(const char* version, bool textured) {
    id = Link(version, kLitVs, kLitFs, textured ? "#define TEXTURED 1\n" : "");
    if (!id) return false;
    auto at = [&](const char* name) { return glGetUniformLocation(id, name); };
    u = {at("uViewProj"), at("uUvScale"),    at("uColor"),   at("uEmission"), at("uTex"),
         at("uToLight"),  at("uLightColor"), at("uAmbient"), at("uCamPos"),   at("uCamForward"),
         at("uFog"),      at("uFogColor"),   at("uUnlit")};
    return true;
  }
};

// Beyond this many objects a frame is not worth comparing object by object.
constexpr size_t kMaxBoxedItems = 1024;

// Where one drawn object lands on the window, in pixels (origin bottom-left, end exclusive).
struct ItemBox {
  uint64_t hash = 0;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool known = false;  ///< false when part of it lies behind the camera
  bool operator<(const ItemBox& o) const { return hash < o.hash; }
};

struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool on = false;  ///< drawing is limited to the box
};

// The union of the boxes of the objects that are not in both frames; `on` is false when the
// whole window must be drawn.
PixelBox DirtyBox(const std::vector<ItemBox>& before, const std::vector<ItemBox>& now) {
  PixelBox d{0, 0, 0, 0, true};
  bool any = false;
  auto add = [&](const ItemBox& b) {
    if (!b.known) d.on = false;
    if (b.x1 <= b.x0 || b.y1 <= b.y0) return;
    if (!any) {
      d.x0 = b.x0, d.y0 = b.y0, d.x1 = b.x1, d.y1 = b.y1;
      any = true;
      return;
    }
    d.x0 = std::min(d.x0, b.x0);
    d.y0 = std::min(d.y0, b.y0);
    d.x1 = std::max(d.x1, b.x1);
    d.y1 = std::max(d.y1, b.y1);
  };
  // Both lists are sorted by hash: walk them together, keeping what only one side has.
  size_t i = 0, j = 0;
  while (i < before.size() || j < now.size()) {
    if (j == now.size() || (i < before.size() && before[i].hash < now[j].hash)) {
      add(before[i++]);
    } else if (i == before.size() || now[j].hash < before[i].hash) {
      add(now[j++]);
    } else {
      ++i, ++j;
    }
  }
  return d;
}

class Renderer final : public GLRenderer {
 public:
  explicit Renderer(const ContextInfo& info) : info_(info) {
    width_ = info.drawableWidth;
    height_ = info.drawableHeight;
  }
  ~Renderer() override { Release(); }

  bool Init() {
    const char* version = info_.gles ? kVersionEs : kVersionCore;
    sky_ = Link(version, kSkyVs, kSkyFs);
    sprite_ = Link(version, kSpriteVs, kSpriteFs);
    if (!lit_[0].Build(version, false) || !lit_[1].Build(version, true) || !sky_ || !sprite_)
      return false;
    glGenVertexArrays(1, &emptyVao_);
    glGenBuffers(1, &instanceVbo_);
    glGenVertexArrays(1, &spriteVao_);
    glGenBuffers(1, &spriteVbo_);
    glGenBuffers(1, &spriteIbo_);
    glBindVertexArray(spriteVao_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, spriteIbo_);
    glBindVertexArray(0);

    white_ = std::make_shared<Texture2D>(1, 1, 4);
    white_->pixels().assign(4, 255);
    white_->Changed();
    particleTex_ = std::make_shared<Texture2D>(64, 64, 4);
    auto& px = particleTex_->pixels();
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        float dx = (x + 0.5f) / 32.0f - 1, dy = (y + 0.5f) / 32.0f - 1;
        float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
        uint8_t* p = &px[(y * 64 + x) * 4];
        p[0] = p[1] = p[2] = 255;
        p[3] = static_cast<uint8_t>(a * a * 255);
      }
    particleTex_->Changed();
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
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
  void Invalidate() override { forceRedraw_ = true; }
  void ApplySettings(const RenderSettings& s) override {
    settings_ = s;
    forceRedraw_ = true;
  }

  void Render(const RenderFrame& frame) override {
    ++frameNo_;
    FrameHash hash = HashFrame(frame, settings_, width_, height_, itemHashes_);
    if (hash.all == lastHash_ && !forceRedraw_) {
      stats_.skipped = true;
      return;
    }
    // Only the UI changed: the 3D picture kept in the offscreen target is still right.
    bool reuseScene = hash.scene == lastSceneHash_ && !forceRedraw_ && target_.fbo;
    bool sameLayout = hash.layout == lastLayoutHash_ && !forceRedraw_;
    lastHash_ = hash.all;
    lastSceneHash_ = hash.scene;
    lastLayoutHash_ = hash.layout;
    forceRedraw_ = false;
    stats_ = {};

    int sw = std::max(1, static_cast<int>(std::lround(width_ * settings_.resolutionScale)));
    int sh = std::max(1, static_cast<int>(std::lround(height_ * settings_.resolutionScale)));
    // Without a camera there is nothing to scale or smooth: skip the offscreen pass.
    bool offscreen =
        !frame.cameras.empty() && (settings_.msaaSamples > 0 || sw != width_ || sh != height_);
    std::vector<ItemBox> boxes;
    bool boxesKnown = !offscreen && CollectItemBoxes(frame, boxes);
    bool toCompose = false;
    if (offscreen) {
      ReleaseCompose();
      if (target_.width != sw || target_.height != sh ||
          target_.samples != std::min(settings_.msaaSamples, static_cast<int>(maxSamples_)))
        reuseScene = false;
      EnsureTarget(sw, sh, settings_.msaaSamples);
      glBindFramebuffer(GL_FRAMEBUFFER, target_.fbo);
    } else {
      reuseScene = false;
      ReleaseTarget();
      // The full picture is kept in a window-sized buffer so that a frame in which only some
      // objects moved redraws just the pixels they covered before and cover now.
      // It is made once a frame keeps the layout of the one before: the first frame of a
      // screen goes straight to the window, sparing the copy the time to its first picture.
      bool kept = compose_.fbo && compose_.width == width_ && compose_.height == height_;
      if (!kept && sameLayout) EnsureCompose();
      toCompose = compose_.fbo && compose_.width == width_ && compose_.height == height_;
      if (kept && sameLayout && boxesKnown && lastBoxesKnown_) dirty_ = DirtyBox(lastBoxes_, boxes);
      glBindFramebuffer(GL_FRAMEBUFFER, toCompose ? compose_.fbo : 0);
    }
    lastBoxes_ = std::move(boxes);
    lastBoxesKnown_ = boxesKnown;
    float scale = offscreen ? static_cast<float>(sw) / width_ : 1.0f;
    stats_.partial = dirty_.on;

    if (!reuseScene) {
      Scissor(false);
      glViewport(0, 0, offscreen ? sw : width_, offscreen ? sh : height_);
      Color bg = frame.backgroundWhenNoCamera;
      glClearColor(bg.r, bg.g, bg.b, 1);
      glDepthMask(GL_TRUE);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      for (const CameraPass& pass : frame.cameras) DrawPass(pass, scale);
    } else {
      stats_.sceneReused = true;
    }

    if (offscreen) Resolve(sw, sh);
    if (!offscreen && !toCompose) glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (offscreen) glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
    for (const CameraPass& pass : frame.cameras) DrawUI(pass.ui);
    DrawUI(frame.overlay);
    dirty_ = {};
    if (toCompose) {
      glDisable(GL_SCISSOR_TEST);
      glBindFramebuffer(GL_READ_FRAMEBUFFER, compose_.fbo);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
      glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                        GL_NEAREST);
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    EvictUnused();
  }

  bool ReadPixels(std::vector<uint8_t>& rgba, int& w, int& h) override {
    w = width_;
    h = height_;
    if (w <= 0 || h <= 0) return false;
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
  void DrawPass(const CameraPass& pass, float scale) {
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
    Scissor(true, x, y, w, h);
    glDepthMask(GL_TRUE);
    if (pass.clearDepthOnly || pass.clearSky) {
      glClear(GL_DEPTH_BUFFER_BIT);
    } else {
      glClearColor(pass.clearColor.r, pass.clearColor.g, pass.clearColor.b, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    std::vector<DrawItem> items = pass.items;
    PrepareItems(pass.view, settings_.drawDistance, items, stats_);
    Matrix4x4 vp = pass.view.ViewProjection();

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    DrawItems(pass, items, vp);

    // The sky goes last, where nothing was drawn, to spare the pixel fill.
    if (pass.clearSky && !pass.clearDepthOnly) {
      glDisable(GL_CULL_FACE);
      glDepthMask(GL_FALSE);
      glUseProgram(sky_);
      glUniformMatrix3fv(glGetUniformLocation(sky_, "uRay"), 1, GL_FALSE,
                         RayMatrix(pass.view).data());
      const Environment& e = pass.environment;
      glUniform3f(glGetUniformLocation(sky_, "uTop"), e.skyTop.r, e.skyTop.g, e.skyTop.b);
      glUniform3f(glGetUniformLocation(sky_, "uHorizon"), e.skyHorizon.r, e.skyHorizon.g,
                  e.skyHorizon.b);
      glUniform3f(glGetUniformLocation(sky_, "uGround"), e.ground.r, e.ground.g, e.ground.b);
      glBindVertexArray(emptyVao_);
      glDrawArrays(GL_TRIANGLES, 0, 3);
      ++stats_.drawCalls;
    }
    DrawTransparent(pass, items, vp);
    DrawParticles(pass);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
  }

  void SetPassUniforms(const CameraPass& pass, const Matrix4x4& vp) {
    const DirectionalLight& l = pass.light;
    Vector3 toLight = (-l.direction).Normalized();
    float li = pass.hasLight ? l.intensity : 0.0f;
    const Environment& e = pass.environment;
    bool fog = e.fog && settings_.fog;
    // The fog is thick where the draw distance culls, so that nothing pops out of clear air.
    float fogEnd = std::min(e.fogEnd, settings_.drawDistance);
    float fogStart = std::min(e.fogStart, fogEnd * 0.5f);
    Vector3 forward = pass.view.rotation * Vector3::Forward();
    for (const LitProgram& p : lit_) {
      const LitUniforms& u = p.u;
      glUseProgram(p.id);
      glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, vp.m);
      glUniform1i(u.tex, 0);
      glUniform3f(u.toLight, toLight.x, toLight.y, toLight.z);
      glUniform3f(u.lightColor, l.color.r * li, l.color.g * li, l.color.b * li);
      glUniform3f(u.ambient, e.ambient.r * e.ambientIntensity, e.ambient.g * e.ambientIntensity,
                  e.ambient.b * e.ambientIntensity);
      glUniform3f(u.camPos, pass.view.position.x, pass.view.position.y, pass.view.position.z);
      glUniform3f(u.camForward, forward.x, forward.y, forward.z);
      glUniform3f(u.fog, fogStart, fogEnd, fog ? 1.0f : 0.0f);
      glUniform3f(u.fogColor, e.fogColor.r, e.fogColor.g, e.fogColor.b);
    }
    currentLit_ = -1;
  }

  void SetMaterial(const Material& m) {
    const bool hasTexture = m.texture != ProceduralTexture::None;
    int variant = hasTexture && settings_.textures ? 1 : 0;
    if (variant != currentLit_) {
      glUseProgram(lit_[variant].id);
      currentLit_ = variant;
    }
    const LitUniforms& u = lit_[variant].u;
    // Drawn flat, a textured surface keeps its overall tone.
    float tone = hasTexture && variant == 0 ? MeanTone(m.texture) : 1.0f;
    glUniform4f(u.color, m.color.r * tone, m.color.g * tone, m.color.b * tone, m.color.a);
    glUniform3f(u.emission, m.emission.r * m.emission.a, m.emission.g * m.emission.a,
                m.emission.b * m.emission.a);
    glUniform1f(u.unlit, m.unlit ? 1.0f : 0.0f);
    glUniform1f(u.uvScale, m.textureScale);
    if (variant == 0) return;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, TextureFor(*ProceduralTextureImage(m.texture), true));
  }

  // The mean grey of a procedural texture, worked out the first time it is asked for.
  float MeanTone(ProceduralTexture kind) {
    size_t index = static_cast<size_t>(kind);
    if (index >= meanTone_.size()) return 1.0f;
    if (meanTone_[index] < 0) {
      const std::vector<uint8_t>& px = ProceduralTextureImage(kind)->pixels();
      double sum = 0;
      for (size_t i = 0; i < px.size(); i += 4) sum += px[i];
      meanTone_[index] = px.empty() ? 1.0f : static_cast<float>(sum / (px.size() / 4) / 255.0);
    }
    return meanTone_[index];
  }

  void DrawItems(const CameraPass& pass, const std::vector<DrawItem>& items, const Matrix4x4& vp) {
    size_t opaqueEnd = 0;
    while (opaqueEnd < items.size() && !items[opaqueEnd].material->transparent) ++opaqueEnd;
    if (opaqueEnd == 0) return;
    SetPassUniforms(pass, vp);
    glDisable(GL_BLEND);
    UploadInstances(items, 0, opaqueEnd);
    DrawRuns(items, 0, opaqueEnd);
  }

  void DrawTransparent(const CameraPass& pass, const std::vector<DrawItem>& items,
                       const Matrix4x4& vp) {
    size_t begin = 0;
    while (begin < items.size() && !items[begin].material->transparent) ++begin;
    if (begin == items.size()) return;
    SetPassUniforms(pass, vp);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glEnable(GL_CULL_FACE);
    UploadInstances(items, begin, items.size());
    DrawRuns(items, begin, items.size());
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }

  void UploadInstances(const std::vector<DrawItem>& items, size_t begin, size_t end) {
    instanceData_.resize((end - begin) * kInstanceFloats);
    float* out = instanceData_.data();
    for (size_t i = begin; i < end; ++i, out += kInstanceFloats) {
      const Matrix4x4& m = items[i].model;
      std::memcpy(out, m.m, 16 * sizeof(float));
      Matrix4x4 n = m.Inverse().Transpose();
      for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) out[16 + c * 3 + r] = n.At(r, c);
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, instanceData_.size() * sizeof(float), nullptr, GL_STREAM_DRAW);
    glBufferData(GL_ARRAY_BUFFER, instanceData_.size() * sizeof(float), instanceData_.data(),
                 GL_STREAM_DRAW);
  }

  // Consecutive items with the same material and mesh are one instanced draw.
  void DrawRuns(const std::vector<DrawItem>& items, size_t begin, size_t end) {
    const Material* current = nullptr;
    size_t i = begin;
    while (i < end) {
      size_t j = i + 1;
      while (j < end && items[j].material == items[i].material && items[j].mesh == items[i].mesh &&
             !items[i].material->transparent)
        ++j;
      if (items[i].material != current) {
        current = items[i].material;
        SetMaterial(*current);
      }
      MeshGpu& mg = MeshFor(*items[i].mesh);
      glBindVertexArray(mg.vao);
      glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
      size_t offset = (i - begin) * kInstanceFloats * sizeof(float);
      GLsizei stride = kInstanceFloats * sizeof(float);
      for (int c = 0; c < 4; ++c) {
        glEnableVertexAttribArray(3 + c);
        glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offset + c * 4 * sizeof(float)));
        glVertexAttribDivisor(3 + c, 1);
      }
      for (int c = 0; c < 3; ++c) {
        glEnableVertexAttribArray(7 + c);
        glVertexAttribPointer(7 + c, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offset + (16 + c * 3) * sizeof(float)));
        glVertexAttribDivisor(7 + c, 1);
      }
      glDrawElementsInstanced(GL_TRIANGLES, mg.count, GL_UNSIGNED_INT, nullptr,
                              static_cast<GLsizei>(j - i));
      ++stats_.drawCalls;
      stats_.itemsDrawn += static_cast<int>(j - i);
      i = j;
    }
    glBindVertexArray(0);
  }

  void DrawParticles(const CameraPass& pass) {
    if (pass.particles.empty()) return;
    Vector3 right = pass.view.rotation * Vector3::Right();
    Vector3 up = pass.view.rotation * Vector3::Up();
    spriteVerts_.clear();
    spriteIdx_.clear();
    std::vector<std::pair<size_t, bool>> batches;  // index end, additive
    for (const ParticleBatch& b : pass.particles) {
      for (const Particle& p : b.particles) {
        float c = std::cos(p.rotation * kDeg2Rad), s = std::sin(p.rotation * kDeg2Rad);
        Vector3 r = (right * c + up * s) * (p.size * 0.5f);
        Vector3 u = (up * c - right * s) * (p.size * 0.5f);
        uint32_t col = PackColor(p.color);
        uint32_t base = static_cast<uint32_t>(spriteVerts_.size());
        Vector3 corners[4] = {p.position - r - u, p.position - r + u, p.position + r + u,
                              p.position + r - u};
        const float uvs[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        for (int k = 0; k < 4; ++k)
          spriteVerts_.push_back(
              {{corners[k].x, corners[k].y, corners[k].z}, {uvs[k][0], uvs[k][1]}, col});
        spriteIdx_.insert(spriteIdx_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
      }
      stats_.particles += static_cast<int>(b.particles.size());
      batches.push_back({spriteIdx_.size(), b.additive});
    }
    if (spriteIdx_.empty()) return;
    Matrix4x4 vp = pass.view.ViewProjection();
    BeginSprites(vp, sizeof(ParticleVertex), 3);
    glBufferData(GL_ARRAY_BUFFER, spriteVerts_.size() * sizeof(ParticleVertex), spriteVerts_.data(),
                 GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, spriteIdx_.size() * sizeof(uint32_t), spriteIdx_.data(),
                 GL_STREAM_DRAW);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, TextureFor(*particleTex_, true));
    size_t start = 0;
    for (auto [endIndex, additive] : batches) {
      if (endIndex == start) continue;
      glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(endIndex - start), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(start * sizeof(uint32_t)));
      ++stats_.drawCalls;
      start = endIndex;
    }
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
  }

  void BeginSprites(const Matrix4x4& proj, GLsizei stride, int posComponents) {
    glUseProgram(sprite_);
    glUniformMatrix4fv(glGetUniformLocation(sprite_, "uProj"), 1, GL_FALSE, proj.m);
    glUniform1i(glGetUniformLocation(sprite_, "uTex"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(spriteVao_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, spriteIbo_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    size_t uvOffset = posComponents * sizeof(float);
    glVertexAttribPointer(0, posComponents, GL_FLOAT, GL_FALSE, stride, nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(uvOffset));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(uvOffset + 2 * sizeof(float)));
  }

  void DrawUI(const UIDrawList& list) {
    if (list.empty()) return;
    stats_.uiVertices += static_cast<int>(list.vertices.size());
    Matrix4x4 proj =
        Matrix4x4::Ortho(0, static_cast<float>(width_), 0, static_cast<float>(height_), -1, 1);
    BeginSprites(proj, sizeof(UIVertex), 2);
    glBufferData(GL_ARRAY_BUFFER, list.vertices.size() * sizeof(UIVertex), list.vertices.data(),
                 GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, list.indices.size() * sizeof(uint32_t),
                 list.indices.data(), GL_STREAM_DRAW);
    // No culling here: mirrored and Y-flipped quads must still show.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const UIDrawCommand& c : list.commands) {
      if (c.indexCount == 0) continue;
      if (c.clip) {
        Scissor(true, static_cast<GLint>(std::floor(c.clipRect.x)),
                static_cast<GLint>(std::floor(c.clipRect.y)),
                static_cast<GLsizei>(std::ceil(std::max(c.clipRect.width, 0.0f))),
                static_cast<GLsizei>(std::ceil(std::max(c.clipRect.height, 0.0f))));
      } else {
        Scissor(false);
      }
      glBindTexture(GL_TEXTURE_2D, TextureFor(c.texture ? *c.texture : *white_, false));
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(c.firstIndex * sizeof(uint32_t)));
      ++stats_.drawCalls;
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
  }

  // Each smaller level averages 2 x 2 texels of the one above, built here: the GL's own
  // mipmap generation costs a software rasteriser most of the first frame's time.
  static void UploadMipChain(const Texture2D& t, GLenum internal, GLenum format) {
    int w = t.width(), h = t.height(), ch = t.channels();
    if (w <= 0 || h <= 0 || ch <= 0 || t.pixels().size() < static_cast<size_t>(w) * h * ch) return;
    std::vector<uint8_t> cur(
        t.pixels().begin(),
        t.pixels().begin() + static_cast<ptrdiff_t>(static_cast<size_t>(w) * h * ch));
    std::vector<uint8_t> next;
    for (int level = 1; w > 1 || h > 1; ++level) {
      int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
      next.assign(static_cast<size_t>(nw) * nh * ch, 0);
      for (int y = 0; y < nh; ++y) {
        int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
        for (int x = 0; x < nw; ++x) {
          int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
          for (int c = 0; c < ch; ++c) {
            auto at = [&](int px, int py) {
              return cur[(static_cast<size_t>(py) * w + px) * ch + c];
            };
            int sum = at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1);
            next[(static_cast<size_t>(y) * nw + x) * ch + c] = static_cast<uint8_t>((sum + 2) / 4);
          }
        }
      }
      glTexImage2D(GL_TEXTURE_2D, level, internal, nw, nh, 0, format, GL_UNSIGNED_BYTE,
                   next.data());
      cur.swap(next);
      w = nw;
      h = nh;
    }
  }

  GLuint TextureFor(const Texture2D& t, bool repeat) {
    TextureGpu& g = textures_[t.id()];
    g.lastUsed = frameNo_;
    if (g.tex && g.version == t.version()) return g.tex;
    if (!g.tex) glGenTextures(1, &g.tex);
    glBindTexture(GL_TEXTURE_2D, g.tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    bool single = t.channels() == 1;
    glTexImage2D(GL_TEXTURE_2D, 0, single ? GL_R8 : GL_RGBA8, t.width(), t.height(), 0,
                 single ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, t.pixels().data());
    if (single) {
      // Coverage textures (glyphs) draw as white with the coverage as alpha.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    }
    bool mip = repeat && t.width() > 1;
    if (mip) UploadMipChain(t, single ? GL_R8 : GL_RGBA8, single ? GL_RED : GL_RGBA);
    GLint mag = t.filterLinear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mip ? GL_LINEAR_MIPMAP_NEAREST : mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    g.version = t.version();
    return g.tex;
  }

  MeshGpu& MeshFor(const Mesh& m) {
    MeshGpu& g = meshes_[m.id()];
    g.lastUsed = frameNo_;
    if (g.vao && g.version == m.version()) return g;
    if (!g.vao) {
      glGenVertexArrays(1, &g.vao);
      glGenBuffers(1, &g.vbo);
      glGenBuffers(1, &g.ibo);
    }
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
    glBindVertexArray(0);
    g.version = m.version();
    g.count = static_cast<GLsizei>(m.indices.size());
    return g;
  }

  // GPU copies of meshes and textures nobody drew for a while are freed: their CPU owners
  // may be gone, and ids are never reused.
  void EvictUnused() {
    if (frameNo_ % 120 != 0) return;
    for (auto it = meshes_.begin(); it != meshes_.end();) {
      if (frameNo_ - it->second.lastUsed > 600) {
        glDeleteVertexArrays(1, &it->second.vao);
        glDeleteBuffers(1, &it->second.vbo);
        glDeleteBuffers(1, &it->second.ibo);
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

  // The pixel box of every object with its hash, sorted by hash, for the next frame's compare.
  // False for a crowded scene, which is always drawn whole.
  bool CollectItemBoxes(const RenderFrame& frame, std::vector<ItemBox>& boxes) const {
    if (itemHashes_.size() > kMaxBoxedItems) return false;
    size_t index = 0;
    for (const CameraPass& pass : frame.cameras) {
      Rect r = pass.view.PixelRect();
      float sx = static_cast<float>(width_) / std::max(pass.view.screenWidth, 1);
      float sy = static_cast<float>(height_) / std::max(pass.view.screenHeight, 1);
      float vx = std::lround(r.x * sx), vy = std::lround(r.y * sy);
      float vw = std::lround(r.width * sx), vh = std::lround(r.height * sy);
      Matrix4x4 vp = pass.view.ViewProjection();
      for (const DrawItem& it : pass.items) {
        uint64_t hash = index < itemHashes_.size() ? itemHashes_[index] : 0;
        ++index;
        if (!it.mesh || !it.material || it.mesh->indices.empty()) continue;
        ItemBox box;
        box.hash = hash;
        Matrix4x4 mvp = vp * it.model;
        const Bounds& b = it.mesh->bounds();
        float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
        bool known = true;
        for (int c = 0; c < 8 && known; ++c) {
          Vector3 p = b.center + Vector3{c & 1 ? b.extents.x : -b.extents.x,
                                         c & 2 ? b.extents.y : -b.extents.y,
                                         c & 4 ? b.extents.z : -b.extents.z};
          float w = mvp.At(3, 0) * p.x + mvp.At(3, 1) * p.y + mvp.At(3, 2) * p.z + mvp.At(3, 3);
          if (w < 1e-4f) {
            known = false;
            break;
          }
          Vector3 ndc = mvp.MultiplyPoint(p);
          minX = std::min(minX, ndc.x);
          maxX = std::max(maxX, ndc.x);
          minY = std::min(minY, ndc.y);
          maxY = std::max(maxY, ndc.y);
        }
        box.known = known;
        if (known) {
          // A pixel of margin on each side covers rounding at the edges.
          box.x0 = static_cast<int>(std::floor(vx + (minX * 0.5f + 0.5f) * vw)) - 2;
          box.x1 = static_cast<int>(std::ceil(vx + (maxX * 0.5f + 0.5f) * vw)) + 2;
          box.y0 = static_cast<int>(std::floor(vy + (minY * 0.5f + 0.5f) * vh)) - 2;
          box.y1 = static_cast<int>(std::ceil(vy + (maxY * 0.5f + 0.5f) * vh)) + 2;
          box.x0 = std::clamp(box.x0, 0, width_);
          box.x1 = std::clamp(box.x1, 0, width_);
          box.y0 = std::clamp(box.y0, 0, height_);
          box.y1 = std::clamp(box.y1, 0, height_);
        }
        boxes.push_back(box);
      }
    }
    std::sort(boxes.begin(), boxes.end());
    return true;
  }

  // Scissors to the given box (or to the whole target when `on` is false), within the part of
  // the window this frame redraws.
  void Scissor(bool on, GLint x = 0, GLint y = 0, GLsizei w = 0, GLsizei h = 0) {
    if (!dirty_.on) {
      if (on) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, y, w, h);
      } else {
        glDisable(GL_SCISSOR_TEST);
      }
      return;
    }
    int x0 = dirty_.x0, y0 = dirty_.y0, x1 = dirty_.x1, y1 = dirty_.y1;
    if (on) {
      x0 = std::max(x0, x);
      y0 = std::max(y0, y);
      x1 = std::min(x1, x + w);
      y1 = std::min(y1, y + h);
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
  }

  void EnsureCompose() {
    if (compose_.fbo && compose_.width == width_ && compose_.height == height_) return;
    ReleaseCompose();
    compose_.width = width_;
    compose_.height = height_;
    glGenFramebuffers(1, &compose_.fbo);
    glGenRenderbuffers(1, &compose_.color);
    glGenRenderbuffers(1, &compose_.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, compose_.color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
    glBindRenderbuffer(GL_RENDERBUFFER, compose_.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);
    glBindFramebuffer(GL_FRAMEBUFFER, compose_.fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              compose_.color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, compose_.depth);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
      // Drawing straight to the window still works, only without partial redraws.
      Log::Warning("window-sized render target incomplete");
      ReleaseCompose();
    }
  }

  void ReleaseCompose() {
    if (compose_.fbo) glDeleteFramebuffers(1, &compose_.fbo);
    if (compose_.color) glDeleteRenderbuffers(1, &compose_.color);
    if (compose_.depth) glDeleteRenderbuffers(1, &compose_.depth);
    compose_ = {};
    dirty_ = {};
  }

  void EnsureTarget(int w, int h, int samples) {
    samples = std::min(samples, static_cast<int>(maxSamples_));
    if (target_.fbo && target_.width == w && target_.height == h && target_.samples == samples)
      return;
    ReleaseTarget();
    target_.width = w;
    target_.height = h;
    target_.samples = samples;
    glGenFramebuffers(1, &target_.fbo);
    glGenRenderbuffers(1, &target_.color);
    glGenRenderbuffers(1, &target_.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, target_.color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, target_.depth);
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
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  void Resolve(int sw, int sh) {
    glDisable(GL_SCISSOR_TEST);
    GLuint source = target_.fbo;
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
    glBlitFramebuffer(0, 0, sw, sh, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }

  void ReleaseTarget() {
    if (target_.fbo) glDeleteFramebuffers(1, &target_.fbo);
    if (target_.color) glDeleteRenderbuffers(1, &target_.color);
    if (target_.depth) glDeleteRenderbuffers(1, &target_.depth);
    if (target_.resolveFbo) glDeleteFramebuffers(1, &target_.resolveFbo);
    if (target_.resolveColor) glDeleteRenderbuffers(1, &target_.resolveColor);
    target_ = {};
  }

  void Release() {
    ReleaseTarget();
    ReleaseCompose();
    for (auto& [id, g] : meshes_) {
      glDeleteVertexArrays(1, &g.vao);
      glDeleteBuffers(1, &g.vbo);
      glDeleteBuffers(1, &g.ibo);
    }
    for (auto& [id, g] : textures_) glDeleteTextures(1, &g.tex);
    meshes_.clear();
    textures_.clear();
    GLuint bufs[] = {instanceVbo_, spriteVbo_, spriteIbo_};
    glDeleteBuffers(3, bufs);
    GLuint vaos[] = {emptyVao_, spriteVao_};
    glDeleteVertexArrays(2, vaos);
    for (LitProgram& p : lit_)
      if (p.id) glDeleteProgram(p.id);
    if (sky_) glDeleteProgram(sky_);
    if (sprite_) glDeleteProgram(sprite_);
  }

  ContextInfo info_;
  int width_ = 0, height_ = 0;
  RenderSettings settings_;
  std::array<float, 8> meanTone_ = {-1, -1, -1, -1, -1, -1, -1, -1};
  LitProgram lit_[2];
  int currentLit_ = -1;
  GLuint sky_ = 0, sprite_ = 0;
  GLuint emptyVao_ = 0, instanceVbo_ = 0, spriteVao_ = 0, spriteVbo_ = 0, spriteIbo_ = 0;
  TextureRef white_, particleTex_;
  std::unordered_map<uint64_t, MeshGpu> meshes_;
  std::unordered_map<uint64_t, TextureGpu> textures_;
  std::vector<float> instanceData_;
  std::vector<ParticleVertex> spriteVerts_;
  std::vector<uint32_t> spriteIdx_;
  Target target_;
  Target compose_;  ///< the whole picture at window size, when drawn without the offscreen pass
  PixelBox dirty_;  ///< this frame redraws only this box of compose_
  std::vector<ItemBox> lastBoxes_;
  std::vector<uint64_t> itemHashes_;
  bool lastBoxesKnown_ = false;
  long frameNo_ = 0;
  uint64_t lastHash_ = 0, lastSceneHash_ = 0, lastLayoutHash_ = 0;
  GLint maxSamples_ = 0;
  bool forceRedraw_ = true;
};

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Cheap value noise: smooth enough for asphalt grain and grass.
float Hash2(int x, int y) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return ((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

float ValueNoise(float x, float y, int period) {
  int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  float fx = x - x0, fy = y - y0;
  auto at = [&](int ix, int iy) {
    return Hash2(((ix % period) + period) % period, ((iy % period) + period) % period);
  };
  float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

}  // namespace

std::unique_ptr<GLRenderer> GLRenderer::Create(const ContextInfo& info) {
  auto r = std::make_unique<Renderer>(info);
  if (!r->Init()) return nullptr;
  return r;
}

TextureRef ProceduralTextureImage(ProceduralTexture kind) {
  static std::array<TextureRef, 8> cache;
  size_t index = static_cast<size_t>(kind);
  if (index >= cache.size()) index = 0;
  if (cache[index]) return cache[index];
  constexpr int n = 256;
  auto tex = std::make_shared<Texture2D>(n, n, 4);
  auto& px = tex->pixels();
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      float u = (x + 0.5f) / n, v = (y + 0.5f) / n, g = 1.0f;
      switch (kind) {
        case ProceduralTexture::Checker:
          g = ((x / 32 + y / 32) % 2) ? 1.0f : 0.72f;
          break;
        case ProceduralTexture::Stripes:
          g = ((x / 32) % 2) ? 1.0f : 0.6f;
          break;
        case ProceduralTexture::Noise:
          g = 0.75f +
              0.25f * (0.6f * ValueNoise(u * 8, v * 8, 8) + 0.4f * ValueNoise(u * 32, v * 32, 32));
          break;
        case ProceduralTexture::Asphalt: {
          // Dark grain with white edge lines and a dashed centre line, under a white material.
          g = 0.3f + 0.1f * ValueNoise(u * 64, v * 64, 64);
          bool edge = (u > 0.03f && u < 0.05f) || (u > 0.95f && u < 0.97f);
          bool dash = std::fabs(u - 0.5f) < 0.012f && std::fmod(v, 0.5f) < 0.25f;
          if (edge || dash) g = 0.95f;
          break;
        }
        case ProceduralTexture::Grid:
          g = (x % 64 < 3 || y % 64 < 3) ? 0.55f : 1.0f;
          break;
        case ProceduralTexture::Gradient:
          g = 0.55f + 0.45f * v;
          break;
        case ProceduralTexture::None:
          break;
      }
      uint8_t* p = &px[(y * n + x) * 4];
      p[0] = p[1] = p[2] = ToByte(g);
      p[3] = 255;
    }
  tex->Changed();
  cache[index] = tex;
  return tex;
}

}  // namespace engine::gl
