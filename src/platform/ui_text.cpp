// Fonts and text layout over stb_truetype. Each glyph is rasterised once per pixel size into
// one shared coverage atlas, and quads are placed on whole pixels, so text stays crisp at
// every size it is shown at.

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "platform/log.h"
#include "platform/ui.h"

namespace engine {
namespace {

// FaceFor indexes the faces in this order: regular, then bold.
constexpr const char* kFontPaths[2] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                       "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
constexpr int kAtlasWidth = 1024;
constexpr int kAtlasMaxHeight = 4096;
constexpr int kMinPixelSize = 4;
constexpr int kMaxPixelSize = 300;

// A glyph with w and h at 0 draws nothing but still moves the pen: a space, or one that found no
// room in the atlas.
struct Glyph {
  int x = 0, y = 0, w = 0, h = 0;  // atlas texels
  int xoff = 0, yoff = 0;          // from the pen on the baseline, y down
  float advance = 0;
};

struct Face {
  // stb_truetype keeps a pointer into these bytes, so they must not be resized or freed while info
  // is in use.
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  bool loaded = false;
  float ascent = 0, descent = 0, lineGap = 0;  // font units
  int unitsPerEm = 2048;
};

// A row of the atlas: its first glyph fixes the height, and x is the next free column.
struct Shelf {
  int y, height, x;
};

struct FontState {
  Face faces[2];
  bool tried = false;
  bool available = false;
  std::shared_ptr<Texture2D> atlas;
  std::vector<Shelf> shelves;
  int nextShelfY = 0;
  // Goes up whenever texture coordinates made earlier stop matching the atlas, which is when it
  // grows or is emptied.
  uint64_t generation = 1;
  std::unordered_map<uint64_t, Glyph> glyphs;
  std::unordered_map<uint64_t, float> kerning;
};

FontState& F() {
  static FontState s;
  return s;
}

bool LoadFace(Face& face, const char* path) {
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  std::fseek(f, 0, SEEK_END);
  long n = std::ftell(f);
  std::fseek(f, 0, SEEK_SET);
  if (n <= 0) {
    std::fclose(f);
    return false;
  }
  face.data.resize(static_cast<size_t>(n));
  size_t got = std::fread(face.data.data(), 1, face.data.size(), f);
  std::fclose(f);
  if (got != face.data.size()) return false;
  if (!stbtt_InitFont(&face.info, face.data.data(),
                      stbtt_GetFontOffsetForIndex(face.data.data(), 0)))
    return false;
  int a, d, g;
  stbtt_GetFontVMetrics(&face.info, &a, &d, &g);
  face.ascent = static_cast<float>(a);
  face.descent = static_cast<float>(d);
  face.lineGap = static_cast<float>(g);
  // stb_truetype gives pixels per unit for a one pixel em, so its inverse is the units per em:
  // 1/2048 gives 2048.
  float s = stbtt_ScaleForMappingEmToPixels(&face.info, 1.0f);
  face.unitsPerEm = s > 0 ? static_cast<int>(std::lround(1.0f / s)) : 2048;
  face.loaded = true;
  return true;
}

bool EnsureFonts() {
  FontState& s = F();
  if (s.tried) return s.available;
  // Set before loading, so a missing font is looked for and warned about once instead of on every
  // call.
  s.tried = true;
  for (int i = 0; i < 2; ++i)
    if (!LoadFace(s.faces[i], kFontPaths[i]))
      Log::Warning("font ", kFontPaths[i], " not found: text is not drawn");
  // A missing bold face falls back to the regular one.
  if (!s.faces[1].loaded && s.faces[0].loaded) {
    LoadFace(s.faces[1], kFontPaths[0]);
  }
  s.available = s.faces[0].loaded;
  s.atlas = std::make_shared<Texture2D>(kAtlasWidth, 256, 1);
  return s.available;
}

Face& FaceFor(FontStyle style) { return F().faces[style == FontStyle::Bold ? 1 : 0]; }

float ScaleFor(const Face& face, int px) {
  return stbtt_ScaleForMappingEmToPixels(&face.info, static_cast<float>(px));
}

// Empties the atlas and drops the glyphs that point into it, which also ends any reference
// GetGlyph returned. Kerning does not depend on the atlas and stays.
void ResetAtlas() {
  FontState& s = F();
  s.glyphs.clear();
  s.shelves.clear();
  s.nextShelfY = 0;
  if (s.atlas) {
    s.atlas->pixels().assign(s.atlas->pixels().size(), 0);
    s.atlas->Changed();
  }
  ++s.generation;
}

// Finds room for a w x h box; grows the atlas (new generation) or starts over when full.
bool Allocate(int w, int h, int& outX, int& outY) {
  FontState& s = F();
  for (Shelf& shelf : s.shelves) {
    // A shelf takes glyphs from 70 percent of its height up to all of it: one 20 high takes 14 to
    // 20, so small glyphs do not waste tall rows.
    if (h <= shelf.height && h * 10 >= shelf.height * 7 && shelf.x + w <= kAtlasWidth) {
      outX = shelf.x;
      outY = shelf.y;
      // One empty texel between glyphs keeps filtering from picking up a neighbour.
      shelf.x += w + 1;
      return true;
    }
  }
  // Such a box can never fit; the generation stays as it is, which tells GetGlyph not to retry.
  if (w > kAtlasWidth || h > kAtlasMaxHeight) return false;
  while (s.nextShelfY + h > s.atlas->height()) {
    if (s.atlas->height() * 2 > kAtlasMaxHeight) {
      ResetAtlas();
      return false;  // caller retries once on the empty atlas
    }
    s.atlas->Resize(kAtlasWidth, s.atlas->height() * 2);
    // v coordinates are divided by the atlas height, so quads built before the growth no longer
    // match.
    ++s.generation;
  }
  s.shelves.push_back({s.nextShelfY, h, w + 1});
  outX = 0;
  outY = s.nextShelfY;
  s.nextShelfY += h + 1;
  return true;
}

uint64_t GlyphKey(FontStyle style, int px, int codepoint) {
  // Code point in the low 32 bits, pixel size above it, bold in bit 62; sizes end at 300, so the
  // fields cannot overlap.
  return (static_cast<uint64_t>(style == FontStyle::Bold) << 62) |
         (static_cast<uint64_t>(px) << 32) | static_cast<uint32_t>(codepoint);
}

// Returns the cached glyph or rasterises it now. The reference lasts until the atlas is emptied,
// which a later call for another glyph can cause, so finish with it before asking for the next.
const Glyph& GetGlyph(FontStyle style, int px, int codepoint) {
  FontState& s = F();
  uint64_t key = GlyphKey(style, px, codepoint);
  auto it = s.glyphs.find(key);
  if (it != s.glyphs.end()) return it->second;
  Face& face = FaceFor(style);
  float scale = ScaleFor(face, px);
  int index = stbtt_FindGlyphIndex(&face.info, codepoint);
  Glyph g;
  int adv = 0, lsb = 0;
  stbtt_GetGlyphHMetrics(&face.info, index, &adv, &lsb);
  g.advance = adv * scale;
  int x0, y0, x1, y1;
  stbtt_GetGlyphBitmapBox(&face.info, index, scale, scale, &x0, &y0, &x1, &y1);
  g.w = std::max(0, x1 - x0);
  g.h = std::max(0, y1 - y0);
  g.xoff = x0;
  g.yoff = y0;
  if (g.w > 0 && g.h > 0) {
    int ax = 0, ay = 0;
    uint64_t gen = s.generation;
    bool ok = Allocate(g.w, g.h, ax, ay);
    // A changed generation after a failure means Allocate emptied the atlas, so a second try
    // starts on a blank one.
    if (!ok && s.generation != gen) ok = Allocate(g.w, g.h, ax, ay);
    if (ok) {
      auto& px_ = s.atlas->pixels();
      stbtt_MakeGlyphBitmap(&face.info, &px_[static_cast<size_t>(ay) * kAtlasWidth + ax], g.w, g.h,
                            kAtlasWidth, scale, scale, index);
      s.atlas->Changed();
      g.x = ax;
      g.y = ay;
    } else {
      // Still cached, with its advance, so the line keeps its spacing and later lookups do not try
      // again.
      g.w = g.h = 0;
    }
  }
  return s.glyphs.emplace(key, g).first->second;
}

float Kerning(FontStyle style, int px, int a, int b) {
  FontState& s = F();
  // 21 bits hold any Unicode code point, so the two letters, the size from bit 42 and bold in bit
  // 63 stay apart.
  uint64_t key = (static_cast<uint64_t>(style == FontStyle::Bold) << 63) ^
                 (static_cast<uint64_t>(px) << 42) ^ (static_cast<uint64_t>(a & 0x1fffff) << 21) ^
                 static_cast<uint64_t>(b & 0x1fffff);
  auto it = s.kerning.find(key);
  if (it != s.kerning.end()) return it->second;
  Face& face = FaceFor(style);
  float k = stbtt_GetCodepointKernAdvance(&face.info, a, b) * ScaleFor(face, px);
  s.kerning.emplace(key, k);
  return k;
}

// The lead byte gives the length: C3 A9 becomes (3 << 6) | 0x29 = E9. A stray byte or a sequence
// cut off by the end of the text becomes U+FFFD and moves on one byte, so decoding picks up again
// at the next lead byte.
std::vector<int> DecodeUtf8(std::string_view s) {
  std::vector<int> out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int cp = 0xfffd, len = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c >> 5) == 0x6 && i + 1 < s.size()) {
      cp = ((c & 0x1f) << 6) | (s[i + 1] & 0x3f);
      len = 2;
    } else if ((c >> 4) == 0xe && i + 2 < s.size()) {
      cp = ((c & 0x0f) << 12) | ((s[i + 1] & 0x3f) << 6) | (s[i + 2] & 0x3f);
      len = 3;
    } else if ((c >> 3) == 0x1e && i + 3 < s.size()) {
      cp = ((c & 0x07) << 18) | ((s[i + 1] & 0x3f) << 12) | ((s[i + 2] & 0x3f) << 6) |
           (s[i + 3] & 0x3f);
      len = 4;
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

void EncodeUtf8(int cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xc0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xe0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  }
}

float Width(const std::vector<int>& cps, size_t begin, size_t end, int px, FontStyle style) {
  float w = 0;
  for (size_t i = begin; i < end; ++i) {
    w += GetGlyph(style, px, cps[i]).advance;
    // Only pairs inside the range are kerned; BuildTextGeometry moves its pen by the same rule, so
    // alignment matches what is drawn.
    if (i + 1 < end) w += Kerning(style, px, cps[i], cps[i + 1]);
  }
  return w;
}

using Line = std::pair<size_t, size_t>;  // [begin, end) in code points

// Greedy word wrap; a word wider than the line is broken between letters, and then
// `brokeWord` (when given) is set.
std::vector<Line> Wrap(const std::vector<int>& cps, int px, FontStyle style, float maxWidth,
                       bool wrap, bool* brokeWord = nullptr) {
  std::vector<Line> lines;
  size_t start = 0;
  // Runs one past the end so that the last paragraph is closed without a newline; empty text
  // therefore gives one empty line.
  for (size_t para = 0; para <= cps.size(); ++para) {
    if (para < cps.size() && cps[para] != '\n') continue;
    size_t lineBegin = start, end = para;
    if (!wrap || maxWidth <= 0) {
      lines.push_back({lineBegin, end});
    } else {
      size_t i = lineBegin;
      // With letters and spaces 1 wide and a width of 5, "aa bbb cc" stops at the third b, goes
      // back to the space and yields "aa", "bbb" and "cc".
      while (true) {
        size_t lastBreak = std::string::npos;
        size_t j = i;
        float w = 0;
        for (; j < end; ++j) {
          float add = GetGlyph(style, px, cps[j]).advance;
          if (j > i) add += Kerning(style, px, cps[j - 1], cps[j]);
          if (cps[j] == ' ') lastBreak = j;
          // A space may hang over the edge without ending the line. j > i lets at least one letter
          // through even when it is too wide, so the loop always advances.
          if (w + add > maxWidth + 0.01f && j > i && cps[j] != ' ') break;
          w += add;
        }
        if (j >= end) {
          lines.push_back({i, end});
          break;
        }
        if (lastBreak != std::string::npos && lastBreak > i) {
          lines.push_back({i, lastBreak});
          i = lastBreak + 1;
        } else {
          lines.push_back({i, j});
          if (brokeWord && cps[j - 1] != ' ') *brokeWord = true;
          i = j;
        }
        while (i < end && cps[i] == ' ') ++i;
        if (i >= end) break;
      }
    }
    start = para + 1;
  }
  // Trailing spaces do not count towards a line's width when aligning.
  for (Line& l : lines)
    while (l.second > l.first && cps[l.second - 1] == ' ') --l.second;
  return lines;
}

// The anchors count along rows of three from the top left: 5 is column 2, row 1, the right side of
// the middle row.
int HorizontalIndex(TextAnchor a) { return static_cast<int>(a) % 3; }
int VerticalIndex(TextAnchor a) { return static_cast<int>(a) / 3; }

struct Measured {
  std::vector<Line> lines;
  float lineHeight = 0;
  float height = 0;
  float width = 0;
  bool brokeWord = false;
};

Measured Measure(const std::vector<int>& cps, const TextSettings& s, int px, float maxWidth) {
  Measured m;
  Face& face = FaceFor(s.fontStyle);
  float scale = ScaleFor(face, px);
  // descent is negative in font units, so subtracting it adds to the height: 1900, -480 and a gap
  // of 0 make 2380 units.
  m.lineHeight = (face.ascent - face.descent + face.lineGap) * scale * s.lineSpacing;
  m.lines = Wrap(cps, px, s.fontStyle, maxWidth, s.horizontalOverflow == HorizontalWrapMode::Wrap,
                 &m.brokeWord);
  for (const Line& l : m.lines)
    m.width = std::max(m.width, Width(cps, l.first, l.second, px, s.fontStyle));
  m.height = m.lineHeight * static_cast<float>(m.lines.size());
  return m;
}

// Every line shown whole: none wider or lower than the rect, no word split between letters.
bool Fits(const Measured& m, Rect rect) {
  // The half pixel absorbs rounding. A split word counts as not fitting, so best fit goes on to a
  // smaller size.
  return !m.brokeWord && m.width <= rect.width + 0.5f && m.height <= rect.height + 0.5f;
}

struct Fitted {
  int px = 0;
  Measured m;
};

// The pixel size the text is drawn at and its lines there: the font size, or with best fit
// the largest size from the maximum down whose lines fit the rect (the minimum when none does).
Fitted FitText(const std::vector<int>& cps, const TextSettings& s, Rect rect, float scale) {
  auto pixelSizeOf = [&](int size) {
    return std::clamp(static_cast<int>(std::lround(size * scale)), kMinPixelSize, kMaxPixelSize);
  };
  Fitted f;
  if (!s.resizeTextForBestFit) {
    f.px = pixelSizeOf(s.fontSize);
    f.m = Measure(cps, s, f.px, rect.width);
    return f;
  }
  // A maximum below the minimum is raised to it, so the loop runs at least once and f is filled.
  int hi = std::max(s.resizeTextMaxSize, s.resizeTextMinSize), lo = s.resizeTextMinSize;
  for (int size = hi; size >= lo; --size) {
    f.px = pixelSizeOf(size);
    // Each size tried also rasterises its glyphs into the atlas, so a wide range of sizes costs
    // space as well as time.
    f.m = Measure(cps, s, f.px, rect.width);
    if (Fits(f.m, rect)) break;
  }
  return f;
}

// How many lines are shown: all of them, or with vertical truncation as many as the rect holds
// (at least one).
size_t ShownLines(const Measured& m, const TextSettings& s, Rect rect, bool& truncated) {
  size_t lineCount = m.lines.size();
  truncated = false;
  if (s.verticalOverflow == VerticalWrapMode::Truncate && m.lineHeight > 0) {
    // A rect 50 high with lines of 20 holds floor(50.5 / 20) = 2; one 10 high holds 0 and still
    // shows 1, marked as truncated.
    size_t fit = static_cast<size_t>(std::floor((rect.height + 0.5f) / m.lineHeight));
    if (fit < lineCount) {
      lineCount = std::max<size_t>(fit, 1);
      truncated = true;
    }
  }
  return lineCount;
}

}  // namespace

