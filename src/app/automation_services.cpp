// Script commands and conditions of the simulated play-games service:
// `playgames installed yes|no`, `playgames signin succeed|fail`,
// `playgames progress "ID" PERCENT`, and the conditions `playgames signedin`,
// `playgames best OP N`, `playgames unlocked "ID"`; and `links open|fail`, whether the
// device opens the next links.

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "app/automation/runner.h"
#include "platform/device.h"
#include "platform/play_games.h"
#include "services/gpg_manager.h"

namespace automation {
namespace {

using Args = std::vector<Token>;
using engine::PlayGamesService;

constexpr const char* kUsage =
    "playgames installed yes|no | playgames signin succeed|fail | "
    "playgames progress \"ID\" PERCENT";

// `a` still includes the word `installed`, hence two tokens. The choice is reduced to a bool at
// compile time, so a misspelt word is reported before the script runs.
Step CompileInstalled(const Args& a, std::string& error) {
  if (a.size() != 2 || (a[1].text != "yes" && a[1].text != "no")) {
    error = "playgames installed yes|no";
    return {};
  }
  bool installed = a[1].text == "yes";
  return [installed] {
    engine::Device::SetAppInstalled(GPGManager::kPlayGamesPackage, installed);
    return StepResult::Done();
  };
}

Step CompileSignIn(const Args& a, std::string& error) {
  if (a.size() != 2 || (a[1].text != "succeed" && a[1].text != "fail")) {
    error = "playgames signin succeed|fail";
    return {};
  }
  bool succeeds = a[1].text == "succeed";
  // This sets the outcome for sign-ins and does not start one; the game still has to ask.
  return [succeeds] {
    PlayGamesService::SetSignInSucceeds(succeeds);
    return StepResult::Done();
  };
}

// Progress as if the game had reported it: the player must be signed in, as for the game.
Step CompileProgress(Runner& runner, const Args& a, std::string& error) {
  std::optional<double> percent =
      a.size() == 3 && a[1].quoted && !a[2].quoted ? ParseNumber(a[2].text) : std::nullopt;
  // The finite test is needed for NaN, which would get past both range comparisons because each is
  // false for it. 0 and 100 are both accepted.
  if (!percent || !std::isfinite(*percent) || *percent < 0 || *percent > 100) {
    error = "playgames progress \"ID\" PERCENT (0 to 100)";
    return {};
  }
  return [&runner, id = a[1].text, value = *percent] {
    // The callback shares ownership, so an answer arriving after this step has given up still has
    // somewhere to write. Empty means no answer yet, false means a refusal.
    auto result = std::make_shared<std::optional<bool>>();
    PlayGamesService::ReportProgress(id, value, [result](bool ok) { *result = ok; });
    runner.RunFrames(1);  // completions arrive at the next frame
    if (!result->has_value()) return StepResult::Fail("the service did not answer");
    if (!**result) return StepResult::Fail("the service refused the progress of \"" + id + "\"");
    return StepResult::Done();
  };
}

// Here `w[0]` is the word `playgames` itself, so the sizes are one larger than for the commands. A
// line that starts with this word but fits none of the forms is claimed and reported with the
// usage text.
std::optional<Condition> ParsePlayGames(Runner&, const Args& w, std::string& error) {
  if (w.front().text != "playgames") return std::nullopt;
  if (w.size() == 2 && w[1].text == "signedin") {
    return Condition([] {
      bool in = PlayGamesService::IsAuthenticated();
      return Verdict{in, in ? "signed in" : "not signed in"};
    });
  }
  // The number is parsed in the test as well, which makes the dereference in the capture below
  // valid.
  if (w.size() == 4 && w[1].text == "best" && IsComparison(w[2].text) && ParseNumber(w[3].text)) {
    return Condition([op = w[2].text, want = *ParseNumber(w[3].text)] {
      // With no score posted the condition fails for every operator; a missing score is not
      // treated as 0.
      std::optional<int64_t> best = PlayGamesService::BestScore();
      if (!best) return Verdict{false, "no score was posted"};
      return Verdict{CompareNumbers(double(*best), op, want),
                     "the best score is " + std::to_string(*best)};
    });
  }
  if (w.size() == 3 && w[1].text == "unlocked" && w[2].quoted) {
    // The state is read at each check. The verdict rests on the unlocked flag alone, and the
    // percentage only explains it.
    return Condition([id = w[2].text] {
      engine::AchievementState a = PlayGamesService::Achievement(id);
      return Verdict{a.unlocked, "\"" + id + "\" is at " + FormatNumber(a.percent) + "%"};
    });
  }
  error = "write `playgames signedin`, `playgames best OP N` or `playgames unlocked \"ID\"`";
  return Condition{};
}

}  // namespace

Step CompileLinks(const Args& a, std::string& error) {
  if (a.size() != 1 || (a[0].text != "open" && a[0].text != "fail")) {
    error = "links open|fail";
    return {};
  }
  // The setting stays in force for later links until another `links` step changes it.
  bool open = a[0].text == "open";
  return [open] {
    engine::Device::SetLinksOpen(open);
    return StepResult::Done();
  };
}

void RegisterServices(Runner& runner) {
  runner.AddCommand("links", [](Runner&, const Args& a, std::string& error) -> Step {
    return CompileLinks(a, error);
  });
  // The first argument picks the compiler, and the empty test comes first so that a bare
  // `playgames` gets the usage text instead of an out-of-range read. Only `progress` needs the
  // runner, because it has to run a frame.
  runner.AddCommand("playgames", [](Runner& r, const Args& a, std::string& error) -> Step {
    if (!a.empty() && a[0].text == "installed") return CompileInstalled(a, error);
    if (!a.empty() && a[0].text == "signin") return CompileSignIn(a, error);
    if (!a.empty() && a[0].text == "progress") return CompileProgress(r, a, error);
    error = kUsage;
    return {};
  });
  runner.AddCondition(ParsePlayGames);
}

}  // namespace automation
