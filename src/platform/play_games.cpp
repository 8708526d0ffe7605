/*
 * Keeps one player's sign-in state, best scores and achievement progress in a single process-wide
 * state object, backed by a small text file, and builds two overlay screens from it. Every access
 * to the records passes through Loaded(), which reads the file on first use and again when the
 * data directory changes. A report changes the state in memory, writes the whole file, and takes
 * the change back if the write fails. Results do not reach the caller directly: they are queued
 * and run when PlayGamesSystem calls DeliverCompletions() at the start of a frame. Sign-in itself
 * takes effect through that queue, so reports and screens are refused until it has been delivered.
 */
#include "platform/play_games.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <deque>
#include <map>
#include <sstream>

#include "platform/config.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/overlay/overlay_widgets.h"
#include "platform/store_file.h"
#include "platform/ui.h"

namespace engine {
namespace {

// The first line of the file must equal this text exactly. After a change here, existing files
// count as damaged and are set aside at the next write.
constexpr std::string_view kHeader = "gearline-playgames 1";
// The file holds ten scores and a few dozen achievements; far larger is not ours.
constexpr std::size_t kMaxFileSize = 256 * 1024;
constexpr int kScreenSortingOrder = 900;

// Session flags and cached records together, so that assigning a fresh value resets everything at
// once. Loaded() also uses a second instance as scratch space while parsing.
struct ServiceState {
  bool active = false;
  bool authenticated = false;
  // Empty means that the configuration decides; a value set here wins over it until Reset().
  std::optional<bool> signInOverride;
  std::deque<std::function<void()>> due;

  // Valid only together with `dir`: the records count as loaded while `dir` still equals the
  // current data directory.
  bool loaded = false;
  std::string dir;                       // the data directory the records were read from
  std::vector<LeaderboardEntry> scores;  // best first
  // The transparent comparator lets Achievement() look up a string_view without building a string
  // first.
  std::map<std::string, AchievementState, std::less<>> achievements;
  bool fileDamaged = false;  // kept aside before the first write replaces it

