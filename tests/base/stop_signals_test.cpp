// Stop signals are noted, not acted on, in a process of their own for each case.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

#include "base/StopSignals.h"
#include "support/TempDir.h"

namespace zarvex {
namespace {

bool DescriptorReadable() {
  pollfd ready{StopSignalDescriptor(), POLLIN, 0};
  return ::poll(&ready, 1, 0) == 1;
}

// Exits 0 when the first signal is noted, the descriptor shows it, and later signals, `pause`
// after it, change neither the note nor the process's life (the second SIGPIPE too).
[[noreturn]] void NoteFirstOf(int first, int then, std::chrono::milliseconds pause = {}) {
  InstallStopSignals();
  if (StopSignal() != 0 || DescriptorReadable()) std::_Exit(1);
  std::raise(first);
  if (StopSignal() != first || !DescriptorReadable()) std::_Exit(2);
  std::this_thread::sleep_for(pause);
  std::raise(then);
  std::raise(SIGPIPE);
  std::_Exit(StopSignal() == first ? 0 : 3);
}

struct SignalPair {
  int First;
  int Then;
  std::chrono::milliseconds Pause{};
};

// The same signal again at once is the same request: timeout(1) sends it to the program and
// then to the program's process group.
TEST(StopSignalsDeathTest, TheFirstSignalIsNotedAndTheProgramGoesOn) {
  const SignalPair cases[] = {{SIGTERM, SIGPIPE}, {SIGINT, SIGPIPE},  {SIGHUP, SIGPIPE},
                              {SIGPIPE, SIGPIPE}, {SIGTERM, SIGTERM}, {SIGINT, SIGINT},
                              {SIGHUP, SIGHUP},   {SIGPIPE, SIGTERM}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.First << " then " << c.Then);
    EXPECT_EXIT(NoteFirstOf(c.First, c.Then), ::testing::ExitedWithCode(0), "");
  }
}

// For a save that hangs: another stop, or the same one a second later, ends the program as the
// signal would by itself.
TEST(StopSignalsDeathTest, ASecondStopEndsTheProgramAtOnce) {
  using namespace std::chrono_literals;
  const SignalPair cases[] = {
      {SIGTERM, SIGINT}, {SIGINT, SIGHUP}, {SIGHUP, SIGTERM}, {SIGTERM, SIGTERM, 1100ms}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.First << " then " << c.Then);
    EXPECT_EXIT(NoteFirstOf(c.First, c.Then, c.Pause), ::testing::KilledBySignal(c.Then), "");
  }
}

// The rule on a clock of the test's own, in nanoseconds.
TEST(StopSignals, ARepeatOfTheSameSignalWithinASecondIsTheSameRequest) {
  constexpr std::int64_t kAt = 5'000'000'000;
  const struct {
    int Requested;
    int Signal;
    std::int64_t After;
    TStopAction Action;
  } cases[] = {
      {0, SIGTERM, 0, TStopAction::Note},
      {0, SIGPIPE, 0, TStopAction::Note},
      {SIGTERM, SIGTERM, 12'000, TStopAction::Repeat},
      {SIGTERM, SIGTERM, 999'999'999, TStopAction::Repeat},
      {SIGTERM, SIGTERM, 1'000'000'000, TStopAction::EndNow},
      {SIGTERM, SIGTERM, 60'000'000'000, TStopAction::EndNow},
      {SIGTERM, SIGINT, 12'000, TStopAction::EndNow},
      {SIGHUP, SIGTERM, 0, TStopAction::EndNow},
      {SIGINT, SIGPIPE, 60'000'000'000, TStopAction::Note},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Requested << ", " << c.Signal << " after " << c.After);
    EXPECT_EQ(StopActionFor(c.Requested, kAt, c.Signal, kAt + c.After), c.Action);
  }
}

// Exits 0 when a write past a file-size limit fails with EFBIG instead of ending the process.
[[noreturn]] void WritePastAFileSizeLimit() {
  std::signal(SIGXFSZ, SIG_DFL);
  InstallStopSignals();
  const rlimit limit{4096, RLIM_INFINITY};
  if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(1);
  const int fd = ::open("big.sav", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const std::vector<char> bytes(8192, 'x');
  const ssize_t written = ::write(fd, bytes.data(), bytes.size());
  const ssize_t more = ::write(fd, bytes.data(), bytes.size());
  std::_Exit(written == 4096 && more == -1 && errno == EFBIG ? 0 : 2);
}

// A file-size limit fails the write, as a full disk does, instead of ending the program.
TEST(StopSignalsDeathTest, AWritePastTheFileSizeLimitFailsWithEfbig) {
  const test::TTempDir dir;
  EXPECT_EXIT(WritePastAFileSizeLimit(), ::testing::ExitedWithCode(0), "");
}

// As under nohup, or a background job of a shell: what the caller ignored stays ignored.
TEST(StopSignalsDeathTest, ASignalTheCallerIgnoredStaysIgnored) {
  EXPECT_EXIT(
      {
        std::signal(SIGHUP, SIG_IGN);
        InstallStopSignals();
        std::raise(SIGHUP);
        std::_Exit(StopSignal() == 0 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(StopSignals, TheStatusIs128PlusTheSignal) {
  EXPECT_EQ(StopStatus(SIGTERM), 143);
  EXPECT_EQ(StopStatus(SIGPIPE), 141);
}

}  // namespace
}  // namespace zarvex
