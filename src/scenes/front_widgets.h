#pragma once
// Widgets the front screens share (main menu, mode screen, level grid, settings, pause): the
// screen's own canvas, buttons with clear hover and pressed looks, modal panels and the back
// buttons.

#include <string>

#include "platform/scene.h"
#include "platform/ui.h"
#include "scenes/palette.h"

namespace scenes::front {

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
