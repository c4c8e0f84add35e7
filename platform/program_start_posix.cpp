// Detached program starts on POSIX: a double fork, so that the program is
// nobody's child here, and a close-on-exec pipe that carries back the errno
// of a failed chdir or exec.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/program_start.h"

namespace platform {

namespace {

// What the grandchild writes back when a step fails.
struct Report {
  int err_no;
  int in_directory;
};

[[noreturn]] void Fail(int fd, int err_no, bool in_directory) {
  const Report r{err_no, in_directory ? 1 : 0};
  [[maybe_unused]] const ssize_t n = write(fd, &r, sizeof r);
  _exit(127);
}

bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::optional<StartFailure> StartDetached(const std::vector<std::string>& argv,
                                          const std::string& directory) {
  if (argv.empty()) return StartFailure{ENOENT, false};
  // Everything the children need is made before the fork: after it, in a
  // process with threads, only async-signal-safe calls are allowed.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const char* dir = directory.empty() ? nullptr : directory.c_str();

  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return StartFailure{errno, false};
  const pid_t child = fork();
  if (child < 0) {
    const int e = errno;
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    return StartFailure{e, false};
  }
  if (child == 0) {
    close(pipe_fds[0]);
    const pid_t grandchild = fork();
    if (grandchild < 0) Fail(pipe_fds[1], errno, false);
    if (grandchild > 0) _exit(0);
    setsid();
    if (dir != nullptr && chdir(dir) != 0) Fail(pipe_fds[1], errno, true);
    execv(args[0], args.data());
    Fail(pipe_fds[1], errno, false);
  }
  close(pipe_fds[1]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  Report r{0, 0};
  ssize_t got = 0;
  do {
    got = read(pipe_fds[0], &r, sizeof r);
  } while (got < 0 && errno == EINTR);
  close(pipe_fds[0]);
  if (got == static_cast<ssize_t>(sizeof r)) return StartFailure{r.err_no, r.in_directory != 0};
  return std::nullopt;
}

std::optional<StartFailure> CheckProgram(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return StartFailure{errno, false};
  if (!S_ISREG(st.st_mode)) return StartFailure{EACCES, false};
  if (access(path.c_str(), X_OK) != 0) return StartFailure{errno, false};
  return std::nullopt;
}

std::optional<std::string> FindProgram(std::string_view name) {
  if (name.empty()) return std::nullopt;
  if (name.find('/') != std::string_view::npos) return std::string(name);
  const char* path = std::getenv("PATH");
  const std::string dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t from = 0;
  while (from <= dirs.size()) {
    size_t to = dirs.find(':', from);
    if (to == std::string::npos) to = dirs.size();
    const std::string dir = dirs.substr(from, to - from);
    from = to + 1;
    // Only absolute directories: a relative one (an empty entry is ".") would
    // find a program in whatever directory is current, and the program is
    // started from another.
    if (dir.empty() || dir.front() != '/') continue;
    const std::string candidate = dir + "/" + std::string(name);
    if (IsExecutableFile(candidate)) return candidate;
  }
  return std::nullopt;
}

std::string FinalTarget(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

}  // namespace platform
