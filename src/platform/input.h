#pragma once
// Player input as the game reads it: keys, mouse, touches, named axes and gamepads. The
// desktop window, the automation runner and tests all feed the same queue, which is applied
// once per frame by Input::BeginFrame, so a frame sees one consistent state. Screen
// positions are in pixels with the origin at the bottom-left corner.

#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/scene.h"

namespace engine {

class GameObject;

enum class KeyCode {
  None,
  Escape,  // also the device back key
  Space,
  Return,
  Backspace,
  Tab,
  Up,
  Down,
  Left,
  Right,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  LeftAlt,
  RightAlt,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Count
};

/// "Escape", "Space", "Return", "Up", "A" ... as the automation scripts write them.
KeyCode KeyCodeFromName(std::string_view name);
std::string_view KeyCodeName(KeyCode key);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;  ///< movement since the previous frame, pixels
  float deltaTime = 0;
  int tapCount = 1;
  TouchPhase phase = TouchPhase::Began;
};

enum class GamepadButton {
  South,
  East,
  West,
  North,  // A, B, X, Y on most pads
  Back,
  Start,
  Guide,
  LeftStick,
  RightStick,
  LeftShoulder,
  RightShoulder,
  DpadUp,
  DpadDown,
  DpadLeft,
  DpadRight,
  Count
};

enum class GamepadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

/// The kind of device the player used last, for prompts that name what to press.
enum class InputDevice { Mouse, Keyboard, Gamepad, Touch };
const char* InputDeviceName(InputDevice device);

/// What UI components receive for pointer down, up, click and drag.
struct PointerEventData {
  int pointerId = -1;  ///< -1 the mouse, otherwise a touch's finger id
  Vector2 position;
  Vector2 delta;
  Vector2 pressPosition;
  bool dragging = false;
  int clickCount = 0;
  GameObject* pointerPress = nullptr;  ///< the object that took the press (this frame only)
  GameObject* pointerEnter = nullptr;  ///< the object under the pointer (this frame only)
};

class Input {
 public:
  // Reading, as the game does.
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  /// Takes this frame's press of the key, so that reads later in the frame see none: a
  /// modal overlay answers the back key before the screens below it look. True when the key
  /// went down this frame.
  static bool TakeKeyDown(KeyCode key);
  /// The back key went down this frame: Escape (the device back button) or a pad's Back.
  static bool GetBackKeyDown();
  /// Takes this frame's back presses (Escape, a pad's Back and B), as TakeKeyDown does; a
  /// modal overlay answers them before any screen looks. True when one went down.
  static bool TakeBackKey();
  static bool anyKey();
  static bool anyKeyDown();

  /// Button 0 left, 1 right, 2 middle.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vector3 mousePosition();
  static Vector2 mouseScrollDelta();
  static bool mousePresent();

  static int touchCount();
  /// Touch i of this frame; an index out of range gives a default touch.
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches();
  static bool touchSupported();
  static bool multiTouchEnabled();

  /// "Mouse X", "Mouse Y" (pointer movement, 0.1 per pixel), "Mouse ScrollWheel" (one per
  /// notch), "Horizontal", "Vertical" (arrows, WASD, left stick). Unknown names give 0 and log.
  static float GetAxis(std::string_view name);
  static float GetAxisRaw(std::string_view name);

  static bool gamepadConnected();
  static bool GetGamepadButton(GamepadButton button);
  static bool GetGamepadButtonDown(GamepadButton button);
  static bool GetGamepadButtonUp(GamepadButton button);
  /// Sticks -1..1 (Y up positive), triggers 0..1, with a small dead zone applied.
  static float GetGamepadAxis(GamepadAxis axis);

  // Feeding: queued, applied at the next BeginFrame.
  static void QueueKey(KeyCode key, bool down);
  static void QueueMouseButton(int button, bool down);
  static void QueueMouseMove(Vector2 position);
  static void QueueScroll(Vector2 delta);
  static void QueueTouchDown(int fingerId, Vector2 position);
  static void QueueTouchMove(int fingerId, Vector2 position);
  static void QueueTouchUp(int fingerId, Vector2 position);
  /// Replaces the set of touches for this frame: fingers 0..n-1 at these positions (the
  /// automation `touches` command); fingers not named end.
  static void QueueTouchSet(const std::vector<Vector2>& positions);
  static void QueueGamepadButton(GamepadButton button, bool down);
  static void QueueGamepadAxis(GamepadAxis axis, float value);
  static void SetGamepadConnected(bool connected);
  /// Lets go of every key, button and touch (the window lost focus mid-press).
  static void QueueReleaseAll();
  /// `--touch`: the left mouse button acts as finger 0 and touches are reported supported.
  static void SetMouseAsTouch(bool on);
  static bool MouseAsTouch();
  /// Whether the player drives by touch: always with `--touch`, else from the first finger on
  /// the screen until the next key or pad button goes down.
  static bool TouchInUse();
  /// The device of the last press: a key, a mouse button or the wheel, a pad button or a
  /// stick or trigger pushed past half way, a finger. Pointer movement alone changes nothing.
  /// With `--touch` the mouse counts as a finger and a run starts on Touch, else on Mouse.
  static InputDevice LastDevice();

  /// Arms (or disarms) a key capture: the next key that goes down is kept for
  /// TakeCapturedKey and reads as untouched everywhere else until it is let go (rebinding a
  /// control: the key pressed must not also move the menu or go back).
  static void CaptureNextKey(bool on = true);
  static bool capturingKey();
  /// The key the capture took (once), or None while none was pressed.
  static KeyCode TakeCapturedKey();

  /// For the rest of this frame everything reads as untouched (no keys, buttons, touches or
  /// movement; the pointer stays where it is): an overlay that took this frame's input.
  static void BlockRestOfFrame();
  /// Applies queued input to the state this frame reads; call once at the frame's start.
  static void BeginFrame(float deltaTime);
  /// Back to no keys, no touches, pointer at the centre (a fresh engine).
  static void Reset();
};

/// Applies queued input at the start of each frame (add to the World once).
class InputSystem final : public EngineSystem {
 public:
  explicit InputSystem(bool mouseAsTouch = false);
  void BeginFrame() override;
};

}  // namespace engine
