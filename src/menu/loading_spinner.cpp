#include "menu/loading_spinner.h"

#include <cmath>

#include "platform/clock.h"

void LoadingSpinner::Update() {
  engine::Transform& t = transform();
  engine::Vector3 e = t.localEulerAngles();
  // Screen rotation counts counter-clockwise: a clockwise turn lowers the angle.
  float z = std::fmod(e.z - degreesPerSecond * engine::Time::unscaledDeltaTime, 360.0f);
  t.SetLocalEulerAngles({e.x, e.y, z < 0 ? z + 360.0f : z});
}
