#include "platform/log.h"

int main(int, char**) {
  engine::Log::Info("gearline: nothing to run yet");
  return 0;
}
