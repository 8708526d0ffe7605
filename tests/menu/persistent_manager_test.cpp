// The two bases of the objects that live for the whole run: Singleton<T> registers the first
// instance and never searches; PersistentManager<T> also adopts one found in the loaded scenes
// while none is registered.

#include "menu/persistent_manager.h"

#include <gtest/gtest.h>

#include "support/test_world.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

// Counts its adoptions, as the reward manager registers itself as the rewarded-ad listener.
class Keeper : public PersistentManager<Keeper> {
 public:
  int adopted = 0;

 private:
  void OnAdopted() override { ++adopted; }
};

// A manager that has not registered itself yet (its own Awake does nothing).
class Unclaimed : public PersistentManager<Unclaimed> {
 public:
  void Awake() override {}
  int adopted = 0;

 private:
  void OnAdopted() override { ++adopted; }
};

// The same for the base whose accessor never searches.
class Plain : public Singleton<Plain> {
 public:
  void Awake() override {}
};

template <typename T>
T* Make(const char* name) {
  return CreateGameObject(name).AddComponent<T>();
}

class PersistentManagerTest : public WorldTest {
 protected:
  void SetUp() override {
    tw.AddScene("First", [] {});
    other = tw.AddScene("Other", [] { Make<Keeper>("KeeperCopy"); });
    tw.world().LoadFirstScene();
    tw.Frames(1);
  }
  int other = 0;
};

}  // namespace

TEST_F(PersistentManagerTest, TheFirstManagerWinsSurvivesLoadsAndLaterCopiesDestroyTheirObject) {
  Keeper* first = Make<Keeper>("Keeper");
  EXPECT_EQ(Keeper::Instance(), first);
  EXPECT_EQ(first->adopted, 1);
  Ref<GameObject> copy(Make<Keeper>("Copy")->gameObject());
  SceneManager::LoadScene(other);
  tw.Frames(2);
  EXPECT_FALSE(copy);
  EXPECT_EQ(Keeper::Instance(), first);
  EXPECT_EQ(FindObjectsOfType<Keeper>().size(), 1u) << "the copy the next scene brings goes too";
  EXPECT_TRUE(first->gameObject().SurvivesLoads());
  EXPECT_EQ(first->adopted, 1) << "adopted once";

  // Once it is gone, the next one created takes its place.
  Destroy(&first->gameObject());
  tw.Frames(1);
  EXPECT_EQ(Keeper::Instance(), nullptr);
  Keeper* next = Make<Keeper>("Next");
  EXPECT_EQ(Keeper::Instance(), next);
  EXPECT_EQ(next->adopted, 1);
}

TEST_F(PersistentManagerTest, WithNoneRegisteredTheAccessorAdoptsOneFromTheLoadedScenes) {
  EXPECT_EQ(Unclaimed::Instance(), nullptr) << "none exists: the accessor creates none";
  Unclaimed* found = Make<Unclaimed>("Unclaimed");
  EXPECT_FALSE(found->gameObject().SurvivesLoads());
  EXPECT_EQ(Unclaimed::Instance(), found);
  EXPECT_TRUE(found->gameObject().SurvivesLoads());
  EXPECT_EQ(found->adopted, 1);
  EXPECT_EQ(Unclaimed::Instance(), found);
  EXPECT_EQ(found->adopted, 1) << "a registered manager is returned, not adopted again";

  // Singleton's accessor returns only what registered itself.
  Make<Plain>("Plain");
  EXPECT_EQ(Plain::Instance(), nullptr);
}
