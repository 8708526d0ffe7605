#include "scenes/daily_reward_screen.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/ui.h"
#include "platform/ui_navigation.h"
#include "progress/data_centre.h"
#include "rewards/daily_reward_controller.h"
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
using widgets::Picture;
using widgets::Stretched;
using widgets::Widget;

constexpr Vector2 kCentre{0.5f, 0.5f};
using palette::kGold;
const Color kPanel(0.07f, 0.09f, 0.14f, 0.94f);
const Color kMuted(1, 1, 1, 0.6f);

// A label on one line: a caption that does not fit its rect runs past it rather than
// wrapping into a second, cut-off line.
engine::Text* Label(GameObject& go, std::string text, int size,
                    TextAnchor align = TextAnchor::MiddleCenter) {
  engine::Text* label = widgets::Label(go, std::move(text), size, align);
  label->horizontalOverflow = engine::HorizontalWrapMode::Overflow;
  return label;
}

// The image's own colour is the hovered look; resting is a shade darker and pressing darker
// still, so a pointer over the button and a press both show.
engine::Button* TintedButton(GameObject& go, Color color) {
  Picture(go, color);
  auto* button = go.AddComponent<engine::Button>();
  button->colors.normalColor = Color(0.86f, 0.86f, 0.86f, 1);
  button->colors.highlightedColor = Color::White();
  button->colors.pressedColor = Color(0.6f, 0.6f, 0.6f, 1);
  button->colors.disabledColor = Color(0.5f, 0.5f, 0.5f, 0.6f);
  return button;
}

engine::Button* CaptionButton(const std::string& name, const std::string& caption,
                              Transform& parent, Vector2 anchor, Vector2 size, Vector2 position,
                              Color color, int fontSize) {
  GameObject& go = Widget(name, parent, anchor, size, position);
  engine::Button* button = TintedButton(go, color);
  Label(Stretched("Caption", go.transform()), caption, fontSize);
  return button;
}

engine::Image* Icon(const std::string& name, const char* sprite, Transform& parent, Vector2 anchor,
                    Vector2 size, Vector2 position, Color color) {
  auto* image = Widget(name, parent, anchor, size, position)
                    .AddComponent<engine::Image>(color, engine::sprites::Get(sprite));
  image->preserveAspect = true;
  image->raycastTarget = false;
  return image;
}

// Coins and score, top right: the coins by a coin, the score by its name (a star would read
// as the star total, which this screen does not show).
void Totals(DailyRewardController& screen, Transform& ui) {
  totals::Texts plates = totals::TotalsBar(ui, {"TotalCoinsText", "TotalScoreText", ""},
                                           totals::TopRightColumn({470, 90}, {-40, -40}));
  screen.TotalCoinsText = plates.coins;
  screen.TotalScoreText = plates.score;
}

// What the card shows while the reward can be claimed.
GameObject& OpenPanel(Transform& card) {
  GameObject& open = Widget("RewardEnabled", card, {0.5f, 1}, {1040, 400}, {0, -20});
  Transform& t = open.transform();
  Icon("RewardCoin", "Coin", t, {0.5f, 1}, {190, 190}, {0, -10}, kGold);
  Label(Widget("ReadyText", t, {0.5f, 0}, {1040, 100}, {0, 90}), "YOUR REWARD IS READY!", 64)
      ->color = kGold;
  const auto& amounts = DataCentre::DailyRewardArray;
  const auto [least, most] = std::minmax_element(amounts.begin(), amounts.end());
  Label(
      Widget("ReadyHint", t, {0.5f, 0}, {1000, 60}, {0, 20}),
      "CLAIM " + std::to_string(*least) + " TO " + std::to_string(*most) + " COINS EVERY 24 HOURS",
      36)
      ->color = kMuted;
  return open;
}

// One number of the countdown in its box, with its unit under it.
engine::Text* CountdownBox(const std::string& name, const char* unit, Transform& parent, float x) {
  GameObject& box = Widget(name + "Box", parent, {0.5f, 0}, {270, 250}, {x, 20});
  Picture(box, Color(0, 0, 0, 0.45f));
  Label(Widget("Unit", box.transform(), {0.5f, 0}, {260, 50}, {0, 14}), unit, 30)->color = kMuted;
  return Label(Widget(name, box.transform(), {0.5f, 1}, {260, 180}, {0, -4}), "00", 150);
}

// What the card shows while the countdown runs.
GameObject& CountdownPanel(DailyRewardController& screen, Transform& card) {
  GameObject& counting = Widget("RewardDisabled", card, {0.5f, 1}, {1040, 400}, {0, -20});
  Transform& t = counting.transform();
  Label(Widget("NextRewardText", t, {0.5f, 1}, {1000, 90}, {0, -10}), "NEXT REWARD IN", 60);
  constexpr float kStep = 330.0f;
  screen.RewardHoursText = CountdownBox("RewardHoursText", "HOURS", t, -kStep);
  screen.RewardMintsText = CountdownBox("RewardMintsText", "MINUTES", t, 0);
  screen.RewardSecondText = CountdownBox("RewardSecondText", "SECONDS", t, kStep);
  for (float x : {-kStep / 2, kStep / 2})
    Label(Widget("Colon", t, {0.5f, 0}, {60, 180}, {x, 90}), ":", 120)->color = kMuted;
  counting.SetActive(false);
  return counting;
}

