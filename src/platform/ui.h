#pragma once
// User-interface drawing blocks: fonts and text layout (crisp: glyphs are rasterised at the
// exact pixel size they are shown at), generated sprites, and image geometry with simple,
// sliced and filled (horizontal, vertical, radial) modes. The widget components built on
// them are declared below these.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input.h"
#include "platform/math.h"
#include "platform/render.h"
#include "platform/scene.h"

namespace engine {

enum class FontStyle { Normal, Bold };

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

struct TextSettings {
  int fontSize = 14;  ///< in canvas units; multiplied by the canvas scale for pixels
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  float lineSpacing = 1.0f;
  bool resizeTextForBestFit = false;  ///< shrink (down to min) until the text fits its rect
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;
  Color color = Color::Black();
  bool operator==(const TextSettings&) const = default;
};

/// The two DejaVu faces and the shared glyph atlas.
class Fonts {
 public:
  /// False when the font files are missing (text is then not drawn; a warning is logged once).
  static bool Available();
  /// Single-channel coverage atlas holding every glyph rasterised so far.
  static const Texture2D* Atlas();
  /// Changes when the atlas is resized or rebuilt: cached text geometry must be rebuilt.
  static uint64_t Generation();
  /// Pixel width of one line of text (no wrapping).
  static float LineWidth(std::string_view utf8, int pixelSize, FontStyle style);
  /// Line height in pixels at that size.
  static float LineHeight(int pixelSize, FontStyle style);
  /// Drops every glyph (tests, or when the atlas is full).
  static void ClearAtlas();
};

struct TextLayoutResult {
  int pixelSize = 0;        ///< the size used (after best fit)
  int lines = 0;            ///< lines shown
  Vector2 size;             ///< pixels covered by the lines shown
  bool truncated = false;   ///< lines beyond the rect's height were left out
  bool wordBroken = false;  ///< a word wider than the rect was split between letters
  /// Every line shown whole: none wider or lower than the rect, no word split between letters.
  bool fits = false;
  bool measured = false;  ///< false when there is no font to lay text out with
};

/// Lays `utf8` out inside `rect` (window pixels) at `scale` pixels per canvas unit and
/// appends the glyph quads to `out`.
TextLayoutResult BuildTextGeometry(std::string_view utf8, const TextSettings& settings, Rect rect,
                                   float scale, UIDrawList& out);

/// The layout BuildTextGeometry makes, without the quads: the same size choice and lines in
/// every target, headless included.
TextLayoutResult MeasureText(std::string_view utf8, const TextSettings& settings, Rect rect,
                             float scale);

/// Splits text into the lines it wraps to (for tests and for measuring).
std::vector<std::string> WrapText(std::string_view utf8, int pixelSize, FontStyle style,
                                  float maxWidth);

/// A picture to draw in a rectangle: a texture region with optional 9-slice borders.
struct Sprite {
  std::string name;
  TextureRef texture;
  Rect uv{0, 0, 1, 1};
  float borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;  ///< texels
  Vector2 size;                                                            ///< texels
};
using SpriteRef = std::shared_ptr<Sprite>;

/// Sprites generated at start-up: "UISprite" (rounded box), "Background" (white), "Knob"
/// (disc), "Ring", "Star", "Arrow", "Coin", "Lock", "Check", "Gear".
namespace sprites {
SpriteRef Get(std::string_view name);  ///< null for an unknown name
std::vector<std::string> Names();
}  // namespace sprites

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

/// Origins as each fill method counts them.
namespace fill_origin {
enum Horizontal { Left = 0, Right = 1 };
enum Vertical { Bottom = 0, Top = 1 };
enum Radial90 { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };
enum Radial180 { Bottom180 = 0, Left180 = 1, Top180 = 2, Right180 = 3 };
enum Radial360 { Bottom360 = 0, Right360 = 1, Top360 = 2, Left360 = 3 };
}  // namespace fill_origin

struct ImageLook {
  const Sprite* sprite = nullptr;  ///< null: plain colour
  Color color = Color::White();
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  float fillAmount = 1.0f;
  bool fillClockwise = true;
  bool preserveAspect = false;
  float pixelsPerTexel = 1.0f;  ///< scale of sliced borders on screen
};

/// Appends the image's triangles for `rect` (window pixels).
void BuildImageGeometry(const ImageLook& look, Rect rect, UIDrawList& out);

/// The polygon a fill keeps of `rect`, for hit tests and tests: points in order.
std::vector<Vector2> FillPolygon(Rect rect, FillMethod method, int origin, float amount,
                                 bool clockwise);

// ---------------------------------------------------------------------------------------
// Widgets. Layout, hit tests and events work the same headless; only drawing is skipped.

class Camera;
class Canvas;

/// The rectangle of a UI object inside its parent's, in canvas units (reference pixels).
class RectTransform final : public Component {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition;     ///< of the pivot, from the anchors' reference point
  Vector2 sizeDelta{100, 100};  ///< size beyond the anchors' span

