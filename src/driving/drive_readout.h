#pragma once
// The HUD's driving readout: the vehicle's speed in whole km/h, how much of the track is done
// (a fill from 0 at the start to 1 at the finish, measured along the track's route), and the
// level's best time once there is one. A run that beats the best time stores it in the
// settings store. Free roam has no finish: its progress bar stays hidden.

#include <optional>
#include <vector>

#include "platform/math.h"
#include "platform/scene.h"
#include "platform/ui.h"

class DriveReadout : public engine::Component {
 public:
  engine::Ref<engine::Text> SpeedText;
  /// Filled image of the track done; hidden where the track has no finish.
  engine::Ref<engine::Image> TrackProgress;
  /// Hidden with it (the bar's plate); nothing more when empty.
  engine::Ref<engine::GameObject> TrackProgressBox;
  engine::Ref<engine::Text> BestTimeText;
  /// Shown with the best time (the text's plate); the text's own object when empty.
  engine::Ref<engine::GameObject> BestTimeBox;
  /// The level mode whose best times these are (1 or 2); 0: none (free roam).
  int mode = 0;
  /// Levels of that mode: a level index outside 0..levelCount-1 has no best time.
  int levelCount = 0;

  void Start() override;
  void Update() override;

  /// A finished run's time and the best time it was measured against (the one stored before
  /// this run wrote its own).
  struct FinishRecord {
    float time = 0;
    std::optional<float> previousBest;
    /// The run beat a best time the level had.
    bool newBest = false;
  };
  /// Records a finished run once (its best time stored when it beat the last one); nothing
  /// before the run is complete. Also called by the screens that show the outcome, so that
  /// their order against this component's step does not matter.
  void NoteFinish();
  /// The run's record once noted; empty before the finish, in free roam and in the demo.
  const std::optional<FinishRecord>& finish() const { return finish_; }

  /// A track's route flattened to the ground, with where its start and finish lie on it.
  struct Route {
    std::vector<engine::Vector3> points;  ///< flat (y = 0)
    std::vector<float> along;             ///< distance from the first point
    float start = 0, finish = 0;
    /// Distance along the route of the point on it nearest to `at`, searched near segment
    /// `hint` (the one found last time, updated) and over the whole route when far from it.
    float Along(engine::Vector3 at, size_t& hint) const;
    /// The same over segments [from, to): also the squared distance and the segment.
    float Nearest(engine::Vector3 at, size_t from, size_t to, float& distance2,
                  size_t& segment) const;
  };
  /// A route through `waypoints` that runs from `start` to `finish`; none when either lies
  /// far off it or the finish is not ahead of the start.
  static std::optional<Route> MakeRoute(const std::vector<engine::Vector3>& waypoints,
                                        engine::Vector3 start, engine::Vector3 finish);

 private:
  void Prepare(engine::GameObject& car);
  void ShowSpeed(const engine::GameObject& car);
  void ShowProgress(const engine::GameObject& car, bool finished);
  void RecordFinish();
  void ShowBest();
  std::optional<float> StoredBest() const;
  bool HasLevel() const;

  engine::Ref<engine::GameObject> car_;
  std::optional<Route> route_;
  size_t hint_ = 0;
  int shownSpeed_ = -1;
  bool prepared_ = false;
  bool finishSeen_ = false;
  std::optional<FinishRecord> finish_;
};
