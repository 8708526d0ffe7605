/*
 * Exercises an engine's scene runtime through its public calls: hook order, object lookup,
 * destruction, coroutines and timed invokes, scene loading, transforms and prefab instantiation.
 * Tests build objects with small probe components, move time on with the fixture's tw (Frames for
 * whole frames, Advance for seconds), then compare counters or the shared g_events log with exact
 * expectations. Because that log is one global that any live world's Recorders append to, tests
 * clear it after setup so that only the calls under test remain. Later tables give each row a
 * world of its own, so no objects carry over from row to row.
 */
#include "platform/scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_world.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

// Order matters here: most checks compare the whole vector, so one extra, missing or swapped hook
// fails the test.
std::vector<std::string> g_events;

// Records its hooks as "object:Hook".
class Recorder : public Component {
 public:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override {
    Note("Update");
    ++updates;
  }
  // Counted but not logged, so the expected event lists don't depend on how many fixed steps fall
  // into a frame.
  void FixedUpdate() override { ++fixedUpdates; }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  int updates = 0;
  int fixedUpdates = 0;

 private:
  // The name is read when the hook runs, so two Recorders on one object write identical entries
  // and can only be told apart by how many there are.
  void Note(const char* hook) { g_events.push_back(gameObject().name + ":" + hook); }
};

// Has no hooks and leaves no events; it serves only as a type to look up or refer to.
class Marker : public Component {};

class Waiter : public Component {
 public:
  // Only what is exposed here can be reached by name. The coroutines below are left out because
  // tests call them directly and hand the result to StartCoroutine.
  Waiter() {
    Expose("Ping", &Waiter::Ping);
    Expose("Add", &Waiter::Add);
  }
  void Ping() { ++pings; }
  void Add(int n) { total += n; }
  int pings = 0;
  int total = 0;
  int steps = 0;
  // Stays -1 until RealSeconds resumes, so a wait that did not finish can't be mistaken for one
  // that ended in a real frame.
  long resumedFrame = -1;

  Routine GameSeconds(float s) {
    co_await wait::seconds(s);
    ++steps;
  }
  Routine RealSeconds(float s) {
    co_await wait::realtime(s);
    resumedFrame = Time::frameCount;
    ++steps;
  }
  // Has no exit of its own, so it can only be ended from outside, by destroying its component or
  // deactivating the object.
  Routine Forever() {
    for (;;) {
      co_await wait::nextFrame();
      ++steps;
    }
  }
};

// A single instance that survives loads; later copies remove themselves in Awake.
class Keeper : public Component {
 public:
  // Static, so it outlives a single test; tests that use Keeper set it to null first, or a stale
  // pointer would make their first Keeper remove itself as a copy.
  static inline Keeper* instance = nullptr;
  void Awake() override {
    if (instance) {
      // The copy returns before it touches instance or asks to survive loads, so the first Keeper
      // stays the registered one.
      Destroy(&gameObject());
      return;
    }
    instance = this;
    DontDestroyOnLoad(&gameObject());
  }
  void OnDestroy() override {
    // A copy gets here with instance pointing at the first Keeper; without the comparison its end
    // would unregister the survivor.
    if (instance == this) instance = nullptr;
  }
};

class SceneRuntime : public WorldTest {
 protected:
  void SetUp() override { g_events.clear(); }
};

}  // namespace

TEST_F(SceneRuntime, HookOrderOnLoadAndOnActivation) {
  tw.AddScene("Level", [] {
    GameObject& a = CreateGameObject("A");
    a.AddComponent<Recorder>();
    GameObject& b = CreateGameObject("B", &a.transform());
    b.AddComponent<Recorder>();
    // B gets its Recorder while still active and is hidden only afterwards, yet no B hook is
    // expected on load. That holds only if hooks wait until the scene's build function has
    // returned.
    b.SetActive(false);
  });
  tw.world().LoadFirstScene();
  EXPECT_EQ(g_events, (std::vector<std::string>{"A:Awake", "A:OnEnable"}));

  g_events.clear();
  tw.Frames(1);
  EXPECT_EQ(g_events, (std::vector<std::string>{"A:Start", "A:Update"}));

  g_events.clear();
  // B is reached as A's child because GameObject::Find does not return inactive objects.
  GameObject::Find("A")->transform().GetChild(0)->gameObject().SetActive(true);
  EXPECT_EQ(g_events, (std::vector<std::string>{"B:Awake", "B:OnEnable"}));
  g_events.clear();
  tw.Frames(1);
  // A precedes B in update order, yet B:Start comes before A:Update: starts form a pass of their
  // own ahead of the updates.
  EXPECT_EQ(g_events, (std::vector<std::string>{"B:Start", "A:Update", "B:Update"}))
      << "every pending Start runs before the frame's Updates";

  g_events.clear();
  // Only A is switched off, but B goes inactive with it, parent first.
  GameObject::Find("A")->SetActive(false);
  EXPECT_EQ(g_events, (std::vector<std::string>{"A:OnDisable", "B:OnDisable"}));
}

