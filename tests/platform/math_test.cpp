/*
 * Checks that Euler angles survive the trip into a quaternion and back, and that a 90 degree yaw
 * turns forward to +X.
 */
#include "platform/math.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(Math, EulerRoundTrip) {
  const Vector3 cases[] = {{0, 0, 0}, {10, 20, 30}, {350, 45, 5}, {80, 200, 300}, {0, 270, 0}};
  for (Vector3 e : cases) {
    Vector3 back = Quaternion::Euler(e).EulerAngles();
    Quaternion a = Quaternion::Euler(e), b = Quaternion::Euler(back);
    EXPECT_LT(Quaternion::Angle(a, b), 0.05f) << e.x << "," << e.y << "," << e.z;
    // One rotation has several angle triples, so the components are compared too: 350 must return
    // as 350, not -10.
    EXPECT_NEAR(back.x, e.x, 0.05f);
    EXPECT_NEAR(back.y, e.y, 0.05f);
    EXPECT_NEAR(back.z, e.z, 0.05f);
  }
}

TEST(Math, YawTurnsForwardToRight) {
  Vector3 f = Quaternion::Euler(0, 90, 0) * Vector3::Forward();
  EXPECT_NEAR(f.x, 1, 1e-5);
  EXPECT_NEAR(f.z, 0, 1e-5);
  Quaternion look = Quaternion::LookRotation({1, 0, 0});
  EXPECT_NEAR(look.EulerAngles().y, 90, 1e-3);
}
