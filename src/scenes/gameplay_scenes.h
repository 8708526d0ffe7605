#pragma once

namespace scenes {
/// Level mode 1 ("GamePlay01"), level mode 2 ("GamePlay02") and free roam ("FreeRoam").
void BuildGamePlay01();
void BuildGamePlay02();
void BuildFreeRoam();
/// The "GO!" and "WRECKED" banners, the reset hint and the crash sound, on a canvas of their
/// own above the HUD and the result screens (part of every gameplay scene).
void BuildDriveFeedback();
}  // namespace scenes
