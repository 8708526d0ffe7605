// Drawing cost on the desktop target: a menu (a full UI canvas over a turning vehicle), the
// same menu standing still, the garage's camera over the turning menu, and a gameplay-sized scene
// (about 1,000 meshes, a HUD canvas). The GL cases need a display: run under `xvfb-run -a -s
// "-screen 0 1920x1080x24 -noreset"` (without -noreset the server resets when a case closes its
// window, and the next case may find no display).

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "platform/clock.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "scenes/widget_builders.h"

namespace {

using namespace engine;

struct DesktopFixture {
  std::unique_ptr<DesktopWindow> window;
  std::unique_ptr<World> world;
  RenderSystem* render = nullptr;
  bool Open(benchmark::State& state, bool gl, int width = 1280, int height = 720,
            bool presentBoxes = true) {
    Log::SetStderrEnabled(false);
    if (gl) {
      DesktopWindow::PrepareProcess();
      WindowOptions o;
      o.width = width;
      o.height = height;
      o.vsync = false;
      o.presentBoxes = presentBoxes;
      std::string error;
      window = DesktopWindow::Open(o, &error);
      if (!window) {
        state.SkipWithError(("no GL window: " + error).c_str());
        return false;
      }
    } else {
      Screen::SetSize(width, height);
    }
    world = std::make_unique<World>();
    world->AddSystem<InputSystem>();
    world->AddSystem<UISystem>();
    render = &world->AddSystem<RenderSystem>();
    return true;
  }
  void Frame() {
    world->Frame(FrameClock::kHeadlessFrame);
    if (window) window->Present();
  }
  ~DesktopFixture() {
    world.reset();
    window.reset();
  }
};

using scenes::widgets::Widget;

// A screen like the main menu or the garage: backdrop, totals, a grid of buttons.
void BuildCanvas(int buttons) {
  GameObject& canvasObj = CreateGameObject("Canvas");
  canvasObj.AddComponent<Canvas>();
  Transform& c = canvasObj.transform();
  auto* top =
      Widget("TopBar", c, {0.5f, 1}, {1920, 140}, {0, 0}).AddComponent<Image>(Color(0, 0, 0, 0.5f));
  top->raycastTarget = false;
  const char* totals[] = {"TotalCashText", "TotalScoreText", "TotalStarText"};
  for (int i = 0; i < 3; ++i) {
    Widget(std::string(totals[i]) + "Icon", c, {0, 1}, {80, 80}, {60 + 420.0f * i, -30})
        .AddComponent<Image>(Color(1, 0.8f, 0.1f), sprites::Get(i == 2 ? "Star" : "Coin"));
    auto* t = Widget(totals[i], c, {0, 1}, {300, 80}, {160 + 420.0f * i, -30})
                  .AddComponent<Text>("123456", 54);
    t->color = Color::White();
  }
  for (int i = 0; i < buttons; ++i) {
    GameObject& b = Widget("LevelsMode_01[" + std::to_string(i) + "]", c, {0, 0}, {220, 140},
                           {120 + 260.0f * (i % 7), 120 + 170.0f * (i / 7)});
    auto* img = b.AddComponent<Image>(Color(0.2f, 0.45f, 0.9f), sprites::Get("UISprite"));
    img->type = ImageType::Sliced;
    b.AddComponent<Button>();
    auto* label = Widget("Label", b.transform(), {0.5f, 0.5f}, {200, 80}, {0, 10})
                      .AddComponent<Text>(std::to_string(i + 1), 48, TextAnchor::MiddleCenter);
    label->color = Color::White();
    label->fontStyle = FontStyle::Bold;
    auto* stars = Widget("Stars", b.transform(), {0.5f, 0}, {150, 40}, {0, 25})
                      .AddComponent<Image>(Color(1, 0.85f, 0), sprites::Get("Star"));
    stars->type = ImageType::Filled;
    stars->fillMethod = FillMethod::Horizontal;
    stars->fillAmount = (i % 4) / 3.0f;
  }
}

void BuildEnvironment() {
  GameObject& cam = CreateGameObject("Main Camera");
  cam.tag = "MainCamera";
  cam.AddComponent<Camera>();
  cam.transform().SetPosition({0, 3, -10});
  cam.transform().LookAt({0, 1, 0});
  GameObject& sun = CreateGameObject("Sun");
  sun.transform().SetRotation(Quaternion::Euler(50, 30, 0));
  sun.AddComponent<Light>();
  CreateGameObject("Ground").AddComponent<MeshRenderer>(
      meshes::Plane(400, 400, 80),
      std::make_shared<Material>(Color(0.5f, 0.7f, 0.4f), ProceduralTexture::Noise));
}

// A vehicle of parts, as the garage shows it.
GameObject& BuildVehicle(const MaterialRef& paint) {
  GameObject& car = CreateGameObject("Vehicle");
  auto body = meshes::Box({2, 0.8f, 4.2f});
  auto cabin = meshes::Box({1.8f, 0.7f, 2});
  auto wheel = meshes::Cylinder(0.4f, 0.3f, 20);
  auto tyre = std::make_shared<Material>(Color(0.1f, 0.1f, 0.1f));
  auto glass = std::make_shared<Material>(Color(0.3f, 0.5f, 0.7f, 0.6f));
  glass->transparent = true;
  CreateGameObject("Body", &car.transform()).AddComponent<MeshRenderer>(body, paint);
  GameObject& c = CreateGameObject("Cabin", &car.transform());
  c.transform().SetLocalPosition({0, 0.7f, -0.3f});
  c.AddComponent<MeshRenderer>(cabin, glass);
  for (int i = 0; i < 4; ++i) {
    GameObject& w = CreateGameObject("Wheel", &car.transform());
    w.transform().SetLocalPosition({i % 2 ? 1.0f : -1.0f, -0.4f, i < 2 ? 1.4f : -1.4f});
    w.transform().SetLocalEulerAngles({0, 0, 90});
    w.AddComponent<MeshRenderer>(wheel, tyre);
  }
  return car;
}

// The menu of the cases below at a quality level, drawn once; returns its vehicle.
GameObject& BuildMenu(DesktopFixture& f, int quality) {
  QualitySettings::SetQualityLevel(quality);
  BuildEnvironment();
  GameObject& car = BuildVehicle(std::make_shared<Material>(Color(0.8f, 0.1f, 0.1f)));
  BuildCanvas(14);
  f.Frame();
  return car;
}

void BM_MenuFrame(benchmark::State& state) {
  DesktopFixture f;
  if (!f.Open(state, true)) return;
  GameObject& car = BuildMenu(f, static_cast<int>(state.range(0)));
  float angle = 0;
  for (auto _ : state) {
    car.transform().SetLocalEulerAngles({0, angle += 0.5f, 0});  // the garage turntable
    f.Frame();
  }
  const RenderStats& s = ActiveRenderBackend().stats();
  state.counters["draws"] = s.drawCalls;
  // Only the turning vehicle's box is drawn again, at every level.
  state.counters["partial"] = s.partial ? 1 : 0;
}
BENCHMARK(BM_MenuFrame)->Arg(1)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond);

