// Tests that use the emulated machine start it: a fresh headless one for
// every test, so no state leaks from one test into the next.
#pragma once

#include <gtest/gtest.h>

#include "devices/machine.h"

class MachineTest : public ::testing::Test {
 protected:
  void SetUp() override { dev::ResetMachine(); }
};
