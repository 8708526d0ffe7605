/*
 * Scales the turn by frame time: direction (0, 90, 0) at Speed 2 makes 180 degrees a second.
 */
#include "driving/rotator.h"

#include "platform/clock.h"

void Rotator::Update() { transform().Rotate(direction * Speed * engine::Time::deltaTime); }
