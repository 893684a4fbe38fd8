/*
 * Starts programs and gathers what they print, in two ways. RunZarvexRun goes through the shell,
 * blocks until the command ends and reads its output back from temporary files. TChildProgram
 * spawns directly and returns at once; WaitForLine and Wait then pull the pipe's bytes into out_
 * through ReadOutput, while standard error collects in a file. Two members carry its state: outFd_
 * is -1 once the output is closed, and status_ is negative until the child has been reaped.
 */
#include "support/ProgramRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace zarvex::test {

namespace {

// Nothing is special to the shell inside single quotes except the quote itself, so each one closes
// the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::vector<std::string> TProgramResult::OutLines() const {
  std::vector<std::string> lines;
  std::istringstream in(Out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TProgramResult RunZarvexRun(const std::vector<std::string>& arguments) {
  // The name holds only the process id, so two runs at the same time in one process would share
  // their files.
  const auto outPath = std::filesystem::temp_directory_path() /
                       ("zarvex-run-out-" + std::to_string(::getpid()) + ".txt");
  const auto errPath = outPath.string() + ".err";
  std::string command = ShellQuoted(ZARVEX_RUN_PATH);
  // Appended piece by piece: GCC 12 at -O3 warns falsely about "literal" + std::string here.
  for (const std::string& argument : arguments) command.append(" ").append(ShellQuoted(argument));
  command.append(" >").append(ShellQuoted(outPath.string()));
  command.append(" 2>").append(ShellQuoted(errPath)).append(" </dev/null");
  const int status = std::system(command.c_str());
  if (status == -1) throw std::runtime_error("cannot start " + command);
  TProgramResult result;
  // A death by signal is told apart from a normal exit by adding 128, so signal 9 gives 137.
  result.ExitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.Out = Slurp(outPath);
  result.Err = Slurp(errPath);
  std::filesystem::remove(outPath);
  std::filesystem::remove(errPath);
  return result;
}

namespace {

int StatusOf(int waitStatus) {
  return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
}

}  // namespace

TChildProgram::TChildProgram(const std::string& program, const std::vector<std::string>& arguments,
                             const std::vector<std::string>& environment) {
  // Numbers the children of this process, so that each has its own error file.
  static int count = 0;
  errPath_ =
      (std::filesystem::temp_directory_path() /
       ("zarvex-child-" + std::to_string(::getpid()) + "-" + std::to_string(++count) + ".err"))
          .string();
  int pipeFds[2];
  // Close-on-exec keeps both ends out of other programs started meanwhile; a stray write end there
  // would hold back the end of the output. The copy that dup2 makes as descriptor 1 does not have
  // the flag, so the child keeps it. This process closes its own write end after the spawn for the
  // same reason.
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");

  // Keyed by the text before the =, so an entry passed in replaces the inherited one of the same
  // name instead of standing beside it.
  std::map<std::string, std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    variables[text.substr(0, text.find('='))] = text;
  }
  for (const std::string& text : environment) variables[text.substr(0, text.find('='))] = text;
  std::vector<std::string> envTexts;
  for (const auto& [name, text] : variables) envTexts.push_back(text);
  std::vector<char*> envp;
  // Pointers are taken only once envTexts is complete, because growing the vector would move the
  // strings.
  for (std::string& text : envTexts) envp.push_back(text.data());
  envp.push_back(nullptr);
  std::vector<std::string> argTexts = {program};
  argTexts.insert(argTexts.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& text : argTexts) argv.push_back(text.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Ignored signals and the signal mask are both inherited through exec, so the child gets default
  // actions for these five and an empty mask.
  sigset_t signals;
  sigemptyset(&signals);
  for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGPIPE, SIGXFSZ}) sigaddset(&signals, signal);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&attributes, &signals);
  // A group of its own, so that a signal to the group reaches no test.
  posix_spawnattr_setpgroup(&attributes, 0);
  // Each attribute set above takes effect only if its flag is named here.
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
  pid_t pid = -1;
  const int error =
      ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(pipeFds[1]);
  // A constructor that throws gets no destructor call, so the read end is closed here by hand.
  if (error != 0) {
    ::close(pipeFds[0]);
    throw std::runtime_error("cannot start " + program);
  }
  pid_ = pid;
  outFd_ = pipeFds[0];
}

TChildProgram::~TChildProgram() {
  // Only a child not yet reaped is killed, since the system may reuse the id of a reaped one. The
  // waitpid after the kill leaves no zombie.
  if (status_ < 0 && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    int waitStatus = 0;
    ::waitpid(pid_, &waitStatus, 0);
  }
  if (outFd_ >= 0) ::close(outFd_);
  std::error_code ignored;
  std::filesystem::remove(errPath_, ignored);
}

bool TChildProgram::ReadOutput(std::chrono::milliseconds wait) {
  if (outFd_ < 0) return false;
  pollfd ready{outFd_, POLLIN, 0};
  // True means that the output is still open, not that bytes came: a poll that times out also
  // returns true.
  if (::poll(&ready, 1, static_cast<int>(wait.count())) <= 0) return true;
  char buffer[4096];
  const ssize_t count = ::read(outFd_, buffer, sizeof buffer);
  if (count <= 0) {
    ::close(outFd_);
    outFd_ = -1;
    return false;
  }
  out_.append(buffer, static_cast<std::size_t>(count));
  return true;
}

bool TChildProgram::WaitForLine(const std::string& line, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    // The added newline lets the first line match too. With "already\nready\n" a search for
    // "ready" finds only the second line, and a last line without its newline does not count yet.
    // All output so far is searched, so a line that came before the call matches at once.
    if (("\n" + out_).find("\n" + line + "\n") != std::string::npos) return true;
    if (!ReadOutput(std::chrono::milliseconds(20))) break;
  }
  // The last read may have brought the line just as the time ran out.
  return ("\n" + out_).find("\n" + line + "\n") != std::string::npos;
}

void TChildProgram::CloseOutput() {
  if (outFd_ >= 0) ::close(outFd_);
  // Marks the descriptor as gone, so that neither ReadOutput nor the destructor uses it again.
  outFd_ = -1;
}

void TChildProgram::Signal(int signal) const {
  ::kill(pid_, signal);
}

void TChildProgram::SignalGroup(int signal) const {
  ::kill(-pid_, signal);
}

int TChildProgram::Wait(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // A status once stored is returned by later calls without another waitpid, which can reap a
  // child only once.
  while (status_ < 0) {
    int waitStatus = 0;
    if (::waitpid(pid_, &waitStatus, WNOHANG) == pid_) {
      status_ = StatusOf(waitStatus);
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) return -1;
    // Keep the pipe drained, so the program never waits on a full one.
    if (!ReadOutput(std::chrono::milliseconds(10))) {
      // With the output ended ReadOutput returns at once, and without this sleep the loop would
      // spin.
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  // Collects what the program left in the pipe before it ended. The poll stops the loop when the
  // pipe is empty but still open, for example because a grandchild holds the write end.
  while (ReadOutput(std::chrono::milliseconds(0)) && outFd_ >= 0) {
    pollfd ready{outFd_, POLLIN, 0};
    if (::poll(&ready, 1, 0) <= 0) break;
  }
  return status_;
}

std::string TChildProgram::Err() const {
  return Slurp(errPath_);
}

}  // namespace zarvex::test
