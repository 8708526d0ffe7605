/*
 * Every frame hands this component and the hand upgrade level to `upgrade_guard::Apply`.
 */
#include "driving/hand_button_checking.h"

#include "driving/upgrade_guard.h"
#include "progress/data_centre.h"

void HandButtonChecking::Update() { upgrade_guard::Apply(*this, DataCentre::Car_HAND_LEVEL); }
