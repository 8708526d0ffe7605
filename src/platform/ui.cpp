/*
 * Draws a small set of sprite shapes into one texture and turns an image's look and rect into
 * quads and triangles for a draw list. The atlas is built at the first sprite lookup and then
 * kept, and its sprites share that one texture. BuildImageGeometry first fits the rect to the
 * sprite's aspect, then emits a single quad, a nine-slice grid, or a triangle fan over the outline
 * from FillPolygon.
 */
#include "platform/ui.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace engine {
namespace {

// ---- Generated sprites: one atlas of 64x64 cells, shapes drawn with 4x4 supersampling.

constexpr int kCell = 64;
// The atlas is square, so it has 16 cells. A 17th definition would start at pixel row 256, past
// the end of the texture's pixels.
constexpr int kCellsPerRow = 4;
constexpr int kAtlasSize = kCell * kCellsPerRow;

using Shape = std::function<float(float, float)>;  // coverage 0..1 at (x, y) in [0,1]^2

float Box(float x, float y, float x0, float y0, float x1, float y1) {
  return x >= x0 && x <= x1 && y >= y0 && y <= y1 ? 1.0f : 0.0f;
}

// Clamping finds the nearest point of an inner box, and the distance to it rounds the corners.
// With inset 0.02 and radius 0.25 the inner box spans 0.27 to 0.73. The sum must not exceed 0.5,
// or the clamp bounds cross.
float RoundedBox(float x, float y, float inset, float radius) {
  float cx = std::clamp(x, inset + radius, 1 - inset - radius);
  float cy = std::clamp(y, inset + radius, 1 - inset - radius);
  float dx = x - cx, dy = y - cy;
  return dx * dx + dy * dy <= radius * radius ? 1.0f : 0.0f;
}

float Disc(float x, float y, float cx, float cy, float r) {
  float dx = x - cx, dy = y - cy;
  return dx * dx + dy * dy <= r * r ? 1.0f : 0.0f;
}

// Even-odd rule: each edge crossed to the right of the point flips the answer. The test on y comes
// first and rules out horizontal edges, so the division never meets a zero.
bool InPolygon(float x, float y, const std::vector<Vector2>& poly) {
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Vector2 &a = poly[i], &b = poly[j];
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

// Projects the point onto the line and clamps to the ends, which gives strokes round caps. The two
// ends must differ, or the division is by zero.
float SegmentDistance(float x, float y, Vector2 a, Vector2 b) {
  Vector2 ab = b - a, ap = Vector2{x, y} - a;
  float t = std::clamp((ap.x * ab.x + ap.y * ab.y) / (ab.x * ab.x + ab.y * ab.y), 0.0f, 1.0f);
  return (ap - ab * t).Magnitude();
}

std::vector<Vector2> StarPolygon() {
  std::vector<Vector2> p;
  for (int i = 0; i < 10; ++i) {
    float a = kPi / 2 + i * kPi / 5;
    float r = i % 2 ? 0.2f : 0.47f;
    p.push_back({0.5f + r * std::cos(a), 0.52f + r * std::sin(a)});
  }
  return p;
}

struct SpriteDef {
  const char* name;
  Shape shape;
  float border;  // texels of 9-slice border on each side
  Color tint = Color::White();
};

// The polygons are static because the shapes read them without a capture, after this function has
// returned.
std::vector<SpriteDef> Definitions() {
  static const std::vector<Vector2> star = StarPolygon();
  static const std::vector<Vector2> arrow = {{0.2f, 0.38f}, {0.55f, 0.38f}, {0.55f, 0.2f},
                                             {0.85f, 0.5f}, {0.55f, 0.8f},  {0.55f, 0.62f},
                                             {0.2f, 0.62f}};
  return {
      {"UISprite", [](float x, float y) { return RoundedBox(x, y, 0.02f, 0.25f); }, 20},
      {"Background", [](float, float) { return 1.0f; }, 0},
      {"Knob", [](float x, float y) { return Disc(x, y, 0.5f, 0.5f, 0.47f); }, 0},
      {"Ring",
       [](float x, float y) {
         return Disc(x, y, 0.5f, 0.5f, 0.47f) * (1 - Disc(x, y, 0.5f, 0.5f, 0.36f));
       },
       0},
      {"Star", [](float x, float y) { return InPolygon(x, y, star) ? 1.0f : 0.0f; }, 0},
      {"Arrow", [](float x, float y) { return InPolygon(x, y, arrow) ? 1.0f : 0.0f; }, 0},
      {"Coin",
       [](float x, float y) {
         // Rim full, face slightly darker: drawn as alpha-weighted white with a shade below.
         return Disc(x, y, 0.5f, 0.5f, 0.47f);
       },
       0},
      {"Lock",
       [](float x, float y) {
         // With no inset and no radius the rounded box covers the whole cell, so Box alone decides
         // the body.
         float body =
             RoundedBox(x * 1.0f, y * 1.0f, 0.0f, 0.0f) * Box(x, y, 0.2f, 0.08f, 0.8f, 0.55f);
         // The upper part of a ring. It is cut at 0.5, below the body's top at 0.55, so the two
         // overlap without a gap.
         float shackle = Disc(x, y, 0.5f, 0.6f, 0.25f) * (1 - Disc(x, y, 0.5f, 0.6f, 0.15f)) *
                         (y > 0.5f ? 1.0f : 0.0f);
         return std::max(body, shackle);
       },
       0},
      {"Check",
       [](float x, float y) {
         float d = std::min(SegmentDistance(x, y, {0.15f, 0.52f}, {0.4f, 0.25f}),
                            SegmentDistance(x, y, {0.4f, 0.25f}, {0.85f, 0.78f}));
         return d < 0.08f ? 1.0f : 0.0f;
       },
       0},
      {"Gear",
       [](float x, float y) {
         float dx = x - 0.5f, dy = y - 0.5f;
         float r = std::sqrt(dx * dx + dy * dy), a = std::atan2(dy, dx);
         // Eight sectors of 45 degrees, the first half of each a tooth: 10 degrees reaches 0.47,
         // 30 degrees only 0.38. Adding a full turn keeps fmod's input positive, since atan2 also
         // gives negative angles.
         float outer = std::fmod(a + 2 * kPi, 2 * kPi / 8) < kPi / 8 ? 0.47f : 0.38f;
         return r <= outer && r >= 0.14f ? 1.0f : 0.0f;
       },
       0},
  };
}

struct SpriteAtlas {
  TextureRef texture;
  std::vector<SpriteRef> sprites;
};

SpriteAtlas& Atlas() {
  static SpriteAtlas atlas = [] {
    SpriteAtlas a;
    a.texture = std::make_shared<Texture2D>(kAtlasSize, kAtlasSize, 4);
    auto& px = a.texture->pixels();
    std::vector<SpriteDef> defs = Definitions();
    for (size_t i = 0; i < defs.size(); ++i) {
      // Cells fill row by row: index 5 goes to column 1, row 1, at pixel (64, 64).
      int cx = static_cast<int>(i % kCellsPerRow) * kCell,
          cy = static_cast<int>(i / kCellsPerRow) * kCell;
      for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) {
          float cover = 0;
          // Shapes are written with y up, and rows are stored top first.
          for (int sy = 0; sy < 4; ++sy)
            for (int sx = 0; sx < 4; ++sx)
              cover +=
                  defs[i].shape((x + (sx + 0.5f) / 4) / kCell, 1 - (y + (sy + 0.5f) / 4) / kCell);
          // The mean of the 16 samples becomes the alpha: 8 hits give 0.5, stored as 128.
          cover /= 16;
          float shade = 1.0f;
          if (std::string_view(defs[i].name) == "Coin") {
            float fx = (x + 0.5f) / kCell - 0.5f, fy = (y + 0.5f) / kCell - 0.5f;
            shade = fx * fx + fy * fy < 0.36f * 0.36f ? 0.85f : 1.0f;
          }
          uint8_t* p = &px[((cy + y) * kAtlasSize + cx + x) * 4];
          // Colour is written even where alpha is 0, so filtering at a shape's edge does not blend
          // in black.
          p[0] = p[1] = p[2] = static_cast<uint8_t>(255 * shade);
          p[3] = static_cast<uint8_t>(std::lround(cover * 255));
        }
      auto s = std::make_shared<Sprite>();
      s->name = defs[i].name;
      s->texture = a.texture;
      // Half a texel in from the cell edge, so filtering never reads the neighbour cell.
      float inset = 0.5f / kAtlasSize;
      // A cell at pixel 64 starts at 64.5/256 and is 63/256 wide.
      s->uv = {static_cast<float>(cx) / kAtlasSize + inset,
               static_cast<float>(cy) / kAtlasSize + inset,
               static_cast<float>(kCell) / kAtlasSize - 2 * inset,
               static_cast<float>(kCell) / kAtlasSize - 2 * inset};
      s->borderLeft = s->borderRight = s->borderTop = s->borderBottom = defs[i].border;
      s->size = {static_cast<float>(kCell), static_cast<float>(kCell)};
      a.sprites.push_back(s);
    }
    a.texture->Changed();
    return a;
  }();
  return atlas;
}

// ---- Image geometry

Vector2 UvAt(const Sprite* sprite, Rect rect, Vector2 p) {
  float u = rect.width > 0 ? (p.x - rect.x) / rect.width : 0;
  float v = rect.height > 0 ? (p.y - rect.y) / rect.height : 0;
  if (!sprite) return {u, v};
  // Sprite rows are stored top first, so v runs downwards in the texture.
  return {sprite->uv.x + u * sprite->uv.width, sprite->uv.y + (1 - v) * sprite->uv.height};
}

// Shrinks the side that is too long and centres the result: a square sprite in a 200x100 rect
// becomes 100x100, moved 50 to the right.
Rect Aspect(const ImageLook& look, Rect rect) {
  if (!look.preserveAspect || !look.sprite || look.sprite->size.y <= 0 || rect.height <= 0)
    return rect;
  float want = look.sprite->size.x / look.sprite->size.y, have = rect.width / rect.height;
  if (have > want) {
    float w = rect.height * want;
    return {rect.x + (rect.width - w) * 0.5f, rect.y, w, rect.height};
  }
  float h = rect.width / want;
  return {rect.x, rect.y + (rect.height - h) * 0.5f, rect.width, h};
}

void AddSimple(const ImageLook& look, Rect r, UIDrawList& out) {
  const Texture2D* tex = look.sprite ? look.sprite->texture.get() : nullptr;
  out.AddQuad(tex, {r.x, r.y}, {r.xMax(), r.yMax()}, UvAt(look.sprite, r, {r.x, r.y}),
              UvAt(look.sprite, r, {r.xMax(), r.yMax()}), PackColor(look.color));
}

void AddSliced(const ImageLook& look, Rect r, UIDrawList& out) {
  const Sprite* s = look.sprite;
  if (!s || (s->borderLeft + s->borderRight + s->borderTop + s->borderBottom) <= 0) {
    AddSimple(look, r, out);
    return;
  }
  // The scale applies to the borders on screen only; the texture cuts below stay in texels.
  float k = look.pixelsPerTexel;
  float l = s->borderLeft * k, rr = s->borderRight * k, b = s->borderBottom * k,
        t = s->borderTop * k;
  // Borders shrink together when the rect is smaller than both of them.
  if (l + rr > r.width && l + rr > 0) {
    // Two borders of 20 in a width of 30 give a factor of 0.75, so each becomes 15 and the middle
    // column vanishes.
    float f = r.width / (l + rr);
    l *= f;
    rr *= f;
  }
  if (b + t > r.height && b + t > 0) {
    float f = r.height / (b + t);
    b *= f;
    t *= f;
  }
  float xs[4] = {r.x, r.x + l, r.xMax() - rr, r.xMax()};
  float ys[4] = {r.y, r.y + b, r.yMax() - t, r.yMax()};
  // Cuts as fractions of the sprite: a border of 20 in 64 gives 0.3125 and 0.6875. They ignore the
  // shrinking above, so a small rect squeezes its corners instead of cropping them.
  float us[4] = {0, s->borderLeft / s->size.x, 1 - s->borderRight / s->size.x, 1};
  float vs[4] = {0, s->borderBottom / s->size.y, 1 - s->borderTop / s->size.y, 1};
  uint32_t color = PackColor(look.color);
  auto uv = [&](float u, float v) {
    return Vector2{s->uv.x + u * s->uv.width, s->uv.y + (1 - v) * s->uv.height};
  };
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // Strips without extent are left out, such as the middle of a shrunk rect or a side with no
      // border.
      if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
      out.AddQuad(s->texture.get(), {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, uv(us[i], vs[j]),
                  uv(us[i + 1], vs[j + 1]), color);
    }
}

// Takes the nearest edge the ray heads for, with c inside the rect or on its outline. The small
// thresholds matter when c lies on an edge: the cosine of 90 degrees comes out slightly off zero,
// and would otherwise end the ray at once.
Vector2 RayToEdge(Rect r, Vector2 c, float angleDeg) {
  float dx = std::cos(angleDeg * kDeg2Rad), dy = std::sin(angleDeg * kDeg2Rad);
  float t = 1e30f;
  if (dx > 1e-6f) t = std::min(t, (r.xMax() - c.x) / dx);
  if (dx < -1e-6f) t = std::min(t, (r.x - c.x) / dx);
  if (dy > 1e-6f) t = std::min(t, (r.yMax() - c.y) / dy);
  if (dy < -1e-6f) t = std::min(t, (r.y - c.y) / dy);
  if (t > 1e29f) t = 0;
  return {c.x + dx * t, c.y + dy * t};
}

}  // namespace

