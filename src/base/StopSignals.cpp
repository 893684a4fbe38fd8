#include "base/StopSignals.h"

#include <atomic>
#include <csignal>
#include <initializer_list>

#ifndef _WIN32
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#else
#include <chrono>
#endif

namespace zarvex {

namespace {

// Lock-free atomics, so that handlers running at once on two threads (a process-wide signal
// goes to any thread that does not block it) agree on which signal came first.
std::atomic<int> gSignal = 0;
std::atomic<int> gRequest = 0;
std::atomic<std::int64_t> gRequestAt = 0;  // 0 until the first request's time is stored

static_assert(std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<std::int64_t>::is_always_lock_free);

constexpr bool IsPipeSignal([[maybe_unused]] int signal) {
#ifndef _WIN32
  return signal == SIGPIPE;
#else
  return false;  // Windows has no pipe signal
#endif
}

// Decides and records what one signal does; true when it is to end the program.
bool TakeSignal(int signal, std::int64_t now) {
  const int requested = gRequest.load();
  std::int64_t at = gRequestAt.load();
  // Another thread has just taken the first request and not yet stored its time.
  if (requested != 0 && at == 0) at = now;
  const TStopAction action = StopActionFor(requested, at, signal, now);
  if (action == TStopAction::EndNow) return true;
  if (action == TStopAction::Note && !IsPipeSignal(signal)) {
    int none = 0;
    if (gRequest.compare_exchange_strong(none, signal)) gRequestAt.store(now);
  }
  int none = 0;
  gSignal.compare_exchange_strong(none, signal);
  return false;
}

#ifndef _WIN32
int gPipe[2] = {-1, -1};

std::int64_t SteadyNow() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Only async-signal-safe calls: the number is stored and one byte goes down the pipe.
extern "C" void NoteSignal(int signal) {
  const int savedErrno = errno;
  if (TakeSignal(signal, SteadyNow())) {
    // The signal is blocked while its handler runs: it ends the program as soon as this returns.
    struct sigaction ownAction = {};
    ownAction.sa_handler = SIG_DFL;
    sigemptyset(&ownAction.sa_mask);
    ::sigaction(signal, &ownAction, nullptr);
    ::raise(signal);
  } else if (gPipe[1] >= 0) {
    const char byte = 1;
    if (::write(gPipe[1], &byte, 1) < 0) {
      // Full: a byte is waiting already.
    }
  }
  errno = savedErrno;
}

void Handle(int signal) {
  struct sigaction action = {};
  action.sa_handler = NoteSignal;
  // One handler at a time on a thread, whichever of these signals comes.
  sigemptyset(&action.sa_mask);
  for (int other : {SIGTERM, SIGINT, SIGHUP, SIGPIPE}) sigaddset(&action.sa_mask, other);
  action.sa_flags = SA_RESTART;
  // An ignored signal stays ignored: the caller asked for it (nohup, a shell's trap '').
  struct sigaction previous = {};
  if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN &&
      signal != SIGPIPE) {
    return;
  }
  ::sigaction(signal, &action, nullptr);
}
#else
extern "C" void NoteSignal(int signal) {
  const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                       std::chrono::steady_clock::now().time_since_epoch())
                       .count();
  if (TakeSignal(signal, now)) {
    // The runtime has put back the default action before calling this handler.
    std::raise(signal);
    return;
  }
  std::signal(signal, NoteSignal);
}
#endif

}  // namespace

TStopAction StopActionFor(int requested, std::int64_t requestedAt, int signal, std::int64_t now) {
  if (IsPipeSignal(signal) || requested == 0) return TStopAction::Note;
  if (signal == requested && now - requestedAt < StopRepeatWindowNs) return TStopAction::Repeat;
  return TStopAction::EndNow;
}

void InstallStopSignals() {
#ifndef _WIN32
  if (gPipe[0] < 0 && ::pipe(gPipe) == 0) {
    for (int fd : gPipe) {
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
      ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  }
  for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGPIPE}) Handle(signal);
  std::signal(SIGXFSZ, SIG_IGN);
#else
  for (int signal : {SIGTERM, SIGINT, SIGBREAK}) std::signal(signal, NoteSignal);
#endif
}

int StopSignal() {
  return gSignal.load();
}

int StopStatus(int signal) {
  return 128 + signal;
}

int StopSignalDescriptor() {
#ifndef _WIN32
  return gPipe[0];
#else
  return -1;
#endif
}

}  // namespace zarvex
