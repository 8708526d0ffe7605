/*
 * Turns queued device events into input state that the game polls frame by frame. The Queue
 * methods append to one deque; BeginFrame clears the last frame's edges, applies events in order
 * until one would undo a change already made, then feeds the mouse in as a finger if asked and
 * smooths the two driving axes. The getters read that one shared state, which the Take methods and
 * BlockRestOfFrame can use up before the frame ends. Nothing here locks, so queueing, BeginFrame
 * and reading belong on one thread.
 */
#include "platform/input.h"

#include <array>
#include <cmath>
#include <deque>
#include <optional>
#include <utility>

#include "platform/clock.h"
#include "platform/log.h"

namespace engine {
namespace {

constexpr int kKeyCount = static_cast<int>(KeyCode::Count);
constexpr int kMouseButtons = 3;
constexpr int kPadButtons = static_cast<int>(GamepadButton::Count);
constexpr int kPadAxes = static_cast<int>(GamepadAxis::Count);
// A mouse that moved 30 pixels this frame reads as 3.0 on its axis.
constexpr float kMouseAxisPerPixel = 0.1f;
constexpr float kStickDeadZone = 0.15f;
// A stick or trigger pushed this far is the pad taking over; resting drift is not.
constexpr float kPadTakeOver = 0.5f;
// Keyboard axes ramp like a thumb on a stick: 3 units a second, snapping back through zero.
constexpr float kAxisSensitivity = 3.0f;

enum class EventKind {
  Key,
  MouseButton,
  MouseMove,
  Scroll,
  TouchDown,
  TouchMove,
  TouchUp,
  TouchSet,
  PadButton,
  PadAxis
};

// Which fields count depends on `kind`: `code` is a key, button, axis or finger id, `position`
// doubles as the scroll amount, and `set` is filled for TouchSet alone.
struct Event {
  EventKind kind;
  int code = 0;
  bool down = false;
  Vector2 position;
  float value = 0;
  std::vector<Vector2> set;
};

// One key or button. `held` lasts across frames, `down` and `up` for one frame; `changed` notes a
// transition even when it is swallowed, so Conflicts still sees it.
struct Edge {
  bool held = false, down = false, up = false, changed = false;
  // Taken by a key capture: reads as untouched until it is let go, release included.
  bool swallowed = false;
  // A report of the state it already has does nothing, so the repeats of a held key raise no
  // second `down`.
  void Set(bool on) {
    if (on == held) return;
    held = on;
    changed = true;
    // The release of a captured key ends the swallowing without raising `up`.
    if (!on && swallowed) {
      swallowed = false;
      return;
    }
    (on ? down : up) = true;
  }
  // The raw `held` stays true for a swallowed key, so its release is still recognised and
  // QueueReleaseAll can still let it go.
  bool Held() const { return held && !swallowed; }
  void NewFrame() { down = up = changed = false; }
};

// The default values are the fresh start that Input::Reset assigns.
struct State {
  std::deque<Event> queue;
  std::array<Edge, kKeyCount> keys{};
  std::array<Edge, kMouseButtons> mouse{};
  std::array<Edge, kPadButtons> pad{};
  std::array<float, kPadAxes> padAxes{};
  bool padConnected = false;
  Vector2 mousePos{960, 540};
  Vector2 mouseDelta;
  Vector2 scroll;
  bool mouseSeen = false;
  std::vector<Touch> touches;
  std::vector<int> touchesChanged;  // finger ids that began or ended this frame
  bool mouseAsTouch = false;
  bool fingerLast = false;  // a finger came down after the last key or pad button
  InputDevice lastDevice = InputDevice::Mouse;
  float horizontal = 0, vertical = 0;
  bool capturing = false;  // the next key to go down is taken by CaptureNextKey's caller
  KeyCode captured = KeyCode::None;
};

// What BlockRestOfFrame set aside, given back at the next frame's start.
struct Blocked {
  std::array<Edge, kKeyCount> keys{};
  std::array<Edge, kMouseButtons> mouse{};
  std::array<Edge, kPadButtons> pad{};
  std::array<float, kPadAxes> padAxes{};
  std::vector<Touch> touches;
  float horizontal = 0, vertical = 0;
};

State& S() {
  static State state;
  return state;
}

// Doubles as the flag: while it holds a value, the rest of the frame is blocked.
std::optional<Blocked>& SetAside() {
  static std::optional<Blocked> blocked;
  return blocked;
}

// Maps None and every code out of range to 0, which callers read as "no key". Other codes are
// their own index.
int KeyIndex(KeyCode k) {
  int i = static_cast<int>(k);
  return i > 0 && i < kKeyCount ? i : 0;
}

// The pointer lasts only until `touches` next grows or shrinks. Ended fingers are still found
// during the frame in which they end.
Touch* FindTouch(int fingerId) {
  for (Touch& t : S().touches)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

bool TouchChanged(int fingerId) {
  for (int id : S().touchesChanged)
    if (id == fingerId) return true;
  return false;
}

// Starts a finger, or moves it when its id is already in the list, so one id never has two
// entries.
void TouchDown(int id, Vector2 pos) {
  if (Touch* t = FindTouch(id)) {
    // A finger that is already down and reported again just moves.
    t->deltaPosition = t->deltaPosition + (pos - t->position);
    t->position = pos;
    // Only a resting finger turns to Moved; one that began this frame keeps Began, so the game
    // cannot miss the start.
    if (t->phase == TouchPhase::Stationary) t->phase = TouchPhase::Moved;
    return;
  }
  Touch t;
  t.fingerId = id;
  t.position = pos;
  t.phase = TouchPhase::Began;
  S().touches.push_back(t);
  S().fingerLast = true;
  S().lastDevice = InputDevice::Touch;
  S().touchesChanged.push_back(id);
}

void TouchMove(int id, Vector2 pos) {
  Touch* t = FindTouch(id);
  if (!t || t->phase == TouchPhase::Ended) return;
  // Several moves in a frame add up: from 10 to 14 and then to 20 gives a delta of 10, not 6.
  t->deltaPosition = t->deltaPosition + (pos - t->position);
  t->position = pos;
  if (t->phase == TouchPhase::Stationary) t->phase = TouchPhase::Moved;
}

// The finger stays in the list as Ended so that the game can see it; the next BeginFrame removes
// it.
void TouchUp(int id, Vector2 pos) {
  Touch* t = FindTouch(id);
  if (!t) return;
  t->deltaPosition = t->deltaPosition + (pos - t->position);
  t->position = pos;
  t->phase = TouchPhase::Ended;
  S().touchesChanged.push_back(id);
}

// An event that would undo a change already made this frame waits for the next frame, so
// that a press and release queued together are seen as a press, then a release.
bool Conflicts(const Event& e) {
  State& s = S();
  switch (e.kind) {
    case EventKind::Key:
      // Press, release and press of one key queued together therefore spread over three frames.
      return s.keys[KeyIndex(static_cast<KeyCode>(e.code))].changed;
    case EventKind::MouseButton:
      return s.mouse[e.code].changed;
    case EventKind::PadButton:
      return s.pad[e.code].changed;
    case EventKind::TouchDown:
    case EventKind::TouchUp:
      return TouchChanged(e.code);
    case EventKind::TouchSet:
      // Fingers of a set are numbered from 0, so each index that the set or the present touches
      // could use is checked. With two touches and a set of one, indexes 0 to 2 are tested.
      for (size_t i = 0; i < std::max(e.set.size(), s.touches.size() + 1); ++i)
        if (TouchChanged(static_cast<int>(i))) return true;
      return false;
    // Moves, scrolling and axis values never wait: they add up or replace each other within the
    // frame.
    default:
      return false;
  }
}

// Indexes the arrays without checking `code`; the Queue methods have already turned away buttons
// and axes out of range.
void Apply(const Event& e) {
  State& s = S();
  switch (e.kind) {
    case EventKind::Key: {
      Edge& edge = s.keys[KeyIndex(static_cast<KeyCode>(e.code))];
      edge.Set(e.down);
      if (e.down) {
        // A key press ends the finger's turn, which makes TouchInUse false unless the mouse stands
        // in for touch.
        s.fingerLast = false;
        s.lastDevice = InputDevice::Keyboard;
      }
      if (e.down && s.capturing && KeyIndex(static_cast<KeyCode>(e.code))) {
        // Nobody else sees this press: not the menus, not the back key, not the car.
        s.capturing = false;
        s.captured = static_cast<KeyCode>(e.code);
        edge.swallowed = true;
        // Set has just raised `down`, so it is taken back before anything can read it.
        edge.down = false;
      }
      break;
    }
    case EventKind::MouseButton:
      s.mouse[e.code].Set(e.down);
      if (e.down) s.lastDevice = s.mouseAsTouch ? InputDevice::Touch : InputDevice::Mouse;
      break;
    case EventKind::MouseMove:
      // Measured from the previous position each time, so the sum is the whole path since the
      // frame began.
      s.mouseDelta = s.mouseDelta + (e.position - s.mousePos);
      s.mousePos = e.position;
      s.mouseSeen = true;
      break;
    case EventKind::Scroll:
      s.scroll = s.scroll + e.position;
      if (!s.mouseAsTouch) s.lastDevice = InputDevice::Mouse;
      break;
    case EventKind::TouchDown:
      TouchDown(e.code, e.position);
      break;
    case EventKind::TouchMove:
      TouchMove(e.code, e.position);
      break;
    case EventKind::TouchUp:
      TouchUp(e.code, e.position);
      break;
    // The set is the full list of fingers now down, numbered by place. With fingers 0, 1 and 2
    // down, a set of two ends finger 2 where it was and moves 0 and 1; an empty set lifts them
    // all.
    case EventKind::TouchSet: {
      std::vector<int> ending;
      for (const Touch& t : s.touches)
        if (t.fingerId >= static_cast<int>(e.set.size())) ending.push_back(t.fingerId);
      for (int id : ending) {
        Touch* t = FindTouch(id);
        if (t) TouchUp(id, t->position);
      }
      for (size_t i = 0; i < e.set.size(); ++i) TouchDown(static_cast<int>(i), e.set[i]);
      break;
    }
    case EventKind::PadButton:
      s.pad[e.code].Set(e.down);
      if (e.down) {
        s.fingerLast = false;
        s.lastDevice = InputDevice::Gamepad;
      }
      break;
    case EventKind::PadAxis:
      // The value stays until another event replaces it, so a stick held still needs no repeats.
      s.padAxes[e.code] = e.value;
      if (std::fabs(e.value) >= kPadTakeOver) s.lastDevice = InputDevice::Gamepad;
      break;
  }
}

// Plays the left button as finger 0. It must run after the queue has been applied, so that it sees
// the frame's final edges and position.
void MouseToTouch() {
  State& s = S();
  const Edge& left = s.mouse[0];
  if (left.down) {
    TouchDown(0, s.mousePos);
  } else if (left.held) {
    TouchMove(0, s.mousePos);
  }
  if (left.up) TouchUp(0, s.mousePos);
}

// Rescales what lies beyond the dead zone, so the output grows from 0 without a jump: 0.15 gives
// 0, 0.575 gives 0.5 and 1 gives 1.
float DeadZone(float v) {
  if (std::fabs(v) < kStickDeadZone) return 0.0f;
  return std::clamp((v - std::copysign(kStickDeadZone, v)) / (1.0f - kStickDeadZone), -1.0f, 1.0f);
}

// Right and D together still count as 1, and opposite keys cancel. The stick is used only when it
// is pushed further than the keys say, so a held key beats it, while cancelled keys leave it in
// charge.
float RawHorizontal() {
  State& s = S();
  float v = 0;
  if (s.keys[KeyIndex(KeyCode::Right)].Held() || s.keys[KeyIndex(KeyCode::D)].Held()) v += 1;
  if (s.keys[KeyIndex(KeyCode::Left)].Held() || s.keys[KeyIndex(KeyCode::A)].Held()) v -= 1;
  float stick = DeadZone(s.padAxes[static_cast<int>(GamepadAxis::LeftX)]);
  return std::fabs(stick) > std::fabs(v) ? stick : v;
}

// Follows the rule of RawHorizontal with up as positive. LeftY keeps the sign it was queued with,
// so whoever queues it must send up as positive.
float RawVertical() {
  State& s = S();
  float v = 0;
  if (s.keys[KeyIndex(KeyCode::Up)].Held() || s.keys[KeyIndex(KeyCode::W)].Held()) v += 1;
  if (s.keys[KeyIndex(KeyCode::Down)].Held() || s.keys[KeyIndex(KeyCode::S)].Held()) v -= 1;
  float stick = DeadZone(s.padAxes[static_cast<int>(GamepadAxis::LeftY)]);
  return std::fabs(stick) > std::fabs(v) ? stick : v;
}

// At 0.1 seconds a frame the value climbs 0, 0.3, 0.6, 0.9, 1. Reversing from 0.8 towards -1 first
// drops to 0 and so lands on -0.3 in the same frame; letting go ramps down at the same rate.
float Smooth(float current, float target, float dt) {
  if (target != 0 && current != 0 && (target > 0) != (current > 0)) current = 0;
  return mathf::MoveTowards(current, target, kAxisSensitivity * dt);
}

struct KeyName {
  KeyCode key;
  std::string_view name;
};

// Read in both directions, by KeyCodeFromName and KeyCodeName, so a name written by one is
// understood by the other. Letters, digits and function keys are computed instead.
constexpr KeyName kNamedKeys[] = {
    {KeyCode::Escape, "Escape"},
    {KeyCode::Space, "Space"},
    {KeyCode::Return, "Return"},
    {KeyCode::Backspace, "Backspace"},
    {KeyCode::Tab, "Tab"},
    {KeyCode::Up, "Up"},
    {KeyCode::Down, "Down"},
    {KeyCode::Left, "Left"},
    {KeyCode::Right, "Right"},
    {KeyCode::LeftShift, "LeftShift"},
    {KeyCode::RightShift, "RightShift"},
    {KeyCode::LeftControl, "LeftControl"},
    {KeyCode::RightControl, "RightControl"},
    {KeyCode::LeftAlt, "LeftAlt"},
    {KeyCode::RightAlt, "RightAlt"},
};

}  // namespace

const char* InputDeviceName(InputDevice device) {
  switch (device) {
    case InputDevice::Mouse:
      return "mouse";
    case InputDevice::Keyboard:
      return "keyboard";
    case InputDevice::Gamepad:
      return "gamepad";
    case InputDevice::Touch:
      return "touch";
  }
  return "?";
}

// Named keys must match exactly, so "space" gives None; single letters are accepted in either
// case. Unknown names give None.
KeyCode KeyCodeFromName(std::string_view name) {
  for (const KeyName& k : kNamedKeys)
    if (k.name == name) return k.key;
  if (name.size() == 1) {
    char c = name[0];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // Relies on A to Z being consecutive in KeyCode, as the digit and F-key lines do for their
    // ranges: "c" becomes A + 2.
    if (c >= 'A' && c <= 'Z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - 'A'));
    if (c >= '0' && c <= '9')
      return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (c - '0'));
  }
  // A lone "F" was already taken as the letter. "F12" reads 1, then 1 * 10 + 2 = 12, and gives F1
  // + 11; "F0" and "F13" fall through to None.
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
    int n = 0;
    for (char c : name.substr(1)) {
      if (c < '0' || c > '9') return KeyCode::None;
      n = n * 10 + (c - '0');
    }
    if (n >= 1 && n <= 12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + n - 1);
  }
  return KeyCode::None;
}

// The table is built once and kept, so the returned view does not dangle. A key without a name
// gives an empty view, a code out of range gives "None".
std::string_view KeyCodeName(KeyCode key) {
  static const std::array<std::string, kKeyCount> names = [] {
    std::array<std::string, kKeyCount> n{};
    n[0] = "None";
    for (const KeyName& k : kNamedKeys) n[KeyIndex(k.key)] = std::string(k.name);
    for (int i = 0; i < 26; ++i)
      n[static_cast<int>(KeyCode::A) + i] = std::string(1, static_cast<char>('A' + i));
    for (int i = 0; i < 10; ++i)
      n[static_cast<int>(KeyCode::Alpha0) + i] = std::string(1, static_cast<char>('0' + i));
    for (int i = 0; i < 12; ++i) n[static_cast<int>(KeyCode::F1) + i] = "F" + std::to_string(i + 1);
    return n;
  }();
  return names[KeyIndex(key)];
}

bool Input::GetKey(KeyCode key) { return KeyIndex(key) && S().keys[KeyIndex(key)].Held(); }
bool Input::GetKeyDown(KeyCode key) { return KeyIndex(key) && S().keys[KeyIndex(key)].down; }
bool Input::GetKeyUp(KeyCode key) { return KeyIndex(key) && S().keys[KeyIndex(key)].up; }

// The first caller gets the press and later ones in the frame do not. Only the edge is used up:
// GetKey still reports the key as held.
bool Input::TakeKeyDown(KeyCode key) {
  if (!KeyIndex(key)) return false;
  Edge& edge = S().keys[KeyIndex(key)];
  bool was = edge.down;
  edge.down = false;
  return was;
}

bool Input::GetBackKeyDown() {
  return GetKeyDown(KeyCode::Escape) || GetGamepadButtonDown(GamepadButton::Back);
}

bool Input::TakeBackKey() {
  bool took = TakeKeyDown(KeyCode::Escape);
  for (GamepadButton b : {GamepadButton::Back, GamepadButton::East}) {
    Edge& edge = S().pad[static_cast<int>(b)];
    // Every button's edge is cleared even once a press was found, so Escape and the pad pressed
    // together count as one step back.
    took = took || edge.down;
    edge.down = false;
  }
  return took;
}

// Index 0 is skipped because it stands for no key. Mouse buttons count, pad buttons do not.
bool Input::anyKey() {
  for (int i = 1; i < kKeyCount; ++i)
    if (S().keys[i].Held()) return true;
  for (const Edge& m : S().mouse)
    if (m.held) return true;
  return false;
}

bool Input::anyKeyDown() {
  for (int i = 1; i < kKeyCount; ++i)
    if (S().keys[i].down) return true;
  for (const Edge& m : S().mouse)
    if (m.down) return true;
  return false;
}

bool Input::GetMouseButton(int b) { return b >= 0 && b < kMouseButtons && S().mouse[b].held; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < kMouseButtons && S().mouse[b].down; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < kMouseButtons && S().mouse[b].up; }
Vector3 Input::mousePosition() { return {S().mousePos.x, S().mousePos.y, 0}; }
Vector2 Input::mouseScrollDelta() { return S().scroll; }
bool Input::mousePresent() { return !S().mouseAsTouch; }

int Input::touchCount() { return static_cast<int>(S().touches.size()); }
Touch Input::GetTouch(int index) {
  // A bad index yields a default Touch, so a loop running over a shrunken list reads no stale
  // memory.
  if (index < 0 || index >= touchCount()) return Touch{};
  return S().touches[index];
}
const std::vector<Touch>& Input::touches() { return S().touches; }
bool Input::touchSupported() { return S().mouseAsTouch; }
bool Input::multiTouchEnabled() { return true; }

// Only the two driving axes have a smoothed value; other names pass through to the raw reading.
float Input::GetAxis(std::string_view name) {
  if (name == "Horizontal") return S().horizontal;
  if (name == "Vertical") return S().vertical;
  return GetAxisRaw(name);
}

float Input::GetAxisRaw(std::string_view name) {
  State& s = S();
  if (name == "Mouse X") return s.mouseDelta.x * kMouseAxisPerPixel;
  if (name == "Mouse Y") return s.mouseDelta.y * kMouseAxisPerPixel;
  if (name == "Mouse ScrollWheel") return s.scroll.y;
  if (name == "Horizontal") return RawHorizontal();
  if (name == "Vertical") return RawVertical();
  // Logged on each call, so a misspelt axis that is polled every frame fills the log.
  Log::Error("input axis ", name, " is not set up");
  return 0;
}

bool Input::gamepadConnected() { return S().padConnected; }
bool Input::GetGamepadButton(GamepadButton b) {
  int i = static_cast<int>(b);
  return i >= 0 && i < kPadButtons && S().pad[i].held;
}
bool Input::GetGamepadButtonDown(GamepadButton b) {
  int i = static_cast<int>(b);
  return i >= 0 && i < kPadButtons && S().pad[i].down;
}
bool Input::GetGamepadButtonUp(GamepadButton b) {
  int i = static_cast<int>(b);
  return i >= 0 && i < kPadButtons && S().pad[i].up;
}
float Input::GetGamepadAxis(GamepadAxis a) {
  int i = static_cast<int>(a);
  if (i < 0 || i >= kPadAxes) return 0;
  float v = S().padAxes[i];
  // Triggers are cut off but not rescaled: 0.1 reads 0 and 0.2 stays 0.2, whereas a stick at 0.2
  // reads about 0.06.
  if (a == GamepadAxis::LeftTrigger || a == GamepadAxis::RightTrigger)
    return v < kStickDeadZone ? 0.0f : std::min(v, 1.0f);
  return DeadZone(v);
}

void Input::QueueKey(KeyCode key, bool down) {
  if (!KeyIndex(key)) return;
  S().queue.push_back({EventKind::Key, static_cast<int>(key), down, {}, 0, {}});
}
void Input::QueueMouseButton(int button, bool down) {
  // This check has to stay here, since Conflicts and Apply use the button as an array index
  // unchecked.
  if (button < 0 || button >= kMouseButtons) return;
  S().queue.push_back({EventKind::MouseButton, button, down, {}, 0, {}});
}
void Input::QueueMouseMove(Vector2 p) {
  S().queue.push_back({EventKind::MouseMove, 0, false, p, 0, {}});
}
void Input::QueueScroll(Vector2 d) { S().queue.push_back({EventKind::Scroll, 0, false, d, 0, {}}); }
void Input::QueueTouchDown(int id, Vector2 p) {
  S().queue.push_back({EventKind::TouchDown, id, true, p, 0, {}});
}
void Input::QueueTouchMove(int id, Vector2 p) {
  S().queue.push_back({EventKind::TouchMove, id, false, p, 0, {}});
}
void Input::QueueTouchUp(int id, Vector2 p) {
  S().queue.push_back({EventKind::TouchUp, id, false, p, 0, {}});
}
void Input::QueueTouchSet(const std::vector<Vector2>& positions) {
  S().queue.push_back({EventKind::TouchSet, 0, false, {}, 0, positions});
}
void Input::QueueGamepadButton(GamepadButton b, bool down) {
  int i = static_cast<int>(b);
  if (i < 0 || i >= kPadButtons) return;
  S().queue.push_back({EventKind::PadButton, i, down, {}, 0, {}});
}
void Input::QueueGamepadAxis(GamepadAxis a, float v) {
  int i = static_cast<int>(a);
  if (i < 0 || i >= kPadAxes) return;
  S().queue.push_back({EventKind::PadAxis, i, false, {}, std::clamp(v, -1.0f, 1.0f), {}});
}
// Takes effect at once instead of through the queue. Zeroing the axes keeps a stick that was
// pushed at the moment of unplugging from steering on.
void Input::SetGamepadConnected(bool connected) {
  S().padConnected = connected;
  if (!connected) S().padAxes.fill(0.0f);
}
// Plays the queue over copies of the current state, changing nothing, then queues a release for
// whatever ends up held. Conflicts later moves a release to the next frame if its press lands in
// the same one.
void Input::QueueReleaseAll() {
  State& s = S();
  // What is held once the queue has been applied: a press still waiting counts too, or the
  // Alt of an Alt+Tab, pressed in the same batch of events as the focus loss, would stay
  // down for good.
  std::array<bool, kKeyCount> keys{};
  std::array<bool, kMouseButtons> mouse{};
  std::array<bool, kPadButtons> pad{};
  for (int i = 0; i < kKeyCount; ++i) keys[i] = s.keys[i].held;
  for (int b = 0; b < kMouseButtons; ++b) mouse[b] = s.mouse[b].held;
  for (int b = 0; b < kPadButtons; ++b) pad[b] = s.pad[b].held;
  std::vector<std::pair<int, Vector2>> fingers;
  auto finger = [&](int id) {
    for (auto& f : fingers)
      if (f.first == id) return &f;
    return static_cast<std::pair<int, Vector2>*>(nullptr);
  };
  // Fingers that have already ended need no release.
  for (const Touch& t : s.touches)
    if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled)
      fingers.emplace_back(t.fingerId, t.position);
  for (const Event& e : s.queue) {
    switch (e.kind) {
      case EventKind::Key:
        keys[KeyIndex(static_cast<KeyCode>(e.code))] = e.down;
        break;
      case EventKind::MouseButton:
        mouse[e.code] = e.down;
        break;
      case EventKind::PadButton:
        pad[e.code] = e.down;
        break;
      case EventKind::TouchDown:
      case EventKind::TouchMove:
        // Follows TouchDown and TouchMove: a known finger moves, an unknown one is added by a down
        // and ignored for a move.
        if (auto* f = finger(e.code)) {
          f->second = e.position;
        } else if (e.kind == EventKind::TouchDown) {
          fingers.emplace_back(e.code, e.position);
        }
        break;
      case EventKind::TouchUp:
        std::erase_if(fingers, [&](const auto& f) { return f.first == e.code; });
        break;
      case EventKind::TouchSet:
        // A set names all the fingers, so it replaces whatever was gathered so far.
        fingers.clear();
        for (size_t i = 0; i < e.set.size(); ++i)
          fingers.emplace_back(static_cast<int>(i), e.set[i]);
        break;
      default:
        break;
    }
  }
  for (int i = 1; i < kKeyCount; ++i)
    if (keys[i]) QueueKey(static_cast<KeyCode>(i), false);
  for (int b = 0; b < kMouseButtons; ++b)
    if (mouse[b]) QueueMouseButton(b, false);
  for (int b = 0; b < kPadButtons; ++b)
    if (pad[b]) QueueGamepadButton(static_cast<GamepadButton>(b), false);
  // Released at the last position known, so lifting the finger adds no false movement.
  for (const auto& [id, position] : fingers) QueueTouchUp(id, position);
}