// The claim button in its usable look and, at the same place, its unusable one.
engine::Button* ClaimButtons(DailyRewardController& screen, Transform& card) {
  const Vector2 size{760, 150}, place{0, 40};
  GameObject& enabled = Widget("EnabledGetReward", card, {0.5f, 0}, size, place);
  engine::Button* claim = TintedButton(enabled, Color::Hex(0x36c25c));
  claim->onClick.AddCall(&screen, &DailyRewardController::GetDailyReward);
  Icon("Coin", "Coin", enabled.transform(), {0, 0.5f}, {90, 90}, {40, 0}, kGold);
  Label(Widget("Caption", enabled.transform(), {0.5f, 0.5f}, {560, 150}, {55, 0}), "CLAIM REWARD",
        60);

  // Not a button: a press lands on it and does nothing.
  GameObject& disabled = Widget("DisabledGetReward", card, {0.5f, 0}, size, place);
  Picture(disabled, Color(0.3f, 0.32f, 0.37f, 0.95f));
  Label(Stretched("Caption", disabled.transform()), "COME BACK LATER", 52)->color =
      Color(1, 1, 1, 0.55f);
  disabled.SetActive(false);

  screen.EnabledGetReward = &enabled;
  screen.DisabledGetReward = &disabled;
  return claim;
}

// Over everything, catching every press until it is closed.
void Popup(DailyRewardController& screen, Transform& ui) {
  GameObject& popup = Stretched("RewardPopup", ui);
  popup.AddComponent<engine::Image>(Color(0, 0, 0, 0.72f));
  GameObject& card = Widget("PopupCard", popup.transform(), kCentre, {920, 640});
  Picture(card, kGold);
  GameObject& face = Widget("Face", card.transform(), kCentre, {896, 616});
  Picture(face, Color::Hex(0x141a28));
  Transform& t = face.transform();
  Label(Widget("YouWonText", t, {0.5f, 1}, {860, 100}, {0, -30}), "YOU WON!", 80);
  // The amount beside its coin, the two centred together.
  Icon("PopupCoin", "Coin", t, {0.5f, 0.5f}, {130, 130}, {-270, 40}, kGold);
  screen.RewardText = Label(Widget("RewardText", t, kCentre, {580, 200}, {60, 40}), "", 150);
  screen.RewardText->color = kGold;
  Label(Widget("AddedText", t, kCentre, {860, 50}, {0, -90}), "COINS ADDED TO YOUR BALANCE", 32)
      ->color = kMuted;
  CaptionButton("RewardPopUpClose", "COLLECT", t, {0.5f, 0}, {420, 120}, {0, 40},
                Color::Hex(0x36c25c), 54)
      ->onClick.AddCall(&screen, &DailyRewardController::RewardPopUpClose);
  popup.AddComponent<engine::KeyboardNavigation>();
  popup.SetActive(false);
  screen.RewardPopup = &popup;
}

}  // namespace

DailyRewardController* BuildDailyRewardScreen() {
  GameObject& screenObject = engine::CreateGameObject("DailyRewardController");
  auto* screen = screenObject.AddComponent<DailyRewardController>();
  Transform& ui = widgets::ScreenCanvas("DailyRewardCanvas", &screenObject.transform());

  Stretched("Backdrop", ui).AddComponent<engine::Image>(Color(0.02f, 0.04f, 0.08f, 0.84f));
  CaptionButton("SwitchPreviousMenu", "< BACK", ui, {0, 1}, {250, 100}, {40, -40},
                Color(0.22f, 0.26f, 0.34f, 0.95f), 40)
      ->onClick.AddCall(static_cast<IMenuController*>(screen),
                        &IMenuController::SwitchPreviousMenu);
  Label(Widget("Title", ui, {0, 1}, {760, 120}, {330, -30}), "DAILY REWARD", 84,
        TextAnchor::MiddleLeft);
  Totals(*screen, ui);

  GameObject& card = Widget("RewardCard", ui, kCentre, {1120, 660}, {0, -60});
  Picture(card, kPanel);
  screen->RewardEnabled = &OpenPanel(card.transform());
  screen->RewardDisabled = &CountdownPanel(*screen, card.transform());
  screenObject.AddComponent<engine::KeyboardNavigation>()->firstSelected = {
      ClaimButtons(*screen, card.transform())};

  Popup(*screen, ui);
  screenObject.SetActive(false);
  return screen;
}

}  // namespace scenes