TEST_F(SceneRuntime, HiddenObjectsGetNoUpdateAndAreNotFound) {
  tw.AddScene("Level", [] {
    GameObject& shown = CreateGameObject("Shown");
    shown.tag = "Finish";
    shown.AddComponent<Recorder>();
    GameObject& hidden = CreateGameObject("Hidden");
    hidden.tag = "gameover";
    hidden.AddComponent<Recorder>();
    hidden.AddComponent<Marker>();
    hidden.SetActive(false);
  });
  tw.world().LoadFirstScene();
  tw.Frames(3);
  EXPECT_EQ(FindObjectsOfType<Recorder>().size(), 1u);
  EXPECT_EQ(FindObjectOfType<Marker>(), nullptr);
  // Passing true includes inactive objects, which proves that the null above came from Hidden
  // being inactive and not from a missing Marker.
  ASSERT_NE(FindObjectOfType<Marker>(true), nullptr);
  EXPECT_EQ(FindObjectOfType<Recorder>()->updates, 3);
  EXPECT_EQ(GameObject::Find("Hidden"), nullptr);
  EXPECT_EQ(GameObject::FindWithTag("gameover"), nullptr);
  EXPECT_NE(GameObject::FindWithTag("Finish"), nullptr);
  // Even with inactive objects included, the first match is Shown with 3 updates; Hidden's
  // Recorder would report 0.
  EXPECT_EQ(FindObjectOfType<Recorder>(true)->updates, 3);
}

TEST_F(SceneRuntime, DestroyedTargetEmptiesRefButKeepsItsClass) {
  GameObject& go = CreateGameObject("Doomed");
  // The Ref is typed on the base class, so Type() has to report the object's real class, Marker,
  // and must still do so once the target is gone.
  Ref<Component> ref(go.AddComponent<Marker>());
  Ref<GameObject> objectRef(go);
  Destroy(&go);
  EXPECT_TRUE(ref) << "destroys take effect at the end of the frame";
  tw.Frames(1);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(objectRef);
  EXPECT_TRUE(ref == nullptr);
  ASSERT_NE(ref.Type(), nullptr);
  EXPECT_EQ(*ref.Type(), typeid(Marker));
  EXPECT_EQ(ClassNameOf(*ref.Type()), "Marker");
  // Needs a second, living Marker, since SameClassAs compares the class remembered by an emptied
  // Ref with that of a filled one.
  Ref<Component> other(CreateGameObject("Other").AddComponent<Marker>());
  EXPECT_TRUE(ref.SameClassAs(other));
}

TEST_F(SceneRuntime, SetActiveThroughAReferenceSkipsAnEmptyOrDestroyedOne) {
  GameObject& shown = CreateGameObject("Shown");
  GameObject& gone = CreateGameObject("Gone");
  Ref<GameObject> goneRef(&gone);
  Destroy(&gone);
  tw.Frames(1);
  ASSERT_FALSE(goneRef);
  SetActive(Ref<GameObject>(&shown), false);
  // This call and the next pass a destroyed and an empty reference; both must do nothing, and
  // shown must keep the state set just before.
  SetActive(goneRef, true);
  SetActive(Ref<GameObject>(), true);
  EXPECT_FALSE(shown.activeSelf());
  SetActive(Ref<GameObject>(&shown), true);
  EXPECT_TRUE(shown.activeSelf());
}

TEST_F(SceneRuntime, GameTimeStandsStillAtScaleZeroWhileRealTimeGoesOn) {
  GameObject& go = CreateGameObject("Waits");
  // Three Waiters on one object keep the counters apart, so each kind of wait can be checked
  // alone.
  auto* game = go.AddComponent<Waiter>();
  auto* real = go.AddComponent<Waiter>();
  auto* invoked = go.AddComponent<Waiter>();
  Time::timeScale = 0.0f;
  game->StartCoroutine(game->GameSeconds(0.5f));
  real->StartCoroutine(real->RealSeconds(0.5f));
  invoked->Invoke("Ping", 0.5f);
  invoked->InvokeRepeating("Add", 0.1f, 0.1f);  // takes an int: an error, never scheduled
  // At scale 0 two real seconds add nothing to game time: the 0.5 s real-time wait finishes, while
  // the game-time wait and the Invoke have not moved.
  tw.Advance(2.0f);
  EXPECT_EQ(game->steps, 0);
  EXPECT_EQ(invoked->pings, 0);
  EXPECT_EQ(real->steps, 1);
  EXPECT_FLOAT_EQ(Time::time, 0.0f);

  Time::timeScale = 1.0f;
  // Game time reaches 0.4 here, short of the 0.5 s delay, and about 0.6 after the next Advance, so
  // both waiters fire in between.
  tw.Advance(0.4f);
  EXPECT_EQ(game->steps, 0);
  tw.Advance(0.2f);
  EXPECT_EQ(game->steps, 1);
  EXPECT_EQ(invoked->pings, 1);
}

