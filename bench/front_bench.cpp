// The main menu's own costs on the CPU, headless (null renderer, draw lists still built):
// its first frame (building the scene with every front screen, then laying out and
// collecting the first picture) and one idle frame of the menu with its turntable turning.
// The window's share (the rasteriser) is measured from outside with menuprobe.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "platform/clock.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "progress/data_centre.h"
#include "scenes/scene_table.h"

namespace {

using namespace engine;

std::unique_ptr<World> MenuWorld() {
  Log::SetStderrEnabled(false);
  Screen::SetSize(1280, 720);
  // The menu reads the progress record when shown: never the player's own.
  static const std::string dir =
      (std::filesystem::temp_directory_path() / "gearline-front-bench").string();
  std::filesystem::create_directories(dir);
  Device::SetDataDirectory(dir);
  DataCentre::ResetToInitialValues();
  auto world = std::make_unique<World>();
  world->AddSystem<InputSystem>();
  world->AddSystem<UISystem>();
  world->AddSystem<RenderSystem>().SetCollectWhenNull(true);
  scenes::RegisterScenes();
  return world;
}

void BM_MainMenuFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto world = MenuWorld();
    state.ResumeTiming();
    world->LoadFirstScene("MainMenu");
    world->Frame(FrameClock::kHeadlessFrame);
    state.PauseTiming();
    if (SceneManager::GetActiveSceneName() != "MainMenu") state.SkipWithError("no main menu");
    world.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MainMenuFirstFrame)->Unit(benchmark::kMillisecond);

void BM_MainMenuIdleFrame(benchmark::State& state) {
  auto world = MenuWorld();
  world->LoadFirstScene("MainMenu");
  for (int i = 0; i < 30; ++i) world->Frame(FrameClock::kHeadlessFrame);
  for (auto _ : state) world->Frame(FrameClock::kHeadlessFrame);
  world.reset();
}
BENCHMARK(BM_MainMenuIdleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