// The turning menu presented two ways, in pairs at a quality level: arg 1 copies only the
// changed box out of a back buffer that is never swapped (where the window system offers
// it), arg 0 swaps the whole window every frame. "boxes" says which way the window went.
void BM_MenuFramePresent(benchmark::State& state) {
  DesktopFixture f;
  if (!f.Open(state, true, 1280, 720, state.range(1) != 0)) return;
  GameObject& car = BuildMenu(f, static_cast<int>(state.range(0)));
  float angle = 0;
  for (auto _ : state) {
    car.transform().SetLocalEulerAngles({0, angle += 0.5f, 0});
    f.Frame();
  }
  state.counters["boxes"] = f.window->presentsBoxes() ? 1 : 0;
  state.counters["partial"] = ActiveRenderBackend().stats().partial ? 1 : 0;
}
BENCHMARK(BM_MenuFramePresent)
    ->Args({3, 0})
    ->Args({3, 1})
    ->Args({5, 0})
    ->Args({5, 1})
    ->Unit(benchmark::kMillisecond);

// Nothing moves: the renderer sees the same frame and leaves the window as it is.
void BM_MenuStillFrame(benchmark::State& state) {
  DesktopFixture f;
  if (!f.Open(state, true)) return;
  BuildMenu(f, 5);
  for (auto _ : state) f.Frame();
  state.counters["skipped"] = ActiveRenderBackend().stats().skipped ? 1 : 0;
}
BENCHMARK(BM_MenuStillFrame)->Unit(benchmark::kMillisecond);