TEST_F(SceneRuntime, FixedStepsFollowTheClockScale) {
  GameObject& go = CreateGameObject("Physics");
  auto* rec = go.AddComponent<Recorder>();
  tw.Advance(1.0f);
  // Fixed steps come at 60 per game second. One real second at scale 0.5 therefore adds 30, giving
  // 90, and one at scale 0 adds none.
  EXPECT_EQ(rec->fixedUpdates, 60) << "Start runs before the first fixed step";
  Time::timeScale = 0.5f;
  tw.Advance(1.0f);
  EXPECT_EQ(rec->fixedUpdates, 60 + 30);
  Time::timeScale = 0.0f;
  tw.Advance(1.0f);
  EXPECT_EQ(rec->fixedUpdates, 60 + 30);
}

TEST_F(SceneRuntime, ZeroSecondRealTimeWaitResumesNextFrame) {
  auto* w = CreateGameObject("W").AddComponent<Waiter>();
  tw.Frames(1);
  long started = Time::frameCount;
  w->StartCoroutine(w->RealSeconds(0.0f));
  // A zero wait still suspends: StartCoroutine runs the body up to the co_await, and the step is
  // counted in the following frame, not inside the call.
  EXPECT_EQ(w->steps, 0);
  tw.Frames(1);
  EXPECT_EQ(w->steps, 1);
  EXPECT_EQ(w->resumedFrame, started + 1);
}

TEST_F(SceneRuntime, RoutineEndsWithItsComponentOrDeactivation) {
  GameObject& go = CreateGameObject("R");
  auto* a = go.AddComponent<Waiter>();
  auto* b = go.AddComponent<Waiter>();
  a->StartCoroutine(a->Forever());
  RoutineHandle handle = b->StartCoroutine(b->Forever());
  tw.Frames(3);
  EXPECT_EQ(a->steps, 3);
  EXPECT_TRUE(handle.IsRunning());

  Destroy(a);
  tw.Frames(2);
  // Of the two endless routines only b's is left; a's was dropped with its component although the
  // GameObject lives on.
  EXPECT_EQ(tw.world().PendingRoutineCount(), 1);

  go.SetActive(false);
  EXPECT_FALSE(handle.IsRunning());
  // Saved because b has been stepping all along; the check is that the count stops growing, not
  // that it has a given value.
  int before = b->steps;
  go.SetActive(true);
  tw.Frames(2);
  EXPECT_EQ(b->steps, before) << "a deactivated object's routines do not come back";
  EXPECT_EQ(tw.world().PendingRoutineCount(), 0);

  GameObject& hidden = CreateGameObject("Hidden");
  hidden.SetActive(false);
  auto* c = hidden.AddComponent<Waiter>();
  // Starting on an inactive object is refused with a log entry, and the caller still gets a handle
  // that can be asked and answers not running.
  EXPECT_FALSE(c->StartCoroutine(c->Forever()).IsRunning());
  EXPECT_TRUE(tw.log().Contains("Coroutine couldn't be started"));
}

TEST_F(SceneRuntime, PersistentObjectsSurviveLoadsAndCopiesDestroyThemselves) {
  Keeper::instance = nullptr;
  // Both scenes use the same builder, so loading the second makes another AudioManager beside the
  // surviving one, which is the case Keeper has to resolve.
  auto build = [] {
    GameObject& keeper = CreateGameObject("AudioManager");
    keeper.AddComponent<Keeper>();
    CreateGameObject("SceneOnly").AddComponent<Recorder>();
  };
  tw.AddScene("First", build);
  tw.AddScene("Second", build);
  tw.world().LoadFirstScene();
  Keeper* first = Keeper::instance;
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->gameObject().SurvivesLoads());

  SceneManager::LoadScene("Second");
  // The load takes effect at the end of the first frame; the second gives the new copy's Destroy
  // time to take effect before objects are counted.
  tw.Frames(2);
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "Second");
  EXPECT_EQ(Keeper::instance, first);
  int keepers = 0;
  tw.world().VisitObjects(true, [&](GameObject& go) {
    keepers += go.name == "AudioManager";
    return true;
  });
  EXPECT_EQ(keepers, 1);
  EXPECT_EQ(FindObjectsOfType<Recorder>().size(), 1u) << "the first scene's objects are gone";
  EXPECT_EQ(GameObject::Find("AudioManager"), &first->gameObject());
}

TEST_F(SceneRuntime, AsyncLoadStretchedPastTwoSeconds) {
  tw.AddScene("Boot", [] {});
  tw.AddScene("Menu", [] { CreateGameObject("MenuRoot"); });
  tw.world().LoadFirstScene();
  SceneManager::SetAsyncLoadDuration(2.5f);
  auto op = SceneManager::LoadSceneAsync("Menu");
  // After 2.0 of the 2.5 seconds the old scene must still be active; the later 0.6 brings the
  // total to 2.6, just past the end.
  tw.Advance(2.0f);
  EXPECT_FALSE(op->isDone);
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "Boot");
  EXPECT_GT(op->progress, 0.5f);
  tw.Advance(0.6f);
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "Menu");
  EXPECT_EQ(SceneManager::GetActiveSceneIndex(), 1);
  EXPECT_NE(GameObject::Find("MenuRoot"), nullptr);
}

