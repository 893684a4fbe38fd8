#include "base/StopSignals.h"

#include <csignal>
#include <initializer_list>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace zarvex {

namespace {

volatile std::sig_atomic_t gSignal = 0;

#ifndef _WIN32
int gPipe[2] = {-1, -1};

// Only async-signal-safe calls: the number is stored and one byte goes down the pipe.
extern "C" void NoteSignal(int signal) {
  const int savedErrno = errno;
  if (gSignal == 0) gSignal = signal;
  if (gPipe[1] >= 0) {
    const char byte = 1;
    if (::write(gPipe[1], &byte, 1) < 0) {
      // Full: a byte is waiting already.
    }
  }
  errno = savedErrno;
}

void Handle(int signal, int flags) {
  struct sigaction action = {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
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
  if (gSignal == 0) gSignal = signal;
  std::signal(signal, SIG_DFL);
}
#endif

}  // namespace

void InstallStopSignals() {
#ifndef _WIN32
  if (gPipe[0] < 0 && ::pipe(gPipe) == 0) {
    for (int fd : gPipe) {
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
      ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  }
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) Handle(signal, SA_RESTART | SA_RESETHAND);
  Handle(SIGPIPE, SA_RESTART);
#else
  for (int signal : {SIGTERM, SIGINT, SIGBREAK}) std::signal(signal, NoteSignal);
#endif
}

int StopSignal() {
  return gSignal;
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
