// A test that runs the brindlex program in a fresh directory of its own,
// with no sound card, so that the end of run does not wait. The target
// defines BRINDLEX_PROGRAM.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/program.h"
#include "tests/support/temp_dir.h"

namespace testing_support {

class ProgramTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "none", 1); }
  ProgramResult Decode(const std::vector<std::string>& args, const std::string& answers = "") {
    return RunProgram(BRINDLEX_PROGRAM, args, answers);
  }

  TempDir dir_;
};

}  // namespace testing_support