TEST_F(SceneRuntime, QueuedAsyncLoadsRunOneAfterTheOther) {
  int builds = 0;
  tw.AddScene("Boot", [] {});
  tw.AddScene("Menu", [&] { ++builds; });
  tw.world().LoadFirstScene();
  SceneManager::SetAsyncLoadDuration(1.0f);
  auto first = SceneManager::LoadSceneAsync("Menu");
  tw.Advance(0.5f);
  auto second = SceneManager::LoadSceneAsync("Menu");
  // At 1.1 s the first load is over its 1.0 s, while the second, requested at 0.5, has had 0.6 s
  // at most. The next Advance brings the clock to 2.2, enough for two full loads in a row.
  tw.Advance(0.6f);
  EXPECT_TRUE(first->isDone);
  EXPECT_FALSE(second->isDone);
  EXPECT_EQ(builds, 1);
  tw.Advance(1.1f);
  EXPECT_TRUE(second->isDone);
  // Loading the scene that is already active still runs its build function again.
  EXPECT_EQ(builds, 2);
}

TEST_F(SceneRuntime, UnknownSceneIsLoggedAndNothingLoads) {
  tw.AddScene("Boot", [] { CreateGameObject("BootRoot"); });
  tw.world().LoadFirstScene();
  struct Case {
    std::function<void()> request;
    const char* logged;
  };
  // Declared outside the table because the two async rows assign it through a reference; the
  // checks after the loop see the operation from the last row, index -1.
  std::shared_ptr<AsyncOperation> op;
  const Case cases[] = {
      {[] { SceneManager::LoadScene("Nowhere"); }, "Scene 'Nowhere' couldn't be loaded"},
      {[] { SceneManager::LoadScene(7); }, "build index 7"},
      {[&] { op = SceneManager::LoadSceneAsync("Nowhere2"); }, "Scene 'Nowhere2'"},
      {[&] { op = SceneManager::LoadSceneAsync(-1); }, "build index -1"},
  };
  for (const Case& c : cases) {
    c.request();
    tw.Frames(2);
    EXPECT_TRUE(tw.log().Contains(c.logged)) << c.logged;
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "Boot");
    EXPECT_NE(GameObject::Find("BootRoot"), nullptr);
  }
  ASSERT_TRUE(op);
  EXPECT_TRUE(op->isDone) << "a waiter on a failed load is not left waiting";
  EXPECT_TRUE(op->failed);
}

TEST_F(SceneRuntime, CallsByNameReachOnlyOfferedMethods) {
  GameObject& go = CreateGameObject("Target");
  auto* w = go.AddComponent<Waiter>();
  go.SendMessage("Ping");
  go.SendMessage("Add", 5);
  // A string offered to a method that takes an int is logged and dropped, so total stays at 5 from
  // the call before.
  go.SendMessage("Add", std::string("five"));
  EXPECT_EQ(w->pings, 1);
  EXPECT_EQ(w->total, 5);
  EXPECT_TRUE(tw.log().Contains("cannot take the argument \"five\""));
  go.SendMessage("Missing");
  EXPECT_TRUE(tw.log().Contains("SendMessage Missing has no receiver"));
  w->Invoke("Missing", 0.1f);
  EXPECT_TRUE(tw.log().Contains("Trying to Invoke method: Waiter.Missing couldn't be called."));
  w->InvokeRepeating("Ping", 0.5f, 0.25f);
  // The extra 0.01 keeps the call due at 1.0 inside the span in spite of float rounding, while the
  // next one, at 1.25, stays well outside.
  tw.Advance(1.01f);
  EXPECT_EQ(w->pings, 1 + 3);  // 0.5, 0.75, 1.0
  w->CancelInvoke("Ping");
  EXPECT_FALSE(w->IsInvoking("Ping"));
  tw.Advance(1.0f);
  EXPECT_EQ(w->pings, 4);
}

TEST_F(SceneRuntime, TransformsComposeThroughParents) {
  GameObject& parent = CreateGameObject("Parent");
  parent.transform().SetPosition({10, 0, 0});
  parent.transform().SetEulerAngles({0, 90, 0});
  GameObject& child = CreateGameObject("Child", &parent.transform());
  // The parent's 90 degree yaw turns local +Z into world +X, so the offset (0,0,1) lands at
  // (10,0,0) + (1,0,0) = (11,0,0).
  child.transform().SetLocalPosition({0, 0, 1});
  Vector3 p = child.transform().position();
  EXPECT_NEAR(p.x, 11, 1e-4);
  EXPECT_NEAR(p.z, 0, 1e-4);
  EXPECT_NEAR(child.transform().eulerAngles().y, 90, 1e-3);

  child.transform().SetParent(nullptr);
  EXPECT_NEAR(child.transform().position().x, 11, 1e-4) << "keeps its world pose";
  EXPECT_EQ(parent.transform().childCount(), 0);
  // An index out of range, above or below, gives null; the parent has no children left at this
  // point.
  EXPECT_EQ(parent.transform().GetChild(0), nullptr);
  EXPECT_EQ(parent.transform().GetChild(-1), nullptr);

  child.transform().SetParent(&parent.transform());
  EXPECT_EQ(parent.transform().Find("Child"), &child.transform());
  // Would close a loop, as child already hangs under parent. The request is logged and ignored,
  // leaving parent a root.
  parent.transform().SetParent(&child.transform());
  EXPECT_TRUE(tw.log().Contains("under its own descendant"));
  EXPECT_EQ(parent.transform().parent(), nullptr);

  // Child still faces world +X after the reparenting, so two units along its own Z take x from 11
  // to 13.
  child.transform().Translate({0, 0, 2});
  EXPECT_NEAR(child.transform().position().x, 13, 1e-4) << "moves along its own forward";
}

