// Runs a program as a child process and collects its exit status and output.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace zarvex::test {

struct TProgramResult {
  int ExitStatus = -1;
  std::string Out;
  std::string Err;
  std::vector<std::string> OutLines() const;
};

// Runs zarvex-run with the given arguments in the current directory.
TProgramResult RunZarvexRun(const std::vector<std::string>& arguments);

// A program running beside the test, in the current directory: standard input from /dev/null,
// standard output into a pipe this object reads, standard error into a file, in a process group
// of its own. Its stop signals and SIGXFSZ have their default actions, whatever this process
// has. A program still running when the object goes is killed.
class TChildProgram {
 public:
  // environment: NAME=VALUE entries that replace or join those of this process.
  TChildProgram(const std::string& program, const std::vector<std::string>& arguments,
                const std::vector<std::string>& environment = {});
  ~TChildProgram();
  TChildProgram(const TChildProgram&) = delete;
  TChildProgram& operator=(const TChildProgram&) = delete;

  // Reads standard output until a whole line equal to `line` has come; false when the output
  // ends or the time is up first.
  bool WaitForLine(const std::string& line, std::chrono::milliseconds timeout);
  // Closes this end of the output pipe, as a reader that has gone away does.
  void CloseOutput();
  void Signal(int signal) const;
  // Signals the program's process group, as timeout(1) does after signalling the program.
  void SignalGroup(int signal) const;
  // The exit status, 128+N after a death by signal N; -1 when the program was still running
  // when the time was up (it is killed then).
  int Wait(std::chrono::milliseconds timeout);

  const std::string& Out() const { return out_; }
  std::string Err() const;

 private:
  // Moves what the pipe holds into out_, waiting up to the given time for something to come;
  // false once the output has ended.
  bool ReadOutput(std::chrono::milliseconds wait);

  int pid_ = -1;
  int outFd_ = -1;
  std::string out_;
  std::string errPath_;
  int status_ = -1;
};

}  // namespace zarvex::test
