/*
 * Builds the level selection screen as a hidden object tree and hands it back through a
 * LevelGridScreen. The entry point creates the controller and its canvas, then has each mode's
 * panel built in turn: a masked scroll view, a fixed-size content area, a tile for each level and
 * a position bar. Along the way the controller receives references to the tiles, lock covers,
 * scroll contents and texts, while the returned struct keeps the buttons. Layout is computed once
 * here; the controller and the components attached to the tiles are given what they need to change
 * stars, locks and marks later.
 */
#include "scenes/level_grid_screen.h"

#include <algorithm>
#include <string>

#include "menu/back_key_button.h"
#include "menu/device_prompt_text.h"
#include "menu/menu_manager.h"
#include "platform/ui_navigation.h"
#include "platform/ui_scroll.h"
#include "progress/data_centre.h"
#include "scenes/front_widgets.h"
#include "scenes/palette.h"
#include "scenes/totals_bar.h"
#include "scenes/widget_builders.h"
#include "selection/level_selection_controller.h"
#include "selection/level_stars_showing.h"
#include "selection/next_level_mark.h"

namespace scenes {
namespace {

using engine::Button;
using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Transform;
using engine::Vector2;
using widgets::Label;
using widgets::Picture;
using widgets::Stretched;
using widgets::Widget;

// Mode 1 scrolls vertically in pages of three rows of five; the saved offsets of the
// result screen (-1942 at the top to 1803 near the end) are the content's anchored y, so
// the content is centred on the viewport and reaches 1942 either way.
constexpr float kGrid1Travel = 1942.0f;
// Three rows fill the height evenly: 39 above, then 170 + 2 * 196 = 562 of tiles, which leaves 39
// below. Changing the view height, row pitch or button height alone breaks that symmetry.
constexpr Vector2 kView1{1500, 640};
constexpr int kColumns1 = 5;
constexpr float kColumnPitch1 = 290, kRowPitch1 = 196, kTopMargin1 = 39;
constexpr Vector2 kButton1{250, 170};

// Mode 2 scrolls horizontally, one card a step: 4267.3 shows the first cards.
constexpr float kGrid2Travel = 4267.3f;
// At the starting offset the view holds four whole cards and a strip of the fifth, whose left edge
// lies at 692 from the centre while the view reaches 800.
constexpr Vector2 kView2{1600, 560};
constexpr float kCardPitch2 = 316, kLeftMargin2 = 210;
constexpr Vector2 kButton2{280, 420};

// Holds plain pointers into the scene objects, so copying or dropping this struct leaves the
// objects themselves untouched.
struct ScrollView {
  GameObject* viewport = nullptr;
  RectTransform* content = nullptr;
  engine::ScrollRect* scroll = nullptr;
};

// One wheel notch moves the grid by `notch` canvas units: a row of mode 1, a card of mode 2.
ScrollView MakeScrollView(Transform& panel, const std::string& contentName, Vector2 view,
                          Vector2 contentSize, bool vertical, Vector2 at, float notch) {
  ScrollView v;
  GameObject& viewport = Widget(contentName + "View", panel, {0.5f, 0.5f}, view, at);
  viewport.AddComponent<engine::Image>(Color(0, 0, 0, 0.28f));
  // Clips the content to the viewport; in mode 1 the content is 4524 tall against a view of 640.
  viewport.AddComponent<engine::RectMask2D>();
  auto* scroll = viewport.AddComponent<engine::ScrollRect>();
  // Exactly one axis scrolls, so a drag cannot pull the grid sideways off its rows or cards.
  scroll->horizontal = !vertical;
  scroll->vertical = vertical;
  scroll->scrollSensitivity = notch;
  GameObject& content = Widget(contentName, viewport.transform(), {0.5f, 0.5f}, contentSize);
  v.content = content.GetComponent<RectTransform>();
  scroll->content = v.content;
  v.viewport = &viewport;
  v.scroll = scroll;
  return v;
}

// A gold frame round the button of the level to play next, with a "NEXT" tag on its top edge.
void NextMark(GameObject& button, int level, Vector2 tile, bool card) {
  // The mark is parented to the button and so moves with it as the grid scrolls.
  Transform& b = button.transform();
  GameObject& mark = Stretched("NextLevel", b);
  constexpr float kEdge = 6;
  const struct {
    Vector2 anchor, size;
  } edges[] = {{{0.5f, 1}, {0, kEdge}},
               {{0.5f, 0}, {0, kEdge}},
               {{0, 0.5f}, {kEdge, 0}},
               {{1, 0.5f}, {kEdge, 0}}};
  for (const auto& e : edges) {
    // A zero in the table means the full length of the tile on that axis. For a 250 by 170 tile
    // the top edge {0, 6} becomes 250 by 6 and the left edge {6, 0} becomes 6 by 170.
    Vector2 size{e.size.x > 0 ? e.size.x : tile.x, e.size.y > 0 ? e.size.y : tile.y};
    GameObject& edge = Widget("Edge", mark.transform(), e.anchor, size);
    // The frame and the tag lie over the button, so they are kept out of raycasts to let a press
    // reach it.
    edge.AddComponent<engine::Image>(palette::kGold)->raycastTarget = false;
  }
  GameObject& tag =
      Widget("Tag", mark.transform(), {0.5f, 1}, {card ? 140.0f : 110.0f, 38}, {0, 20});
  Picture(tag, palette::kGold)->raycastTarget = false;
  Label(Stretched("Text", tag.transform()), "NEXT", 26)->color = palette::kInk;
  mark.SetActive(false);
  // The component sits on the button, not on the mark it controls, because the mark starts
  // inactive and a component on it would be inactive too.
  auto* next = button.AddComponent<NextLevelMark>();
  next->levelNo = level;
  next->Mark = &mark;
}

// One level's button: its number, three star slots with the earned stars over them, and
// its lock, which darkens the button and lets the pointer through to it (and to the drag).
Button* LevelButton(Transform& content, const std::string& name, int level, Vector2 size,
                    Vector2 at, Color color, engine::Ref<GameObject>* lock) {
  Button* button = front::MenuButton(name, "", content, {0.5f, 0.5f}, size, at, color);
  // A locked tile is greyed but stays solid: the scene behind the menu does not show through.
  button->colors.disabledColor.a = 1;
  Transform& b = button->gameObject().transform();
  // The tile's height alone picks the layout: 170 in mode 1 gives the compact one, 420 in mode 2
  // the card with larger number, stars and padlock.
  const bool card = size.y > 300;
  Label(
      Widget("Number", b, {0.5f, 0.5f}, {size.x, card ? 140.0f : 70.0f}, {0, card ? 40.0f : 30.0f}),
      std::to_string(level + 1), card ? 110 : 60);
  auto* stars = button->gameObject().AddComponent<LevelStarsShowing>();
  // Level numbers are zero-based in the components and callbacks; only the printed label adds one.
  stars->levelNo = level;
  const float starSize = card ? 64 : 40;
  for (int s = 0; s < 3; ++s) {
    // Spreads the slots about the tile's middle and lifts the centre star by 6. A card's stars of
    // 64 sit at x -72, 0 and 72, with y 40, 46 and 40.
    Vector2 p{(s - 1) * (starSize + 8), (card ? 40.0f : 14.0f) + (s == 1 ? 6 : 0)};
    GameObject& slot =
        Widget("StarSlot" + std::to_string(s), b, {0.5f, 0}, {starSize, starSize}, p);
    slot.AddComponent<engine::Image>(Color(0, 0, 0, 0.35f), engine::sprites::Get("Star"))
        ->raycastTarget = false;
    GameObject& star =
        Widget("Star" + std::to_string(s), slot.transform(), {0.5f, 0.5f}, {starSize, starSize});
    star.AddComponent<engine::Image>(palette::kGold, engine::sprites::Get("Star"))->raycastTarget =
        false;
    star.SetActive(false);
    // Earned stars are stored from left to right and start hidden, leaving the dark slots visible.
    stars->ForegroundStars.emplace_back(&star);
  }
  // The cover's name follows the prefix before the bracket: "LevelsMode_01[7]" gives
  // "LocksMode_01[7]", and a name with any other prefix falls to the mode 2 form. It is created
  // after the number and stars so that it shades them.
  GameObject& cover = Stretched(name.substr(0, name.find('[')) == "LevelsMode_01"
                                    ? "LocksMode_01[" + std::to_string(level) + "]"
                                    : "LocksMode_02[" + std::to_string(level) + "]",
                                b);
  auto* shade = cover.AddComponent<engine::Image>(Color(0.05f, 0.06f, 0.08f, 0.55f),
                                                  engine::sprites::Get("UISprite"));
  shade->type = engine::ImageType::Sliced;
  shade->raycastTarget = false;
  // In the corner, so the number still reads through the shade.
  const float lockSize = card ? 70 : 44;
  GameObject& padlock = Widget("Lock", cover.transform(), {1, 1}, {lockSize, lockSize}, {-10, -10});
  padlock.AddComponent<engine::Image>(Color(1, 1, 1, 0.9f), engine::sprites::Get("Lock"))
      ->raycastTarget = false;
  *lock = &cover;
  // Added after the lock cover, so the gold frame is drawn above the shade.
  NextMark(button->gameObject(), level, size, card);
  return button;
}

// A thin bar beside or under a scroll view that shows where in the grid the view is.
void ScrollIndicator(Transform& panel, ScrollView& v, Vector2 view, Vector2 content, bool vertical,
                     Vector2 at) {
  Vector2 trackSize = vertical ? Vector2{14, view.y} : Vector2{view.x, 14};
  GameObject& track = Widget("ScrollTrack", panel, {0.5f, 0.5f}, trackSize, at);
  Picture(track, Color(1, 1, 1, 0.12f))->raycastTarget = false;
  // The handle takes the same share of the track as the view takes of the content. In mode 1 that
  // is 640 / 4524, about 0.14, giving a handle about 90.5 tall.
  float share = vertical ? view.y / content.y : view.x / content.x;
  Vector2 handleSize = vertical ? Vector2{14, view.y * share} : Vector2{view.x * share, 14};
  // At the start of the track: anchored position 0 is the top (left) end of the grid.
  Vector2 start = vertical ? Vector2{0.5f, 1} : Vector2{0, 0.5f};
  GameObject& handle = Widget("ScrollHandle", track.transform(), start, handleSize);
  Picture(handle, Color(1, 1, 1, 0.55f))->raycastTarget = false;
  auto* follow = handle.AddComponent<engine::ScrollHandle>();
  follow->scroll = v.scroll;
  follow->vertical = vertical;
  // The handle's range is the track less its own length, about 549.5 in mode 1, so it stops flush
  // with the far end.
  follow->travel = vertical ? (view.y - handleSize.y) : (view.x - handleSize.x);
}

void Mode1Panel(LevelSelectionController* levels, Transform& ui, LevelGridScreen& built) {
  GameObject& panel = Stretched("EnvironmentMode_01", ui);
  levels->EnvironmentMode_01 = &panel;
  front::ScreenTitle(panel.transform(), "MODE 1  -  CHOOSE A LEVEL");
  const int count = static_cast<int>(DataCentre::kLevelsMode01);
  // The height comes from the scroll travel, not from the level count. At 4524 it has room for 23
  // rows, or 115 levels; more would run past the reachable end.
  Vector2 contentSize{kView1.x, kView1.y + 2 * kGrid1Travel};
  ScrollView v = MakeScrollView(panel.transform(), "container1", kView1, contentSize, true,
                                {0, -80}, kRowPitch1);
  levels->container1 = v.content;
  Transform& c = v.content->gameObject().transform();
  for (int i = 0; i < count; ++i) {
    // Fills rows from left to right, then downwards. Index 7 is row 1, column 2, so x is 0 and y
    // is 2262 - 39 - 85 - 196 = 1942; with the content at -1942 it lands in the centre of the
    // view.
    int row = i / kColumns1, col = i % kColumns1;
    Vector2 at{(col - (kColumns1 - 1) * 0.5f) * kColumnPitch1,
               contentSize.y * 0.5f - kTopMargin1 - kButton1.y * 0.5f - kRowPitch1 * row};
    engine::Ref<GameObject> lock;
    Button* b = LevelButton(c, "LevelsMode_01[" + std::to_string(i) + "]", i, kButton1, at,
                            palette::kBlue, &lock);
    b->onClick.AddCall(levels, &LevelSelectionController::LoadLevel, i);
    // The tile list, the lock list and the returned buttons grow together, so one index means the
    // same level in all three.
    levels->LevelsMode_01.emplace_back(&b->gameObject());
    levels->LocksMode_01.push_back(lock);
    built.mode1.push_back(b);
  }
  ScrollIndicator(panel.transform(), v, kView1, contentSize, true, {kView1.x * 0.5f + 30, -80});
  panel.SetActive(false);
}

void Mode2Panel(LevelSelectionController* levels, Transform& ui, LevelGridScreen& built) {
  GameObject& panel = Stretched("EnvironmentMode_02", ui);
  levels->EnvironmentMode_02 = &panel;
  front::ScreenTitle(panel.transform(), "MODE 2  -  CHOOSE A LEVEL");
  const int count = static_cast<int>(DataCentre::kLevelsMode02);
  // As in mode 1 the size is fixed by the travel: 10134.6 wide, enough for 31 cards.
  Vector2 contentSize{kView2.x + 2 * kGrid2Travel, kView2.y};
  ScrollView v = MakeScrollView(panel.transform(), "container2", kView2, contentSize, false,
                                {0, -40}, kCardPitch2);
  levels->container2 = v.content;
  Transform& c = v.content->gameObject().transform();
  for (int i = 0; i < count; ++i) {
    // Card 0 is centred at -5067.3 + 210 + 158 = -4699.3, which the starting offset of 4267.3
    // brings to -432 in the view.
    Vector2 at{-contentSize.x * 0.5f + kLeftMargin2 + kCardPitch2 * (i + 0.5f), 0};
    engine::Ref<GameObject> lock;
    Button* b = LevelButton(c, "LevelsMode_02[" + std::to_string(i) + "]", i, kButton2, at,
                            Color::Hex(0xb0552d), &lock);
    b->onClick.AddCall(levels, &LevelSelectionController::LoadLevel, i);
    levels->LevelsMode_02.emplace_back(&b->gameObject());
    levels->LocksMode_02.push_back(lock);
    built.mode2.push_back(b);
  }
  ScrollIndicator(panel.transform(), v, kView2, contentSize, false,
                  {0, -40 - kView2.y * 0.5f - 30});
  panel.SetActive(false);
}

}  // namespace

LevelGridScreen BuildLevelGridScreen() {
  LevelGridScreen built;
  GameObject& screen = engine::CreateGameObject("LevelSelectionController");
  // Must come before the controller is added, so that it is not enabled with its fields still
  // empty. The screen is still hidden on return, and showing it is left to the caller.
  screen.SetActive(false);
  auto* levels = screen.AddComponent<LevelSelectionController>();
  built.controller = levels;
  Transform& ui = widgets::ScreenCanvas("LevelSelectionCanvas", &screen.transform());
  front::Shade(ui, "Backdrop", 0.55f);
  auto* keys = screen.AddComponent<engine::KeyboardNavigation>();
  totals::Texts totals = totals::TotalsBar(
      ui, {"TotalCoinsText", "TotalScoreText", "TotalStarText"}, totals::BesideTopBanner());
  levels->TotalCoinsText = totals.coins;
  levels->TotalScoreText = totals.score;
  levels->TotalStarText = totals.stars;
  front::BackButtons back = front::BackButtonPair(ui, "backButtonEnabled", "backButtonDisbaled");
  back.enabled->gameObject().AddComponent<BackKeyButton>()->screen = levels;
  levels->backButtonEnabled = &back.enabled->gameObject();
  levels->backButtonDisbaled = back.disabled;
  built.back = back.enabled;

  // Both panels stretch over the same canvas and start hidden, so they can share one title area
  // and one set of totals and back buttons.
  Mode1Panel(levels, ui, built);
  Mode2Panel(levels, ui, built);

  GameObject& prompt = Widget("Tutorial_LevelSelection", ui, {0.5f, 0}, {900, 90}, {0, 40});
  // The prompt is built after the panels and lies over them, so it lets presses through to the
  // grid.
  Picture(prompt, palette::kAccent)->raycastTarget = false;
  engine::Text* startHint =
      Label(Stretched("Text", prompt.transform()), "TAP LEVEL 1 TO START", 44);
  startHint->color = palette::kInk;
  startHint->horizontalOverflow = engine::HorizontalWrapMode::Overflow;  // one line, smaller
  startHint->resizeTextForBestFit = true;  // the keyboard's words are longer than a tap's
  startHint->resizeTextMaxSize = 44;
  startHint->resizeTextMinSize = 30;
  DevicePromptText::Attach(*startHint, "{TAP_ON} LEVEL 1 TO START");
  prompt.SetActive(false);
  levels->Tutorial_LevelSelection = &prompt;
  // Runs after both panels are built, since front() needs a non-empty list: each mode must have at
  // least one level. One navigation component serves both grids, hence a candidate from each.
  keys->firstSelected = {built.mode1.front(), built.mode2.front()};
  return built;
}

}  // namespace scenes
