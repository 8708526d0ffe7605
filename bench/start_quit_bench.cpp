// The two ends of a desktop run: from opening the window to the main menu's first picture
// (window, context and shader programs, the session, the start-up scene, the menu's first
// frame swapped), and what a quit from the main menu still pays before the process ends (the
// World's teardown, then the record written and synced). Needs a display: run under
// `xvfb-run -a -s "-screen 0 1280x720x24 -noreset"`. The time the OS takes to drop the rest
// and the whole start as a player sees it are measured from outside with menuprobe.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/game_session.h"
#include "platform/clock.h"
#include "platform/desktop_window.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/save_store.h"
#include "platform/scene.h"
#include "progress/data_centre.h"

namespace {

using namespace engine;

app::Options BenchOptions() {
  Log::SetStderrEnabled(false);
  app::Options o;
  // Never the player's own record.
  o.dataDir = (std::filesystem::temp_directory_path() / "gearline-start-quit-bench").string();
  std::filesystem::create_directories(o.dataDir);
  return o;
}

// Frames as the desktop loop runs them until one that began in the main menu was swapped;
// returns how many frames reached the window on the way (the menu's own included).
int RunToMenuPicture(DesktopWindow& window, app::GameSession& session) {
  int pictures = 0;
  for (int i = 0; i < 60; ++i) {
    bool menu = SceneManager::GetActiveSceneName() == "MainMenu";
    window.PumpEvents();
    session.Frame(FrameClock::kHeadlessFrame);
    window.Present();
    if (!window.Renderer().stats().skipped) ++pictures;
    if (menu) return pictures;
  }
  return -1;
}

// Counter "pictures": frames swapped up to and with the menu's first one (a black frame for
// the start-up scene is not swapped).
void BM_StartToMenuPicture(benchmark::State& state) {
  app::Options o = BenchOptions();
  DesktopWindow::PrepareProcess();
  int pictures = 0;
  for (auto _ : state) {
    WindowOptions wo;
    wo.vsync = false;
    std::string error;
    std::unique_ptr<DesktopWindow> window = DesktopWindow::Open(wo, &error);
    if (!window) {
      state.SkipWithError(("no GL window: " + error).c_str());
      break;
    }
    {
      app::GameSession session(o);
      session.Start();
      pictures = RunToMenuPicture(*window, session);
      state.PauseTiming();
    }
    window.reset();
    state.ResumeTiming();
    if (pictures < 0) {
      state.SkipWithError("the main menu never showed");
      break;
    }
  }
  state.counters["pictures"] = pictures;
}
BENCHMARK(BM_StartToMenuPicture)->Unit(benchmark::kMillisecond)->Iterations(8);

// The World of the main menu with a changed record, torn down and written as the quit does.
void BM_QuitFromMainMenu(benchmark::State& state) {
  app::Options o = BenchOptions();
  o.headless = true;
  for (auto _ : state) {
    state.PauseTiming();
    auto session = std::make_unique<app::GameSession>(o);
    session->Start();
    for (int i = 0; i < 10; ++i) session->Frame(FrameClock::kHeadlessFrame);
    if (SceneManager::GetActiveSceneName() != "MainMenu") {
      state.SkipWithError("no main menu");
      break;
    }
    DataCentre::Coins += 1;
    DataCentre::Save();
    SaveStore::SetInt("Coins", DataCentre::Coins + 1);  // a change not yet on disk
    state.ResumeTiming();
    session.reset();
    SaveStore::Flush();
  }
}
BENCHMARK(BM_QuitFromMainMenu)->Unit(benchmark::kMillisecond);

}  // namespace
