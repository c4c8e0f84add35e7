// Runs a command in a pseudo-terminal of a given size, reads everything it
// writes to the terminal, types keys after a while and reports what it cost:
// "CPU_SECONDS BYTES_BEFORE BYTES_AFTER EXIT_STATUS" on standard output, the
// bytes written before and after the first SETTLE seconds.
// Usage: pty_run COLUMNS ROWS SETTLE SECONDS KEYS COMMAND [ARG...]
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Reads what the terminal shows until the deadline; returns the byte count.
long Drain(int master, Clock::time_point until) {
  long bytes = 0;
  char buffer[65536];
  while (Clock::now() < until) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    pollfd fd{master, POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(left.count()) + 1) <= 0) continue;
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    bytes += n;
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 7) {
    std::fprintf(stderr, "usage: pty_run COLUMNS ROWS SETTLE SECONDS KEYS COMMAND [ARG...]\n");
    return 2;
  }
  winsize size{};
  size.ws_col = static_cast<unsigned short>(std::atoi(argv[1]));
  size.ws_row = static_cast<unsigned short>(std::atoi(argv[2]));
  const double settle = std::atof(argv[3]);
  const double seconds = std::atof(argv[4]);
  const std::string keys = argv[5];
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) {
    std::perror("pty_run: forkpty");
    return 2;
  }
  if (pid == 0) {
    execvp(argv[6], argv + 6);
    std::perror("pty_run: exec");
    _exit(127);
  }
  const auto start = Clock::now();
  auto at = [&](double s) { return start + std::chrono::microseconds(static_cast<long>(s * 1e6)); };
  const long before = Drain(master, at(settle));
  const long after = Drain(master, at(seconds));
  if (write(master, keys.data(), keys.size()) < 0) std::perror("pty_run: typing");
  Drain(master, at(seconds + 3));  // the way out, and time to take it
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, WNOHANG, &usage) == 0) {
    kill(pid, SIGTERM);
    wait4(pid, &status, 0, &usage);
  }
  const double cpu = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
                     usage.ru_stime.tv_usec / 1e6;
  const int exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::printf("%.3f %ld %ld %d\n", cpu, before, after, exit_status);
  return 0;
}