  /// Anchors spanning the whole parent with no margin.
  void Stretch();
  /// Anchors and pivot at one point of the parent (0..1 each), with a fixed size.
  void Anchor(Vector2 point, Vector2 size, Vector2 position = {});

  /// Local rect relative to the pivot, in canvas units.
  Rect rect() const;
};

/// Fades and gates a UI subtree.
class CanvasGroup final : public Component {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  /// Its own values replace those of the groups above it instead of combining with them.
  bool ignoreParentGroups = false;
};

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

/// The root of a UI tree, scaled from a reference resolution to its screen or camera.
class Canvas final : public Component {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera;  ///< for ScreenSpaceCamera; without one it draws as an overlay
  int sortingOrder = 0;
  Vector2 referenceResolution{1920, 1080};
  float matchWidthOrHeight = 0.5f;  ///< 0 follows the width, 1 the height

  /// Target pixels (the screen, or the camera's viewport in camera mode).
  Rect pixelRect() const;
  /// Screen pixels per canvas unit.
  float scaleFactor() const;
  /// Drawn through this camera (camera mode with a usable camera), else null.
  Camera* drawingCamera() const;

  void OnEnable() override;
  void OnDisable() override;
  ~Canvas() override;
};

/// Where a UI object sits on screen: an unrotated rect in screen pixels plus a rotation
/// about its pivot.
struct ScreenPlacement {
  Rect rect;
  Vector2 pivot;       ///< screen pixels
  float rotation = 0;  ///< degrees, counter-clockwise
  float scale = 1;     ///< canvas scale times the objects' scales (font sizes use it)
  float alpha = 1;     ///< canvas groups' alpha
  bool interactable = true;
  bool blocksRaycasts = true;
  Canvas* canvas = nullptr;
  bool valid = false;
  bool masked = false;  ///< under a RectMask2D: only `mask` shows and takes the pointer
  Rect mask;            ///< screen pixels
  bool Contains(Vector2 screenPoint) const;
};

/// Computes the placement of any object under a canvas (objects without a RectTransform
/// fill their parent).
ScreenPlacement PlacementOf(const GameObject& object);

/// Base of what a canvas draws.
class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;
  /// Appends this graphic's geometry for its placement; `tint` comes from a button's state.
  virtual void Build(const ScreenPlacement& place, Color tint, UIDrawList& out) = 0;
};

class Image : public Graphic {
 public:
  Image() = default;
  explicit Image(Color c, SpriteRef sprite = nullptr);
  SpriteRef sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  float fillAmount = 1.0f;
  bool fillClockwise = true;
  bool preserveAspect = false;

  void Build(const ScreenPlacement& place, Color tint, UIDrawList& out) override;
  std::optional<float> InspectFill() const override { return fillAmount; }
};

class Text : public Graphic {
 public:
  Text();
  explicit Text(std::string text, int fontSize = 14, TextAnchor alignment = TextAnchor::UpperLeft);
  std::string text;
  int fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  float lineSpacing = 1.0f;
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;

  void Build(const ScreenPlacement& place, Color tint, UIDrawList& out) override;
  std::optional<std::string> InspectText() const override { return text; }
  /// The layout settings of this text (its own colour, untinted).
  TextSettings Settings() const;
  /// How the text lays out at `place`, as Build draws it.
  TextLayoutResult Measure(const ScreenPlacement& place) const;

 private:
  // Laid-out glyphs of the last build, reused while nothing that shapes them changed.
  struct Cache {
    std::string text;
    TextSettings settings;
    Rect rect;
    float scale = 0, rotation = 0;
    uint64_t generation = 0;
    UIDrawList geometry;
  } cache_;
};

class Button;

