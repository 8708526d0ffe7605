/*
 * Builds the level complete, level failed and revive screens on one canvas over the HUD and links
 * them to the HUD's controller. Each builder starts from a hidden full-screen object, adds the
 * screen's controller to it, then lays out a card and hands the controller the texts, buttons and
 * panels it drives. The small helpers above them keep cards, buttons and figures alike.
 * BuildResultScreens runs the builders in order, because the revive screen needs a pointer to the
 * failed one, and it makes the complete screen only on request.
 */
#include "scenes/result_screens.h"

#include <string>

#include "driving/drive_readout.h"
#include "driving/hud_menu_controller.h"
#include "driving/level_complete_controller.h"
#include "driving/level_fail_controller.h"
#include "driving/new_best_badge.h"
#include "driving/revive_panel_script.h"
#include "menu/device_prompt_text.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "platform/ui_navigation.h"
#include "progress/data_centre.h"
#include "scenes/palette.h"
#include "scenes/totals_bar.h"
#include "scenes/widget_builders.h"

namespace scenes {
namespace {

using engine::Color;
using engine::GameObject;
using engine::TextAnchor;
using engine::Transform;
using engine::Vector2;
using widgets::Label;
using widgets::Picture;
using widgets::Stretched;
using widgets::Widget;

const Color kCard = Color::Hex(0x141b2b);
using palette::kGold;
// An opaque grey-blue for this file's captions. It is not palette::kMuted, which is a translucent
// white, so the unqualified name matters here.
const Color kMuted(0.72f, 0.77f, 0.86f, 1.0f);
const Color kHome = Color::Hex(0x4a6389);
const Color kRestart = Color::Hex(0xe0841e);
// Takes the palette's kGreen, not its own kGo, which is a different green.
const Color kGo = palette::kGreen;
const Color kDanger = Color::Hex(0xe2473b);

// Over the HUD and its driving controls, under the loading screen and the ad overlays.
constexpr int kResultCanvasOrder = 20;
// The complete and failed screens show the rectangle banner at the bottom left (750 x 625
// canvas units), so their cards keep to the right: 860 wide fits beside it down to 4:3.
constexpr float kSideCardWidth = 860.0f;
constexpr float kEdgeMargin = 40.0f;

// A full-screen screen object with a dim backdrop that also keeps clicks off the world.
GameObject& ScreenObject(const char* name, Transform& canvas) {
  // Returned inactive: each builder adds its controller and fills it before anything can enable
  // the screen.
  GameObject& screen = Stretched(name, canvas);
  screen.SetActive(false);  // wired while hidden, so that the first OnEnable sees its fields
  Picture(screen, Color(0.02f, 0.03f, 0.06f, 0.62f), "Background")->type =
      engine::ImageType::Simple;
  return screen;
}

// Position counts from the anchor, and the card hangs by the same point. The side cards pass {1,
// 0.5} with x = -40, which puts their right edge 40 units inside the screen; the defaults centre
// the card.
GameObject& Card(const char* name, Transform& parent, Vector2 size, Vector2 position = {},
                 Vector2 anchor = {0.5f, 0.5f}) {
  GameObject& card = Widget(name, parent, anchor, size, position);
  Picture(card, Color(kCard.r, kCard.g, kCard.b, 0.96f));
  // A thin light stripe, 12 units short of the card on either side: 836 wide on a card of 860.
  GameObject& band = Widget("Band", card.transform(), {0.5f, 1}, {size.x - 24, 10}, {0, -17});
  Picture(band, Color(1, 1, 1, 0.10f));
  return card;
}

// A button whose colour darkens when pressed and brightens under the pointer.
engine::Button* ActionButton(const std::string& name, const char* caption, Transform& parent,
                             Vector2 size, Vector2 position, Color color, int fontSize = 42) {
  // Size and position are in canvas units from the parent's centre, so callers place buttons with
  // plain offsets such as -270, 0 and 270.
  GameObject& go = Widget(name, parent, {0.5f, 0.5f}, size, position);
  Picture(go, color);
  // A gloss over the upper 42 percent of the button, about 46 units on one 110 high. It scales
  // with the button, so no caller has to size it.
  GameObject& shine =
      Widget("Shine", go.transform(), {0.5f, 1}, {size.x - 16, size.y * 0.42f}, {0, -6});
  Picture(shine, Color(1, 1, 1, 0.10f))->raycastTarget = false;
  Label(Stretched("Caption", go.transform()), caption, fontSize);
  auto* button = go.AddComponent<engine::Button>();
  // These tints multiply the plate's own colour. The resting tint stays at 0.9 because white is
  // the brightest one available: a channel of 0.8 shows as 0.72 at rest, 0.8 under the pointer and
  // about 0.5 when pressed.
  button->colors.normalColor = Color(0.9f, 0.9f, 0.9f, 1);
  button->colors.highlightedColor = Color::White();
  button->colors.pressedColor = Color(0.62f, 0.62f, 0.62f, 1);
  return button;
}

// Keeps the sprite's proportions inside the given size and ignores the pointer, so an icon never
// blocks what lies behind it.
engine::Image* Icon(const char* name, Transform& parent, const char* sprite, Vector2 anchor,
                    Vector2 size, Vector2 position, Color color) {
  GameObject& go = Widget(name, parent, anchor, size, position);
  auto* image = go.AddComponent<engine::Image>(color, engine::sprites::Get(sprite));
  image->preserveAspect = true;
  image->raycastTarget = false;
  return image;
}

// The player's balance along the top, over the side card: plates as wide as a third of it.
totals::Texts TotalsBar(Transform& screen) {
  constexpr float kGap = 12;
  totals::Layout layout;
  // Three plates and two gaps fill the card's width exactly: (860 - 24) / 3 is about 278.7, and 3
  // * 278.7 + 24 is 860 again.
  layout.plate = {(kSideCardWidth - 2 * kGap) / 3, 96};
  layout.first = {-kEdgeMargin, -60};
  // Negative, so the row grows leftwards from the right margin: coins stand at the right edge,
  // then score, then stars.
  layout.step = {-(layout.plate.x + kGap), 0};
  layout.markAbove = true;
  return totals::TotalsBar(screen, {"TotalCoinsText", "TotalScoreText", "TotalStarsText"}, layout);
}

// The box is centred on the card, with y counted up from the card's middle.
engine::Text* Title(Transform& card, const char* text, float y, Color color, int size = 76) {
  engine::Text* title = Label(Widget("Title", card, {0.5f, 0.5f}, {900, 110}, {0, y}), text, size);
  title->color = color;
  return title;
}

// One figure of the run: a small caption over a big value.
engine::Text* Figure(Transform& card, const char* field, const char* caption, float x, float y) {
  // The field name goes to the value's text object, and the box around it gets the same name with
  // "Box" added. Only the value is returned, since the caption stays fixed. In a box 150 high the
  // caption ends 52 below the top and the value begins at 58.
  GameObject& box = Widget(std::string(field) + "Box", card, {0.5f, 0.5f}, {250, 150}, {x, y});
  Picture(box, Color(1, 1, 1, 0.06f));
  // Anchored widgets hang from their anchor: the caption from the top, the value from the
  // bottom, so the two never meet.
  engine::Text* label =
      Label(Widget("Caption", box.transform(), {0.5f, 1}, {240, 40}, {0, -12}), caption, 28);
  label->color = kMuted;
  return Label(Widget(field, box.transform(), {0.5f, 0}, {240, 84}, {0, 8}), "0", 56);
}

// "NEW BEST" under the run's time, shown when the readout on the HUD saw it beat the best.
void NewBest(GameObject& screen, Transform& timeBox, HUDMenuController& hud) {
  // Hangs below the time box, from 5 to 45 units under its bottom edge, which puts it in the gap
  // above the row of action buttons.
  GameObject& badge = Widget("NewBest", timeBox, {0.5f, 0}, {220, 40}, {0, -45});
  Picture(badge, kGold)->raycastTarget = false;
  Label(Stretched("Text", badge.transform()), "NEW BEST", 28)->color = palette::kInk;
  badge.SetActive(false);
  // Added to the screen and not to the badge: the badge starts inactive, and a component on it
  // would not be enabled along with the screen.
  auto* shows = screen.AddComponent<NewBestBadge>();
  // Looked up once, while building, so the HUD's object must already carry its DriveReadout by
  // then.
  shows->readout = hud.gameObject().GetComponent<DriveReadout>();
  shows->Badge = &badge;
}

// Fills the controller from top to bottom of the card, then adds two overlays that start hidden,
// the tutorial strip and the rating panel.
LevelCompleteController* CompleteScreen(Transform& canvas, HUDMenuController& hud) {
  GameObject& screen = ScreenObject("LevelCompleteController", canvas);
  auto* c = screen.AddComponent<LevelCompleteController>();
  totals::Texts totals = TotalsBar(screen.transform());
  c->TotalCoinsText = totals.coins;
  c->TotalScoreText = totals.score;
  c->TotalStarsText = totals.stars;

  // Taller than the other result cards by the row of WATCH REPLAY under the actions.
  GameObject& card =
      Card("Card", screen.transform(), {kSideCardWidth, 880}, {-kEdgeMargin, -40}, {1, 0.5f});
  Transform& k = card.transform();
  Title(k, "LEVEL COMPLETE", 305, kGold, 72);
  // The stored level counts from 0 and the caption from 1, so level 0 reads "LEVEL 1". The text is
  // set once, from the level that is current while the screen is being built.
  Label(Widget("LevelCaption", k, {0.5f, 0.5f}, {600, 50}, {0, 240}),
        "LEVEL " + std::to_string(static_cast<long long>(DataCentre::CurrentLevel) + 1), 34)
      ->color = kMuted;

  // The middle star sits higher and larger, as a podium.
  const struct { float x, y, size; } stars[] = {{-210, 106, 140}, {0, 118, 170}, {210, 106, 140}};
  // Each slot is a faint star that stays visible, with a gold one of the same size on top that
  // starts hidden. An unearned star therefore still shows its outline.
  for (int i = 0; i < 3; ++i) {
    const std::string slot = "StarSlot[" + std::to_string(i) + "]";
    engine::Image* dim = Icon(slot.c_str(), k, "Star", {0.5f, 0.5f}, {stars[i].size, stars[i].size},
                              {stars[i].x, stars[i].y}, Color(1, 1, 1, 0.14f));
    const std::string name = "starSprites[" + std::to_string(i) + "]";
    // A child of the faint star at offset zero, so the pair stays aligned if a slot is moved.
    engine::Image* lit = Icon(name.c_str(), dim->gameObject().transform(), "Star", {0.5f, 0.5f},
                              {stars[i].size, stars[i].size}, {}, kGold);
    lit->gameObject().SetActive(false);
    // Added from left to right, so the index in starSprites matches the slot's place on the card.
    c->starSprites.emplace_back(lit);
    // Under each star, what it takes: the left one the finish, the right one the best time.
    Label(
        Widget("StarNeed[" + std::to_string(i) + "]", k, {0.5f, 0.5f}, {240, 40}, {stars[i].x, 10}),
        LevelCompleteController::StarNeed(i + 1), 24)
        ->color = kMuted;
  }

  // Three boxes 250 wide at a pitch of 270 leave gaps of 20 and span 790 units. The action buttons
  // below use the same offsets and widths, and WATCH REPLAY is 790 wide, so a change here should
  // be carried through to them.
  c->levelCoinsText = Figure(k, "levelCoinsText", "COINS", -270, -95);
  c->levelScoretext = Figure(k, "levelScoretext", "SCORE", 0, -95);
  c->LevelTimeText = Figure(k, "LevelTimeText", "TIME", 270, -95);
  // Replaces the "0" that Figure puts in every value, so that the time has its minutes and seconds
  // from the start.
  c->LevelTimeText->text = "00:00";
  // The parent of the time text is the box made by Figure; the badge needs that box, so the text
  // has to remain its direct child.
  NewBest(screen, *c->LevelTimeText->transform().parent(), hud);

  ActionButton("Home", "HOME", k, {250, 110}, {-270, -290}, kHome)
      ->onClick.AddCall(c, &LevelCompleteController::Home);
  ActionButton("Restart", "RESTART", k, {250, 110}, {0, -290}, kRestart)
      ->onClick.AddCall(c, &LevelCompleteController::Restart);
  // Kept in a variable because keyboard navigation starts on it.
  engine::Button* next = ActionButton("NextButton", "NEXT", k, {250, 110}, {270, -290}, kGo);
  next->onClick.AddCall(c, &LevelCompleteController::NextButton);
  ActionButton("WatchReplay", "WATCH REPLAY", k, {790, 90}, {0, -400}, palette::kBlue, 38)
      ->onClick.AddCall(c, &LevelCompleteController::WatchReplay);
  screen.AddComponent<engine::KeyboardNavigation>()->firstSelected = {next};

  // In the strip under the card, clear of its WATCH REPLAY row.
  GameObject& tutorial = Widget("Tutorial_LevelComplete", screen.transform(), {1, 0},
                                {kSideCardWidth, 54}, {-kEdgeMargin, 3});
  Picture(tutorial, Color(0, 0, 0, 0.8f));
  engine::Text* nextHint =
      Label(Stretched("Text", tutorial.transform()), "TAP NEXT TO PICK YOUR NEXT LEVEL", 36);
  nextHint->color = kGold;
  nextHint->horizontalOverflow = engine::HorizontalWrapMode::Overflow;  // one line, smaller
  nextHint->resizeTextForBestFit = true;  // the keyboard's words are longer than a tap's
  nextHint->resizeTextMaxSize = 32;
  nextHint->resizeTextMinSize = 24;
  DevicePromptText::Attach(*nextHint, "{TAP_ON} NEXT TO PICK YOUR NEXT LEVEL");
  // Hidden until the controller, which gets the pointer next, shows it.
  tutorial.SetActive(false);
  c->Tutorial_LevelComplete = &tutorial;

  // Covers the whole screen, including the result card, and has a dim backdrop of its own.
  GameObject& rate = Stretched("Rateus_Panel", screen.transform());
  Picture(rate, Color(0, 0, 0, 0.55f), "Background")->type = engine::ImageType::Simple;
  // Sixty units narrower than the result card and 30 further in, so both share a centre line: they
  // span 70 to 870 and 40 to 900 from the right edge.
  GameObject& rateCard = Card("RateCard", rate.transform(), {kSideCardWidth - 60, 440},
                              {-kEdgeMargin - 30, 0}, {1, 0.5f});
  Title(rateCard.transform(), "ENJOYING GEARLINE?", 130, Color::White(), 60);
  Label(Widget("Text", rateCard.transform(), {0.5f, 0.5f}, {740, 90}, {0, 35}),
        "A rating on the store helps us a lot.", 34)
      ->color = kMuted;
  engine::Button* rateUs =
      ActionButton("Rateus_Btn", "RATE US", rateCard.transform(), {320, 110}, {-180, -120}, kGo);
  rateUs->onClick.AddCall(c, &LevelCompleteController::Rateus_Btn);
  // The panel has its own navigation, so RATE US is the first choice while it is open, not the
  // NEXT button of the screen behind it.
  rate.AddComponent<engine::KeyboardNavigation>()->firstSelected = {rateUs};
  // Just switches the panel off; the controller is not told.
  ActionButton("RateusLater", "LATER", rateCard.transform(), {320, 110}, {180, -120}, kHome)
      ->onClick.AddSetActive(&rate, false);
  // Switched off last, after its buttons and navigation are in place.
  rate.SetActive(false);
  c->Rateus_Panel = &rate;
  return c;
}

// The controller gets the three totals and the two button calls; the title and the hint are fixed
// texts that nothing here hands over.
LevelFailController* FailScreen(Transform& canvas) {
  GameObject& screen = ScreenObject("LevelFailController", canvas);
  auto* c = screen.AddComponent<LevelFailController>();
  totals::Texts totals = TotalsBar(screen.transform());
  c->TotalCoinsText = totals.coins;
  c->TotalScoreText = totals.score;
  c->TotalStarsText = totals.stars;

  GameObject& card =
      Card("Card", screen.transform(), {kSideCardWidth, 520}, {-kEdgeMargin, -40}, {1, 0.5f});
  Transform& k = card.transform();
  Title(k, "LEVEL FAILED", 175, kDanger);
  Label(Widget("Text", k, {0.5f, 0.5f}, {800, 70}, {0, 80}), "Watch out for the hazards!", 36)
      ->color = kMuted;
  ActionButton("Home", "HOME", k, {300, 120}, {-180, -130}, kHome)
      ->onClick.AddCall(c, &LevelFailController::Home);
  // Stands on the right and is selected first, so a confirm key retries the level.
  engine::Button* restart =
      ActionButton("Restart", "RESTART", k, {300, 120}, {180, -130}, kRestart);
  restart->onClick.AddCall(c, &LevelFailController::Restart);
  screen.AddComponent<engine::KeyboardNavigation>()->firstSelected = {restart};
  return c;
}

// A centred card without the totals row. It serves two offers, one after a wreck and one when time
// runs out, each with its own button.
RevivePanelScript* ReviveScreen(Transform& canvas) {
  GameObject& screen = ScreenObject("RevivePanelScript", canvas);
  auto* c = screen.AddComponent<RevivePanelScript>();
  GameObject& card = Card("revivePanel", screen.transform(), {940, 560});
  // Points at the card only. The dim backdrop belongs to the screen object, so hiding revivePanel
  // alone leaves the backdrop in place.
  c->revivePanel = &card;
  Transform& k = card.transform();
  Title(k, "KEEP DRIVING?", 195, kGold);
  Label(Widget("Text", k, {0.5f, 0.5f}, {840, 70}, {0, 110}),
        "Watch a video and carry on from the road behind you.", 32)
      ->color = kMuted;
  engine::Button* wreck =
      ActionButton("busdown_btn", "WATCH VIDEO TO CONTINUE", k, {700, 130}, {0, -20}, kGo, 40);
  wreck->onClick.AddCall(c, &RevivePanelScript::watchvideo_busDown);
  c->busdown_btn = &wreck->gameObject();
  // Shares the exact place of the wreck button, so just one of the two may be active at a time.
  // This one starts hidden, which makes the wreck offer the default.
  engine::Button* time =
      ActionButton("timeUp_btn", "WATCH VIDEO FOR MORE TIME", k, {700, 130}, {0, -20}, kGo, 40);
  time->onClick.AddCall(c, &RevivePanelScript::watchvideo_TimeUp);
  time->gameObject().SetActive(false);
  c->timeUp_btn = &time->gameObject();
  // Lists both offers because either can be the visible one.
  screen.AddComponent<engine::KeyboardNavigation>()->firstSelected = {wreck, time};
  ActionButton("CancelBtn", "NO THANKS", k, {360, 100}, {0, -190}, Color(0.3f, 0.33f, 0.4f, 1), 34)
      ->onClick.AddCall(c, &RevivePanelScript::CancelBtn);
  return c;
}

}  // namespace

// The canvas itself stays active; each screen below it is hidden separately, so one can open
// without the others.
void BuildResultScreens(HUDMenuController& hud, bool withComplete) {
  GameObject& canvasObject = engine::CreateGameObject("ResultCanvas");
  canvasObject.AddComponent<engine::Canvas>()->sortingOrder = kResultCanvasOrder;
  Transform& canvas = canvasObject.transform();

  // Built first, because the revive screen and the HUD both need the pointer.
  LevelFailController* failed = FailScreen(canvas);
  RevivePanelScript* revive = ReviveScreen(canvas);
  revive->LevelFailed = failed;
  // The failed screen is listed under the revive screen as well as under the HUD, so it can follow
  // either of them.
  revive->LegalMenus.emplace_back(failed);
  hud.LevelFailed = failed;
  hud.RivivePanel = revive;
  hud.LegalMenus.emplace_back(failed);
  hud.LegalMenus.emplace_back(revive);
  // Without the complete screen, hud.LevelComplete keeps the value it had and no entry for it is
  // added to LegalMenus.
  if (!withComplete) return;
  LevelCompleteController* complete = CompleteScreen(canvas, hud);
  hud.LevelComplete = complete;
  hud.LegalMenus.emplace_back(complete);
}

}  // namespace scenes
