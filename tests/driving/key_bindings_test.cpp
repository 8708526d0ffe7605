#include "driving/key_bindings.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/prefs_store.h"
#include "support/test_world.h"

using namespace engine;
using key_bindings::Action;

namespace {

class KeyBindings : public testing_support::WorldTest {};

// Every key on some slot, once.
std::multiset<KeyCode> AllKeys() {
  std::multiset<KeyCode> keys;
  for (Action a : key_bindings::Actions())
    for (int s = 0; s < key_bindings::kSlots; ++s)
      if (KeyCode k = key_bindings::Key(a, s); k != KeyCode::None) keys.insert(k);
  return keys;
}

}  // namespace

TEST_F(KeyBindings, DefaultsAreTheArrowsWasdAndSpace) {
  EXPECT_EQ(key_bindings::Key(Action::Throttle, 0), KeyCode::Up);
  EXPECT_EQ(key_bindings::Key(Action::Throttle, 1), KeyCode::W);
  EXPECT_EQ(key_bindings::Key(Action::SteerLeft, 1), KeyCode::A);
  EXPECT_EQ(key_bindings::Key(Action::Nitro, 0), KeyCode::Space);
  EXPECT_EQ(key_bindings::Key(Action::Nitro, 1), KeyCode::None);
  EXPECT_EQ(key_bindings::Key(Action::Nitro, 2), KeyCode::None) << "a slot out of range";
  EXPECT_EQ(key_bindings::Key(static_cast<Action>(9), 0), KeyCode::None);
  EXPECT_EQ(key_bindings::StoreKey(Action::SteerRight, 1), "Key.SteerRight.2");
}

TEST_F(KeyBindings, AKeyInUseMovesSoNoActionLosesItsKeys) {
  // S brakes; binding it to throttle's first slot gives the brake throttle's old key, Up.
  ASSERT_TRUE(key_bindings::Bind(Action::Throttle, 0, KeyCode::S));
  EXPECT_EQ(key_bindings::Key(Action::Throttle, 0), KeyCode::S);
  EXPECT_EQ(key_bindings::Key(Action::Brake, 1), KeyCode::Up);
  std::multiset<KeyCode> keys = AllKeys();
  EXPECT_EQ(keys.size(), std::set<KeyCode>(keys.begin(), keys.end()).size())
      << "no key on two slots";
  // A free key on the empty nitro slot; then that key onto another action leaves it empty.
  ASSERT_TRUE(key_bindings::Bind(Action::Nitro, 1, KeyCode::N));
  ASSERT_TRUE(key_bindings::Bind(Action::SteerLeft, 0, KeyCode::N));
  EXPECT_EQ(key_bindings::Key(Action::Nitro, 1), KeyCode::Left);
  // Saved as key names, read again by a fresh run.
  EXPECT_EQ(PrefsStore::GetString("Key.Throttle.1"), "S");
  PrefsStore::Reset();
  EXPECT_EQ(key_bindings::Key(Action::Throttle, 0), KeyCode::S);
  key_bindings::ResetToDefaults();
  EXPECT_EQ(key_bindings::Key(Action::Throttle, 0), KeyCode::Up);
  EXPECT_EQ(key_bindings::Key(Action::Brake, 1), KeyCode::S);
  EXPECT_FALSE(PrefsStore::HasKey("Key.Throttle.1"));
}

TEST_F(KeyBindings, ReservedKeysAndBadSlotsAreRefusedAndBadStoredNamesReadAsDefaults) {
  for (KeyCode k :
       {KeyCode::Escape, KeyCode::F11, KeyCode::F12, KeyCode::F3, KeyCode::None, KeyCode::Count})
    EXPECT_FALSE(key_bindings::Bind(Action::Brake, 0, k)) << KeyCodeName(k);
  EXPECT_FALSE(key_bindings::Bind(Action::Brake, 2, KeyCode::B));
  EXPECT_FALSE(key_bindings::Bind(Action::Brake, -1, KeyCode::B));
  EXPECT_EQ(key_bindings::Key(Action::Brake, 0), KeyCode::Down);
  EXPECT_FALSE(PrefsStore::HasKey("Key.Brake.1")) << "a refusal writes nothing";
  struct Stored {
    const char* text;
    KeyCode reads;
  };
  const Stored cases[] = {
      {"Q", KeyCode::Q},   {"Escape", KeyCode::Down}, {"NoSuchKey", KeyCode::Down},
      {"", KeyCode::Down}, {"F11", KeyCode::Down},    {"None", KeyCode::None}};
  for (const Stored& c : cases) {
    PrefsStore::SetString("Key.Brake.1", c.text);
    EXPECT_EQ(key_bindings::Key(Action::Brake, 0), c.reads) << '"' << c.text << '"';
  }
  PrefsStore::SetInt("Key.Brake.1", 7);
  EXPECT_EQ(key_bindings::Key(Action::Brake, 0), KeyCode::Down) << "a number is no key name";
}

// The keys are read once for each change of the settings store: a key written straight into
// the store, or a store read again from its file, is seen at the next question.
TEST_F(KeyBindings, AChangeOfTheStoreIsSeenAtOnce) {
  EXPECT_EQ(key_bindings::Key(Action::Brake, 0), KeyCode::Down);
  PrefsStore::SetString(key_bindings::StoreKey(Action::Brake, 0), "K");
  EXPECT_EQ(key_bindings::Key(Action::Brake, 0), KeyCode::K);
  PrefsStore::DeleteKey(key_bindings::StoreKey(Action::Brake, 0));
  EXPECT_EQ(key_bindings::Key(Action::Brake, 0), KeyCode::Down);
  PrefsStore::SetString(key_bindings::StoreKey(Action::Brake, 0), "J");
  PrefsStore::Reset();  // read back from the file
  EXPECT_EQ(key_bindings::Key(Action::Brake, 0), KeyCode::J);
  PrefsStore::DeleteAll();
  EXPECT_EQ(key_bindings::Key(Action::Brake, 0), KeyCode::Down);
}