  PlayGamesService::Screen screen = PlayGamesService::Screen::None;
  Ref<GameObject> screenObject;
};

// Built on the first call, so it does not depend on the initialization order of other globals.
// References to it stay valid across Reset(), which assigns into the same object.
ServiceState& S() {
  static ServiceState state;
  return state;
}

int64_t NowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(Device::Now().time_since_epoch()).count();
}

// Identifiers go into the file as one word, so only these characters are taken.
bool ValidId(std::string_view id) {
  // Spaces must stay out: Words() splits at them, so an identifier with a space would make its own
  // line unreadable on the next load.
  if (id.empty() || id.size() > 200) return false;
  for (char ch : id) {
    // std::isalnum is undefined for negative values, which a plain char can hold for bytes above
    // 127.
    unsigned char c = static_cast<unsigned char>(ch);
    if (!std::isalnum(c) && c != '_' && c != '-' && c != '.') return false;
  }
  return true;
}

// Accepts the text only if the number uses all of it: "12" passes, while "12x", "+12", an empty
// word and a value too large for T fail. For a double, from_chars also takes "inf" and "nan", so
// callers must check for those.
template <typename T>
bool ParseNumber(std::string_view text, T& out) {
  const char* end = text.data() + text.size();
  auto res = std::from_chars(text.data(), end, out);
  return res.ec == std::errc() && res.ptr == end && !text.empty();
}

// Splits at every single space, so two spaces in a row give an empty word: "score  5 7" becomes
// four words and is refused as a score line. The views point into `line` and are valid only while
// it is unchanged.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < line.size()) {
    size_t end = line.find(' ', at);
    if (end == std::string_view::npos) end = line.size();
    words.push_back(line.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

// Reads the whole file when it is a regular file of sane size; nullopt when it is missing,
// with `problem` set when it exists but cannot be used.
std::optional<std::string> ReadRecordFile(const std::string& path, std::string& problem) {
  std::string text;
  StoreFileRefusal refusal;
  StoreFileRead read = ReadStoreFile(path, kMaxFileSize, text, refusal);
  if (read == StoreFileRead::Read) return text;
  // `problem` stays empty here, which is how Loaded() tells a first run from an unusable file.
  if (read == StoreFileRead::Missing) return std::nullopt;
  switch (refusal.fault) {
    case StoreFileFault::Stat:
    case StoreFileFault::NotRegular:
      problem = "not a regular file";
      break;
    case StoreFileFault::TooLarge:
      problem = "larger than " + std::to_string(kMaxFileSize) + " bytes";
      break;
    default:
      problem = std::strerror(refusal.error);
  }
  return std::nullopt;
}

// Parses the records; false at the first line that is not one of ours.
bool ParseRecords(std::string_view text, ServiceState& into, std::string& problem) {
  // Entries are added to `into` as the lines are read, so after a failure it holds part of the
  // file. Callers should pass a scratch state and take its contents only on success.
  std::istringstream in{std::string(text)};
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // getline removes only the '\n'; this also accepts files saved with Windows line endings.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (number == 1) {
      if (line != kHeader) return problem = "unknown header", false;
      continue;
    }
    if (line.empty()) continue;
    std::vector<std::string_view> w = Words(line);
    // Stays false for an unknown first word or a wrong word count, so one unrecognized line
    // rejects the whole file instead of being dropped silently at the next write.
    bool ok = false;
    if (w.size() == 3 && w[0] == "score") {
      LeaderboardEntry e;
      ok = ParseNumber(w[1], e.score) && ParseNumber(w[2], e.postedAt);
      if (ok) into.scores.push_back(e);
    } else if (w.size() == 4 && w[0] == "achievement" && ValidId(w[1])) {
      AchievementState a;
      // The isfinite test is needed because ParseNumber lets "nan" and "inf" through. If an
      // identifier appears twice, the later line wins.
      ok = ParseNumber(w[2], a.percent) && std::isfinite(a.percent) && a.percent >= 0 &&
           a.percent <= 100 && ParseNumber(w[3], a.unlockedAt);
      // The file has no unlocked flag; it is derived from the percent, so the two cannot disagree
      // after a load.
      a.unlocked = a.percent >= 100;
      if (ok) into.achievements[std::string(w[1])] = a;
    }
    if (!ok) return problem = "line " + std::to_string(number) + " is damaged", false;
  }
  if (number == 0) return problem = "empty", false;
  // Restores best-first order whatever the order of the lines. ReportScore() and BestScore()
  // depend on it when they use front(), back() and the first smaller entry.
  std::sort(into.scores.begin(), into.scores.end(),
            [](const LeaderboardEntry& a, const LeaderboardEntry& b) { return a.score > b.score; });
  // Must follow the sort, so that the entries cut off are the lowest ones.
  if (into.scores.size() > size_t(PlayGamesService::kLeaderboardRows))
    into.scores.resize(PlayGamesService::kLeaderboardRows);
  return true;
}

// Returns the state with its records in place. A file that cannot be used leaves both lists empty
// but still counts as loaded, so the warning appears once and not at every access.
ServiceState& Loaded() {
  ServiceState& s = S();
  if (s.loaded && s.dir == Device::DataDirectory()) return s;
  // Set before the read, so a failed read is not repeated until the directory changes or Reset()
  // runs.
  s.loaded = true;
  s.dir = Device::DataDirectory();
  s.scores.clear();
  s.achievements.clear();
  s.fileDamaged = false;
  std::string path = PlayGamesService::FilePath(), problem;
  std::optional<std::string> text = ReadRecordFile(path, problem);
  if (text) {
    // Parsed into a separate state so that a file damaged halfway leaves no partial records in
    // `s`.
    ServiceState parsed;
    if (ParseRecords(*text, parsed, problem)) {
      s.scores = std::move(parsed.scores);
      s.achievements = std::move(parsed.achievements);
      return s;
    }
  }
  if (!problem.empty()) {
    s.fileDamaged = true;
    Log::Warning("play-games records ", path, " cannot be used (", problem,
                 "); starting with no scores and no achievements, and the file is kept "
                 "as it is until there is something new to write");
  }
  return s;
}

// The inverse of ParseRecords(): a new field or line type has to be added in both, or the next
// load rejects the file.
std::string Serialize(const ServiceState& s) {
  std::string out(kHeader);
  out += '\n';
  for (const LeaderboardEntry& e : s.scores)
    out += "score " + std::to_string(e.score) + " " + std::to_string(e.postedAt) + "\n";
  for (const auto& [id, a] : s.achievements) {
    char percent[32];
    // Writes the shortest digits that read back as the same double, whatever the locale: 33.3 is
    // stored as "33.3". The buffer is not null-terminated, so res.ptr marks the end.
    auto res = std::to_chars(percent, percent + sizeof percent, a.percent);
    out += "achievement " + id + " " + std::string(percent, res.ptr) + " " +
           std::to_string(a.unlockedAt) + "\n";
  }
  return out;
}

