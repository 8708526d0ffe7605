// The scroll rect: content bounds measured from the live layout in screen pixels, moves
// applied to the content's anchored position.

#include "platform/ui_scroll.h"

#include <algorithm>
#include <cmath>

#include "platform/clock.h"

namespace engine {
namespace {

float& At(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

}  // namespace

// Turns the four corners about the pivot and boxes them, so a 100 x 20 rect turned 90 degrees
// about its centre gives a 20 x 100 box. Under a thousandth of a degree the rect is returned
// unchanged.
Rect ScreenBoxOf(const ScreenPlacement& p) {
  if (std::fabs(p.rotation) < 1e-3f) return p.rect;
  float c = std::cos(p.rotation * kDeg2Rad), s = std::sin(p.rotation * kDeg2Rad);
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (Vector2 k : {Vector2{p.rect.x, p.rect.y}, Vector2{p.rect.xMax(), p.rect.y},
                    Vector2{p.rect.x, p.rect.yMax()}, Vector2{p.rect.xMax(), p.rect.yMax()}}) {
    Vector2 d = k - p.pivot;
    Vector2 q{p.pivot.x + d.x * c - d.y * s, p.pivot.y + d.x * s + d.y * c};
    x0 = std::min(x0, q.x);
    y0 = std::min(y0, q.y);
    x1 = std::max(x1, q.x);
    y1 = std::max(y1, q.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

void ScrollEvent::Invoke(Vector2 value) {
  // Runs over a copy, so a listener may add or clear listeners during the call; the change counts
  // from the next Invoke.
  auto listeners = listeners_;
  for (auto& l : listeners) l(value);
}

ScrollRect* ScrollRect::Above(const GameObject* object) {
  for (const Transform* t = object ? &object->transform() : nullptr; t; t = t->parent())
    for (ScrollRect* s : t->gameObject().GetComponents<ScrollRect>())
      if (s->isActiveAndEnabled() && s->content) return s;
  return nullptr;
}

Rect ScrollRect::viewRect() const {
  const GameObject& view = viewport ? viewport->gameObject() : gameObject();
  ScreenPlacement p = PlacementOf(view);
  return p.valid ? ScreenBoxOf(p) : Rect{};
}

// Reads the layout as it stands now. The edge arrays have no initial values, so callers check
// valid before using them; it is set only with content, both placements and a positive scale,
// which the callers divide by.
ScrollRect::Extents ScrollRect::Measure() const {
  Extents ex;
  RectTransform* c = content.Get();
  if (!c) return ex;
  ScreenPlacement cp = PlacementOf(c->gameObject());
  const GameObject& view = viewport ? viewport->gameObject() : gameObject();
  ScreenPlacement vp = PlacementOf(view);
  if (!cp.valid || !vp.valid) return ex;
  // Anchored positions are in the units of the content's parent.
  Transform* parent = c->transform().parent();
  ScreenPlacement pp = parent ? PlacementOf(parent->gameObject()) : ScreenPlacement{};
  ex.scale = pp.valid && pp.scale > 0 ? pp.scale : cp.scale;
  if (ex.scale <= 0) return ex;
  Rect cr = ScreenBoxOf(cp), vr = ScreenBoxOf(vp);
  ex.cmin[0] = cr.x;
  ex.cmax[0] = cr.xMax();
  ex.cmin[1] = cr.y;
  ex.cmax[1] = cr.yMax();
  ex.vmin[0] = vr.x;
  ex.vmax[0] = vr.xMax();
  ex.vmin[1] = vr.y;
  ex.vmax[1] = vr.yMax();
  ex.pivot[0] = c->pivot.x;
  ex.pivot[1] = c->pivot.y;
  ex.valid = true;
  return ex;
}

// Works out how far a proposed move overshoots. With the view at 0..400 pixels, content at
// -600..400 and scale 2, a delta of -50 units puts the content at -700..300; its upper edge falls
// 100 pixels short, so 50 units come back.
Vector2 ScrollRect::Offset(const Extents& ex, Vector2 delta) const {
  Vector2 out;
  if (!ex.valid) return out;
  for (int i = 0; i < 2; ++i) {
    if (!(i == 0 ? horizontal : vertical)) continue;
    float cmin = ex.cmin[i] + At(delta, i) * ex.scale, cmax = ex.cmax[i] + At(delta, i) * ex.scale;
    float excess = (ex.vmax[i] - ex.vmin[i]) - (cmax - cmin);
    if (excess > 0) {
      // Content shorter than the view: it stands in for a view-sized box placed by its pivot.
      cmin -= excess * ex.pivot[i];
      cmax += excess * (1 - ex.pivot[i]);
    }
    float off = 0;
    if (cmin > ex.vmin[i])
      off = ex.vmin[i] - cmin;
    else if (cmax < ex.vmax[i])
      off = ex.vmax[i] - cmax;
    At(out, i) = off / ex.scale;
  }
  return out;
}

// delta must be the distance from the position ex was measured at to pos, or the offset found
// belongs to another place. Axes already within bounds keep their exact value; only a corrected
// one is rounded.
Vector2 ScrollRect::Clamped(const Extents& ex, Vector2 pos, Vector2 delta) const {
  Vector2 off = Offset(ex, delta);
  for (int i = 0; i < 2; ++i) {
    if (At(off, i) == 0) continue;
    // The end is found in screen pixels; the way back through the canvas scale leaves float
    // dust at any screen size but the reference one. An end stays on a 1/1024 unit grid, so a
    // list at its end reads the same at every size.
    At(pos, i) = std::round((At(pos, i) + At(off, i)) * 1024.0f) / 1024.0f;
  }
  return pos;
}

// Scroll moves end here, so a locked axis keeps its position whatever the caller worked out for
// it.
void ScrollRect::MoveContent(Vector2 position) {
  RectTransform* c = content.Get();
  if (!c) return;
  if (!horizontal) position.x = c->anchoredPosition.x;
  if (!vertical) position.y = c->anchoredPosition.y;
  c->anchoredPosition = position;
}

Vector2 ScrollRect::normalizedPosition() const {
  Extents ex = Measure();
  Vector2 out;
  if (!ex.valid) return out;
  for (int i = 0; i < 2; ++i) {
    // Content at -600..400 in a view at 0..400 hides 600 pixels and reads 600 / 600 = 1, its top
    // end. Nothing clamps the quotient, so content pulled past an end reads outside 0..1.
    float hidden = (ex.cmax[i] - ex.cmin[i]) - (ex.vmax[i] - ex.vmin[i]);
    if (hidden <= 0.5f)
      At(out, i) = ex.vmin[i] > ex.cmin[i] + 0.5f ? 1.0f : 0.0f;
    else
      At(out, i) = (ex.vmin[i] - ex.cmin[i]) / hidden;
  }
  return out;
}

void ScrollRect::SetNormalizedPosition(Vector2 value) {
  Extents ex = Measure();
  RectTransform* c = content.Get();
  if (!ex.valid || !c) return;
  Vector2 pos = c->anchoredPosition;
  for (int i = 0; i < 2; ++i) {
    float hidden = (ex.cmax[i] - ex.cmin[i]) - (ex.vmax[i] - ex.vmin[i]);
    float v = At(value, i);
    if (hidden <= 0.5f || !std::isfinite(v)) continue;
    float wantMin = ex.vmin[i] - v * hidden;
    At(pos, i) += (wantMin - ex.cmin[i]) / ex.scale;
  }
  MoveContent(pos);
  StopMovement();
}

void ScrollRect::SetHorizontalNormalizedPosition(float value) {
  SetNormalizedPosition({value, normalizedPosition().y});
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
  SetNormalizedPosition({normalizedPosition().x, value});
}

void ScrollRect::ScrollIntoView(const GameObject& item, float margin) {
  Extents ex = Measure();
  RectTransform* c = content.Get();
  ScreenPlacement ip = PlacementOf(item);
  if (!ex.valid || !c || !ip.valid) return;
  Rect r = ScreenBoxOf(ip);
  float imin[2] = {r.x, r.y}, imax[2] = {r.xMax(), r.yMax()};
  Vector2 pos = c->anchoredPosition;
  float m = std::max(margin, 0.0f) * ex.scale;
  for (int i = 0; i < 2; ++i) {
    if (!(i == 0 ? horizontal : vertical)) continue;
    float view = ex.vmax[i] - ex.vmin[i];
    // The margin shrinks to half the spare room, so a 90 pixel item in a 100 pixel view gets 5 on
    // each side, and an item longer than the view gets none.
    float pad = std::min(m, std::max(0.0f, (view - (imax[i] - imin[i])) * 0.5f));
    float move = 0;  // screen pixels the content moves
    if (imin[i] - pad < ex.vmin[i])
      move = ex.vmin[i] + pad - imin[i];
    else if (imax[i] + pad > ex.vmax[i])
      move = ex.vmax[i] - pad - imax[i];
    At(pos, i) += move / ex.scale;
  }
  if (movementType == MovementType::Clamped) pos = Clamped(ex, pos, pos - c->anchoredPosition);
  MoveContent(pos);
  StopMovement();
}

void ScrollRect::PointerDown(const PointerEventData& e) {
  // A second pointer must not replace the anchor of a drag in progress.
  if (dragPointer_) return;
  StopMovement();
  pressPointerId_ = e.pointerId;
  pressPointer_ = e.position;
  if (RectTransform* c = content.Get()) pressContent_ = c->anchoredPosition;
}

bool ScrollRect::BeginDrag(const PointerEventData& e) {
  if (dragPointer_ || !content || !isActiveAndEnabled()) return false;
  if (pressPointerId_ != e.pointerId) {
    // The press went to another view first: follow from where the pointer is now.
    pressPointer_ = e.position;
    pressContent_ = content->anchoredPosition;
  }
  dragPointer_ = e.pointerId;
  StopMovement();
  Drag(e);
  return true;
}

void ScrollRect::Drag(const PointerEventData& e) {
  if (!dragPointer_ || *dragPointer_ != e.pointerId || !content) return;
  Extents ex = Measure();
  if (!ex.valid) return;
  // The content follows the pointer from the press on, threshold included.
  Vector2 pos = pressContent_ + (e.position - pressPointer_) / ex.scale;
  if (movementType == MovementType::Clamped)
    pos = Clamped(ex, pos, pos - content->anchoredPosition);
  MoveContent(pos);
}

void ScrollRect::EndDrag(const PointerEventData& e) {
  if (!dragPointer_ || *dragPointer_ != e.pointerId) return;
  // The last move has to come before the reset, because Drag ignores a pointer that is not being
  // followed.
  Drag(e);
  dragPointer_.reset();
  pressPointerId_ = -2;
  if (!inertia) StopMovement();
}

void ScrollRect::Scroll(Vector2 notches) {
  RectTransform* c = content.Get();
  if (!c || !isActiveAndEnabled()) return;
  Vector2 delta;  // content units
  if (vertical && !horizontal) {
    // One notch up at the default sensitivity moves the content 60 units down, towards its top
    // end; the stronger of the two axes is used, so a sideways wheel also turns a vertical list.
    delta.y = -(std::fabs(notches.x) > std::fabs(notches.y) ? -notches.x : notches.y);
  } else if (horizontal && !vertical) {
    // A plain wheel turns a sideways list: down goes on to the right.
    delta.x = std::fabs(notches.x) > std::fabs(notches.y) ? -notches.x : notches.y;
  } else {
    delta = {-notches.x, -notches.y};
  }
  Vector2 pos = c->anchoredPosition + delta * scrollSensitivity;
  if (movementType == MovementType::Clamped)
    pos = Clamped(Measure(), pos, delta * scrollSensitivity);
  MoveContent(pos);
  StopMovement();
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content.Get();
  if (!c) return;
  float dt = Time::unscaledDeltaTime;
  Extents ex = Measure();
  if (!ex.valid) return;
  Vector2 start = c->anchoredPosition;
  if (!dragPointer_ && dt > 0) {
    Vector2 pos = start;
    if (inertia) {
      // Raising the rate to dt makes the slowdown independent of frame rate: 0.135 keeps about
      // 0.367 after half a second and 0.135 after two halves.
      float keep = std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
      for (int i = 0; i < 2; ++i) {
        float& v = At(velocity_, i);
        v *= keep;
        // Decay alone never reaches zero, so under one unit a second the coasting ends.
        if (std::fabs(v) < 1.0f || !(i == 0 ? horizontal : vertical)) v = 0;
        At(pos, i) += v * dt;
      }
    } else {
      velocity_ = {};
    }
    // This runs at rest too, so content left outside its bounds by a layout change or a set
    // position is brought back.
    if (movementType == MovementType::Clamped) {
      Vector2 off = Offset(ex, pos - start);
      // Coasting into an end stops there.
      if (off.x != 0) velocity_.x = 0;
      if (off.y != 0) velocity_.y = 0;
      pos = Clamped(ex, pos, pos - start);
    }
    if (!(pos == start)) MoveContent(pos);
  }
  Vector2 now = c->anchoredPosition;
  if (dragPointer_ && inertia && hasPrev_ && dt > 0) {
    Vector2 measured = (now - prevPosition_) / dt;
    // Blends in a sixth of the measured speed per frame at 60 frames a second, which evens out
    // jerky pointer input before release.
    velocity_ = velocity_ + (measured - velocity_) * std::min(dt * 10, 1.0f);
  }
  prevPosition_ = now;
  hasPrev_ = true;
  // The first measured position is only a baseline: listeners hear of later moves.
  if (!notified_) {
    notified_ = true;
    notifiedPosition_ = now;
  } else if (!(now == notifiedPosition_)) {
    notifiedPosition_ = now;
    onValueChanged.Invoke(normalizedPosition());
  }
}

void ScrollRect::OnDisable() {
  dragPointer_.reset();
  pressPointerId_ = -2;
  StopMovement();
  hasPrev_ = false;
}

void ScrollHandle::LateUpdate() {
  auto* place = gameObject().GetComponent<RectTransform>();
  if (!scroll || !place) return;
  // With travel 200 a vertical position of 0.25 puts the handle 150 units below the track's start.
  Vector2 n = scroll->normalizedPosition();
  // The content's top end is vertical position 1; the track starts at its top.
  place->anchoredPosition =
      vertical ? Vector2{0, -(1.0f - n.y) * travel} : Vector2{n.x * travel, 0};
}

}  // namespace engine
