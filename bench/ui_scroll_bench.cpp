// A level grid's worth of UI: 110 level buttons (sliced picture, number, stars) in a
// clipped scroll view, as the mode-1 level screen shows them. Headless (null renderer): the
// frame's layout, pointer raycasts and draw list are CPU work on every target.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "platform/ui_navigation.h"
#include "platform/ui_scroll.h"
#include "scenes/widget_builders.h"

namespace {

using namespace engine;
using scenes::widgets::Widget;

constexpr int kButtons = 110;
constexpr int kColumns = 5;

struct GridFixture {
  std::unique_ptr<World> world;
  ScrollRect* scroll = nullptr;
  RectTransform* content = nullptr;

  GridFixture() {
    Log::SetStderrEnabled(false);
    Screen::SetSize(1920, 1080);
    world = std::make_unique<World>();
    world->AddSystem<InputSystem>();
    world->AddSystem<UISystem>();
    world->AddSystem<RenderSystem>().SetCollectWhenNull(true);
    GameObject& canvasObj = CreateGameObject("Canvas");
    canvasObj.AddComponent<Canvas>();
    GameObject& screen =
        Widget("LevelSelection", canvasObj.transform(), {0.5f, 0.5f}, {1920, 1080});
    screen.AddComponent<KeyboardNavigation>();
    GameObject& view =
        Widget("EnvironmentMode_01", screen.transform(), {0.5f, 0.5f}, {1500, 760}, {0, -60});
    view.AddComponent<Image>(Color(0, 0, 0, 0.35f));
    view.AddComponent<RectMask2D>();
    scroll = view.AddComponent<ScrollRect>();
    scroll->horizontal = false;
    int rows = (kButtons + kColumns - 1) / kColumns;
    GameObject& c =
        Widget("container1", view.transform(), {0.5f, 1}, {1500, 40.0f + 190.0f * rows});
    content = c.GetComponent<RectTransform>();
    scroll->content = content;
    for (int i = 0; i < kButtons; ++i) {
      GameObject& b =
          Widget("LevelsMode_01[" + std::to_string(i) + "]", c.transform(), {0, 1}, {260, 160},
                 {40 + 290.0f * (i % kColumns), -30 - 190.0f * (i / kColumns)});
      auto* img = b.AddComponent<Image>(Color(0.2f, 0.45f, 0.9f), sprites::Get("UISprite"));
      img->type = ImageType::Sliced;
      b.AddComponent<Button>();
      auto* label = Widget("Label", b.transform(), {0.5f, 0.5f}, {200, 80}, {0, 10})
                        .AddComponent<Text>(std::to_string(i + 1), 48, TextAnchor::MiddleCenter);
      label->color = Color::White();
      label->fontStyle = FontStyle::Bold;
      for (int s = 0; s < 3; ++s) {
        auto* star = Widget("Star" + std::to_string(s), b.transform(), {0.5f, 0}, {40, 40},
                            {-50 + 50.0f * s, 25})
                         .AddComponent<Image>(Color(1, 0.85f, 0), sprites::Get("Star"));
        star->raycastTarget = false;
      }
    }
    world->Frame(FrameClock::kHeadlessFrame);
  }
  ~GridFixture() { world.reset(); }
};

// The whole frame while a finger drags the grid up and down over the buttons: hover and
// press raycasts, the scroll move, and the draw list of every canvas.
void BM_ScrollViewDragFrame(benchmark::State& state) {
  GridFixture f;
  Vector2 at{960, 400};
  Input::QueueMouseMove(at);
  Input::QueueMouseButton(0, true);
  f.world->Frame(FrameClock::kHeadlessFrame);
  float step = 12;
  for (auto _ : state) {
    at.y += step;
    if (at.y > 700 || at.y < 200) step = -step;
    Input::QueueMouseMove(at);
    f.world->Frame(FrameClock::kHeadlessFrame);
  }
  state.counters["uiVertices"] = ActiveRenderBackend().stats().uiVertices;
}
BENCHMARK(BM_ScrollViewDragFrame)->Unit(benchmark::kMicrosecond);

// The parts on their own: placing every button, one raycast, and one draw list.
void BM_ScrollViewLayout(benchmark::State& state) {
  GridFixture f;
  std::vector<Button*> buttons = f.content->gameObject().GetComponentsInChildren<Button>();
  for (auto _ : state)
    for (Button* b : buttons) benchmark::DoNotOptimize(PlacementOf(b->gameObject()));
}
BENCHMARK(BM_ScrollViewLayout)->Unit(benchmark::kMicrosecond);

void BM_ScrollViewRaycast(benchmark::State& state) {
  GridFixture f;
  for (auto _ : state) benchmark::DoNotOptimize(EventSystem::RaycastTop({960, 500}));
}
BENCHMARK(BM_ScrollViewRaycast)->Unit(benchmark::kMicrosecond);

void BM_ScrollViewDrawList(benchmark::State& state) {
  GridFixture f;
  UIDrawList list;
  for (auto _ : state) {
    list.Clear();
    BuildCanvases(list, [](Camera&) { return nullptr; });
    benchmark::DoNotOptimize(list.vertices.data());
  }
  state.counters["vertices"] = static_cast<double>(list.vertices.size());
  state.counters["batches"] = static_cast<double>(list.commands.size());
}
BENCHMARK(BM_ScrollViewDrawList)->Unit(benchmark::kMicrosecond);

}  // namespace