// WriteRecords() returns earlier for Refused and Create, so the default is left for the final
// rename.
const char* StepName(ReplaceStep step) {
  switch (step) {
    case ReplaceStep::Write:
      return "write";
    case ReplaceStep::Sync:
      return "sync";
    case ReplaceStep::Close:
      return "close";
    default:
      return "rename";
  }
}

// Replaces the records file so that a crash at any moment leaves the old or the new one.
bool WriteRecords(ServiceState& s) {
  // Writes the state as the caller has already changed it. On false the caller must restore its
  // old values, or memory would hold records that the file lacks.
  std::string path = PlayGamesService::FilePath();
  // The damaged file is kept aside rather than lost.
  std::string aside = s.fileDamaged ? path + ".damaged" : std::string();
  ReplaceReport report;
  bool written = ReplaceFileAtomically(path, Serialize(s), aside, 0600, report);
  // Reported whether or not the write succeeded, because the copy may have been made before a
  // later step failed.
  if (report.backupKept) Log::Warning("the damaged play-games records were kept as ", aside);
  if (!written && report.failed == ReplaceStep::Refused) {
    Log::Warning("cannot write the play-games records ", path, ": ", report.text);
    return false;
  }
  if (!written && report.failed == ReplaceStep::Create) {
    Log::Warning("cannot write the play-games records ", path, ": ", std::strerror(report.error));
    return false;
  }
  if (!written) {
    Log::Warning("cannot write the play-games records ", path, " (", StepName(report.failed), ": ",
                 std::strerror(report.error), "); the previous file is kept");
    return false;
  }
  // Cleared only after a successful write, so a failed attempt leaves the next one still asking
  // for the damaged file to be kept aside.
  s.fileDamaged = false;
  return true;
}

// Queues the answer instead of calling it, so `done` never runs inside the report that it belongs
// to. An empty completion queues nothing.
void Complete(const PlayGamesService::Completion& done, bool success) {
  if (done) S().due.push_back([done, success] { done(success); });
}

// Builds the list from the configuration on each call. Entries whose identifier fails ValidId()
// are not in that list and so count as unknown.
bool KnownAchievement(std::string_view id) {
  for (const AchievementInfo& a : PlayGamesService::Achievements())
    if (a.id == id) return true;
  return false;
}

// Gives the date in the local time zone, or an empty text when the time cannot be expressed as a
// calendar date, which an extreme number in the file can cause.
std::string FormatDate(int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  if (!localtime_r(&t, &local)) return "";
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &local);
  return buf;
}

