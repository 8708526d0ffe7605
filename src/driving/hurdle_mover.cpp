/*
 * Adds `speed` to the yaw on each update, unscaled by time.
 */
#include "driving/hurdle_mover.h"

void HurdleMover::Update() { transform().Rotate(engine::Vector3{0, speed, 0}); }
