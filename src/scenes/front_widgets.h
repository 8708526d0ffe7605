#pragma once
// Widgets the front screens share (main menu, mode screen, level grid, settings, pause): the
// screen's own canvas, buttons with clear hover and pressed looks, the totals bar, modal
// panels and the back buttons.

#include <string>

#include "platform/scene.h"
#include "platform/ui.h"

namespace scenes::front {

namespace palette {
constexpr engine::Color kInk = engine::Color::Hex(0x0e131d);
constexpr engine::Color kPanel = engine::Color(0.06f, 0.08f, 0.12f, 0.86f);
constexpr engine::Color kPlate = engine::Color(0.10f, 0.13f, 0.19f, 0.92f);
constexpr engine::Color kAccent = engine::Color::Hex(0xf2b880);
constexpr engine::Color kGo = engine::Color::Hex(0x34b35a);
constexpr engine::Color kBlue = engine::Color::Hex(0x2f7fd8);
constexpr engine::Color kSteel = engine::Color::Hex(0x3b4556);
constexpr engine::Color kRed = engine::Color::Hex(0xc0392b);
constexpr engine::Color kGold = engine::Color::Hex(0xffc928);
constexpr engine::Color kMuted = engine::Color(1, 1, 1, 0.7f);
}  // namespace palette

/// A button: a rounded plate of `color` with a caption, dimmer at rest than under the
/// pointer, darker pressed, grey while not interactable.
engine::Button* MenuButton(const std::string& name, const std::string& caption,
                           engine::Transform& parent, engine::Vector2 anchor, engine::Vector2 size,
                           engine::Vector2 position, engine::Color color, int fontSize = 44);
/// A round button with a sprite icon (or, for a name that is no sprite, that text) and a small
/// caption under it.
engine::Button* IconButton(const std::string& name, const char* sprite, const std::string& caption,
                           engine::Transform& parent, engine::Vector2 anchor,
                           engine::Vector2 position, engine::Color color, float diameter = 130);
/// The button looks: rest, hover, pressed, disabled.
void ButtonLooks(engine::Button& button);

struct Totals {
  engine::Text* coins = nullptr;
  engine::Text* score = nullptr;
  engine::Text* stars = nullptr;
};
/// Coins, score and stars in plates along the top, the icons telling them apart. Screens
/// that show the top banner keep the top centre clear for it: the score plate then sits on
/// the left, after the back button.
Totals TotalsBar(engine::Transform& parent, const std::string& coinsName,
                 const std::string& scoreName, const std::string& starsName,
                 bool clearTopCentre = false);

/// A dark full-screen shade that takes every click meant for what is under it.
engine::GameObject& Shade(engine::Transform& parent, const std::string& name, float alpha = 0.6f);
/// A centred panel with a title line.
engine::GameObject& ModalPanel(engine::Transform& parent, const std::string& name,
                               engine::Vector2 size, const std::string& title);
/// A screen title, centred under the top row.
engine::Text* ScreenTitle(engine::Transform& parent, const std::string& text);

/// The working back button and its greyed, inert stand-in, at the top left.
struct BackButtons {
  engine::Button* enabled = nullptr;
  engine::GameObject* disabled = nullptr;
};
BackButtons BackButtonPair(engine::Transform& parent, const std::string& enabledName,
                           const std::string& disabledName);

}  // namespace scenes::front
