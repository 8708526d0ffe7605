#pragma once
// Scroll views: a mask that clips a subtree to its rect (drawing and pointer hits both), and
// the scroll rect that moves a content rect inside a viewport by drag, wheel and inertia.

#include <functional>
#include <optional>
#include <vector>

#include "platform/ui.h"

namespace engine {

/// The screen box around a placement as it is turned on screen (pixels).
Rect ScreenBoxOf(const ScreenPlacement& place);

/// Clips the drawing and the raycasts of everything below its object to the object's rect
/// (axis-aligned: a turned mask clips to the box around it).
class RectMask2D final : public Component {};

/// Runs listeners with the scroll position (normalized, see ScrollRect) when it changed.
class ScrollEvent {
 public:
  void AddListener(std::function<void(Vector2)> listener) {
    listeners_.push_back(std::move(listener));
  }
  void RemoveAllListeners() { listeners_.clear(); }
  void Invoke(Vector2 value);

 private:
  std::vector<std::function<void(Vector2)>> listeners_;
};

/// Moves `content` inside `viewport` (this object's rect when empty): dragged by a pointer
/// that pressed anywhere inside (a button included, once the press moved past the drag
/// threshold: the button then gets no click), the mouse wheel over it, and inertia after a
/// drag. Clamped movement keeps the viewport covered by the content; content smaller than
/// the viewport rests against the side its pivot names.
///
/// Positions are the content's anchored position, in the canvas units of its parent, so a
/// position saved from `content->anchoredPosition` can be set back as it was.
class ScrollRect final : public Component {
 public:
  enum class MovementType { Unrestricted, Clamped };

  Ref<RectTransform> content;
  Ref<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Clamped;
  bool inertia = true;
  /// The share of its speed the content keeps after one second of coasting.
  float decelerationRate = 0.135f;
  /// Canvas units one wheel notch moves the content.
  float scrollSensitivity = 60.0f;
  /// After the content moved, once a frame, with normalizedPosition().
  ScrollEvent onValueChanged;

  /// Canvas units per second while coasting (or the pointer's while dragging).
  Vector2 velocity() const { return velocity_; }
  void SetVelocity(Vector2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = {}; }
  bool dragging() const { return dragPointer_.has_value(); }

  /// 0 shows the left (bottom) end of the content, 1 the right (top) end. Content that fits
  /// the viewport reads 0 (or 1 when it rests against the other side) and ignores sets.
  Vector2 normalizedPosition() const;
  void SetNormalizedPosition(Vector2 value);
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void SetHorizontalNormalizedPosition(float value);
  void SetVerticalNormalizedPosition(float value);

  /// Moves the content the least distance that shows `item` (something under the content)
  /// whole inside the viewport, `margin` canvas units in from its edges where it fits.
  void ScrollIntoView(const GameObject& item, float margin = 16.0f);

  /// The viewport's screen rectangle (pixels).
  Rect viewRect() const;

  // What the event system calls.
  /// A pointer pressed inside: coasting stops.
  void PointerDown(const PointerEventData& e);
  /// Returns whether this view took the drag (it follows one pointer at a time).
  bool BeginDrag(const PointerEventData& e);
  void Drag(const PointerEventData& e);
  void EndDrag(const PointerEventData& e);
  /// Wheel notches (y up positive, x right positive).
  void Scroll(Vector2 notches);

  /// The nearest enabled scroll rect on `object` or above it, or null.
  static ScrollRect* Above(const GameObject* object);

  void LateUpdate() override;
  void OnDisable() override;

 private:
  struct Extents {
    float cmin[2], cmax[2], vmin[2], vmax[2];
    float pivot[2];
    float scale = 1;  // screen pixels per unit of the content's anchored position
    bool valid = false;
  };
  Extents Measure() const;
  /// Units to add to a content position `delta` units away from the current one, to bring
  /// it back inside the bounds (only the scrolling axes).
  Vector2 Offset(const Extents& ex, Vector2 delta) const;
  /// pos (content units, moved by delta from where the content is) moved back inside its ends.
  Vector2 Clamped(const Extents& ex, Vector2 pos, Vector2 delta) const;
  void MoveContent(Vector2 position);

  Vector2 velocity_;
  std::optional<int> dragPointer_;
  Vector2 pressPointer_, pressContent_;
  int pressPointerId_ = -2;
  Vector2 prevPosition_;
  bool hasPrev_ = false;
  Vector2 notifiedPosition_;
  bool notified_ = false;
};

/// The handle of a scroll view's indicator: its object's rect, anchored at the start of its
/// track (the top for a vertical view, the left end for a horizontal one), follows the
/// view's position every frame, so it is right from the first frame a screen shows.
class ScrollHandle final : public Component {
 public:
  Ref<ScrollRect> scroll;
  bool vertical = true;
  /// Canvas units from the start of the track to its end, less the handle's length.
  float travel = 0;

  void LateUpdate() override;
};

}  // namespace engine
