#pragma once
// A horizontal slider: a track the pointer presses or drags to set a value, a fill up to
// the value and a handle at it. It is a Button, so it takes the keyboard and gamepad
// selection and the hover and pressed tints (its target graphic is the handle); while it is
// selected, Left and Right step its value instead of moving the selection.

#include <functional>

#include "platform/ui.h"

namespace engine {

class Slider final : public Button {
 public:
  float minValue = 0;
  float maxValue = 100;
  bool wholeNumbers = true;
  /// How far one press of Left or Right moves the value.
  float keyStep = 5;
  Ref<Image> fill;            ///< a horizontally filled image over the track
  Ref<RectTransform> handle;  ///< anchored at the track's centre; moved along it
  std::function<void(float)> onValueChanged;

  float value() const { return value_; }
  /// Clamps (and rounds with wholeNumbers), moves the fill and handle, and calls
  /// onValueChanged when the value changed.
  void SetValue(float v);
  /// The same without the call (showing a stored value).
  void SetValueWithoutNotify(float v);
  /// 0 at minValue, 1 at maxValue.
  float normalizedValue() const;
  /// One key step towards `direction`'s sign (the navigation calls it).
  void Step(float direction);

  void Start() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;

 private:
  float Clean(float v) const;
  void SetFromScreenX(float x);
  void Show();
  float value_ = 0;
};

}  // namespace engine
