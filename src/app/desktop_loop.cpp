#include "app/desktop_loop.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include "app/automation/runner.h"
#include "app/game_session.h"
#include "driving/replay_player.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/desktop_window.h"
#include "platform/device.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/process_exit.h"
#include "platform/render.h"
#include "platform/toast.h"
#include "platform/ui.h"

namespace app {
namespace {

using Clock = std::chrono::steady_clock;

// Taken as the program's statics are set up: close enough to the process start.
const Clock::time_point kProcessStart = Clock::now();

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

/// Paces frames: 60 a second in front, fewer when unfocused or hidden. A key, a button or a
/// finger going down or up starts the next frame at once, so that a press is answered (and
/// a quit carried out) without waiting out the rest of the frame.
class FramePacer {
 public:
  void Wait(bool focused, bool visible, engine::DesktopWindow& window) {
    double target = !visible ? 1.0 / 10 : focused ? 1.0 / 60 : 1.0 / 30;
    Clock::time_point due =
        last_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(target));
    Clock::time_point now = Clock::now();
    // After a long stall start afresh instead of racing to catch up.
    if (now > due + std::chrono::milliseconds(50)) due = now;
    if (window.WaitForInput(Seconds(due - now))) {
      last_ = Clock::now();
      return;
    }
    // Linux timers wake within a few tens of microseconds: no need to spin for precision.
    std::this_thread::sleep_until(due);
    last_ = due;
  }
  void Reset() { last_ = Clock::now(); }

 private:
  Clock::time_point last_ = Clock::now();
};

class StatsLine {
 public:
  void Add(double workSeconds, double frameSeconds) {
    work_ += workSeconds;
    total_ += frameSeconds;
    ++frames_;
  }
  /// Refreshed twice a second.
  bool Due() const { return total_ >= 0.5; }
  std::string TakeText() {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.1f ms  %.0f fps", frames_ ? work_ / frames_ * 1000 : 0.0,
                  total_ > 0 ? frames_ / total_ : 0.0);
    work_ = total_ = 0;
    frames_ = 0;
    return buf;
  }

 private:
  double work_ = 0, total_ = 0;
  int frames_ = 0;
};

std::string ScreenshotPath(const Options& o) {
  std::string dir = o.screenshotDir.empty() ? engine::Device::DataDirectory() : o.screenshotDir;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  auto now = std::chrono::system_clock::now().time_since_epoch();
  long ms = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
  return (std::filesystem::path(dir) / ("gearline-" + std::to_string(ms) + ".png")).string();
}

class Desktop {
 public:
  Desktop(const Options& o, engine::DesktopWindow& window, replay::ReplayPlayer* replay)
      : options_(o), window_(window), replay_(replay) {}

  int Run(GameSession& session, const std::optional<std::string>& script) {
    session_ = &session;
    showStats_ = options_.stats;
    render_ = session.world().GetSystem<engine::RenderSystem>();
    engine::Display::SetCurrent(
        {window_.fullscreen(), options_.windowWidth, options_.windowHeight, requestedVsync_});
    if (script) {
      engine::Log::SetStderrLevel(engine::LogLevel::Warning);
      // Scripts see the same 1/60 s frames as headless; the window shows them at that pace.
      automation::Runner runner([&] { Frame(engine::FrameClock::kHeadlessFrame); }, std::cout);
      return runner.RunText(*script);
    }
    Clock::time_point last = Clock::now();
    for (long frame = 0; !engine::Device::QuitRequested(); ++frame) {
      if (options_.frames && frame >= *options_.frames) break;
      Clock::time_point now = Clock::now();
      Frame(static_cast<float>(Seconds(now - last)));
      last = now;
    }
    return 0;
  }

 private:
  void Frame(float realDelta) {
    Clock::time_point begin = Clock::now();
    engine::DesktopWindow::Events ev = window_.PumpEvents();
    if (ev.quit) engine::Device::Quit();
    // A scene load takes effect at the end of a frame: the frame that loads the menu still
    // draws the scene before it, so the menu is on screen only once a frame began with it.
    std::string sceneAtStart = engine::SceneManager::GetActiveSceneName();
    bool menuDrawn = sceneAtStart == "MainMenu";
    SessionFrames(realDelta);
    // The player left: neither this picture nor a wait for the next frame is wanted.
    if (engine::Device::QuitRequested()) return;
    HandleKeys();
    ApplyDisplayRequest();
    window_.Present();
    Clock::time_point end = Clock::now();
    if (!readyLogged_ && menuDrawn) {
      readyLogged_ = true;
      engine::Log::Info("MainMenu interactive ",
                        static_cast<int>(Seconds(end - kProcessStart) * 1000), " ms after start");
    }
    stats_.Add(Seconds(end - begin), Seconds(end - lastFrameEnd_));
    lastFrameEnd_ = end;
    if (stats_.Due()) {
      std::string text = stats_.TakeText();
      if (render_) render_->SetStatsText(showStats_ ? text : std::string());
    }
    // From a scene change on, frames do not wait for the next 1/60 s until one that is not
    // the first after the change draws: waiting there only holds back the new scene's first
    // picture. The start scene counts as a change; at most kUnpacedAfterLoad frames go unpaced.
    if (engine::SceneManager::GetActiveSceneName() != sceneAtStart) {
      unpacedFrames_ = kUnpacedAfterLoad;
    } else if (!window_.Renderer().stats().skipped && unpacedFrames_ < kUnpacedAfterLoad) {
      unpacedFrames_ = 0;
    }
    if (unpacedFrames_ > 0) {
      --unpacedFrames_;
      pacer_.Reset();
      return;
    }
    pacer_.Wait(window_.focused(), window_.visible(), window_);
  }

