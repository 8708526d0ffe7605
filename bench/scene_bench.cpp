// Baselines of the scene runtime: an empty frame, and Update dispatch over a scene of
// 2,000 objects with 4,000 components.

#include <benchmark/benchmark.h>

#include "platform/clock.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace {

// Each Update reads the shared deltaTime and writes its own field, so the timing covers a little
// real work and not just an empty virtual call.
class Spinner : public engine::Component {
 public:
  void Update() override { angle += engine::Time::deltaTime; }
  float angle = 0.0f;
};

// Leaves Update as the base class has it, so it adds a component without adding work of its own.
class Idle : public engine::Component {};

void BM_EmptyFrame(benchmark::State& state) {
  engine::Log::SetStderrEnabled(false);
  engine::World world;
  for (auto _ : state) world.Frame(engine::FrameClock::kHeadlessFrame);
}
BENCHMARK(BM_EmptyFrame);

void BM_FrameWith2000Objects(benchmark::State& state) {
  engine::Log::SetStderrEnabled(false);
  engine::World world;
  for (int i = 0; i < 1000; ++i) {
    engine::GameObject& parent = engine::CreateGameObject("Parent");
    parent.AddComponent<Spinner>();
    engine::GameObject& child = engine::CreateGameObject("Child", &parent.transform());
    child.AddComponent<Spinner>();
    child.AddComponent<Idle>();
  }
  // Whatever the scene does only on its first frame after creation happens here, outside the timed
  // loop.
  world.Frame(engine::FrameClock::kHeadlessFrame);
  for (auto _ : state) world.Frame(engine::FrameClock::kHeadlessFrame);
  state.counters["components"] = 4000;  // 2,000 transforms + 2,000 game components
}
BENCHMARK(BM_FrameWith2000Objects);

}  // namespace
