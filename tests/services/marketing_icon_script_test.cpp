/*
 * Checks that the icons linking to other apps stay hidden until the release date held by the ad
 * manager. The tests share one order: set the device clock, create the ad manager if one is
 * wanted, then place icons and script. The order matters because the script compares clock and
 * date once, in its first frame.
 */
#include "services/marketing_icon_script.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

#include "ads/ads_fixture.h"

using namespace engine;

namespace {

class MarketingIconTest : public ads_testing::AdsFixture {
 protected:
  // Two hidden icons and the script over them, started on the next frame.
  void PlaceIcons() {
    for (GameObject*& icon : icons) {
      icon = &CreateGameObject("OtherAppLink");
      icon->SetActive(false);
    }
    auto* script = CreateGameObject("MarketingIcons").AddComponent<MarketingIconScript>();
    for (GameObject* icon : icons) script->marketingICONS.emplace_back(icon);
    script->marketingICONS.emplace_back();  // a list entry the scene left empty is skipped
    tw.Frames(1);
  }
  // std::tm counts years from 1900 and months from 0, so March 2019 becomes 119 and 2. With
  // tm_isdst at -1, mktime works out daylight saving itself.
  static void SetLocalNow(int year, int month, int day, int hour, int minute) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_isdst = -1;
    Device::SetNow(std::chrono::system_clock::from_time_t(std::mktime(&tm)));
  }
  GameObject* icons[2] = {};
};

}  // namespace

TEST_F(MarketingIconTest, IconsShowFromMidnightOfTheReleaseDateOn) {
  struct Case {
    int day, hour, minute;
    bool shown;
  } cases[] = {{14, 23, 59, false}, {15, 0, 0, true}, {20, 12, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "2019-03-" << c.day << " " << c.hour << ":" << c.minute);
    SetLocalNow(2019, 3, c.day, c.hour, c.minute);
    // The manager stays for all three cases, while each case places new icons and a new script,
    // which gives it a first run at the new time.
    if (!AdManager::Instance())
      Managers([](AdManager& a) {
        a.Year = 2019;
        a.Month = 3;
        a.Day = 15;
      });
    PlaceIcons();
    for (GameObject* icon : icons) EXPECT_EQ(icon->activeSelf(), c.shown);
  }
}

TEST_F(MarketingIconTest, TheDateIsReadOnceWhenTheScriptFirstRuns) {
  Managers([](AdManager& a) {
    a.Year = 2019;
    a.Month = 3;
    a.Day = 15;
  });
  SetLocalNow(2019, 3, 14, 23, 59);
  PlaceIcons();
  // Moves the clock from 23:59 to 01:59 on the release day. The icons stay hidden because the
  // script has already decided.
  Device::AdvanceNow(std::chrono::hours(2));
  tw.Frames(2);
  for (GameObject* icon : icons) EXPECT_FALSE(icon->activeSelf());
}

TEST_F(MarketingIconTest, WithoutAnAdManagerTheIconsStayAsTheSceneHasThem) {
  // A date far in the future, so the clock cannot be what keeps the icons hidden.
  SetLocalNow(2030, 1, 1, 12, 0);
  PlaceIcons();
  for (GameObject* icon : icons) EXPECT_FALSE(icon->activeSelf());
}
