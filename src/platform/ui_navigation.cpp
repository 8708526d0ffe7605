// Keyboard and gamepad navigation: which screen has the keys, which buttons it offers, the
// nearest one in a direction, and the frame drawn around the selection.

#include "platform/ui_navigation.h"

#include <algorithm>
#include <cmath>

#include "platform/clock.h"
#include "platform/ui_scroll.h"
#include "platform/ui_slider.h"
#include "platform/vehicle_physics.h"

namespace engine {
namespace {

// A held direction repeats like a held key in a text field.
constexpr float kRepeatDelay = 0.45f;
constexpr float kRepeatInterval = 0.12f;
constexpr float kStickPush = 0.5f;

struct NavState {
  std::vector<KeyboardNavigation*> roots;
  Ref<Button> selected;
  Vector2 heldDirection;
  float untilRepeat = 0;
};

NavState& N() {
  static NavState state;
  return state;
}

// Sibling indices from the root down: draw order compares these lexicographically.
std::vector<int> TreePath(const GameObject& go) {
  std::vector<int> path;
  for (const Transform* t = &go.transform(); t; t = t->parent())
    path.push_back(t->GetSiblingIndex());
  std::reverse(path.begin(), path.end());
  return path;
}

Canvas* RootCanvas(const GameObject& go) {
  Canvas* root = nullptr;
  for (const Transform* t = &go.transform(); t; t = t->parent())
    if (Canvas* c = t->gameObject().GetComponent<Canvas>(); c && c->enabled()) root = c;
  return root;
}

// Where an object is drawn: the index of its root canvas among the shown ones (-1: none),
// then its place in that canvas's tree.
struct DrawOrder {
  long canvas = -1;
  std::vector<int> path;
  bool operator<(const DrawOrder& o) const {
    return canvas != o.canvas ? canvas < o.canvas : path < o.path;
  }
};

DrawOrder DrawOrderOf(const GameObject& go, Canvas* canvas, const std::vector<Canvas*>& canvases) {
  auto it = std::find(canvases.begin(), canvases.end(), canvas);
  if (it == canvases.end()) return {};
  return {it - canvases.begin(), TreePath(go)};
}

// A screen's object often holds its canvas instead of lying under one: then the screen is
// drawn where the first shown canvas below it is.
Canvas* ScreenCanvas(const GameObject& go) {
  if (Canvas* above = RootCanvas(go)) return above;
  for (Canvas* c : go.GetComponentsInChildren<Canvas>())
    if (c->isActiveAndEnabled()) return c;
  return nullptr;
}

bool VehicleDrives() {
  VehiclePhysics* v = VehiclePhysics::current();
  return v && v->isActiveAndEnabled() && v->engineRunning() && Time::timeScale > 0;
}

Vector2 CentreOf(const Button& b) { return ScreenBoxOf(PlacementOf(b.gameObject())).center(); }

bool InView(const ScreenPlacement& p) {
  if (!p.masked) return true;
  Rect box = ScreenBoxOf(p);
  return box.x < p.mask.xMax() && box.xMax() > p.mask.x && box.y < p.mask.yMax() &&
         box.yMax() > p.mask.y;
}

// Under the content of a scroll view, which can bring it into view.
bool Scrollable(const Button& b) {
  ScrollRect* s = ScrollRect::Above(&b.gameObject());
  if (!s) return false;
  for (const Transform* t = &b.transform(); t; t = t->parent())
    if (&t->gameObject() == &s->content->gameObject()) return true;
  return false;
}

// The direction pressed this frame, repeats of a held one included; zero for none.
Vector2 PressedDirection() {
  NavState& n = N();
  struct Way {
    KeyCode key;
    GamepadButton pad;
    Vector2 dir;
  };
  static const Way ways[] = {{KeyCode::Up, GamepadButton::DpadUp, {0, 1}},
                             {KeyCode::Down, GamepadButton::DpadDown, {0, -1}},
                             {KeyCode::Left, GamepadButton::DpadLeft, {-1, 0}},
                             {KeyCode::Right, GamepadButton::DpadRight, {1, 0}}};
  Vector2 held, fresh;
  for (const Way& w : ways) {
    if (Input::GetKeyDown(w.key) || Input::GetGamepadButtonDown(w.pad)) fresh = w.dir;
    if (Input::GetKey(w.key) || Input::GetGamepadButton(w.pad)) held = w.dir;
  }
  if (held == Vector2{} && Input::gamepadConnected()) {
    float x = Input::GetGamepadAxis(GamepadAxis::LeftX),
          y = Input::GetGamepadAxis(GamepadAxis::LeftY);
    if (std::max(std::fabs(x), std::fabs(y)) >= kStickPush)
      held = std::fabs(x) > std::fabs(y) ? Vector2{x > 0 ? 1.0f : -1.0f, 0}
                                         : Vector2{0, y > 0 ? 1.0f : -1.0f};
  }
  if (fresh == Vector2{} && !(held == Vector2{}) && !(held == n.heldDirection)) fresh = held;
  if (!(fresh == Vector2{})) {
    n.heldDirection = fresh;
    n.untilRepeat = kRepeatDelay;
    return fresh;
  }
  if (held == Vector2{} || !(held == n.heldDirection)) {
    n.heldDirection = held;
    return {};
  }
  n.untilRepeat -= Time::unscaledDeltaTime;
  if (n.untilRepeat > 0) return {};
  n.untilRepeat += kRepeatInterval;
  return held;
}

bool PointerUsed() {
  if (Input::GetAxisRaw("Mouse X") != 0 || Input::GetAxisRaw("Mouse Y") != 0) return true;
  for (int b = 0; b < 3; ++b)
    if (Input::GetMouseButtonDown(b)) return true;
  for (const Touch& t : Input::touches())
    if (t.phase == TouchPhase::Began) return true;
  return false;
}

// Where a fresh selection starts: the button under the mouse, the screen's first one, or
// the top-left one in view.
Button* StartButton(const KeyboardNavigation& root, const std::vector<Button*>& candidates) {
  if (candidates.empty()) return nullptr;
  for (Button* b : candidates)
    if (b->state() == SelectionState::Highlighted) return b;
  for (const Ref<Button>& ref : root.firstSelected)
    if (Button* first = ref.Get())
      if (std::find(candidates.begin(), candidates.end(), first) != candidates.end()) return first;
  Button* best = nullptr;
  Rect bestBox;
  for (Button* b : candidates) {
    ScreenPlacement p = PlacementOf(b->gameObject());
    if (!InView(p)) continue;
    Rect box = ScreenBoxOf(p);
    bool sameRow = best && std::fabs(box.center().y - bestBox.center().y) < bestBox.height * 0.5f;
    if (!best || (sameRow ? box.x < bestBox.x : box.center().y > bestBox.center().y)) {
      best = b;
      bestBox = box;
    }
  }
  return best ? best : candidates.front();
}

}  // namespace

void KeyboardNavigation::OnEnable() {
  auto& r = N().roots;
  if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

void KeyboardNavigation::OnDisable() { std::erase(N().roots, this); }
KeyboardNavigation::~KeyboardNavigation() { std::erase(N().roots, this); }

Button* UINavigation::selected() {
  Button* b = N().selected.Get();
  return b && b->selected_ ? b : nullptr;
}

void UINavigation::Select(Button* button) {
  NavState& n = N();
  if (Button* old = n.selected.Get()) old->selected_ = false;
  n.selected = button;
  if (!button) return;
  button->selected_ = true;
  // Outer views first, so that an inner view is measured where the outer one put it.
  std::vector<ScrollRect*> views;
  for (const GameObject* at = &button->gameObject(); ScrollRect* s = ScrollRect::Above(at);) {
    views.push_back(s);
    Transform* up = s->transform().parent();
    if (!up) break;
    at = &up->gameObject();
  }
  for (auto it = views.rbegin(); it != views.rend(); ++it)
    (*it)->ScrollIntoView(button->gameObject());
}

KeyboardNavigation* UINavigation::ActiveRoot() {
  NavState& n = N();
  if (n.roots.empty() || VehicleDrives()) return nullptr;
  std::vector<Canvas*> canvases = ActiveCanvases();
  KeyboardNavigation* top = nullptr;
  DrawOrder topOrder;
  for (KeyboardNavigation* k : n.roots) {
    if (!k->isActiveAndEnabled()) continue;
    DrawOrder order = DrawOrderOf(k->gameObject(), ScreenCanvas(k->gameObject()), canvases);
    if (order.canvas < 0) continue;
    if (!top || topOrder < order) {
      top = k;
      topOrder = std::move(order);
    }
  }
  return top;
}

std::vector<Button*> UINavigation::Candidates(const KeyboardNavigation& root) {
  std::vector<Button*> out;
  for (Button* b : root.gameObject().GetComponentsInChildren<Button>()) {
    if (!b->isActiveAndEnabled() || !b->IsInteractable()) continue;
    ScreenPlacement p = PlacementOf(b->gameObject());
    if (!p.valid || !p.blocksRaycasts || p.alpha <= 0) continue;
    if (!InView(p) && !Scrollable(*b)) continue;
    out.push_back(b);
  }
  return out;
}

Button* UINavigation::FindInDirection(const Button& from, Vector2 dir,
                                      const std::vector<Button*>& candidates) {
  Vector2 origin = CentreOf(from);
  Button* best[2] = {nullptr, nullptr};  // within the cone, then anywhere on that side
  float bestScore[2] = {0, 0};
  for (Button* c : candidates) {
    if (c == &from) continue;
    Vector2 v = CentreOf(*c) - origin;
    float along = v.x * dir.x + v.y * dir.y;
    if (along <= 1.0f) continue;
    float across = std::fabs(v.x * dir.y - v.y * dir.x);
    // Straight ahead beats a nearer button off to the side.
    float score = along + 2 * across;
    int tier = across <= along * 1.8f ? 0 : 1;
    if (!best[tier] || score < bestScore[tier]) {
      best[tier] = c;
      bestScore[tier] = score;
    }
  }
  return best[0] ? best[0] : best[1];
}

void UINavigation::Step() {
  KeyboardNavigation* root = ActiveRoot();
  Vector2 dir = root ? PressedDirection() : Vector2{};
  if (!root || PointerUsed()) {
    if (selected()) Clear();
    return;
  }
  std::vector<Button*> candidates;
  Button* current = selected();
  bool fresh = !(dir == Vector2{});
  if (current || fresh) candidates = Candidates(*root);
  if (current && std::find(candidates.begin(), candidates.end(), current) == candidates.end()) {
    Clear();
    current = nullptr;
  }
  // A selected slider takes Left and Right (held, they repeat) as steps of its value.
  if (fresh && current && dir.y == 0)
    if (auto* slider = dynamic_cast<Slider*>(current)) {
      slider->Step(dir.x);
      fresh = false;
    }
  if (fresh) {
    Button* next =
        current ? FindInDirection(*current, dir, candidates) : StartButton(*root, candidates);
    if (next && next != current) Select(next);
    current = selected();
  }
  if (current &&
      (Input::GetKeyDown(KeyCode::Return) || Input::GetGamepadButtonDown(GamepadButton::South)))
    current->Press();
}

void UINavigation::Reset() {
  NavState& n = N();
  if (Button* b = n.selected.Get()) b->selected_ = false;
  n.selected.Reset();
  n.heldDirection = {};
  n.untilRepeat = 0;
}

bool DrawnOver(const GameObject& a, const GameObject& b) {
  std::vector<Canvas*> canvases = ActiveCanvases();
  return DrawOrderOf(b, RootCanvas(b), canvases) < DrawOrderOf(a, RootCanvas(a), canvases);
}

namespace {

// A ring of thickness t just outside `inner`.
void AddRing(const Rect& inner, float t, uint32_t color, UIDrawList& out) {
  Rect o{inner.x - t, inner.y - t, inner.width + 2 * t, inner.height + 2 * t};
  Vector2 uv{0.5f, 0.5f};
  out.AddQuad(nullptr, {o.x, o.y}, {o.xMax(), o.y + t}, uv, uv, color);
  out.AddQuad(nullptr, {o.x, o.yMax() - t}, {o.xMax(), o.yMax()}, uv, uv, color);
  out.AddQuad(nullptr, {o.x, o.y + t}, {o.x + t, o.yMax() - t}, uv, uv, color);
  out.AddQuad(nullptr, {o.xMax() - t, o.y + t}, {o.xMax(), o.yMax() - t}, uv, uv, color);
}

}  // namespace

void AddSelectionFrame(const Button& button, const ScreenPlacement& place, UIDrawList& out) {
  // A bright band edged with dark on both sides reads at a glance over any backdrop, a pale
  // sky as well as a dark panel.
  Rect r = ScreenBoxOf(place);
  float gap = std::max(2.0f, 3.0f * place.scale);
  float band = std::max(3.0f, 7.0f * place.scale), edge = std::max(1.0f, 2.0f * place.scale);
  Color bright = button.colors.selectionFrameColor;
  bright.a *= place.alpha;
  Color dark(0.04f, 0.05f, 0.08f, 0.85f * place.alpha);
  Rect inner{r.x - gap, r.y - gap, r.width + 2 * gap, r.height + 2 * gap};
  AddRing(inner, edge, PackColor(dark), out);
  Rect mid{inner.x - edge, inner.y - edge, inner.width + 2 * edge, inner.height + 2 * edge};
  AddRing(mid, band, PackColor(bright), out);
  Rect outer{mid.x - band, mid.y - band, mid.width + 2 * band, mid.height + 2 * band};
  AddRing(outer, edge, PackColor(dark), out);
}

}  // namespace engine
