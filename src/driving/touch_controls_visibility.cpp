/*
 * Copies the input system's touch state into one CanvasGroup on enabling and at each LateUpdate;
 * Awake takes the assigned group, else finds or adds one on this object.
 */
#include "driving/touch_controls_visibility.h"

#include "platform/input.h"

void TouchControlsVisibility::Awake() {
  if (!group) group = gameObject().GetComponent<engine::CanvasGroup>();
  if (!group) group = gameObject().AddComponent<engine::CanvasGroup>();
}

void TouchControlsVisibility::OnEnable() { Apply(); }

void TouchControlsVisibility::LateUpdate() { Apply(); }

void TouchControlsVisibility::Apply() {
  engine::CanvasGroup* g = group.Get();
  if (!g) return;
  bool touch = engine::Input::TouchInUse();
  g->alpha = touch ? 1.0f : 0.0f;
  g->interactable = touch;
  g->blocksRaycasts = touch;
}
