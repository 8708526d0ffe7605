/*
 * Keeps one cleaned number and draws from it. Pointer presses, drags and key steps all go through
 * SetValue, which stores the number, moves the fill and handle, and only then calls the listener.
 * Limits can be changed directly, but the display follows only at the next set or at Start.
 */
#include "platform/ui_slider.h"

#include <algorithm>
#include <cmath>

#include "platform/ui_scroll.h"

namespace engine {

float Slider::Clean(float v) const {
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  // NaN or infinity becomes the lower limit.
  if (!std::isfinite(v)) v = lo;
  v = std::clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v) {
  float before = value_;
  SetValueWithoutNotify(v);
  // Compares cleaned values, so pushing on past a limit makes no further calls.
  if (value_ != before && onValueChanged) onValueChanged(value_);
}

void Slider::SetValueWithoutNotify(float v) {
  value_ = Clean(v);
  Show();
}

float Slider::normalizedValue() const {
  float span = maxValue - minValue;
  return span == 0 ? 0.0f : std::clamp((value_ - minValue) / span, 0.0f, 1.0f);
}

void Slider::Step(float direction) {
  if (direction == 0 || !IsInteractable()) return;
  SetValue(value_ + std::copysign(keyStep, direction));
}

void Slider::Start() { Show(); }

void Slider::OnPointerDown(PointerEventData& e) {
  Button::OnPointerDown(e);
  // A press anywhere on the track jumps there; a drag goes on from it.
  if (IsInteractable()) SetFromScreenX(e.position.x);
}

void Slider::OnDrag(PointerEventData& e) {
  if (IsInteractable()) SetFromScreenX(e.position.x);
}

void Slider::SetFromScreenX(float x) {
  Rect box = ScreenBoxOf(PlacementOf(gameObject()));
  if (box.width <= 0) return;
  float t = std::clamp((x - box.x) / box.width, 0.0f, 1.0f);
  SetValue(minValue + t * (maxValue - minValue));
}

void Slider::Show() {
  float t = normalizedValue();
  if (Image* f = fill.Get()) f->fillAmount = t;
  if (RectTransform* h = handle.Get()) {
    auto* track = gameObject().GetComponent<RectTransform>();
    float width = track ? track->rect().width : 0;
    // On a 200 wide track 0.75 puts the handle 50 right of centre.
    h->anchoredPosition.x = (t - 0.5f) * width;
  }
}

}  // namespace engine
