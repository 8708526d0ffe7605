// Widgets: layout of rect transforms under canvases, drawing of images and texts, buttons
// and the pointer event system.

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "platform/log.h"
#include "platform/ui.h"
#include "platform/ui_navigation.h"
#include "platform/ui_scroll.h"
#include "platform/vehicle_controls.h"

namespace engine {
namespace {

// Turns pointer input into presses, drags, clicks and hover on UI objects, and turns the same
// object trees into draw lists. Both paths take the sorted root canvases from ActiveCanvases and
// descend with Walk, which derives each child's screen placement from its parent's, so hit areas
// and drawn rects agree. UISystem keeps one PointerState per finger or mouse between frames, and a
// press has to begin before it can be held or ended. Events go to the nearest object up the tree
// with a non-passive component; buttons store the outcome as flags, and drawing reads those flags
// back as tints.
std::vector<Canvas*>& CanvasRegistry() {
  static std::vector<Canvas*> canvases;
  return canvases;
}

Vector2 Rotate(Vector2 v, float degrees) {
  float c = std::cos(degrees * kDeg2Rad), s = std::sin(degrees * kDeg2Rad);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Each axis has its own factor, so a pivot can be passed as t: with t = (0, 1) the result takes x
// from a and y from b.
Vector2 Lerp2(Vector2 a, Vector2 b, Vector2 t) {
  return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y};
}

// The topmost canvas above (or on) an object: nested canvases act as plain containers.
Canvas* RootCanvasOf(const GameObject& go) {
  // The walk runs to the top and each enabled canvas overwrites the previous find, so the
  // outermost one wins. A disabled canvas is passed over, which lets a nested one act as root.
  Canvas* root = nullptr;
  for (Transform* t = &go.transform(); t; t = t->parent())
    if (Canvas* c = t->gameObject().GetComponent<Canvas>(); c && c->enabled()) root = c;
  return root;
}

// Passive components do not stop the search in HandlerFor. Any type missing from this list makes
// its object swallow pointer events, so a purely visual or layout component has to be added here
// for clicks to reach the button above it.
bool Passive(const Component& c) {
  return dynamic_cast<const Transform*>(&c) || dynamic_cast<const RectTransform*>(&c) ||
         dynamic_cast<const Canvas*>(&c) || dynamic_cast<const CanvasGroup*>(&c) ||
         dynamic_cast<const Graphic*>(&c) || dynamic_cast<const RectMask2D*>(&c) ||
         dynamic_cast<const ScrollRect*>(&c) || dynamic_cast<const KeyboardNavigation*>(&c);
}

// Where pointer events on `hit` are handled: see EventSystem.
GameObject* HandlerFor(GameObject* hit) {
  // A label inside a button holds only passive components, so a hit on the label climbs to the
  // button. Whether the component is enabled is not tested: an object with a disabled button still
  // ends the climb, and Deliver then skips that component.
  for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) {
    for (const auto& c : t->gameObject().Components())
      if (!c->IsBeingDestroyed() && !Passive(*c)) return &t->gameObject();
  }
  return nullptr;
}

template <typename Fn>
void Deliver(GameObject* target, Fn&& fn) {
  if (!target) return;
  // Handlers may add or destroy components: call through weak handles taken up front.
  std::vector<Ref<Component>> list;
  for (const auto& c : target->Components()) list.emplace_back(c.get());
  // Each handle is resolved just before its call, so a component destroyed or disabled by an
  // earlier handler is skipped, and one added meanwhile does not get this event.
  for (Ref<Component>& r : list)
    if (Component* c = r.Get(); c && !c->IsBeingDestroyed() && c->isActiveAndEnabled()) fn(*c);
}

// Starting point for every placement chain: the canvas fills its pixel rect, whatever the
// transform of its own object says. Alpha, mask and group flags keep the defaults of
// ScreenPlacement.
ScreenPlacement RootPlacement(Canvas& canvas) {
  ScreenPlacement p;
  p.canvas = &canvas;
  p.rect = canvas.pixelRect();
  p.pivot = p.rect.center();
  p.scale = canvas.scaleFactor();
  p.valid = true;
  return p;
}

// Disjoint rects give a zero size instead of a negative one: spans 0..10 and 20..30 yield x0 = 20,
// x1 = 10 and width 0. BuildCanvases relies on this to skip fully hidden objects.
Rect Intersection(Rect a, Rect b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Starts as a copy of the parent, so canvas, mask, alpha and group flags are inherited unless
// changed below. The resulting rect is kept unrotated around the pivot, with the angle stored
// beside it; readers have to apply the rotation themselves.
ScreenPlacement ChildPlacement(const ScreenPlacement& parent, const GameObject& child) {
  ScreenPlacement p = parent;
  // One pass by exact class (all three are final): this runs for every object of every
  // canvas, several times a frame.
  const RectTransform* rt = nullptr;
  const CanvasGroup* group = nullptr;
  const RectMask2D* mask = nullptr;
  for (const auto& c : child.Components()) {
    if (c->IsBeingDestroyed()) continue;
    const auto& component = *c;  // typeid of a plain reference: no side effect to warn about
    const std::type_info& type = typeid(component);
    if (!rt && type == typeid(RectTransform))
      rt = static_cast<const RectTransform*>(c.get());
    else if (!group && type == typeid(CanvasGroup))
      group = static_cast<const CanvasGroup*>(c.get());
    else if (!mask && type == typeid(RectMask2D))
      mask = static_cast<const RectMask2D*>(c.get());
  }
  Vector3 ls = child.transform().localScale();
  float rotation = child.transform().localEulerAngles().z;
  Vector2 size, pivotUnrot, pivot{0.5f, 0.5f};
  const Rect& P = parent.rect;
  if (rt) {
    // The anchors span a fraction of the parent, and sizeDelta is added in canvas units. With a
    // parent 800 wide, anchors 0 to 1, sizeDelta -20 and scale 2, the width is 800 - 40 = 760.
    // With equal anchors the span is 0 and sizeDelta alone is the size.
    Vector2 span{(rt->anchorMax.x - rt->anchorMin.x) * P.width,
                 (rt->anchorMax.y - rt->anchorMin.y) * P.height};
    size = span + rt->sizeDelta * parent.scale;
    pivot = rt->pivot;
    Vector2 anchorPoint =
        Lerp2({P.x + rt->anchorMin.x * P.width, P.y + rt->anchorMin.y * P.height},
              {P.x + rt->anchorMax.x * P.width, P.y + rt->anchorMax.y * P.height}, pivot);
    pivotUnrot = anchorPoint + rt->anchoredPosition * parent.scale;
  } else {
    // Without a RectTransform the object covers its parent's rect, centred on it, so plain
    // grouping objects do not disturb the layout of their children.
    size = {P.width, P.height};
    pivotUnrot = P.center();
  }
  // Positions inside the parent turn with the parent about its pivot.
  p.pivot = parent.pivot + Rotate(pivotUnrot - parent.pivot, parent.rotation);
  // The sign of the scale is dropped here because a rect needs a positive size; BuildGraphic reads
  // the sign again to mirror the geometry.
  Vector2 scaled{size.x * std::fabs(ls.x), size.y * std::fabs(ls.y)};
  p.rect = {p.pivot.x - scaled.x * pivot.x, p.pivot.y - scaled.y * pivot.y, scaled.x, scaled.y};
  // Angles above 180 become negative, so 350 counts as -10. A tiny negative turn stored as
  // 359.9999 thus stays near zero and still takes the unrotated path in BuildGraphic.
  p.rotation = parent.rotation + (rotation > 180 ? rotation - 360 : rotation);
  // One number has to serve both axes, so the larger stretch wins: a local scale of (1, 2) doubles
  // the scale passed to children and to text and image building.
  p.scale = parent.scale * std::max(std::fabs(ls.x), std::fabs(ls.y));
  // A group that ignores its parents replaces the inherited values, so it can be visible under a
  // fully transparent parent. Otherwise alphas multiply (0.5 under 0.5 gives 0.25) and a flag
  // turned off above stays off.
  if (const CanvasGroup* g = group; g && g->ignoreParentGroups) {
    p.alpha = g->alpha;
    p.interactable = g->interactable;
    p.blocksRaycasts = g->blocksRaycasts;
  } else if (g) {
    p.alpha *= g->alpha;
    p.interactable = p.interactable && g->interactable;
    p.blocksRaycasts = p.blocksRaycasts && g->blocksRaycasts;
  }
  // Done last because the box needs the final rect and rotation. Nested masks can only shrink the
  // visible area, and the mask applies to its own object as well as to its descendants.
  if (const RectMask2D* m = mask; m && m->enabled()) {
    Rect box = ScreenBoxOf(p);
    p.mask = p.masked ? Intersection(p.mask, box) : box;
    p.masked = true;
  }
  return p;
}

bool Mirrored(const GameObject& go, bool& x, bool& y) {
  Vector3 s = go.transform().localScale();
  x = s.x < 0;
  y = s.y < 0;
  return x || y;
}

// Geometry is built for the unrotated rect, then turned and mirrored about the pivot.
void BuildGraphic(Graphic& g, const ScreenPlacement& place, Color tint, UIDrawList& out) {
  bool fx = false, fy = false;
  Mirrored(g.gameObject(), fx, fy);
  // Fast path for the upright case: geometry goes straight into the output, without a temporary
  // list or a pass over the vertices.
  if (std::fabs(place.rotation) < 1e-3f && !fx && !fy) {
    g.Build(place, tint, out);
    return;
  }
  UIDrawList local;
  g.Build(place, tint, local);
  // Mirroring uses the rect's centre, so the geometry stays inside the same rect whatever the
  // pivot: with the centre at 50, x = 10 moves to 90. It has to come before the turn, while the
  // rect is still axis-aligned.
  Vector2 c = place.rect.center();
  for (UIVertex& v : local.vertices) {
    Vector2 p = v.position;
    if (fx) p.x = 2 * c.x - p.x;
    if (fy) p.y = 2 * c.y - p.y;
    v.position = place.pivot + Rotate(p - place.pivot, place.rotation);
  }
  out.Append(local);
}

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Walks an active subtree in draw order with placements computed top-down.
template <typename Fn>
void Walk(GameObject& go, const ScreenPlacement& place, Fn&& fn) {
  // Tests the whole ancestry, which matters for the root of the walk; below it, activeSelf is
  // enough. The parent is visited before its children, so children draw over it and come later in
  // hit lists.
  if (!go.activeInHierarchy()) return;
  fn(go, place);
  for (Transform* child : go.transform().children()) {
    GameObject& c = child->gameObject();
    if (!c.activeSelf()) continue;
    Walk(c, ChildPlacement(place, c), fn);
  }
}

// Climbs from the graphic itself and returns the nearest button that targets it. A button found on
// the way with another target is passed over, so a label inside a button is not tinted unless it
// is the target.
Button* ButtonTinting(const Graphic& g) {
  for (Transform* t = &g.transform(); t; t = t->parent()) {
    for (Button* b : t->gameObject().GetComponents<Button>()) {
      // A button added before its image has no target yet: its own object's graphic.
      Graphic* target = b->targetGraphic.Get();
      if (!target) target = b->gameObject().GetComponent<Graphic>();
      if (target == &g) return b;
    }
  }
  return nullptr;
}

std::vector<GameObject*> HitsAt(Vector2 point) {
  std::vector<GameObject*> hits;  // bottom first
  for (Canvas* canvas : ActiveCanvases()) {
    Walk(canvas->gameObject(), RootPlacement(*canvas),
         [&](GameObject& go, const ScreenPlacement& place) {
           if (!place.blocksRaycasts) return;
           // What a mask hides takes no pointer either.
           if (place.masked && !place.mask.Contains(point)) return;
           // One matching graphic is enough: the break keeps an object with several graphics from
           // appearing twice in the list.
           for (Graphic* g : go.GetComponents<Graphic>())
             if (g->raycastTarget && g->isActiveAndEnabled() && place.Contains(point)) {
               hits.push_back(&go);
               break;
             }
         });
  }
  return hits;
}

}  // namespace

// ---- RectTransform, Canvas

void RectTransform::Stretch() {
  // With the anchors on the parent's corners and no size or offset added, the rect equals the
  // parent's and follows its size.
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  sizeDelta = {0, 0};
  anchoredPosition = {0, 0};
}

// The pivot moves along with the anchors, so the position is an offset from the matching point of
// the parent: point (1, 1) with position (-10, -10) puts the top right corner 10 units inside the
// parent's.
void RectTransform::Anchor(Vector2 point, Vector2 size, Vector2 position) {
  anchorMin = anchorMax = pivot = point;
  sizeDelta = size;
  anchoredPosition = position;
}

// The result is in local units relative to the pivot, not in screen pixels. Without a usable
// canvas placement only sizeDelta is known, so stretched anchors add nothing.
Rect RectTransform::rect() const {
  ScreenPlacement p = PlacementOf(gameObject());
  if (!p.valid || p.scale <= 0)
    return {-sizeDelta.x * pivot.x, -sizeDelta.y * pivot.y, sizeDelta.x, sizeDelta.y};
  // Dividing by the accumulated scale undoes the canvas scaling: 400 pixels at scale 2 give 200
  // units.
  float w = p.rect.width / p.scale, h = p.rect.height / p.scale;
  return {-w * pivot.x, -h * pivot.y, w, h};
}

Rect Canvas::pixelRect() const {
  if (Camera* cam = drawingCamera()) return cam->pixelRect();
  return {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

float Canvas::scaleFactor() const {
  Rect r = pixelRect();
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || r.width <= 0 || r.height <= 0)
    return 1.0f;
  // The blend is done on logarithms, so doubling and halving weigh the same. With width ratio 2,
  // height ratio 0.5 and match 0.5, the logs 1 and -1 average to 0 and the factor is 1, where a
  // plain average would give 1.25.
  float lw = std::log2(r.width / referenceResolution.x),
        lh = std::log2(r.height / referenceResolution.y);
  return std::pow(2.0f, lw + (lh - lw) * std::clamp(matchWidthOrHeight, 0.0f, 1.0f));
}

// Null means the canvas is treated as an overlay, which also happens when its camera is gone or
// disabled. Sorting, pixel rect and choice of draw list all follow from this result.
Camera* Canvas::drawingCamera() const {
  if (renderMode != RenderMode::ScreenSpaceCamera) return nullptr;
  Camera* cam = worldCamera.Get();
  return cam && cam->isActiveAndEnabled() ? cam : nullptr;
}

void Canvas::OnEnable() {
  auto& r = CanvasRegistry();
  // The registry holds plain pointers, at most one per canvas. Enabling appends at the end, and
  // this order decides between canvases that sort as equal.
  if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}
void Canvas::OnDisable() { std::erase(CanvasRegistry(), this); }
// Erasing again here keeps the registry free of dangling pointers even if the canvas goes away
// without OnDisable; when it is already out, nothing happens.
Canvas::~Canvas() { std::erase(CanvasRegistry(), this); }

// Returns root canvases from bottom to top. Nested ones are left out because Walk reaches them
// through their root; listing them too would draw and hit them twice.
std::vector<Canvas*> ActiveCanvases() {
  std::vector<Canvas*> out;
  for (Canvas* c : CanvasRegistry())
    if (c->isActiveAndEnabled() && RootCanvasOf(c->gameObject()) == c) out.push_back(c);
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
    Camera *ca = a->drawingCamera(), *cb = b->drawingCamera();
    if ((ca != nullptr) != (cb != nullptr)) return ca != nullptr;  // camera canvases under overlays
    if (ca && cb && ca->depth != cb->depth) return ca->depth < cb->depth;
    return a->sortingOrder < b->sortingOrder;
  });
  return out;
}

