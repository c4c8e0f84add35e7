#include "tests/support/program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace testing_support {

namespace {

bool Closed(const ProgramStart& start, int fd) {
  return std::find(start.closed.begin(), start.closed.end(), fd) != start.closed.end();
}

}  // namespace

ProgramResult RunProgram(const std::string& path, const std::vector<std::string>& args,
                         const std::string& input) {
  ProgramStart start;
  start.input = input;
  return RunProgram(path, args, start);
}

ProgramResult RunProgram(const std::string& path, const std::vector<std::string>& args,
                         const ProgramStart& start) {
  std::vector<std::string> all = {path};
  if (start.file_size_limit_blocks > 0) {
    all = {"/bin/sh", "-c",
           "ulimit -f " + std::to_string(start.file_size_limit_blocks) + " && exec \"$0\" \"$@\"",
           path};
  }
  all.insert(all.end(), args.begin(), args.end());
  std::vector<InputPiece> pieces = start.pieces;
  if (pieces.empty() && !start.input.empty()) pieces.push_back({start.input, ""});
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe failed");
  if (start.output_unread) {
    close(out[0]);
    out[0] = -1;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const int ends[3] = {in[0], out[1], err[1]};
  for (int fd = 0; fd < 3; ++fd) {
    if (Closed(start, fd)) {
      posix_spawn_file_actions_addclose(&actions, fd);
    } else {
      posix_spawn_file_actions_adddup2(&actions, ends[fd], fd);
    }
  }
  for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
    if (fd >= 0) posix_spawn_file_actions_addclose(&actions, fd);
  }
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(in[0]);
  close(out[1]);
  close(err[1]);
  if (spawned != 0) throw std::runtime_error("cannot start " + path);
  // The input goes as the program takes it, in its pieces, while its output
  // is read; a program that stops reading loses the rest.
  signal(SIGPIPE, SIG_IGN);
  fcntl(in[1], F_SETFL, fcntl(in[1], F_GETFL) | O_NONBLOCK);
  if (Closed(start, 0)) pieces.clear();
  size_t piece = 0;
  size_t sent = 0;
  int input = in[1];
  const auto input_done = [&] {
    close(input);
    input = -1;
  };
  if (pieces.empty()) input_done();

  ProgramResult r;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(start.give_up_seconds);
  pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {-1, POLLOUT, 0}};
  std::string* texts[2] = {&r.out, &r.err};
  for (int open = out[0] < 0 ? 1 : 2; open > 0;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      kill(pid, SIGKILL);
      r.killed = true;
      break;
    }
    const bool due = input >= 0 && r.out.find(pieces[piece].after) != std::string::npos;
    fds[2].fd = due ? input : -1;
    if (poll(fds, 3, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
    if (due && fds[2].revents != 0) {
      const std::string& bytes = pieces[piece].bytes;
      const ssize_t n = write(input, bytes.data() + sent, bytes.size() - sent);
      if (n < 0 && errno != EAGAIN) {
        input_done();
      } else if (n > 0 && (sent += static_cast<size_t>(n)) == bytes.size()) {
        sent = 0;
        if (++piece == pieces.size()) input_done();
      }
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[65536];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        texts[i]->append(buffer, static_cast<size_t>(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (int i = 0; i < 2; ++i) {
    if (fds[i].fd >= 0) close(fds[i].fd);
  }
  if (input >= 0) close(input);
  int status = 0;
  waitpid(pid, &status, 0);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

std::string WithoutCarriageReturns(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != '\r') out += c;
  }
  return out;
}

std::vector<std::string> EventLines(const ProgramResult& r) {
  std::vector<std::string> events;
  std::istringstream lines(r.err);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("{")) events.push_back(line);
  }
  return events;
}

}  // namespace testing_support
