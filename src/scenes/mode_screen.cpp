/*
 * Builds the mode screen as a tree of widgets under one inactive object and ties it to a single
 * EvirementSelection component. BuildModeScreen creates that controller first, then hands it to
 * the helpers with the canvas; each helper registers its button clicks on the controller and,
 * where needed, stores pointers to its widgets there. The buttons that a caller wires further come
 * back in ModeScreen. The cards of modes 1 and 2 carry two faces of the same size, one open and
 * one locked, and both are handed to the controller.
 */
#include "scenes/mode_screen.h"

#include <string>

#include "menu/back_key_button.h"
#include "menu/device_prompt_text.h"
#include "platform/ui_navigation.h"
#include "scenes/front_widgets.h"
#include "scenes/palette.h"
#include "scenes/totals_bar.h"
#include "scenes/widget_builders.h"
#include "selection/environment_locking.h"
#include "selection/evirement_selection.h"

namespace scenes {
namespace {

using engine::Button;
using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using widgets::Label;
using widgets::Picture;
using widgets::Stretched;
using widgets::Widget;

// Three cards with a margin to spare on either side down to a 4:3 window (1662 canvas units
// wide there).
constexpr Vector2 kCardSize{480, 640};
// Leaves 50 units between cards 480 wide. The three span 2 * 530 + 480 = 1540 units, so a canvas
// of 1662 keeps 61 on either side.
constexpr float kCardPitch = 530;
// What a card's lines may take of its width.
constexpr float kInner = kCardSize.x - 40;

// The offset x runs from the middle of the screen to the middle of the card, so -kCardPitch, 0 and
// kCardPitch give the three places.
GameObject& Card(Transform& parent, const std::string& name, float x) {
  GameObject& card = Widget(name, parent, {0.5f, 0.5f}, kCardSize, {x, -80});
  Picture(card, Color(0.08f, 0.1f, 0.15f, 0.9f));
  return card;
}

// The open face of a mode: the whole face is the mode's button.
Button* OpenFace(Transform& card, const std::string& faceName, const std::string& buttonName,
                 const char* title, const char* detail, const char* mark, Color color) {
  // The face is a separate object around the button, so that a whole face can be switched without
  // touching the card or its other face.
  GameObject& face = Stretched(faceName, card);
  // Gets an empty caption because the face writes its own lines over the button.
  Button* button =
      front::MenuButton(buttonName, "", face.transform(), {0.5f, 0.5f}, kCardSize, {}, color);
  Transform& b = button->gameObject().transform();
  // Offsets count down from the top edge: the title takes 50 to 160 and the detail starts right
  // there at 160, so a taller title has to push the detail down.
  Label(Widget("ModeTitle", b, {0.5f, 1}, {kInner, 110}, {0, -50}), title, 64);
  Label(Widget("ModeDetail", b, {0.5f, 1}, {kInner, 60}, {0, -160}), detail, 34)->color =
      Color(1, 1, 1, 0.85f);
  Label(Widget("Mark", b, {0.5f, 0.5f}, {kInner, 200}, {0, -10}), mark, 150)->color =
      Color(1, 1, 1, 0.22f);
  // As wide as the face: "PRESS ENTER TO PLAY" is half again as long as "TAP TO PLAY".
  GameObject& tap = Widget("TaptoPlay", b, {0.5f, 0}, {kInner, 90}, {0, 90});
  // Leaves the pointer to the button that fills the face.
  Picture(tap, Color(0, 0, 0, 0.3f))->raycastTarget = false;
  engine::Text* caption = Label(Stretched("Caption", tap.transform()), "TAP TO PLAY", 38);
  caption->horizontalOverflow = engine::HorizontalWrapMode::Overflow;  // one line, smaller
  caption->resizeTextForBestFit = true;
  caption->resizeTextMaxSize = 38;
  caption->resizeTextMinSize = 26;
  // The text in braces depends on the player's input device, so the caption's length can change;
  // the best fit above shrinks it from 38 to no less than 26.
  DevicePromptText::Attach(*caption, "{TAP} TO PLAY");
  return button;
}

// The top row: the totals and the back buttons.
void TopRow(EvirementSelection* modes, Transform& ui, ModeScreen& built) {
  totals::Texts totals = totals::TotalsBar(
      ui, {"TotalCoinsText", "TotalScoreText", "TotalStarText"}, totals::BesideTopBanner());
  modes->TotalCoinsText = totals.coins;
  modes->TotalScoreText = totals.score;
  modes->TotalStarText = totals.stars;
  front::BackButtons back = front::BackButtonPair(ui, "BackButtonEnabled", "BackButtonDisabled");
  // The back key is tied to the enabled button only; the disabled twin gets no key here.
  back.enabled->gameObject().AddComponent<BackKeyButton>()->screen = modes;
  modes->BackButtonEnabled = &back.enabled->gameObject();
  modes->BackButtonDisabled = back.disabled;
  built.back = back.enabled;
}

// Both faces are left active here, and their pointers go to the controller.
void Mode1Card(EvirementSelection* modes, Transform& ui, ModeScreen& built) {
  GameObject& card = Card(ui, "Mode1Card", -kCardPitch);
  built.mode1 = OpenFace(card.transform(), "Env01", "Environment01", "MODE 1", "110 LEVELS", "110",
                         palette::kBlue);
  built.mode1->onClick.AddCall(modes, &EvirementSelection::Environment01);
  GameObject& lock = Stretched("Env01Lock", card.transform());
  Label(Widget("Caption", lock.transform(), {0.5f, 0.5f}, {kInner, 90}), "LOCKED", 56);
  // Relies on OpenFace having run before any other child was added to the card: child 0 is then
  // the "Env01" face. A widget created earlier would end up in Env01 instead.
  modes->Env01 = &card.transform().GetChild(0)->gameObject();
  modes->Env01Lock = &lock;
}

// The locked face of mode 2: the stars held against the stars it needs.
GameObject& Mode2LockFace(EvirementSelection* modes, Transform& card) {
  // Fills the controller's two star texts and returns the face, so that the caller can hang the
  // info strip on it.
  GameObject& lock = Stretched("Env02Lock", card);
  Transform& l = lock.transform();
  Label(Widget("ModeTitle", l, {0.5f, 1}, {kInner, 110}, {0, -50}), "MODE 2", 64)->color =
      Color(1, 1, 1, 0.55f);
  Widget("Lock", l, {0.5f, 0.5f}, {150, 150}, {0, 60})
      .AddComponent<engine::Image>(palette::kGold, engine::sprites::Get("Lock"))
      ->raycastTarget = false;
  GameObject& needed = Widget("StarsNeeded", l, {0.5f, 0.5f}, {kInner, 80}, {0, -70});
  Widget("Star", needed.transform(), {0.5f, 0.5f}, {64, 64}, {-120, 0})
      .AddComponent<engine::Image>(palette::kGold, engine::sprites::Get("Star"))
      ->raycastTarget = false;
  // The held count is right-aligned in a box from -80 to 60 and the needed count left-aligned in
  // one from 60 to 220, so the two read as one "0 / N" whatever their digits. The star icon ends
  // at -88, just left of them.
  modes->GetStar_for_Env02 =
      Label(Widget("GetStar_for_Env02", needed.transform(), {0.5f, 0.5f}, {140, 80}, {-10, 0}), "0",
            60, engine::TextAnchor::MiddleRight);
  Label(Widget("OfNeeded", needed.transform(), {0.5f, 0.5f}, {160, 80}, {140, 0}),
        " / " + std::to_string(EvirementSelection::kEnv02Stars), 60, engine::TextAnchor::MiddleLeft)
      ->color = Color(1, 1, 1, 0.6f);
  modes->GetStar_Env01 = Label(Widget("GetStar_Env01", l, {0.5f, 0}, {kInner, 60}, {0, 170}),
                               "Achieved stars = 0", 34);
  return lock;
}

// Mode 2: behind the star lock until the player holds 50 stars.
void Mode2Card(EvirementSelection* modes, Transform& ui, ModeScreen& built) {
  GameObject& card = Card(ui, "Mode2Card", 0);
  built.mode2 = OpenFace(card.transform(), "Env02", "Environment02", "MODE 2", "30 LEVELS", "30",
                         Color::Hex(0xb0552d));
  built.mode2->onClick.AddCall(modes, &EvirementSelection::Environment02);
  GameObject& lock = Mode2LockFace(modes, card.transform());
  // A child of the lock face, so it disappears together with it. It covers 80 to 160 above the
  // bottom edge, right under the achieved stars line that starts at 170.
  GameObject& info = Widget("Info", lock.transform(), {0.5f, 0}, {kInner, 80}, {0, 80});
  Picture(info, Color(0, 0, 0, 0.35f))->raycastTarget = false;
  Label(Stretched("Caption", info.transform()),
        "EARN " + std::to_string(EvirementSelection::kEnv02Stars) + " STARS TO OPEN", 28)
      ->color = palette::kAccent;
  // Child 0 again, so OpenFace has to stay the first call that adds to this card.
  modes->Env02 = &card.transform().GetChild(0)->gameObject();
  modes->Env02Lock = &lock;
  // Sits on the card rather than on a face, so switching either face off does not disable it.
  auto* locking = card.AddComponent<EnvironmentLocking>();
  locking->buttonID = 1;
  // Found by the name that OpenFace gives the strip; the result is used at once, so a rename there
  // must be repeated here.
  locking->TaptoPlay = &built.mode2->gameObject().transform().Find("TaptoPlay")->gameObject();
  locking->Info = &info;
}

// Free roam: loads its scene at once. Its run has no finish and no time limit, but the HUD
// shows how long the drive has lasted.
void FreeRoamCard(EvirementSelection* modes, Transform& ui) {
  // Has no lock face, and its button is not returned in ModeScreen: the click wired here is all
  // this screen sets up for it.
  GameObject& card = Card(ui, "FreeRoamCard", kCardPitch);
  Button* roam = OpenFace(card.transform(), "Env03", "Environment03", "FREE ROAM",
                          "OPEN MAP, NO FINISH", "\u221e", Color::Hex(0x2c8a5a));
  roam->onClick.AddCall(modes, &EvirementSelection::Environment03);
}

// Under the first card, pointing up at it.
void TutorialPrompt(EvirementSelection* modes, Transform& ui) {
  // The card's bottom edge lies at -80 - 320 = -400 and the top of this prompt at -465 + 45 =
  // -420, which leaves 20 units between them.
  GameObject& prompt =
      Widget("Tutorial_ModeSelection", ui, {0.5f, 0.5f}, {kCardSize.x, 90}, {-kCardPitch, -465});
  Picture(prompt, palette::kAccent)->raycastTarget = false;
  Label(Stretched("Text", prompt.transform()), "START HERE!", 46)->color = palette::kInk;
  GameObject& pointer = Widget("Pointer", prompt.transform(), {0.5f, 1}, {56, 56}, {0, 40});
  pointer.AddComponent<engine::Image>(palette::kAccent, engine::sprites::Get("Arrow"))
      ->raycastTarget = false;
  pointer.transform().SetLocalEulerAngles({0, 0, 90});
  // Starts hidden; the controller holds the pointer to show it.
  prompt.SetActive(false);
  modes->Tutorial_ModeSelection = &prompt;
}

}  // namespace

ModeScreen BuildModeScreen() {
  ModeScreen built;
  GameObject& screen = engine::CreateGameObject("EvirementSelection");
  // Switched off before the controller is added, so that its first OnEnable comes after the fields
  // below are filled.
  screen.SetActive(false);
  auto* modes = screen.AddComponent<EvirementSelection>();
  built.controller = modes;
  Transform& ui = widgets::ScreenCanvas("EvirementSelectionCanvas", &screen.transform());
  front::Shade(ui, "Backdrop", 0.45f);
  auto* keys = screen.AddComponent<engine::KeyboardNavigation>();
  front::ScreenTitle(ui, "CHOOSE A MODE");
  TopRow(modes, ui, built);
  Mode1Card(modes, ui, built);
  Mode2Card(modes, ui, built);
  FreeRoamCard(modes, ui);
  TutorialPrompt(modes, ui);
  // Has to follow the card helpers, since both pointers are null until those have run.
  keys->firstSelected = {built.mode1, built.mode2};
  return built;
}

}  // namespace scenes
