#pragma once
// A fixture for tests of the engine's input: each test starts and ends with no keys, buttons,
// fingers or devices held, and the mouse as a mouse.

#include <gtest/gtest.h>

#include "platform/input.h"

namespace test_support {

class CleanInput : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Input::SetMouseAsTouch(false);
    engine::Input::Reset();
  }
  void TearDown() override {
    engine::Input::SetMouseAsTouch(false);
    engine::Input::Reset();
  }
  void Frame() { engine::Input::BeginFrame(1.0f / 60); }
};

}  // namespace test_support
