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

// Bytes for the program's standard input, sent once its output holds after.
struct InputPiece {
  std::string bytes;
  std::string after;
};

// How the program is started, beyond its arguments. It has no controlling
// terminal: nothing it does can read or stop the terminal the tests run in.
struct ProgramStart {
  std::string input;  // its standard input, then the end of input
  // Or its standard input in pieces, each when the output shows it is due,
  // then the end of input.
  std::vector<InputPiece> pieces;
  // Run through /bin/sh with this limit on the size of the files it writes
  // (ulimit -f, in blocks of 1024 bytes).
  int file_size_limit_blocks = 0;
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

// The decoder's events on standard error, one JSON object a line.
std::vector<std::string> EventLines(const ProgramResult& r);

}  // namespace testing_support