// Renames the last device as well, so LastDevice does not report a mouse while the mouse plays a
// finger, or the reverse.
void Input::SetMouseAsTouch(bool on) {
  S().mouseAsTouch = on;
  if (on && S().lastDevice == InputDevice::Mouse) S().lastDevice = InputDevice::Touch;
  if (!on && S().lastDevice == InputDevice::Touch) S().lastDevice = InputDevice::Mouse;
}
bool Input::MouseAsTouch() { return S().mouseAsTouch; }
bool Input::TouchInUse() { return S().mouseAsTouch || S().fingerLast; }
InputDevice Input::LastDevice() { return S().lastDevice; }

void Input::BlockRestOfFrame() {
  State& s = S();
  std::optional<Blocked>& aside = SetAside();
  // A second call in the same frame would save the blanked state over the real one, and held keys
  // would be lost.
  if (aside) return;
  // The values are matched by position, so their order must follow the fields of Blocked.
  aside = Blocked{s.keys, s.mouse, s.pad, s.padAxes, s.touches, s.horizontal, s.vertical};
  s.keys = {};
  s.mouse = {};
  s.pad = {};
  s.padAxes = {};
  s.touches.clear();
  s.horizontal = s.vertical = 0;
  // Movement and scrolling are not set aside, because BeginFrame clears them anyway.
  s.mouseDelta = {};
  s.scroll = {};
}

