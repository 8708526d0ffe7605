// The renderer's scene components and the system that turns them into a frame.

#include <algorithm>
#include <cmath>

#include "platform/clock.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace engine {
namespace {

// One list per component type, in order of registration. The pointers are not owned, so a
// component must leave the list before it dies.
template <typename T>
std::vector<T*>& Registry() {
  static std::vector<T*> items;
  return items;
}

template <typename T>
void Register(T* t) {
  auto& r = Registry<T>();
  // Registering twice is harmless; a duplicate entry would draw the object twice.
  if (std::find(r.begin(), r.end(), t) == r.end()) r.push_back(t);
}

// Does nothing for an absent pointer, so OnDisable and the destructor can both call it.
template <typename T>
void Unregister(T* t) {
  std::erase(Registry<T>(), t);
}

// A xorshift step on the caller's state, which must not be zero, as zero would stay zero. The low
// 24 bits are divided by their largest value, 16777215, so both 0 and 1 can come out.
float Rand01(uint32_t& s) {
  s ^= s << 13;
  s ^= s >> 17;
  s ^= s << 5;
  return (s & 0xffffff) / 16777215.0f;
}

Matrix4x4 WorldMatrix(const Transform& t) {
  return Matrix4x4::TRS(t.position(), t.rotation(), t.lossyScale());
}

}  // namespace

// ---- MeshRenderer

MeshRenderer::MeshRenderer(MeshRef m, MaterialRef mat)
    : mesh(std::move(m)), material_(std::move(mat)) {}

// Gives a material that is this renderer's own. The first call copies the shared one, or makes a
// default one if there is none; later calls return the same copy until SetSharedMaterial clears
// `ownsCopy_`.
Material* MeshRenderer::material() {
  if (!material_) {
    material_ = std::make_shared<Material>();
    ownsCopy_ = true;
  } else if (!ownsCopy_) {
    material_ = std::make_shared<Material>(*material_);
    ownsCopy_ = true;
  }
  return material_.get();
}

Bounds MeshRenderer::bounds() const {
  // Without a mesh the bounds shrink to a point at the object's position.
  if (!mesh) return {transform().position(), {}};
  Matrix4x4 m = WorldMatrix(transform());
  const Bounds& b = mesh->bounds();
  Vector3 c = m.MultiplyPoint3x4(b.center);
  Vector3 e;
  // Extents of the transformed box: sum of the absolute axis contributions.
  for (int axis = 0; axis < 3; ++axis) {
    // Without the absolute values a rotation could cancel or negate extents. For extents (1, 2, 0)
    // turned 90 degrees about z, the axes give (0, 1, 0) and (-2, 0, 0), which add up to (2, 1,
    // 0).
    Vector3 col = m.MultiplyVector(
        {axis == 0 ? b.extents.x : 0, axis == 1 ? b.extents.y : 0, axis == 2 ? b.extents.z : 0});
    e += Vector3{std::fabs(col.x), std::fabs(col.y), std::fabs(col.z)};
  }
  return {c, e};
}

void MeshRenderer::OnEnable() { Register(this); }
void MeshRenderer::OnDisable() { Unregister(this); }
MeshRenderer::~MeshRenderer() { Unregister(this); }

// ---- Camera

Camera* Camera::main() {
  Camera* first = nullptr;
  for (Camera* c : allCameras()) {
    if (c->gameObject().CompareTag("MainCamera")) return c;
    // The list is sorted by depth, so the fallback is the enabled camera that draws first.
    if (!first) first = c;
  }
  return first;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  for (Camera* c : Registry<Camera>())
    if (c->isActiveAndEnabled()) out.push_back(c);
  // Stable, so cameras of equal depth keep their order of registration and do not swap from frame
  // to frame.
  std::stable_sort(out.begin(), out.end(),
                   [](Camera* a, Camera* b) { return a->depth < b->depth; });
  return out;
}

CameraView Camera::View() const {
  CameraView v;
  v.position = transform().position();
  v.rotation = transform().rotation();
  v.fieldOfView = fieldOfView;
  v.nearClipPlane = nearClipPlane;
  // Keeps the far plane beyond the near one, so that the depth range is not empty when the fields
  // are set badly.
  v.farClipPlane = std::max(farClipPlane, nearClipPlane + 0.01f);
  v.orthographic = orthographic;
  v.orthographicSize = orthographicSize;
  v.viewport = rect;
  v.screenWidth = Screen::width();
  v.screenHeight = Screen::height();
  // Zero stands for "no usable shape", as with a window of no height, and skips the widening
  // below, which divides by it.
  const float aspect = v.screenHeight > 0 && rect.height > 0
                           ? (v.screenWidth * rect.width) / (v.screenHeight * rect.height)
                           : 0.0f;
  if (keepWidthBelowAspect > 0 && aspect > 0 && aspect < keepWidthBelowAspect) {
    // Horizontal half-width is tan(half the vertical field) times the aspect, so the tangent grows
    // as the aspect falls. With a field of 60, a limit of 1.6 and an aspect of 0.8, the tangent
    // goes from 0.577 to 1.155 and the field becomes about 98 degrees. The cap of 170 stays clear
    // of 180, where the tangent has no finite value.
    const float half = std::tan(fieldOfView * 0.5f * kDeg2Rad) * keepWidthBelowAspect / aspect;
    v.fieldOfView = std::min(2.0f * std::atan(half) / kDeg2Rad, 170.0f);
  }
  return v;
}

