// Script commands and conditions for the screens' layout, scroll views and the keyboard
// selection: `screen WxH`, `wheel DY`, `scroll TARGET DY`, `anchored TARGET x|y OP VALUE`,
// `fits TARGET` and `selected TARGET`.

#include <algorithm>
#include <cmath>

#include "app/automation/runner.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "platform/ui_navigation.h"
#include "platform/ui_scroll.h"

namespace automation {
namespace {

// More notches than any wheel turns in a frame is a typing error.
constexpr double kMaxNotches = 1000;

// A quoted number is refused, so `wheel "3"` is an error. The limit applies in both directions:
// -1000 and 1000 pass, 1001 does not.
std::optional<float> Notches(const Token& t) {
  std::optional<double> v = t.quoted ? std::nullopt : ParseNumber(t.text);
  if (!v || std::fabs(*v) > kMaxNotches) return std::nullopt;
  return static_cast<float>(*v);
}

// A command's compiler gets only the words after its name, unlike a condition's parser, which also
// sees the first word. The returned step merely queues the wheel movement and leaves running a
// frame to others.
Step CompileWheel(Runner&, const std::vector<Token>& a, std::string& error) {
  std::optional<float> dy = a.size() == 1 ? Notches(a[0]) : std::nullopt;
  if (!dy) {
    error = "write `wheel DY` (notches, up positive, within " + FormatNumber(kMaxNotches) + ")";
    return {};
  }
  return [dy = *dy] {
    engine::Input::QueueScroll({0, dy});
    return StepResult::Done();
  };
}

// Turns a target into a real pointer position: find the object, take its box on screen, cut it to
// the mask, then move the mouse to the centre and turn the wheel there. The lookup happens when
// the step runs, so the object need not exist while the script is compiled.
StepResult ScrollAt(Runner& runner, const std::string& target, float dy) {
  engine::GameObject* go = runner.Resolve(target);
  if (!go) return StepResult::Fail("there is no object `" + target + "`");
  if (!go->activeInHierarchy()) return StepResult::Fail("`" + target + "` is inactive");
  engine::ScreenPlacement place = engine::PlacementOf(*go);
  if (!place.valid) return StepResult::Fail("`" + target + "` is not under a canvas");
  engine::Rect box = engine::ScreenBoxOf(place);
  if (place.masked) {
    // Aim at the part a mask leaves visible.
    float x0 = std::max(box.x, place.mask.x), y0 = std::max(box.y, place.mask.y);
    // With a box from x 0 to 200 and a mask from 50 to 120, the visible part is 50 to 120 and the
    // wheel is aimed at x = 85, not at 100.
    float x1 = std::min(box.xMax(), place.mask.xMax()),
          y1 = std::min(box.yMax(), place.mask.yMax());
    // An overlap of zero width or height also counts as out of view, so the box built below has a
    // positive size.
    if (x1 <= x0 || y1 <= y0) return StepResult::Fail("`" + target + "` is out of view");
    box = {x0, y0, x1 - x0, y1 - y0};
  }
  engine::Vector2 centre = box.center();
  // The search starts from whatever lies on top at that point, not from the target, because that
  // is what the pointer would hit.
  engine::GameObject* top = engine::EventSystem::RaycastTop(centre);
  engine::ScrollRect* view = engine::ScrollRect::Above(top);
  if (!view)
    return StepResult::Fail("no scroll view takes the wheel at the centre of `" + target + "`");
  // The move is queued ahead of the wheel and both ahead of the frame, so the frame run here has
  // the pointer in place when it scrolls.
  engine::Input::QueueMouseMove(centre);
  engine::Input::QueueScroll({0, dy});
  runner.RunFrames(1);
  return StepResult::Pass();
}

Step CompileScroll(Runner& runner, const std::vector<Token>& a, std::string& error) {
  std::optional<float> dy = a.size() == 2 ? Notches(a[1]) : std::nullopt;
  if (!dy) {
    error =
        "write `scroll TARGET DY` (notches, up positive, within " + FormatNumber(kMaxNotches) + ")";
    return {};
  }
  // Only the form of the target is checked here; ScrollAt reports a missing object. The step keeps
  // a reference to the runner, which must therefore outlive it.
  if (!Runner::ValidTarget(a[0].text, error)) return {};
  return [&runner, target = a[0].text, dy = *dy] { return ScrollAt(runner, target, dy); };
}

std::optional<Condition> ParseAnchored(Runner& runner, const std::vector<Token>& w,
                                       std::string& error) {
  if (w.front().text != "anchored" || w.front().quoted) return std::nullopt;
  std::optional<double> value = w.size() == 5 ? ParseNumber(w[4].text) : std::nullopt;
  // `value` is set only for five tokens, so it is tested before any indexing. ValidTarget comes
  // last because it may write its own message.
  if (!value || (w[2].text != "x" && w[2].text != "y") || !IsComparison(w[3].text) ||
      !Runner::ValidTarget(w[1].text, error)) {
    // A message already written by ValidTarget is kept; the general form is given only when there
    // is none.
    if (error.empty()) error = "write `anchored TARGET x|y OP VALUE`";
    return Condition{};
  }
  // The object is resolved again at each evaluation, so one created or replaced since parsing is
  // still found.
  return Condition([&runner, target = w[1].text, axis = w[2].text, op = w[3].text, want = *value] {
    engine::GameObject* go = runner.Resolve(target);
    auto* rt = go ? go->GetComponent<engine::RectTransform>() : nullptr;
    if (!rt)
      return Verdict{false,
                     go ? "`" + target + "` has no rect" : "there is no object `" + target + "`"};
    double v = axis == "x" ? rt->anchoredPosition.x : rt->anchoredPosition.y;
    return Verdict{CompareNumbers(v, op, want), "anchored " + axis + " is " + FormatNumber(v)};
  });
}

// The window sizes the command line takes.
constexpr int kMinScreen[2] = {160, 120};
// The same limits are written out in the error text of CompileScreen and in ParseSize of the
// command line, so a change has to reach all of them.
constexpr int kMaxScreen = 16384;

// Splits at the first `x`, so `800x600` gives 800 and 600. Sizes are parsed as doubles, and the
// comparison with floor refuses a fraction such as 800.5.
std::optional<std::pair<int, int>> ScreenSize(const Token& t) {
  if (t.quoted) return std::nullopt;
  size_t x = t.text.find('x');
  if (x == std::string::npos) return std::nullopt;
  std::optional<double> w = ParseNumber(t.text.substr(0, x));
  std::optional<double> h = ParseNumber(t.text.substr(x + 1));
  if (!w || !h || *w != std::floor(*w) || *h != std::floor(*h)) return std::nullopt;
  // The range is checked before the casts, so both values are known to fit an int.
  if (*w < kMinScreen[0] || *h < kMinScreen[1] || *w > kMaxScreen || *h > kMaxScreen)
    return std::nullopt;
  return std::pair{static_cast<int>(*w), static_cast<int>(*h)};
}

// Headless there is no window: the screens lay out for the size given here. The desktop
// target takes its size from its window.
Step CompileScreen(Runner&, const std::vector<Token>& a, std::string& error) {
  std::optional<std::pair<int, int>> size = a.size() == 1 ? ScreenSize(a[0]) : std::nullopt;
  if (!size) {
    error = "write `screen WxH` from 160x120 to 16384x16384, such as `screen 800x600`";
    return {};
  }
  return [size = *size] {
    // Asked when the step runs, not when it compiles: on the desktop the script is accepted and
    // this step then fails.
    if (!engine::ActiveRenderBackend().IsNull())
      return StepResult::Fail("the desktop target takes its size from the window (--window)");
    engine::Screen::SetSize(size.first, size.second);
    return StepResult::Done();
  };
}

// Rounding is for the message only; the verdict in TextFits comes from the layout's own `fits`.
std::string FormatBox(engine::Vector2 size) {
  return FormatNumber(std::round(size.x)) + " x " + FormatNumber(std::round(size.y)) + " px";
}

// The text as it is drawn now: the same layout the renderer makes, headless included.
Verdict TextFits(Runner& runner, const std::string& target) {
  // Each thing the measurement depends on is checked in turn and has its own reason, so a failed
  // verdict tells a missing object from an inactive one or one without text.
  engine::GameObject* go = runner.Resolve(target);
  if (!go) return {false, "there is no object `" + target + "`"};
  if (!go->activeInHierarchy()) return {false, "`" + target + "` is inactive"};
  auto* text = go->GetComponent<engine::Text>();
  if (!text) return {false, "`" + target + "` has no text"};
  engine::ScreenPlacement place = engine::PlacementOf(*go);
  if (!place.valid) return {false, "`" + target + "` is not under a canvas"};
  engine::TextLayoutResult r = text->Measure(place);
  if (!r.measured) return {false, "there is no font to lay the text out with"};
  std::string found = "\"" + text->text + "\" at " + std::to_string(r.pixelSize) + " px takes " +
                      FormatBox(r.size) + " of a box of " +
                      FormatBox({place.rect.width, place.rect.height});
  // These notes explain the result but do not decide it.
  if (r.truncated) found += ", lines cut off";
  if (r.wordBroken) found += ", a word split between letters";
  return {r.fits, found};
}

std::optional<Condition> ParseFits(Runner& runner, const std::vector<Token>& w,
                                   std::string& error) {
  if (w.front().text != "fits" || w.front().quoted) return std::nullopt;
  if (w.size() != 2 || !Runner::ValidTarget(w[1].text, error)) {
    if (error.empty()) error = "write `fits TARGET`";
    return Condition{};
  }
  return Condition([&runner, target = w[1].text] { return TextFits(runner, target); });
}

std::optional<Condition> ParseSelected(Runner& runner, const std::vector<Token>& w,
                                       std::string& error) {
  if (w.front().text != "selected" || w.front().quoted) return std::nullopt;
  if (w.size() != 2 || !Runner::ValidTarget(w[1].text, error)) {
    if (error.empty()) error = "write `selected TARGET`";
    return Condition{};
  }
  // Compares the objects themselves, not their names, so another button of the same name does not
  // satisfy it. With nothing selected, or no such target, the condition is false, and the text
  // names what is selected instead.
  return Condition([&runner, target = w[1].text] {
    engine::GameObject* go = runner.Resolve(target);
    engine::Button* sel = engine::UINavigation::selected();
    bool holds = go && sel && &sel->gameObject() == go;
    return Verdict{holds,
                   sel ? "`" + sel->gameObject().name + "` is selected" : "nothing is selected"};
  });
}

// `visible TARGET`: active and not faded out to nothing by a canvas group above it.
std::optional<Condition> ParseVisible(Runner& runner, const std::vector<Token>& w,
                                      std::string& error) {
  if (w.front().text != "visible" || w.front().quoted) return std::nullopt;
  if (w.size() != 2 || !Runner::ValidTarget(w[1].text, error)) {
    if (error.empty()) error = "write `visible TARGET`";
    return Condition{};
  }
  return Condition([&runner, target = w[1].text] {
    engine::GameObject* go = runner.Resolve(target);
    if (!go || !go->activeInHierarchy())
      return Verdict{false, "`" + target + "` is missing or inactive"};
    float alpha = engine::PlacementOf(*go).alpha;
    // Any alpha above zero counts, so an object at 0.01 halfway through a fade is already visible.
    return Verdict{alpha > 0.0f, "`" + target + "` has alpha " + FormatNumber(alpha)};
  });
}

}  // namespace

// Commands are registered under their name, while a condition's parser recognises its own first
// word. Those words all differ, so the order of the four conditions does not matter among
// themselves.
void RegisterUICommands(Runner& runner) {
  runner.AddCommand("screen", CompileScreen);
  runner.AddCommand("wheel", CompileWheel);
  runner.AddCommand("scroll", CompileScroll);
  runner.AddCondition(ParseAnchored);
  runner.AddCondition(ParseFits);
  runner.AddCondition(ParseSelected);
  runner.AddCondition(ParseVisible);
}

}  // namespace automation
