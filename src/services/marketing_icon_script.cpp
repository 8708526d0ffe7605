/*
 * Shows the icons only when an ad manager exists and its time check passes.
 */
#include "services/marketing_icon_script.h"

#include "ads/ad_manager.h"

void MarketingIconScript::Start() {
  AdManager* ads = AdManager::Instance();
  if (!ads || !ads->ShowAdsForTimeCheck()) return;
  for (const engine::Ref<engine::GameObject>& icon : marketingICONS)
    if (icon) icon->SetActive(true);
}
