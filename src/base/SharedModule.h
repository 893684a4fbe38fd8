// A shared library opened at run time, for the parts of a program that only some of its runs
// need, so that the program itself does not load their libraries.
#pragma once

#include <filesystem>
#include <string>

namespace zarvex {

class TSharedModule {
 public:
  // Opens the library. Throws TFileError naming it and the system's reason.
  explicit TSharedModule(const std::filesystem::path& path);
  // The library stays loaded for the life of the process: objects it made may outlive this.
  ~TSharedModule() = default;
  TSharedModule(const TSharedModule&) = delete;
  TSharedModule& operator=(const TSharedModule&) = delete;

  // The address of an exported symbol. Throws TFileError when the library has none of the name.
  void* Symbol(const std::string& name) const;

 private:
  std::filesystem::path path_;
  void* handle_ = nullptr;
};

// The running program's own file; empty where the system does not say.
std::filesystem::path ProgramPath();

}  // namespace zarvex
