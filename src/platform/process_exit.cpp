/*
 * Flushes the save store, then the C++ and C streams, before std::_Exit, which need not write out
 * buffered output itself.
 */
#include "platform/process_exit.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "platform/save_store.h"

namespace engine {

bool FullTeardownAtExit() {
#ifdef GEARLINE_FULL_TEARDOWN
  return true;
#else
  return false;
#endif
}

void ExitAfterFlush(int status) {
  SaveStore::Flush();
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  std::_Exit(status);
}

}  // namespace engine
