#include <iostream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/desktop_loop.h"
#include "app/headless_loop.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  app::ParseResult parsed = app::ParseCommandLine(args);
  if (!parsed.error.empty()) {
    std::cerr << "gearline: " << parsed.error << "\n" << app::Usage();
    return 2;
  }
  if (parsed.options.help) {
    std::cout << app::Usage();
    return 0;
  }
  return parsed.options.headless ? app::RunHeadless(parsed.options)
                                 : app::RunDesktop(parsed.options);
}
