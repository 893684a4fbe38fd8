// Runs a program as a child process and collects its exit status and output.
#pragma once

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

}  // namespace zarvex::test