int Camera::pixelWidth() const { return static_cast<int>(std::lround(View().PixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(View().PixelRect().height)); }

void Camera::OnEnable() { Register(this); }
void Camera::OnDisable() { Unregister(this); }
Camera::~Camera() { Unregister(this); }

// ---- Light and environment

void Light::OnEnable() { Register(this); }
void Light::OnDisable() { Unregister(this); }
Light::~Light() { Unregister(this); }

Environment& SceneEnvironment() {
  static Environment env;
  return env;
}

// ---- ParticleSystem

void ParticleSystem::Play() {
  // Restarts the clock and the emission remainder but leaves live particles alone; Clear removes
  // those.
  playing_ = true;
  time_ = 0;
  emitDebt_ = 0;
  if (burstCount > 0) Emit(burstCount);
}

// Update goes on moving and ageing the live particles after this.
void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Clear() { particles_.clear(); }

// Spawning ends quietly at maxParticles; what does not fit is dropped, not queued. It works
// whether or not the system is playing.
void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < main.maxParticles; ++i)
    Spawn();
}

void ParticleSystem::Spawn() {
  const Transform& t = transform();
  Quaternion rot = t.rotation();
  // The square root spreads points evenly over the disc's area: a draw of 0.25 lands at half the
  // radius, and the inner half holds a quarter of the area. Without it they would crowd the
  // centre.
  float a = Rand01(rng_) * 2 * kPi, r = std::sqrt(Rand01(rng_)) * shapeRadius;
  Vector3 offset = rot * Vector3{std::cos(a) * r, std::sin(a) * r, 0};
  float spread = coneAngle * std::sqrt(Rand01(rng_)), around = Rand01(rng_) * 360.0f;
  // Tilts forward by `spread`, spins the result around forward, then turns it into the object's
  // world rotation.
  Vector3 dir = rot * (Quaternion::AngleAxis(around, Vector3::Forward()) *
                       (Quaternion::AngleAxis(spread, Vector3::Right()) * Vector3::Forward()));
  Live p;
  p.position = t.position() + offset;
  p.velocity = dir * main.startSpeed;
  p.age = 0;
  // Varies the lifetime from 80 to 120 percent of the setting. The floor of 0.01 keeps Collect
  // from dividing by zero.
  p.lifetime = std::max(main.startLifetime * (0.8f + 0.4f * Rand01(rng_)), 0.01f);
  p.seed = Rand01(rng_);
  particles_.push_back(p);
}

void ParticleSystem::Update() {
  float dt = useRealTime ? Time::unscaledDeltaTime : Time::deltaTime;
  if (dt <= 0) return;
  Vector3 gravity{0, -9.81f * main.gravityModifier, 0};
  for (Live& p : particles_) {
    p.age += dt;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
  }
  // Removing at age >= lifetime keeps the fade fraction in Collect below 1. Ageing comes before
  // emission, so particles born in this update start at age 0.
  std::erase_if(particles_, [](const Live& p) { return p.age >= p.lifetime; });
  if (!playing_) return;
  time_ += dt;
  // Tests the time at the start of the step, so the step that crosses the end of a one-shot effect
  // still emits.
  if (main.loop || time_ - dt < main.duration) {
    // Carries fractions of a particle between frames. At 20 a second and steps of 0.016 the debt
    // grows by 0.32; the fourth step reaches 1.28, emits one and keeps 0.28. Plain truncation
    // would never emit.
    emitDebt_ += rateOverTime * dt;
    int n = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(n);
    Emit(n);
  }
  if (main.loop && main.duration > 0 && time_ >= main.duration) {
    // Keeps the overshoot, so loops do not drift. A step longer than several loops still gives a
    // single burst.
    time_ = std::fmod(time_, main.duration);
    if (burstCount > 0) Emit(burstCount);
  }
  // A one-shot effect counts as playing until its last particle is gone.
  if (!main.loop && time_ >= main.duration && particles_.empty()) playing_ = false;
}