namespace {

// Sees its whole prefab tree in Awake, as a scene's objects do.
class ChildCounter : public Component {
 public:
  void Awake() override { childrenSeen = transform().childCount(); }
  // Starts at -1 so that an Awake that did not run differs from one that saw no children.
  int childrenSeen = -1;
};

class Sequencer : public Component {
 public:
  std::vector<std::string> seen;
  bool flag = false;
  Routine WaitForFlag() {
    // What the condition captures lives as long as the wait, however it is held.
    auto shared = std::make_shared<bool*>(&flag);
    // watch observes the condition's capture without owning it. Once shared is reset below, only
    // the condition keeps the pointer alive, so an expired watch on resuming means the condition
    // was released during the wait.
    watch = shared;
    auto raised = wait::until([shared] { return **shared; });
    shared.reset();
    co_await raised;
    seen.push_back(watch.expired() ? "condition freed early" : "flag");
  }
  std::weak_ptr<bool*> watch;
  Routine AtEndOfFrame() {
    co_await wait::endOfFrame();
    seen.push_back("end of frame " + std::to_string(Time::frameCount));
  }
  void LateUpdate() override {
    // Writes only into an empty list. If the end-of-frame routine ran before LateUpdate, this
    // entry would be missing and the size check for two entries would fail.
    if (seen.empty()) seen.push_back("late " + std::to_string(Time::frameCount));
  }
};

}  // namespace

TEST_F(SceneRuntime, InstantiateBuildsTheWholeTreeBeforeAwake) {
  Prefab prefab = [](Transform* parent) -> GameObject& {
    GameObject& root = CreateGameObject("Track", parent);
    // The counter is added before the children exist, so an Awake run right at AddComponent would
    // see 0 rather than 2.
    root.AddComponent<ChildCounter>();
    CreateGameObject("SpawnPoint", &root.transform()).tag = "SpawnPoint";
    CreateGameObject("Finish", &root.transform()).tag = "Finish";
    return root;
  };
  GameObject& holder = CreateGameObject("LevelTracks");
  GameObject& a = Instantiate(prefab, {5, 0, 0}, Quaternion::Identity(), &holder.transform());
  GameObject& b = Instantiate(prefab);
  EXPECT_EQ(a.GetComponent<ChildCounter>()->childrenSeen, 2);
  EXPECT_NE(&a, &b) << "each copy is fresh";
  EXPECT_EQ(holder.transform().GetChild(0), &a.transform());
  EXPECT_NEAR(a.transform().Find("SpawnPoint")->position().x, 5, 1e-5);
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Finish").size(), 2u);
}

TEST_F(SceneRuntime, UntilAndEndOfFrameWaits) {
  auto* s = CreateGameObject("S").AddComponent<Sequencer>();
  s->StartCoroutine(s->WaitForFlag());
  s->StartCoroutine(s->AtEndOfFrame());
  tw.Frames(1);
  long frame = Time::frameCount;
  ASSERT_EQ(s->seen.size(), 2u);
  EXPECT_EQ(s->seen[0], "late " + std::to_string(frame));
  EXPECT_EQ(s->seen[1], "end of frame " + std::to_string(frame)) << "after LateUpdate, same frame";
  // With flag still false, extra frames add nothing: the end-of-frame routine is finished and the
  // late entry is written just once.
  tw.Frames(3);
  EXPECT_EQ(s->seen.size(), 2u);
  s->flag = true;
  tw.Frames(1);
  ASSERT_EQ(s->seen.size(), 3u);
  EXPECT_EQ(s->seen[2], "flag");
}

TEST_F(SceneRuntime, DirectLoadTakesEffectAtTheEndOfTheFrame) {
  tw.AddScene("One", [] { CreateGameObject("OneRoot").AddComponent<Recorder>(); });
  tw.AddScene("Two", [] { CreateGameObject("TwoRoot"); });
  tw.world().LoadFirstScene();
  tw.Frames(1);
  g_events.clear();
  // Indices follow the order of AddScene from 0, so 1 means "Two". The old scene stays active and
  // still gets its Update in this frame before it goes.
  SceneManager::LoadScene(1);
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "One");
  EXPECT_NE(GameObject::Find("OneRoot"), nullptr);
  tw.Frames(1);
  EXPECT_EQ(g_events,
            (std::vector<std::string>{"OneRoot:Update", "OneRoot:OnDisable", "OneRoot:OnDestroy"}));
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "Two");
  EXPECT_EQ(SceneManager::GetActiveSceneIndex(), 1);
  EXPECT_EQ(GameObject::Find("OneRoot"), nullptr);
  EXPECT_NE(GameObject::Find("TwoRoot"), nullptr);
}

