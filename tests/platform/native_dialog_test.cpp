// The native dialog: its answers, the one shared completion event, and the game below it
// taking no input while it shows.

#include "platform/native_dialog.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/input.h"
#include "platform/services_fixture.h"

using namespace engine;
using testing_support::ServicesTest;

namespace {

// Holds what the dialog tests share: one standard request with a link, a listener that records the
// answers it hears, and a lookup for the dialog's buttons.
class NativeDialogTest : public ServicesTest {
 protected:
  DialogRequest Install() {
    return {"Install GPG App", "Do you want to install it?", "Yes", "No",
            "market://details?id=com.google.android.play.games"};
  }
  // Answers in the order they were heard. Tests compare the whole vector, so a repeated event
  // fails just as a wrong one does.
  std::vector<MessageState> heard;
  int Listen() {
    return NativeDialogPlugin::Subscribe([this](MessageState s) { heard.push_back(s); });
  }
  // Gives null when no dialog is up, and also when no object of that name carries a Button. The
  // visitor returns true only while nothing has been found.
  static Button* DialogButton(const char* name) {
    GameObject* dialog = GameObject::Find("NativeDialog");
    if (!dialog) return nullptr;
    Button* found = nullptr;
    dialog->VisitTree(false, [&](GameObject& go) {
      if (go.name == name) found = go.GetComponent<Button>();
      return found == nullptr;
    });
    return found;
  }
};

TEST_F(NativeDialogTest, YesOpensTheLinkBeforeEveryListenerHearsYes) {
  size_t openedWhenHeard = 0;
  int first = Listen();
  // Captures how many links had been opened at the moment of the event: 1 means the link went
  // first, while 0 would mean the listeners were told first.
  int second = NativeDialogPlugin::Subscribe(
      [&](MessageState) { openedWhenHeard = Device::OpenedURLs().size(); });
  NativeDialogPlugin::Show(Install());
  tw.Frames(1);
  ASSERT_TRUE(NativeDialogPlugin::Showing());
  ASSERT_NE(DialogButton("YesButton"), nullptr);
  DialogButton("YesButton")->Press();
  tw.Frames(1);
  EXPECT_EQ(heard, std::vector<MessageState>{MessageState::YES});
  EXPECT_EQ(openedWhenHeard, 1u);
  ASSERT_EQ(Device::OpenedURLs().size(), 1u);
  EXPECT_EQ(Device::OpenedURLs()[0], "market://details?id=com.google.android.play.games");
  EXPECT_FALSE(NativeDialogPlugin::Showing());
  EXPECT_EQ(GameObject::Find("NativeDialog"), nullptr);
  NativeDialogPlugin::Unsubscribe(first);
  NativeDialogPlugin::Unsubscribe(second);
}

TEST_F(NativeDialogTest, NoOpensNothingAndOtherAnswersRaiseNoEvent) {
  Listen();
  NativeDialogPlugin::Show(Install());
  tw.Frames(1);
  DialogButton("NoButton")->Press();
  tw.Frames(1);
  EXPECT_EQ(heard, std::vector<MessageState>{MessageState::NO});
  EXPECT_TRUE(Device::OpenedURLs().empty());

  heard.clear();
  NativeDialogPlugin::Show(Install());
  // 0 answers Yes and 1 answers No; 5 is neither, so the dialog closes without raising the event.
  NativeDialogPlugin::Answer(5);
  tw.Frames(1);
  EXPECT_TRUE(heard.empty());
  EXPECT_FALSE(NativeDialogPlugin::Showing()) << "the dialog goes with any answer";

  NativeDialogPlugin::Show({"T", "M", "Yes", "No", ""});
  // No frame runs between this call and the check, so the event has to be raised inside Answer
  // itself.
  NativeDialogPlugin::Answer(0);
  EXPECT_EQ(heard, std::vector<MessageState>{MessageState::YES});
  EXPECT_TRUE(Device::OpenedURLs().empty()) << "a dialog without a link opens nothing";
}

TEST_F(NativeDialogTest, ListenersThatLeftHearNothingEvenWhenAnotherRemovesThemMidEvent) {
  int victim = 0;
  int calledVictim = 0;
  // Takes victim by reference because its id is known only after the next Subscribe. The victim
  // subscribes later and is still waiting for its turn when it is removed, so a count of 0 shows
  // that a removal takes effect within the event already under way.
  NativeDialogPlugin::Subscribe([&](MessageState) { NativeDialogPlugin::Unsubscribe(victim); });
  victim = NativeDialogPlugin::Subscribe([&](MessageState) { ++calledVictim; });
  int gone = Listen();
  NativeDialogPlugin::Unsubscribe(gone);
  NativeDialogPlugin::Show(Install());
  NativeDialogPlugin::Answer(1);
  EXPECT_EQ(calledVictim, 0);
  EXPECT_TRUE(heard.empty());
  // Three listeners subscribed, one left before the event and one during it, which leaves the
  // remover alone.
  EXPECT_EQ(NativeDialogPlugin::ListenerCount(), 1);
}

// A button of the game and a reader of the back key, below the dialog.
class GameBelow : public Component {
 public:
  int clicks = 0, backPresses = 0;
  void Click() { ++clicks; }
  // Adds 1 for a frame in which the key is reported as just pressed, so a press that leaks through
  // in a single frame is still counted.
  void Update() override { backPresses += Input::GetKeyDown(KeyCode::Escape); }
};

TEST_F(NativeDialogTest, TheGameBelowTakesNoPointerAndNoBackKeyWhileItShows) {
  GameObject& canvas = CreateGameObject("GameCanvas");
  canvas.AddComponent<RectTransform>()->Stretch();
  canvas.AddComponent<Canvas>();
  GameObject& buttonObject = CreateGameObject("GameButton", &canvas.transform());
  // Stretched like its canvas, so that the corner point used below lies on this button.
  buttonObject.AddComponent<RectTransform>()->Stretch();
  buttonObject.AddComponent<Image>(Color::White());
  auto* game = buttonObject.AddComponent<GameBelow>();
  buttonObject.AddComponent<Button>()->onClick.AddCall(game, &GameBelow::Click);
  tw.Frames(1);
  Listen();

  NativeDialogPlugin::Show(Install());
  tw.Frames(1);
  Vector2 corner{20, 20};  // on the game's button, away from the dialog's panel
  EXPECT_NE(EventSystem::RaycastTop(corner), &buttonObject);
  Input::QueueMouseMove(corner);
  Input::QueueMouseButton(0, true);
  tw.Frames(1);
  Input::QueueMouseButton(0, false);
  tw.Frames(1);
  EXPECT_EQ(game->clicks, 0);

  Input::QueueKey(KeyCode::Escape, true);
  tw.Frames(1);
  Input::QueueKey(KeyCode::Escape, false);
  tw.Frames(1);
  // Covers the frame in which the key closes the dialog as well: the press that cancels it must
  // not also count for the game.
  EXPECT_EQ(game->backPresses, 0);
  EXPECT_FALSE(NativeDialogPlugin::Showing()) << "the back key cancels the dialog";
  EXPECT_TRUE(heard.empty()) << "a cancelled dialog gives no answer";

  // The pointer has not moved since the blocked click, so this is the same click at the same point
  // and only the dialog's absence makes the difference.
  Input::QueueMouseButton(0, true);
  tw.Frames(1);
  Input::QueueMouseButton(0, false);
  tw.Frames(1);
  EXPECT_EQ(game->clicks, 1) << "with the dialog gone the game takes input again";
}

// A click needs its press and its release on the same target. Here the press lands on the game's
// button and the release on the Yes button that has appeared over it, so neither may count it.
TEST_F(NativeDialogTest, AButtonPressedBeforeTheDialogAppearedClicksNeitherItNorTheDialog) {
  GameObject& canvas = CreateGameObject("GameCanvas");
  canvas.AddComponent<RectTransform>()->Stretch();
  canvas.AddComponent<Canvas>();
  GameObject& buttonObject = CreateGameObject("GameButton", &canvas.transform());
  buttonObject.AddComponent<RectTransform>()->Stretch();
  buttonObject.AddComponent<Image>(Color::White());
  auto* game = buttonObject.AddComponent<GameBelow>();
  buttonObject.AddComponent<Button>()->onClick.AddCall(game, &GameBelow::Click);
  tw.Frames(1);
  Listen();

  // The dialog is not there yet: find where its Yes button will be.
  NativeDialogPlugin::Show(Install());
  tw.Frames(1);
  ASSERT_NE(DialogButton("YesButton"), nullptr);
  Vector2 yes = PlacementOf(DialogButton("YesButton")->gameObject()).rect.center();
  NativeDialogPlugin::Answer(1);  // No
  tw.Frames(1);
  // Answering No above was itself heard; dropping it keeps the rehearsal out of the checks that
  // follow.
  heard.clear();
  ASSERT_FALSE(NativeDialogPlugin::Showing());

  Input::QueueMouseMove(yes);
  Input::QueueMouseButton(0, true);
  tw.Frames(1);
  NativeDialogPlugin::Show(Install());
  tw.Frames(1);
  // Proves that the release will land on Yes. Without this, an empty list of answers could simply
  // mean that the pointer missed the button.
  ASSERT_EQ(EventSystem::RaycastTop(yes), &DialogButton("YesButton")->gameObject());
  Input::QueueMouseButton(0, false);
  tw.Frames(1);
  EXPECT_TRUE(NativeDialogPlugin::Showing());
  EXPECT_TRUE(heard.empty()) << "the press began on the game, before the dialog";
  EXPECT_EQ(game->clicks, 0);
  EXPECT_TRUE(Device::OpenedURLs().empty());

  // A whole press and release on Yes does answer, so the silence before came from where the press
  // began and not from a dead button.
  Input::QueueMouseButton(0, true);
  tw.Frames(1);
  Input::QueueMouseButton(0, false);
  tw.Frames(1);
  EXPECT_EQ(heard, std::vector<MessageState>{MessageState::YES});
  EXPECT_EQ(game->clicks, 0);
}

}  // namespace

