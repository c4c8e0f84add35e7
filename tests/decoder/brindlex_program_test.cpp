// The brindlex program itself, run as a user runs it with no terminal: plain
// lines on standard output, nobody at the keyboard.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>

#include "tests/support/program.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::MakeWav;
using testing_support::ReadText;
using testing_support::TempDir;
using testing_support::WavFormat;
using testing_support::WriteFile;

// Runs brindlex with nothing to read on its standard input.
testing_support::ProgramResult RunBrindlex(const std::vector<std::string>& args) {
  return testing_support::RunProgram(BRINDLEX_PROGRAM, args);
}

TEST(BrindlexProgram, WithoutArgumentsShowsTheUsageTextAsAnError) {
  TempDir dir;
  const auto r = RunBrindlex({});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err.substr(0, 35), "Error: No sound file name.\nUsage:\n\n");
  EXPECT_NE(r.err.find("brindlex -info\n"), std::string::npos);
  EXPECT_EQ(r.out, "");
}

TEST(BrindlexProgram, HelpAndVersionAnswerOnStandardOutput) {
  TempDir dir;
  const auto help = RunBrindlex({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.substr(0, 8), "Usage:\n\n");
  EXPECT_NE(help.out.find("--output-dir=DIR"), std::string::npos);
  EXPECT_EQ(help.err, "");
  const auto version = RunBrindlex({"x.wav", "--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "brindlex " BRINDLEX_VERSION "\n");
}

TEST(BrindlexProgram, InfoWithNoTerminalPrintsTheNineteenNoticeLines) {
  TempDir dir;
  const auto r = RunBrindlex({"-info"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 19);
  EXPECT_EQ(r.out.substr(0, 34), "B r i n d l e x   C o p y   1 . 0\n");
  EXPECT_NE(r.out.find("\nor\n"), std::string::npos);
  EXPECT_EQ(r.err, "");
}

TEST(BrindlexProgram, RunsToTheEndWithNobodyAtTheKeyboard) {
  TempDir dir;
  WriteFile("tape.wav", MakeWav(WavFormat{1, 2, 44100, 16}, std::vector<uint8_t>(4000, 0)));
  const auto r = RunBrindlex({"-I", "-L:run.log", "TAPE.WAV"});
  EXPECT_EQ(r.status, 1);  // no disk found
  EXPECT_EQ(r.out, testing_support::WithoutCarriageReturns(ReadText("run.log")));
  EXPECT_NE(r.out.find("Channels:2 (Stereo)\n"), std::string::npos);
  EXPECT_NE(r.out.find("Naming D64 images using disk names\n"), std::string::npos);
  EXPECT_NE(r.out.find("\n0 Disk Images extracted\nPress enter to exit.\n"), std::string::npos);
  EXPECT_EQ(r.err, "");
}

TEST(BrindlexProgram, ARefusedRecordingEndsWithItsReport) {
  TempDir dir;
  WriteFile("tape.wav", MakeWav(WavFormat{1, 1, 44100, 12}, {}));
  const auto r = RunBrindlex({"tape.wav"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out,
            "tape.wav\nFormat:PCM\nERROR: Not 8, 16, 24 or 32 bit sample\nBits:12\nRate:44100\n"
            "Channels:1 (Mono)\n");
}

TEST(BrindlexProgram, AFailingLogWriteIsTheRunTimeErrorStop) {
  TempDir dir;
  WriteFile("tape.raw", std::vector<uint8_t>(100, 128));
  const auto r = RunBrindlex({"tape.raw", "-L:/dev/full"});
  EXPECT_EQ(r.status, 101);
  EXPECT_EQ(r.err, "Runtime error 101\n");
}

// Starts brindlex on a pseudo-terminal that is not its controlling terminal,
// waits until it has taken the terminal over, then closes the terminal: its
// input ends with no hangup signal. Returns the exit status, or -1 when it had
// not ended a generous while later (and was killed).
int RunOnATerminalThatGoesAway(const std::vector<std::string>& args) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return -2;
  const std::string slave = ptsname(master);
  std::vector<std::string> all = {BRINDLEX_PROGRAM};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  // SDL's dummy sound card; and in the sanitizer build no leak check, as SDL
  // keeps blocks it never frees once its audio has started.
  std::vector<std::string> settings = {"SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"};
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view setting = *e;
    if (setting.starts_with("ASAN_OPTIONS=")) {
      settings[1] = std::string(setting) + ":detect_leaks=0";
    } else if (!setting.starts_with("SDL_AUDIODRIVER=")) {
      settings.emplace_back(setting);
    }
  }
  std::vector<char*> env;
  for (std::string& setting : settings) env.push_back(setting.data());
  env.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, master);
  posix_spawn_file_actions_addopen(&actions, 0, slave.c_str(), O_RDWR | O_NOCTTY, 0);
  posix_spawn_file_actions_adddup2(&actions, 0, 1);
  posix_spawn_file_actions_adddup2(&actions, 0, 2);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -2;

  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::string shown;
  while (shown.find("\x1b[?1049h") == std::string::npos &&
         std::chrono::steady_clock::now() < give_up) {
    pollfd fd{master, POLLIN, 0};
    if (poll(&fd, 1, 100) <= 0) continue;
    char buffer[4096];
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    shown.append(buffer, static_cast<size_t>(n));
  }
  close(master);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= give_up) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(BrindlexProgram, InfoEndsWhenItsTerminalGoesAwayWithoutAHangup) {
  EXPECT_EQ(RunOnATerminalThatGoesAway({"-info"}), 0);
}

}  // namespace
