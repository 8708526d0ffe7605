/*
 * Keeps a stack of modal questions in one shared state and builds each as a scene object above the
 * game. Show pushes a dialog; a button click or the back key leads to Answer, which acts on the
 * top one. Answer pops the dialog and destroys its object before it tells anyone, then calls the
 * shared listeners and last the dialog's own callback. Show, Showing, Current and Answer first
 * drop dialogs whose object has vanished, so a scene load cannot leave a dead entry on top.
 */
#include "platform/native_dialog.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "platform/device.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/overlay/overlay_widgets.h"
#include "platform/ui.h"

namespace engine {
namespace {

constexpr int kDialogSortingOrder = 1000;  // above every game canvas and the service screens

struct OpenDialog {
  DialogRequest request;
  Ref<GameObject> object;
  NativeDialogPlugin::Listener answered;
};

struct PluginState {
  std::vector<OpenDialog> dialogs;  // the last one is on top
  std::vector<std::pair<int, NativeDialogPlugin::Listener>> listeners;
  int nextId = 1;
};

PluginState& S() {
  static PluginState state;
  return state;
}

// Dialogs whose object went with a scene load are answered by nobody.
void DropVanished() {
  std::erase_if(S().dialogs, [](const OpenDialog& d) { return !d.object; });
}

void Raise(MessageState state) {
  // A listener may subscribe or unsubscribe others: each one still subscribed is called once.
  std::vector<int> ids;
  for (auto& [id, listener] : S().listeners) ids.push_back(id);
  for (int id : ids) {
    auto& list = S().listeners;
    auto it = std::find_if(list.begin(), list.end(), [id](auto& l) { return l.first == id; });
    if (it == list.end()) continue;
    // Called through a copy, because the listener may unsubscribe itself or add others, which
    // would destroy or move the stored function while it is still running.
    NativeDialogPlugin::Listener call = it->second;
    call(state);
  }
}

void Build(GameObject& root, const DialogRequest& r) {
  GameObject& panel = overlay::Panel("Panel", root.transform(), {0.5f, 0.5f}, {1040, 560}, {},
                                     Color(0.95f, 0.96f, 0.98f, 1));
  Transform& p = panel.transform();
  const Color ink = Color::Hex(0x1b1f2a);
  overlay::Label("Title", p, {0.5f, 1}, {920, 80}, {0, -56}, r.title, 50, TextAnchor::MiddleLeft,
                 ink, true);
  auto* message = overlay::Label("Message", p, {0.5f, 1}, {920, 180}, {0, -156}, r.message, 36,
                                 TextAnchor::UpperLeft, Color::Hex(0x3a4150));
  message->lineSpacing = 1.15f;
  // The click handlers carry only an index, 1 for no and 0 for yes. Answer applies it to whichever
  // dialog is on top at that moment, not to the one the button was built for.
  overlay::ActionButton("NoButton", p, {0.5f, 0}, {330, 110}, {-190, 64}, r.noButton,
                        Color::Hex(0x6b7385))
      ->onClick.AddListener([] { NativeDialogPlugin::Answer(1); });
  overlay::ActionButton("YesButton", p, {0.5f, 0}, {330, 110}, {190, 64}, r.yesButton,
                        Color::Hex(0x2e9d4f))
      ->onClick.AddListener([] { NativeDialogPlugin::Answer(0); });
}

}  // namespace

const char* MessageStateName(MessageState state) {
  switch (state) {
    case MessageState::OK:
      return "OK";
    case MessageState::YES:
      return "YES";
    case MessageState::NO:
      return "NO";
    case MessageState::RATED:
      return "RATED";
    case MessageState::REMIND:
      return "REMIND";
    case MessageState::DECLINED:
      return "DECLINED";
    case MessageState::CLOSED:
      return "CLOSED";
  }
  return "?";
}

void NativeDialogPlugin::Show(const DialogRequest& request, Listener answered) {
  DropVanished();
  GameObject& root = overlay::ModalRoot("NativeDialog", kDialogSortingOrder);
  Build(root, request);
  S().dialogs.push_back({request, Ref<GameObject>(&root), std::move(answered)});
}

bool NativeDialogPlugin::Showing() {
  DropVanished();
  return !S().dialogs.empty();
}

DialogRequest NativeDialogPlugin::Current() {
  DropVanished();
  if (S().dialogs.empty()) return {"", "", "", "", ""};
  return S().dialogs.back().request;
}

void NativeDialogPlugin::Answer(int buttonIndex) {
  DropVanished();
  if (S().dialogs.empty()) return;
  // Copied out and popped before any callback runs. A listener that calls Show then pushes onto a
  // stack without this dialog, and the new one is not popped in its place.
  OpenDialog top = S().dialogs.back();
  S().dialogs.pop_back();
  if (GameObject* go = top.object.Get()) {
    go->SetActive(false);
    Destroy(go);
  }
  std::optional<MessageState> state;
  if (buttonIndex == 0) {
    if (!top.request.url.empty()) Device::OpenURL(top.request.url);
    state = MessageState::YES;
  } else if (buttonIndex == 1) {
    state = MessageState::NO;
  }
  // An index other than 0 or 1, such as the -1 sent for the back key, leaves the state unset: the
  // dialog is already gone, but no listener hears of it.
  if (!state) return;
  Raise(*state);
  if (top.answered) top.answered(*state);
}

int NativeDialogPlugin::Subscribe(Listener listener) {
  int id = S().nextId++;
  S().listeners.emplace_back(id, std::move(listener));
  return id;
}

void NativeDialogPlugin::Unsubscribe(int id) {
  std::erase_if(S().listeners, [id](auto& l) { return l.first == id; });
}

int NativeDialogPlugin::ListenerCount() { return static_cast<int>(S().listeners.size()); }

void NativeDialogPlugin::Reset() {
  // The counter outlives the state: with nextId at 5, the first Subscribe after a reset returns 5,
  // not 1.
  int next = S().nextId;
  S() = PluginState{};
  S().nextId = next;  // an id kept from before never names a new listener
}

NativeDialogSystem::NativeDialogSystem() { NativeDialogPlugin::Reset(); }

void NativeDialogSystem::BeforeUpdate() {
  // Showing is tested first, so the back key is taken only when there is a dialog to dismiss and
  // otherwise stays for the systems after this one.
  if (NativeDialogPlugin::Showing() && Input::TakeBackKey()) NativeDialogPlugin::Answer(-1);
}

}  // namespace engine
