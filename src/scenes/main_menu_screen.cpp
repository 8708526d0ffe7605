/*
 * Builds the main menu's widget tree under one new object and attaches the click handlers that its
 * own controller, the settings controller and the sign-in enabler answer. The helpers for the
 * prompts, the settings and the store links build each overlay hidden, and the controller keeps
 * pointers to the overlays and to the start button's two faces. The start, garage and daily reward
 * buttons are also returned, because the scene adds the switches to other screens on them
 * afterwards. The sign-in enabler has to exist before the build, since it is looked up while the
 * icons are wired.
 */
#include "scenes/main_menu_screen.h"

#include <string>

#include "menu/back_key_button.h"
#include "platform/device.h"
#include "platform/ui_navigation.h"
#include "scenes/free_cash_panel.h"
#include "scenes/front_widgets.h"
#include "scenes/palette.h"
#include "scenes/settings_pages.h"
#include "scenes/totals_bar.h"
#include "scenes/widget_builders.h"
#include "services/gpg_enabler.h"
#include "services/marketing_icon_script.h"
#include "shell/main_menu_controller.h"
#include "shell/settings_menu_controller.h"

namespace scenes {
namespace {

using engine::Button;
using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using front::IconButton;
using front::MenuButton;
using widgets::Label;
using widgets::Picture;
using widgets::Stretched;
using widgets::Widget;

// Callers pass the button that dismisses a panel (STAY, LATER, DONE), so the back key is tied to
// the harmless choice and not to the one that quits or opens the store.
void BackKey(Button& button, IMenuController* screen) {
  button.gameObject().AddComponent<BackKeyButton>()->screen = screen;
}

// The start button carries the mode-1 faces: the caption while mode 1 is open, the lock
// while it is not.
Button* StartButton(MainMenuController* menu, Transform& ui) {
  Button* start =
      MenuButton("StartBtn_Click", "", ui, {0, 0.5f}, {640, 170}, {90, 120}, palette::kGo);
  // The caption is a child of its own, so it can be hidden apart from the button's plate. Both
  // faces stretch over the same button, and only one of them should be active at a time.
  GameObject& open = Stretched("Env01", start->gameObject().transform());
  Label(open, "PLAY", 84);
  GameObject& locked = Stretched("Env01Lock", start->gameObject().transform());
  // The shade and the lock picture opt out of raycasts, so the pointer still reaches the button
  // beneath them.
  locked.AddComponent<engine::Image>(Color(0, 0, 0, 0.45f))->raycastTarget = false;
  Widget("Lock", locked.transform(), {0.5f, 0.5f}, {90, 90})
      .AddComponent<engine::Image>(Color::White(), engine::sprites::Get("Lock"))
      ->raycastTarget = false;
  // Starts in the open state; the controller receives both faces below so that it can switch them.
  locked.SetActive(false);
  menu->Env01 = &open;
  menu->Env01Lock = &locked;
  // Registered before the scene adds the switch to the mode screen on this same button, so a press
  // has both listeners.
  start->onClick.AddCall(menu, &MainMenuController::StartBtn_Click);
  return start;
}

GameObject& ExitPrompt(MainMenuController* menu, Transform& ui) {
  // The shade is the root of the prompt: the panel, its buttons and the keyboard navigation hang
  // on it, so one SetActive shows or hides them together.
  GameObject& prompt = front::Shade(ui, "ExitPopUp", 0.7f);
  GameObject& panel =
      front::ModalPanel(prompt.transform(), "ExitPanel", {900, 460}, "QUIT GEARLINE?");
  // The message sits midway between the title band and the buttons, clear of both.
  Label(Widget("Message", panel.transform(), {0.5f, 0.5f}, {800, 90}, {0, 40}),
        "Your progress is saved.", 40)
      ->color = palette::kMuted;
  // The two buttons are 340 wide with centres 380 apart (-190 and 190), which leaves a gap of 40
  // between them.
  Button* yes = MenuButton("YesButton", "QUIT", panel.transform(), {0.5f, 0}, {340, 120},
                           {-190, 60}, palette::kRed);
  yes->onClick.AddCall(menu, &MainMenuController::YesButton);
  Button* no = MenuButton("NoButton", "STAY", panel.transform(), {0.5f, 0}, {340, 120}, {190, 60},
                          palette::kGo);
  no->onClick.AddCall(menu, &MainMenuController::NoButton);
  BackKey(*no, menu);
  // Keyboard selection starts on STAY, so confirming without moving the selection does not quit.
  prompt.AddComponent<engine::KeyboardNavigation>()->firstSelected = {no};
  prompt.SetActive(false);
  return prompt;
}

// The rate-us offer of the level-complete screen, in the menu's own panel look.
GameObject& RatePrompt(MainMenuController* menu, Transform& ui) {
  GameObject& prompt = front::Shade(ui, "Rateus_Panel", 0.7f);
  GameObject& panel =
      front::ModalPanel(prompt.transform(), "RateCard", {900, 460}, "ENJOYING GEARLINE?");
  Label(Widget("Text", panel.transform(), {0.5f, 0.5f}, {800, 90}, {0, 40}),
        "A rating on the store helps us a lot.", 40)
      ->color = palette::kMuted;
  Button* rate = MenuButton("Rateus_Btn", "RATE US", panel.transform(), {0.5f, 0}, {340, 120},
                            {-190, 60}, palette::kGo);
  rate->onClick.AddCall(menu, &MainMenuController::Rateus_Btn);
  Button* later = MenuButton("RateusLater", "LATER", panel.transform(), {0.5f, 0}, {340, 120},
                             {190, 60}, palette::kSteel);
  later->onClick.AddCall(menu, &MainMenuController::RateusLater);
  BackKey(*later, menu);
  // Unlike the exit prompt, selection starts on the accepting button, while the back key still
  // belongs to LATER.
  prompt.AddComponent<engine::KeyboardNavigation>()->firstSelected = {rate};
  prompt.SetActive(false);
  return prompt;
}

// One row of the settings: a caption and a pair (or three) of buttons in one place, the one
// showing the current state visible. Pressing one changes the setting and, at once, shows
// the button of the new state.
struct SettingRow {
  Transform* panel;
  // Offset from the panel's centre. The rows use 290, 170, 50 and -70, a step of 120 for widgets
  // 100 high, so 20 units stay free between rows.
  float y;
};

// The object is named after `name`, or after the text when no name is given: "MUSIC" alone makes
// "MUSICLabel", while the steering row shows "STEERING" on an object called "CONTROLSLabel".
GameObject& RowLabel(const SettingRow& row, const std::string& text, const std::string& name = {}) {
  GameObject& label = Widget((name.empty() ? text : name) + "Label", *row.panel, {0.5f, 0.5f},
                             {380, 100}, {-260, row.y});
  Label(label, text, 44, engine::TextAnchor::MiddleLeft);
  return label;
}

// Every button of a row gets the same anchor, size and offset, so they lie exactly on top of each
// other. A row therefore reads correctly only while one of them is active.
Button* StateButton(const SettingRow& row, const std::string& name, const std::string& caption,
                    Color color) {
  return MenuButton(name, caption, *row.panel, {0.5f, 0.5f}, {380, 100}, {230, row.y}, color, 40);
}

// Links one direction only: a two-state row needs two calls and the three-state quality row needs
// three to close its cycle. The replacement is shown before the pressed button hides itself, so
// the row is not left empty in between. It only flips visibility; the setting itself is changed by
// a separate listener.
void Swap(Button* from, Button* to) {
  from->onClick.AddSetActive(&to->gameObject(), true);
  from->onClick.AddSetActive(&from->gameObject(), false);
}

GameObject& SettingsPanel(MainMenuController* menu, Transform& ui) {
  GameObject& shade = front::Shade(ui, "settingPanel", 0.7f);
  // The controller sits on the shade, not on the inner panel, so it stays active when a settings
  // page replaces that panel.
  auto* settings = shade.AddComponent<SettingsMenuController>();
  GameObject& panel =
      front::ModalPanel(shade.transform(), "SettingsPanel", {1100, 1000}, "SETTINGS");
  Transform& p = panel.transform();
  // The colours follow the caption, which tells the current state, and not the object's name.
  const Color on = palette::kGo, off = palette::kSteel;

  SettingRow music{&p, 290};
  RowLabel(music, "MUSIC");
  // The object is named for what a press does and the caption for what is true now. MusicOFF reads
  // "ON": pressing it calls MusicOFF_Method, then reveals MusicON, which reads "OFF". The sound
  // row works the same way.
  Button* musicOff = StateButton(music, "MusicOFF", "ON", on);
  Button* musicOn = StateButton(music, "MusicON", "OFF", off);
  musicOff->onClick.AddCall(settings, &SettingsMenuController::MusicOFF_Method);
  musicOn->onClick.AddCall(settings, &SettingsMenuController::MusicON_Method);
  Swap(musicOff, musicOn);
  Swap(musicOn, musicOff);

  SettingRow sound{&p, 170};
  RowLabel(sound, "SOUND");
  Button* soundOff = StateButton(sound, "SoundOFF", "ON", on);
  Button* soundOn = StateButton(sound, "SoundON", "OFF", off);
  soundOff->onClick.AddCall(settings, &SettingsMenuController::SoundOOF_Method);
  soundOn->onClick.AddCall(settings, &SettingsMenuController::SoundON_Method);
  Swap(soundOff, soundOn);
  Swap(soundOn, soundOff);

  // The quality button shows the level in use and cycles low, normal, high: each press
  // passes the index of the next level (0, 1, 2 are engine levels 1, 3, 5).
  SettingRow quality{&p, 50};
  RowLabel(quality, "GRAPHICS");
  Button* normal = StateButton(quality, "QBormal", "NORMAL", palette::kBlue);
  Button* high = StateButton(quality, "Qhigh", "HIGH", palette::kBlue);
  Button* low = StateButton(quality, "QLow", "LOW", palette::kBlue);
  // Each button passes the index of the state it leads to, not its own: LOW passes 1 and reveals
  // NORMAL, NORMAL passes 2 and reveals HIGH, HIGH passes 0 and wraps round to LOW. The arguments
  // and the Swap chain must change together, or the caption stops matching the level set.
  low->onClick.AddCall(settings, &SettingsMenuController::QualitySetter_Method, 1);
  normal->onClick.AddCall(settings, &SettingsMenuController::QualitySetter_Method, 2);
  high->onClick.AddCall(settings, &SettingsMenuController::QualitySetter_Method, 0);
  Swap(low, normal);
  Swap(normal, high);
  Swap(high, low);

  SettingRow control{&p, -70};
  // The on-screen driving controls' style; the keys are on the controls page.
  RowLabel(control, "STEERING", "CONTROLS");
  // Named for the action again: the button reading "ARROWS" calls Steering_Method and gives way to
  // the one reading "WHEEL".
  Button* steering = StateButton(control, "Steering", "ARROWS", palette::kBlue);
  Button* arrows = StateButton(control, "ArrowButtons", "WHEEL", palette::kBlue);
  steering->onClick.AddCall(settings, &SettingsMenuController::Steering_Method);
  arrows->onClick.AddCall(settings, &SettingsMenuController::ControllButton_Method);
  Swap(steering, arrows);
  Swap(arrows, steering);

  // The sound call targets the menu rather than the pressed button, which its own Swap has just
  // been told to hide.
  for (Button* b : {musicOff, musicOn, soundOff, soundOn, normal, high, low, steering, arrows})
    b->onClick.AddCall(menu, &MainMenuController::Btn_ClickSound);

  // The desktop settings, each on a page of its own over this panel.
  SettingsPages pages = BuildSettingsPages(menu, shade.transform(), panel);
  struct PageLink {
    const char* name;
    const char* caption;
    GameObject* page;
  };
  const PageLink links[] = {{"AudioPageButton", "AUDIO", pages.audio},
                            {"DisplayPageButton", "DISPLAY", pages.display},
                            {"ControlsPageButton", "CONTROLS", pages.controls}};
  for (int i = 0; i < 3; ++i) {
    // The centres fall at -350, 0 and 350; with a width of 320 that leaves 30 between neighbours.
    Button* b = MenuButton(links[i].name, links[i].caption, p, {0.5f, 0.5f}, {320, 100},
                           {-350.0f + 350.0f * i, -215}, palette::kSteel, 40);
    b->onClick.AddCall(menu, &MainMenuController::Btn_ClickSound);
    // Only the inner panel is hidden. The pages are built under the shade, so hiding the shade
    // here would hide the page just opened.
    b->onClick.AddSetActive(links[i].page, true);
    b->onClick.AddSetActive(&panel, false);
  }

  Button* done =
      MenuButton("CloseSettings", "DONE", p, {0.5f, 0}, {360, 110}, {0, 30}, palette::kSteel);
  done->onClick.AddCall(menu, &MainMenuController::Btn_ClickSound);
  done->onClick.AddSetActive(&shade, false);
  BackKey(*done, menu);

  // This builder leaves all the state buttons active; choosing the one that matches the current
  // setting is left to the controller that receives these pointers.
  settings->MusicON = &musicOn->gameObject();
  settings->MusicOFF = &musicOff->gameObject();
  settings->SoundON = &soundOn->gameObject();
  settings->SoundOFF = &soundOff->gameObject();
  settings->QBormal = &normal->gameObject();
  settings->Qhigh = &high->gameObject();
  settings->QLow = &low->gameObject();
  settings->Steering = &steering->gameObject();
  settings->ArrowButtons = &arrows->gameObject();
  // Both music buttons are listed because either may be the visible one when the panel opens.
  shade.AddComponent<engine::KeyboardNavigation>()->firstSelected = {musicOff, musicOn};
  shade.SetActive(false);
  return shade;
}

// The links to the maker's other apps, hidden until the release date has come (the
// marketing icons' script shows them when the menu first runs).
void StoreLinksStrip(MainMenuController* menu, Transform& ui) {
  GameObject& icons = widgets::Stretched("MarketingIcons", ui);
  Transform& strip = icons.transform();
  Label(Widget("MoreGamesCaption", strip, {1, 0}, {740, 44}, {-60, 310}), "MORE GAMES", 26,
        engine::TextAnchor::MiddleLeft)
      ->color = palette::kMuted;
  // Captions and handlers are paired by index, so the two arrays must keep the same order and
  // length.
  const char* names[] = {"OFFROAD", "PARKING", "TRUCK", "BIKE"};
  void (MainMenuController::*links[])() = {
      &MainMenuController::OtherAppLink1, &MainMenuController::OtherAppLink2,
      &MainMenuController::OtherAppLink3, &MainMenuController::OtherAppLink4};
  for (int i = 0; i < 4; ++i) {
    // The offsets run -630, -440, -250 and -60. Four widths of 170 and three gaps of 20 make 740,
    // the width of the caption above them.
    Button* b = MenuButton("OtherAppLink" + std::to_string(i + 1), names[i], strip, {1, 0},
                           {170, 100}, {-630.0f + 190.0f * i, 200}, palette::kPlate, 28);
    b->onClick.AddCall(menu, links[i]);
  }
  icons.SetActive(false);
  // The script goes on the menu's object, because the strip it has to reveal starts inactive.
  menu->gameObject().AddComponent<MarketingIconScript>()->marketingICONS = {
      engine::Ref<GameObject>(&icons)};
}

}  // namespace

MainMenuScreen BuildMainMenuScreen() {
  MainMenuScreen built;
  GameObject& screen = engine::CreateGameObject("MainMenuController");
  // Created before any widget, since the helpers below need the controller as the target of their
  // click handlers.
  auto* menu = screen.AddComponent<MainMenuController>();
  built.controller = menu;
  Transform& ui = widgets::ScreenCanvas("MainMenuCanvas", &screen.transform());
  auto* keys = screen.AddComponent<engine::KeyboardNavigation>();

  // The title ends short of the totals' score plate down to a 4:3 window, where the plates
  // reach 820 canvas units in from the left.
  Label(Widget("GameTitle", ui, {0, 1}, {720, 200}, {90, -40}), "GEARLINE", 124,
        engine::TextAnchor::MiddleLeft);
  Label(Widget("Tagline", ui, {0, 1}, {1100, 50}, {98, -235}), "ARCADE DRIVING  -  140 TRACKS", 32,
        engine::TextAnchor::MiddleLeft)
      ->color = Color::Hex(0x1d2433);
  // The local variable may share the namespace's name: lookup of a name before `::` ignores
  // variables, so the calls in its own initialiser still find the namespace.
  totals::Texts totals = totals::TotalsBar(ui, {"TotalCashText", "TotalScoreText", "TotalStarText"},
                                           totals::TopRightColumn());
  menu->TotalCashText = totals.coins;
  menu->TotalScoreText = totals.score;
  menu->TotalStarText = totals.stars;

  built.start = StartButton(menu, ui);
  built.garage = MenuButton("Garage_btnClik", "GARAGE", ui, {0, 0.5f}, {640, 115}, {90, -40},
                            palette::kBlue, 50);
  built.garage->onClick.AddCall(menu, &MainMenuController::Garage_btnClik);
  // This button and FREE COINS share a line: 310 + 20 + 310 makes 640, the width of the start and
  // garage buttons above.
  built.dailyReward = MenuButton("DailyRewardButton", "DAILY REWARD", ui, {0, 0.5f}, {310, 115},
                                 {90, -175}, palette::kSteel, 34);
  // Only the click sound is attached here; the switch to the reward screen comes from the scene's
  // wiring.
  built.dailyReward->onClick.AddCall(menu, &MainMenuController::Btn_ClickSound);
  MenuButton("freecoins_BtnClick", "FREE COINS", ui, {0, 0.5f}, {310, 115}, {420, -175},
             palette::kSteel, 34)
      ->onClick.AddCall(menu, &MainMenuController::freecoins_BtnClick);

  struct Icon {
    const char* name;
    const char* glyph;
    const char* caption;
  };
  // The position in this table is what ties an icon to its handler: the wiring below uses fixed
  // indices 0 to 5, so reordering entries without it would give a caption another icon's action.
  const Icon icons[] = {
      {"Setting_BtnClick", "Gear", "SETTINGS"}, {"ShowLeaderboard", "#1", "SCORES"},
      {"ShowAhievements", "Star", "AWARDS"},    {"signinbtn_click", "G", "SIGN IN"},
      {"RateUs", "Check", "RATE US"},           {"More", "+", "MORE"}};
  Button* iconButtons[6] = {};
  for (int i = 0; i < 6; ++i) {
    iconButtons[i] = IconButton(icons[i].name, icons[i].glyph, icons[i].caption, ui, {0, 0},
                                {90.0f + 175.0f * i, 95}, palette::kPlate, 120);
  }
  iconButtons[0]->onClick.AddCall(menu, &MainMenuController::Setting_BtnClick);
  iconButtons[1]->onClick.AddCall(menu, &MainMenuController::ShowLeaderboard);
  iconButtons[2]->onClick.AddCall(menu, &MainMenuController::ShowAhievements);
  // The sign-in button's handler is the enabler's, beside the menu.
  if (auto* enabler = engine::FindObjectOfType<GPGEnabler>()) {
    // Without an enabler in the scene the icon is still drawn but gets no listener.
    // BuildMainMenuScene creates the enabler before it calls this function.
    iconButtons[3]->onClick.AddCall(menu, &MainMenuController::Btn_ClickSound);
    iconButtons[3]->onClick.AddCall(enabler, &GPGEnabler::signinbtn_click);
  }
  iconButtons[4]->onClick.AddCall(menu, &MainMenuController::RateUs);
  iconButtons[5]->onClick.AddCall(menu, &MainMenuController::More);

  StoreLinksStrip(menu, ui);
  Button* quit = MenuButton("QuitGameButton", "QUIT", ui, {1, 0}, {250, 100}, {-60, 60},
                            Color(0.55f, 0.16f, 0.16f, 0.95f), 38);
  quit->onClick.AddCall(menu, &MainMenuController::QuitGameButton);
  // In a browser tab the player closes the tab, and full screen is the browser's own: no QUIT
  // that would leave a dead page, no F11 hint.
  const bool browser = engine::Device::InBrowser();
  // Hidden rather than skipped, so the button and its handler exist on every platform.
  if (browser) quit->gameObject().SetActive(false);
  Label(Widget("Hint", ui, {0, 1}, {1100, 44}, {98, -290}),
        browser ? "ARROWS / WASD DRIVE   SPACE NITRO"
                : "ARROWS / WASD DRIVE   SPACE NITRO   F11 FULL SCREEN",
        24, engine::TextAnchor::MiddleLeft)
      ->color = Color::Hex(0x1d2433, 0.8f);

  menu->freeCoinsPanel = &BuildFreeCashPanel(ui, menu);
  // This is the outer shade, so activating it also brings back the settings controller and the
  // keyboard navigation attached to it.
  menu->settingPanel = &SettingsPanel(menu, ui);
  menu->ExitPopUp = &ExitPrompt(menu, ui);
  menu->Rateus_Panel = &RatePrompt(menu, ui);
  // Set last because the start button does not exist yet when the navigation component is added.
  keys->firstSelected = {built.start};
  return built;
}

}  // namespace scenes
