#pragma once
// One volume slider of the audio page: shows the stored volume whenever it is shown, and
// saves and applies each change at once, with its value written beside it.

#include "platform/ui_slider.h"
#include "shell/player_settings.h"

class VolumeSlider : public engine::Component {
 public:
  player_settings::Volume which = player_settings::Volume::Master;
  engine::Ref<engine::Slider> slider;
  engine::Ref<engine::Text> valueText;  ///< "80"

  void OnEnable() override;

 private:
  void Changed(float value);
  void ShowValue(int percent);
};
