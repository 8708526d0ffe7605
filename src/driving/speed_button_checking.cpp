/*
 * Hands this button and the speed level array to the shared upgrade guard each frame.
 */
#include "driving/speed_button_checking.h"

#include "driving/upgrade_guard.h"
#include "progress/data_centre.h"

void SpeedButtonChecking::Update() { upgrade_guard::Apply(*this, DataCentre::Car_SPEED_LEVEL); }