std::string FormatScore(int64_t score) {
  // The magnitude in unsigned arithmetic: the lowest score has no positive counterpart.
  uint64_t magnitude = score < 0 ? 0 - static_cast<uint64_t>(score) : static_cast<uint64_t>(score);
  std::string digits = std::to_string(magnitude), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before a digit when the digits left are a multiple of three: for 1234567 that
    // is at i = 1 (six left) and i = 4 (three left), giving 1,234,567. The test on i prevents a
    // leading comma in 123.
    if (i && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return score < 0 ? "-" + out : out;
}

// ---- Screens

const Color kPanel(0.09f, 0.11f, 0.16f, 1);
const Color kRowColor(1, 1, 1, 0.06f);
const Color kGold = Color::Hex(0xf5c542);
const Color kMuted(0.62f, 0.66f, 0.74f, 1);
const Color kProgress = Color::Hex(0x3f8cff);

// The frame both screens share: panel, title, subtitle and the close button. Content is
// placed from the panel's top edge down.
constexpr float kContentTop = 190;
constexpr float kContentWidth = 1260;

// Returns the panel's transform as the parent for the content. Offsets from its top edge are
// negative going down, which is why the builders pass values such as -kContentTop.
Transform& ScreenFrame(GameObject& root, const std::string& title, const std::string& subtitle,
                       float height) {
  GameObject& panel =
      overlay::Panel("Panel", root.transform(), {0.5f, 0.5f}, {1400, height}, {}, kPanel);
  Transform& p = panel.transform();
  overlay::Label("Title", p, {0, 1}, {900, 80}, {70, -40}, title, 56, TextAnchor::MiddleLeft,
                 Color::White(), true);
  overlay::Label("Subtitle", p, {0, 1}, {900, 50}, {70, -118}, subtitle, 32, TextAnchor::MiddleLeft,
                 kMuted);
  overlay::ActionButton("CloseButton", p, {1, 1}, {230, 96}, {-50, -48}, "CLOSE",
                        Color::Hex(0x5b6780))
      ->onClick.AddListener([] { PlayGamesService::CloseScreen(); });
  return p;
}

// Columns of the score table: left edge from the table's left, width, alignment.
struct Column {
  const char* name;
  const char* heading;
  float left;
  float width;
  TextAnchor align;
};
// The score column holds the widest 64-bit score, "-9,223,372,036,854,775,808", on one line.
constexpr Column kColumns[] = {{"Rank", "RANK", 30, 140, TextAnchor::MiddleLeft},
                               {"Player", "PLAYER", 200, 180, TextAnchor::MiddleLeft},
                               {"Score", "SCORE", 380, 540, TextAnchor::MiddleRight},
                               {"Date", "DATE", 950, 280, TextAnchor::MiddleRight}};

void TableCell(const Column& c, Transform& parent, float y, float height, std::string text,
               int size, Color color, bool bold, const std::string& name) {
  // Turns a left edge into the distance of the column's centre from the middle of the table: Rank
  // gives 30 + 70 - 630 = -530. Headings sit on the panel and cells on a row centred in it, so the
  // same x lines up in both.
  float x = c.left + c.width / 2 - kContentWidth / 2;
  overlay::Label(name, parent, {0.5f, 1}, {c.width, height}, {x, y}, std::move(text), size, c.align,
                 color, bold);
}

void BuildLeaderboard(GameObject& root) {
  std::vector<LeaderboardEntry> scores = PlayGamesService::Scores();
  std::string subtitle =
      scores.empty() ? "No score posted yet" : "Your best: " + FormatScore(scores.front().score);
  constexpr float kRow = 64, kFirstRow = kContentTop + 60;
  // Rows start at 250, so ten of them need 250 + 640 + 50 = 940. Up to four rows need at most 556
  // and get the minimum of 560.
  float height = std::max(560.0f, kFirstRow + kRow * float(scores.size()) + 50);
  Transform& p = ScreenFrame(root, PlayGamesService::LeaderboardTitle(), subtitle, height);
  for (const Column& c : kColumns)
    TableCell(c, p, -kContentTop, 50, c.heading, 28, kMuted, true, std::string(c.name) + "Heading");
  if (scores.empty()) {
    overlay::Label("EmptyNote", p, {0.5f, 1}, {1100, 80}, {0, -kFirstRow - 40},
                   "Complete a level to post your first score.", 36, TextAnchor::MiddleCenter,
                   kMuted);
    return;
  }
  for (size_t i = 0; i < scores.size(); ++i) {
    float y = -kFirstRow - kRow * float(i);
    Color rowColor = i == 0 ? Color(kGold.r, kGold.g, kGold.b, 0.18f) : kRowColor;
    GameObject& row = overlay::Panel("Row[" + std::to_string(i) + "]", p, {0.5f, 1},
                                     {kContentWidth, kRow - 8}, {0, y}, rowColor);
    Transform& r = row.transform();
    Color text = i == 0 ? kGold : Color::White();
    // The order must match kColumns, since the loop below pairs both by index; index 2 is the
    // score, shown in bold.
    const std::string cells[] = {"#" + std::to_string(i + 1), "You", FormatScore(scores[i].score),
                                 FormatDate(scores[i].postedAt)};
    for (int c = 0; c < 4; ++c)
      TableCell(kColumns[c], r, 0, kRow - 8, cells[c], 34, text, c == 2, kColumns[c].name);
  }
}

void BuildAchievementRow(Transform& p, int index, const AchievementInfo& info, float y,
                         float height) {
  AchievementState state = PlayGamesService::Achievement(info.id);
  // A row is in one of three states: unlocked, in progress, or locked. A stored progress of 0
  // percent is shown as locked.
  bool progress = !state.unlocked && state.percent > 0;
  Color rowColor = state.unlocked ? Color(kGold.r, kGold.g, kGold.b, 0.18f) : kRowColor;
  GameObject& row = overlay::Panel("Achievement[" + std::to_string(index) + "]", p, {0.5f, 1},
                                   {kContentWidth, height - 8}, {0, y}, rowColor);
  Transform& r = row.transform();
  float icon = height - 20;
  // The icon tells the state at a glance: a gold check, a blue ring filling up, a grey lock.
  GameObject& badge = overlay::Panel("Icon", r, {0, 0.5f}, {icon, icon}, {16, 0},
                                     state.unlocked ? kGold : Color(1, 1, 1, 0.10f), "Knob");
  if (progress) {
    auto* ring =
        overlay::Panel("Ring", badge.transform(), {0.5f, 0.5f}, {icon, icon}, {}, kProgress, "Ring")
            .GetComponent<Image>();
    ring->type = ImageType::Filled;
    ring->fillOrigin = fill_origin::Top360;
    ring->fillAmount = float(state.percent / 100.0);
  } else {
    overlay::Panel("Glyph", badge.transform(), {0.5f, 0.5f}, {icon * 0.58f, icon * 0.58f}, {},
                   state.unlocked ? Color::Hex(0x1b1f2a) : kMuted,
                   state.unlocked ? "Check" : "Lock")
        .GetComponent<Image>()
        ->type = ImageType::Simple;
  }
  float textLeft = 16 + icon + 24;
  overlay::Label("Name", r, {0, 0.5f}, {620, height * 0.5f}, {textLeft, height * 0.2f}, info.name,
                 32, TextAnchor::MiddleLeft, state.unlocked || progress ? Color::White() : kMuted,
                 true);
  overlay::Label("Description", r, {0, 0.5f}, {620, height * 0.4f}, {textLeft, -height * 0.24f},
                 info.description, 26, TextAnchor::MiddleLeft, kMuted);
  // Rounded down, so 99.9 shows as 99% and an achievement never reads 100% while it is still
  // locked.
  std::string stateText = state.unlocked ? "UNLOCKED " + FormatDate(state.unlockedAt)
                          : progress     ? std::to_string(int(std::floor(state.percent))) + "%"
                                         : "LOCKED";
  Color stateColor = state.unlocked ? kGold : progress ? kProgress : kMuted;
  if (progress) {
    overlay::Panel("ProgressTrack", r, {1, 0.5f}, {280, 14}, {-150, 0}, Color(1, 1, 1, 0.12f),
                   "Background");
    auto* bar =
        overlay::Panel("ProgressBar", r, {1, 0.5f}, {280, 14}, {-150, 0}, kProgress, "Background")
            .GetComponent<Image>();
    bar->type = ImageType::Filled;
    bar->fillMethod = FillMethod::Horizontal;
    bar->fillAmount = float(state.percent / 100.0);
  }
  // Narrow beside the progress bar, where it holds only a percentage; without a bar it needs the
  // room for "UNLOCKED" and a date.
  overlay::Label("State", r, {1, 0.5f}, {progress ? 110.f : 420.f, height - 8}, {-24, 0}, stateText,
                 28, TextAnchor::MiddleRight, stateColor, true);
}

void BuildAchievements(GameObject& root) {
  std::vector<AchievementInfo> list = PlayGamesService::Achievements();
  int unlocked = 0;
  // Counts the whole list, including achievements beyond the rows that are shown.
  for (const AchievementInfo& a : list) unlocked += PlayGamesService::Achievement(a.id).unlocked;
  // Up to twelve rows fit the screen; a longer list says how many more there are.
  constexpr size_t kRows = 12;
  size_t shown = std::min(list.size(), kRows);
  // Rows shrink once the list would pass 780 in height: ten rows keep the full 72, twelve get 780
  // / 12 = 65. The inner max avoids dividing by zero for an empty list.
  float rowHeight = std::min(72.0f, 780.0f / float(std::max<size_t>(shown, 1)));
  float top = kContentTop - 10;
  float height = std::max(560.0f, top + rowHeight * float(shown) + (list.size() > kRows ? 90 : 40));
  Transform& p = ScreenFrame(
      root, "Achievements",
      std::to_string(unlocked) + " of " + std::to_string(list.size()) + " unlocked", height);
  for (size_t i = 0; i < shown; ++i)
    BuildAchievementRow(p, int(i), list[i], -top - rowHeight * float(i), rowHeight);
  if (list.size() > kRows)
    overlay::Label("MoreNote", p, {0.5f, 0}, {1200, 50}, {0, 24},
                   "and " + std::to_string(list.size() - kRows) + " more", 28,
                   TextAnchor::MiddleCenter, kMuted);
  if (list.empty())
    overlay::Label("EmptyNote", p, {0.5f, 1}, {1100, 80}, {0, -top - 60}, "No achievements yet.",
                   36, TextAnchor::MiddleCenter, kMuted);
}

// Closes an open screen first, so at most one is tracked at a time. The rows are a snapshot: a
// report made while the screen is open shows up only when it is opened again.
void OpenScreen(PlayGamesService::Screen screen) {
  PlayGamesService::CloseScreen();
  ServiceState& s = Loaded();
  bool leaderboard = screen == PlayGamesService::Screen::Leaderboard;
  GameObject& root = overlay::ModalRoot(
      leaderboard ? "PlayGamesLeaderboard" : "PlayGamesAchievements", kScreenSortingOrder);
  if (leaderboard) {
    BuildLeaderboard(root);
  } else {
    BuildAchievements(root);
  }
  s.screen = screen;
  s.screenObject = &root;
}

}  // namespace