/// The bound actions of a button, called in order on a click: bound handlers first (with no
/// argument, an int, a text, the button itself...), then runtime listeners.
class ClickEvent {
 public:
  /// A handler of a component; skipped once the component is destroyed.
  template <typename C>
  void AddCall(C* target, void (C::*method)()) {
    Ref<Component> ref(static_cast<Component*>(target));
    calls_.push_back([ref, target, method] {
      if (ref) (target->*method)();
    });
  }
  template <typename C, typename P, typename A>
  void AddCall(C* target, void (C::*method)(P), A argument) {
    Ref<Component> ref(static_cast<Component*>(target));
    calls_.push_back([ref, target, method, argument] {
      if (ref) (target->*method)(argument);
    });
  }
  /// A method the object's components offer by name (as SendMessage reaches them).
  void AddCall(GameObject* target, std::string method, MethodArg argument = {});
  /// Shows or hides an object.
  void AddSetActive(GameObject* target, bool active);
  void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  void RemoveAllListeners() { listeners_.clear(); }
  int GetPersistentEventCount() const { return static_cast<int>(calls_.size()); }
  void Invoke();

 private:
  std::vector<std::function<void()>> calls_;
  std::vector<std::function<void()>> listeners_;
};

enum class SelectionState { Normal, Highlighted, Pressed, Disabled, Selected };

struct ColorBlock {
  Color normalColor = Color::White();
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  /// Chosen by keyboard or gamepad; the button also gets a frame of `selectionFrameColor`.
  Color selectedColor{0.82f, 0.9f, 1.0f, 1};
  Color selectionFrameColor{1.0f, 0.78f, 0.1f, 1};
};

/// A clickable widget: tints its target graphic by state and runs `onClick` on a click. A
/// press that began before the button was last shown (an overlay that appeared under a held
/// pointer) does not click it.
class Button : public Component {
 public:
  Button();
  ClickEvent onClick;
  ColorBlock colors;
  Ref<Graphic> targetGraphic;  ///< defaults to the Graphic on the same object

  bool interactable() const { return interactable_; }
  void SetInteractable(bool on) { interactable_ = on; }
  /// Interactable and not inside a non-interactable canvas group.
  bool IsInteractable() const;
  SelectionState state() const;
  /// The keyboard and gamepad selection is on this button (see ui_navigation.h).
  bool selected() const { return selected_; }
  Color CurrentTint() const;
  /// What a click does (also the automation `click` and tests).
  void Press();

  void Awake() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerClick(PointerEventData& e) override;
  void OnDisable() override;
  std::optional<bool> InspectInteractable() const override { return interactable_; }

 private:
  friend class UISystem;
  friend class UINavigation;
  bool interactable_ = true;
  bool selected_ = false;
  bool pressed_ = false;
  bool hovered_ = false;
  bool pressedWhileShown_ = false;  // the current press began since the button was last shown
};

/// Turns pointers into pointer down, up, click and drag on the top-most raycast target.
/// An event goes to the components of the target and of its parents up to the first object
/// that carries a component other than the engine's layout and drawing ones (a Button, a
/// game component), as a handler further up would take it.
class EventSystem {
 public:
  /// The top-most raycast target at a screen point, or null.
  static GameObject* RaycastTop(Vector2 screenPoint);
  static std::vector<GameObject*> RaycastAll(Vector2 screenPoint);  ///< top first
  /// Whether the pointer (-1: the mouse, or finger 0 with `--touch`; else a finger id) is
  /// over a UI raycast target.
  static bool IsPointerOverGameObject(int pointerId = -1);
  /// Drag starts once a pointer moved this far from its press (pixels).
  static constexpr float kDragThreshold = 10.0f;
};

/// Canvases in draw order (camera-mode ones first, then overlays, each by sorting order).
std::vector<Canvas*> ActiveCanvases();

/// Runs pointer events every frame (add to the World once).
class UISystem final : public EngineSystem {
 public:
  void BeforeUpdate() override;
  void SceneUnloading() override;

 private:
  struct PointerState {
    int id = -1;
    bool down = false;
    Vector2 position, pressPosition;
    Ref<GameObject> pressTarget;  // the handler object that took the press
    Ref<GameObject> hoverTarget;
    bool dragging = false;
    bool hoverChecked = false;
    Ref<Component> scroll;  // the ScrollRect over the press, which takes the drag
    bool scrolling = false;
  };
  /// One pointer's frame: hover, then the press that begins, is held (drag) or ends.
  void Process(PointerState& p, bool isDown, bool wentDown, bool wentUp, Vector2 position);
  static void Hover(PointerState& p, GameObject* handler);
  static void BeginPress(PointerState& p, PointerEventData& e, GameObject* hit,
                         GameObject* handler);
  static void HoldPress(PointerState& p, PointerEventData& e, Vector2 delta);
  static void EndPress(PointerState& p, PointerEventData& e, GameObject* handler);
  std::vector<PointerState> pointers_;
};

/// Builds the draw lists of all canvases.
void BuildCanvases(UIDrawList& overlay, const std::function<UIDrawList*(Camera&)>& cameraList);

}  // namespace engine
