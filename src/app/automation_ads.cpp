// Script commands and the conditions of the simulated ad networks:
// `ads NETWORK KIND fill|nofill|fail`, `ads cap GRACE INTERVAL`, `ad complete|skip|close`,
// `ad showing [NETWORK] [KIND]`, `ads capped` and `banner first|second|rectangle` (the game
// shows it).

#include <optional>
#include <string>

#include "ads/ad_manager.h"
#include "app/automation/runner.h"
#include "platform/ads_sdk.h"

namespace automation {
namespace {

using Args = std::vector<Token>;
namespace ads = engine::ads;

// `ads cap GRACE INTERVAL`: the interstitial frequency cap, in seconds of real time.
Step CompileCap(const Args& a, std::string& error) {
  // Reads both words without a size check; CompileAnswer calls this only with exactly three.
  std::optional<float> grace = ParseStepSeconds(a[1]);
  std::optional<float> interval = ParseStepSeconds(a[2]);
  if (!grace || !interval) {
    error = "write `ads cap GRACE INTERVAL` with seconds from 0 to 86400";
    return {};
  }
  // The step keeps its own copies of the numbers, because the argument list does not outlive
  // compilation.
  return [g = *grace, i = *interval] {
    ads::Simulator::SetInterstitialCap(g, i);
    return StepResult::Done();
  };
}

// The cap form is tried first, as it also has three words. Anything that fits neither form falls
// through to the one message at the end, so a wrong count and a wrong word read the same to the
// script's writer.
Step CompileAnswer(Runner&, const Args& a, std::string& error) {
  if (a.size() == 3 && a[0].text == "cap" && !a[0].quoted) return CompileCap(a, error);
  if (a.size() == 3) {
    auto network = ads::NetworkFromWord(a[0].text);
    auto kind = ads::KindFromWord(a[1].text);
    auto answer = ads::AnswerFromWord(a[2].text);
    // Banners can be answered only for AdMob, so a banner line for another network stops the
    // script at compile time instead of failing as a step.
    if (network && kind && answer &&
        (*kind != ads::Kind::Banner || *network == ads::Network::AdMob)) {
      ads::Network n = *network;
      ads::Kind k = *kind;
      ads::Answer r = *answer;
      return [n, k, r] {
        ads::Simulator::SetAnswer(n, k, r);
        return StepResult::Done();
      };
    }
  }
  error =
      "write `ads admob|chartboost|facebook|vendor interstitial|rewarded fill|nofill|fail`"
      " (admob also has `banner`) or `ads cap GRACE INTERVAL`";
  return {};
}

Step CompileAct(Runner&, const Args& a, std::string& error) {
  if (a.size() != 1 || (a[0].text != "complete" && a[0].text != "skip" && a[0].text != "close")) {
    error = "write `ad complete`, `ad skip` or `ad close`";
    return {};
  }
  return [word = a[0].text] {
    // The word was checked during compilation, so the last branch can only mean `close`.
    bool acted = word == "complete" ? ads::Simulator::Complete()
                 : word == "skip"   ? ads::Simulator::Skip()
                                    : ads::Simulator::Close();
    // Success is Done rather than Passed: acting on an advertisement does not raise the passed
    // count, but finding none on screen raises the failed one.
    return acted ? StepResult::Done() : StepResult::Fail("no advertisement is on screen");
  };
}

std::string Describe(const ads::Simulator::Showing& s) {
  return "a " + std::string(ads::KindWord(s.kind)) + " of " +
         std::string(ads::NetworkName(s.network)) + " is showing";
}

std::optional<Condition> ParseShowing(Runner&, const Args& w, std::string& error) {
  if (w.size() < 2 || w[0].text != "ad" || w[1].text != "showing") return std::nullopt;
  // -1: any network or kind.
  int network = -1, kind = -1;
  for (size_t i = 2; i < w.size(); ++i) {
    auto n = ads::NetworkFromWord(w[i].text);
    auto k = ads::KindFromWord(w[i].text);
    // A network is accepted only before a kind, and each at most once: `ad showing admob rewarded`
    // fills both, while `ad showing rewarded admob` is an error because the kind is already set.
    // The next branch refuses banners, which have a condition of their own.
    if (n && network < 0 && kind < 0) {
      network = static_cast<int>(*n);
    } else if (k && *k != ads::Kind::Banner && kind < 0) {
      kind = static_cast<int>(*k);
    } else {
      error = "write `ad showing [admob|chartboost|facebook|vendor] [interstitial|rewarded]`";
      return Condition{};
    }
  }
  return Condition([network, kind] {
    std::optional<ads::Simulator::Showing> s = ads::Simulator::Current();
    if (!s) return Verdict{false, "no advertisement is on screen"};
    // A filter left at -1 matches whatever is showing, so plain `ad showing` holds for any
    // advertisement, and naming only a kind accepts it from any network.
    bool holds = (network < 0 || static_cast<int>(s->network) == network) &&
                 (kind < 0 || static_cast<int>(s->kind) == kind);
    // The description is filled in either way, but it matters when the check fails: it tells which
    // advertisement was there instead.
    return Verdict{holds, Describe(*s)};
  });
}

// The game's three AdMob banners, by the order the ad manager names them.
const engine::admob::BannerView* BannerNamed(const AdMob& adMob, const std::string& word) {
  // The pointer is borrowed from the manager and null while that banner has no view, so it should
  // be used at once and not kept.
  if (word == "first") return adMob.bannerView.get();
  if (word == "second") return adMob.bannerView02.get();
  if (word == "rectangle") return adMob.bannerViewRectangle.get();
  return nullptr;
}

std::optional<Condition> ParseBanner(Runner&, const Args& w, std::string& error) {
  if (w.empty() || w[0].text != "banner") return std::nullopt;
  if (w.size() != 2 ||
      (w[1].text != "first" && w[1].text != "second" && w[1].text != "rectangle")) {
    error = "write `banner first|second|rectangle`";
    return Condition{};
  }
  // The manager is looked up at each evaluation, since the whole script is parsed before its first
  // step runs and the manager may appear or change in between. Only the word is captured.
  return Condition([word = w[1].text] {
    AdManager* ads = AdManager::Instance();
    if (!ads) return Verdict{false, "there is no ad manager"};
    const engine::admob::BannerView* view = BannerNamed(ads->adMob, word);
    // A banner without a view counts as hidden, not as an error, so `not banner first` holds
    // before the view is created.
    bool shown = view && view->IsShown();
    return Verdict{shown, "the " + word + " banner is " + (shown ? "shown" : "hidden")};
  });
}

// `ads capped`: the interstitial frequency cap holds interstitials back now.
std::optional<Condition> ParseCapped(Runner&, const Args& w, std::string& error) {
  // The size test comes first because it protects `w[1]`. Extra words, as in `ads capped now`,
  // pass this line and get the usage message below rather than being left to other parsers.
  if (w.size() < 2 || w[0].text != "ads" || w[1].text != "capped") return std::nullopt;
  if (w.size() != 2) {
    error = "write `ads capped`";
    return Condition{};
  }
  return Condition([] {
    bool capped = ads::Simulator::InterstitialCapped();
    return Verdict{capped, capped ? "interstitials are capped" : "interstitials may show"};
  });
}

}  // namespace

// `ads` may be both a command and the start of a condition, because the runner keeps the two in
// separate registries. The three parsers can be added in any order: their leading words `ad`,
// `banner` and `ads` differ, so no two claim the same text.
void RegisterAds(Runner& runner) {
  runner.AddCommand("ads", CompileAnswer);
  runner.AddCommand("ad", CompileAct);
  runner.AddCondition(ParseShowing);
  runner.AddCondition(ParseBanner);
  runner.AddCondition(ParseCapped);
}

}  // namespace automation
