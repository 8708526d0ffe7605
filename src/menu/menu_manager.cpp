/*
 * Moves between screens by updating TopStack at once and leaving the showing to coroutines that
 * keep the loading screen up meanwhile. A forward switch must pass the current screen's LegalMenus
 * and records where it came from; a backward one follows that record. Scene loads use the same
 * loading screen. LateUpdate settles the back key against TopStack, after the screens have made
 * their offers.
 */
#include "menu/menu_manager.h"

#include "platform/log.h"

MenuManager::MenuManager() {
  Expose("OnSceneLoading", &MenuManager::OnSceneLoading);
  Expose("OnSceneLoaded", &MenuManager::OnSceneLoaded);
  Expose("OnInitialize", &MenuManager::OnInitialize);
}

void MenuManager::OnDestroy() {
  MenuManager* live = Instance();
  if (!live || live == this) return;
  // TopStack is a weak handle: it reads empty once its screen is gone with the scene, and only
  // then does the copy hand over its own.
  if (!live->TopStack && TopStack) live->TopStack = TopStack;
}

void MenuManager::LateUpdate() { backKeys_.Decide(TopStack); }

void MenuManager::LoadScene(const std::string& levelName) {
  openingScreen_.clear();
  StartCoroutine(LoadByName(levelName));
}

void MenuManager::LoadSceneOpeningOn(const std::string& levelName, const std::string& screenName) {
  LoadScene(levelName);
  // Set after LoadScene, which clears any earlier request.
  openingScreen_ = screenName;
}

bool MenuManager::TakeOpeningScreen(const std::string& screenName) {
  // A request for another screen stays pending until its own name is asked for or a new load
  // clears it.
  if (openingScreen_.empty() || openingScreen_ != screenName) return false;
  openingScreen_.clear();
  return true;
}

void MenuManager::LoadScene(int levelNo) {
  openingScreen_.clear();
  StartCoroutine(LoadByIndex(levelNo));
}

void MenuManager::SwitchNextMenu(engine::Ref<IMenuController> currentMenu,
                                 engine::Ref<IMenuController> nextMenu) {
  if (!currentMenu || !nextMenu) return;
  for (const engine::Ref<IMenuController>& legal : currentMenu->LegalMenus) {
    // The first class match wins; with no match the request is dropped without a message.
    if (!IMenuController::SameClass(legal, nextMenu)) continue;
    engine::Log::Info("Switch");
    TopStack = nextMenu;
    nextMenu->setPreviousMenu(currentMenu);
    currentMenu->IsFocus(false);
    if (!IsSubMenu(nextMenu)) currentMenu->Deactivate();
    StartCoroutine(ActivateMenuWithDelay(nextMenu));
    return;
  }
}

bool MenuManager::SwitchPreviousMenu(engine::Ref<IMenuController> currentMenu) {
  if (!currentMenu) return false;
  engine::Ref<IMenuController> previous = currentMenu->getPreviousMenu();
  if (!previous) return false;
  // Only a screen of the top one's class may go back, so a late request from a screen already left
  // is refused.
  if (!IMenuController::SameClass(TopStack, currentMenu)) return false;
  TopStack = previous;
  currentMenu->Deactivate();
  currentMenu->IsFocus(false);
  StartCoroutine(ActivateMenuWithDelay(previous));
  return true;
}

bool MenuManager::IsSubMenu(const engine::Ref<IMenuController>& next) const {
  for (const engine::Ref<IMenuController>& sub : SubMenus) {
    if (IMenuController::SameClass(sub, next)) return true;
  }
  return false;
}

void MenuManager::OnSceneLoading() { ShowLoadingScreen(); }

void MenuManager::OnSceneLoaded() { HideLoadingScreen(); }

void MenuManager::OnInitialize() {
  if (TopStack) TopStack->Activate();
}

engine::Routine MenuManager::LoadByName(std::string levelName) {
  ShowLoadingScreen();
  auto load = engine::SceneManager::LoadSceneAsync(levelName);
  // An unknown scene is logged by the scene manager; the loading screen must not stay up.
  if (!load->failed) {
    auto loaded = engine::wait::until([load] { return load->isDone; });
    co_await loaded;
  }
  HideLoadingScreen();
}

engine::Routine MenuManager::LoadByIndex(int levelNo) {
  ShowLoadingScreen();
  auto load = engine::SceneManager::LoadSceneAsync(levelNo);
  if (!load->failed) {
    auto loaded = engine::wait::until([load] { return load->isDone; });
    co_await loaded;
    co_await engine::wait::realtime(kLoadByIndexHold);
  }
  HideLoadingScreen();
}

engine::Routine MenuManager::ActivateMenuWithDelay(engine::Ref<IMenuController> nextMenu) {
  ShowLoadingScreen();
  co_await engine::wait::realtime(SwitchMenuDelay);
  // The screen may have gone with its scene during the wait; the loading screen still has to come
  // down.
  if (nextMenu) {
    nextMenu->Activate();
    nextMenu->IsFocus(true);
  }
  HideLoadingScreen();
}

void MenuManager::ShowLoadingScreen() {
  if (LoadingScreen) LoadingScreen->Activate();
}

void MenuManager::HideLoadingScreen() {
  if (LoadingScreen) LoadingScreen->Deactivate();
}
