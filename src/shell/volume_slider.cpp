/*
 * Ties a slider and its number to one stored volume.
 */
#include "shell/volume_slider.h"

#include <cmath>
#include <string>

void VolumeSlider::OnEnable() {
  int percent = player_settings::GetVolume(which);
  if (engine::Slider* s = slider.Get()) {
    s->minValue = 0;
    s->maxValue = 100;
    s->wholeNumbers = true;
    // The slider can outlive this component, so the callback checks a Ref instead of capturing a
    // bare pointer.
    engine::Ref<VolumeSlider> self(this);
    s->onValueChanged = [self](float value) {
      if (VolumeSlider* me = self.Get()) me->Changed(value);
    };
    // Without notification, merely showing the page does not save the volume again.
    s->SetValueWithoutNotify(static_cast<float>(percent));
  }
  ShowValue(percent);
}

void VolumeSlider::Changed(float value) {
  int percent = static_cast<int>(std::lround(value));
  player_settings::SetVolume(which, percent);
  ShowValue(player_settings::GetVolume(which));
}

void VolumeSlider::ShowValue(int percent) {
  if (engine::Text* t = valueText.Get()) t->text = std::to_string(percent);
}
