// Script commands that feed the input path (click, press, hold, pointer, touches), the
// desktop screenshot, and the `sound "NAME" played` condition.

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/automation/runner.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace automation {
namespace {

// A position far past any screen is a typing error, and past float range it would be inf.
constexpr double kMaxCoordinate = 1e6;

// A quoted token and a value beyond the limit give nullopt just as unparsable text does, so
// callers can answer with one usage message. The limit itself is accepted: 1000000 passes, 1000001
// does not.
std::optional<double> Coordinate(const Token& t) {
  std::optional<double> v = t.quoted ? std::nullopt : ParseNumber(t.text);
  if (v && std::fabs(*v) > kMaxCoordinate) return std::nullopt;
  return v;
}

// Script positions are reference-canvas pixels (1920x1080, origin bottom-left).
engine::Vector2 ToScreen(double x, double y) {
  // Each axis scales on its own, so (960, 540) on a 1280x720 screen becomes (640, 360).
  return {static_cast<float>(x * engine::Screen::width() / 1920.0),
          static_cast<float>(y * engine::Screen::height() / 1080.0)};
}

// Climbs the parent chain from `inner`, starting with `inner` itself, so an object counts as
// within itself. A null `inner` gives false.
bool IsWithin(const engine::GameObject* inner, const engine::GameObject& outer) {
  for (const engine::Transform* t = inner ? &inner->transform() : nullptr; t; t = t->parent())
    if (&t->gameObject() == &outer) return true;
  return false;
}

// Nothing is queued until the checks have passed, so a refused click leaves the input untouched.
// The checks go from the target's own state to what lies over it, and the message names the first
// one that failed.
StepResult Click(Runner& runner, const std::string& target) {
  engine::GameObject* go = runner.Resolve(target);
  if (!go) return StepResult::Fail("there is no object `" + target + "`");
  if (!go->activeInHierarchy()) return StepResult::Fail("`" + target + "` is inactive");
  // A target without a Button skips this check, so other objects that take a pointer can be
  // clicked too.
  if (auto* b = go->GetComponent<engine::Button>(); b && !b->IsInteractable())
    return StepResult::Fail("`" + target + "` is not interactable");
  engine::ScreenPlacement place = engine::PlacementOf(*go);
  if (!place.valid) return StepResult::Fail("`" + target + "` is not under a canvas");
  engine::Vector2 c = place.rect.center();
  // The rect's centre is taken before rotation, so it has to be turned about the pivot. With pivot
  // (100, 100), centre (150, 100) and a rotation of 90 degrees, the offset (50, 0) becomes (0, 50)
  // and the click lands at (100, 150).
  float a = place.rotation * engine::kDeg2Rad;
  engine::Vector2 d = c - place.pivot;
  engine::Vector2 centre{place.pivot.x + d.x * std::cos(a) - d.y * std::sin(a),
                         place.pivot.y + d.x * std::sin(a) + d.y * std::cos(a)};
  engine::GameObject* top = engine::EventSystem::RaycastTop(centre);
  if (!top) return StepResult::Fail("nothing takes a pointer at the centre of `" + target + "`");
  // A label or icon inside the target is the target's own surface.
  if (!IsWithin(top, *go)) return StepResult::Fail("`" + top->name + "` covers `" + target + "`");
  // The move goes first so that the button goes down over the target. Press and release get a
  // frame each; queued together they would reach the game within a single frame.
  engine::Input::QueueMouseMove(centre);
  engine::Input::QueueMouseButton(0, true);
  runner.RunFrames(1);
  engine::Input::QueueMouseButton(0, false);
  runner.RunFrames(1);
  return StepResult::Pass();
}

Step CompileClick(Runner& runner, const std::vector<Token>& a, std::string& error) {
  if (a.size() != 1) {
    error = "write `click TARGET`";
    return {};
  }
  // Only the form of the target is checked here. The object is looked up when the step runs, so an
  // earlier step may still create or activate it.
  if (!Runner::ValidTarget(a[0].text, error)) return {};
  return [&runner, target = a[0].text] { return Click(runner, target); };
}

// Callers detect failure by a non-empty `error`, so it must be empty on entry.
engine::KeyCode KeyArg(const Token& t, std::string& error) {
  engine::KeyCode k = engine::KeyCodeFromName(t.text);
  if (k == engine::KeyCode::None) error = "unknown key `" + t.text + "`";
  return k;
}

Step CompilePress(Runner& runner, const std::vector<Token>& a, std::string& error) {
  if (a.size() != 1) {
    error = "write `press KEY`";
    return {};
  }
  engine::KeyCode key = KeyArg(a[0], error);
  if (!error.empty()) return {};
  return [&runner, key] {
    // A release still waiting from the last press goes first, so this press is seen whole.
    if (engine::Input::GetKey(key)) runner.RunFrames(1);
    // One frame runs with the key down. The release is then left in the queue for whichever step
    // next runs a frame, so a script that needs the key up at once must let a frame pass.
    engine::Input::QueueKey(key, true);
    runner.RunFrames(1);
    engine::Input::QueueKey(key, false);
    return StepResult::Done();
  };
}

Step CompileHold(Runner& runner, const std::vector<Token>& a, std::string& error) {
  std::optional<float> s = a.size() == 2 ? ParseStepSeconds(a[1]) : std::nullopt;
  if (!s) {
    error = "write `hold KEY SECONDS` (0 to " + FormatNumber(kMaxStepSeconds) + " s)";
    return {};
  }
  engine::KeyCode key = KeyArg(a[0], error);
  if (!error.empty()) return {};
  return [&runner, key, seconds = *s] {
    // As in `press`, a key that is still down gets one frame to take its waiting release;
    // otherwise the new hold would merge with the old one.
    if (engine::Input::GetKey(key)) runner.RunFrames(1);
    engine::Input::QueueKey(key, true);
    runner.RunSeconds(seconds);
    engine::Input::QueueKey(key, false);
    return StepResult::Done();
  };
}

Step CompilePointer(Runner&, const std::vector<Token>& a, std::string& error) {
  // The count is tested before any token is indexed. Below, `a[0]` is read only once both
  // coordinates exist, which proves there are three tokens.
  std::optional<double> x = a.size() == 3 ? Coordinate(a[1]) : std::nullopt;
  std::optional<double> y = a.size() == 3 ? Coordinate(a[2]) : std::nullopt;
  if (!x || !y || (a[0].text != "down" && a[0].text != "move" && a[0].text != "up")) {
    error = "write `pointer down|move|up X Y` (positions within a million pixels)";
    return {};
  }
  // The position is converted when the script is compiled, and no frame runs here: the event waits
  // for a later step that advances time.
  return [kind = a[0].text, p = ToScreen(*x, *y)] {
    engine::Input::QueueMouseMove(p);
    if (kind == "down") engine::Input::QueueMouseButton(0, true);
    if (kind == "up") engine::Input::QueueMouseButton(0, false);
    return StepResult::Done();
  };
}

Step CompileTouches(Runner&, const std::vector<Token>& a, std::string& error) {
  std::optional<double> n = a.empty() ? std::nullopt : ParseNumber(a[0].text);
  // N is compared with 0, 1 and 2 before the cast, so a fraction or a negative number never
  // reaches it. The token count must then match: N = 2 needs 1 + 2 * 2 = 5 tokens.
  if (!n || (*n != 0 && *n != 1 && *n != 2) || a.size() != 1 + 2 * static_cast<size_t>(*n)) {
    error = "write `touches N X1 Y1 [X2 Y2]` with N from 0 to 2";
    return {};
  }
  std::vector<engine::Vector2> points;
  for (size_t i = 1; i + 1 < a.size(); i += 2) {
    auto x = Coordinate(a[i]), y = Coordinate(a[i + 1]);
    if (!x || !y) {
      error = "touch positions are numbers within a million pixels";
      return {};
    }
    points.push_back(ToScreen(*x, *y));
  }
  // The points replace one another as a whole set; `touches 0` queues an empty one.
  return [points] {
    engine::Input::QueueTouchSet(points);
    return StepResult::Done();
  };
}

Step CompileScreenshot(Runner& runner, const std::vector<Token>& a, std::string& error) {
  if (a.size() != 1) {
    error = "write `screenshot FILE`";
    return {};
  }
  return [&runner, file = a[0].text] {
    if (engine::ActiveRenderBackend().IsNull())
      return StepResult::Fail("no window: `screenshot` needs the desktop target");
    auto* rs = engine::World::Get().GetSystem<engine::RenderSystem>();
    if (!rs) return StepResult::Fail("nothing draws in this session");
    // Shared with the callback, which may outlive this step if no frame is drawn. The optional
    // keeps "never called" apart from "called with false", and the two get different messages
    // below.
    auto result = std::make_shared<std::optional<bool>>();
    rs->RequestScreenshot(file, [result](bool ok) { *result = ok; });
    runner.RunFrames(1);
    if (!result->has_value()) return StepResult::Fail("no frame was drawn");
    if (!**result) return StepResult::Fail("the screenshot could not be written to " + file);
    return StepResult::Done();
  };
}

}  // namespace

void RegisterDesktopCommands(Runner& runner) {
  runner.AddCommand("click", CompileClick);
  runner.AddCommand("press", CompilePress);
  runner.AddCommand("hold", CompileHold);
  runner.AddCommand("pointer", CompilePointer);
  runner.AddCommand("touches", CompileTouches);
  runner.AddCommand("screenshot", CompileScreenshot);

  // Plays are counted from the script's start, then from the previous `sound` check.
  auto cursor = std::make_shared<size_t>(engine::Audio::PlayLog().size());
  // Returning nullopt means the line is not a `sound` condition. An empty Condition with `error`
  // set means that it is one, but badly written.
  runner.AddCondition([cursor](Runner&, const std::vector<Token>& w,
                               std::string& error) -> std::optional<Condition> {
    if (w.front().text != "sound" || w.front().quoted) return std::nullopt;
    if (w.size() != 3 || !w[1].quoted || w[2].text != "played") {
      error = "write `sound \"NAME\" played`";
      return Condition{};
    }
    return Condition([cursor, name = w[1].text] {
      const auto& log = engine::Audio::PlayLog();
      // The clamp keeps the start iterator inside the log should the log now be shorter than the
      // cursor.
      size_t from = std::min(*cursor, log.size());
      bool holds = std::find(log.begin() + static_cast<long>(from), log.end(), name) != log.end();
      // The text is built before the cursor moves, because it depends on the old position.
      // Evaluating the condition consumes the plays: a second check sees only later ones, even
      // when the first did not hold.
      std::string found =
          log.size() > from ? "last played \"" + log.back() + "\"" : "no sound started";
      *cursor = log.size();
      return Verdict{holds, found};
    });
  });
}

}  // namespace automation
