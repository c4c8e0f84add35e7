// Runs one of the project's programs as a user would, with no terminal: the
// given text as its standard input, its output and errors collected.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct ProgramResult {
  int status = -1;      // the exit status, or 128 + the signal that ended it
  bool killed = false;  // it did not end in time
  std::string out;
  std::string err;
};

// How the program is started, beyond its arguments.
struct ProgramStart {
  std::string input;  // its standard input, then the end of input
  // Standard descriptors (0, 1, 2) it starts without.
  std::vector<int> closed;
  // Its standard output is a pipe whose reader has gone before it writes.
  bool output_unread = false;
  // A program that has not ended by then is killed: a hang fails the test
  // instead of stopping the suite.
  int give_up_seconds = 120;
};

ProgramResult RunProgram(const std::string& path, const std::vector<std::string>& args,
                         const std::string& input = "");
ProgramResult RunProgram(const std::string& path, const std::vector<std::string>& args,
                         const ProgramStart& start);

// The text without carriage returns: a log's lines as standard output has them.
std::string WithoutCarriageReturns(const std::string& text);

}  // namespace testing_support