  // One frame of the game; `--replay FILE` ends with its run (or on Escape).
  void SessionFrames(float realDelta) {
    session_->Frame(realDelta);
    if (replay_ && replay_->way() == replay::ReplayPlayer::Way::File && replay_->over())
      engine::Device::Quit();
  }

  void HandleKeys() {
    using engine::Input;
    using engine::KeyCode;
    if (Input::GetKeyDown(KeyCode::F11)) {
      window_.SetFullscreen(!window_.fullscreen());
      engine::DisplayMode now = engine::Display::current();
      now.fullscreen = window_.fullscreen();
      engine::Display::SetCurrent(now);
    }
    if (Input::GetKeyDown(KeyCode::F3)) {
      showStats_ = !showStats_;
      if (render_ && !showStats_) render_->SetStatsText({});
    }
    if (Input::GetKeyDown(KeyCode::F12) && render_) TakeScreenshot();
  }

  // Said once the picture is on disk, so the notice itself is never in the picture.
  void TakeScreenshot() {
    std::string path = ScreenshotPath(options_);
    std::string name = std::filesystem::path(path).filename().string();
    render_->RequestScreenshot(path, [name](bool saved) {
      engine::Toast::Show(saved ? "SCREENSHOT SAVED: " + name : "COULD NOT SAVE THE SCREENSHOT");
    });
  }

  // What the settings asked of the window, applied between frames.
  void ApplyDisplayRequest() {
    std::optional<engine::DisplayMode> want = engine::Display::TakeRequest();
    if (!want) return;
    if (want->vsync != requestedVsync_) {
      window_.SetVsync(want->vsync);
      requestedVsync_ = want->vsync;
    }
    if (want->fullscreen != window_.fullscreen()) window_.SetFullscreen(want->fullscreen);
    if (!want->fullscreen) window_.SetWindowSize(want->width, want->height);
    engine::DisplayMode now = *want;
    now.fullscreen = window_.fullscreen();
    engine::Display::SetCurrent(now);
  }

  const Options& options_;
  engine::DesktopWindow& window_;
  bool requestedVsync_ = true;
  replay::ReplayPlayer* replay_ = nullptr;
  GameSession* session_ = nullptr;
  engine::RenderSystem* render_ = nullptr;
  FramePacer pacer_;
  StatsLine stats_;
  Clock::time_point lastFrameEnd_ = Clock::now();
  bool showStats_ = false;
  bool readyLogged_ = false;
  /// At most this many frames after a scene change skip the pacer (a scene that never draws
  /// anything new must not spin the loop).
  static constexpr int kUnpacedAfterLoad = 8;
  int unpacedFrames_ = kUnpacedAfterLoad;
};

}  // namespace

int RunDesktop(const Options& options, std::optional<replay::Run> replay) {
  // The script is read first: a wrong path opens no window and touches no save file.
  std::optional<std::string> script;
  if (!options.script.empty()) {
    script = automation::LoadScript(options.script, std::cout);
    if (!script) return 2;
  }
  if (!engine::DesktopWindow::DisplayConfigured()) {
    std::cerr << "gearline: no display found; run `gearline --headless`, or start a virtual "
                 "display with `xvfb-run -a gearline`\n";
    return 1;
  }
  engine::DesktopWindow::PrepareProcess();
  // Sound device, synthesised clips and the font files get ready while the window opens
  // (the window does not log meanwhile: only this thread may write to the log).
  std::thread prepare([] {
    engine::Audio::StartDevice();
    engine::clips::Names();
    engine::Fonts::Available();
    engine::sprites::Names();
  });
  engine::WindowOptions wo;
  wo.width = options.windowWidth;
  wo.height = options.windowHeight;
  wo.fullscreen = options.fullscreen;
  std::string error;
  std::unique_ptr<engine::DesktopWindow> window = engine::DesktopWindow::Open(wo, &error);
  prepare.join();
  if (window) engine::Log::Info(window->Description());
  if (!window) {
    std::cerr << "gearline: cannot open a window (" << error
              << "); run `gearline --headless`, or on a machine without a display "
                 "`xvfb-run -a gearline`\n";
    engine::Audio::UseNull();
    return 1;
  }
  int status;
  {
    GameSession session(options);
    replay::ReplayPlayer* player = session.world().GetSystem<replay::ReplayPlayer>();
    if (player && replay) player->Play(std::move(*replay), replay::ReplayPlayer::Way::File);
    if (!session.Start()) {
      status = 2;
    } else {
      Desktop desktop(options, *window, player);
      status = desktop.Run(session, script);
    }
    // The World ends here as on any other exit: the screens' OnDisable and OnDestroy run, and
    // some of them save the record.
  }
  // Once the record is on disk nothing else is worth waiting for: deleting each GL name,
  // closing the context, the window, the sound device and joining the driver's threads cost
  // more than the rest of the quit.
  if (!engine::FullTeardownAtExit()) engine::ExitAfterFlush(status);
  window.reset();
  engine::Audio::UseNull();
  return status;
}

}  // namespace app
