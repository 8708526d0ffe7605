/*
 * Builds the free-cash panel as a tree of objects: a dimmed full-screen backdrop, a card with four
 * offer columns, a coin total and a close button, and a pay-out pop-up over them. Each column
 * carries an offer component that both supplies the numbers printed on it and receives the tap on
 * its watch button. The pop-up and its amount text exist once and are shared by the four offers,
 * so they are wired in after the columns are built. The caller gets the finished panel switched
 * off and shows it by activating it.
 */
#include "scenes/free_cash_panel.h"

#include <string>

#include "menu/back_key_button.h"
#include "platform/ui.h"
#include "platform/ui_navigation.h"
#include "rewards/free_cash.h"
#include "rewards/free_cash_script.h"
#include "scenes/palette.h"
#include "scenes/totals_bar.h"
#include "scenes/widget_builders.h"

namespace scenes {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using widgets::Label;
using widgets::Picture;
using widgets::Stretched;
using widgets::Widget;

const Color kCard = Color::Hex(0x1b2433);
using palette::kGold;

// A template, so that `watch` can be a member function of the concrete offer type and be bound to
// the button without a cast. The returned offer is only half wired: the caller still has to set
// its FreeCashPopup and FreeCashText, which do not exist yet at this point.
template <typename Offer>
Offer* OfferCard(const char* name, const char* button, Transform& parent, float x,
                 void (Offer::*watch)()) {
  GameObject& card = Widget(name, parent, {0.5f, 0.5f}, {330, 540}, {x, -60});
  Picture(card, Color::Hex(0x263246));
  // Added before the labels because their text comes from Target() and Sum(). Those captions are
  // written once, here; of the card's texts only AdsText is kept in a field of the offer.
  auto* offer = card.AddComponent<Offer>();
  Transform& c = card.transform();
  Label(Widget("Videos", c, {0.5f, 1}, {320, 50}, {0, -20}),
        "WATCH " + std::to_string(offer->Target()) + " VIDEOS", 30)
      ->color = Color(1, 1, 1, 0.8f);
  Picture(Widget("CoinIcon", c, {0.5f, 1}, {76, 76}, {0, -80}), kGold, "Coin");
  Label(Widget("Sum", c, {0.5f, 1}, {320, 100}, {0, -160}), std::to_string(offer->Sum()), 84)
      ->color = kGold;
  Label(Widget("CoinsCaption", c, {0.5f, 1}, {320, 40}, {0, -260}), "COINS", 28)->color =
      Color(1, 1, 1, 0.7f);
  // The count is right-aligned and the target beside it left-aligned, so they meet at the card's
  // middle and read as one fraction however many digits each has.
  offer->AdsText = Label(Widget("AdsText", c, {0.5f, 0}, {150, 70}, {-80, 160}), "0", 54,
                         engine::TextAnchor::MiddleRight);
  Label(Widget("Target", c, {0.5f, 0}, {150, 70}, {80, 160}),
        "/ " + std::to_string(offer->Target()), 40, engine::TextAnchor::MiddleLeft)
      ->color = Color(1, 1, 1, 0.7f);
  widgets::MenuButton(button, "WATCH AD", c, {0.5f, 0}, {280, 100}, {0, 40}, palette::kGreen, 38)
      ->onClick.AddCall(offer, watch);
  return offer;
}

}  // namespace

