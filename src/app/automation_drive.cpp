// Script commands that drive the player's vehicle: `drive autopilot [within S]` and
// `drive throttle T steer S brake B [handbrake] for S2`; the conditions `upright TARGET` and
// `ghost active`.

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "app/automation/runner.h"
#include "driving/autopilot.h"
#include "driving/ghost.h"
#include "platform/vehicle_physics.h"

namespace automation {
namespace {

using Args = std::vector<Token>;
using engine::GameObject;
using engine::VehiclePhysics;

// The vehicle the player drives: an active object tagged "Player" with a VehiclePhysics.
VehiclePhysics* PlayerVehicle() {
  if (VehiclePhysics* v = VehiclePhysics::current(); v && v->gameObject().CompareTag("Player"))
    return v;
  for (GameObject* go : GameObject::FindGameObjectsWithTag("Player"))
    if (auto* v = go->GetComponent<VehiclePhysics>(); v && go->activeInHierarchy()) return v;
  return nullptr;
}

std::optional<float> Number(const Token& t) {
  if (t.quoted) return std::nullopt;
  auto n = ParseNumber(t.text);
  if (!n || std::fabs(*n) > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(*n);
}

Step CompileAutopilot(Runner& runner, const Args& a, std::string& error) {
  float within = 300.0f;
  if (a.size() == 3 && a[1].text == "within") {
    std::optional<float> s = ParseStepSeconds(a[2]);
    if (!s) {
      error = "within takes seconds from 0 to " + FormatNumber(kMaxStepSeconds);
      return {};
    }
    within = *s;
  } else if (a.size() != 1) {
    error = "drive autopilot [within S]";
    return {};
  }
  return [&runner, within]() -> StepResult {
    // Right after a scene load the level run may not have placed the vehicle yet.
    long waited = 0, patience = std::lround(std::min(within, 10.0f) * 60.0f);
    VehiclePhysics* vehicle = PlayerVehicle();
    auto* route = engine::FindObjectOfType<AutopilotRoute>();
    for (; (!vehicle || !route) && waited < patience; ++waited) {
      runner.RunFrames(1);
      vehicle = PlayerVehicle();
      route = engine::FindObjectOfType<AutopilotRoute>();
    }
    if (!vehicle) return StepResult::Fail("no player vehicle");
    if (!route) return StepResult::Fail("no autopilot route in the scene");
    GameObject& go = vehicle->gameObject();
    Autopilot* pilot = go.GetComponent<Autopilot>();
    if (!pilot) pilot = go.AddComponent<Autopilot>();
    pilot->SetEnabled(true);
    pilot->SetRoute(*route);
    engine::Ref<VehiclePhysics> ref(vehicle);
    engine::Ref<Autopilot> pilotRef(pilot);
    long frames = std::lround(within * 60.0f) - waited;
    // The run ends at the finish or a hazard: both stop the engine.
    for (long i = 0; i < frames && ref && ref->engineRunning(); ++i) runner.RunFrames(1);
    bool ended = !ref || !ref->engineRunning();
    if (Autopilot* p = pilotRef.Get()) {
      p->SetEnabled(false);  // hands the vehicle back at once
      engine::Destroy(p);
    }
    if (ended) return StepResult::Done();
    return StepResult::Fail("the run had not ended after " + FormatNumber(within) + " s");
  };
}

// drive throttle T steer S brake B [handbrake] for S2
Step CompileFixed(Runner& runner, const Args& given, std::string& error) {
  const char* words[] = {"throttle", "steer", "brake", "for"};
  float values[4] = {};
  Args a = given;
  bool handbrake = a.size() == 9 && a[6].text == "handbrake" && !a[6].quoted;
  if (handbrake) a.erase(a.begin() + 6);
  bool ok = a.size() == 8;
  for (int i = 0; ok && i < 4; ++i) {
    const Token& value = a[size_t(2 * i + 1)];
    std::optional<float> v = i == 3 ? ParseStepSeconds(value) : Number(value);
    ok = a[size_t(2 * i)].text == words[i] && v && (i == 3 || std::fabs(*v) <= 1);
    if (ok) values[i] = *v;
  }
  if (!ok) {
    error = "drive throttle T steer S brake B [handbrake] for S2 (inputs -1..1, 0 to " +
            FormatNumber(kMaxStepSeconds) + " s)";
    return {};
  }
  return [&runner, values, handbrake]() -> StepResult {
    VehiclePhysics* vehicle = PlayerVehicle();
    if (!vehicle) return StepResult::Fail("no player vehicle");
    engine::Ref<VehiclePhysics> ref(vehicle);
    // A negative throttle is the brake pedal, as on a gamepad's single axis.
    engine::VehicleInput in{std::max(values[0], 0.0f), std::max(std::fabs(values[2]), -values[0]),
                            values[1], handbrake};
    vehicle->SetInputOverride(in);
    runner.RunSeconds(values[3]);
    if (VehiclePhysics* v = ref.Get()) v->ClearInputOverride();
    return StepResult::Done();
  };
}

// `upright TARGET`: the object's up points within kUprightDegrees of the world's up.
constexpr float kUprightDegrees = 30.0f;

std::optional<Condition> ParseUpright(Runner& runner, const Args& w, std::string& error) {
  if (w.front().text != "upright" || w.front().quoted) return std::nullopt;
  if (w.size() != 2 || !Runner::ValidTarget(w[1].text, error)) {
    if (error.empty()) error = "write `upright TARGET`";
    return Condition{};
  }
  return Condition([&runner, target = w[1].text] {
    GameObject* go = runner.Resolve(target);
    if (!go) return Verdict{false, "there is no object `" + target + "`"};
    float up = std::clamp(go->transform().up().y, -1.0f, 1.0f);
    float degrees = std::acos(up) * engine::kRad2Deg;
    return Verdict{degrees <= kUprightDegrees,
                   "`" + target + "` leans " + FormatNumber(degrees) + " degrees"};
  });
}

// `ghost active`: a ghost drives the kept best run beside the player in this run.
std::optional<Condition> ParseGhost(Runner&, const Args& w, std::string& error) {
  if (w.front().text != "ghost" || w.front().quoted) return std::nullopt;
  if (w.size() != 2 || w[1].text != "active") {
    error = "write `ghost active`";
    return Condition{};
  }
  return Condition([] {
    Ghost* ghost = engine::FindObjectOfType<Ghost>();
    if (!ghost) return Verdict{false, "there is no ghost in this scene"};
    if (!ghost->trail()) return Verdict{false, "the ghost has no trail to drive"};
    return Verdict{ghost->driving(), "the ghost has finished its run"};
  });
}

}  // namespace

void RegisterDrive(Runner& runner) {
  runner.AddCondition(ParseUpright);
  runner.AddCondition(ParseGhost);
  runner.AddCommand("drive", [](Runner& r, const Args& a, std::string& error) -> Step {
    if (!a.empty() && a[0].text == "autopilot") return CompileAutopilot(r, a, error);
    if (!a.empty() && a[0].text == "throttle") return CompileFixed(r, a, error);
    error = "drive autopilot [within S] | drive throttle T steer S brake B [handbrake] for S2";
    return {};
  });
}

}  // namespace automation