// The garage over the menu: the menu's vehicle keeps turning under a second camera that
// fills the window and clears it, looking at a vehicle of its own. Nothing of the menu can
// show, so the menu's camera is not drawn (arg 1); arg 0 is the same scene with the garage's
// camera keeping the colour, so that both cameras draw every frame.
void BM_GarageOverTurningMenu(benchmark::State& state) {
  DesktopFixture f;
  if (!f.Open(state, true)) return;
  GameObject& menuCar = BuildMenu(f, 5);
  GameObject& stage = CreateGameObject("GarageStage");
  stage.transform().SetPosition({0, 0, 60});
  GameObject& garageCar = BuildVehicle(std::make_shared<Material>(Color(0.1f, 0.3f, 0.8f)));
  garageCar.transform().SetParent(&stage.transform(), false);
  GameObject& camObj = CreateGameObject("OrbitCamera", &stage.transform());
  camObj.transform().SetLocalPosition({0, 4, -12});
  camObj.transform().LookAt(stage.transform().position());
  auto* cam = camObj.AddComponent<Camera>();
  cam->depth = 1;
  cam->clearFlags = state.range(0) ? CameraClearFlags::Skybox : CameraClearFlags::Depth;
  f.Frame();
  float angle = 0;
  for (auto _ : state) {
    menuCar.transform().SetLocalEulerAngles({0, angle += 0.5f, 0});
    f.Frame();
  }
  state.counters["items"] = ActiveRenderBackend().stats().itemsDrawn;
  state.counters["draws"] = ActiveRenderBackend().stats().drawCalls;
}
BENCHMARK(BM_GarageOverTurningMenu)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double ResidentMiB() {
  std::ifstream in("/proc/self/status");
  std::string key;
  while (in >> key) {
    if (key == "VmRSS:") {
      double kb = 0;
      in >> kb;
      return kb / 1024;
    }
    in.ignore(1 << 12, '\n');
  }
  return 0;
}

// The menu shown at 60 frames a second, paced like the desktop loop: CPU of the whole
// process (renderer threads included) as a share of one core.
void BM_MenuAt60(benchmark::State& state) {
  DesktopFixture f;
  if (!f.Open(state, true)) return;
  GameObject& car = BuildMenu(f, static_cast<int>(state.range(0)));
  // 0: nothing moves; 1: the vehicle turns; 2: only a UI fill runs (a countdown, a spinner).
  bool turning = state.range(1) == 1;
  Image* spinner = nullptr;
  if (state.range(1) == 2) {
    GameObject* canvas = GameObject::Find("Canvas");
    spinner = Widget("Countdown", canvas->transform(), {0.5f, 0.5f}, {200, 200}, {0, 0})
                  .AddComponent<Image>(Color::White(), sprites::Get("Ring"));
    spinner->type = ImageType::Filled;
  }
  double cpu0 = ProcessCpuSeconds();
  auto t0 = std::chrono::steady_clock::now(), next = t0;
  float angle = 0;
  for (auto _ : state) {
    if (turning) car.transform().SetLocalEulerAngles({0, angle += 0.5f, 0});
    if (spinner) spinner->fillAmount = std::fmod(spinner->fillAmount + 0.01f, 1.0f);
    f.Frame();
    next += std::chrono::microseconds(16667);
    std::this_thread::sleep_until(next);
  }
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  state.counters["cpu_percent"] = 100.0 * (ProcessCpuSeconds() - cpu0) / wall;
  state.counters["rss_mib"] = ResidentMiB();
}
BENCHMARK(BM_MenuAt60)
    ->Args({1, 1})
    ->Args({3, 1})
    ->Args({5, 1})
    ->Args({3, 2})
    ->Args({3, 0})
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