// Turns the point back by the rotation instead of turning the rect, so a plain axis-aligned test
// is enough.
bool ScreenPlacement::Contains(Vector2 point) const {
  if (!valid) return false;
  Vector2 local = pivot + Rotate(point - pivot, -rotation);
  return rect.Contains(local);
}

// Computes the same placement that Walk would reach, for a single object. Every call climbs to the
// root and recomputes the whole chain. Without an enabled canvas above, the default placement is
// returned, and callers look at its valid flag.
ScreenPlacement PlacementOf(const GameObject& object) {
  Canvas* root = RootCanvasOf(object);
  if (!root) return {};
  std::vector<const GameObject*> chain;
  for (const Transform* t = &object.transform(); t && &t->gameObject() != &root->gameObject();
       t = t->parent())
    chain.push_back(&t->gameObject());
  ScreenPlacement p = RootPlacement(*root);
  // The chain was gathered from the object upwards, so it is read in reverse: each placement needs
  // its parent's first.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) p = ChildPlacement(p, **it);
  return p;
}

// ---- Image and Text

Image::Image(Color c, SpriteRef s) : sprite(std::move(s)) { color = c; }

void Image::Build(const ScreenPlacement& place, Color tint, UIDrawList& out) {
  ImageLook look;
  look.sprite = sprite.get();
  look.color = Multiply(color, tint);
  // Group alpha is applied on top of the tint, so the three factors multiply: own 1, tint 0.5 and
  // group 0.5 give 0.25.
  look.color.a *= place.alpha;
  look.type = type;
  look.fillMethod = fillMethod;
  look.fillOrigin = fillOrigin;
  look.fillAmount = fillAmount;
  look.fillClockwise = fillClockwise;
  look.preserveAspect = preserveAspect;
  look.pixelsPerTexel = place.scale;
  BuildImageGeometry(look, place.rect, out);
}