void PlayGamesService::Activate() { S().active = true; }
bool PlayGamesService::IsActive() { return S().active; }

void PlayGamesService::Authenticate(Completion done) {
  ServiceState& s = S();
  if (!s.active) {
    Log::Warning("play-games sign-in before the service was made the social platform");
    Complete(done, false);
    return;
  }
  // The outcome is fixed now, at the call; a later change of the override or the configuration
  // does not affect a sign-in already waiting.
  bool succeeds = s.signInOverride.value_or(Config::Bool("playgames.sign_in_succeeds", true));
  // Signed in once the answer arrives, as with a service across the network.
  s.due.push_back([done, succeeds] {
    // Set before `done` runs, so the completion can post scores at once. A failed attempt does not
    // sign out a player who is already signed in.
    if (succeeds) S().authenticated = true;
    if (done) done(succeeds);
  });
}

bool PlayGamesService::IsAuthenticated() { return S().authenticated; }

void PlayGamesService::ReportScore(int64_t score, std::string_view leaderboardId, Completion done) {
  ServiceState& s = Loaded();
  if (!s.authenticated || leaderboardId.empty() || leaderboardId != LeaderboardId()) {
    Complete(done, false);
    return;
  }
  bool already = std::any_of(s.scores.begin(), s.scores.end(),
                             [&](const LeaderboardEntry& e) { return e.score == score; });
  // back() is read only when the board is full, so never on an empty list. With a lowest score of
  // 500 on a full board, 400 does not rank, while 501 enters and pushes 500 out.
  bool ranks = s.scores.size() < size_t(kLeaderboardRows) || score > s.scores.back().score;
  if (!already && ranks) {
    std::vector<LeaderboardEntry> before = s.scores;
    // The first smaller entry is the place that keeps the list best first; when there is none, the
    // score goes at the end.
    auto at = std::find_if(s.scores.begin(), s.scores.end(),
                           [&](const LeaderboardEntry& e) { return e.score < score; });
    s.scores.insert(at, LeaderboardEntry{score, NowSeconds()});
    if (s.scores.size() > size_t(kLeaderboardRows)) s.scores.pop_back();
    // The old list is put back on failure, so that the board shows only what the file holds and
    // the same score can be posted again.
    if (!WriteRecords(s)) {
      s.scores = std::move(before);
      Complete(done, false);
      return;
    }
  }
  // Also reached for a score already listed or too low to rank: the report succeeds without a
  // write.
  Complete(done, true);
}

