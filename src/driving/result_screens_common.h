#pragma once
// What the three result screens share: their sounds, their totals, their way out of the
// level and their advertising. Every call tolerates a missing manager and then does nothing.

#include "platform/scene.h"
#include "platform/ui.h"

namespace result_screens {

/// Loads a scene through the menu stack, behind the loading screen.
void LoadScene(const char* name);
void LoadScene(int buildIndex);
/// The same by name, and that scene opens on its screen whose object is named `screen`.
void LoadSceneOpeningOn(const char* name, const char* screen);
void ShowSequence(int sequenceId);
/// Banners of a result screen: the two strips hidden, the rectangle shown.
void ShowResultBanners();
void HideRectangleBanner();

}  // namespace result_screens
