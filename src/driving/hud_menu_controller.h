#pragma once
// The HUD, the screen on top while driving: elapsed time and level number, the star timer,
// the control style, and the delayed switches to the result screens.

#include <vector>

#include "menu/i_menu_controller.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/scene.h"
#include "platform/ui.h"

class GameMaster;

class HUDMenuController : public IMenuController {
 public:
  HUDMenuController();

  engine::Ref<GameMaster> _gameMaster;
  engine::Ref<engine::Text> TimeLabel;
  engine::Ref<engine::Text> LevelNumberLabel;
  bool isTimerRunning = true;
  /// The star timer: game seconds since the HUD was last enabled, in whole clock ticks so
  /// that the star limits are met to the frame.
  engine::TickTimer timer;
  engine::Ref<IMenuController> LevelComplete;
  engine::Ref<IMenuController> LevelFailed;
  engine::Ref<IMenuController> RivivePanel;
  engine::Ref<IMenuController> FreeTimeWatchAd;
  engine::Ref<engine::GameObject> loading;  ///< not used
  std::vector<engine::AudioClipRef> LevelCompleteClip;
  engine::Ref<engine::AudioSource> LevelCompleteSound;
  static inline engine::Ref<HUDMenuController> instance;
  /// Offered while the arrow style is active (switches to the wheel).
  engine::Ref<engine::Button> steeringbtn;
  /// Offered while the steering-wheel style is active (switches to the arrows).
  engine::Ref<engine::Button> ArrowBtn;

  void OnEnable() override;
  void OnDisable() override;
  /// A screen laid over the HUD (the pause screen) took the banners away: the HUD, on top
  /// again, shows its own.
  void IsFocus(bool focus) override;
  void Start() override;
  /// Replaces the screen base's step: the back key does nothing while driving.
  void Update() override;

  void OnLevelComplete() override;
  void OnLevelFailed() override;
  void OnLevelRevive() override;
  void OnFreeTimeWatchVideo() override;

  void ActiveComplete();
  void ActiveFail();
  void ActiveRevive();
  void ActiveWatchVideo();

  void carControl();
  /// Handler of the two style buttons, keyed by the pressed button's object name.
  void ControllButton_Method(engine::Button* button);
  void Resume();

  static constexpr int kTouchButtonsMode = 0;
  static constexpr int kSteeringWheelMode = 2;
};