void PlayGamesService::ReportProgress(std::string_view achievementId, double percent,
                                      Completion done) {
  ServiceState& s = Loaded();
  // NaN has to be refused before the clamp, which would pass it on unchanged; infinities are
  // refused as well rather than read as 100.
  if (!s.authenticated || !std::isfinite(percent) || !ValidId(achievementId) ||
      !KnownAchievement(achievementId)) {
    if (s.authenticated && !achievementId.empty() && !KnownAchievement(achievementId))
      Log::Warning("play-games: no achievement \"", achievementId, "\" in the account");
    Complete(done, false);
    return;
  }
  percent = std::clamp(percent, 0.0, 100.0);
  // Creates an entry at 0 percent on the first report. Such an entry equals the default that
  // Achievement() returns for a missing one.
  AchievementState& a = s.achievements[std::string(achievementId)];
  // Equal or lower progress leaves the file alone and still succeeds. Since the percent is clamped
  // to 100, an unlocked achievement never gets past this test and keeps its first unlock time.
  if (percent > a.percent) {
    AchievementState before = a;
    a.percent = percent;
    if (percent >= 100 && !a.unlocked) {
      a.unlocked = true;
      a.unlockedAt = NowSeconds();
    }
    if (!WriteRecords(s)) {
      a = before;
      Complete(done, false);
      return;
    }
  }
  Complete(done, true);
}