GameObject& BuildFreeCashPanel(Transform& parent, IMenuController* backKeyScreen) {
  GameObject& panel = Stretched("freeCoinsController", parent);
  // The dim backdrop also keeps taps from reaching the screen under the panel.
  Picture(panel, Color(0, 0, 0, 0.72f), "Background");
  Transform& p = panel.transform();
  GameObject& card = Widget("FreeCashCard", p, {0.5f, 0.5f}, {1500, 820});
  Picture(card, kCard);
  Transform& c = card.transform();
  Label(Widget("Title", c, {0.5f, 1}, {700, 110}, {0, -30}), "FREE CASH", 76);
  Label(Widget("Subtitle", c, {0.5f, 1}, {1100, 50}, {0, -140}),
        "WATCH VIDEOS TO FILL AN OFFER AND COLLECT ITS COINS", 28)
      ->color = Color(1, 1, 1, 0.7f);

  auto* script = panel.AddComponent<FreeCashScript>();
  totals::Layout corner;
  corner.anchor = {0, 1};
  corner.first = {40, -40};
  corner.plate = {330, 80};
  script->TotalCoinsText = totals::TotalsBar(c, {"TotalCoinsText", "", ""}, corner).coins;

  // Columns stand 360 apart and are 330 wide, which leaves gaps of 30; the outer edges reach 540 +
  // 165 = 705, inside the card's half width of 750. Holding them by base pointer lets one loop
  // below finish the wiring of four different types.
  FreeCashOffer* offers[] = {
      OfferCard<FreeCash1>("FreeCash1", "WatchAdFor2000", c, -540, &FreeCash1::WatchAdFor2000),
      OfferCard<FreeCash2>("FreeCash2", "WatchAdFor5000", c, -180, &FreeCash2::WatchAdFor5000),
      OfferCard<FreeCash3>("FreeCash3", "WatchAdFor15000", c, 180, &FreeCash3::WatchAdFor15000),
      OfferCard<FreeCash4>("FreeCash4", "WatchAdFor50000", c, 540, &FreeCash4::WatchAdFor50000),
  };
  engine::Button* close = widgets::MenuButton("CloseFreeCash", "X", c, {1, 1}, {100, 100},
                                              {-70, -70}, Color(0.55f, 0.16f, 0.16f, 0.95f), 48);
  // Hides the whole panel, the pop-up included, since that is a child of it.
  close->onClick.AddSetActive(&panel, false);
  if (backKeyScreen) close->gameObject().AddComponent<BackKeyButton>()->screen = backKeyScreen;

  // The pay-out pop-up, over the offers.
  GameObject& popup = Stretched("FreeCashPopup", p);
  Picture(popup, Color(0, 0, 0, 0.6f), "Background");
  GameObject& popupCard = Widget("PopupCard", popup.transform(), {0.5f, 0.5f}, {820, 520});
  Picture(popupCard, Color::Hex(0x2a3950));
  Transform& pc = popupCard.transform();
  Label(Widget("Title", pc, {0.5f, 1}, {760, 90}, {0, -70}), "YOU EARNED", 54);
  Picture(Widget("CoinIcon", pc, {0.5f, 0.5f}, {100, 100}, {-220, 20}), kGold, "Coin");
  engine::Text* amount =
      Label(Widget("FreeCashText", pc, {0.5f, 0.5f}, {440, 140}, {60, 20}), "", 110);
  amount->color = kGold;
  engine::Button* collect = widgets::MenuButton("CloseFreeCashPopup", "COLLECT", pc, {0.5f, 0},
                                                {340, 110}, {0, 90}, palette::kGreen, 42);
  collect->onClick.AddCall(script, &FreeCashScript::CloseFreeCashPopup);
  if (backKeyScreen) collect->gameObject().AddComponent<BackKeyButton>()->screen = backKeyScreen;
  script->FreeCashPopup = &popup;
  // Completes what OfferCard left open; an offer added to the array gets its pop-up here without
  // further code.
  for (FreeCashOffer* offer : offers) {
    offer->FreeCashPopup = &popup;
    offer->FreeCashText = amount;
  }
  // The pop-up needs its own switch-off besides the panel's: otherwise activating the panel would
  // bring it up together with the offers.
  popup.SetActive(false);
  auto* keys = panel.AddComponent<engine::KeyboardNavigation>();
  // The path is made of the object names given above and in OfferCard. If one is renamed and this
  // string is not, Find gives null and the panel silently opens with no button preselected.
  if (Transform* first = p.Find("FreeCashCard/FreeCash1/WatchAdFor2000"))
    keys->firstSelected = {first->gameObject().GetComponent<engine::Button>()};
  popup.AddComponent<engine::KeyboardNavigation>();
  panel.SetActive(false);
  return panel;
}

}  // namespace scenes