void ParticleSystem::Collect(ParticleBatch& out) const {
  float density = QualitySettings::current().particleDensity;
  out.additive = additive;
  for (const Live& p : particles_) {
    // The seed is fixed at birth, so a lower density hides the same particles in each frame and
    // nothing flickers. A density of 1 shows all of them.
    if (p.seed > density) continue;
    float k = p.age / p.lifetime;
    Particle q;
    q.position = p.position;
    q.size = main.startSize + (endSize - main.startSize) * k;
    q.color = Color::Lerp(main.startColor, endColor, k);
    q.rotation = p.seed * 360.0f;
    out.particles.push_back(q);
  }
}

void ParticleSystem::OnEnable() {
  Register(this);
  if (main.playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
  Unregister(this);
  playing_ = false;
  particles_.clear();
}

ParticleSystem::~ParticleSystem() { Unregister(this); }

// ---- RenderSystem

void RenderSystem::RequestScreenshot(std::string path, std::function<void(bool)> done) {
  if (ActiveRenderBackend().IsNull()) {
    Log::Warning("no window: a screenshot needs the desktop target");
    if (done) done(false);
    return;
  }
  screenshotPath_ = std::move(path);
  screenshotDone_ = std::move(done);
}

void RenderSystem::SceneUnloading() { SceneEnvironment() = Environment{}; }

namespace {

// The brightest enabled directional light.
Light* Sun() {
  // The strict comparison lets the light registered first win among equals; null when none
  // qualifies.
  Light* sun = nullptr;
  for (Light* l : Registry<Light>())
    if (l->type == LightType::Directional && l->isActiveAndEnabled() &&
        (!sun || l->intensity > sun->intensity))
      sun = l;
  return sun;
}

struct Drawn {
  DrawItem item;
  int layerBit;
};

// Gathered once per frame and shared by the camera passes, which filter it by layer. The items
// hold raw pointers, so the renderers' meshes and materials must outlive the frame's use.
std::vector<Drawn> DrawnMeshes() {
  std::vector<Drawn> all;
  all.reserve(Registry<MeshRenderer>().size());
  for (MeshRenderer* r : Registry<MeshRenderer>()) {
    if (!r->mesh || !r->sharedMaterial() || !r->isActiveAndEnabled()) continue;
    DrawItem d;
    d.mesh = r->mesh.get();
    d.material = r->sharedMaterial().get();
    d.model = WorldMatrix(r->transform());
    // The clamp keeps the shift within 32 bits; a layer of 40 counts as 31.
    all.push_back({d, 1 << std::clamp(r->gameObject().layer, 0, 31)});
  }
  return all;
}

// What one camera sees: its clear, the sky and light, the meshes and particles of its layers.
CameraPass PassOf(const Camera& cam, const Light* sun, const std::vector<Drawn>& all) {
  CameraPass pass;
  pass.view = cam.View();
  pass.clearSky = cam.clearFlags == CameraClearFlags::Skybox;
  pass.clearDepthOnly =
      cam.clearFlags == CameraClearFlags::Depth || cam.clearFlags == CameraClearFlags::Nothing;
  pass.clearColor = cam.backgroundColor;
  // Drops the fraction, so 0.5 becomes 0. The order of the passes comes from the sorted camera
  // list, not from this number.
  pass.depth = static_cast<int>(cam.depth);
  pass.environment = SceneEnvironment();
  pass.hasLight = sun != nullptr;
  if (sun) {
    pass.light.direction = sun->transform().forward();
    pass.light.color = sun->color;
    pass.light.intensity = sun->intensity;
  }
  for (const Drawn& d : all)
    if (cam.cullingMask & d.layerBit) pass.items.push_back(d.item);
  for (ParticleSystem* ps : Registry<ParticleSystem>()) {
    if (!ps->isActiveAndEnabled() || ps->particleCount() == 0) continue;
    if (!(cam.cullingMask & (1 << std::clamp(ps->gameObject().layer, 0, 31)))) continue;
    pass.particles.emplace_back();
    ps->Collect(pass.particles.back());
  }
  return pass;
}

// A camera whose picture is sure to be drawn over whole: a later one fills the window and
// clears its colour (sky or solid), so nothing the earlier one draws can show.
bool CoversTheWindow(const Camera& cam) {
  if (cam.clearFlags != CameraClearFlags::Skybox && cam.clearFlags != CameraClearFlags::SolidColor)
    return false;
  const Rect& r = cam.rect;
  return r.x <= 0 && r.y <= 0 && r.x + r.width >= 1 && r.y + r.height >= 1;
}

// The first camera in drawing order whose picture is seen: every one before the last that
// covers the window is drawn over.
size_t FirstSeenCamera(const std::vector<Camera*>& cams) {
  // Tests before decrementing, so the unsigned index runs from the last camera down to 0 without
  // wrapping. No cameras, or none that covers the window, gives 0 and hides nothing.
  for (size_t i = cams.size(); i-- > 0;)
    if (CoversTheWindow(*cams[i])) return i;
  return 0;
}

// A spinning arc in the middle of the screen while the game says it is busy.
void AddBusyIndicator(float scale, UIDrawList& out) {
  ImageLook look;
  look.sprite = sprites::Get("Ring").get();
  look.type = ImageType::Filled;
  look.fillMethod = FillMethod::Radial360;
  look.fillAmount = 0.3f;
  // Moves the arc's start a quarter turn four times a second: at 2.6 seconds, 10.4 truncates to
  // 10, which gives origin 2. It uses real time, so a paused game clock does not stop it.
  look.fillOrigin = static_cast<int>(Time::realtimeSinceStartup * 4) % 4;
  look.color = Color(1, 1, 1, 0.9f);
  float size = 96 * scale;
  BuildImageGeometry(
      look, {Screen::width() * 0.5f - size / 2, Screen::height() * 0.5f - size / 2, size, size},
      out);
}

void AddStats(const std::string& text, float scale, UIDrawList& out) {
  TextSettings ts;
  ts.fontSize = 20;
  ts.color = Color(1, 1, 0.4f);
  ts.horizontalOverflow = HorizontalWrapMode::Overflow;
  Rect r{8, static_cast<float>(Screen::height()) - 40, 600, 36};
  ImageLook back;
  back.color = Color(0, 0, 0, 0.55f);
  BuildImageGeometry(back, {0, r.y - 4, 260 * std::max(scale, 0.5f), 44}, out);
  BuildTextGeometry(text, ts, r, std::max(scale, 0.75f), out);
}

}  // namespace

void RenderSystem::Build() {
  frame_.cameras.clear();
  frame_.overlay.Clear();

  Light* sun = Sun();
  std::vector<Drawn> all = DrawnMeshes();
  std::vector<Camera*> cams = Camera::allCameras();
  const size_t firstSeen = FirstSeenCamera(cams);
  // Pushes exactly one pass per camera, hidden ones included, so that index i means the same
  // camera in `cams` and `frame_.cameras`. The canvas lookup below depends on that.
  for (size_t i = 0; i < cams.size(); ++i) {
    if (i >= firstSeen) {
      frame_.cameras.push_back(PassOf(*cams[i], sun, all));
      continue;
    }
    // Its canvases still draw, in their place among the others'.
    CameraPass hidden;
    hidden.view = cams[i]->View();
    hidden.depth = static_cast<int>(cams[i]->depth);
    hidden.covered = true;
    frame_.cameras.push_back(std::move(hidden));
  }

  // Hands out pointers into `frame_.cameras`, so that vector must not grow while the canvases are
  // built. A camera outside the list gives null.
  BuildCanvases(frame_.overlay, [&](Camera& c) -> UIDrawList* {
    for (size_t i = 0; i < cams.size(); ++i)
      if (cams[i] == &c) return &frame_.cameras[i].ui;
    return nullptr;
  });

  // Scale against a 1920 by 1080 layout, taking the tighter side: 1280 by 720 gives about 0.67.
  float s = std::min(Screen::width() / 1920.0f, Screen::height() / 1080.0f);
  if (Device::BusyIndicatorRunning()) AddBusyIndicator(s, frame_.overlay);
  if (!statsText_.empty()) AddStats(statsText_, s, frame_.overlay);
}

void RenderSystem::Render() {
  RenderBackend& backend = ActiveRenderBackend();
  if (backend.IsNull() && !collectWhenNull_) return;
  // The frame in which the player quit is never seen: the window goes before it would show.
  if (!backend.IsNull() && Device::QuitRequested()) return;
  Build();
  if (!screenshotPath_.empty()) backend.Invalidate();
  backend.Render(frame_);
  if (screenshotPath_.empty()) return;
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  // The file is written only if the pixels could be read; either failure reaches the callback as
  // false.
  bool ok = backend.ReadPixels(rgba, w, h) && WritePng(screenshotPath_, rgba, w, h);
  if (ok) Log::Info("screenshot ", screenshotPath_, " (", w, "x", h, ")");
  screenshotPath_.clear();
  // The request is cleared before the callback runs, so the callback can ask for another
  // screenshot without having it wiped afterwards.
  auto callback = std::move(screenshotDone_);
  screenshotDone_ = {};
  if (callback) callback(ok);
}

}  // namespace engine