namespace sprites {

// Names must match exactly; an unknown one gives null.
SpriteRef Get(std::string_view name) {
  for (const SpriteRef& s : Atlas().sprites)
    if (s->name == name) return s;
  return nullptr;
}

std::vector<std::string> Names() {
  std::vector<std::string> names;
  for (const SpriteRef& s : Atlas().sprites) names.push_back(s->name);
  return names;
}

}  // namespace sprites

// Returns the outline of the filled part, or nothing when it is empty. For the radial methods the
// pivot comes first and the rest follow in sweep order, which the fan in BuildImageGeometry relies
// on.
std::vector<Vector2> FillPolygon(Rect r, FillMethod method, int origin, float amount,
                                 bool clockwise) {
  amount = mathf::Clamp01(amount);
  if (amount <= 0 || r.width <= 0 || r.height <= 0) return {};
  if (method == FillMethod::Horizontal) {
    float w = r.width * amount;
    float x0 = origin == fill_origin::Right ? r.xMax() - w : r.x;
    return {{x0, r.y}, {x0, r.yMax()}, {x0 + w, r.yMax()}, {x0 + w, r.y}};
  }
  if (method == FillMethod::Vertical) {
    float h = r.height * amount;
    float y0 = origin == fill_origin::Top ? r.yMax() - h : r.y;
    return {{r.x, y0}, {r.x, y0 + h}, {r.xMax(), y0 + h}, {r.xMax(), y0}};
  }
  // Wraps any origin into 0 to 3, negative ones too: -1 becomes 3 and 5 becomes 1.
  origin = ((origin % 4) + 4) % 4;
  Vector2 c;
  float range, cwStart;
  if (method == FillMethod::Radial90) {
    const Vector2 corners[4] = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
    // The angle of the edge where a clockwise sweep begins: from the bottom left corner it starts
    // straight up at 90 and ends at 0.
    const float starts[4] = {90, 0, -90, 180};
    c = corners[origin];
    range = 90;
    cwStart = starts[origin];
  } else if (method == FillMethod::Radial180) {
    const Vector2 mids[4] = {{r.center().x, r.y},
                             {r.x, r.center().y},
                             {r.center().x, r.yMax()},
                             {r.xMax(), r.center().y}};
    const float starts[4] = {180, 90, 0, 270};
    c = mids[origin];
    range = 180;
    cwStart = starts[origin];
  } else {
    const float starts[4] = {-90, 0, 90, 180};
    c = r.center();
    range = 360;
    cwStart = starts[origin];
  }
  // Clockwise sweeps towards smaller angles (y is up); counter-clockwise from the other end.
  float start = clockwise ? cwStart : cwStart - range;
  // A clockwise quarter of a full circle from origin 0 starts at -90 and sweeps -90, covering the
  // lower left. Counter-clockwise it starts at -450, the same direction, and sweeps +90 to the
  // right.
  float sweep = (clockwise ? -1.0f : 1.0f) * range * amount;
  std::vector<Vector2> poly{c};
  poly.push_back(RayToEdge(r, c, start));
  // Rect corners passed on the way keep the outline exact.
  std::vector<std::pair<float, Vector2>> passed;
  const Vector2 corners[4] = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
  for (Vector2 k : corners) {
    Vector2 d = k - c;
    // The pivot's own corner has no direction from itself.
    if (d.Magnitude() < 1e-4f) continue;
    float a = std::atan2(d.y, d.x) * kRad2Deg;
    // Degrees travelled from the start to this corner. In that clockwise quarter of a square, the
    // bottom left corner at -135 gives 45 and is kept, while the top left at 135 gives 135 and is
    // dropped. The 720 keeps fmod's input positive.
    float rel =
        sweep < 0 ? std::fmod(start - a + 720.0f, 360.0f) : std::fmod(a - start + 720.0f, 360.0f);
    // Corners at either end of the sweep are left out, as the edge points already stand there.
    if (rel > 1e-3f && rel < std::fabs(sweep) - 1e-3f) passed.push_back({rel, k});
  }
  // The corner list has a fixed order, so without sorting the fan's triangles could overlap.
  std::sort(passed.begin(), passed.end(), [](auto& a, auto& b) { return a.first < b.first; });
  for (auto& [rel, k] : passed) poly.push_back(k);
  poly.push_back(RayToEdge(r, c, start + sweep));
  return poly;
}

