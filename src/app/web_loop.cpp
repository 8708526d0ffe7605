#include "app/web_loop.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>

#include "app/automation/runner.h"
#include "app/game_session.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/data_dir_lock.h"
#include "platform/desktop_window.h"
#include "platform/device.h"
#include "platform/display.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/render_types.h"
#include "platform/scene.h"
#include "platform/store_file.h"
#include "platform/web_host.h"

namespace app {
namespace {

// As the desktop game exits when another holds its data directory.
constexpr int kExitDataDirInUse = 3;

/// Passes a script's output on to the console line by line and keeps its last line, which
/// becomes the page's title when the script ends.
class LastLineTee : public std::streambuf {
 public:
  explicit LastLineTee(std::ostream& out) : out_(out) {}
  const std::string& last() const { return last_; }

 protected:
  int overflow(int c) override {
    if (c == traits_type::eof()) return 0;
    out_.put(static_cast<char>(c));
    if (c == '\n') {
      if (!current_.empty()) last_ = current_;
      current_.clear();
    } else {
      current_ += static_cast<char>(c);
    }
    return c;
  }
  int sync() override {
    out_.flush();
    return 0;
  }

 private:
  std::ostream& out_;
  std::string current_, last_;
};

/// The game in the page: lives from StartWeb until the page goes, as the browser calls its
/// frames long after main() returned.
class WebGame {
 public:
  WebGame(const Options& o, std::unique_ptr<engine::DesktopWindow> window)
      : options_(o), window_(std::move(window)), session_(options_) {}

  bool Start(std::optional<std::string> script) {
    if (!session_.Start()) return false;
    script_ = std::move(script);
    render_ = session_.world().GetSystem<engine::RenderSystem>();
    engine::Display::SetCurrent({false, window_->width(), window_->height(), true});
    engine::web::RunOnAnimationFrames([this](float seconds) { AnimationFrame(seconds); });
    return true;
  }

 private:
  void AnimationFrame(float seconds) {
    if (script_) {
      RunScript();
      return;
    }
    Frame(seconds);
    if (engine::Device::QuitRequested()) {
      engine::web::SetPageStatus("The game has ended. Reload the page to play again.");
      engine::web::StopAnimationFrames();
    }
  }

  void Frame(float seconds) {
    double begin = engine::web::PageMilliseconds();
    engine::DesktopWindow::Events ev = window_->PumpEvents();
    if (ev.quit) engine::Device::Quit();
    bool menuDrawn = engine::SceneManager::GetActiveSceneName() == "MainMenu";
    session_.Frame(seconds);
    // The canvas follows the page, not the settings: a request stays the mode the settings
    // show, as in the headless game.
    engine::Display::TakeRequest();
    window_->Present();
    if (!firstFrameDrawn_) {
      firstFrameDrawn_ = true;
      engine::web::SetPageStatus("");
    }
    if (!menuLogged_ && menuDrawn) {
      menuLogged_ = true;
      engine::Log::Info("MainMenu drawn ", static_cast<int>(engine::web::PageMilliseconds()),
                        " ms after the page began to load");
    }
    CountFrame(seconds, engine::web::PageMilliseconds() - begin);
  }

  // With --stats the rate and each frame's own work (what the browser draws after it is
  // not counted) go to the console too, every two seconds.
  void CountFrame(float seconds, double workMs) {
    statsSeconds_ += seconds;
    statsWorkMs_ += workMs;
    ++statsFrames_;
    if (statsSeconds_ < 2.0) return;
    char text[96];
    std::snprintf(text, sizeof text, "%.1f ms  %.0f fps", statsWorkMs_ / statsFrames_,
                  statsFrames_ / statsSeconds_);
    if (options_.stats) {
      std::cout << "stats: " << text << " in " << engine::SceneManager::GetActiveSceneName()
                << " at " << window_->width() << "x" << window_->height() << std::endl;
      if (render_) render_->SetStatsText(text);
    }
    statsSeconds_ = 0;
    statsWorkMs_ = 0;
    statsFrames_ = 0;
  }

  // A script runs whole within one animation frame, as the headless game runs it: 1/60 s
  // frames with nothing drawn, since the page shows nothing before the frame returns (and the
  // browser would only draw every queued frame afterwards). The page then plays on, drawn.
  void RunScript() {
    std::string text = std::move(*script_);
    script_.reset();
    engine::Log::SetStderrLevel(engine::LogLevel::Warning);
    LastLineTee tee(std::cout);
    std::ostream out(&tee);
    int status;
    engine::SetActiveRenderBackend(nullptr);
    {
      automation::Runner runner([&] { Frame(engine::FrameClock::kHeadlessFrame); }, out);
      status = runner.RunText(text);
    }
    engine::SetActiveRenderBackend(&window_->Renderer());
    out.flush();
    engine::Log::SetStderrLevel(engine::LogLevel::Info);
    std::string closing = tee.last();
    engine::Log::Info("script ended with status ", status);
    if (engine::Device::QuitRequested()) engine::web::StopAnimationFrames();
    // The title says the script is over only once its saves are in IndexedDB, so that a
    // reload after it finds them.
    engine::web::WhenDataSynced([closing] { engine::web::SetPageTitle(closing); });
  }

  Options options_;
  std::unique_ptr<engine::DesktopWindow> window_;
  GameSession session_;
  std::optional<std::string> script_;
  engine::RenderSystem* render_ = nullptr;
  bool firstFrameDrawn_ = false;
  bool menuLogged_ = false;
  double statsSeconds_ = 0;
  double statsWorkMs_ = 0;
  int statsFrames_ = 0;
};

// Kept for the life of the page.
std::unique_ptr<WebGame>& Game() {
  static std::unique_ptr<WebGame> game;
  return game;
}

}  // namespace

int StartWeb(const Options& options) {
  const std::string dir = engine::Device::DataDirectory();
  if (engine::web::OtherTabHoldsData()) {
    std::cerr << "gearline: " << engine::DataDirBusyMessage(dir, "in another tab") << "\n";
    return kExitDataDirInUse;
  }
  // The tab lock is held: nothing else writes the folder, so a cut-short save's leftovers go.
  engine::RemoveLeftoverTemporaryFiles(dir);
  engine::SetStoreReplacedHook([] { engine::web::SyncDataOut(); });

  std::optional<std::string> script;
  if (!options.script.empty()) {
    std::ostringstream error;
    script = automation::LoadScript(options.script, error);
    if (!script) {
      std::cout << error.str() << std::flush;
      std::string line = error.str();
      while (!line.empty() && line.back() == '\n') line.pop_back();
      engine::web::SetPageTitle(line);
      return 2;
    }
  }
  engine::Audio::StartDevice();
  engine::WindowOptions wo;
  wo.width = options.windowWidth;
  wo.height = options.windowHeight;
  wo.gles = true;
  std::string error;
  std::unique_ptr<engine::DesktopWindow> window = engine::DesktopWindow::Open(wo, &error);
  if (!window) {
    std::cerr << "gearline: cannot draw in this browser (" << error << "); it needs WebGL 2\n";
    return 1;
  }
  engine::Log::Info(window->Description());
  Game() = std::make_unique<WebGame>(options, std::move(window));
  if (!Game()->Start(std::move(script))) {
    Game().reset();
    return 2;
  }
  return 0;
}

}  // namespace app
