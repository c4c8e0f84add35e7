// Starting another program as a process of its own, not waited for: an
// argument vector, never a text split on blanks and never a shell.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Why a start failed: the errno of the step that failed, and whether that
// step was entering the working directory or loading the program.
struct StartFailure {
  int err_no = 0;
  bool in_directory = false;
};

// Starts argv[0] (a path) with argv as its arguments in directory, detached
// from this process: it is not waited for and outlives it. Nothing when it
// was started.
std::optional<StartFailure> StartDetached(const std::vector<std::string>& argv,
                                          const std::string& directory);

// Whether path names a program this user may run: nothing when it does,
// else the errno that starting it would meet.
std::optional<StartFailure> CheckProgram(const std::string& path);

// The path of an executable name on the search path (PATH), as a shell
// would find it; a name with a "/" is taken as it is.
std::optional<std::string> FindProgram(std::string_view name);

// The file a path ends at once its symbolic links are followed.
std::string FinalTarget(const std::string& path);

}  // namespace platform
