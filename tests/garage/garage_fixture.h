/*
 * Runs the garage screen in a simulated world and lets a test drive it and read the outcome. SetUp
 * queues the ad sequences, lets startup settle and builds the screen; Open and Close then switch
 * it on or off and run one frame. Child and ButtonAt find parts by name, while Saved reads the
 * file on disk, not the record in memory.
 */
#pragma once
// The garage screen as the main menu builds it, over the simulated ad networks with rewarded
// placements for the garage's and the free offers' sequences.

#include <fstream>
#include <sstream>
#include <string>

#include "ads/ads_fixture.h"
#include "garage/vehical_selection_controller.h"
#include "platform/device.h"
#include "platform/save_store.h"
#include "scenes/garage_screen.h"

namespace garage_testing {

class GarageFixture : public ads_testing::AdsFixture {
 protected:
  void SetUp() override {
    AdsFixture::SetUp();
    Managers([](AdManager& m) {
      // Sequences 0 to 3 use interstitials, 4 to 6 rewarded videos.
      for (int i = 0; i < 7; ++i)
        m.adSequences.push_back(ads_testing::Sequence(
            {i >= 4 ? AdNetwork::ADMOBREWARDEDVIDEO : AdNetwork::ADMOBINTERSTITIAL},
            AdNetwork::EMPTY, false));
    });
    SettleStartup();
    garage = scenes::BuildGarageScreen();
    ASSERT_NE(garage, nullptr);
  }
  void Open() {
    garage->gameObject().SetActive(true);
    tw.Frames(1);
  }
  void Close() {
    garage->gameObject().SetActive(false);
    tw.Frames(1);
  }
  // A file that cannot be opened reads as empty text, so Saved then answers false.
  static std::string File(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static std::string SaveFile() { return File(engine::SaveStore::FilePath()); }
  static bool Saved(const std::string& entry) {
    return SaveFile().find(entry) != std::string::npos;
  }
  // Each part of the path is searched for in the tree of the object found before it, so
  // "Properties[0]/SPEEDLevel" may skip levels between the two. A name that is not found ends the
  // walk with null.
  engine::GameObject* Child(const std::string& path) {
    engine::GameObject* at = &garage->gameObject();
    size_t start = 0;
    while (at && start <= path.size()) {
      size_t slash = path.find('/', start);
      std::string name =
          path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
      engine::GameObject* found = nullptr;
      at->VisitTree(true, [&](engine::GameObject& go) {
        if (go.name != name) return true;
        found = &go;
        return false;
      });
      at = found;
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
    return at;
  }
  engine::Button* ButtonAt(const std::string& path) {
    engine::GameObject* go = Child(path);
    return go ? go->GetComponent<engine::Button>() : nullptr;
  }
  bool Shown(const engine::Ref<engine::GameObject>& go) { return go && go->activeInHierarchy(); }

  VehicalSelectionController* garage = nullptr;
};

}  // namespace garage_testing
