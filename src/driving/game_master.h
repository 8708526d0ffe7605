#pragma once
// The level run: places the chosen track and vehicle, reveals the driving controls, keeps the
// elapsed clock the HUD shows, and holds the run's two end flags.

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/ui.h"

class HUDMenuController;

class GameMaster : public engine::Component {
 public:
  GameMaster();

  /// One drivable vehicle per vehicle index, all hidden when the scene loads.
  std::vector<engine::Ref<engine::GameObject>> Cars;
  /// One track template per level index.
  std::vector<engine::Prefab> LevelTracks;
  std::vector<engine::Ref<engine::Transform>> spawnPoint;  ///< not used
  engine::Ref<engine::Transform> SpawnPoint;
  engine::Ref<engine::Camera> FinishCamera;  ///< not used
  float totalGameTime = 0.0f;
  float currentGameTime = 0.0f;
  int mints = 0;
  int sec = 0;
  bool isTimerRunning = true;
  /// The elapsed clock, in whole clock ticks so that an hour of frames reads 60:00.
  engine::TickTimer timer;
  engine::Ref<engine::Text> stuntScorText;
  bool isLevelComplete = false;
  bool isLevelFailed = false;  ///< not used
  engine::Ref<HUDMenuController> hudmenuController;
  engine::Ref<engine::GameObject> CarControlsHUD;
  std::vector<engine::Ref<engine::GameObject>> Tutorial_States;
  engine::RoutineHandle stopcanvas_false;
  static inline engine::Ref<GameMaster> instance;
  bool _LOAD = false;
  bool isFail = false;
  engine::Ref<engine::Camera> camShake;     ///< not used
  engine::Ref<engine::GameObject> vehical;  ///< not used
  /// The run's one revive offer has been made: a further wreck fails the run.
  bool reviveOffered = false;
  /// Where the vehicle wrecked last.
  engine::Vector3 wreckPoint;

  void Start() override;
  void Update() override;

  void EnableMyTrack();
  void SpawnMyCar();
  /// Shows the finish effects of the placed track (the object tagged "FinishParticals");
  /// once shown after the finish they hide themselves 3 s later.
  void ShowFinishEffects();
  engine::Routine CanvasEnable_Delay();
  /// After a revive was paid: the vehicle stands at rest at the last safe point of the road
  /// behind the wreck, facing along the road, engine running, and the run is live again.
  void ContinueAfterWreck();
  /// The pose of the last safe point of the road at least kReviveSetBack metres behind
  /// `wreckAt`: on solid ground that is no hazard and clear of every hazard. Falls back to
  /// the spawn point; false when there is neither.
  bool SafePointBehind(engine::Vector3 wreckAt, engine::Vector3& position,
                       engine::Quaternion& rotation) const;

  static constexpr float kReviveSetBack = 12.0f;
  /// Horizontal distance a revive point keeps from the centre of any hazard.
  static constexpr float kHazardClearance = 7.0f;
  /// Hazards wider than this are floors under the track, never in the way of a point.
  static constexpr float kFloorSize = 60.0f;

  /// "{0:00}:{1:00}": minutes and seconds, each at least two digits.
  static std::string FormatClock(int minutes, int seconds);
  /// Advances an elapsed clock by the frame's game time and shows it on the HUD, as both the
  /// level run and the free-roam controller do.
  static void TickClock(bool running, engine::TickTimer& timer, int& mints, int& sec,
                        HUDMenuController* hud);

 private:
  /// The finish effects of the placed track, hidden until the finish.
  engine::Ref<engine::GameObject> finishEffects_;
  /// The vehicle this run placed.
  engine::Ref<engine::GameObject> car_;
};
