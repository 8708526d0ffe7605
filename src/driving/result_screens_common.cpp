/*
 * Forwards the result screens' requests to the menu or ad manager that exists at the moment of the
 * call, keeping no state of its own.
 */
#include "driving/result_screens_common.h"

#include <string>

#include "ads/ad_manager.h"
#include "menu/menu_manager.h"

namespace result_screens {

void LoadScene(const char* name) {
  if (MenuManager* manager = MenuManager::Instance()) manager->LoadScene(std::string(name));
}

void LoadSceneOpeningOn(const char* name, const char* screen) {
  if (MenuManager* manager = MenuManager::Instance())
    manager->LoadSceneOpeningOn(std::string(name), std::string(screen));
}

void LoadScene(int buildIndex) {
  if (MenuManager* manager = MenuManager::Instance()) manager->LoadScene(buildIndex);
}

void ShowSequence(int sequenceId) {
  if (AdManager* ads = AdManager::Instance()) ads->ShowSequence(sequenceId);
}

void ShowResultBanners() {
  if (AdManager* ads = AdManager::Instance()) {
    // The strips are hidden before the rectangle is asked for, so this call does not ask for both
    // at once.
    ads->HideBanner();
    ads->HideBanner02();
    ads->ShowAdmobBannerRectangle();
  }
}

void HideRectangleBanner() {
  if (AdManager* ads = AdManager::Instance()) ads->HideAdmobBannerRectangle();
}

}  // namespace result_screens