namespace {

// Two dialogs stacked: each one's own listener hears only its answer, after the shared event.
TEST_F(NativeDialogTest, ADialogsOwnListenerHearsOnlyItsAnswerAfterTheSharedEvent) {
  Listen();
  std::vector<std::pair<char, MessageState>> own;
  NativeDialogPlugin::Show({"Lower", "M", "Yes", "No", ""}, [&](MessageState s) {
    own.emplace_back('L', s);
    // The lower dialog is answered second. By then the shared listener has heard NO for the upper
    // one and YES for this one, hence 2.
    EXPECT_EQ(heard.size(), 2u) << "the shared event came first";
  });
  NativeDialogPlugin::Show({"Upper", "M", "Yes", "No", ""},
                           [&](MessageState s) { own.emplace_back('U', s); });
  // An answer goes to the dialog shown last, so this one is for Upper and the next one reaches
  // Lower.
  NativeDialogPlugin::Answer(1);
  ASSERT_EQ(own.size(), 1u);
  EXPECT_EQ(own[0], std::make_pair('U', MessageState::NO));
  NativeDialogPlugin::Answer(0);
  ASSERT_EQ(own.size(), 2u);
  EXPECT_EQ(own[1], std::make_pair('L', MessageState::YES));

  NativeDialogPlugin::Show({"Cancelled", "M", "Yes", "No", ""},
                           [&](MessageState s) { own.emplace_back('C', s); });
  // -1 closes the dialog without an answer, so its own listener stays silent and the count remains
  // 2.
  NativeDialogPlugin::Answer(-1);
  EXPECT_EQ(own.size(), 2u) << "a dialog gone without an answer tells nobody";
  EXPECT_FALSE(NativeDialogPlugin::Showing());
}

}  // namespace
