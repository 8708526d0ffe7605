#pragma once
// Who hears how a rewarded video went. Reward dispatch sits above the ad layer and registers
// itself while it lives; the reference empties with its object, so the ad layer never calls a
// listener that is gone and never needs to know who pays.
//
// The conversation, for every rewarded video the ad layer tries: it asks whether a reward
// request waits (a rewarded sequence shows nothing otherwise), takes the waiting requests for
// the video it is about to try, and later tells exactly one outcome for that video: completed
// (its requests pay) or withdrawn (skipped, closed early, failed or never shown: its requests
// are dropped). Requests written after the take wait for a video of their own.

#include <string_view>

#include "platform/scene.h"

/// How the rewarded video that a request asked for ended.
enum class RewardedOutcome {
  Completed,  ///< watched to its end (and validated, where the network validates)
  Skipped,    ///< closed before its end
  Failed,     ///< the network could not play it or did not validate the view
  NotShown,   ///< nothing was put on screen: no fill, not loaded yet, another ad showing
};

/// "completed", "skipped", "failed", "not shown": for log lines.
constexpr std::string_view RewardedOutcomeWord(RewardedOutcome outcome) {
  switch (outcome) {
    case RewardedOutcome::Completed:
      return "completed";
    case RewardedOutcome::Skipped:
      return "skipped";
    case RewardedOutcome::Failed:
      return "failed";
    case RewardedOutcome::NotShown:
      return "not shown";
  }
  return "?";
}

class RewardedAdListener {
 public:
  virtual ~RewardedAdListener() = default;
  /// Whether a reward request waits for a rewarded video.
  virtual bool HasRewardRequest() = 0;
  /// The requests waiting now go with the rewarded video about to be tried; returns that
  /// video's number, the one its outcome names (0 when no request waited).
  virtual int TakeRewardRequests() = 0;
  /// Video `view` ran to its end: the requests taken for it pay.
  virtual void OnRewardedAdCompleted(int view) = 0;
  /// Video `view` will not pay: the requests taken for it are withdrawn.
  virtual void OnRewardedAdWithdrawn(int view, RewardedOutcome why) = 0;

  /// Makes `listener` the one told from now on (a component that is also a listener).
  template <typename T>
  static void Register(T* listener) {
    registered_ = static_cast<engine::Component*>(listener);
  }
  /// The registered listener while it lives, else the first one in the loaded scenes.
  static RewardedAdListener* Live() {
    if (engine::Component* c = registered_.Get())
      if (auto* listener = dynamic_cast<RewardedAdListener*>(c)) return listener;
    return engine::FindObjectOfType<RewardedAdListener>();
  }

 private:
  static inline engine::Ref<engine::Component> registered_;
};
