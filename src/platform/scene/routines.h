#pragma once
// Waiting routines: C++20 coroutines owned by a component, resumed at frame boundaries.

#include <coroutine>
#include <cstdlib>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

namespace detail {
enum class WaitKind { None, GameTime, RealTime, Until, NextFrame, EndOfFrame };
struct WaitSpec {
  WaitKind kind = WaitKind::None;
  double until = 0.0;
  std::function<bool()> predicate;
  long frame = 0;  // the frame in which the routine suspended
};
struct RoutineState;
}  // namespace detail

/// The return type of a waiting routine: `Routine Blink() { co_await wait::seconds(1); }`.
class Routine {
 public:
  struct promise_type {
    detail::WaitSpec wait;
    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::abort(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

/// A started routine, to stop it or to ask whether it still runs.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<detail::RoutineState> state) : state_(std::move(state)) {}
  bool IsRunning() const;
  void Stop();

 private:
  std::weak_ptr<detail::RoutineState> state_;
};

namespace wait {
/// What a routine waits for. Trivially destructible on purpose: g++ 12 may destroy a
/// temporary in a co_await expression twice, which must stay harmless.
struct Awaiter {
  detail::WaitKind kind = detail::WaitKind::None;
  double amount = 0.0;
  const std::function<bool()>* predicate = nullptr;  // owned by an Until, for Until waits
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};
static_assert(std::is_trivially_destructible_v<Awaiter>);

/// A condition to wait for. Name it before awaiting it, so that the condition (and what
/// its lambda captures) lives in the routine rather than in a temporary:
///   auto loaded = wait::until([op] { return op->isDone; });
///   co_await loaded;
/// Awaiting a temporary Until does not compile.
class Until {
 public:
  explicit Until(std::function<bool()> condition) : condition_(std::move(condition)) {}
  Awaiter operator co_await() & { return {detail::WaitKind::Until, 0.0, &condition_}; }
  Awaiter operator co_await() && = delete;

 private:
  std::function<bool()> condition_;
};

/// Seconds of game time (stands still while the clock scale is 0).
[[nodiscard]] Awaiter seconds(float s);
/// Seconds of real time (goes on while the game is paused).
[[nodiscard]] Awaiter realtime(float s);
/// Until the condition holds (checked once a frame, from the next frame on).
[[nodiscard]] Until until(std::function<bool()> condition);
[[nodiscard]] Awaiter nextFrame();
/// The end of this frame, after drawing and before destroys and scene loads.
[[nodiscard]] Awaiter endOfFrame();
}  // namespace wait

}  // namespace engine
