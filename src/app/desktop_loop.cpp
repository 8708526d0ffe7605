#include "app/desktop_loop.h"

#include <iostream>

namespace app {

int RunDesktop(const Options&) {
  std::cerr << "gearline: the windowed game is not built yet; run with --headless\n";
  return 1;
}

}  // namespace app
