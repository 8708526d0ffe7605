#pragma once
// Building blocks of the platform's own overlays (the play-games screens and the native
// dialog): a modal root that dims and blocks the game below, panels, labels and buttons
// with clear normal, hover and pressed looks. Sizes are in reference-canvas units
// (1920 x 1080).

#include <string>

#include "platform/scene.h"
#include "platform/ui.h"

namespace engine::overlay {

/// A root object of the active scene with its own canvas drawn above the game's, and a
/// full-screen dimmer that takes every pointer the overlay's widgets do not.
GameObject& ModalRoot(const std::string& name, int sortingOrder);

/// A rounded panel anchored at `anchor` of its parent.
GameObject& Panel(const std::string& name, Transform& parent, Vector2 anchor, Vector2 size,
                  Vector2 position, Color color, const char* sprite = "UISprite");

/// A text that lets pointers through.
Text* Label(const std::string& name, Transform& parent, Vector2 anchor, Vector2 size,
            Vector2 position, std::string text, int fontSize, TextAnchor align,
            Color color = Color::White(), bool bold = false);

/// A rounded button with a caption; dimmed at rest, full colour under the mouse, darker
/// while pressed.
Button* ActionButton(const std::string& name, Transform& parent, Vector2 anchor, Vector2 size,
                     Vector2 position, const std::string& caption, Color color, int fontSize = 38);

}  // namespace engine::overlay