TEST_F(SceneRuntime, ACopyDestroyedInAwakeNeverStarts) {
  Keeper::instance = nullptr;
  // Becomes the registered instance, so the Keeper inside the instantiated object finds itself to
  // be a copy.
  CreateGameObject("First").AddComponent<Keeper>();
  g_events.clear();
  GameObject& copy = Instantiate([](Transform*) -> GameObject& {
    GameObject& go = CreateGameObject("Copy");
    go.AddComponent<Keeper>();
    // Added after the Keeper, so the Keeper's Awake has already marked the object for destruction
    // when this Recorder's turn comes, and no hook of it may run.
    go.AddComponent<Recorder>();
    return go;
  });
  Ref<Recorder> ref(copy.GetComponent<Recorder>());
  EXPECT_EQ(ref.Get(), nullptr) << "a dying object's components are not looked up";
  Ref<GameObject> object(copy);
  tw.Frames(1);
  EXPECT_FALSE(object);
  EXPECT_TRUE(g_events.empty()) << "the copy died before its other components woke up";
}

namespace {

class Ticker : public Component {
 public:
  void Update() override { ++ticks; }
  int ticks = 0;
};
// Inherits its Update from Ticker: the frame must still call it.
class QuietTicker : public Ticker {};

class Spawner : public Component {
 public:
  void Update() override {
    // The null check limits this to one object, created in the middle of the update pass, which is
    // the moment the test is about.
    if (!spawned) spawned = CreateGameObject("Spawned").AddComponent<Ticker>();
  }
  Ticker* spawned = nullptr;
};

}  // namespace

TEST_F(SceneRuntime, InheritedHooksRunAndNewcomersJoinNextFrame) {
  auto* quiet = CreateGameObject("Q").AddComponent<QuietTicker>();
  auto* spawner = CreateGameObject("S").AddComponent<Spawner>();
  tw.Frames(1);
  EXPECT_EQ(quiet->ticks, 1);
  ASSERT_NE(spawner->spawned, nullptr);
  // The newcomer gets no Update in the frame that made it; the next two frames give 2, and two
  // more after another Ticker is removed give 4.
  EXPECT_EQ(spawner->spawned->ticks, 0);
  tw.Frames(2);
  EXPECT_EQ(spawner->spawned->ticks, 2);
  Destroy(&quiet->gameObject());
  tw.Frames(2);
  EXPECT_EQ(spawner->spawned->ticks, 4);
}

namespace {

// A Recorder that also runs an action in one of its hooks.
class Scripted : public Recorder {
 public:
  // The actions are set after AddComponent, so onAwake and onEnable take effect only if the object
  // was inactive then and is activated later.
  std::function<void()> onAwake, onEnable, onDisable, onDestroy;
  void Awake() override {
    // Recording comes before the action, so whatever the action causes is logged after the hook
    // that caused it.
    Recorder::Awake();
    Run(onAwake);
  }
  void OnEnable() override {
    Recorder::OnEnable();
    Run(onEnable);
  }
  void OnDisable() override {
    Recorder::OnDisable();
    Run(onDisable);
  }
  void OnDestroy() override {
    Recorder::OnDestroy();
    Run(onDestroy);
  }

