#include "support/ProgramRun.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace zarvex::test {

namespace {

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
  result.ExitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.Out = Slurp(outPath);
  result.Err = Slurp(errPath);
  std::filesystem::remove(outPath);
  std::filesystem::remove(errPath);
  return result;
}

}  // namespace zarvex::test