void PlayGamesService::ShowAchievementsUI() {
  if (S().authenticated) OpenScreen(Screen::Achievements);
}

void PlayGamesService::ShowLeaderboardUI(std::string_view leaderboardId) {
  if (S().authenticated && leaderboardId == LeaderboardId()) OpenScreen(Screen::Leaderboard);
}

PlayGamesService::Screen PlayGamesService::ShowingScreen() {
  ServiceState& s = S();
  // Catches a screen object that went away without CloseScreen(); otherwise BeforeUpdate() would
  // go on taking the back key for a screen that no longer exists.
  if (!s.screenObject) s.screen = Screen::None;
  return s.screen;
}

void PlayGamesService::CloseScreen() {
  ServiceState& s = S();
  if (GameObject* go = s.screenObject.Get()) {
    // Hidden first, so the screen is out of view whenever the destruction takes effect.
    go->SetActive(false);
    Destroy(go);
  }
  s.screenObject.Reset();
  s.screen = Screen::None;
}

std::string PlayGamesService::LeaderboardId() {
  return Config::String("playgames.leaderboard_id", "");
}

std::string PlayGamesService::LeaderboardTitle() {
  return Config::String("playgames.leaderboard_title", "Leaderboard");
}

std::vector<AchievementInfo> PlayGamesService::Achievements() {
  std::vector<AchievementInfo> out;
  // The account's list: `[[playgames.achievements]]` tables with id, name and description.
  for (int i = 0;; ++i) {
    std::string entry = "playgames.achievements[" + std::to_string(i) + "]";
    // The first missing index ends the list, so entries after a gap are not found. An entry with
    // an unusable identifier is only skipped.
    if (!Config::Has(entry)) break;
    AchievementInfo info{Config::String(entry + ".id", ""), Config::String(entry + ".name", ""),
                         Config::String(entry + ".description", "")};
    if (!ValidId(info.id)) {
      Log::Warning("play-games: achievement identifier \"", info.id, "\" is not usable");
      continue;
    }
    if (info.name.empty()) info.name = info.id;
    out.push_back(std::move(info));
  }
  return out;
}

std::vector<LeaderboardEntry> PlayGamesService::Scores() { return Loaded().scores; }

std::optional<int64_t> PlayGamesService::BestScore() {
  const ServiceState& s = Loaded();
  if (s.scores.empty()) return std::nullopt;
  return s.scores.front().score;
}

AchievementState PlayGamesService::Achievement(std::string_view achievementId) {
  const ServiceState& s = Loaded();
  // find() rather than operator[], so that asking about an achievement adds no entry that would
  // later be written to the file.
  auto it = s.achievements.find(achievementId);
  return it == s.achievements.end() ? AchievementState{} : it->second;
}

void PlayGamesService::SetSignInSucceeds(bool succeeds) { S().signInOverride = succeeds; }

std::string PlayGamesService::FilePath() {
  return Device::DataDirectory() + "/" + std::string(kFileName);
}

// Completions still in the queue are dropped without being called.
void PlayGamesService::Reset() { S() = ServiceState{}; }

void PlayGamesService::DeliverCompletions() {
  // A completion may report again; what it queues waits for the next frame.
  std::deque<std::function<void()>> due;
  // Running from a local queue matters for more than timing: a push into a deque invalidates the
  // iterators of a loop over it, and a completion that calls Reset() would clear the queue being
  // walked.
  due.swap(S().due);
  for (auto& call : due) call();
}

PlayGamesSystem::PlayGamesSystem() { PlayGamesService::Reset(); }

void PlayGamesSystem::BeforeUpdate() {
  PlayGamesService::DeliverCompletions();
  // Asks for the back key only while a screen is showing, so at other times the key is left to the
  // game. Completions run first, so a screen that one of them opens can be closed in the same
  // frame.
  if (PlayGamesService::ShowingScreen() != PlayGamesService::Screen::None && Input::TakeBackKey()) {
    PlayGamesService::CloseScreen();
  }
}

}  // namespace engine