 private:
  static void Run(const std::function<void()>& action) {
    // An empty std::function throws when called, and most tests set just one of the four actions
    // or none.
    if (action) action();
  }
};

// The recorded hooks that open and close a component's life, without Start and Update.
std::vector<std::string> Lifecycle() {
  // Reading also empties the log, so a second call returns only what happened since the first.
  std::vector<std::string> out;
  for (const std::string& e : g_events)
    if (!e.ends_with(":Update") && !e.ends_with(":Start")) out.push_back(e);
  g_events.clear();
  return out;
}

// P > C > G, all awake and started, and a bystander Q outside the tree.
struct Tree {
  GameObject* p;
  GameObject* c;
  GameObject* g;
  GameObject* q;
  Scripted* ps;
  Scripted* cs;
};

Tree BuildTree(testing_support::TestWorld& tw) {
  Tree t{};
  t.p = &CreateGameObject("P");
  t.ps = t.p->AddComponent<Scripted>();
  t.c = &CreateGameObject("C", &t.p->transform());
  t.cs = t.c->AddComponent<Scripted>();
  t.g = &CreateGameObject("G", &t.c->transform());
  t.g->AddComponent<Recorder>();
  t.q = &CreateGameObject("Q");
  // One frame gets the Start calls over with, and the clear after it drops everything logged so
  // far, including what an earlier row's world left behind.
  tw.Frames(1);
  g_events.clear();
  return t;
}

// Each object finishes both calls before its child begins. Hiding a tree differs: all its
// OnDisable calls come first, and OnDestroy follows at the end of the frame.
const std::vector<std::string> kTreeGoes = {"P:OnDisable", "P:OnDestroy", "C:OnDisable",
                                            "C:OnDestroy", "G:OnDisable", "G:OnDestroy"};

const std::vector<std::string> kTreeUpdates = {"P:Update", "C:Update", "G:Update"};

// Takes a by value, so the shared constants passed in are copied and stay unchanged.
std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

TEST_F(SceneRuntime, DestroyingAParentRunsTheLastCallsOfItsWholeTree) {
  struct Case {
    const char* name;
    std::function<void(Tree&)> act;  // runs before the frame whose end destroys the tree
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"parents first, each component's OnDisable then OnDestroy", [](Tree& t) { Destroy(t.p); },
       kTreeGoes},
      {"a child destroyed in its parent's OnDestroy goes once",
       [](Tree& t) {
         t.ps->onDestroy = [c = t.c] { Destroy(c); };
         Destroy(t.p);
       },
       kTreeGoes},
      {"a child made in the parent's OnDisable goes with it",
       [](Tree& t) {
         t.ps->onDisable = [p = t.p] {
           // Late is attached to P after C, so it wakes between P's two last calls but ends only
           // after C and G.
           CreateGameObject("Late", &p->transform()).AddComponent<Recorder>();
         };
         Destroy(t.p);
       },
       Concat({"P:OnDisable", "Late:Awake", "Late:OnEnable", "P:OnDestroy"},
              {"C:OnDisable", "C:OnDestroy", "G:OnDisable", "G:OnDestroy", "Late:OnDisable",
               "Late:OnDestroy"})},
      {"a child moved out before the end of the frame still goes",
       [](Tree& t) {
         Destroy(t.p);
         // Destroy has already claimed the whole tree, so moving C under Q in the same frame does
         // not save it.
         t.c->transform().SetParent(&t.q->transform());
       },
       kTreeGoes},
      {"a child moved to a bystander in the parent's OnDisable leaves it nothing",
       [](Tree& t) {
         t.ps->onDisable = [t] { t.c->transform().SetParent(&t.q->transform()); };
         Destroy(t.p);
       },
       kTreeGoes},
      {"an object moved into the tree and then its component destroyed ends once",
       [](Tree& t) {
         auto* x = CreateGameObject("X", &t.q->transform()).AddComponent<Recorder>();
         Destroy(t.p);
         // X joins a tree already waiting for its end and then has its component destroyed too;
         // its last calls must still appear once, after the tree's.
         x->transform().SetParent(&t.p->transform());
         Destroy(x);
       },
       Concat({"X:Awake", "X:OnEnable"}, Concat(kTreeGoes, {"X:OnDisable", "X:OnDestroy"}))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TestWorld row;
    Tree t = BuildTree(row);
    // Taken before act, while the pointers are valid; these Refs can be tested after the frame,
    // where t.p, t.c and t.g cannot.
    Ref<GameObject> refs[] = {t.p, t.c, t.g};
    c.act(t);
    row.Frames(1);
    EXPECT_EQ(Lifecycle(), c.expected);
    for (auto& ref : refs) EXPECT_FALSE(ref);
    EXPECT_EQ(t.q->transform().childCount(), 0) << "the bystander keeps no child that went";
    EXPECT_EQ(row.world().ActiveScene().Objects().size(), 1u) << "only the bystander is left";
    g_events.clear();
  }
}

TEST_F(SceneRuntime, ObjectsMadeWhileTheirSceneGoesGetTheirLastCallsToo) {
  auto build = [] {
    auto* s = CreateGameObject("Leaving").AddComponent<Scripted>();
    // Creates an object while its scene is being taken down. Orphan must still wake, be enabled
    // and then get both closing calls instead of being left over.
    s->onDestroy = [] { CreateGameObject("Orphan").AddComponent<Recorder>(); };
  };
  const std::vector<std::string> expected = {"Leaving:OnDisable", "Leaving:OnDestroy",
                                             "Orphan:Awake",      "Orphan:OnEnable",
                                             "Orphan:OnDisable",  "Orphan:OnDestroy"};
  tw.AddScene("One", build);
  tw.AddScene("Two", [] {});
  tw.world().LoadFirstScene();
  tw.Frames(1);
  g_events.clear();
  SceneManager::LoadScene("Two");
  tw.Frames(1);
  EXPECT_EQ(Lifecycle(), expected) << "scene load";

  {
    // The block's end tears this world down, so the check below it reads what the teardown logged.
    // The clear on its last line removes the setup hooks first.
    World inner;
    build();
    auto* kept = CreateGameObject("Kept").AddComponent<Scripted>();
    DontDestroyOnLoad(&kept->gameObject());
    kept->onDestroy = [] { CreateGameObject("Late").AddComponent<Recorder>(); };
    inner.Frame(FrameClock::kHeadlessFrame);
    g_events.clear();
  }
  // Both sets go first, then what their last calls made.
  EXPECT_EQ(Lifecycle(),
            (std::vector<std::string>{"Leaving:OnDisable", "Leaving:OnDestroy", "Orphan:Awake",
                                      "Orphan:OnEnable", "Kept:OnDisable", "Kept:OnDestroy",
                                      "Late:Awake", "Late:OnEnable", "Orphan:OnDisable",
                                      "Orphan:OnDestroy", "Late:OnDisable", "Late:OnDestroy"}))
      << "world teardown";
}

TEST_F(SceneRuntime, ActivationReachesEveryComponentBesideADyingOne) {
  struct Case {
    const char* name;
    std::function<void(Tree&)> act;
    std::vector<std::string> now;         // during act
    std::vector<std::string> atFrameEnd;  // during the next frame: no Update while hidden,
                                          // no Start once dying
  };
  const Case cases[] = {
      {"woken beside a component waiting for its destroy",
       [](Tree& t) {
         GameObject& h = CreateGameObject("H", &t.q->transform());
         h.SetActive(false);
         // Destroyed while its object is hidden, this Recorder has not woken, so it gets no hooks
         // at all: the expected lists hold the H entries of the second Recorder alone.
         Destroy(h.AddComponent<Recorder>());
         h.AddComponent<Recorder>();
         h.SetActive(true);
       },
       {"H:Awake", "H:OnEnable"},
       Concat({"H:Start"}, Concat(kTreeUpdates, {"H:Update"}))},
      {"hidden beside a component waiting for its destroy",
       [](Tree& t) {
         // C then carries a dying and a fresh component. Hiding P disables both, hence C:OnDisable
         // twice, but only the dying one gets OnDestroy at the frame's end.
         Destroy(t.cs);
         t.c->AddComponent<Recorder>();
         g_events.clear();
         t.p->SetActive(false);
       },
       {"P:OnDisable", "C:OnDisable", "C:OnDisable", "G:OnDisable"},
       {"C:OnDestroy"}},
      {"a child hidden in its parent's OnDisable stays hidden",
       [](Tree& t) {
         // C is switched off in its own right here, so reactivating P does not bring C or G back
         // and only P updates.
         t.ps->onDisable = [c = t.c] { c->SetActive(false); };
         t.p->SetActive(false);
         t.ps->onDisable = nullptr;
         t.p->SetActive(true);
       },
       {"P:OnDisable", "C:OnDisable", "G:OnDisable", "P:OnEnable"},
       {"P:Update"}},
      {"a dying tree that is hidden is disabled at once",
       [](Tree& t) {
         Destroy(t.p);
         // The OnDisable calls happen now rather than at the frame's end, where only the OnDestroy
         // calls remain and none is disabled twice.
         t.p->SetActive(false);
       },
       {"P:OnDisable", "C:OnDisable", "G:OnDisable"},
       {"P:OnDestroy", "C:OnDestroy", "G:OnDestroy"}},
      {"destroyed in its own Awake: no OnEnable",
       [](Tree& t) {
         GameObject& late = CreateGameObject("L", &t.q->transform());
         late.SetActive(false);
         auto* s = late.AddComponent<Scripted>();
         // Destroying itself in Awake cancels the OnEnable, and with no OnEnable there is no
         // OnDisable to match, so OnDestroy is the only call left.
         s->onAwake = [s] { Destroy(s); };
         g_events.clear();
         late.SetActive(true);
       },
       {"L:Awake"},
       Concat(kTreeUpdates, {"L:OnDestroy"})},
      {"its object destroyed in its own OnEnable: never starts",
       [](Tree& t) {
         GameObject& late = CreateGameObject("L", &t.q->transform());
         late.SetActive(false);
         auto* s = late.AddComponent<Scripted>();
         // The component is already enabled when its object is destroyed, so it gets OnDisable as
         // well as OnDestroy, but neither Start nor Update.
         s->onEnable = [&late] { Destroy(&late); };
         late.SetActive(true);
       },
       {"L:Awake", "L:OnEnable"},
       Concat(kTreeUpdates, {"L:OnDisable", "L:OnDestroy"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TestWorld row;
    Tree t = BuildTree(row);
    c.act(t);
    EXPECT_EQ(g_events, c.now);
    g_events.clear();
    row.Frames(1);
    EXPECT_EQ(g_events, c.atFrameEnd);
    row.Frames(1);
    g_events.clear();
  }
}

namespace {

// Counts into a variable that outlives the component running it.
Routine CountFrames(int& frames) {
  for (;;) {
    co_await wait::nextFrame();
    ++frames;
  }
}

}  // namespace

TEST_F(SceneRuntime, HidingAnObjectThatWaitsForItsDestroyStopsItsRoutinesAtOnce) {
  GameObject& go = CreateGameObject("R");
  auto* w = go.AddComponent<Waiter>();
  int frames = 0;
  RoutineHandle handle = w->StartCoroutine(CountFrames(frames));
  tw.Frames(2);
  ASSERT_EQ(frames, 2);
  Destroy(&go);
  // No frame passes between the destroy and the hiding. A routine left running until the frame's
  // end would raise the count to 3.
  go.SetActive(false);
  EXPECT_FALSE(handle.IsRunning());
  tw.Frames(1);
  EXPECT_EQ(frames, 2) << "hidden in the same frame as its destroy";
}
