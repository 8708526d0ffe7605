// The local play-games service: sign-in, reports, its records file across restarts and
// damage, and its screens.

#include "platform/play_games.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "platform/input.h"
#include "platform/services_fixture.h"

using namespace engine;
using testing_support::ServicesTest;

namespace {

// Reads the raw bytes, including zero bytes and line ends, so contents can be compared exactly. A
// file that cannot be opened gives an empty string.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The text of the object `name` somewhere below `root`.
std::string TextBelow(GameObject& root, const std::string& name) {
  // Returned when the object is absent or carries no Text, so that a failed check can be told
  // apart from an empty label.
  std::string found = "(missing)";
  root.VisitTree(true, [&](GameObject& go) {
    if (go.name != name) return true;
    if (auto* t = go.GetComponent<Text>()) found = t->text;
    return false;
  });
  return found;
}

GameObject* ChildNamed(GameObject& root, const std::string& name) {
  GameObject* found = nullptr;
  root.VisitTree(true, [&](GameObject& go) {
    if (go.name == name) found = &go;
    return found == nullptr;
  });
  return found;
}

// What a completion said, once it has arrived.
struct Answer {
  // Empty until the completion has run, which keeps "no answer yet" apart from an answer of false.
  std::optional<bool> value;
  // The callback writes into this object, so the Answer has to stay alive until the frame in which
  // the completion arrives.
  PlayGamesService::Completion callback() {
    return [this](bool ok) { value = ok; };
  }
};

class PlayGamesTest : public ServicesTest {
 protected:
  // Runs one frame because completions arrive later than the call. A completion that never came
  // counts as a failure.
  bool Report(std::string_view id, double percent) {
    Answer a;
    PlayGamesService::ReportProgress(id, percent, a.callback());
    tw.Frames(1);
    return a.value.value_or(false);
  }
  bool Post(int64_t score, std::string_view board = "board") {
    Answer a;
    PlayGamesService::ReportScore(score, board, a.callback());
    tw.Frames(1);
    return a.value.value_or(false);
  }
  // A fresh run of the game in the same data directory.
  void Restart() {
    // Drops the state held in memory, so whatever the service knows after signing in again was
    // read from the records file.
    PlayGamesService::Reset();
    SignIn();
  }
};

TEST_F(PlayGamesTest, SignInFollowsTheSettingAndTheOverrideAndNeedsActivation) {
  Answer before;
  PlayGamesService::Authenticate(before.callback());
  tw.Frames(1);
  EXPECT_EQ(before.value, false);  // not yet the social platform
  EXPECT_FALSE(PlayGamesService::IsAuthenticated());

  PlayGamesService::Activate();
  PlayGamesService::SetSignInSucceeds(false);
  Answer refused;
  PlayGamesService::Authenticate(refused.callback());
  EXPECT_FALSE(refused.value.has_value()) << "completions arrive at a later frame";
  tw.Frames(1);
  EXPECT_EQ(refused.value, false);
  EXPECT_FALSE(PlayGamesService::IsAuthenticated());

  PlayGamesService::SetSignInSucceeds(true);
  Answer accepted;
  PlayGamesService::Authenticate(accepted.callback());
  EXPECT_FALSE(PlayGamesService::IsAuthenticated()) << "signed in when the answer arrives";
  tw.Frames(1);
  EXPECT_EQ(accepted.value, true);
  EXPECT_TRUE(PlayGamesService::IsAuthenticated());

  // The earlier SetSignInSucceeds(true) does not outlast Reset, so from here the loaded setting
  // decides.
  Config::LoadFromText("[playgames]\nsign_in_succeeds = false\n");
  PlayGamesService::Reset();
  PlayGamesService::Activate();
  Answer configured;
  PlayGamesService::Authenticate(configured.callback());
  tw.Frames(1);
  EXPECT_EQ(configured.value, false);
}

TEST_F(PlayGamesTest, ReportsFailWhileSignedOutAndForUnknownIdentifiers) {
  PlayGamesService::Activate();
  EXPECT_FALSE(Post(100));
  EXPECT_FALSE(Report("ach.one", 100));
  SignIn();
  EXPECT_FALSE(Post(100, "another-board"));
  EXPECT_FALSE(Report("ach.missing", 100));
  // Comparisons with NaN are false, so a plain check for too small or too large would let it
  // through.
  EXPECT_FALSE(Report("ach.one", std::nan("")));
  // A records line separates its fields by spaces, so an identifier containing spaces could not be
  // told from several fields.
  EXPECT_FALSE(Report("bad id with spaces", 100));
  EXPECT_FALSE(PlayGamesService::BestScore().has_value());
  EXPECT_FALSE(std::filesystem::exists(RecordsPath())) << "nothing to write yet";
  EXPECT_TRUE(Post(100));
  EXPECT_TRUE(Report("ach.one", 100));
}

TEST_F(PlayGamesTest, BestScoresAndAchievementsSurviveARestart) {
  SignIn();
  // Fixes the device clock, so the times stored with scores and unlocks can be compared exactly.
  Device::SetNow(std::chrono::system_clock::time_point(std::chrono::seconds(1700000000)));
  EXPECT_TRUE(Post(500));
  EXPECT_TRUE(Post(1500));
  EXPECT_TRUE(Post(900));
  EXPECT_TRUE(Post(1500));  // the same score again is not a second row
  EXPECT_TRUE(Report("ach.one", 100));
  EXPECT_TRUE(Report("ach.two", 40));
  // The report itself succeeds, but the stored value stays at the higher 40.
  EXPECT_TRUE(Report("ach.two", 10));  // progress never goes back

  Restart();
  std::vector<LeaderboardEntry> scores = PlayGamesService::Scores();
  ASSERT_EQ(scores.size(), 3u);
  EXPECT_EQ(scores[0].score, 1500);
  EXPECT_EQ(scores[1].score, 900);
  EXPECT_EQ(scores[2].score, 500);
  EXPECT_EQ(scores[0].postedAt, 1700000000);
  AchievementState one = PlayGamesService::Achievement("ach.one");
  EXPECT_TRUE(one.unlocked);
  EXPECT_EQ(one.unlockedAt, 1700000000);
  AchievementState two = PlayGamesService::Achievement("ach.two");
  EXPECT_FALSE(two.unlocked);
  EXPECT_DOUBLE_EQ(two.percent, 40);
  EXPECT_FALSE(PlayGamesService::Achievement("ach.three").unlocked);
}

TEST_F(PlayGamesTest, TheBoardKeepsOnlyTheBestTenScores) {
  SignIn();
  // Posts 100 to 1200 in rising order, so each new score ranks first. Ten rows hold 1200 down to
  // 300, and 200 and 100 fall off the end.
  for (int i = 1; i <= 12; ++i) EXPECT_TRUE(Post(i * 100));
  std::vector<LeaderboardEntry> scores = PlayGamesService::Scores();
  ASSERT_EQ(scores.size(), size_t(PlayGamesService::kLeaderboardRows));
  EXPECT_EQ(scores.front().score, 1200);
  EXPECT_EQ(scores.back().score, 300);
  EXPECT_TRUE(Post(50));  // accepted, but it does not rank
  EXPECT_EQ(PlayGamesService::Scores().back().score, 300);
}

TEST_F(PlayGamesTest, ASecondWriteReplacesTheFileWholeAndLeavesNoTemporaryFile) {
  SignIn();
  ASSERT_TRUE(Post(100));
  struct stat first {};
  ASSERT_EQ(::stat(RecordsPath().c_str(), &first), 0);
  ASSERT_TRUE(Report("ach.three", 100));
  struct stat second {};
  ASSERT_EQ(::stat(RecordsPath().c_str(), &second), 0);
  // Rewriting a file in place keeps its inode number, while renaming a new file over it brings a
  // new one.
  EXPECT_NE(first.st_ino, second.st_ino) << "the new state is a new file renamed into place";
  // Only the owner may read and write the file.
  EXPECT_EQ(second.st_mode & 0777, 0600u);
  std::string text = ReadText(RecordsPath());
  // The space after the number makes this match a score of exactly 100 and not the start of 1000.
  EXPECT_NE(text.find("score 100 "), std::string::npos);
  EXPECT_NE(text.find("achievement ach.three 100 "), std::string::npos);
  for (const auto& entry : std::filesystem::directory_iterator(tw.dataDir()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(PlayGamesTest, AWriteThatCannotHappenKeepsWhatIsThereAndTheOldState) {
  SignIn();
  ASSERT_TRUE(Post(100));
  // Something that cannot be replaced now stands where the file goes.
  std::filesystem::remove(RecordsPath());
  // A rename cannot put a file in the place of a directory, so the last step of the write has to
  // fail.
  std::filesystem::create_directories(RecordsPath() + "/inside");
  EXPECT_FALSE(Post(200));
  // A score that could not be stored must not count in memory either, or the board would show 200
  // now and lose it at the next start.
  EXPECT_EQ(PlayGamesService::BestScore(), 100);
  EXPECT_TRUE(std::filesystem::is_directory(RecordsPath() + "/inside"));
  EXPECT_TRUE(tw.log().Contains("cannot write the play-games records"));
  for (const auto& entry : std::filesystem::directory_iterator(tw.dataDir()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

struct DamagedCase {
  const char* what;
  // A std::string with its length given, because one case begins with a zero byte and a C string
  // would end there.
  std::string contents;
};

TEST_F(PlayGamesTest, ADamagedFileReadsAsEmptyAndIsKeptAsideByTheNextGoodState) {
  // The header with version 1 is the valid one. A single bad line voids the whole file: in the
  // case with the bonus line, the well-formed score of 5 before it must not be taken over either.
  const DamagedCase cases[] = {
      {"empty", ""},
      {"another header", "gearline-playgames 9\nscore 5 0\n"},
      {"a bad number", "gearline-playgames 1\nscore five 0\n"},
      {"a percent over 100", "gearline-playgames 1\nachievement ach.one 250 0\n"},
      {"a percent that is no number", "gearline-playgames 1\nachievement ach.one nan 0\n"},
      {"a line of another kind", "gearline-playgames 1\nscore 5 0\nbonus 7\n"},
      {"binary garbage", std::string("\0\xff\x01garbage", 10)},
      {"a file far too large", "gearline-playgames 1\n" + std::string(300 * 1024, '#')},
  };
  for (const DamagedCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes the copy kept by the previous case, which could otherwise stand in for one that this
    // case failed to make.
    std::filesystem::remove(RecordsPath() + ".damaged");
    std::ofstream(RecordsPath(), std::ios::binary | std::ios::trunc) << c.contents;
    // Cleared so that the message looked for below comes from this case.
    tw.log().Clear();
    Restart();
    EXPECT_FALSE(PlayGamesService::BestScore().has_value());
    EXPECT_FALSE(PlayGamesService::Achievement("ach.one").unlocked);
    EXPECT_TRUE(tw.log().Contains("cannot be used"));
    EXPECT_EQ(ReadText(RecordsPath()), c.contents) << "reading leaves the file alone";
    // The first successful write is what moves the damaged file aside. Until then it stays under
    // its own name.
    ASSERT_TRUE(Post(42));
    EXPECT_EQ(ReadText(RecordsPath() + ".damaged"), c.contents);
    // Starts again from the new file, which must now load although a damaged copy lies beside it.
    Restart();
    EXPECT_EQ(PlayGamesService::BestScore(), 42);
  }
}

TEST_F(PlayGamesTest, OnlyARegularFileIsRead) {
  // A directory under the records file's name can be opened on some paths but holds no records, so
  // it has to be recognised by its kind.
  std::filesystem::create_directory(RecordsPath());
  Restart();
  EXPECT_FALSE(PlayGamesService::BestScore().has_value());
  EXPECT_TRUE(tw.log().Contains("not a regular file"));
  std::filesystem::remove(RecordsPath());

  std::string elsewhere = tw.dataDir() + "/elsewhere.txt";
  std::ofstream(elsewhere) << "gearline-playgames 1\nscore 77 0\n";
  // The target holds a valid score of 77, so following the link would show up as a best score.
  std::filesystem::create_symlink(elsewhere, RecordsPath());
  Restart();
  EXPECT_FALSE(PlayGamesService::BestScore().has_value()) << "a link is not followed";
  ASSERT_TRUE(Post(5));
  // The write replaces the link itself, so the file it pointed to keeps its contents.
  EXPECT_EQ(ReadText(elsewhere), "gearline-playgames 1\nscore 77 0\n") << "nor written through";
}

TEST_F(PlayGamesTest, TheBoardShowsScoresAndDatesAtTheEndsOfTheirRange) {
  // Both fields of the first and last score line sit at the limits of a signed 64-bit number. The
  // dates have no text check of their own: the screen has to open with them.
  std::ofstream(RecordsPath(), std::ios::binary | std::ios::trunc)
      << "gearline-playgames 1\n"
         "score 9223372036854775807 9223372036854775807\n"
         "score 0 0\n"
         "score -9223372036854775808 -9223372036854775808\n";
  Restart();
  ASSERT_EQ(PlayGamesService::Scores().size(), 3u);
  PlayGamesService::ShowLeaderboardUI("board");
  tw.Frames(1);
  GameObject* board = GameObject::Find("PlayGamesLeaderboard");
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(TextBelow(*board, "Subtitle"), "Your best: 9,223,372,036,854,775,807");
  EXPECT_EQ(TextBelow(*ChildNamed(*board, "Row[1]"), "Score"), "0");
  // The size of the lowest value is one more than int64_t can hold, so the formatter cannot simply
  // negate the number and print it.
  EXPECT_EQ(TextBelow(*ChildNamed(*board, "Row[2]"), "Score"), "-9,223,372,036,854,775,808");
}

// Reads the back key in Update, as a screen below the overlay does.
class BackKeyReader : public Component {
 public:
  int backPresses = 0;
  // Counts the frames in which a press gets through to the game.
  void Update() override { backPresses += Input::GetKeyDown(KeyCode::Escape); }
};

TEST_F(PlayGamesTest, TheScreensOpenOnlyWhenSignedInAndCloseByButtonAndBackKey) {
  auto* below = CreateGameObject("Below").AddComponent<BackKeyReader>();
  PlayGamesService::Activate();
  PlayGamesService::ShowLeaderboardUI("board");
  EXPECT_EQ(PlayGamesService::ShowingScreen(), PlayGamesService::Screen::None);

  SignIn();
  ASSERT_TRUE(Post(1234));
  // Signed in by now, so only the unknown board name keeps the screen closed.
  PlayGamesService::ShowLeaderboardUI("other");
  EXPECT_EQ(PlayGamesService::ShowingScreen(), PlayGamesService::Screen::None);
  PlayGamesService::ShowLeaderboardUI("board");
  tw.Frames(1);
  ASSERT_EQ(PlayGamesService::ShowingScreen(), PlayGamesService::Screen::Leaderboard);
  GameObject* board = GameObject::Find("PlayGamesLeaderboard");
  ASSERT_NE(board, nullptr);
  GameObject* row = ChildNamed(*board, "Row[0]");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(TextBelow(*row, "Rank"), "#1");
  EXPECT_EQ(TextBelow(*row, "Score"), "1,234");
  // One posted score gives one row; unused places on the board are not drawn.
  EXPECT_EQ(ChildNamed(*board, "Row[1]"), nullptr);

  Input::QueueKey(KeyCode::Escape, true);
  tw.Frames(1);
  Input::QueueKey(KeyCode::Escape, false);
  tw.Frames(1);
  EXPECT_EQ(PlayGamesService::ShowingScreen(), PlayGamesService::Screen::None);
  EXPECT_EQ(below->backPresses, 0) << "the overlay took the back key";
  EXPECT_EQ(GameObject::Find("PlayGamesLeaderboard"), nullptr);

  ASSERT_TRUE(Report("ach.one", 100));
  ASSERT_TRUE(Report("ach.two", 40));
  PlayGamesService::ShowAchievementsUI();
  tw.Frames(1);
  ASSERT_EQ(PlayGamesService::ShowingScreen(), PlayGamesService::Screen::Achievements);
  GameObject* list = GameObject::Find("PlayGamesAchievements");
  ASSERT_NE(list, nullptr);
  // Only ach.one counts as unlocked, since 40 percent of ach.two is still progress.
  EXPECT_EQ(TextBelow(*list, "Subtitle"), "1 of 6 unlocked");
  // Each state has its own words and its own icon.
  GameObject* unlocked = ChildNamed(*list, "Achievement[0]");
  GameObject* progress = ChildNamed(*list, "Achievement[1]");
  GameObject* locked = ChildNamed(*list, "Achievement[2]");
  ASSERT_TRUE(unlocked && progress && locked);
  // rfind from position 0 can match only at the start, so this checks the beginning of the text
  // and leaves the rest of it open.
  EXPECT_EQ(TextBelow(*unlocked, "State").rfind("UNLOCKED ", 0), 0u);
  EXPECT_EQ(TextBelow(*progress, "State"), "40%");
  EXPECT_EQ(TextBelow(*locked, "State"), "LOCKED");
  ASSERT_NE(ChildNamed(*progress, "ProgressBar"), nullptr);
  // The fill amount runs from 0 to 1, so 40 percent becomes 0.4.
  EXPECT_FLOAT_EQ(ChildNamed(*progress, "ProgressBar")->GetComponent<Image>()->fillAmount, 0.4f);
  EXPECT_EQ(ChildNamed(*locked, "ProgressBar"), nullptr);
  EXPECT_EQ(ChildNamed(*unlocked, "Glyph")->GetComponent<Image>()->sprite->name, "Check");
  EXPECT_EQ(ChildNamed(*locked, "Glyph")->GetComponent<Image>()->sprite->name, "Lock");
  GameObject* close = GameObject::Find("CloseButton");
  ASSERT_NE(close, nullptr);
  close->GetComponent<Button>()->Press();
  tw.Frames(1);
  EXPECT_EQ(PlayGamesService::ShowingScreen(), PlayGamesService::Screen::None);

  Input::QueueKey(KeyCode::Escape, true);
  tw.Frames(1);
  // The same reader now counts the key, so its earlier 0 came from the overlay and not from a
  // reader that never worked.
  EXPECT_EQ(below->backPresses, 1) << "with no overlay the back key reaches the game";
}

}  // namespace
