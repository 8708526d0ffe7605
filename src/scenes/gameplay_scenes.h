#pragma once

namespace scenes {
/// Level mode 1 ("GamePlay01"), level mode 2 ("GamePlay02") and free roam ("FreeRoam").
void BuildGamePlay01();
void BuildGamePlay02();
void BuildFreeRoam();
}  // namespace scenes
