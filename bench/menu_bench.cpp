// One menu switch: the forward switch, and the frame in which the next screen is shown and
// the loading screen hidden.

#include <benchmark/benchmark.h>

#include "menu/loading_script.h"
#include "menu/menu_manager.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace {

// The two screens have empty updates, so they add almost no work of their own to the measured
// frame.
class FirstScreen : public IMenuController {
 public:
  void Update() override {}
};
class SecondScreen : public IMenuController {
 public:
  void Update() override {}
};

void BM_MenuSwitch(benchmark::State& state) {
  engine::Log::SetStderrEnabled(false);
  engine::World world;
  engine::GameObject& root = engine::CreateGameObject("MenuManager");
  auto* manager = root.AddComponent<MenuManager>();
  engine::GameObject& loadingObject = engine::CreateGameObject("LoadingScreen", &root.transform());
  manager->LoadingScreen = loadingObject.AddComponent<LoadingScript>();
  loadingObject.SetActive(false);
  auto* first = engine::CreateGameObject("FirstScreen").AddComponent<FirstScreen>();
  engine::GameObject& secondObject = engine::CreateGameObject("SecondScreen");
  auto* second = secondObject.AddComponent<SecondScreen>();
  // Only the first screen starts active, matching TopStack and the initial value of from below.
  secondObject.SetActive(false);
  // A scene's worth of other screens and widgets around them.
  for (int i = 0; i < 200; ++i) engine::CreateGameObject("Widget");
  // Each screen lists the other because the loop switches in both directions.
  first->LegalMenus = {second};
  second->LegalMenus = {first};
  manager->TopStack = first;
  // This frame runs before the timed loop, which keeps the first frame of the newly built objects
  // out of the result.
  world.Frame(engine::FrameClock::kHeadlessFrame);

  IMenuController* from = first;
  IMenuController* to = second;
  for (auto _ : state) {
    from->SwitchNextMenu(to);
    world.Frame(engine::FrameClock::kHeadlessFrame);
    // The screen just shown makes the next switch: after one pass from is second and to is first,
    // so no rebuilding is needed between iterations.
    std::swap(from, to);
  }
  // After the last swap from is the screen switched to last, so this checks the final switch only.
  if (!from->gameObject().activeSelf() || manager->LoadingScreen->gameObject().activeSelf()) {
    state.SkipWithError("the switch did not complete in one frame");
  }
}
BENCHMARK(BM_MenuSwitch)->Unit(benchmark::kMicrosecond);

}  // namespace
