#pragma once
// The ghost: when a level with a kept trail starts, a translucent copy of the vehicle that
// drove it follows that trail beside the player, on the player's clock. It is drawn only: no
// physics body, no sound, no "Player" tag and no VehiclePhysics, so nothing that looks for
// the player's vehicle (cameras, the autopilot, the readouts) finds it. At its finish it stays
// parked on the trail's last pose. The player can hide it in the settings ("GHOST"). Where
// there is nothing to drive (no trail kept, or hidden), its object turns inactive at the start.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "driving/ghost_trail.h"
#include "platform/math.h"
#include "platform/scene.h"

class Ghost : public engine::Component {
 public:
  /// The level mode whose trails it drives (1 or 2); 0: none.
  int mode = 0;
  /// Builds the parts of vehicle `index` (no physics) under `parent`: the scene's models.
  std::function<engine::GameObject&(int index, engine::Transform* parent)> Model;

  /// How much of the vehicle's colour shows through.
  static constexpr float kOpacity = 0.42f;

  void Start() override;
  void LateUpdate() override;

  /// A trail is loaded and shown, and the run's clock has not reached its finish.
  bool driving() const;
  /// The trail it drives; empty when the level has none or the ghost is hidden.
  const std::optional<ghost_trail::Trail>& trail() const { return trail_; }

  /// The setting: the ghost is shown (the default) or hidden.
  static bool Shown();
  static void SetShown(bool shown);
  /// The colour a part of the ghost is drawn in: the part's own, paled and translucent.
  static engine::Color Tint(engine::Color part);

 private:
  void BuildModel();
  void Place(std::int64_t ticks);

  struct Wheel {
    engine::Ref<engine::Transform> pivot;
    bool steers = false;
    float radius = 0.3f;
  };

  std::optional<ghost_trail::Trail> trail_;
  engine::Ref<engine::GameObject> model_;
  std::vector<Wheel> wheels_;
  engine::Vector3 lastPosition_;
  float rolled_ = 0.0f;  ///< metres the wheels have rolled, from the distance driven
  bool placed_ = false;
};
