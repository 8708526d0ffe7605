// Waiting routines: started on a component, resumed at frame boundaries.

#include "platform/scene.h"
#include "platform/scene/world_impl.h"

namespace engine {
namespace {

// Runs coroutines on behalf of components. StartCoroutine moves the coroutine frame out of its
// Routine into the world's routines_ and runs it to its first co_await, where
// Awaiter::await_suspend leaves a WaitSpec in the promise. World::RunRoutines tests that spec with
// Due and resumes what is due, once before LateUpdate and once after rendering for EndOfFrame
// waits. Stopping only sets a flag; SweepRoutines destroys flagged frames later and passes over
// one that is still running.
bool Due(const detail::WaitSpec& w, bool endOfFrame) {
  using detail::WaitKind;
  // This pass skips the frame check below, so a routine that awaits endOfFrame() during Update
  // resumes in that same frame.
  if (endOfFrame) return w.kind == WaitKind::EndOfFrame;
  if (w.kind == WaitKind::EndOfFrame) return false;
  // Whatever the wait, a routine never resumes within the frame in which it suspended.
  if (Time::frameCount <= w.frame) return false;
  switch (w.kind) {
    case WaitKind::GameTime:
      // The margin absorbs rounding: a wait until 2.0 ends at 1.999995 instead of costing one more
      // frame.
      return Time::TicksToSeconds(Time::ticks) + 1e-5 >= w.until;
    case WaitKind::RealTime:
      return Time::TicksToSeconds(Time::realtimeTicks) + 1e-5 >= w.until;
    case WaitKind::Until:
      return !w.predicate || w.predicate();
    case WaitKind::NextFrame:
    case WaitKind::None:
    case WaitKind::EndOfFrame:
      return true;
  }
  return true;
}

}  // namespace

namespace wait {

void Awaiter::await_suspend(Routine::Handle h) {
  detail::WaitSpec spec;
  spec.kind = kind;
  spec.frame = Time::frameCount;
  if (kind == detail::WaitKind::GameTime) spec.until = Time::TicksToSeconds(Time::ticks) + amount;
  if (kind == detail::WaitKind::RealTime)
    spec.until = Time::TicksToSeconds(Time::realtimeTicks) + amount;
  // The awaiter only points at the condition inside the Until; the promise gets its own copy for
  // Due to call.
  if (kind == detail::WaitKind::Until && predicate) spec.predicate = *predicate;
  h.promise().wait = std::move(spec);
}

Awaiter seconds(float s) { return {detail::WaitKind::GameTime, std::max(s, 0.0f), nullptr}; }
Awaiter realtime(float s) { return {detail::WaitKind::RealTime, std::max(s, 0.0f), nullptr}; }
Until until(std::function<bool()> condition) { return Until(std::move(condition)); }
Awaiter nextFrame() { return {detail::WaitKind::NextFrame, 0.0, nullptr}; }
Awaiter endOfFrame() { return {detail::WaitKind::EndOfFrame, 0.0, nullptr}; }

}  // namespace wait

bool RoutineHandle::IsRunning() const {
  auto state = state_.lock();
  return state && !state->stopped && state->handle && !state->handle.done();
}

void RoutineHandle::Stop() {
  if (auto state = state_.lock()) state->stopped = true;
}

RoutineHandle Component::StartCoroutine(Routine routine) {
  if (!gameObject_ || !gameObject_->activeInHierarchy() || IsBeingDestroyed()) {
    Log::Error("Coroutine couldn't be started because the game object '",
               gameObject_ ? gameObject_->name : std::string(), "' is inactive!");
    return {};
  }
  auto state = std::make_shared<detail::RoutineState>();
  state->handle = routine.Release();
  if (!state->handle) return {};
  state->owner = this;
  state->ownerLife = LifeToken();
  // Listed before the first resume, so that StopRoutinesOf finds the routine even when called from
  // inside it.
  World::Get().routines_.push_back(state);
  // Runs at once up to its first wait, as a direct call would.
  state->running = true;
  state->handle.resume();
  state->running = false;
  // final_suspend keeps a finished frame allocated, so done() can be read here; the flag hands it
  // to SweepRoutines.
  if (state->handle.done()) state->stopped = true;
  return RoutineHandle(state);
}

void World::StopRoutinesOf(const Component& c) {
  for (auto& state : routines_)
    if (state->owner == &c) state->stopped = true;
}

void World::RunRoutines(bool endOfFrame) {
  // A resumed routine may start others and grow the vector, so the loop uses an index, a fresh
  // size and a copied shared_ptr.
  for (size_t i = 0; i < routines_.size(); ++i) {
    std::shared_ptr<detail::RoutineState> state = routines_[i];
    if (state->stopped || state->running || !state->handle) continue;
    auto life = state->ownerLife.lock();
    if (!life || !life->alive) {
      state->stopped = true;
      continue;
    }
    if (!Due(state->handle.promise().wait, endOfFrame)) continue;
    state->running = true;
    state->handle.resume();
    state->running = false;
    if (state->handle.done()) state->stopped = true;
  }
}

void World::SweepRoutines() {
  std::erase_if(routines_, [](const std::shared_ptr<detail::RoutineState>& state) {
    // A routine can stop itself, and its frame must outlast the resume call it is running in.
    if (!state->stopped || state->running) return false;
    if (state->handle) state->handle.destroy();
    state->handle = {};
    return true;
  });
}

}  // namespace engine
