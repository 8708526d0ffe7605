/*
 * Builds the audio, display and controls pages as hidden object trees under one parent and returns
 * their root shades. Each page function starts from OpenablePage, which makes the shade, the panel
 * and the BACK button. It then lays rows downwards by lowering a running y, connects the widgets
 * to the component that drives them, and names the control the keyboard selects first. BACK
 * switches the shade off and the settings panel on; whoever opens a page does the reverse with the
 * returned shade.
 */
#include "scenes/settings_pages.h"

#include <string>
#include <vector>

#include "driving/key_bindings.h"
#include "menu/back_key_button.h"
#include "platform/ui_navigation.h"
#include "platform/ui_slider.h"
#include "scenes/front_widgets.h"
#include "scenes/palette.h"
#include "scenes/widget_builders.h"
#include "shell/controls_settings_page.h"
#include "shell/display_settings_page.h"
#include "shell/ghost_setting_toggle.h"
#include "shell/main_menu_controller.h"
#include "shell/volume_slider.h"

namespace scenes {
namespace {

using engine::Button;
using engine::Color;
using engine::GameObject;
using engine::TextAnchor;
using engine::Transform;
using engine::Vector2;
using front::MenuButton;
using widgets::Label;
using widgets::Picture;
using widgets::Stretched;
using widgets::Widget;

// The shade is the root that is switched on and off and carries the page's own components; the
// panel inside it is the parent for the rows.
struct Page {
  GameObject* shade = nullptr;
  Transform* panel = nullptr;
  Button* back = nullptr;
};

// A panel in place of the settings panel (hidden meanwhile, so nothing shows through) with
// a BACK button at its foot that Escape presses too.
Page OpenablePage(MainMenuController* menu, Transform& over, GameObject& settingsPanel,
                  const std::string& name, Vector2 size, const std::string& title,
                  float backX = 0) {
  Page page;
  // The settings' own shade already darkens the menu: this one only takes the clicks.
  page.shade = &front::Shade(over, name, 0.0f);
  GameObject& panel = front::ModalPanel(page.shade->transform(), name + "Panel", size, title);
  page.panel = &panel.transform();
  // Anchored to the middle of the panel's lower edge. `backX` moves it aside when a second button
  // shares the foot: the controls page passes 250, so BACK covers 70 to 430 while its reset button
  // covers -480 to -20.
  page.back = MenuButton(name + "Back", "BACK", panel.transform(), {0.5f, 0}, {360, 110},
                         {backX, 30}, palette::kSteel);
  page.back->onClick.AddCall(menu, &MainMenuController::Btn_ClickSound);
  page.back->onClick.AddSetActive(page.shade, false);
  page.back->onClick.AddSetActive(&settingsPanel, true);
  page.back->gameObject().AddComponent<BackKeyButton>()->screen = menu;
  // Switched off before the page functions add their rows and components, so the rest of the page
  // is put together on an inactive object.
  page.shade->SetActive(false);
  return page;
}

// `x` is the centre of the caption's box, not where the text starts. The text is left-aligned, so
// it starts at x - width / 2: -400 with width 300 and -330 with width 440 both start at -550.
// Change x and width together to keep that edge.
void RowCaption(Transform& panel, const std::string& name, const std::string& text, float x,
                float y, float width = 380) {
  Label(Widget(name, panel, {0.5f, 0.5f}, {width, 90}, {x, y}), text, 40, TextAnchor::MiddleLeft);
}

engine::Text* Muted(Transform& panel, const std::string& name, const std::string& text,
                    Vector2 size, Vector2 position, int fontSize = 28) {
  engine::Text* t = Label(Widget(name, panel, {0.5f, 0.5f}, size, position), text, fontSize);
  t->color = palette::kMuted;
  return t;
}

// A track with its fill and a round handle; the slider is a button for the selection.
engine::Slider* SliderWidget(const std::string& name, Transform& panel, Vector2 position) {
  // The track is 24 shorter than the widget, which leaves 12 free at each end, and the 54 high
  // handle leaves 5 above and below it in the 64 high box.
  constexpr float kWidth = 600, kHeight = 64;
  GameObject& go = Widget(name, panel, {0.5f, 0.5f}, {kWidth, kHeight}, position);
  // This background is the one picture of the slider left to take the pointer. Track, fill and
  // knob switch their raycastTarget off, so a press on them reaches the slider's own object.
  Picture(go, Color(0.05f, 0.06f, 0.09f, 1));
  GameObject& track = Widget("Track", go.transform(), {0.5f, 0.5f}, {kWidth - 24, 14});
  Picture(track, Color(0.24f, 0.27f, 0.34f, 1))->raycastTarget = false;
  GameObject& fillGo = Stretched("Fill", track.transform());
  auto* fill = fillGo.AddComponent<engine::Image>(palette::kBlue);
  // The fill is stretched over the whole track and drawn in part from the left, so its visible
  // length can follow the value while its rectangle stays as it is.
  fill->type = engine::ImageType::Filled;
  fill->fillMethod = engine::FillMethod::Horizontal;
  fill->fillOrigin = engine::fill_origin::Left;
  fill->raycastTarget = false;
  GameObject& handle = Widget("Handle", go.transform(), {0.5f, 0.5f}, {54, 54});
  auto* knob = handle.AddComponent<engine::Image>(Color::White(), engine::sprites::Get("Knob"));
  knob->raycastTarget = false;
  auto* slider = go.AddComponent<engine::Slider>();
  // The state colours below go to the knob, not to the background. Highlighted and selected are
  // both white, so a slider reached by keyboard looks the same as one under the pointer.
  slider->targetGraphic = knob;
  slider->colors.normalColor = Color(0.85f, 0.88f, 0.94f, 1);
  slider->colors.highlightedColor = Color(1, 1, 1, 1);
  slider->colors.pressedColor = palette::kAccent;
  slider->colors.selectedColor = Color(1, 1, 1, 1);
  slider->colors.disabledColor = Color(0.45f, 0.45f, 0.45f, 0.75f);
  slider->fill = fill;
  slider->handle = handle.GetComponent<engine::RectTransform>();
  return slider;
}

GameObject& AudioPage(MainMenuController* menu, Transform& over, GameObject& settingsPanel) {
  Page page = OpenablePage(menu, over, settingsPanel, "AudioSettings", {1300, 720}, "AUDIO");
  struct Row {
    const char* caption;
    const char* name;
    player_settings::Volume which;
  };
  const Row rows[] = {{"MASTER", "MasterVolume", player_settings::Volume::Master},
                      {"MUSIC", "MusicVolume", player_settings::Volume::Music},
                      {"EFFECTS", "EffectsVolume", player_settings::Volume::Effects}};
  std::vector<engine::Ref<Button>> first;
  // Rows are centred at 160, 35 and -90. The last one, 90 high, ends at -135, just above the hint,
  // whose box starts at -150; a fourth row would need a taller panel or a lower hint.
  float y = 160;
  for (const Row& row : rows) {
    RowCaption(*page.panel, std::string(row.name) + "Label", row.caption, -400, y, 300);
    engine::Slider* slider = SliderWidget(row.name, *page.panel, {60, y});
    engine::Text* value = Label(
        Widget(std::string(row.name) + "Value", *page.panel, {0.5f, 0.5f}, {120, 90}, {480, y}),
        "100", 40, TextAnchor::MiddleRight);
    // The component sits on the slider's own object and gets its volume, slider and value text
    // here, since it is created with none of them.
    auto* volume = slider->gameObject().AddComponent<VolumeSlider>();
    volume->which = row.which;
    volume->slider = slider;
    volume->valueText = value;
    // A slider can go into this list of buttons because it is itself a kind of button. The first
    // row alone is added, so MASTER is the preferred selection.
    if (first.empty()) first.emplace_back(slider);
    y -= 125;
  }
  Muted(*page.panel, "AudioHint", "THE MUSIC AND SOUND SWITCHES OF THE SETTINGS STILL APPLY",
        {1200, 50}, {0, -175});
  page.shade->AddComponent<engine::KeyboardNavigation>()->firstSelected = first;
  return *page.shade;
}

GameObject& DisplayPage(MainMenuController* menu, Transform& over, GameObject& settingsPanel) {
  Page page = OpenablePage(menu, over, settingsPanel, "DisplaySettings", {1300, 840}, "DISPLAY");
  auto* display = page.shade->AddComponent<DisplaySettingsPage>();
  struct Row {
    const char* caption;
    const char* name;
    // Both are pointers to members: `press` picks the method a click calls, and `text` picks the
    // field of DisplaySettingsPage that receives the button's label. That lets one loop connect
    // three different settings.
    void (DisplaySettingsPage::*press)();
    engine::Ref<engine::Text> DisplaySettingsPage::*text;
  };
  const Row rows[] = {
      {"SCREEN", "DisplayModeButton", &DisplaySettingsPage::ToggleFullscreen,
       &DisplaySettingsPage::ModeText},
      {"WINDOW SIZE", "WindowSizeButton", &DisplaySettingsPage::NextWindowSize,
       &DisplaySettingsPage::SizeText},
      {"VERTICAL SYNC", "VsyncButton", &DisplaySettingsPage::ToggleVsync,
       &DisplaySettingsPage::VsyncText},
  };
  std::vector<engine::Ref<Button>> first;
  float y = 220;
  // Captures `y` and `first` by reference, so each call places its row 125 below the one before.
  // The table's rows sit at 220, 95 and -30, and the ghost row, added after the loop, lands at
  // -155, clear of the hint at -240.
  auto rowButton = [&](const char* caption, const char* name) {
    RowCaption(*page.panel, std::string(name) + "Label", caption, -330, y, 440);
    Button* b =
        MenuButton(name, "", *page.panel, {0.5f, 0.5f}, {460, 100}, {260, y}, palette::kBlue, 40);
    b->onClick.AddCall(menu, &MainMenuController::Btn_ClickSound);
    if (first.empty()) first.emplace_back(b);
    y -= 125;
    return b;
  };
  for (const Row& row : rows) {
    Button* b = rowButton(row.caption, row.name);
    b->onClick.AddCall(display, row.press);
    // The button is made with an empty caption and gets a separate label stretched over it, so
    // that the page component holds the text and can rewrite it when the setting changes.
    display->*row.text = Label(Stretched("Caption", b->gameObject().transform()), "", 40);
  }
  // The ghost of the level's best run, in the driving view.
  auto* ghost = page.shade->AddComponent<GhostSettingToggle>();
  Button* ghostButton = rowButton("GHOST", "GhostButton");
  ghostButton->onClick.AddCall(ghost, &GhostSettingToggle::Toggle);
  ghost->StateText = Label(Stretched("Caption", ghostButton->gameObject().transform()), "", 40);
  Muted(*page.panel, "DisplayHint", "F11 SWITCHES FULL SCREEN AT ANY TIME", {1200, 50}, {0, -240});
  page.shade->AddComponent<engine::KeyboardNavigation>()->firstSelected = first;
  return *page.shade;
}

// Gives the fixed gamepad text for an action. Both steering actions share the stick, and an action
// without a case here shows a dash, so a new action needs its own case to show its button.
std::string PadText(key_bindings::Action a) {
  switch (a) {
    case key_bindings::Action::Throttle:
      return "RT  /  A";
    case key_bindings::Action::Brake:
      return "LT  /  X";
    case key_bindings::Action::SteerLeft:
    case key_bindings::Action::SteerRight:
      return "LEFT STICK";
    case key_bindings::Action::Nitro:
      return "RB";
    default:
      return "-";
  }
}

GameObject& ControlsPage(MainMenuController* menu, Transform& over, GameObject& settingsPanel) {
  Page page =
      OpenablePage(menu, over, settingsPanel, "ControlsSettings", {1500, 1000}, "CONTROLS", 250);
  Transform& p = *page.panel;
  auto* controls = page.shade->AddComponent<ControlsSettingsPage>();
  // Column centres. The key buttons are 230 wide, so they cover -185 to 45 and 75 to 305 with 30
  // between them; the KEYBOARD header is centred on the two at 60.
  constexpr float kCaptionX = -470, kKey1X = -70, kKey2X = 190, kPadX = 520;
  Muted(p, "KeyboardHeader", "KEYBOARD", {480, 50}, {(kKey1X + kKey2X) / 2, 325}, 30);
  Muted(p, "GamepadHeader", "GAMEPAD", {360, 50}, {kPadX, 325}, 30);
  float y = 250;
  for (key_bindings::Action a : key_bindings::Actions()) {
    std::string action(key_bindings::ActionName(a));
    RowCaption(p, action + "Label", std::string(key_bindings::ActionCaption(a)), kCaptionX, y, 420);
    // The layout has two key columns: slot 0 takes the left one and any other slot the right one.
    for (int slot = 0; slot < key_bindings::kSlots; ++slot) {
      Button* key = MenuButton(action + "Key" + std::to_string(slot + 1), "", p, {0.5f, 0.5f},
                               {230, 76}, {slot == 0 ? kKey1X : kKey2X, y}, palette::kSteel, 34);
      Label(Stretched("Caption", key->gameObject().transform()), "", 34);
      key->onClick.AddCall(menu, &MainMenuController::Btn_ClickSound);
      // The number bound to the click is the button's index in KeyButtons, read before the button
      // is appended two lines down. Row r, slot s gets r * kSlots + s, counting both from 0.
      // Appending first, or leaving a button out of the list, would break the match between index
      // and button.
      key->onClick.AddCall(controls, &ControlsSettingsPage::BeginRebind,
                           static_cast<int>(controls->KeyButtons.size()));
      controls->KeyButtons.emplace_back(key);
    }
    Label(Widget(action + "Pad", p, {0.5f, 0.5f}, {360, 76}, {kPadX, y}), PadText(a), 34);
    // The buttons are 76 high, so a step of 86 leaves 10 between rows. After the loop `y` is
    // already the next free row, which is where the handbrake goes however many actions there are.
    y -= 86;
  }
  RowCaption(p, "HandbrakeLabel", "HANDBRAKE", kCaptionX, y, 420);
  // The handbrake row is plain text: it adds nothing to KeyButtons, so the indices bound above
  // stay as they are.
  Muted(p, "HandbrakeKeys", "-", {480, 76}, {(kKey1X + kKey2X) / 2, y}, 34);
  Label(Widget("HandbrakePad", p, {0.5f, 0.5f}, {360, 76}, {kPadX, y}), "B", 34);
  Muted(p, "FixedKeys",
        "ESC / PAD BACK: BACK   F11 FULL SCREEN   F12 SCREENSHOT   R / PAD Y: RESET CAR",
        {1400, 50}, {0, -258});
  engine::Text* status = Label(Widget("RebindStatus", p, {0.5f, 0.5f}, {1400, 60}, {0, -316}),
                               ControlsSettingsPage::kIdleText, 34);
  status->color = palette::kAccent;
  controls->StatusText = status;
  Button* reset = MenuButton("ResetControls", "RESET TO DEFAULTS", p, {0.5f, 0}, {460, 110},
                             {-250, 30}, palette::kRed, 38);
  reset->onClick.AddCall(menu, &MainMenuController::Btn_ClickSound);
  reset->onClick.AddCall(controls, &ControlsSettingsPage::ResetDefaults);
  // front() needs at least one entry, so the action list and the slot count must not be empty.
  page.shade->AddComponent<engine::KeyboardNavigation>()->firstSelected = {
      controls->KeyButtons.front()};
  return *page.shade;
}

}  // namespace

// The three pages are siblings under `over`, each with its own shade. The result holds plain
// pointers to those shades, for opening the pages later.
SettingsPages BuildSettingsPages(MainMenuController* menu, Transform& over,
                                 GameObject& settingsPanel) {
  SettingsPages pages;
  pages.audio = &AudioPage(menu, over, settingsPanel);
  pages.display = &DisplayPage(menu, over, settingsPanel);
  pages.controls = &ControlsPage(menu, over, settingsPanel);
  return pages;
}

}  // namespace scenes
