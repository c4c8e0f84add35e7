// Starting the decoder, tpgen and the text editor: a request names the
// argument vector and the working directory; console programs get a
// terminal window of their own.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace frontend {

struct StartRequest {
  std::vector<std::string> argv;  // argv[0] is the program's path
  std::string directory;          // the working directory
  bool console = false;           // runs in a terminal window
  bool operator==(const StartRequest&) const = default;
};

// Returns kStarted, or a start-error code below 32 (commands.h).
class ProgramStarter {
 public:
  virtual ~ProgramStarter() = default;
  virtual int Start(const StartRequest& request) = 0;
};

// A terminal emulator and the arguments that come before the program's.
struct Terminal {
  std::string path;
  std::vector<std::string> before_program;
};

// Debian's x-terminal-emulator, else the first common terminal on the
// search path.
std::optional<Terminal> FindTerminal();
// The terminal of that path, and how it is told what to run.
Terminal TerminalFor(const std::string& path);
std::vector<std::string> InTerminal(const Terminal& terminal, const std::vector<std::string>& argv);

// Starts programs for real.
class SystemStarter : public ProgramStarter {
 public:
  int Start(const StartRequest& request) override;
};

}  // namespace frontend
