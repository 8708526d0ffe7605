/*
 * Passes the nitro upgrade level to the shared upgrade guard each frame.
 */
#include "driving/nitro_button_checking.h"

#include "driving/upgrade_guard.h"
#include "progress/data_centre.h"

void NitroButtonChecking::Update() { upgrade_guard::Apply(*this, DataCentre::Car_NITRO_LEVEL); }
