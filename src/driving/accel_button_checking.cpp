/*
 * Passes the accel level to the shared upgrade guard each frame.
 */
#include "driving/accel_button_checking.h"

#include "driving/upgrade_guard.h"
#include "progress/data_centre.h"

void AccelButtonChecking::Update() { upgrade_guard::Apply(*this, DataCentre::Car_ACCEL_LEVEL); }
