// One gameplay frame headless: a level of "GamePlay01" with the autopilot driving vehicle 0,
// physics, every component and the UI events, no drawing, with and without the recorder. The rate
// counter is simulated seconds of driving per second of wall time. Also the cost of loading the
// level scene.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "driving/autopilot.h"
#include "driving/autopilot_route.h"
#include "driving/game_master.h"
#include "driving/replay_recorder.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "platform/vehicle_physics.h"
#include "progress/data_centre.h"
#include "scenes/gameplay_scenes.h"
#include "shell/game_state.h"

namespace {

constexpr float kFrame = engine::FrameClock::kHeadlessFrame;

// A world with the headless systems and the level scene of mode 1, level `level`.
struct Level {
  std::unique_ptr<engine::World> world;
  int level;
  bool recorded = false;

  explicit Level(int levelIndex, bool record = false) : level(levelIndex), recorded(record) {
    engine::Log::SetStderrEnabled(false);
    std::string dir = (std::filesystem::temp_directory_path() / "gearline-bench").string();
    std::filesystem::create_directories(dir);
    engine::Device::SetDataDirectory(dir);
    ResetGameState();  // the world that Start() makes resets the engine
    Start();
  }

  void Start() {
    world.reset();
    world = std::make_unique<engine::World>();
    world->AddSystem<engine::InputSystem>();
    world->AddSystem<engine::PhysicsSystem>();
    world->AddSystem<engine::UISystem>();
    world->AddSystem<engine::AudioSystem>();
    if (recorded) world->AddSystem<replay::ReplayRecorder>("bench");
    int index = engine::SceneManager::SceneCountInBuildSettings();
    engine::SceneManager::AddScene("GamePlay01", scenes::BuildGamePlay01);
    DataCentre::CurrentLevel = level;
    engine::SceneManager::LoadScene(index);
    world->Frame(kFrame);
    world->Frame(kFrame);
  }

  void Drive() {
    auto* vehicle = engine::VehiclePhysics::current();
    auto* route = engine::FindObjectOfType<AutopilotRoute>();
    if (!vehicle || !route) return;
    vehicle->gameObject().AddComponent<Autopilot>()->SetRoute(*route);
  }

  bool Over() const {
    GameMaster* run = GameMaster::instance.Get();
    return !run || run->isLevelComplete || run->isFail;
  }
};

// Arguments: the level index, and 1 to record the run as every level run is recorded (the
// difference between /N/0 and /N/1 is what recording costs a frame).
void BM_HeadlessGameplayFrame(benchmark::State& state) {
  Level level(static_cast<int>(state.range(0)), state.range(1) != 0);
  level.Drive();
  for (auto _ : state) {
    if (level.Over()) {
      state.PauseTiming();
      level.Start();
      level.Drive();
      state.ResumeTiming();
    }
    level.world->Frame(kFrame);
  }
  state.counters["simulated_s_per_s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kFrame, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessGameplayFrame)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({60, 0})
    ->Args({60, 1})
    ->Args({109, 0})
    ->Args({109, 1})
    ->Unit(benchmark::kMicrosecond);

// Free roam: the map, the HUD and the vehicle driving a circle on the open ground.
void BM_HeadlessFreeRoamFrame(benchmark::State& state) {
  Level level(0);
  engine::SceneManager::AddScene("FreeRoam", scenes::BuildFreeRoam);
  engine::SceneManager::LoadScene(engine::SceneManager::SceneCountInBuildSettings() - 1);
  level.world->Frame(kFrame);
  level.world->Frame(kFrame);
  if (auto* vehicle = engine::VehiclePhysics::current()) vehicle->SetInputOverride({0.6f, 0, 0.4f});
  for (auto _ : state) level.world->Frame(kFrame);
  state.counters["simulated_s_per_s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kFrame, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessFreeRoamFrame)->Unit(benchmark::kMicrosecond);

void BM_LoadLevelScene(benchmark::State& state) {
  Level level(60);
  for (auto _ : state) level.Start();
}
BENCHMARK(BM_LoadLevelScene)->Unit(benchmark::kMillisecond);

}  // namespace