void Input::BeginFrame(float deltaTime) {
  State& s = S();
  // Restored before the edges are cleared: a key held through the block is held again without a
  // second `down`, and presses from the blocked frame do not come back.
  if (std::optional<Blocked>& aside = SetAside()) {
    s.keys = aside->keys;
    s.mouse = aside->mouse;
    s.pad = aside->pad;
    s.padAxes = aside->padAxes;
    s.touches = std::move(aside->touches);
    s.horizontal = aside->horizontal;
    s.vertical = aside->vertical;
    aside.reset();
  }
  for (Edge& e : s.keys) e.NewFrame();
  for (Edge& e : s.mouse) e.NewFrame();
  for (Edge& e : s.pad) e.NewFrame();
  s.mouseDelta = {};
  s.scroll = {};
  s.touchesChanged.clear();
  // Ended touches have been visible for their one frame and go before new events arrive, which
  // frees their ids for a new finger.
  std::erase_if(s.touches, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (Touch& t : s.touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
    t.deltaTime = deltaTime;
  }

  while (!s.queue.empty()) {
    // Stops instead of skipping ahead, so events from all devices keep their order; the rest of
    // the queue waits for the next frame.
    if (Conflicts(s.queue.front())) break;
    Apply(s.queue.front());
    s.queue.pop_front();
  }
  if (s.mouseAsTouch) MouseToTouch();
  // Repeated because touches that began while the queue was applied were not there for the first
  // pass.
  for (Touch& t : s.touches) t.deltaTime = deltaTime;

  // Comes last so that the ramp follows this frame's keys and stick.
  s.horizontal = Smooth(s.horizontal, RawHorizontal(), deltaTime);
  s.vertical = Smooth(s.vertical, RawVertical(), deltaTime);
}

// Turning capture on or off also forgets a key that was captured but not yet taken.
void Input::CaptureNextKey(bool on) {
  S().capturing = on;
  S().captured = KeyCode::None;
}

bool Input::capturingKey() { return S().capturing; }

// Gives the key once; None means that nothing has been captured since.
KeyCode Input::TakeCapturedKey() { return std::exchange(S().captured, KeyCode::None); }

void Input::Reset() {
  // Without this the next BeginFrame would bring the old run's input back.
  SetAside().reset();
  bool asTouch = S().mouseAsTouch;
  S() = State{};
  // Goes through the setter, so the fresh state's last device becomes Touch when the mouse plays a
  // finger.
  SetMouseAsTouch(asTouch);
}

}  // namespace engine

namespace engine {

InputSystem::InputSystem(bool mouseAsTouch) {
  Input::Reset();
  // Must follow Reset, which keeps the earlier choice.
  Input::SetMouseAsTouch(mouseAsTouch);
}

void InputSystem::BeginFrame() { Input::BeginFrame(Time::unscaledDeltaTime); }

}  // namespace engine
