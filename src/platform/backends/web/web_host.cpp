// The browser side of engine::web: emscripten's main loop, IDBFS syncs and the page.
// The page's script (gearline_pre.js) takes the tab lock and reads the data folder in before
// main() runs; this file asks it for the rest.

#ifdef __EMSCRIPTEN__

#include "platform/web_host.h"

#include <emscripten.h>

#include <utility>
#include <vector>

namespace engine::web {
namespace {

struct FrameLoop {
  std::function<void(float)> frame;
  double lastMs = 0;
};

FrameLoop& Loop() {
  static FrameLoop loop;
  return loop;
}

// Whoever waits for the writes to IndexedDB to end.
std::vector<std::function<void()>>& SyncWaiters() {
  static std::vector<std::function<void()>> waiters;
  return waiters;
}

void OnAnimationFrame(void*) {
  FrameLoop& loop = Loop();
  double now = emscripten_get_now();
  float seconds = loop.lastMs > 0 ? static_cast<float>((now - loop.lastMs) / 1000.0) : 0.0f;
  loop.lastMs = now;
  // Hold a copy: the frame may stop the loop, which drops the function it runs in.
  std::function<void(float)> frame = loop.frame;
  if (frame) frame(seconds);
}

}  // namespace

void RunOnAnimationFrames(std::function<void(float)> frame) {
  Loop().frame = std::move(frame);
  Loop().lastMs = 0;
  // 0 frames a second: the browser's animation frames pace the loop. No simulated infinite
  // loop: main() returns and the page keeps running.
  emscripten_set_main_loop_arg(OnAnimationFrame, nullptr, 0, false);
}

void StopAnimationFrames() {
  emscripten_cancel_main_loop();
  Loop().frame = nullptr;
}

bool OtherTabHoldsData() {
  return EM_ASM_INT({ return Module['gearlineTabLock'] == 'busy' ? 1 : 0; }) != 0;
}

void SyncDataOut() {
  EM_ASM({ Module['gearlineSyncOut'](); });
}

void WhenDataSynced(std::function<void()> done) {
  if (EM_ASM_INT({ return Module['gearlineSyncIdle']() ? 1 : 0; })) {
    done();
    return;
  }
  SyncWaiters().push_back(std::move(done));
}

double PageMilliseconds() { return emscripten_get_now(); }

void SetPageTitle(const std::string& title) {
  EM_ASM({ document.title = UTF8ToString($0); }, title.c_str());
}

void SetPageStatus(const std::string& text) {
  EM_ASM({ Module['showStatus'](UTF8ToString($0)); }, text.c_str());
}

}  // namespace engine::web

// Called by the page once no write to IndexedDB is running or waiting.
extern "C" EMSCRIPTEN_KEEPALIVE void gearline_web_data_synced() {
  std::vector<std::function<void()>> waiters;
  waiters.swap(engine::web::SyncWaiters());
  for (auto& done : waiters) done();
}

#endif
