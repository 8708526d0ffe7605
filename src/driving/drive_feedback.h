#pragma once
// What the player sees and hears at the turning points of a drive: "GO!" as the controls come
// alive, "WRECKED" with a crash and a shake of the chase camera at a wreck, and the reset hint
// while the vehicle is stuck. Its banners sit on a canvas of their own above the HUD and the
// result screens, and fade in real time, so a wreck's banner plays on over the start of the
// revive offer while that holds the clock. Found by its component kind.

#include "platform/audio.h"
#include "platform/scene.h"
#include "platform/ui.h"

class DriveFeedback : public engine::Component {
 public:
  engine::Ref<engine::CanvasGroup> GoBanner;
  engine::Ref<engine::CanvasGroup> WreckedBanner;
  engine::Ref<engine::GameObject> ResetHint;
  engine::Ref<engine::AudioSource> CrashSound;

  /// The start: "GO!" pops up large and has faded out kGoSeconds later.
  void ShowGo();
  /// A wreck: the banner, the crash sound at the effects volume (the music ducks under it)
  /// and a short camera shake.
  void ShowWrecked();
  void ShowResetHint(bool shown);
  void Update() override;

  /// The feedback of the loaded scene, or null.
  static DriveFeedback* Find();

  static constexpr float kGoSeconds = 0.9f;
  static constexpr float kGoHold = 0.4f;  ///< fully shown this long, then fading
  static constexpr float kWreckedSeconds = 1.5f;
  static constexpr float kWreckedHold = 1.0f;
  static constexpr float kShakeSeconds = 0.45f;
  static constexpr float kShakeMetres = 0.3f;
  static constexpr float kMusicDuck = 0.5f;  ///< what the music keeps under a wreck

 private:
  // Alpha of a banner `age` seconds into its showing, shown in full for `hold`.
  static float Fade(float age, float hold, float seconds);
  void Step(engine::CanvasGroup* banner, float& age, float hold, float seconds, float dt);
  float goAge_ = -1.0f, wreckedAge_ = -1.0f;  // negative: not showing
};