Text::Text() { color = Color(0.196f, 0.196f, 0.196f); }

Text::Text(std::string t, int size, TextAnchor a) : Text() {
  text = std::move(t);
  fontSize = size;
  alignment = a;
}

TextSettings Text::Settings() const {
  TextSettings s;
  s.fontSize = fontSize;
  s.fontStyle = fontStyle;
  s.alignment = alignment;
  s.horizontalOverflow = horizontalOverflow;
  s.verticalOverflow = verticalOverflow;
  s.lineSpacing = lineSpacing;
  s.resizeTextForBestFit = resizeTextForBestFit;
  s.resizeTextMinSize = resizeTextMinSize;
  s.resizeTextMaxSize = resizeTextMaxSize;
  s.color = color;
  return s;
}

TextLayoutResult Text::Measure(const ScreenPlacement& place) const {
  return MeasureText(text, Settings(), place.rect, place.scale);
}

void Text::Build(const ScreenPlacement& place, Color tint, UIDrawList& out) {
  if (text.empty()) return;
  TextSettings s = Settings();
  s.color = Multiply(color, tint);
  s.color.a *= place.alpha;
  if (s.color.a <= 0) return;
  // Laid-out glyph geometry is reused until something it depends on changes. The settings compared
  // include the tinted colour, so a hover or fade rebuilds it too. The font generation is part of
  // the key, so geometry built under an earlier generation is not reused. A new input to
  // BuildTextGeometry has to be added to this test as well, or stale text stays on screen.
  Cache& c = cache_;
  if (c.generation != Fonts::Generation() || c.text != text || !(c.settings == s) ||
      !(c.rect == place.rect) || c.scale != place.scale) {
    c.geometry.Clear();
    BuildTextGeometry(text, s, place.rect, place.scale, c.geometry);
    c.text = text;
    c.settings = s;
    c.rect = place.rect;
    c.scale = place.scale;
    c.generation = Fonts::Generation();
  }
  out.Append(c.geometry);
}