void BuildImageGeometry(const ImageLook& look, Rect rect, UIDrawList& out) {
  Rect r = Aspect(look, rect);
  if (r.width <= 0 || r.height <= 0 || look.color.a <= 0) return;
  switch (look.type) {
    case ImageType::Simple:
      AddSimple(look, r, out);
      return;
    case ImageType::Sliced:
      AddSliced(look, r, out);
      return;
    case ImageType::Filled:
      break;
  }
  if (look.fillAmount >= 1.0f) {
    AddSimple(look, r, out);
    return;
  }
  std::vector<Vector2> poly =
      FillPolygon(r, look.fillMethod, look.fillOrigin, look.fillAmount, look.fillClockwise);
  if (poly.size() < 3) return;
  const Texture2D* tex = look.sprite ? look.sprite->texture.get() : nullptr;
  uint32_t color = PackColor(look.color);
  auto vert = [&](Vector2 p) { return UIVertex{p, UvAt(look.sprite, r, p), color}; };
  // Fans out from the first point. Past half a turn the outline is no longer convex, but the pivot
  // still sees all of it. Texture coordinates come from the whole rect, so filling uncovers the
  // picture rather than stretching it.
  for (size_t i = 1; i + 1 < poly.size(); ++i)
    out.AddTriangle(tex, vert(poly[0]), vert(poly[i]), vert(poly[i + 1]));
}

}  // namespace engine
