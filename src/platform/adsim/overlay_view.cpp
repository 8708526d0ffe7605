// The scene objects of the simulated ads: the full-screen overlay with the game's own house
// ad, and the banners. They live in the persistent set, above every scene's canvases.

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/adsim/sim.h"
#include "platform/ui.h"

namespace engine::ads::detail::view {
namespace {

// The overlay's order is higher than the banners', so a full-screen ad also covers any banner that
// is showing.
constexpr int kOverlayOrder = 32000;
constexpr int kBannerOrder = 30000;
// Reference-canvas units per density-independent point of a banner size: a 320-point banner is a
// third of the reference width, so a centred one leaves room for a screen's corner plates down to a
// 4:3 window.
constexpr float kUnitsPerPoint = 2.0f;

struct HouseAd {
  const char* headline;
  const char* tagline;
  Color top, bottom, body;
};

// ShowOverlay picks an entry by the show's number modulo the table's length: shows 0, 1 and 2 take
// the three entries in turn and show 3 starts again with the first. `top` colours the backdrop,
// `bottom` the glow and `body` the car.
const HouseAd kHouseAds[] = {
    {"Try mode 2", "Thirty canyon levels open at 50 stars", Color::Hex(0x3a1c32),
     Color::Hex(0xc2562b), Color::Hex(0xffb300)},
    {"Free roam", "No finish line, no time limit: just drive", Color::Hex(0x0d1b3d),
     Color::Hex(0x1f6fb2), Color::Hex(0x4fc3f7)},
    {"Upgrade your ride", "Speed, acceleration, nitro and handling", Color::Hex(0x102a1e),
     Color::Hex(0x2e7d4f), Color::Hex(0xaed581)},
};

// Handles to the one overlay, which is built once and reused by each show. An empty `root` means
// that it has still to be built. The parts are tested before they are written to.
struct OverlayObjects {
  Ref<GameObject> root;
  Ref<Image> backdrop, glow, body, cabin, windowPane, progress;
  Ref<Text> network, countdown, headline, tagline;
  Ref<GameObject> close;
  Ref<Button> closeButton;
  std::function<void()> onClose;
} g_overlay;

Ref<GameObject> g_bannerRoot;

// Position is an offset from the anchor point with y upwards, so anchor {1, 1} with position {-44,
// -18} sets the close button in from the top right corner.
GameObject& Make(const std::string& name, Transform* parent, Vector2 anchor, Vector2 size,
                 Vector2 position) {
  GameObject& go = CreateGameObject(name, parent);
  go.AddComponent<RectTransform>()->Anchor(anchor, size, position);
  return go;
}

GameObject& Fill(const std::string& name, Transform* parent) {
  GameObject& go = CreateGameObject(name, parent);
  go.AddComponent<RectTransform>()->Stretch();
  return go;
}

// A null sprite gives a plain rectangle of colour. "UISprite" is drawn sliced, so its corners keep
// their shape at any size, while "Knob" is scaled as a whole. The name is compared as a
// string_view because comparing the pointers would not compare the text.
Image* Paint(GameObject& go, Color color, const char* sprite = "UISprite") {
  auto* image = go.AddComponent<Image>(color, sprite ? sprites::Get(sprite) : nullptr);
  image->type =
      sprite && std::string_view(sprite) == "UISprite" ? ImageType::Sliced : ImageType::Simple;
  return image;
}

// Text is no raycast target, so a caption lying over a button, such as the cross, does not take
// the press meant for the button. Horizontal overflow keeps a long line from wrapping.
Text* Write(GameObject& go, std::string text, int size, TextAnchor align, Color color,
            bool bold = true) {
  auto* t = go.AddComponent<Text>(std::move(text), size, align);
  t->color = color;
  t->fontStyle = bold ? FontStyle::Bold : FontStyle::Normal;
  t->raycastTarget = false;
  t->horizontalOverflow = HorizontalWrapMode::Overflow;
  return t;
}

// The canvas has no parent and is marked to survive scene loads, so a scene change made while an
// ad or a banner shows does not take it away.
Canvas& MakeCanvas(const char* name, int order) {
  GameObject& go = CreateGameObject(name);
  auto* canvas = go.AddComponent<Canvas>();
  canvas->sortingOrder = order;
  DontDestroyOnLoad(&go);
  return *canvas;
}

// A side view of a car made of rounded boxes and discs: the house ads' artwork.
struct Car {
  Image *body, *cabin, *pane;
};
// Later parts paint over earlier ones, so the order of creation matters. At scale 1 the cabin
// spans y 45 to 195 and the body -80 to 80: the body hides the cabin's lower 35 units, and the
// window, from 80 to 170, starts just where the body ends. Wheels and hubs come last to lie on
// top. The returned images let the caller recolour the car for each ad.
Car Vehicle(Transform& parent, Vector2 centre, float scale, Color bodyColor) {
  auto at = [&](Vector2 p) { return Vector2{centre.x + p.x * scale, centre.y + p.y * scale}; };
  auto size = [&](float w, float h) { return Vector2{w * scale, h * scale}; };
  Car car{};
  car.cabin =
      Paint(Make("Cabin", &parent, {0.5f, 0.5f}, size(440, 150), at({-40, 120})), bodyColor);
  car.pane = Paint(Make("Window", &parent, {0.5f, 0.5f}, size(360, 90), at({-40, 125})),
                   Color(0.75f, 0.9f, 1.0f, 0.9f));
  car.body = Paint(Make("Body", &parent, {0.5f, 0.5f}, size(780, 160), at({0, 0})), bodyColor);
  Paint(Make("Lamp", &parent, {0.5f, 0.5f}, size(40, 30), at({360, 20})), Color::Hex(0xfff59d));
  for (float x : {-250.0f, 250.0f}) {
    Paint(Make("Wheel", &parent, {0.5f, 0.5f}, size(190, 190), at({x, -80})), Color::Hex(0x15151a),
          "Knob");
    Paint(Make("Hub", &parent, {0.5f, 0.5f}, size(80, 80), at({x, -80})), Color::Hex(0xb0bec5),
          "Knob");
  }
  return car;
}

// Creates the objects with empty texts and placeholder colours; ShowOverlay fills them in for each
// ad. The backdrop is made first, so that it lies behind the rest, and the close button and
// progress bar come after the artwork, so that nothing of it covers them.
void BuildOverlay() {
  Canvas& canvas = MakeCanvas("AdOverlay", kOverlayOrder);
  Transform* root = &canvas.transform();
  OverlayObjects& o = g_overlay;
  o.root = &canvas.gameObject();
  // Takes every pointer: nothing below reacts while an ad shows.
  o.backdrop = Paint(Fill("Backdrop", root), Color::Black(), nullptr);
  GameObject& glow = CreateGameObject("Glow", root);
  auto* glowRect = glow.AddComponent<RectTransform>();
  // The anchors span the full width and the lower 55% of the screen; a zero sizeDelta makes the
  // glow exactly that area at any window size.
  glowRect->anchorMin = {0, 0};
  glowRect->anchorMax = {1, 0.55f};
  glowRect->sizeDelta = {0, 0};
  o.glow = Paint(glow, Color::White(), nullptr);
  o.glow->raycastTarget = false;

  GameObject& art = Fill("HouseAd", root);
  Write(Make("Title", &art.transform(), {0.5f, 0.5f}, {1400, 170}, {0, 380}), "GEARLINE", 150,
        TextAnchor::MiddleCenter, Color::White());
  Car car = Vehicle(art.transform(), {0, 60}, 1.0f, Color::White());
  o.body = car.body;
  o.cabin = car.cabin;
  o.windowPane = car.pane;
  o.headline = Write(Make("Headline", &art.transform(), {0.5f, 0.5f}, {1400, 110}, {0, -200}), "",
                     84, TextAnchor::MiddleCenter, Color::White());
  o.tagline = Write(Make("Tagline", &art.transform(), {0.5f, 0.5f}, {1400, 60}, {0, -285}), "", 40,
                    TextAnchor::MiddleCenter, Color(1, 1, 1, 0.85f), false);
  GameObject& cta = Make("PlayNow", &art.transform(), {0.5f, 0.5f}, {360, 96}, {0, -390});
  Paint(cta, Color::Hex(0x43a047))->raycastTarget = false;
  Write(Fill("Caption", &cta.transform()), "PLAY NOW", 44, TextAnchor::MiddleCenter,
        Color::White());

  GameObject& mark = Make("AdMark", root, {0, 1}, {92, 54}, {40, -40});
  Paint(mark, Color::Hex(0xffc107))->raycastTarget = false;
  Write(Fill("Text", &mark.transform()), "Ad", 34, TextAnchor::MiddleCenter, Color::Hex(0x1b1b1b));
  o.network = Write(Make("AdNetworkLabel", root, {0, 1}, {700, 54}, {150, -40}), "", 32,
                    TextAnchor::MiddleLeft, Color(1, 1, 1, 0.9f), false);
  o.countdown = Write(Make("AdCountdown", root, {1, 1}, {600, 64}, {-190, -44}), "", 34,
                      TextAnchor::MiddleRight, Color::White());

  GameObject& close = Make("AdCloseButton", root, {1, 1}, {116, 116}, {-44, -18});
  Image* disc = Paint(close, Color::White(), "Knob");
  auto* button = close.AddComponent<Button>();
  button->targetGraphic = disc;
  button->colors.normalColor = Color(0.93f, 0.93f, 0.95f, 1);
  button->colors.highlightedColor = Color::Hex(0xffd54f);
  button->colors.pressedColor = Color(0.55f, 0.55f, 0.6f, 1);
  // The handler is looked up at the press, not captured, so the button that is built once serves
  // each later show. It must not hide the overlay directly: HideOverlay clears `onClose`, which
  // would destroy the function while it runs. The one Sim passes only records the request.
  button->onClick.AddListener([] {
    if (g_overlay.onClose) g_overlay.onClose();
  });
  Write(Fill("Cross", &close.transform()), "\xE2\x9C\x95", 58, TextAnchor::MiddleCenter,
        Color::Hex(0x1b1b1b));
  o.close = &close;
  o.closeButton = button;

  GameObject& bar = CreateGameObject("AdProgress", root);
  auto* barRect = bar.AddComponent<RectTransform>();
  // The bar stretches along the bottom edge, and its pivot at y 0 makes the 14 units of height
  // grow upwards into the screen.
  barRect->anchorMin = {0, 0};
  barRect->anchorMax = {1, 0};
  barRect->pivot = {0.5f, 0};
  barRect->sizeDelta = {0, 14};
  o.progress = Paint(bar, Color::Hex(0xffc107), nullptr);
  o.progress->raycastTarget = false;
  o.progress->type = ImageType::Filled;
  o.progress->fillMethod = FillMethod::Horizontal;
  o.progress->fillOrigin = fill_origin::Left;
}

// Rounds up, so the countdown reads 1 until the time is really over: 4.01 gives "5", 0.2 gives
// "1", and a negative rest gives "0".
std::string Seconds(float s) {
  return std::to_string(static_cast<int>(std::ceil(std::max(s, 0.0f))));
}

}  // namespace

// Builds the overlay on the first show and again after Forget. The handler is replaced each time,
// since HideOverlay dropped the previous one.
void ShowOverlay(const Overlay& overlay, const std::function<void()>& onClose) {
  if (!g_overlay.root) BuildOverlay();
  OverlayObjects& o = g_overlay;
  o.onClose = onClose;
  const HouseAd& ad = kHouseAds[overlay.houseAd % std::size(kHouseAds)];
  if (o.backdrop) o.backdrop->color = ad.top;
  if (o.glow) o.glow->color = Color(ad.bottom.r, ad.bottom.g, ad.bottom.b, 0.8f);
  for (Image* part : {o.body.Get(), o.cabin.Get()})
    if (part) part->color = ad.body;
  if (o.headline) o.headline->text = ad.headline;
  if (o.tagline) o.tagline->text = ad.tagline;
  bool rewarded = overlay.request.kind == Kind::Rewarded;
  if (o.network)
    o.network->text = std::string(NetworkName(overlay.request.network)) +
                      (rewarded ? "  \xC2\xB7  rewarded video" : "");
  o.root->SetActive(true);
  // A rewarded video can be closed from its first frame, as a skip; an interstitial starts with
  // its close button hidden. That is why `rewarded` serves as `closable` here.
  UpdateOverlay(overlay, rewarded);
}

// Shows the state it is given and decides nothing about closing. A rewarded video of 5 s at 1.5 s
// reads "Reward in 4 s" with the bar at 0.3. An interstitial's text goes empty when its close
// button appears. A length of 0 shows a full bar instead of dividing by zero.
void UpdateOverlay(const Overlay& overlay, bool closable) {
  OverlayObjects& o = g_overlay;
  if (!o.root) return;
  float left = overlay.length - overlay.elapsed;
  bool rewarded = overlay.request.kind == Kind::Rewarded;
  if (o.countdown) {
    if (rewarded)
      o.countdown->text = overlay.finished ? "Reward earned" : "Reward in " + Seconds(left) + " s";
    else
      o.countdown->text = closable ? "" : "Close in " + Seconds(left) + " s";
  }
  if (o.close) o.close->SetActive(closable);
  if (o.progress)
    o.progress->fillAmount =
        overlay.length > 0 ? std::clamp(overlay.elapsed / overlay.length, 0.0f, 1.0f) : 1.0f;
}

// The objects are only deactivated, so the next show reuses them. Dropping the handler releases
// whatever it captured.
void HideOverlay() {
  if (GameObject* root = g_overlay.root.Get()) root->SetActive(false);
  g_overlay.onClose = nullptr;
}

// Runs for each slot at each frame boundary. The view is built when the banner is first both
// loaded and shown; afterwards only its active flag changes, so a later change to the slot's size
// or position would not reach an existing view.
void UpdateBanner(BannerSlot& b) {
  bool visible = b.loaded && b.shown;
  GameObject* go = b.view.Get();
  if (!visible) {
    if (go) go->SetActive(false);
    return;
  }
  if (!go) {
    if (!g_bannerRoot) g_bannerRoot = &MakeCanvas("AdBanners", kBannerOrder).gameObject();
    // Indexed by the number of admob::AdPosition, so the two orders must stay the same: Bottom is
    // 1 and gives {0.5, 0}. The clamp below keeps the index within the seven entries.
    static const Vector2 kAnchors[] = {{0.5f, 1}, {0.5f, 0}, {0, 1},      {1, 1},
                                       {0, 0},    {1, 0},    {0.5f, 0.5f}};
    Vector2 anchor = kAnchors[std::clamp(b.position, 0, 6)];
    // A size of 320 by 50 points becomes 640 by 100 canvas units.
    Vector2 size{b.width * kUnitsPerPoint, b.height * kUnitsPerPoint};
    GameObject& banner = Make("AdBanner" + std::to_string(b.number) + "(" + b.size + ")",
                              &g_bannerRoot->transform(), anchor, size, {});
    // Separate left and right anchors make the width follow the screen, while the height and the
    // chosen edge stay.
    if (b.fullWidth) {
      auto* rect = banner.GetComponent<RectTransform>();
      rect->anchorMin = {0, anchor.y};
      rect->anchorMax = {1, anchor.y};
      rect->sizeDelta = {0, size.y};
    }
    Paint(banner, Color::Hex(0x14213d, 0.96f));
    Transform* t = &banner.transform();
    // A 250-point banner is 500 units high and gets the stacked layout with `k` at 1; a 50-point
    // one is 100 units high and gets the single row below.
    bool tall = size.y > 300;
    GameObject& mark = Make("AdMark", t, {0, 1}, {52, 30}, {8, -8});
    Paint(mark, Color::Hex(0xffc107))->raycastTarget = false;
    Write(Fill("Text", &mark.transform()), "Ad", 20, TextAnchor::MiddleCenter,
          Color::Hex(0x1b1b1b));
    Write(Make("Network", t, {1, 0}, {300, 28}, {-10, 6}), "AdMob", 18, TextAnchor::LowerRight,
          Color(1, 1, 1, 0.6f), false);
    if (tall) {
      // Laid out for a 250-point rectangle; `k` fits the same picture to this one's height.
      const float k = size.y / 500.0f;
      Write(Make("Title", t, {0.5f, 1}, {size.x, 100 * k}, {0, -30 * k}), "GEARLINE",
            static_cast<int>(72 * k), TextAnchor::MiddleCenter, Color::White());
      Vehicle(*t, {0, 25 * k}, 0.42f * k, Color::Hex(0xffb300));
      Write(Make("Headline", t, {0.5f, 0}, {size.x, 60 * k}, {0, 115 * k}), "Try mode 2",
            static_cast<int>(46 * k), TextAnchor::MiddleCenter, Color::White());
      GameObject& play = Make("Play", t, {0.5f, 0}, {240 * k, 70 * k}, {0, 35 * k});
      Paint(play, Color::Hex(0x43a047))->raycastTarget = false;
      Write(Fill("Caption", &play.transform()), "PLAY", 40, TextAnchor::MiddleCenter,
            Color::White());
    } else {
      float h = size.y;
      // The car is 370 units high at scale 1, so h / 520 makes it about 0.7 of the banner's height
      // and 1.5 h wide.
      Vehicle(*t, {0, 0}, h / 520.0f, Color::Hex(0xffb300));
      // Moves the car from the banner's centre to its left part. Everything but the mark and the
      // network label is shifted, so this must run before the title, headline and button are
      // created. With h at 100 the car's centre lands at 130 and its body spans 55 to 205, clear
      // of the text that starts at 230.
      for (Transform* part : t->children())
        if (part->gameObject().name != "AdMark" && part->gameObject().name != "Network")
          if (auto* r = part->gameObject().GetComponent<RectTransform>()) {
            r->anchorMin = r->anchorMax = {0, 0.5f};
            r->anchoredPosition.x += h * 1.3f;
          }
      // The text gets what the car and the button leave over: for 640 by 100 units that is 640 -
      // 230 - 160 = 250. On a narrow banner the rest could be negative, so it is at least h.
      float textLeft = h * 2.3f, textWidth = std::max(size.x - textLeft - h * 1.6f, h);
      Write(Make("Title", t, {0, 0.5f}, {textWidth, h * 0.5f}, {textLeft, h * 0.14f}), "GEARLINE",
            static_cast<int>(h * 0.33f), TextAnchor::MiddleLeft, Color::White());
      Write(Make("Headline", t, {0, 0.5f}, {textWidth, h * 0.4f}, {textLeft, -h * 0.22f}),
            "Try mode 2", static_cast<int>(h * 0.24f), TextAnchor::MiddleLeft,
            Color(1, 1, 1, 0.85f), false);
      GameObject& play = Make("Play", t, {1, 0.5f}, {h * 1.3f, h * 0.56f}, {-h * 0.2f, 0});
      Paint(play, Color::Hex(0x43a047))->raycastTarget = false;
      Write(Fill("Caption", &play.transform()), "PLAY", static_cast<int>(h * 0.26f),
            TextAnchor::MiddleCenter, Color::White());
    }
    b.view = &banner;
    go = &banner;
  }
  go->SetActive(true);
}

// The slot itself stays in Sim's list; the caller removes it. A slot left there, still loaded and
// shown, would get a new view at the next UpdateBanner.
void DestroyBanner(BannerSlot& b) {
  if (GameObject* go = b.view.Get()) Destroy(go);
  b.view.Reset();
}

// Drops the handles and the close handler but destroys no object. Callers that want the objects
// hidden or destroyed must do that first, while the handles still exist. The next show or banner
// builds afresh.
void Forget() {
  g_overlay = OverlayObjects{};
  g_bannerRoot.Reset();
}

}  // namespace engine::ads::detail::view
