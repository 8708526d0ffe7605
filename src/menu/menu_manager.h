#pragma once
// The persistent coordinator of screen switches and scene loads: it decides which screen is
// on top, lays sub-menus over the current screen, and shows the loading screen meanwhile.

#include <string>
#include <vector>

#include "menu/back_key_router.h"
#include "menu/i_menu_controller.h"
#include "menu/singleton.h"
#include "platform/scene.h"

class MenuManager : public Singleton<MenuManager> {
 public:
  MenuManager();

  /// Every screen of the scene; nothing reads it.
  std::vector<engine::Ref<IMenuController>> MenuControllers;
  /// Screens that open over the current one instead of replacing it; matched by class.
  std::vector<engine::Ref<IMenuController>> SubMenus;
  engine::Ref<IMenuController> LoadingScreen;
  /// Real seconds the loading screen stays up before the next screen shows.
  float SwitchMenuDelay = 0.0f;
  engine::Ref<IMenuController> TopStack;

  /// Loads the scene behind the loading screen; returns at once.
  void LoadScene(const std::string& levelName);
  /// The same, and that scene opens on its screen whose object is named `screenName`
  /// instead of its starting screen (the level grid after a run's NEXT).
  void LoadSceneOpeningOn(const std::string& levelName, const std::string& screenName);
  /// Called by a scene as it is built: true (and the request is gone) when it was asked to
  /// open on its screen named `screenName`.
  bool TakeOpeningScreen(const std::string& screenName);
  /// The same by build index, holding the loading screen a further 1.7 s once loaded.
  void LoadScene(int levelNo);

  void SwitchNextMenu(engine::Ref<IMenuController> currentMenu,
                      engine::Ref<IMenuController> nextMenu);
  /// True when it switched back.
  bool SwitchPreviousMenu(engine::Ref<IMenuController> currentMenu);
  bool IsSubMenu(const engine::Ref<IMenuController>& next) const;

  /// A copy built by a later scene goes at once; when the run's manager still names a top
  /// screen whose scene is gone, the copy's starting screen takes its place.
  void OnDestroy() override;

  // Entry points for scene wiring; no game code calls them.
  void OnSceneLoading();
  void OnSceneLoaded();
  void OnInitialize();

  /// The back key's one owner: screens and buttons offer themselves during Update.
  BackKeyRouter& backKeys() { return backKeys_; }
  /// After every Update: the one back step this frame's back press asks for.
  void LateUpdate() override;

  static constexpr float kLoadByIndexHold = 1.7f;

 private:
  BackKeyRouter backKeys_;

  engine::Routine LoadByName(std::string levelName);
  /// The screen the scene being loaded opens on; empty: its starting screen.
  std::string openingScreen_;
  engine::Routine LoadByIndex(int levelNo);
  engine::Routine ActivateMenuWithDelay(engine::Ref<IMenuController> nextMenu);

  void ShowLoadingScreen();
  void HideLoadingScreen();
};
