// Conditions on what the player's settings did to the engine: `volume master|music|effects
// OP X` (the sound engine's volume 0..1), `display fullscreen`, `display vsync`,
// `display width|height OP N` (what the window was asked to be), and
// `key ACTION SLOT == "NAME"` (the driving key the car reads, e.g. `key Throttle 1 == "Up"`).

#include <optional>
#include <string>

#include "app/automation/runner.h"
#include "driving/key_bindings.h"
#include "platform/audio.h"
#include "platform/display.h"

namespace automation {
namespace {

using Args = std::vector<Token>;

// The three parsers here answer alike: nullopt when the first word is not theirs, an empty
// Condition with `error` set when the form is wrong, otherwise a Condition to evaluate later. `w`
// must hold at least one token, since front() is read unchecked.
std::optional<Condition> ParseVolume(Runner&, const Args& w, std::string& error) {
  if (w.front().text != "volume") return std::nullopt;
  std::optional<double> x = w.size() == 4 ? ParseNumber(w[3].text) : std::nullopt;
  const std::string group = w.size() > 1 ? w[1].text : "";
  // `x` is set only for exactly four tokens, so testing it first keeps w[2] from being read on a
  // shorter line.
  if (!x || !IsComparison(w[2].text) ||
      (group != "master" && group != "music" && group != "effects")) {
    error = "write `volume master|music|effects OP NUMBER`";
    return Condition{};
  }
  // The words are captured by value and the volume is read inside, so each evaluation sees the
  // level of that moment.
  return Condition([group, op = w[2].text, want = *x] {
    double v = group == "master"  ? engine::Audio::volume()
               : group == "music" ? engine::Audio::groupVolume(engine::AudioGroup::Music)
                                  : engine::Audio::groupVolume(engine::AudioGroup::Effects);
    return Verdict{CompareNumbers(v, op, want), "the " + group + " volume is " + FormatNumber(v)};
  });
}

std::optional<Condition> ParseDisplay(Runner&, const Args& w, std::string& error) {
  if (w.front().text != "display") return std::nullopt;
  const std::string what = w.size() > 1 ? w[1].text : "";
  // The two switches take no operator; `display width` alone falls through to the error below.
  if (w.size() == 2 && (what == "fullscreen" || what == "vsync")) {
    return Condition([what] {
      engine::DisplayMode m = engine::Display::current();
      bool on = what == "fullscreen" ? m.fullscreen : m.vsync;
      return Verdict{on, what + " is off"};
    });
  }
  std::optional<double> x = w.size() == 4 ? ParseNumber(w[3].text) : std::nullopt;
  if (!x || !IsComparison(w[2].text) || (what != "width" && what != "height")) {
    error = "write `display fullscreen`, `display vsync` or `display width|height OP N`";
    return Condition{};
  }
  return Condition([what, op = w[2].text, want = *x] {
    engine::DisplayMode m = engine::Display::current();
    double v = what == "width" ? m.width : m.height;
    return Verdict{CompareNumbers(v, op, want), "the window " + what + " is " + FormatNumber(v)};
  });
}

std::optional<Condition> ParseKey(Runner&, const Args& w, std::string& error) {
  if (w.front().text != "key") return std::nullopt;
  std::optional<key_bindings::Action> action;
  // Names must match exactly, case included; an unknown one leaves `action` empty and is refused
  // below.
  if (w.size() > 1)
    for (key_bindings::Action a : key_bindings::Actions())
      if (key_bindings::ActionName(a) == w[1].text) action = a;
  std::optional<double> slot = w.size() == 5 ? ParseNumber(w[2].text) : std::nullopt;
  // A set `slot` proves there are five tokens, so w[3] and w[4] exist. The key name has to be
  // quoted: `key Throttle 1 == Up` is refused, and so is slot 1.5.
  if (!action || !slot || (*slot != 1 && *slot != 2) || w[3].text != "==" || !w[4].quoted) {
    error =
        "write `key ACTION 1|2 == \"KEY\"` (ACTION: Throttle, Brake, SteerLeft, "
        "SteerRight, Nitro)";
    return Condition{};
  }
  // Scripts count slots from 1 and the bindings from 0, so slot 2 becomes s = 1.
  return Condition([a = *action, s = static_cast<int>(*slot) - 1, want = w[4].text] {
    std::string have(engine::KeyCodeName(key_bindings::Key(a, s)));
    return Verdict{have == want, "the key is " + have};
  });
}

}  // namespace

void RegisterSettings(Runner& runner) {
  runner.AddCondition(ParseVolume);
  runner.AddCondition(ParseDisplay);
  runner.AddCondition(ParseKey);
}

}  // namespace automation
