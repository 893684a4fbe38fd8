// Stop signals are noted, not acted on, in a process of their own for each case.
#include <gtest/gtest.h>
#include <poll.h>

#include <csignal>
#include <cstdlib>

#include "base/StopSignals.h"

namespace zarvex {
namespace {

bool DescriptorReadable() {
  pollfd ready{StopSignalDescriptor(), POLLIN, 0};
  return ::poll(&ready, 1, 0) == 1;
}

// Exits 0 when the first signal is noted, the descriptor shows it, and later signals change
// neither the note nor the process's life (the second SIGPIPE too).
[[noreturn]] void NoteFirstOf(int first, int then) {
  InstallStopSignals();
  if (StopSignal() != 0 || DescriptorReadable()) std::_Exit(1);
  std::raise(first);
  if (StopSignal() != first || !DescriptorReadable()) std::_Exit(2);
  std::raise(then);
  std::raise(SIGPIPE);
  std::_Exit(StopSignal() == first ? 0 : 3);
}

TEST(StopSignalsDeathTest, TheFirstSignalIsNotedAndTheProgramGoesOn) {
  EXPECT_EXIT(NoteFirstOf(SIGTERM, SIGPIPE), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(NoteFirstOf(SIGINT, SIGPIPE), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(NoteFirstOf(SIGHUP, SIGPIPE), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(NoteFirstOf(SIGPIPE, SIGPIPE), ::testing::ExitedWithCode(0), "");
}

// For a save that hangs: the second stop ends the program as the signal would by itself.
TEST(StopSignalsDeathTest, ASecondStopEndsTheProgramAtOnce) {
  EXPECT_EXIT(NoteFirstOf(SIGTERM, SIGTERM), ::testing::KilledBySignal(SIGTERM), "");
  EXPECT_EXIT(NoteFirstOf(SIGINT, SIGINT), ::testing::KilledBySignal(SIGINT), "");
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
