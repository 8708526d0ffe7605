/*
 * Builds the shared parts of the front screens on top of the basic widget builders: buttons, a
 * shade, a titled panel, a screen title and a back button pair. Each function creates its objects
 * under the given parent and returns the piece a caller still has to wire or fill. Click handlers
 * are left to the caller, and both button builders take their state colours from one place.
 */
#include "scenes/front_widgets.h"

#include "scenes/widget_builders.h"

namespace scenes::front {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using widgets::Label;
using widgets::Picture;
using widgets::Stretched;
using widgets::Widget;

void ButtonLooks(engine::Button& button) {
  button.colors.normalColor = Color(0.86f, 0.86f, 0.86f, 1);
  button.colors.highlightedColor = Color(1, 1, 1, 1);
  button.colors.pressedColor = Color(0.6f, 0.6f, 0.6f, 1);
  button.colors.disabledColor = Color(0.45f, 0.45f, 0.45f, 0.75f);
  // Same full white as the highlighted state, so a button chosen with the keys looks like one
  // under the pointer.
  button.colors.selectedColor = Color(1, 1, 1, 1);
}

engine::Button* MenuButton(const std::string& name, const std::string& caption, Transform& parent,
                           Vector2 anchor, Vector2 size, Vector2 position, Color color,
                           int fontSize) {
  GameObject& go = Widget(name, parent, anchor, size, position);
  Picture(go, color);
  // An empty caption creates no child at all, so code that looks up "Caption" has to expect none.
  if (!caption.empty()) Label(Stretched("Caption", go.transform()), caption, fontSize);
  auto* button = go.AddComponent<engine::Button>();
  ButtonLooks(*button);
  return button;
}

engine::Button* IconButton(const std::string& name, const char* sprite, const std::string& caption,
                           Transform& parent, Vector2 anchor, Vector2 position, Color color,
                           float diameter) {
  GameObject& go = Widget(name, parent, anchor, {diameter, diameter}, position);
  go.AddComponent<engine::Image>(color, engine::sprites::Get("Knob"));
  GameObject& icon =
      Widget("Icon", go.transform(), {0.5f, 0.5f}, {diameter * 0.5f, diameter * 0.5f});
  // The sprite lookup decides the form: a hit gives a picture, a miss prints the name itself. At
  // the default diameter of 130 the icon box is 65 wide and the text size 130 * 0.36 = 46.8, cut
  // to 46.
  if (engine::SpriteRef picture = engine::sprites::Get(sprite)) {
    auto* image = icon.AddComponent<engine::Image>(Color::White(), picture);
    // Keeps the icon out of pointer hits, leaving the round plate as the click target.
    image->raycastTarget = false;
    image->preserveAspect = true;
  } else {
    // Not a sprite: the text itself is the icon.
    Label(icon, sprite, static_cast<int>(diameter * 0.36f));
  }
  if (!caption.empty()) {
    // Wider than the button on purpose: 130 + 90 = 220 for the default size, so a longer word
    // still fits.
    Label(Widget("Caption", go.transform(), {0.5f, 0}, {diameter + 90, 40}, {0, -46}), caption, 24)
        ->color = palette::kMuted;
  }
  auto* button = go.AddComponent<engine::Button>();
  ButtonLooks(*button);
  return button;
}

GameObject& Shade(Transform& parent, const std::string& name, float alpha) {
  GameObject& shade = Stretched(name, parent);
  shade.AddComponent<engine::Image>(Color(0.02f, 0.03f, 0.05f, alpha));
  return shade;
}

// The caller adds its content to the returned panel and should start it below the title band,
// which takes the top 120 units across the full width.
GameObject& ModalPanel(Transform& parent, const std::string& name, Vector2 size,
                       const std::string& title) {
  GameObject& panel = Widget(name, parent, {0.5f, 0.5f}, size);
  Picture(panel, Color(0.09f, 0.11f, 0.16f, 0.98f));
  GameObject& band = Widget("TitleBand", panel.transform(), {0.5f, 1}, {size.x, 120}, {0, 0});
  Picture(band, Color(0.16f, 0.2f, 0.28f, 1));
  Label(Stretched("Title", band.transform()), title, 56);
  return panel;
}

engine::Text* ScreenTitle(Transform& parent, const std::string& text) {
  return Label(Widget("Title", parent, {0.5f, 1}, {1400, 96}, {0, -150}), text, 60);
}

// Both versions share anchor, size and position, so swapping them moves nothing. The pair starts
// with the working one shown; whoever toggles them has to switch both, or they overlap or vanish
// together. The greyed one has no Button component, which is why it is returned as a plain object.
BackButtons BackButtonPair(Transform& parent, const std::string& enabledName,
                           const std::string& disabledName) {
  BackButtons b;
  b.enabled =
      MenuButton(enabledName, "< BACK", parent, {0, 1}, {220, 96}, {60, -40}, palette::kSteel, 38);
  GameObject& off = Widget(disabledName, parent, {0, 1}, {220, 96}, {60, -40});
  Picture(off, Color(0.25f, 0.27f, 0.3f, 0.6f));
  Label(Stretched("Caption", off.transform()), "< BACK", 38)->color = Color(1, 1, 1, 0.35f);
  off.SetActive(false);
  b.disabled = &off;
  return b;
}

}  // namespace scenes::front
