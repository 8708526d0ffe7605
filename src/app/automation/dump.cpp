// The scene tree dump: one line per object, two spaces per depth.

#include <iomanip>
#include <ostream>

#include "app/automation/runner.h"

namespace automation {
namespace {

// Keeps a text on one dump line and inside its quotes: a quote mark or backslash gets a backslash
// in front, and a line break becomes a backslash and an n.
std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out;
}

// Writes one object, then recurses into its children at depth + 1, so a parent's line comes before
// its subtree. `depth` must not be negative, since the cast to size_t would turn it into a huge
// length.
void DumpObject(engine::GameObject& go, int depth, std::ostream& out) {
  out << std::string(static_cast<size_t>(depth) * 2, ' ') << go.name << " ["
      << (go.activeSelf() ? "on" : "off") << "]";
  std::string classes;
  std::optional<std::string> text;
  std::optional<float> fill;
  std::optional<bool> interactable;
  for (auto& c : go.Components()) {
    // Transforms stay out of the class list, so an object with no other component gets no braces.
    if (dynamic_cast<engine::Transform*>(c.get())) continue;
    if (!classes.empty()) classes += ", ";
    classes += c->ClassName();
    // For each of the three details the first component that answers wins, and later ones are not
    // asked.
    if (!text) text = c->InspectText();
    if (!fill) fill = c->InspectFill();
    if (!interactable) interactable = c->InspectInteractable();
  }
  if (!classes.empty()) out << " {" << classes << "}";
  if (text) out << " text=\"" << Escape(*text) << "\"";
  if (fill) out << " fill=" << std::fixed << std::setprecision(2) << *fill << std::defaultfloat;
  if (interactable) out << " button=" << (*interactable ? "interactable" : "inert");
  out << "\n";
  for (engine::Transform* child : go.transform().children()) {
    if (!child->gameObject().IsBeingDestroyed()) DumpObject(child->gameObject(), depth + 1, out);
  }
}

}  // namespace

void DumpTree(engine::World& world, std::ostream& out) {
  engine::Scene& active = world.ActiveScene();
  out << "scene " << active.name() << " (index " << active.buildIndex() << ")\n";
  for (engine::GameObject* root : active.RootObjects())
    if (!root->IsBeingDestroyed()) DumpObject(*root, 1, out);
  out << "persistent\n";
  for (engine::GameObject* root : world.PersistentScene().RootObjects())
    if (!root->IsBeingDestroyed()) DumpObject(*root, 1, out);
}

}  // namespace automation