// ---- ClickEvent and Button

void ClickEvent::AddCall(GameObject* target, std::string method, MethodArg argument) {
  // The call holds a weak reference, so a target destroyed before the click is skipped without an
  // error.
  Ref<GameObject> ref(target);
  calls_.push_back([ref, method, argument] {
    if (GameObject* go = ref.Get()) go->SendMessage(method, argument);
  });
}

void ClickEvent::AddSetActive(GameObject* target, bool active) {
  Ref<GameObject> ref(target);
  calls_.push_back([ref, active] {
    if (GameObject* go = ref.Get()) go->SetActive(active);
  });
}

void ClickEvent::Invoke() {
  // A handler may rebind the button: run the calls as they were when the click came.
  auto calls = calls_;
  auto listeners = listeners_;
  for (auto& c : calls) c();
  for (auto& l : listeners) l();
}

Button::Button() {}

void Button::Awake() {
  if (!targetGraphic) targetGraphic = gameObject().GetComponent<Graphic>();
}

// Needs both the button's own flag and the groups above it, and recomputes the placement on each
// call, so a change in a parent group takes effect at once.
bool Button::IsInteractable() const {
  if (!interactable_) return false;
  return PlacementOf(gameObject()).interactable;
}

// The order sets the priority: disabled hides everything else, and a selected button under the
// mouse shows as selected, not highlighted.
SelectionState Button::state() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pressed_) return SelectionState::Pressed;
  if (selected_) return SelectionState::Selected;
  if (hovered_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

Color Button::CurrentTint() const {
  switch (state()) {
    case SelectionState::Disabled:
      return colors.disabledColor;
    case SelectionState::Pressed:
      return colors.pressedColor;
    case SelectionState::Highlighted:
      return colors.highlightedColor;
    case SelectionState::Selected:
      return colors.selectedColor;
    default:
      return colors.normalColor;
  }
}

// The checks are repeated at the moment of the click, since the button may have been disabled or
// made non-interactable after the pointer went down.
void Button::Press() {
  if (!IsInteractable() || !isActiveAndEnabled()) return;
  onClick.Invoke();
}

void Button::OnPointerDown(PointerEventData&) {
  // The pressed look depends on interactability, but the mark for the click is set regardless;
  // Press decides at release whether the click counts.
  pressed_ = IsInteractable();
  pressedWhileShown_ = true;
}
// Leaves pressedWhileShown_ alone, because EndPress delivers the up event before the click and the
// click still needs that mark.
void Button::OnPointerUp(PointerEventData&) { pressed_ = false; }
// Only a press that began while the button was shown clicks it: an overlay shown again under a
// held pointer (the ad overlay is built once and reused) takes no click that began before it.
void Button::OnPointerClick(PointerEventData&) {
  if (!pressedWhileShown_) return;
  pressedWhileShown_ = false;
  Press();
}
void Button::OnDisable() {
  // Clearing the flags keeps a button hidden in mid-press from coming back pressed or highlighted,
  // and cancels the click of that press.
  pressed_ = false;
  pressedWhileShown_ = false;
  hovered_ = false;
  selected_ = false;
}

// ---- Event system

GameObject* EventSystem::RaycastTop(Vector2 point) {
  std::vector<GameObject*> hits = HitsAt(point);
  return hits.empty() ? nullptr : hits.back();
}

std::vector<GameObject*> EventSystem::RaycastAll(Vector2 point) {
  // HitsAt lists bottom first, as drawn, so the list is reversed to put the topmost object at the
  // front.
  std::vector<GameObject*> hits = HitsAt(point);
  std::reverse(hits.begin(), hits.end());
  return hits;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) {
  Vector2 pos;
  // Negative ids mean the mouse; others are looked up among the current touches, and a finger that
  // is not touching is over nothing.
  if (pointerId < 0) {
    Vector3 m = Input::mousePosition();
    pos = {m.x, m.y};
  } else {
    bool found = false;
    for (const Touch& t : Input::touches())
      if (t.fingerId == pointerId) {
        pos = t.position;
        found = true;
      }
    if (!found) return false;
  }
  return RaycastTop(pos) != nullptr;
}

void UISystem::SceneUnloading() {
  pointers_.clear();
  UINavigation::Reset();
}

void UISystem::BeforeUpdate() {
  std::vector<int> seen;
  // Finds or creates the state for an id and marks it as seen. The reference points into pointers_
  // and a later push_back can move it, so it is used for one Process call and not kept.
  auto state = [&](int id) -> PointerState& {
    seen.push_back(id);
    for (PointerState& p : pointers_)
      if (p.id == id) return p;
    pointers_.push_back({});
    pointers_.back().id = id;
    return pointers_.back();
  };
  if (Input::touchCount() > 0 || Input::MouseAsTouch()) {
    for (const Touch& t : Input::touches()) {
      bool up = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
      Process(state(t.fingerId), !up, t.phase == TouchPhase::Began, up, t.position);
    }
  } else {
    Vector3 m = Input::mousePosition();
    Process(state(-1), Input::GetMouseButton(0), Input::GetMouseButtonDown(0),
            Input::GetMouseButtonUp(0), {m.x, m.y});
  }
  // A pointer that vanished without an up (a touch cancelled by the system) lets go.
  for (PointerState& p : pointers_)
    if (std::find(seen.begin(), seen.end(), p.id) == seen.end() && p.down)
      Process(p, false, false, true, p.position);
  std::erase_if(pointers_, [&](const PointerState& p) {
    return !p.down && std::find(seen.begin(), seen.end(), p.id) == seen.end();
  });
  Vector2 wheel = Input::mouseScrollDelta();
  if (wheel.x != 0 || wheel.y != 0) {
    Vector3 m = Input::mousePosition();
    // The wheel goes to the scroll view above the topmost object under the mouse, so something in
    // the view has to be a raycast target.
    if (ScrollRect* scroll = ScrollRect::Above(EventSystem::RaycastTop({m.x, m.y})))
      scroll->Scroll(wheel);
  }
  // Runs after all pointer events of the frame, so navigation sees their effects.
  UINavigation::Step();
}

void UISystem::Process(PointerState& p, bool isDown, bool wentDown, bool wentUp, Vector2 pos) {
  Vector2 delta = pos - p.position;
  p.position = pos;
  PointerEventData e;
  e.pointerId = p.id;
  e.position = pos;
  e.delta = delta;
  e.clickCount = 1;

  GameObject* hit = nullptr;
  // A still mouse keeps its hover target: no hit test on frames where nothing happened.
  bool moved = delta.x != 0 || delta.y != 0 || !p.hoverChecked;
  bool needHit = wentDown || wentUp || (p.id < 0 && moved);
  if (needHit) hit = EventSystem::RaycastTop(pos);
  GameObject* handler = HandlerFor(hit);
  // Hover highlight: the mouse only, touches have no hover.
  if (p.id < 0 && needHit) Hover(p, handler);

  if (wentDown && !p.down) {
    BeginPress(p, e, hit, handler);
    // A down and an up in the same frame fall through to EndPress, so a quick tap still produces a
    // click.
    if (!wentUp) return;
  }
  e.pressPosition = p.pressPosition;
  e.pointerPress = p.pressTarget.Get();
  e.pointerEnter = hit;
  // The scrolling check matters because a scroll view taking over also empties pressTarget;
  // without it a scrolling finger could grab a control.
  if (p.down && isDown && !wentUp && p.id >= 0 && !p.pressTarget && !p.scrolling) {
    // A finger held on nothing takes a hold control that shows up under it: the finger that
    // brings the on-screen driving controls up is the one already on the pedal.
    GameObject* now = HandlerFor(EventSystem::RaycastTop(pos));
    if (now && now->GetComponent<VehicleTouchButton>()) {
      p.down = false;
      BeginPress(p, e, now, now);
      return;
    }
  }
  if (p.down && isDown && !wentUp) {
    HoldPress(p, e, delta);
  } else if (wentUp && p.down) {
    EndPress(p, e, handler);
  }
}

void UISystem::Hover(PointerState& p, GameObject* handler) {
  p.hoverChecked = true;
  GameObject* before = p.hoverTarget.Get();
  // Flags change only when the handler does; moving between a button's label and its image
  // resolves to the same handler and changes nothing.
  if (before == handler) return;
  if (before)
    for (Button* b : before->GetComponents<Button>()) b->hovered_ = false;
  if (handler)
    for (Button* b : handler->GetComponents<Button>()) b->hovered_ = true;
  p.hoverTarget = handler;
}

void UISystem::BeginPress(PointerState& p, PointerEventData& e, GameObject* hit,
                          GameObject* handler) {
  p.down = true;
  p.dragging = false;
  p.pressPosition = e.position;
  // Pressing on nothing is recorded too, with an empty target, so the pointer still counts as down
  // and a later release does not click whatever is under it.
  p.pressTarget = handler;
  e.pressPosition = e.position;
  e.pointerPress = handler;
  e.pointerEnter = hit;
  ScrollRect* scroll = ScrollRect::Above(hit);
  p.scroll = scroll;
  p.scrolling = false;
  if (scroll) scroll->PointerDown(e);
  Deliver(handler, [&](Component& c) { c.OnPointerDown(e); });
}

void UISystem::HoldPress(PointerState& p, PointerEventData& e, Vector2 delta) {
  GameObject* press = e.pointerPress;
  // Movement is measured from the press point, not per frame, so slow drags also reach the
  // threshold. The flag is set once per press, so the scroll view is offered the drag a single
  // time; if it declines, the pressed object keeps receiving OnDrag.
  if (!p.dragging &&
      Vector2::Distance(e.position, p.pressPosition) >= EventSystem::kDragThreshold) {
    p.dragging = true;
    e.dragging = true;
    auto* scroll = dynamic_cast<ScrollRect*>(p.scroll.Get());
    if (scroll && scroll->BeginDrag(e)) {
      // The scroll view takes the drag: the press it started on lets go without a click.
      p.scrolling = true;
      Deliver(press, [&](Component& c) { c.OnPointerUp(e); });
      // With the target gone, EndPress has nothing to deliver to, so the object gets neither a
      // second up nor a click.
      p.pressTarget.Reset();
      return;
    }
  }
  e.dragging = p.dragging;
  if (p.scrolling) {
    if (auto* scroll = dynamic_cast<ScrollRect*>(p.scroll.Get())) scroll->Drag(e);
    return;
  }
  if (p.dragging && (delta.x != 0 || delta.y != 0))
    Deliver(press, [&](Component& c) { c.OnDrag(e); });
}

void UISystem::EndPress(PointerState& p, PointerEventData& e, GameObject* handler) {
  GameObject* press = e.pointerPress;
  p.down = false;
  e.dragging = p.dragging;
  if (p.scrolling)
    if (auto* scroll = dynamic_cast<ScrollRect*>(p.scroll.Get())) scroll->EndDrag(e);
  p.scroll.Reset();
  p.scrolling = false;
  Deliver(press, [&](Component& c) { c.OnPointerUp(e); });
  // A click needs the release over the same handler as the press. Sliding off and back on still
  // clicks, as long as no scroll view took the drag.
  if (press && handler == press) Deliver(press, [&](Component& c) { c.OnPointerClick(e); });
  p.pressTarget.Reset();
  p.dragging = false;
}

// ---- Drawing

void BuildCanvases(UIDrawList& overlay, const std::function<UIDrawList*(Camera&)>& cameraList) {
  for (Canvas* canvas : ActiveCanvases()) {
    UIDrawList* out = &overlay;
    if (Camera* cam = canvas->drawingCamera())
      if (UIDrawList* l = cameraList(*cam)) out = l;
    Walk(canvas->gameObject(), RootPlacement(*canvas),
         [&](GameObject& go, const ScreenPlacement& place) {
           // Skips only this object: Walk still visits the children, and one whose group ignores
           // its parents may be visible again.
           if (place.alpha <= 0) return;
           if (place.masked) {
             // Whatever a mask hides whole costs nothing; the rest is cut by the clip rect.
             Rect box = ScreenBoxOf(place);
             if (place.mask.width <= 0 || place.mask.height <= 0 || box.x >= place.mask.xMax() ||
                 box.xMax() <= place.mask.x || box.y >= place.mask.yMax() ||
                 box.yMax() <= place.mask.y)
               return;
           }
           // The clip stays in force until changed, so it is set for every drawn object, including
           // unmasked ones, which would otherwise inherit their predecessor's.
           out->SetClip(place.masked, place.mask);
           for (Graphic* g : go.GetComponents<Graphic>()) {
             if (!g->isActiveAndEnabled()) continue;
             Color tint = Color::White();
             Button* b = ButtonTinting(*g);
             if (b) tint = b->CurrentTint();
             BuildGraphic(*g, place, tint, *out);
             // Added after the button's target graphic, so the frame lies over it.
             if (b && b->state() == SelectionState::Selected) AddSelectionFrame(*b, place, *out);
           }
         });
    // Clears the last object's clip so that it does not cut what is added to these lists next.
    overlay.SetClip(false);
    if (out != &overlay) out->SetClip(false);
  }
}

}  // namespace engine