bool Fonts::Available() { return EnsureFonts(); }

const Texture2D* Fonts::Atlas() {
  EnsureFonts();
  return F().atlas.get();
}

uint64_t Fonts::Generation() { return F().generation; }

// Measures one line: a newline in the text does not break it. New glyphs are rasterised on the
// way, so the call can raise Generation.
float Fonts::LineWidth(std::string_view utf8, int px, FontStyle style) {
  if (!EnsureFonts()) return 0;
  px = std::clamp(px, kMinPixelSize, kMaxPixelSize);
  std::vector<int> cps = DecodeUtf8(utf8);
  return Width(cps, 0, cps.size(), px, style);
}

float Fonts::LineHeight(int px, FontStyle style) {
  if (!EnsureFonts()) return 0;
  px = std::clamp(px, kMinPixelSize, kMaxPixelSize);
  Face& face = FaceFor(style);
  return (face.ascent - face.descent + face.lineGap) * ScaleFor(face, px);
}

void Fonts::ClearAtlas() {
  if (!EnsureFonts()) return;
  ResetAtlas();
}

std::vector<std::string> WrapText(std::string_view utf8, int px, FontStyle style, float maxWidth) {
  std::vector<std::string> out;
  if (!EnsureFonts()) return out;
  px = std::clamp(px, kMinPixelSize, kMaxPixelSize);
  std::vector<int> cps = DecodeUtf8(utf8);
  for (const Line& l : Wrap(cps, px, style, maxWidth, true)) {
    std::string s;
    for (size_t i = l.first; i < l.second; ++i) EncodeUtf8(cps[i], s);
    out.push_back(std::move(s));
  }
  return out;
}

