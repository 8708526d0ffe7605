// Physics on a track-sized world: one step of the bare physics world with a driving vehicle,
// and whole headless frames of the engine with the physics system, a vehicle and the
// autopilot, reported as simulated driving seconds per wall-clock second.

#include <benchmark/benchmark.h>

#include <cmath>

#include "driving/autopilot.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/vehicle_drive.h"
#include "scenes/tracks/track_prefab.h"
#include "scenes/vehicles/vehicle_models.h"

namespace {

using engine::Vector3;

constexpr int kStaticBoxes = 500;  // road slabs, rails, walls and props of a long level
constexpr float kLoopRadius = 150.0f;

// The i-th of n points on a circle of `radius` about the ring's centre (0, 0, kLoopRadius).
Vector3 OnRing(int i, int n, float radius) {
  float a = 2 * engine::kPi * float(i) / float(n);
  return {radius * std::sin(a), 0, kLoopRadius - radius * std::cos(a)};
}

void BM_PhysicsStepTrackWorld(benchmark::State& state) {
  using namespace engine::physics;
  World world;
  BodyDesc ground;
  ground.position = {0, -0.5f, kLoopRadius};
  ground.shapes = {Shape::Box({400, 0.5f, 400})};
  world.CreateBody(ground);
  for (int i = 0; i < kStaticBoxes; ++i) {
    BodyDesc d;
    Vector3 p = OnRing(i, kStaticBoxes, kLoopRadius + 8 + float(i % 3) * 4);
    d.position = p + Vector3{0, 0.6f, 0};
    d.rotation = engine::Quaternion::Euler(0, float(i) * 7, 0);
    d.shapes = {Shape::Box({0.2f, 0.6f, 1.5f})};
    d.trigger = i % 50 == 0;
    world.CreateBody(d);
  }
  VehicleDrive car(world, scenes::vehicles::TuningFor(0), {0, 0, 0}, {});
  const float dt = 1.0f / 60;
  for (auto _ : state) {
    car.FixedStep({1, 0, 0.15f}, dt);
    world.Step(dt);
    benchmark::DoNotOptimize(world.Position(car.body()));
  }
  state.counters["bodies"] = double(world.BodyCount());
}
BENCHMARK(BM_PhysicsStepTrackWorld);

// A ring track as scene objects: static colliders, a few trigger volumes and a route.
void BuildRingTrack() {
  engine::GameObject& track = engine::CreateGameObject("Track");
  engine::GameObject& ground = engine::CreateGameObject("Ground", &track.transform());
  ground.transform().SetPosition({0, -0.5f, kLoopRadius});
  ground.AddComponent<engine::BoxCollider>()->SetSize({800, 1, 800});
  for (int i = 0; i < kStaticBoxes; ++i) {
    engine::GameObject& prop = engine::CreateGameObject("Rail", &track.transform());
    prop.transform().SetPosition(OnRing(i, kStaticBoxes, kLoopRadius + 8 + float(i % 3) * 4) +
                                 Vector3{0, 0.6f, 0});
    auto* box = prop.AddComponent<engine::BoxCollider>();
    box->SetSize({0.4f, 1.2f, 3});
    if (i % 50 == 0) box->SetTrigger(true);
  }
  auto* route = track.AddComponent<AutopilotRoute>();
  for (int i = 0; i < 240; ++i) route->waypoints.push_back({OnRing(i, 240, kLoopRadius), 22});
  engine::GameObject& car = scenes::vehicles::BuildVehicle(0);
  car.GetComponent<engine::Rigidbody>()->SetKinematic(false);
  auto* pilot = car.AddComponent<Autopilot>();
  pilot->loop = true;
  pilot->SetRoute(*route);
}

void BM_HeadlessDrivingFrame(benchmark::State& state) {
  engine::Log::SetStderrEnabled(false);
  engine::World world;
  world.AddSystem<engine::PhysicsSystem>();
  engine::SceneManager::AddScene("Ring", BuildRingTrack);
  world.LoadFirstScene("Ring");
  for (int i = 0; i < 120; ++i) world.Frame(engine::FrameClock::kHeadlessFrame);
  long frames = 0;
  for (auto _ : state) {
    world.Frame(engine::FrameClock::kHeadlessFrame);
    ++frames;
  }
  auto* car = engine::FindObjectOfType<engine::VehiclePhysics>();
  state.counters["km_h"] = car ? car->speed() : 0;
  // Simulated seconds of driving per second of wall time.
  state.counters["sim_x_realtime"] = benchmark::Counter(
      double(frames) * engine::FrameClock::kHeadlessFrame, benchmark::Counter::kIsRate);
  engine::Log::SetStderrEnabled(true);
}
BENCHMARK(BM_HeadlessDrivingFrame);

// The hardest generated level of mode 1 (road meshes, rails, hazards, moving obstacles),
// driven by the autopilot; the run restarts (untimed) every 70 simulated seconds.
void BM_HeadlessGeneratedTrack(benchmark::State& state) {
  engine::Log::SetStderrEnabled(false);
  scenes::tracks::TrackLayout layout = scenes::tracks::GenerateTrack(1, 109);
  std::vector<AutopilotWaypoint> line;
  for (const auto& w : layout.waypoints) line.push_back({w.position, w.speed});
  auto fresh = [&] {
    auto world = std::make_unique<engine::World>();
    world->AddSystem<engine::PhysicsSystem>();
    engine::SceneManager::AddScene("Track", [&] {
      scenes::tracks::BuildLayout(layout, "Track");
      engine::GameObject& car = scenes::vehicles::BuildVehicle(0);
      car.transform().SetPositionAndRotation(layout.spawn.position,
                                             engine::Quaternion::Euler(0, layout.spawn.heading, 0));
      car.GetComponent<engine::Rigidbody>()->SetKinematic(false);
      car.AddComponent<Autopilot>()->SetWaypoints(line);
    });
    world->LoadFirstScene("Track");
    return world;
  };
  auto world = fresh();
  long frames = 0, sinceStart = 0;
  for (auto _ : state) {
    if (sinceStart == 70 * 60) {
      state.PauseTiming();
      world.reset();
      world = fresh();
      sinceStart = 0;
      state.ResumeTiming();
    }
    world->Frame(engine::FrameClock::kHeadlessFrame);
    ++frames;
    ++sinceStart;
  }
  state.counters["sim_x_realtime"] = benchmark::Counter(
      double(frames) * engine::FrameClock::kHeadlessFrame, benchmark::Counter::kIsRate);
  world.reset();
  engine::Log::SetStderrEnabled(true);
}
BENCHMARK(BM_HeadlessGeneratedTrack);

}  // namespace
