#pragma once
// The settings panel over the main menu: music and sound on and off, the graphics quality and
// the driving control style. A plain panel, not a menu-stack screen: it arranges its buttons
// each time it is shown, and each setting is saved the moment it changes.

#include "platform/scene.h"

class SettingsMenuController : public engine::Component {
 public:
  SettingsMenuController();

  engine::Ref<engine::GameObject> MusicON;
  engine::Ref<engine::GameObject> MusicOFF;
  engine::Ref<engine::GameObject> SoundON;
  engine::Ref<engine::GameObject> SoundOFF;
  engine::Ref<engine::GameObject> QBormal;  ///< shown while the quality index is 1 (normal)
  engine::Ref<engine::GameObject> QLow;     ///< shown while it is 0 (low)
  engine::Ref<engine::GameObject> Qhigh;    ///< shown while it is 2 (high)
  engine::Ref<engine::GameObject> Steering;
  engine::Ref<engine::GameObject> ArrowButtons;

  void OnEnable() override;

  void MusicON_Method();
  void MusicOFF_Method();
  void SoundON_Method();
  void SoundOOF_Method();
  void Steering_Method();
  void ControllButton_Method();
  /// 0, 1 or 2 select engine quality 1, 3 or 5; any index is stored.
  void QualitySetter_Method(int index);
  void MusicValueChanged();
  void SoundValueChanged();
  /// Writes the settings-store key "CarControl"; nothing reads it.
  void busControll(int index);
  /// Opens the configured more-games link (shipped empty).
  void MoreGames();

  static constexpr float kOnVolume = 0.6f;
};
