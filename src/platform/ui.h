#pragma once
// User-interface drawing blocks: fonts and text layout (crisp: glyphs are rasterised at the
// exact pixel size they are shown at), generated sprites, and image geometry with simple,
// sliced and filled (horizontal, vertical, radial) modes. The widget components built on
// them are declared below these.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/render.h"

namespace engine {

enum class FontStyle { Normal, Bold };

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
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
  int pixelSize = 0;   ///< the size used (after best fit)
  int lines = 0;
  Vector2 size;        ///< pixels covered by the laid-out lines
  bool truncated = false;
};

/// Lays `utf8` out inside `rect` (window pixels) at `scale` pixels per canvas unit and
/// appends the glyph quads to `out`.
TextLayoutResult BuildTextGeometry(std::string_view utf8, const TextSettings& settings, Rect rect,
                                   float scale, UIDrawList& out);

/// Splits text into the lines it wraps to (for tests and for measuring).
std::vector<std::string> WrapText(std::string_view utf8, int pixelSize, FontStyle style,
                                  float maxWidth);

/// A picture to draw in a rectangle: a texture region with optional 9-slice borders.
struct Sprite {
  std::string name;
  TextureRef texture;
  Rect uv{0, 0, 1, 1};
  float borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;  ///< texels
  Vector2 size;  ///< texels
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

}  // namespace engine