void BuildTrackScene() {
  BuildEnvironment();
  std::vector<MaterialRef> mats;
  for (int i = 0; i < 8; ++i)
    mats.push_back(
        std::make_shared<Material>(Color(0.3f + 0.08f * i, 0.5f, 0.9f - 0.1f * i),
                                   i % 2 ? ProceduralTexture::Checker : ProceduralTexture::None));
  auto road = std::make_shared<Material>(Color::White(), ProceduralTexture::Asphalt);
  std::vector<MeshRef> shapes = {meshes::Box({2, 2, 2}), meshes::Cylinder(0.5f, 3, 16),
                                 meshes::Ramp(), meshes::Box({1, 4, 1})};
  // Road pieces, props along them, and a field of scenery: about a thousand renderers.
  for (int i = 0; i < 40; ++i) {
    std::vector<Vector3> line;
    for (int k = 0; k <= 8; ++k)
      line.push_back({std::sin((i * 8 + k) * 0.05f) * 20, 0.05f, (i * 8 + k) * 2.5f});
    CreateGameObject("Road").AddComponent<MeshRenderer>(meshes::RoadStrip(line, 10), road);
  }
  for (int i = 0; i < 940; ++i) {
    GameObject& go = CreateGameObject("Prop");
    float side = i % 2 ? 1.0f : -1.0f;
    go.transform().SetPosition({side * (14 + (i * 37 % 60)), 1, (i * 0.85f) - 20});
    go.transform().SetEulerAngles({0, i * 13.0f, 0});
    go.AddComponent<MeshRenderer>(shapes[i % shapes.size()], mats[i % mats.size()]);
  }
  BuildVehicle(std::make_shared<Material>(Color(0.9f, 0.7f, 0.1f)));
  for (int i = 0; i < 2; ++i) {
    GameObject& nos = CreateGameObject("NosPartical");
    nos.transform().SetPosition({i ? 0.5f : -0.5f, 0.3f, -2.2f});
    nos.transform().SetRotation(Quaternion::LookRotation({0, 0, -1}));
    auto* ps = nos.AddComponent<ParticleSystem>();
    ps->rateOverTime = 120;
    ps->main.startColor = Color(0.4f, 0.6f, 1.0f);
  }
}

// Args: quality level, GL (1) or the null backend (0).
void GameplayFrame(benchmark::State& state, int width, int height) {
  DesktopFixture f;
  bool gl = state.range(1) != 0;
  if (!f.Open(state, gl, width, height)) return;
  f.render->SetCollectWhenNull(true);
  QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
  BuildTrackScene();
  BuildCanvas(21);
  Camera* cam = Camera::main();
  f.Frame();
  float z = -10;
  for (auto _ : state) {
    cam->transform().SetPosition({0, 4, z += 0.3f});
    if (z > 400) z = -10;
    f.Frame();
  }
  const RenderStats& s = ActiveRenderBackend().stats();
  state.counters["drawn"] = s.itemsDrawn;
  state.counters["culled"] = s.itemsCulled;
  state.counters["draws"] = s.drawCalls;
}
void BM_GameplayFrame(benchmark::State& state) { GameplayFrame(state, 1280, 720); }
BENCHMARK(BM_GameplayFrame)
    ->Args({1, 1})
    ->Args({3, 1})
    ->Args({5, 1})
    ->Args({3, 0})
    ->Unit(benchmark::kMillisecond);

// The same drive in a full-HD window.
void BM_GameplayFrame1080(benchmark::State& state) { GameplayFrame(state, 1920, 1080); }
BENCHMARK(BM_GameplayFrame1080)->Args({3, 1})->Args({5, 1})->Unit(benchmark::kMillisecond);

void BM_TextLayout(benchmark::State& state) {
  if (!Fonts::Available()) {
    state.SkipWithError("fonts missing");
    return;
  }
  TextSettings s;
  s.fontSize = 40;
  UIDrawList out;
  int n = 0;
  for (auto _ : state) {
    out.Clear();
    BuildTextGeometry("Watch a video to get " + std::to_string(n++ % 1000) + " free coins", s,
                      Rect(0, 0, 600, 200), 1.0f, out);
    benchmark::DoNotOptimize(out.vertices.data());
  }
}
BENCHMARK(BM_TextLayout)->Unit(benchmark::kMicrosecond);

}  // namespace