// Uses the same fitting and line count as BuildTextGeometry, so its answer matches what would be
// drawn. measured is set only when a font is available.
TextLayoutResult MeasureText(std::string_view utf8, const TextSettings& s, Rect rect, float scale) {
  TextLayoutResult result;
  if (!EnsureFonts()) return result;
  result.measured = true;
  if (utf8.empty()) {
    result.fits = true;
    return result;
  }
  std::vector<int> cps = DecodeUtf8(utf8);
  Fitted f = FitText(cps, s, rect, scale);
  result.pixelSize = f.px;
  result.lines = static_cast<int>(ShownLines(f.m, s, rect, result.truncated));
  for (size_t i = 0; i < static_cast<size_t>(result.lines); ++i)
    result.size.x = std::max(
        result.size.x, Width(cps, f.m.lines[i].first, f.m.lines[i].second, f.px, s.fontStyle));
  result.size.y = f.m.lineHeight * static_cast<float>(result.lines);
  result.wordBroken = f.m.brokeWord;
  result.fits = Fits(f.m, rect);
  return result;
}

TextLayoutResult BuildTextGeometry(std::string_view utf8, const TextSettings& s, Rect rect,
                                   float scale, UIDrawList& out) {
  TextLayoutResult result;
  if (utf8.empty() || !EnsureFonts()) return result;
  std::vector<int> cps = DecodeUtf8(utf8);
  Fitted fitted = FitText(cps, s, rect, scale);
  const int px = fitted.px;
  const Measured& m = fitted.m;
  result.pixelSize = px;
  result.measured = true;
  result.wordBroken = m.brokeWord;
  result.fits = Fits(m, rect);

  Face& face = FaceFor(s.fontStyle);
  float fscale = ScaleFor(face, px);
  float ascent = face.ascent * fscale;
  size_t lineCount = ShownLines(m, s, rect, result.truncated);
  float blockHeight = m.lineHeight * static_cast<float>(lineCount);
  float top;
  switch (VerticalIndex(s.alignment)) {
    case 0:
      top = rect.yMax();
      break;
    case 1:
      // y runs upwards: a 40 high block in a rect from 0 to 100 starts at 70, leaving 30 above and
      // below.
      top = rect.y + (rect.height + blockHeight) * 0.5f;
      break;
    default:
      top = rect.y + blockHeight;
      break;
  }
  // Measuring rasterised every glyph already, so the atlas size is final for this text.
  const Texture2D* atlas = F().atlas.get();
  uint32_t color = PackColor(s.color);
  float invW = 1.0f / atlas->width();
  float invH = 1.0f / atlas->height();
  for (size_t li = 0; li < lineCount; ++li) {
    const Line& line = m.lines[li];
    float width = Width(cps, line.first, line.second, px, s.fontStyle);
    float x;
    switch (HorizontalIndex(s.alignment)) {
      case 0:
        x = rect.x;
        break;
      case 1:
        x = rect.x + (rect.width - width) * 0.5f;
        break;
      default:
        x = rect.xMax() - width;
        break;
    }
    // Worked out from the top for each line, so rounding errors do not add up down the block.
    float baseline = std::round(top - m.lineHeight * li - ascent);
    float pen = std::round(x);
    for (size_t i = line.first; i < line.second; ++i) {
      const Glyph& g = GetGlyph(s.fontStyle, px, cps[i]);
      if (g.w > 0) {
        // The pen keeps its fractions and only the quad is rounded, so the error stays under a
        // pixel along the whole line.
        float gx = std::round(pen) + g.xoff;
        // yoff counts downwards from the baseline: -12 puts the top 12 pixels above it.
        float gyTop = baseline - g.yoff;
        Vector2 lo{gx, gyTop - g.h}, hi{gx + g.w, gyTop};
        // Glyph rows are stored top row first: the quad's top takes the first row.
        out.AddQuad(atlas, lo, hi, {g.x * invW, (g.y + g.h) * invH},
                    {(g.x + g.w) * invW, g.y * invH}, color);
      }
      pen += g.advance;
      if (i + 1 < line.second) pen += Kerning(s.fontStyle, px, cps[i], cps[i + 1]);
    }
    result.size.x = std::max(result.size.x, width);
  }
  result.lines = static_cast<int>(lineCount);
  result.size.y = blockHeight;
  return result;
}

}  // namespace engine
