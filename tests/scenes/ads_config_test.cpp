// The ad manager's configuration from the settings file: a release date that no int holds
// stays outside the calendar rather than wrapping round into a real date.

#include "scenes/ads_config.h"

#include <gtest/gtest.h>

#include <string>

#include "ads/ad_manager.h"
#include "platform/config.h"
#include "support/test_world.h"

using namespace engine;

namespace {

class AdsConfigTest : public testing_support::WorldTest {
 protected:
  void TearDown() override { Config::Reload(); }
};

TEST_F(AdsConfigTest, AReleaseDateBeyondAnIntKeepsTheGateClosed) {
  struct Case {
    const char* date;
    bool real;
  } cases[] = {
      {"{ year = 2019, month = 3, day = 15 }", true},
      {"{ year = 4294969315, month = 3, day = 15 }", false},  // 2019 + 2^32
      {"{ year = -2147483648, month = 3, day = 15 }", false},
      {"{ year = 2019, month = 4294967299, day = 15 }", false},  // 3 + 2^32
      {"{ year = 2019, month = 3, day = -9223372036854775808 }", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    ASSERT_TRUE(Config::LoadFromText(std::string("[ads]\nrelease_date = ") + c.date + "\n"));
    AdManager* m = CreateGameObject("AdManager").AddComponent<AdManager>();
    scenes::ConfigureAdManager(*m);
    EXPECT_EQ(AdManager::MidnightOf(m->Year, m->Month, m->Day).has_value(), c.real)
        << m->Year << "-" << m->Month << "-" << m->Day;
    Destroy(&m->gameObject());
    tw.Frames(1);
  }
}

}  // namespace
